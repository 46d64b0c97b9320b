#include "platform/ipc/busclient.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <limits>

Q_LOGGING_CATEGORY(lcBusClient, "docstore.ipc.client", QtInfoMsg)

namespace {
// The daemon has the rule once this returns, so a signal sent in answer to any later call of
// this connection reaches it. (Qt subscribes as well, on its own thread; this makes the order
// certain.)
bool addMatch(const QDBusConnection& bus, const QString& rule) {
    QDBusMessage add = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("AddMatch"));
    add << rule;
    return bus.call(add).type() == QDBusMessage::ReplyMessage;
}

void removeMatch(const QDBusConnection& bus, const QString& rule) {
    QDBusMessage remove = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RemoveMatch"));
    remove << rule;
    QDBusConnection(bus).send(remove);
}

QString signalRule(const QString& owner, const QString& path, const QString& interface,
                   const QString& member) {
    QString rule = QStringLiteral("type='signal',sender='%1',interface='%2',member='%3'")
                       .arg(owner, interface, member);
    if (!path.isEmpty())
        rule += QStringLiteral(",path='%1'").arg(path);
    return rule;
}

// Qt holds back the messages of the main thread's default bus connections until an event loop
// has run once after the connection was made, and then hands them over from its own thread. A
// reply is not held back, so the first call's signals could come after its reply, or after the
// call returned. A signal this connection sends to itself comes through only once the messages
// flow, so waiting for it (once per connection) puts every later signal back before its reply.
class DeliveryProbe : public QObject {
    Q_OBJECT
public:
    bool arrived = false;
public slots:
    void ping() { arrived = true; }
};

void waitForDelivery(const QDBusConnection& bus) {
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    static QSet<QString> flowing;
    if (flowing.contains(bus.name()))
        return;
    const QString path = QStringLiteral("/org/docstore/delivery");
    const QString interface = QStringLiteral("org.docstore.Delivery");
    DeliveryProbe probe;
    QDBusConnection connection(bus);
    if (!connection.connect(bus.baseService(), path, interface, QStringLiteral("Ping"), &probe,
                            SLOT(ping())))
        return;
    connection.send(QDBusMessage::createTargetedSignal(bus.baseService(), path, interface,
                                                       QStringLiteral("Ping")));
    QEventLoop loop;
    QTimer timeout;
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(2000);
    while (!probe.arrived && timeout.isActive())
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    connection.disconnect(bus.baseService(), path, interface, QStringLiteral("Ping"), &probe,
                          SLOT(ping()));
    if (probe.arrived)
        flowing.insert(bus.name());
}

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
                                                         const QString& interface, QString* error,
                                                         QString* errorName) {
    if (!bus.isConnected()) {
        *error = QStringLiteral("no session bus");
        return nullptr;
    }
    const QDBusMessage create = QDBusMessage::createMethodCall(
        service, QStringLiteral("/"), QLatin1String(FactoryInterface), QStringLiteral("Create"));
    QDBusMessage reply = bus.call(create);
    // A program the bus started that did not come up within the bus's start time (a loaded
    // machine can hold a new process back that long), or that went away before it answered,
    // is given one more start: the bus has let go of the first by then.
    if (reply.type() == QDBusMessage::ErrorMessage &&
        (reply.errorName() == QDBusError::errorString(QDBusError::NoReply) ||
         reply.errorName() == QDBusError::errorString(QDBusError::TimedOut))) {
        qCWarning(lcBusClient).noquote()
            << "no object from" << service << "(" << reply.errorMessage() << "); asking again";
        reply = bus.call(create);
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        !reply.arguments().first().canConvert<QDBusObjectPath>()) {
        if (errorName)
            *errorName = reply.errorName();
        *error = reply.type() == QDBusMessage::ErrorMessage
                     ? reply.errorMessage()
                     : QStringLiteral("unexpected answer to Create");
        return nullptr;
    }
    const QString path = reply.arguments().first().value<QDBusObjectPath>().path();
    waitForDelivery(bus);
    return std::unique_ptr<BusObjectHandle>(
        new BusObjectHandle(bus, reply.service(), path, interface));
}

BusObjectHandle::~BusObjectHandle() {
    for (const QString& rule : std::as_const(m_rules))
        removeMatch(m_bus, rule);
    if (!m_released)
        m_bus.send(QDBusMessage::createMethodCall(m_owner, m_path, m_interface,
                                                  QStringLiteral("Release")));
}

bool BusObjectHandle::release() {
    if (m_released)
        return true;
    m_released = true;
    return m_bus
               .call(QDBusMessage::createMethodCall(m_owner, m_path, m_interface,
                                                    QStringLiteral("Release")))
               .type() == QDBusMessage::ReplyMessage;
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

void BusObjectHandle::setPropertyQueued(const QString& name, const QVariant& value) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        m_owner, m_path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << m_interface << name << QVariant::fromValue(QDBusVariant(value));
    m_queued.append(m_bus.asyncCall(set));
}

void BusObjectHandle::callQueued(const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(m_owner, m_path, m_interface, method);
    message.setArguments(args);
    m_queued.append(m_bus.asyncCall(message));
}

bool BusObjectHandle::checkQueued(QString* error) {
    bool ok = true;
    for (QDBusPendingCall& pending : m_queued) {
        pending.waitForFinished();
        if (ok && pending.isError()) {
            ok = false;
            if (error)
                *error = pending.error().message();
        }
    }
    m_queued.clear();
    return ok;
}

QDBusMessage BusObjectHandle::call(const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(m_owner, m_path, m_interface, method);
    message.setArguments(args);
    // The signals the object sent before its reply are posted to this thread before the
    // watcher's finished signal (posted by the bus thread, or by the watcher itself when the
    // reply came first), so the loop hands them to their receivers before it ends. The loop
    // runs even when the call has finished already: its signals may still be waiting here.
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(message, NoTimeout));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.reply();
}

bool BusObjectHandle::connectSignal(const QString& member, QObject* receiver, const char* slot) {
    if (!m_bus.connect(m_owner, m_path, m_interface, member, receiver, slot))
        return false;
    const QString rule = signalRule(m_owner, m_path, m_interface, member);
    if (!addMatch(m_bus, rule))
        return false;
    m_rules.append(rule);
    return true;
}

bool BusObjectHandle::hold() {
    return m_bus
               .call(QDBusMessage::createMethodCall(m_owner, m_path, m_interface,
                                                    QStringLiteral("Hold")))
               .type() == QDBusMessage::ReplyMessage;
}

namespace {
// The thread every router takes its signals on. It runs for the rest of the process; so do the
// routers' table, kept on the heap for the same reason (no router ends after its thread).
QThread* routerThread() {
    static QThread* thread = [] {
        auto* t = new QThread;
        t->setObjectName(QStringLiteral("bus signals"));
        t->start();
        return t;
    }();
    return thread;
}

struct RouterTable {
    QMutex mutex;
    QHash<QString, std::weak_ptr<BusSignalRouter>> routers;
    // The router made last for each connection and interface stays even while no object uses
    // it, so a client that makes an object per file does not subscribe anew for each.
    QHash<QString, std::shared_ptr<BusSignalRouter>> recent;
};
RouterTable& routerTable() {
    static auto* table = new RouterTable;
    return *table;
}
} // namespace

std::shared_ptr<BusSignalRouter> BusSignalRouter::forOwner(const QDBusConnection& bus,
                                                           const QString& owner,
                                                           const QString& interface) {
    RouterTable& table = routerTable();
    QMutexLocker lock(&table.mutex);
    // A connection made again under the same name, to another daemon, may meet the same unique
    // names: a router of a connection that has ended is never taken.
    const QString key = bus.name() + QLatin1Char('\n') + bus.baseService() + QLatin1Char('\n') +
                        owner + QLatin1Char('\n') + interface;
    if (std::shared_ptr<BusSignalRouter> router = table.routers.value(key).lock();
        router && router->m_bus.isConnected())
        return router;
    std::shared_ptr<BusSignalRouter> router(new BusSignalRouter(bus, owner, interface),
                                            [](BusSignalRouter* r) { r->deleteLater(); });
    router->moveToThread(routerThread());
    router->m_rule = signalRule(owner, QString(), interface, QString());
    router->m_rule.remove(QStringLiteral(",member=''"));
    if (!addMatch(bus, router->m_rule) ||
        !QDBusConnection(bus).connect(owner, QString(), interface, QString(), router.get(),
                                      SLOT(deliver(QDBusMessage))))
        return nullptr;
    // Routers of programs that have ended (or of connections closed since) are let go of here.
    table.routers.removeIf([](const auto& entry) { return entry.value().expired(); });
    table.routers.insert(key, router);
    table.recent.insert(bus.name() + QLatin1Char('\n') + interface, router);
    return router;
}

// Deleted on its own thread.
BusSignalRouter::~BusSignalRouter() {
    QDBusConnection(m_bus).disconnect(m_owner, QString(), m_interface, QString(), this,
                                      SLOT(deliver(QDBusMessage)));
    removeMatch(m_bus, m_rule);
}

void BusSignalRouter::add(const QString& path, QObject* context, Handler handler) {
    QMutexLocker lock(&m_mutex);
    m_routes.insert(path, Route{context, std::move(handler)});
}

void BusSignalRouter::remove(const QString& path) {
    QMutexLocker lock(&m_mutex);
    m_routes.remove(path);
}

// On the router's thread. A signal handed on is an event posted to the context: it is dropped
// if the context ends first, and once remove() returned nothing more is posted for the path.
void BusSignalRouter::deliver(const QDBusMessage& message) {
    QMutexLocker lock(&m_mutex);
    const auto route = m_routes.constFind(message.path());
    if (route == m_routes.cend())
        return;
    QMetaObject::invokeMethod(
        route->context, [handler = route->handler, message] { handler(message); },
        Qt::QueuedConnection);
}

// The signals that came before this call are queued on the router's thread ahead of the request
// posted here, and handed on ahead of its answer.
void BusSignalRouter::flush() {
    QEventLoop loop;
    QObject fence; // on this thread, whose posted events keep their order
    bool done = false;
    QMetaObject::invokeMethod(
        this,
        [target = &fence, &loop, &done] {
            QMetaObject::invokeMethod(
                target,
                [&loop, &done] {
                    done = true;
                    loop.quit();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

namespace {
QAtomicInteger<quint64> nextSinkId{1};
}

BusEventSink::BusEventSink(const QDBusConnection& bus, QString interfaceXml, QString sender,
                           Handler handler, QObject* parent)
    : QDBusVirtualObject(parent), m_bus(bus), m_interfaceXml(std::move(interfaceXml)),
      m_sender(std::move(sender)), m_handler(std::move(handler)) {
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
    if (message.service() != m_sender) {
        if (message.isReplyRequired())
            connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                     QStringLiteral("Not the object's program")));
        return true;
    }
    // Copy: a handler may detach the sink or destroy its owner.
    if (Handler handler = m_handler)
        handler(message.member(), message.arguments());
    if (message.isReplyRequired())
        connection.send(message.createReply());
    return true;
}

#include "busclient.moc"
