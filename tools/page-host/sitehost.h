#pragma once

#include "tools/demo-site/demosite.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

struct Hostable;
class PageHost;
class QStatusBar;

// The page host in front of a demo store ("--site DIR" naming a folder that holds one): it
// hands the control the store's language, user list and folder XML as a page does, and answers
// every request from the store. A request the store cannot answer yet is shown in the window's
// status line and printed as {"event": "NotAnswered", "action": N, "text": TEXT}. An error the
// control reports (action 11) and a server error the store answers show in the status line, and
// on a display in a message box too.
//
// A reply is handed to the control after the request's event; a request raised while a reply is
// being handled (the new folder's name, for one) is answered when that reply is done, in order.
class SiteHost {
public:
    SiteHost(const Hostable& hostable, PageHost& host, demosite::DemoSite site);

    // Sets the control's properties from the store, in the order a page sets them.
    void start();
    // The page's answer to one request.
    void respond(const QVariant& action, const QString& data);

private:
    void deliver(const demosite::Reply& reply);
    void showError(const QString& text);

    const Hostable& m_hostable;
    PageHost& m_host;
    demosite::DemoSite m_site;
    QStatusBar* m_status = nullptr;
    QList<demosite::Reply> m_pending;
    bool m_delivering = false;
};
