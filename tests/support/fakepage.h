#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class DossaroCtrl;

// The page as a test plays it: records every SendDataToServer and may answer inside the event
// (re-entrantly, before the raise returns) or later through the control's members.
class FakePage : public QObject {
public:
    struct Request {
        QVariant action; // as raised: a qint16, or the text "1"
        QString data;
    };

    explicit FakePage(DossaroCtrl& ctrl);

    QList<Request> requests;
    // Called inside the event for each request; answer through the control from here.
    std::function<void(const Request&)> onRequest;

    // The descriptions of the action 11 requests (Error XML), in order.
    QStringList errorDescriptions() const;
    QList<int> errorNumbers() const;
    int count(int action) const;
    void clear() { requests.clear(); }
};
