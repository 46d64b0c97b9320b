#include "connector/connectorproxy.h"

#include "connector/connectorbus.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vberror.h"
#include "platform/ipc/busclient.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSequentialIterable>

namespace {
// The description joins the standard text for AutomationError with the bus's own message.
[[noreturn]] void raiseBusError(const QString& text) {
    raiseError(VbErr::AutomationError,
               QStringLiteral("%1: %2").arg(vbErrorText(VbErr::AutomationError), text));
}
} // namespace

ConnectorProxy::ConnectorProxy(std::unique_ptr<BusObjectHandle> handle)
    : m_handle(std::move(handle)) {}

ConnectorProxy::~ConnectorProxy() {
    // m_sink is a QPointer, so a sink already destroyed is skipped; the handle is reset only after
    // the sink is detached.
    if (m_sink) {
        m_sink->detach();
        m_sink->deleteLater();
    }
    m_handle.reset(); // Release
}

bool ConnectorProxy::advise() {
    // The sink is registered before Hold and Advise, so the path named to the object already
    // exists when the object first calls it.
    m_sink = new BusEventSink(
        m_handle->bus(), QString::fromLatin1(ConnectorBus::EventsXml), m_handle->owner(),
        [this](const QString& member, const QVariantList& args) { onEvent(member, args); });
    if (!m_sink->isRegistered() || !m_handle->hold())
        return false;
    const QDBusMessage reply = m_handle->call(
        QStringLiteral("Advise"), {QVariant::fromValue(QDBusObjectPath(m_sink->path()))});
    // An error reply, or no reply at all, counts as failure, and create() then raises CantCreate.
    return reply.type() == QDBusMessage::ReplyMessage;
}

void ConnectorProxy::onEvent(const QString& member, const QVariantList& args) {
    // A missing argument reads as an empty string rather than indexing past the list.
    const auto text = [&](int i) { return i < args.size() ? args[i].toString() : QString(); };
    if (member == QLatin1String("FileUploaded"))
        emit FileUploaded(text(0), text(1));
    else if (member == QLatin1String("FileDownloaded"))
        emit FileDownloaded(text(0), text(1));
    else if (member == QLatin1String("FileDeleted"))
        emit FileDeleted();
    else if (member == QLatin1String("KiloByteCompleted")) {
        // One event per piece, as the object raised them.
        const quint32 pieces = args.isEmpty() ? 1 : args[0].toUInt();
        // A call carrying pieces=3 emits three signals; one without arguments counts as a single
        // piece, and pieces=0 emits none.
        for (quint32 i = 0; i < pieces; ++i)
            emit KiloByteCompleted();
    } else if (member == QLatin1String("Error") && !args.isEmpty())
        emit Error(args[0].toInt(), text(1), text(2));
}

void ConnectorProxy::set(const QString& name, const QVariant& value) {
    QString error;
    // setProperty's error text becomes the description of the raised AutomationError.
    if (!m_handle->setProperty(name, value, &error))
        raiseBusError(error);
}

// The bus carries the entries from index 1 upward. A value that is no array is ignored by the
// object, so it is not sent; an array of another element type goes as "av", which the object
// refuses as its own run-time failure.
void ConnectorProxy::setList(const QString& name, const QVariant& value) {
    // VbStringArray(list, 0) puts the first item at index 0, so from(1) leaves it out:
    // ["a","b","c"] is sent as ["b","c"].
    if (value.metaType() == QMetaType::fromType<VbStringArray>())
        return set(name, value.value<VbStringArray>().from(1));
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return set(name, VbStringArray(value.toStringList(), 0).from(1));
    const int type = value.typeId();
    // A string or byte array is not sent as an array, even where QVariant can iterate it.
    if (type != QMetaType::QString && type != QMetaType::QByteArray &&
        value.canView<QSequentialIterable>()) {
        QVariantList items;
        for (const QVariant& item : value.value<QSequentialIterable>())
            items.append(QVariant::fromValue(QDBusVariant(item.isValid() ? item : QVariant(0))));
        return set(name, QVariant::fromValue(items));
    }
}

void ConnectorProxy::CleanUpAll() {
    const QDBusMessage reply = m_handle->call(QStringLiteral("CleanUpAll"));
    // Any answer other than a normal reply raises AutomationError, carrying the bus's error
    // message.
    if (reply.type() != QDBusMessage::ReplyMessage)
        raiseBusError(reply.errorMessage());
}

void ConnectorProxy::setServerPath(const QString& v) {
    set(QStringLiteral("ServerPath"), v);
}
void ConnectorProxy::setFiles(const QVariant& v) {
    setList(QStringLiteral("Files"), v);
}
void ConnectorProxy::setSavedGUIDs(const QVariant& v) {
    setList(QStringLiteral("SavedGUIDs"), v);
}
void ConnectorProxy::setStartUpload(bool v) {
    set(QStringLiteral("StartUpload"), v);
}
void ConnectorProxy::setStartDownload(bool v) {
    set(QStringLiteral("StartDownload"), v);
}
void ConnectorProxy::setStartDelete(bool v) {
    set(QStringLiteral("StartDelete"), v);
}
void ConnectorProxy::setCancelUpload(bool v) {
    set(QStringLiteral("CancelUpload"), v);
}
void ConnectorProxy::setCancelDownload(bool v) {
    set(QStringLiteral("CancelDownload"), v);
}
void ConnectorProxy::setIsUsingSSL(bool v) {
    set(QStringLiteral("IsUsingSSL"), v);
}
// Sent as int so it goes out with the property's "i" type.
void ConnectorProxy::setChunkSize(int32_t v) {
    set(QStringLiteral("ChunkSize"), int(v));
}
void ConnectorProxy::setProxyUser(const QString& v) {
    set(QStringLiteral("ProxyUser"), v);
}
void ConnectorProxy::setProxyPassword(const QString& v) {
    set(QStringLiteral("ProxyPassword"), v);
}

ConnectorBusFactory::ConnectorBusFactory() : m_bus(QDBusConnection::sessionBus()) {}

ConnectorBusFactory::ConnectorBusFactory(const QDBusConnection& bus) : m_bus(bus) {}

std::unique_ptr<IConnector> ConnectorBusFactory::create() {
    QString error;
    auto handle =
        BusObjectHandle::create(m_bus, ConnectorBus::Service, ConnectorBus::Interface, &error);
    // The error text is not used; any failure to reach the object raises CantCreate.
    if (!handle)
        raiseError(VbErr::CantCreate);
    // The constructor is private, so only this friend factory can build a proxy.
    std::unique_ptr<ConnectorProxy> proxy(new ConnectorProxy(std::move(handle)));
    if (!proxy->advise())
        raiseError(VbErr::CantCreate);
    return proxy;
}
