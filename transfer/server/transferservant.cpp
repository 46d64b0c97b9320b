#include "transfer/server/transferservant.h"

#include "platform/automation/vberror.h"
#include "transfer/server/transferbus.h"

#include <QDBusError>
#include <QDBusVariant>
#include <QDir>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>
#include <algorithm>

Q_LOGGING_CATEGORY(lcTransferServer, "docstore.transfer", QtInfoMsg)

namespace {

// The threads the objects run on. A client moves one file per object, so a batch makes and
// releases an object per file: a thread that served a released object waits here for the next
// one instead of ending, which spares every file a thread's start (and the first-use costs of
// its memory) on the way. A few stay parked, as many as the machine runs at once; the rest end.
class TransferThreads {
public:
    static TransferThreads& instance() {
        // Never destroyed: a thread may come back from an object that ends while the program
        // exits.
        static auto* threads = new TransferThreads;
        return *threads;
    }

    QThread* acquire() {
        QMutexLocker lock(&m_mutex);
        if (!m_parked.isEmpty())
            return m_parked.takeLast();
        lock.unlock();
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("transfer"));
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
        return thread;
    }

    // From `thread` itself, once the object it ran is gone.
    void giveBack(QThread* thread) {
        QMutexLocker lock(&m_mutex);
        if (m_parked.size() < m_keep) {
            m_parked.append(thread);
            return;
        }
        lock.unlock();
        thread->quit();
    }

private:
    QMutex m_mutex;
    QVector<QThread*> m_parked;
    const qsizetype m_keep = std::max(4, QThread::idealThreadCount());
};

} // namespace

namespace {
// How long the pieces of a transfer gather before their progress goes out: the pieces of a fast
// download come by the thousand in a fraction of a second, and a signal each would cost more
// than moving them.
constexpr int kProgressWindowMs = 10;
} // namespace

TransferServant::TransferServant(ITransferFactory& transfers, QObject* parent)
    : BusServedObject(parent), m_transfers(transfers) {
    m_progress = new ProgressBatcher(
        kProgressWindowMs,
        [this](quint32 pieces) {
            sendSignal(TransferBus::Interface, QStringLiteral("KiloByteCompleted"), {pieces});
        },
        this);
    m_context = new QObject;
    try {
        m_transfer = transfers.create().release();
    } catch (const VbError& e) {
        qCWarning(lcTransferServer) << "cannot create a Transfer object:" << e.description;
    }
    if (m_transfer) {
        const QString iface = TransferBus::Interface;
        connect(
            m_transfer, &ITransfer::Uploaded, m_context,
            [this, iface](const QString& f, const QString& g) {
                m_lastUploaded = g;
                m_progress->flush();
                sendSignal(iface, QStringLiteral("Uploaded"), {f, g});
            },
            Qt::DirectConnection);
        connect(
            m_transfer, &ITransfer::Downloaded, m_context,
            [this, iface](const QString& f, const QString& g) {
                m_progress->flush();
                sendSignal(iface, QStringLiteral("Downloaded"), {f, g});
            },
            Qt::DirectConnection);
        connect(
            m_transfer, &ITransfer::Deleted, m_context,
            [this, iface](const QString& g) {
                m_progress->flush();
                sendSignal(iface, QStringLiteral("Deleted"), {g});
            },
            Qt::DirectConnection);
        connect(
            m_transfer, &ITransfer::KiloByteCompleted, m_context, [this] { m_progress->add(); },
            Qt::DirectConnection);
        connect(
            m_transfer, &ITransfer::Error, m_context,
            [this, iface](int32_t n, const QString& d, const QString& f) {
                m_progress->flush();
                sendSignal(iface, QStringLiteral("Error"), {QVariant(int(n)), d, f});
            },
            Qt::DirectConnection);
        m_transfer->setParent(m_context);
    }
    m_thread = TransferThreads::instance().acquire();
    m_context->moveToThread(m_thread);
}

TransferServant::~TransferServant() {
    // The Transfer object ends on its own thread, after the call it may still run; the thread
    // then serves another object or ends, without the server's thread waiting for it.
    QObject* context = m_context;
    QThread* thread = m_thread;
    QMetaObject::invokeMethod(
        context,
        [context, thread] {
            delete context;
            TransferThreads::instance().giveBack(thread);
        },
        Qt::QueuedConnection);
}

QString TransferServant::introspectionXml() const {
    return QString::fromLatin1(TransferBus::ObjectXml);
}

void TransferServant::handleCall(const QDBusMessage& msg) {
    QMetaObject::invokeMethod(
        m_context, [this, msg] { dispatch(msg); }, Qt::QueuedConnection);
}

void TransferServant::release() {
    // Queued behind the calls that arrived before: the object ends once they are answered.
    QMetaObject::invokeMethod(
        m_context, [this] { emit finished(); }, Qt::QueuedConnection);
}

void TransferServant::busLost() {
    m_lost = true;
    if (m_transfer)
        m_transfer->abort();
}

// On the object's thread, after the upload's call returned: its answer cannot be delivered.
void TransferServant::deleteUndelivered(const QString& guid) {
    qCWarning(lcTransferServer) << "bus lost: deleting" << guid
                                << "from the server, stored for a client that cannot learn it";
    try {
        const std::unique_ptr<ITransfer> cleaner = m_transfers.create();
        connect(cleaner.get(), &ITransfer::Deleted,
                [](const QString& g) { qCInfo(lcTransferServer) << "deleted" << g; });
        connect(cleaner.get(), &ITransfer::Error, [guid](int32_t n, const QString& d) {
            qCWarning(lcTransferServer) << "could not delete" << guid << ":" << n << d;
        });
        cleaner->setProxyPassword(m_settings.proxyPassword);
        cleaner->setProxyUser(m_settings.proxyUser);
        cleaner->setIsUsingSSL(m_settings.isUsingSSL);
        cleaner->setSavedGUID(guid);
        cleaner->setServerPath(m_settings.serverPath);
        cleaner->DeleteFile();
    } catch (const VbError& e) {
        qCWarning(lcTransferServer) << "could not delete" << guid << ":" << e.description;
    }
}

// The program runs in the folder the bus started it in, not the client's: a relative FileName
// would read or write a file there. An upload or download of one ends with an Error naming it,
// and nothing is sent.
bool TransferServant::refuseRelativeFileName() {
    if (m_fileName.isEmpty() || !QDir::isRelativePath(m_fileName))
        return false;
    qCWarning(lcTransferServer) << "refused the relative file name" << m_fileName;
    m_progress->flush();
    sendSignal(TransferBus::Interface, QStringLiteral("Error"),
               {QVariant(int(VbErr::BadFileName)),
                vbErrorText(VbErr::BadFileName) +
                    QStringLiteral(": \"%1\" is not an absolute path; the Transfer program "
                                   "takes a file by its full path only")
                        .arg(m_fileName),
                m_fileName});
    return true;
}

void TransferServant::dispatch(const QDBusMessage& msg) {
    // The progress of a call goes out before its answer.
    const auto answer = [this](const QDBusMessage& call, const QVariantList& args = {}) {
        m_progress->flush();
        reply(call, args);
    };
    if (!m_transfer) {
        replyError(msg, QDBusError::errorString(QDBusError::Failed),
                   QStringLiteral("The Transfer object could not be created"));
        return;
    }
    const QString member = msg.member();
    const QString signature = msg.signature();
    const QVariantList args = msg.arguments();
    if (msg.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
        if (member == QLatin1String("Set"))
            setProperty(msg);
        else
            replyError(msg, QDBusError::errorString(QDBusError::UnknownMethod), member);
        return;
    }
    if (!msg.interface().isEmpty() && msg.interface() != TransferBus::Interface) {
        replyError(msg, QDBusError::errorString(QDBusError::UnknownInterface), msg.interface());
        return;
    }
    ITransfer& t = *m_transfer;
    if (signature.isEmpty() && member == QLatin1String("DeleteFile")) {
        t.DeleteFile();
        answer(msg);
    } else if (signature.isEmpty() && member == QLatin1String("UploadFile")) {
        m_lastUploaded.clear();
        if (!refuseRelativeFileName())
            t.UploadFile();
        if (!m_lastUploaded.isEmpty() && (m_lost || !bus().isConnected()))
            deleteUndelivered(m_lastUploaded);
        answer(msg);
    } else if (signature.isEmpty() && member == QLatin1String("DownloadFile")) {
        if (!refuseRelativeFileName())
            t.DownloadFile();
        answer(msg);
    } else if (signature == QLatin1String("s") && member == QLatin1String("InitSession")) {
        t.InitSession(args[0].toString());
        answer(msg);
    } else if (signature == QLatin1String("s") && member == QLatin1String("CancelDownload")) {
        t.CancelDownload(args[0].toString());
        answer(msg);
    } else if (signature.isEmpty() && member == QLatin1String("CreateGUID")) {
        answer(msg, {t.CreateGUID()});
    } else if (signature == QLatin1String("sss") &&
               member == QLatin1String("CheckProxyConnection")) {
        const QVariant result =
            t.CheckProxyConnection(args[0].toString(), args[1].toString(), args[2].toString());
        answer(msg,
               {QVariant::fromValue(QDBusVariant(result.isValid() ? result : QVariant(false)))});
    } else {
        replyError(msg, QDBusError::errorString(QDBusError::UnknownMethod),
                   QStringLiteral("No method %1(%2)").arg(member, signature));
    }
}

void TransferServant::setProperty(const QDBusMessage& msg) {
    ITransfer& t = *m_transfer;
    const QMetaType text = QMetaType::fromType<QString>();
    // What a clean-up needs is kept as well (see deleteUndelivered).
    const auto textSetter = [&t](void (ITransfer::*set)(const QString&), QString* kept = nullptr) {
        return [&t, set, kept](const QVariant& v) {
            (t.*set)(v.toString());
            if (kept)
                *kept = v.toString();
        };
    };
    const QHash<QString, BusProperty> properties = {
        {QStringLiteral("ProxyUser"),
         {text, textSetter(&ITransfer::setProxyUser, &m_settings.proxyUser)}},
        {QStringLiteral("ProxyPassword"),
         {text, textSetter(&ITransfer::setProxyPassword, &m_settings.proxyPassword)}},
        {QStringLiteral("FileName"), {text, textSetter(&ITransfer::setFileName, &m_fileName)}},
        {QStringLiteral("ServerPath"),
         {text, textSetter(&ITransfer::setServerPath, &m_settings.serverPath)}},
        {QStringLiteral("SavedGUID"), {text, textSetter(&ITransfer::setSavedGUID)}},
        {QStringLiteral("IsUsingSSL"),
         {QMetaType::fromType<bool>(),
          [this, &t](const QVariant& v) {
              t.setIsUsingSSL(v.toBool());
              m_settings.isUsingSSL = v.toBool();
          }}},
        {QStringLiteral("ChunkSize"),
         {QMetaType::fromType<int>(), [&t](const QVariant& v) { t.setChunkSize(v.toInt()); }}},
    };
    setPropertyFrom(msg, TransferBus::Interface, properties);
}
