#include "platform/ipc/busserver.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <limits>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_LOGGING_CATEGORY(lcIpc, "docstore.ipc", QtInfoMsg)

namespace {
constexpr auto ObjectsRoot = "/objects/";
constexpr auto PropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr auto IntrospectableInterface = "org.freedesktop.DBus.Introspectable";
// The waiting Creates refused in one turn of the event loop when many waits end at once: the
// calls that came meanwhile are answered between the turns.
constexpr int ExpiriesPerTurn = 64;

const char* const DocType =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n";

const char* const StandardXml = R"(  <interface name="org.freedesktop.DBus.Properties">
    <method name="Set">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="in"/>
    </method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect">
      <arg name="xml_data" type="s" direction="out"/>
    </method>
  </interface>
)";

const char* const FactoryXml = R"(  <interface name="org.docstore.Factory">
    <method name="Create">
      <arg name="object" type="o" direction="out"/>
    </method>
  </interface>
)";
} // namespace

void BusServedObject::attach(const QDBusConnection& bus, const QString& path,
                             const QString& owner) {
    m_bus = bus;
    m_path = path;
    m_owner = owner;
}

void BusServedObject::sendSignal(const QString& interface, const QString& member,
                                 const QVariantList& args) {
    QDBusMessage signal = QDBusMessage::createTargetedSignal(m_owner, m_path, interface, member);
    signal.setArguments(args);
    m_bus.send(signal);
}

void BusServedObject::reply(const QDBusMessage& call, const QVariantList& args) {
    m_bus.send(call.createReply(args));
}

void BusServedObject::replyError(const QDBusMessage& call, const QString& name,
                                 const QString& text) {
    m_bus.send(call.createErrorReply(name, text));
}

ProgressBatcher::ProgressBatcher(int windowMs, std::function<void(quint32)> send, QObject* parent)
    : QObject(parent), m_timer(new QTimer(this)), m_send(std::move(send)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(windowMs);
    connect(m_timer, &QTimer::timeout, this, &ProgressBatcher::flush);
}

void ProgressBatcher::add() {
    QMutexLocker lock(&m_mutex);
    if (++m_pending == std::numeric_limits<quint32>::max()) {
        m_send(m_pending);
        m_pending = 0;
    }
    if (m_armed)
        return;
    m_armed = true;
    if (QThread::currentThread() == thread())
        m_timer->start();
    else
        QMetaObject::invokeMethod(m_timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void ProgressBatcher::flush() {
    // Sent under the lock: a flush on another thread cannot overtake it with later messages.
    QMutexLocker lock(&m_mutex);
    m_armed = false;
    if (m_pending == 0)
        return;
    const quint32 steps = m_pending;
    m_pending = 0;
    m_send(steps);
}

void BusServedObject::setPropertyFrom(const QDBusMessage& call, const QString& interface,
                                      const QHash<QString, BusProperty>& properties) {
    const QVariantList args = call.arguments();
    if (call.signature() != QLatin1String("ssv") ||
        (args[0].toString() != interface && !args[0].toString().isEmpty())) {
        replyError(call, QDBusError::errorString(QDBusError::InvalidArgs),
                   QStringLiteral("Set takes the interface %1").arg(interface));
        return;
    }
    const QString name = args[1].toString();
    const auto property = properties.constFind(name);
    if (property == properties.cend()) {
        replyError(call, QDBusError::errorString(QDBusError::UnknownProperty),
                   QStringLiteral("No property %1").arg(name));
        return;
    }
    const QVariant value = args[2].value<QDBusVariant>().variant();
    if (property->type.isValid() && value.metaType() != property->type) {
        replyError(call, QDBusError::errorString(QDBusError::InvalidSignature),
                   QStringLiteral("Wrong type for %1").arg(name));
        return;
    }
    // Counted before the object copies anything of it.
    QString why;
    if (!m_text.hold(name, value, &why)) {
        qCWarning(lcIpc).noquote() << m_path << "refused:" << why;
        refuseOverLimit(call, why);
        return;
    }
    property->write(value);
    reply(call);
}

void BusServedObject::refuseOverLimit(const QDBusMessage& call, const QString& text) {
    replyError(call, QDBusError::errorString(QDBusError::LimitsExceeded), text);
    emit memoryFreed();
}

BusServer::BusServer(const QDBusConnection& bus, QString serviceName, QString objectInterface,
                     Factory factory, int idleMs, QObject* parent)
    : QDBusVirtualObject(parent), m_bus(bus), m_serviceName(std::move(serviceName)),
      m_objectInterface(std::move(objectInterface)), m_factory(std::move(factory)) {
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleMs);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        qCInfo(lcIpc) << m_serviceName << "idle, ending";
        m_bus.unregisterService(m_serviceName);
        // A Create the bus passed on before it took the name back came in ahead of its answer,
        // and waits here already: it is served (its client is not left without an answer), and
        // the program ends once idle again. Later ones start another instance.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_objects.isEmpty())
                    emit idle();
            },
            Qt::QueuedConnection);
    });
    // A lost connection is not announced to the program: it is looked for once a second.
    m_connectionTimer.setInterval(1000);
    connect(&m_connectionTimer, &QTimer::timeout, this, &BusServer::checkConnection);
    m_waitTimer.setSingleShot(true);
    m_waitTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_waitTimer, &QTimer::timeout, this, &BusServer::expireWaiting);
    // Each object ran on a thread of its own, whose freed memory the allocator keeps in that
    // thread's arena; once objects have ended it is handed back, so a long-running program's
    // size follows its live objects.
    m_trimTimer.setSingleShot(true);
    m_trimTimer.setInterval(500);
    connect(&m_trimTimer, &QTimer::timeout, this, [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

BusServer::~BusServer() {
    m_bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    for (BusServedObject* object : std::as_const(m_objects))
        delete object;
}

bool BusServer::start(QString* error) {
    if (!m_bus.isConnected()) {
        *error = QStringLiteral("no session bus: %1").arg(m_bus.lastError().message());
        return false;
    }
    // One subscription tells every client's leaving, however many clients come: a rule per
    // client would run into the daemon's bound on a connection's rules. It is in place before
    // the name is owned, so a client's leaving always comes after its Create.
    if (!m_bus.connect(QStringLiteral("org.freedesktop.DBus"),
                       QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                       this, SLOT(nameOwnerChanged(QString, QString, QString)))) {
        *error = QStringLiteral("cannot watch the clients: %1").arg(m_bus.lastError().message());
        return false;
    }
    if (!m_bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)) {
        *error = QStringLiteral("cannot register the object tree");
        return false;
    }
    if (!m_bus.registerService(m_serviceName)) {
        *error =
            QStringLiteral("cannot own %1: %2").arg(m_serviceName, m_bus.lastError().message());
        return false;
    }
    m_idleTimer.start();
    m_connectionTimer.start();
    return true;
}

void BusServer::checkConnection() {
    if (m_busLost || m_bus.isConnected())
        return;
    m_busLost = true;
    m_connectionTimer.stop();
    m_idleTimer.stop();
    // No answer can reach the waiting Creates' clients.
    m_waiting.clear();
    m_waitingByProcess.clear();
    m_waitTimer.stop();
    qCInfo(lcIpc) << m_serviceName << "lost its bus connection; ending once" << m_objects.size()
                  << "object(s) have finished";
    for (BusServedObject* object : std::as_const(m_objects))
        object->busLost();
    for (const QString& path : m_objects.keys())
        releaseObject(path);
    if (m_objects.isEmpty())
        emit idle();
}

// Qt asks this for "/" only; the paths below are answered in handleMessage, for the caller.
QString BusServer::introspect(const QString& path) const {
    if (path == QLatin1String("/"))
        return QString::fromLatin1(FactoryXml) + QStringLiteral("  <node name=\"objects\"/>\n");
    return {};
}

bool BusServer::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString path = message.path();
    const QString member = message.member();
    if (path == QLatin1String("/")) {
        if (member == QLatin1String("Create") &&
            (message.interface().isEmpty() ||
             message.interface() == QLatin1String(FactoryInterface))) {
            create(message);
            return true;
        }
        return false;
    }
    const QString caller = message.service();
    if (message.interface() == QLatin1String(IntrospectableInterface) &&
        member == QLatin1String("Introspect")) {
        // Qt answers for "/" itself; the paths below are ours. A client sees its own objects
        // only: another's is answered as no object at all.
        QString inner;
        if (path == QLatin1String("/objects")) {
            for (const QString& own : m_byClient.value(caller))
                if (!m_released.contains(own))
                    inner += QStringLiteral("  <node name=\"%1\"/>\n")
                                 .arg(own.mid(int(qstrlen(ObjectsRoot))));
        } else if (BusServedObject* object = m_objects.value(path);
                   object && m_creators.value(path) == caller) {
            inner = object->introspectionXml();
        }
        if (inner.isEmpty() && path != QLatin1String("/objects")) {
            m_bus.send(message.createErrorReply(QDBusError::UnknownObject,
                                                QStringLiteral("No object at %1").arg(path)));
        } else {
            const QString standard =
                path == QLatin1String("/objects") ? QString() : QString::fromLatin1(StandardXml);
            m_bus.send(message.createReply(QString::fromLatin1(DocType) +
                                           QStringLiteral("<node>\n") + inner + standard +
                                           QStringLiteral("</node>\n")));
        }
        return true;
    }
    BusServedObject* object = m_objects.value(path);
    if (!object || m_released.contains(path)) {
        m_bus.send(message.createErrorReply(QDBusError::UnknownObject,
                                            QStringLiteral("No object at %1").arg(path)));
        return true;
    }
    if (m_creators.value(path) != caller) {
        qCInfo(lcIpc) << m_serviceName << "refused" << member << "on" << path << "to" << caller
                      << "(not its creator)";
        m_bus.send(message.createErrorReply(
            QDBusError::AccessDenied,
            QStringLiteral("The object at %1 belongs to another connection").arg(path)));
        return true;
    }
    m_unused.remove(path);
    const bool ownInterface =
        message.interface().isEmpty() || message.interface() == m_objectInterface;
    if (ownInterface && member == QLatin1String("Release") && message.signature().isEmpty()) {
        m_bus.send(message.createReply());
        releaseObject(path);
        return true;
    }
    if (ownInterface && member == QLatin1String("Hold") && message.signature().isEmpty()) {
        // The object already ends when its creator, the only caller it takes, leaves the bus.
        m_bus.send(message.createReply());
        return true;
    }
    if (message.interface() == QLatin1String(PropertiesInterface)) {
        if (member == QLatin1String("GetAll")) {
            // Every property is set-only: there is nothing to read.
            m_bus.send(message.createReply(QVariant::fromValue(QVariantMap())));
            return true;
        }
        if (member == QLatin1String("Get")) {
            m_bus.send(message.createErrorReply(QDBusError::AccessDenied,
                                                QStringLiteral("The properties are set-only")));
            return true;
        }
    }
    object->handleCall(message);
    return true;
}

// The process behind a client's connection, asked of the bus once per connection: "pid N", or
// the connection itself when the bus cannot tell.
QString BusServer::processOf(const QString& client) {
    if (const auto known = m_clientProcess.constFind(client); known != m_clientProcess.cend())
        return *known;
    const QDBusReply<uint> pid = m_bus.interface()->servicePid(client);
    return *m_clientProcess.insert(client, pid.isValid()
                                               ? QStringLiteral("pid %1").arg(pid.value())
                                               : QStringLiteral("connection %1").arg(client));
}

void BusServer::create(const QDBusMessage& message) {
    const QString client = message.service();
    const QString process = processOf(client);
    if (liveAtBound(process)) {
        refuseCreate(message, process, QString());
        return;
    }
    // Behind the Creates of its process that wait already, so they are answered in order.
    const auto queue = m_waitingByProcess.constFind(process);
    const qsizetype queued = queue == m_waitingByProcess.cend() ? 0 : qsizetype(queue->size());
    if (queued == 0 && !endingAtBound(process)) {
        makeObject(message, process);
        return;
    }
    if (const int share = waitingShare(); share > 0 && queued >= share) {
        refuseCreate(message, process,
                     QStringLiteral(", and as many Creates of one process waiting for released "
                                    "ones to end (%1 of its process wait already)")
                         .arg(queued));
        return;
    }
    const quint64 serial = m_nextWaiting++;
    m_waiting.emplace(serial,
                      WaitingCreate{message, process, QDeadlineTimer(qint64(m_endingWaitMs))});
    m_waitingByProcess[process].insert(serial);
    // The first to wait: the timer may still be set for one that has left since.
    if (m_waiting.size() == 1)
        scheduleExpiry();
}

// The Creates one process may have waiting: as many as the objects it may have.
int BusServer::waitingShare() const {
    return m_maxPerProcess > 0 ? m_maxPerProcess : m_maxTotal;
}

bool BusServer::liveAtBound(const QString& process) const {
    return (m_maxTotal > 0 && m_objects.size() - m_released.size() >= m_maxTotal) ||
           (m_maxPerProcess > 0 && m_byProcess.value(process) >= m_maxPerProcess);
}

bool BusServer::endingAtBound(const QString& process) const {
    return programEndingAtBound() ||
           (m_maxPerProcess > 0 && m_endingByProcess.value(process) >= m_maxPerProcess);
}

bool BusServer::programEndingAtBound() const {
    return m_maxTotal > 0 && m_released.size() >= m_maxTotal;
}

void BusServer::refuseCreate(const QDBusMessage& message, const QString& process,
                             const QString& why) {
    qCWarning(lcIpc) << m_serviceName << "refused an object to" << message.service() << "of"
                     << process << "(" << m_byProcess.value(process) << "of its process,"
                     << m_objects.size() - m_released.size() << "in all," << m_released.size()
                     << "ending)";
    m_bus.send(message.createErrorReply(
        QDBusError::LimitsExceeded,
        QStringLiteral("Too many objects: at most %1 per client process and %2 in all%3")
            .arg(m_maxPerProcess)
            .arg(m_maxTotal)
            .arg(why)));
}

void BusServer::makeObject(const QDBusMessage& message, const QString& process) {
    const QString client = message.service();
    BusServedObject* object = m_factory ? m_factory() : nullptr;
    if (!object) {
        m_bus.send(message.createErrorReply(QDBusError::Failed,
                                            QStringLiteral("The object cannot be created")));
        return;
    }
    const QString path = QLatin1String(ObjectsRoot) + QString::number(m_nextId++);
    object->attach(m_bus, path, client);
    object->setTextBudget(m_text);
    m_objects.insert(path, object);
    m_creators.insert(path, client);
    m_byClient[client].append(path);
    m_objectProcess.insert(path, process);
    ++m_byProcess[process];
    if (m_unusedMs > 0) {
        m_unused.insert(path);
        QTimer::singleShot(m_unusedMs, this, [this, path] { unusedCheck(path); });
    }
    connect(
        object, &BusServedObject::finished, this, [this, path] { objectFinished(path); },
        Qt::QueuedConnection);
    // Queued: the refused call's arguments are freed once its handling has returned.
    connect(object, &BusServedObject::memoryFreed, this, &BusServer::scheduleTrim,
            Qt::QueuedConnection);
    m_idleTimer.stop();
    qCDebug(lcIpc) << m_serviceName << "created" << path << "for" << client;
    m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
}

// The ending objects of `processes` (or of the program) went down: the waiting Creates of each of
// them that the ending objects of its process and of the program now allow are taken in the
// order they came. Taking one changes no ending object, so such a process has all of its
// Creates taken (an object each, or the live bound's refusal); a process whose ending objects
// still hold its first Create keeps them all waiting. A process left out was held before and
// still is.
void BusServer::serveWaiting(const QStringList& processes) {
    std::vector<quint64> ready;
    for (const QString& process : processes) {
        const auto queue = m_waitingByProcess.find(process);
        if (queue == m_waitingByProcess.end() || endingAtBound(process))
            continue;
        ready.insert(ready.end(), queue->cbegin(), queue->cend());
        m_waitingByProcess.erase(queue);
    }
    std::sort(ready.begin(), ready.end());
    for (const quint64 serial : ready) {
        const auto node = m_waiting.extract(serial);
        const WaitingCreate& waiting = node.mapped();
        if (liveAtBound(waiting.process))
            refuseCreate(waiting.message, waiting.process, QString());
        else
            makeObject(waiting.message, waiting.process);
    }
}

// The first waiting Creates whose wait is over are refused, a few in each turn of the event
// loop; every wait is as long, so they are the first that came.
void BusServer::expireWaiting() {
    for (int done = 0; done < ExpiriesPerTurn && !m_waiting.empty() &&
                       m_waiting.begin()->second.deadline.hasExpired();
         ++done) {
        const auto node = m_waiting.extract(m_waiting.begin());
        const WaitingCreate& waiting = node.mapped();
        if (const auto queue = m_waitingByProcess.find(waiting.process);
            queue != m_waitingByProcess.end()) {
            queue->erase(node.key());
            if (queue->empty())
                m_waitingByProcess.erase(queue);
        }
        refuseCreate(waiting.message, waiting.process,
                     QStringLiteral(", and as many released ones until they have ended (%1 of "
                                    "its process and %2 in all have not ended within %3 s)")
                         .arg(m_endingByProcess.value(waiting.process))
                         .arg(m_released.size())
                         .arg(m_endingWaitMs / 1000.0));
        // The next Creates of its process are no longer held behind it.
        serveWaiting({waiting.process});
    }
    scheduleExpiry();
}

// Sets the wait timer for the first waiting Create, if any.
void BusServer::scheduleExpiry() {
    if (m_waiting.empty()) {
        m_waitTimer.stop();
        return;
    }
    m_waitTimer.start(int(m_waiting.begin()->second.deadline.remainingTime()));
}

void BusServer::releaseObject(const QString& path) {
    BusServedObject* object = m_objects.value(path);
    m_unused.remove(path);
    if (!object || m_released.contains(path))
        return;
    m_released.insert(path);
    // Its share of the live objects is free from now on; it counts among the ending ones until
    // it has finished.
    const QString process = m_objectProcess.value(path);
    if (auto it = m_byProcess.find(process); it != m_byProcess.end() && --*it <= 0)
        m_byProcess.erase(it);
    ++m_endingByProcess[process];
    object->release();
}

void BusServer::nameOwnerChanged(const QString& name, const QString& oldOwner,
                                 const QString& newOwner) {
    // A unique name is never taken again: it leaves the bus when its owner goes.
    if (newOwner.isEmpty() && !oldOwner.isEmpty() && name == oldOwner)
        clientGone(name);
}

void BusServer::clientGone(const QString& client) {
    // Its waiting Creates can no longer be answered. Those that wait are among its process's.
    if (const auto queue = m_waitingByProcess.find(m_clientProcess.take(client));
        queue != m_waitingByProcess.end()) {
        for (auto it = queue->begin(); it != queue->end();) {
            const auto waiting = m_waiting.find(*it);
            if (waiting->second.message.service() != client) {
                ++it;
                continue;
            }
            m_waiting.erase(waiting);
            it = queue->erase(it);
        }
        if (queue->empty())
            m_waitingByProcess.erase(queue);
    }
    const QStringList paths = m_byClient.value(client);
    if (paths.isEmpty())
        return;
    qCDebug(lcIpc) << m_serviceName << "client" << client << "left; releasing" << paths;
    for (const QString& path : paths)
        releaseObject(path);
}

void BusServer::unusedCheck(const QString& path) {
    if (!m_unused.remove(path))
        return;
    qCInfo(lcIpc) << m_serviceName << "ends" << path << "of" << m_creators.value(path)
                  << ": not used within" << m_unusedMs << "ms";
    releaseObject(path);
}

void BusServer::objectFinished(const QString& path) {
    BusServedObject* object = m_objects.take(path);
    const bool programHeld = programEndingAtBound();
    const bool released = m_released.remove(path);
    m_unused.remove(path);
    const QString client = m_creators.take(path);
    if (auto it = m_byClient.find(client); it != m_byClient.end()) {
        it->removeAll(path);
        if (it->isEmpty())
            m_byClient.erase(it);
    }
    const QString process = m_objectProcess.take(path);
    QHash<QString, int>& counts = released ? m_endingByProcess : m_byProcess;
    if (auto it = counts.find(process); it != counts.end()) {
        if (--*it <= 0)
            counts.erase(it);
    }
    if (!object)
        return;
    qCDebug(lcIpc) << m_serviceName << "ended" << path;
    object->deleteLater();
    scheduleTrim();
    // Fewer ending objects of its process, and of the program: only its process's Creates may be
    // served now, unless the program's bound held every process's.
    if (released)
        serveWaiting(programHeld && !programEndingAtBound() ? m_waitingByProcess.keys()
                                                            : QStringList{process});
    if (!m_objects.isEmpty())
        return;
    if (m_busLost)
        emit idle();
    else
        m_idleTimer.start();
}

// The trim waits for a quiet moment: it walks every arena and hands pages back with calls that
// stop every thread of the program, so a batch that ends an object per file would pay it on
// every core it runs on, again and again. Until the batch is over, the memory an ended object
// freed is taken again by the next ones.
void BusServer::scheduleTrim() {
    m_trimTimer.start();
}
