#pragma once

#include "connector/connectorhost.h"
#include "platform/ipc/busserver.h"

#include <QMutex>

// One Connector object as the Connector program serves it on the bus (see connectorbus.h).
// Property writes and CleanUpAll are answered at once on the server's thread; the object works
// on its own thread, and each event is sent as a signal and, when a client advised a sink,
// called on that sink, waiting for the client's handler at most eventTimeoutMs; a sink that has
// not answered by then gets no further event (logged), and the batch goes on. No Transfer object
// is held while an event waits (see cls_Connector). Once the object
// has stopped (CleanUpAll, or after a failure of its own) property writes are refused. A Files
// or SavedGUIDs array of more than maxListEntries entries is refused (LimitsExceeded) before
// anything of it is copied, and so is one whose text would take the object or the program past
// its budget (see BusServedObject::setPropertyFrom).
class ConnectorServant : public BusServedObject {
    Q_OBJECT
public:
    ConnectorServant(ITransferFactory& transfers, int tickMs, int eventTimeoutMs,
                     int maxListEntries = 100000, ITransferFactory* cleanup = nullptr,
                     QObject* parent = nullptr);
    ~ConnectorServant() override;

    QString introspectionXml() const override;
    void handleCall(const QDBusMessage& msg) override;
    void release() override;

private:
    void setProperty(const QDBusMessage& msg);
    void relay(const QString& member, const QVariantList& args);
    void deliver(const QString& member, const QVariantList& args);

    ConnectorHost m_host;
    int m_eventTimeoutMs;
    int m_maxListEntries;
    QMutex m_sinkMutex;
    QString m_sinkOwner; // empty: no sink, or the client let go
    QString m_sinkPath;
    ProgressBatcher* m_progress = nullptr; // KiloByteCompleted, counted; on the object's thread
};
