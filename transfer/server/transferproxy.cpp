#include "transfer/server/transferproxy.h"

#include "platform/automation/vberror.h"
#include "platform/ipc/busclient.h"
#include "transfer/server/transferbus.h"

#include <QDBusVariant>

namespace {
[[noreturn]] void raiseBusError(const QString& text) {
    raiseError(VbErr::AutomationError,
               QStringLiteral("%1: %2").arg(vbErrorText(VbErr::AutomationError), text));
}
} // namespace

TransferProxy::TransferProxy(std::unique_ptr<BusObjectHandle> handle)
    : m_handle(std::move(handle)) {}

TransferProxy::~TransferProxy() = default;

bool TransferProxy::connectEvents() {
    return m_handle->connectSignal(QStringLiteral("Uploaded"), this,
                                   SLOT(onUploaded(QString, QString))) &&
           m_handle->connectSignal(QStringLiteral("Downloaded"), this,
                                   SLOT(onDownloaded(QString, QString))) &&
           m_handle->connectSignal(QStringLiteral("Deleted"), this, SLOT(onDeleted(QString))) &&
           m_handle->connectSignal(QStringLiteral("KiloByteCompleted"), this,
                                   SLOT(onKiloByteCompleted())) &&
           m_handle->connectSignal(QStringLiteral("Error"), this,
                                   SLOT(onError(int, QString, QString))) &&
           m_handle->hold();
}

void TransferProxy::onUploaded(const QString& f, const QString& g) {
    emit Uploaded(f, g);
}
void TransferProxy::onDownloaded(const QString& f, const QString& g) {
    emit Downloaded(f, g);
}
void TransferProxy::onDeleted(const QString& g) {
    emit Deleted(g);
}
void TransferProxy::onKiloByteCompleted() {
    emit KiloByteCompleted();
}
void TransferProxy::onError(int n, const QString& d, const QString& f) {
    emit Error(n, d, f);
}

void TransferProxy::set(const QString& name, const QVariant& value) {
    QString error;
    if (!m_handle->setProperty(name, value, &error))
        raiseBusError(error);
}

QVariantList TransferProxy::call(const QString& method, const QVariantList& args) {
    const QDBusMessage reply = m_handle->call(method, args);
    if (reply.type() != QDBusMessage::ReplyMessage)
        raiseBusError(reply.errorMessage());
    return reply.arguments();
}

void TransferProxy::setProxyUser(const QString& v) {
    set(QStringLiteral("ProxyUser"), v);
}
void TransferProxy::setProxyPassword(const QString& v) {
    set(QStringLiteral("ProxyPassword"), v);
}
void TransferProxy::setFileName(const QString& v) {
    set(QStringLiteral("FileName"), v);
}
void TransferProxy::setServerPath(const QString& v) {
    set(QStringLiteral("ServerPath"), v);
}
void TransferProxy::setSavedGUID(const QString& v) {
    set(QStringLiteral("SavedGUID"), v);
}
void TransferProxy::setIsUsingSSL(bool v) {
    set(QStringLiteral("IsUsingSSL"), v);
}
void TransferProxy::setChunkSize(int32_t v) {
    set(QStringLiteral("ChunkSize"), int(v));
}

void TransferProxy::DeleteFile() {
    call(QStringLiteral("DeleteFile"));
}
void TransferProxy::UploadFile() {
    call(QStringLiteral("UploadFile"));
}
void TransferProxy::DownloadFile() {
    call(QStringLiteral("DownloadFile"));
}
void TransferProxy::InitSession(const QString& s) {
    call(QStringLiteral("InitSession"), {s});
}
void TransferProxy::CancelDownload(const QString& s) {
    call(QStringLiteral("CancelDownload"), {s});
}

QString TransferProxy::CreateGUID() {
    const QVariantList result = call(QStringLiteral("CreateGUID"));
    return result.isEmpty() ? QString() : result.first().toString();
}

QVariant TransferProxy::CheckProxyConnection(const QString& sServer, const QString& sProxyUser,
                                             const QString& sProxyPassword) {
    const QVariantList result =
        call(QStringLiteral("CheckProxyConnection"), {sServer, sProxyUser, sProxyPassword});
    if (result.isEmpty())
        return QVariant(false);
    return result.first().value<QDBusVariant>().variant();
}

TransferBusFactory::TransferBusFactory() : m_bus(QDBusConnection::sessionBus()) {}

TransferBusFactory::TransferBusFactory(const QDBusConnection& bus) : m_bus(bus) {}

std::unique_ptr<ITransfer> TransferBusFactory::create() {
    QString error;
    auto handle =
        BusObjectHandle::create(m_bus, TransferBus::Service, TransferBus::Interface, &error);
    if (!handle)
        raiseError(VbErr::CantCreate);
    std::unique_ptr<TransferProxy> proxy(new TransferProxy(std::move(handle)));
    if (!proxy->connectEvents())
        raiseError(VbErr::CantCreate);
    return proxy;
}
