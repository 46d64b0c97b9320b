#pragma once

#include "docmgmt/control/clipboard.h"
#include "docmgmt/control/ctlservices.h"
#include "docmgmt/control/ctlviews.h"
#include "docmgmt/model/folderdocument.h"
#include "docmgmt/model/pagechannel.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class cls_Language;
class cls_PermRequest;

// The file list's view styles (eListViewState).
struct ListView {
    enum State { LargeIcons = 1, SmallIcons = 2, List = 3, Report = 4, Thumbnails = 5 };
};

// The rights of an item, each through HasRight(IsAdmin, IsOwner, right).
enum class FolderRight { CanListContents, HasPermission, CanCreateFolder };

// What the control's parts share: the control owns one and passes it by reference to each part.
// Each part keeps its own state; what more than one part reads or writes lives here.
struct ControlContext {
    ControlContext(ControlViews& views, PageChannel& page, const ControlServices& services)
        : views(views), page(page), services(services) {}
    ControlContext(const ControlContext&) = delete;
    ControlContext& operator=(const ControlContext&) = delete;

    ControlViews& views;
    PageChannel& page;
    // The outside objects the parts create (dialogs, Connectors, transfers, viewers).
    const ControlServices& services;

    FolderDocument folders;
    std::shared_ptr<cls_Language> lang;
    // The permission request of the item last examined; made at the first full load.
    std::shared_ptr<cls_PermRequest> permissionObject;
    bool isAdmin = false; // the host's IsAdmin
    bool vcOn = false;    // version control switched on by the host's VCState
    ListView::State currentView = ListView::Report;
    // The items of the last cut; null when there is nothing to paste.
    std::shared_ptr<col_ClipBoard> ClipBoard;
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
    // A right on one folder, asked of a request of its own: a command that acts on the listed
    // folder is judged on that folder, not on the item examined last.
    bool hasRightOn(const QString& key, FolderRight right) const;
    // HasRight of IsAdmin and a request of its own for the session's user and group, loaded with
    // the element's rights (none for a null element).
    bool hasRightOn(const XmlNode& element, bool (cls_PermRequest::*right)() const) const;
    // Makes the permission object for the session's user and group when there is none (the
    // first full load); errors reach the page under " InitPermClass ".
    void ensurePermissionObject();
};
