#pragma once

#include "platform/ipc/busserver.h"
#include "transfer/itransfer.h"

#include <QThread>

// One Transfer object as the Transfer program serves it on the bus (see transferbus.h). Its
// calls run one at a time, in order, on a thread of the object's own (taken over from an object
// that ended, when one is free), so a long upload of one object never holds up another; each
// event goes out as a signal before the call's reply.
class TransferServant : public BusServedObject {
    Q_OBJECT
public:
    TransferServant(ITransferFactory& transfers, QObject* parent = nullptr);
    ~TransferServant() override;

    // False when the factory could not make the object.
    bool isValid() const { return m_transfer != nullptr; }

    QString introspectionXml() const override;
    void handleCall(const QDBusMessage& msg) override;
    void release() override;

private:
    void dispatch(const QDBusMessage& msg); // on the object's thread
    void setProperty(const QDBusMessage& msg);

    QThread* m_thread = nullptr;
    QObject* m_context = nullptr; // lives on m_thread
    ITransfer* m_transfer = nullptr;
    ProgressBatcher* m_progress = nullptr; // the KiloByteCompleted signals, counted
};
