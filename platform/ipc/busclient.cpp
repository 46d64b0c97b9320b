#include "platform/ipc/busclient.h"

#include <QAtomicInteger>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <limits>

namespace {
// A call that lasts as long as the file it moves: no time limit.
constexpr int NoTimeout = std::numeric_limits<int>::max();
constexpr auto FactoryInterface = "org.docstore.Factory";
} // namespace

BusObjectHandle::BusObjectHandle(const QDBusConnection& bus, QString owner, QString path,
                                 QString interface)
    : m_bus(bus), m_owner(std::move(owner)), m_path(std::move(path)),
      m_interface(std::move(interface)) {}

std::unique_ptr<BusObjectHandle> BusObjectHandle::create(const QDBusConnection& bus,
                                                         const QString& service,
                                                         const QString& interface, QString* error) {
    if (!bus.isConnected()) {
        *error = QStringLiteral("no session bus");
        return nullptr;
    }
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        service, QStringLiteral("/"), QLatin1String(FactoryInterface), QStringLiteral("Create")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        !reply.arguments().first().canConvert<QDBusObjectPath>()) {
        *error = reply.type() == QDBusMessage::ErrorMessage
                     ? reply.errorMessage()
                     : QStringLiteral("unexpected answer to Create");
        return nullptr;
    }
    const QString path = reply.arguments().first().value<QDBusObjectPath>().path();
    return std::unique_ptr<BusObjectHandle>(
        new BusObjectHandle(bus, reply.service(), path, interface));
}

BusObjectHandle::~BusObjectHandle() {
    m_bus.send(
        QDBusMessage::createMethodCall(m_owner, m_path, m_interface, QStringLiteral("Release")));
}

bool BusObjectHandle::setProperty(const QString& name, const QVariant& value, QString* error) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        m_owner, m_path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << m_interface << name << QVariant::fromValue(QDBusVariant(value));
    const QDBusMessage reply = m_bus.call(set);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    if (error)
        *error = reply.errorMessage();
    return false;
}

QDBusMessage BusObjectHandle::call(const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(m_owner, m_path, m_interface, method);
    message.setArguments(args);
    // The reply is queued to this thread after every signal the object sent before it, so the
    // loop hands those signals to their receivers before it sees the reply.
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(message, NoTimeout));
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return watcher.reply();
}

bool BusObjectHandle::connectSignal(const QString& member, QObject* receiver, const char* slot) {
    return m_bus.connect(m_owner, m_path, m_interface, member, receiver, slot);
}

bool BusObjectHandle::hold() {
    return m_bus
               .call(QDBusMessage::createMethodCall(m_owner, m_path, m_interface,
                                                    QStringLiteral("Hold")))
               .type() == QDBusMessage::ReplyMessage;
}

namespace {
QAtomicInteger<quint64> nextSinkId{1};
}

BusEventSink::BusEventSink(const QDBusConnection& bus, QString interfaceXml, Handler handler,
                           QObject* parent)
    : QDBusVirtualObject(parent), m_bus(bus), m_interfaceXml(std::move(interfaceXml)),
      m_handler(std::move(handler)) {
    m_path = QStringLiteral("/org/docstore/sink/%1").arg(nextSinkId.fetchAndAddRelaxed(1));
    m_registered = m_bus.registerVirtualObject(m_path, this);
}

BusEventSink::~BusEventSink() {
    if (m_registered)
        m_bus.unregisterObject(m_path);
}

QString BusEventSink::introspect(const QString&) const {
    return m_interfaceXml;
}

bool BusEventSink::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Copy: a handler may detach the sink or destroy its owner.
    if (Handler handler = m_handler)
        handler(message.member(), message.arguments());
    connection.send(message.createReply());
    return true;
}
