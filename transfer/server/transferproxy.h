#pragma once

#include "transfer/itransfer.h"

#include <QDBusConnection>
#include <memory>

class QSemaphore;
class BusObjectHandle;
class BusSignalRouter;
class QDBusMessage;

// A Transfer object served by the Transfer program, as its client holds it. Creating one starts
// the program through bus activation when needed. Each call blocks until the operation is over
// and delivers the object's events on the caller's thread, in order, before it returns. Property
// writes do not wait; a call that the bus cannot deliver (the program ended) raises VbError 440
// in the caller when it returns, and a write the bus or the object refused raises it before the
// next call is made (so no operation runs without a value its caller set). Destroying one
// releases the object and waits for the program's answer.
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
    TransferProxy(std::unique_ptr<BusObjectHandle> handle, std::shared_ptr<QSemaphore> freeSlots);
    bool connectEvents();
    void onEvent(const QDBusMessage& message);
    void set(const QString& name, const QVariant& value);
    QVariantList call(const QString& method, const QVariantList& args = {});

    std::unique_ptr<BusObjectHandle> m_handle;
    std::shared_ptr<BusSignalRouter> m_router;
    std::shared_ptr<QSemaphore> m_slots; // given back when the object is let go of
};

// Creates Transfer objects in the Transfer program on `bus` (the session bus by default). With
// `maxLive` > 0 at most that many of its objects live at once: create() waits for one to be let
// go of (a program serving many clients keeps its calls in flight, and its share of the Transfer
// program's objects, bounded; each object has at most its property writes and one call in
// flight), and for the Transfer program to have room when it refuses one at its limits, both
// together for at most `waitMs`; then it raises error 429 with a text that names the limits.
class TransferBusFactory : public ITransferFactory {
public:
    TransferBusFactory();
    explicit TransferBusFactory(const QDBusConnection& bus, int maxLive = 0, int waitMs = 120000);
    std::unique_ptr<ITransfer> create() override;

private:
    QDBusConnection m_bus;
    std::shared_ptr<QSemaphore> m_slots;
    int m_maxLive = 0;
    int m_waitMs = 0;
};
