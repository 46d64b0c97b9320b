#include "connector/connectorservant.h"

#include "connector/connectorbus.h"
#include "platform/automation/vbarray.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcConnector, "docstore.connector", QtInfoMsg)

namespace {

// How long the pieces of a transfer gather before their progress goes out to the client: one
// call per piece would cost the client more than the download itself.
constexpr int kProgressWindowMs = 10;

// Files and SavedGUIDs arrive as "as" holding the entries from index 1 upward. Any other array
// is handed on as an array of another element type (a run-time failure of the setter); a value
// that is no array is handed on as it is and ignored.
QVariant listValue(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return QVariant::fromValue(VbStringArray(value.toStringList(), 1));
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto arg = value.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::ArrayType ||
            arg.currentType() == QDBusArgument::MapType)
            return QVariantList{};
    }
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return QVariantList{}; // "ay"
    return value;
}
} // namespace

ConnectorServant::ConnectorServant(ITransferFactory& transfers, int tickMs, int eventTimeoutMs,
                                   int maxListEntries, ITransferFactory* cleanup, QObject* parent)
    : BusServedObject(parent), m_host(transfers, tickMs, cleanup), m_eventTimeoutMs(eventTimeoutMs),
      m_maxListEntries(maxListEntries) {
    cls_Connector& c = m_host.connector();
    connect(
        &c, &IConnector::FileUploaded, this,
        [this](const QString& f, const QString& g) {
            relay(QStringLiteral("FileUploaded"), {f, g});
        },
        Qt::DirectConnection);
    connect(
        &c, &IConnector::FileDownloaded, this,
        [this](const QString& f, const QString& g) {
            relay(QStringLiteral("FileDownloaded"), {f, g});
        },
        Qt::DirectConnection);
    connect(
        &c, &IConnector::FileDeleted, this, [this] { relay(QStringLiteral("FileDeleted"), {}); },
        Qt::DirectConnection);
    connect(
        &c, &IConnector::KiloByteCompleted, this, [this] { m_progress->add(); },
        Qt::DirectConnection);
    connect(
        &c, &IConnector::Error, this,
        [this](int32_t n, const QString& d, const QString& f) {
            relay(QStringLiteral("Error"), {QVariant(int(n)), d, f});
        },
        Qt::DirectConnection);
    connect(&m_host, &ConnectorHost::finished, this, &BusServedObject::finished,
            Qt::QueuedConnection);
    // Made on the object's thread, where its window's timer runs, and ended with the object.
    QMetaObject::invokeMethod(
        &c,
        [this, &c] {
            m_progress = new ProgressBatcher(
                kProgressWindowMs,
                [this](quint32 pieces) { deliver(QStringLiteral("KiloByteCompleted"), {pieces}); },
                &c);
        },
        Qt::BlockingQueuedConnection);
}

ConnectorServant::~ConnectorServant() = default;

QString ConnectorServant::introspectionXml() const {
    return QString::fromLatin1(ConnectorBus::ObjectXml);
}

void ConnectorServant::handleCall(const QDBusMessage& msg) {
    const QString member = msg.member();
    if (msg.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
        member == QLatin1String("Set")) {
        setProperty(msg);
        return;
    }
    if (!msg.interface().isEmpty() && msg.interface() != ConnectorBus::Interface) {
        replyError(msg, QDBusError::errorString(QDBusError::UnknownInterface),
                   QStringLiteral("No interface %1").arg(msg.interface()));
        return;
    }
    if (member == QLatin1String("CleanUpAll") && msg.signature().isEmpty()) {
        m_host.connector().CleanUpAll();
        reply(msg);
        return;
    }
    if (member == QLatin1String("Advise") && msg.signature() == QLatin1String("o")) {
        QMutexLocker lock(&m_sinkMutex);
        m_sinkOwner = msg.service();
        m_sinkPath = msg.arguments().first().value<QDBusObjectPath>().path();
        lock.unlock();
        reply(msg);
        return;
    }
    replyError(msg, QDBusError::errorString(QDBusError::UnknownMethod),
               QStringLiteral("No method %1(%2)").arg(member, msg.signature()));
}

void ConnectorServant::setProperty(const QDBusMessage& msg) {
    cls_Connector& c = m_host.connector();
    // A stopped object takes no further job: rather than taking writes it will never act on,
    // it tells the client so.
    if (c.isCleanedUp()) {
        replyError(msg, QDBusError::errorString(QDBusError::Failed),
                   QStringLiteral("The Connector object has stopped and takes no further work"));
        return;
    }
    // The bus hands the array over as one list (shared, not copied); a longer one than the
    // bound is refused before the object copies any of it.
    const QVariantList args = msg.arguments();
    if (msg.signature() == QLatin1String("ssv") &&
        (args[1].toString() == QLatin1String("Files") ||
         args[1].toString() == QLatin1String("SavedGUIDs"))) {
        const QVariant value = args[2].value<QDBusVariant>().variant();
        if (value.metaType() == QMetaType::fromType<QStringList>() &&
            value.toStringList().size() > m_maxListEntries) {
            qCWarning(lcConnector) << "refused" << args[1].toString() << "of"
                                   << value.toStringList().size() << "entries";
            refuseOverLimit(
                msg, QStringLiteral("%1 holds %2 entries; a Connector object takes at most %3")
                         .arg(args[1].toString())
                         .arg(value.toStringList().size())
                         .arg(m_maxListEntries));
            return;
        }
    }
    const QMetaType text = QMetaType::fromType<QString>();
    const QMetaType flag = QMetaType::fromType<bool>();
    const auto textSetter = [&c](void (cls_Connector::*set)(const QString&)) {
        return [&c, set](const QVariant& v) { (c.*set)(v.toString()); };
    };
    const auto flagSetter = [&c](void (cls_Connector::*set)(bool)) {
        return [&c, set](const QVariant& v) { (c.*set)(v.toBool()); };
    };
    const QHash<QString, BusProperty> properties = {
        {QStringLiteral("ServerPath"), {text, textSetter(&cls_Connector::setServerPath)}},
        {QStringLiteral("ProxyUser"), {text, textSetter(&cls_Connector::setProxyUser)}},
        {QStringLiteral("ProxyPassword"), {text, textSetter(&cls_Connector::setProxyPassword)}},
        {QStringLiteral("StartUpload"), {flag, flagSetter(&cls_Connector::setStartUpload)}},
        {QStringLiteral("StartDownload"), {flag, flagSetter(&cls_Connector::setStartDownload)}},
        {QStringLiteral("StartDelete"), {flag, flagSetter(&cls_Connector::setStartDelete)}},
        {QStringLiteral("CancelUpload"), {flag, flagSetter(&cls_Connector::setCancelUpload)}},
        {QStringLiteral("CancelDownload"), {flag, flagSetter(&cls_Connector::setCancelDownload)}},
        {QStringLiteral("IsUsingSSL"), {flag, flagSetter(&cls_Connector::setIsUsingSSL)}},
        {QStringLiteral("ChunkSize"),
         {QMetaType::fromType<int>(), [&c](const QVariant& v) { c.setChunkSize(v.toInt()); }}},
        {QStringLiteral("Files"),
         {QMetaType(), [&c](const QVariant& v) { c.setFiles(listValue(v)); }}},
        {QStringLiteral("SavedGUIDs"),
         {QMetaType(), [&c](const QVariant& v) { c.setSavedGUIDs(listValue(v)); }}},
    };
    setPropertyFrom(msg, ConnectorBus::Interface, properties);
}

void ConnectorServant::release() {
    {
        // Events raised from now on reach no client.
        QMutexLocker lock(&m_sinkMutex);
        m_sinkOwner.clear();
        m_sinkPath.clear();
    }
    m_host.release();
}

// On the object's thread. The progress counted so far goes out before any other event.
void ConnectorServant::relay(const QString& member, const QVariantList& args) {
    m_progress->flush();
    deliver(member, args);
}

void ConnectorServant::deliver(const QString& member, const QVariantList& args) {
    if (!bus().isConnected() && member != QLatin1String("KiloByteCompleted")) {
        // Nobody can hear it any more; what happens to a batch is still worth a line.
        qCInfo(lcConnector) << "bus lost; event not delivered:" << member << args;
        return;
    }
    sendSignal(ConnectorBus::Interface, member, args);
    QMutexLocker lock(&m_sinkMutex);
    const QString owner = m_sinkOwner;
    const QString path = m_sinkPath;
    lock.unlock();
    if (owner.isEmpty())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(owner, path, ConnectorBus::EventsInterface, member);
    call.setArguments(args);
    if (member == QLatin1String("KiloByteCompleted")) {
        // Progress goes out without a wait: it reaches the client in order, before the event
        // that ends the file, and a handler acting on the file (or on a flag it sets) is done
        // before that event's call returns.
        bus().send(call);
        return;
    }
    const QDBusMessage answer = bus().call(call, QDBus::Block, m_eventTimeoutMs);
    if (answer.type() != QDBusMessage::ErrorMessage)
        return;
    if (answer.errorName() == QDBusError::errorString(QDBusError::NoReply)) {
        // A handler that has not answered in time (or never will) holds its own batch once at
        // most: the object goes on, and the sink gets no further event.
        qCWarning(lcConnector) << "event" << member << "not acknowledged by" << owner << "within"
                               << m_eventTimeoutMs
                               << "ms; the sink gets no further event, the batch goes on";
    } else {
        // The client is gone: no event reaches it any more.
        qCInfo(lcConnector) << "event sink lost:" << answer.errorMessage();
    }
    lock.relock();
    if (m_sinkOwner == owner)
        m_sinkOwner.clear();
}
