#pragma once

#include "transfer/itransfer.h"

#include <QDBusConnection>

class BusObjectHandle;
class BusSignalRouter;
class QDBusMessage;

// A Transfer object served by the Transfer program, as its client holds it. Creating one starts
// the program through bus activation when needed. Each call blocks until the operation is over
// and delivers the object's events on the caller's thread, in order, before it returns. Property
// writes do not wait; a call, or a write before it, that the bus cannot deliver (the program
// ended) raises VbError 440 in the caller when the call returns.
class TransferProxy : public ITransfer {
    Q_OBJECT
public:
    ~TransferProxy() override;

    void setProxyUser(const QString& value) override;
    void setProxyPassword(const QString& value) override;
    void setFileName(const QString& value) override;
    void setServerPath(const QString& value) override;
    void setSavedGUID(const QString& value) override;
    void setIsUsingSSL(bool value) override;
    void setChunkSize(int32_t value) override;

    void DeleteFile() override;
    void UploadFile() override;
    void DownloadFile() override;
    void InitSession(const QString& sServerPath) override;
    void CancelDownload(const QString& sFileName) override;
    QString CreateGUID() override;
    QVariant CheckProxyConnection(const QString& sServer, const QString& sProxyUser,
                                  const QString& sProxyPassword) override;

private:
    friend class TransferBusFactory;
    explicit TransferProxy(std::unique_ptr<BusObjectHandle> handle);
    bool connectEvents();
    void onEvent(const QDBusMessage& message);
    void set(const QString& name, const QVariant& value);
    QVariantList call(const QString& method, const QVariantList& args = {});

    std::unique_ptr<BusObjectHandle> m_handle;
    BusSignalRouter* m_router = nullptr;
};

// Creates Transfer objects in the Transfer program on `bus` (the session bus by default).
class TransferBusFactory : public ITransferFactory {
public:
    TransferBusFactory();
    explicit TransferBusFactory(const QDBusConnection& bus);
    std::unique_ptr<ITransfer> create() override;

private:
    QDBusConnection m_bus;
};
