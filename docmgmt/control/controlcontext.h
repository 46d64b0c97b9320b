#pragma once

#include "docmgmt/control/ctlservices.h"
#include "docmgmt/control/viewstyle.h"
#include "docmgmt/model/folderdocument.h"
#include "docmgmt/model/pagechannel.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class cls_Language;
class cls_PermRequest;

// The rights of an item, each through HasRight(IsAdmin, IsOwner, right).
enum class FolderRight { CanListContents, HasPermission, CanCreateFolder };

// What the control's parts share: the control owns one and passes it by reference to each part.
// It holds no widget (each widget is shown by one part and handed to the others that need it
// through their constructors) and no state of one part (the view style, the pane focus and the
// cut have objects of their own, named in the constructors of the parts that use them). What is
// left is what every part reads: the page channel, the services, the language, the folder
// document with its session, the host's settings (IsAdmin, VCState, the user list, the store's
// address and the proxy credentials), the current user's name the listings keep, and the
// permission request of the item examined last, which command enabling loads and the commands
// of that item read.
struct ControlContext {
    // lang is the slot of the control's language object, shared with the page channel (which
    // reads it at each message); it is only stored.
    ControlContext(PageChannel& page, const ControlServices& services,
                   std::shared_ptr<cls_Language>& lang)
        : page(page), services(services), lang(lang) {}
    ControlContext(const ControlContext&) = delete;
    ControlContext& operator=(const ControlContext&) = delete;

    PageChannel& page;
    // The outside objects the parts create (dialogs, Connectors, transfers, viewers).
    const ControlServices& services;

    // The language object (null until start-up makes one).
    std::shared_ptr<cls_Language>& lang;
    FolderDocument folders;
    // The permission request of the item last examined; made at the first full load.
    std::shared_ptr<cls_PermRequest> permissionObject;
    bool isAdmin = false; // the host's IsAdmin
    bool vcOn = false;    // version control switched on by the host's VCState
    // The user list the host set (XMLUserList, or the saved properties' "xmlUserList"): the
    // users the rights dialogs, the subscription and the listings name.
    QVariant xmlUserList = QString();
    // The current user's name as the user list gives it (USERNAME and the listings set it).
    QString currentUserName;
    // The store's address and the proxy credentials every transfer gets (the host's ServerPath,
    // ProxyUser and ProxyPassword); the credentials are kept in memory only, never logged or
    // shown.
    QString serverPath;
    QString proxyUser;
    QString proxyPassword;

    // The services' dialog factory; raises 429 when there is none.
    IDialogFactory& dialogs() const;
    // The language's text of a key; with an argument unless that is null.
    QString GetString(const QString& key, const QString& arg = QString()) const;
    // HasRight of IsAdmin, the permission object's owner flag and one of its rights; raises 91
    // while there is no permission object.
    bool hasItemRight(bool (cls_PermRequest::*right)() const) const;
    // A right of the item last examined (the permission object SetUIState loaded); without a
    // permission object only an administrator has it.
    bool hasFolderRight(FolderRight right) const;
    // Makes the permission object for the session's user and group when there is none (the
    // first full load); errors reach the page under " InitPermClass ".
    void ensurePermissionObject();
};
