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

// What the control's parts share: the control owns one and passes it by reference to each part.
// It holds no widget (each widget is shown by one part and handed to the others that need it
// through their constructors) and no state of one part (the view style, the pane focus and the
// cut have objects of their own, named in the constructors of the parts that use them). What is
// left is what every part reads: the page channel, the services, the language, the folder
// document with its session, the host's settings (IsAdmin, VCState, the user list, the store's
// address and the proxy credentials) and the current user's name the listings keep. Rights are
// asked of the rights model (docmgmt/model/itemrights.h) over the folder document; the item
// examined last is an object of its own (ExaminedItem), named in the constructors of the parts
// that read it.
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
};
