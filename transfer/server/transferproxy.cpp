#include "transfer/server/transferproxy.h"

#include "platform/automation/vberror.h"
#include "platform/ipc/busclient.h"
#include "transfer/server/transferbus.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {
[[noreturn]] void raiseBusError(const QString& text) {
    raiseError(VbErr::AutomationError,
               QStringLiteral("%1: %2").arg(vbErrorText(VbErr::AutomationError), text));
}
} // namespace

TransferProxy::TransferProxy(std::unique_ptr<BusObjectHandle> handle)
    : m_handle(std::move(handle)) {}

TransferProxy::~TransferProxy() {
    if (m_router)
        m_router->remove(m_handle->path());
}

bool TransferProxy::connectEvents() {
    m_router = BusSignalRouter::forThread(
        m_handle->bus(), m_handle->owner(), m_handle->interface(),
        {QStringLiteral("Uploaded"), QStringLiteral("Downloaded"), QStringLiteral("Deleted"),
         QStringLiteral("KiloByteCompleted"), QStringLiteral("Error")});
    if (!m_router)
        return false;
    return m_router->add(m_handle->path(), [this](const QDBusMessage& m) { onEvent(m); });
}

void TransferProxy::onEvent(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    const QString signature = message.signature();
    const QString member = message.member();
    const auto text = [&](int i) { return args.value(i).toString(); };
    if (member == QLatin1String("Uploaded") && signature == QLatin1String("ss"))
        emit Uploaded(text(0), text(1));
    else if (member == QLatin1String("Downloaded") && signature == QLatin1String("ss"))
        emit Downloaded(text(0), text(1));
    else if (member == QLatin1String("Deleted") && signature == QLatin1String("s"))
        emit Deleted(text(0));
    else if (member == QLatin1String("KiloByteCompleted") &&
             (signature.isEmpty() || signature == QLatin1String("u"))) {
        // One event per piece, as the object raised them.
        const quint32 pieces = signature.isEmpty() ? 1 : args[0].toUInt();
        for (quint32 i = 0; i < pieces; ++i)
            emit KiloByteCompleted();
    } else if (member == QLatin1String("Error") && signature == QLatin1String("iss"))
        emit Error(args[0].toInt(), text(1), text(2));
}

// Property writes go out without a wait; the object carries them out before the next call,
// whose return reports a write that failed.
void TransferProxy::set(const QString& name, const QVariant& value) {
    m_handle->setPropertyQueued(name, value);
}

QVariantList TransferProxy::call(const QString& method, const QVariantList& args) {
    const QDBusMessage reply = m_handle->call(method, args);
    QString error;
    if (!m_handle->checkQueued(&error))
        raiseBusError(error);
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
    proxy->m_handle->callQueued(QStringLiteral("Hold"));
    return proxy;
}
