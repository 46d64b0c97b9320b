#pragma once

#include "connector/iconnector.h"

#include <QDBusConnection>
#include <QPointer>

class BusObjectHandle;
class BusEventSink;

// A Connector object served by the Connector program, as its client holds it. Creating one
// starts the program through bus activation when needed. The events arrive on the thread that
// created the proxy, one at a time; the object goes on only after the handler returned.
// Destroying the proxy lets go of the object: it still carries out every flag set before, and
// no event reaches this client any more. A write the bus cannot deliver raises VbError 440.
class ConnectorProxy : public IConnector {
    Q_OBJECT
public:
    ~ConnectorProxy() override;

    void CleanUpAll() override;
    void setServerPath(const QString& value) override;
    void setFiles(const QVariant& value) override;
    void setSavedGUIDs(const QVariant& value) override;
    void setStartUpload(bool value) override;
    void setStartDownload(bool value) override;
    void setStartDelete(bool value) override;
    void setCancelUpload(bool value) override;
    void setCancelDownload(bool value) override;
    void setIsUsingSSL(bool value) override;
    void setChunkSize(int32_t value) override;
    void setProxyUser(const QString& value) override;
    void setProxyPassword(const QString& value) override;

private:
    friend class ConnectorBusFactory;
    explicit ConnectorProxy(std::unique_ptr<BusObjectHandle> handle);
    bool advise();
    void set(const QString& name, const QVariant& value);
    void setList(const QString& name, const QVariant& value);
    void onEvent(const QString& member, const QVariantList& args);

    std::unique_ptr<BusObjectHandle> m_handle;
    QPointer<BusEventSink> m_sink;
};

// Creates Connector objects in the Connector program on `bus` (the session bus by default).
class ConnectorBusFactory : public IConnectorFactory {
public:
    ConnectorBusFactory();
    explicit ConnectorBusFactory(const QDBusConnection& bus);
    std::unique_ptr<IConnector> create() override;

private:
    QDBusConnection m_bus;
};
