#pragma once

#include "tools/demo-site/demosite.h"

#include <QList>
#include <QObject>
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
// in a box of the page's own too ({"event": "PageBox", "text": TEXT}; shown on a display) unless
// the control shows it in its own box.
//
// A reply is handed to the control after the request's event; a request raised while a reply is
// being handled (the new folder's name, for one) is answered in order, when that handling is
// done or at the next turn of the event loop, whichever comes first: a modal dialog that the
// handling opened (the permissions dialog of reply 4) gets its answers while it is shown.
//
// A server error the control shows in its own box (an "Error" whose "ID" is "1") goes to the
// status line alone.
class SiteHost {
public:
    SiteHost(const Hostable& hostable, PageHost& host, demosite::DemoSite site);

    // Sets the control's properties from the store, in the order a page sets them.
    void start();
    // The page's answer to one request.
    void respond(const QVariant& action, const QString& data);

private:
    void deliver(const demosite::Reply& reply);
    // Hands the waiting replies to the control, first come first.
    void deliverPending();
    void showError(const QString& text, bool inABox = true);

    const Hostable& m_hostable;
    PageHost& m_host;
    demosite::DemoSite m_site;
    QStatusBar* m_status = nullptr;
    QList<demosite::Reply> m_pending;
    int m_handling = 0; // replies being handled, nested inside one another
    bool m_deliveryPosted = false;
    QObject m_deliveries; // the context of a posted delivery, which goes with this host
};
