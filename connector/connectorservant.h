#pragma once

#include "connector/connectorhost.h"
#include "platform/ipc/busserver.h"

#include <QMutex>

// One Connector object as the Connector program serves it on the bus (see connectorbus.h).
// Property writes and CleanUpAll are answered at once on the server's thread; the object works
// on its own thread, and each event is sent as a signal and, when a client advised a sink,
// called on that sink, waiting for the client's handler.
class ConnectorServant : public BusServedObject {
    Q_OBJECT
public:
    ConnectorServant(ITransferFactory& transfers, int tickMs, QObject* parent = nullptr);
    ~ConnectorServant() override;

    QString introspectionXml() const override;
    void handleCall(const QDBusMessage& msg) override;
    void release() override;

private:
    void setProperty(const QDBusMessage& msg);
    void relay(const QString& member, const QVariantList& args);

    ConnectorHost m_host;
    QMutex m_sinkMutex;
    QString m_sinkOwner; // empty: no sink, or the client let go
    QString m_sinkPath;
};
