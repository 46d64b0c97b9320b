#include "transfer/server/transferproxy.h"

#include "platform/automation/vberror.h"
#include "platform/ipc/busclient.h"
#include "transfer/server/transferbus.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSemaphore>
#include <QThread>
#include <algorithm>

Q_LOGGING_CATEGORY(lcTransferProxy, "docstore.transfer.proxy", QtInfoMsg)

namespace {
[[noreturn]] void raiseBusError(const QString& text) {
    raiseError(VbErr::AutomationError,
               QStringLiteral("%1: %2").arg(vbErrorText(VbErr::AutomationError), text));
}
} // namespace

TransferProxy::TransferProxy(std::unique_ptr<BusObjectHandle> handle,
                             std::shared_ptr<QSemaphore> freeSlots)
    : m_handle(std::move(handle)), m_slots(std::move(freeSlots)) {}

TransferProxy::~TransferProxy() {
    if (m_router)
        m_router->remove(m_handle->path());
    // Answered before the object counts as let go of: the client's next Create, on whichever
    // connection, finds its share free (and an event relayed after this finds it so too).
    m_handle->release();
    m_handle.reset();
    if (m_slots)
        m_slots->release();
}

bool TransferProxy::connectEvents() {
    m_router = BusSignalRouter::forOwner(m_handle->bus(), m_handle->owner(), m_handle->interface());
    if (!m_router)
        return false;
    m_router->add(m_handle->path(), this, [this](const QDBusMessage& m) { onEvent(m); });
    return true;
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
    // A write refused (by the bus at its bound on calls in flight, say) fails the call before
    // it runs on what the object held before.
    QString error;
    if (!m_handle->checkQueued(&error))
        raiseBusError(error);
    const QDBusMessage reply = m_handle->call(method, args);
    // The events the object raised before its reply.
    m_router->flush();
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

TransferBusFactory::TransferBusFactory(const QDBusConnection& bus, int maxLive, int waitMs)
    : m_bus(bus), m_maxLive(maxLive), m_waitMs(waitMs) {
    if (maxLive > 0)
        m_slots = std::make_shared<QSemaphore>(maxLive);
}

// The object is the creating connection's own: it ends when that connection leaves the bus, so
// no Hold is needed.
std::unique_ptr<ITransfer> TransferBusFactory::create() {
    QElapsedTimer waited;
    waited.start();
    const auto limitsError = [this](const QString& what) {
        qCWarning(lcTransferProxy).noquote() << "no Transfer object:" << what;
        raiseError(VbErr::CantCreate, QStringLiteral("%1: no Transfer object within %2 s; %3")
                                          .arg(vbErrorText(VbErr::CantCreate))
                                          .arg(m_waitMs / 1000.0)
                                          .arg(what));
    };
    if (m_slots && !m_slots->tryAcquire(1, m_waitMs))
        limitsError(
            QStringLiteral("all %1 Transfer objects the program may hold at once are in use")
                .arg(m_maxLive));
    QString error, errorName;
    auto handle = BusObjectHandle::create(m_bus, TransferBus::Service, TransferBus::Interface,
                                          &error, &errorName);
    // A program serving many (a bounded factory) waits for the Transfer program to have room,
    // as its jobs wait for one another: objects end as their clients let go, leave the bus or
    // leave them unused.
    const bool atLimits = errorName == QDBusError::errorString(QDBusError::LimitsExceeded);
    for (int pause = 50; !handle && m_slots && waited.elapsed() < m_waitMs &&
                         errorName == QDBusError::errorString(QDBusError::LimitsExceeded);
         pause = std::min(2 * pause, 1000)) {
        if (pause == 50)
            qCInfo(lcTransferProxy) << "waiting for room in the Transfer program:" << error;
        QThread::msleep(std::clamp<qint64>(m_waitMs - waited.elapsed(), qint64(1), qint64(pause)));
        handle = BusObjectHandle::create(m_bus, TransferBus::Service, TransferBus::Interface,
                                         &error, &errorName);
    }
    if (!handle) {
        if (m_slots)
            m_slots->release();
        if (m_slots && atLimits)
            limitsError(QStringLiteral("the Transfer program is at its limits (%1)").arg(error));
        raiseError(VbErr::CantCreate);
    }
    std::unique_ptr<TransferProxy> proxy(new TransferProxy(std::move(handle), m_slots));
    if (!proxy->connectEvents())
        raiseError(VbErr::CantCreate);
    return proxy;
}
