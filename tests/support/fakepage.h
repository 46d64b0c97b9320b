#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class DossaroCtrl;

// The page as a test plays it: records every SendDataToServer and may answer inside the event
// (re-entrantly, before the raise returns) or later through the control's members. A test that
// builds parts without the control gives their page channel receive() as its sending.
class FakePage : public QObject {
public:
    struct Request {
        QVariant action; // as raised: a qint16, or the text "1"
        QString data;
    };

    FakePage() = default;
    explicit FakePage(DossaroCtrl& ctrl);

    // One request as the page gets it.
    void receive(const QVariant& action, const QVariant& data);

    QList<Request> requests;
    // Called inside the event for each request; answer through the control from here.
    std::function<void(const Request&)> onRequest;

    // The descriptions of the action 11 requests (Error XML), in order.
    QStringList errorDescriptions() const;
    QList<int> errorNumbers() const;
    int count(int action) const;
    void clear() { requests.clear(); }
};
