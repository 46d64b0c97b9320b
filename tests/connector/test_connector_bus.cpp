// The Transfer and Connector programs on a private session bus, started by activation. The
// bus's Transfer is the folder-backed stand-in, whose store and log the tests read.
#include "connector/connectorproxy.h"
#include "fake_transfer.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vberror.h"
#include "platform/ipc/busclient.h"
#include "platform/ipc/busserver.h"
#include "transfer/server/transferproxy.h"
#include "transfer/server/transferservant.h"

#include "support/eventloop.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A number of /proc/PID/status (VmRSS in KiB, Threads); -1 when it cannot be read.
qint64 processStatus(uint pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

class BusTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no private bus";
        busDir = QDir(qEnvironmentVariable("DOCSTORE_TEST_BUS_DIR"));
        store = QDir(busDir.filePath("store"));
        ASSERT_TRUE(local.isValid());
        for (int i = 1; i <= 3; ++i) {
            const QString path = local.filePath(QStringLiteral("f%1.bin").arg(i));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(12000 * i + 7, char('k' + i)));
            files << path;
        }
    }
    // The stand-in's log lines written since the test began.
    QStringList transferLog() const {
        QStringList lines = QString::fromUtf8(readFileOrMissing(busDir.filePath("transfer.log")))
                                .split('\n', Qt::SkipEmptyParts);
        return lines.mid(logStart);
    }
    void markLog() { logStart = transferLog().size() + logStart; }
    // The Connector objects the program still serves the connection; -1 when it cannot tell.
    static int objects(const QDBusConnection& bus = QDBusConnection::sessionBus()) {
        const QDBusMessage reply = QDBusConnection(bus).call(
            QDBusMessage::createMethodCall("org.docstore.Connector", "/objects",
                                           "org.freedesktop.DBus.Introspectable", "Introspect"));
        if (reply.type() != QDBusMessage::ReplyMessage)
            return -1;
        return int(reply.arguments().value(0).toString().count("<node name="));
    }
    static void configure(IConnector& c) {
        c.setProxyPassword("secret");
        c.setProxyUser("puser");
        c.setServerPath("host/f1/");
        c.setIsUsingSSL(false);
        c.setChunkSize(10000);
    }

    QDir busDir;
    QDir store;
    QTemporaryDir local;
    QStringList files;
    qsizetype logStart = 0;
};

// A private bus of the test's own, whose activation files start the built Connector and the
// folder-backed stand-in; the programs it starts take `settings` into their environment. It
// stops, with the programs, when it ends.
class OwnBus {
public:
    explicit OwnBus(const QHash<QString, QString>& settings) {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DOCSTORE_CONNECTOR_TICK_MS"), QStringLiteral("20"));
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            m_env.insert(it.key(), it.value());
        m_started = run({"start", m_dir.path(), QStringLiteral(FAKE_SERVICES_DIR)});
    }
    ~OwnBus() { run({"stop", m_dir.path()}); }
    OwnBus(const OwnBus&) = delete;
    OwnBus& operator=(const OwnBus&) = delete;

    bool started() const { return m_started; }
    QString address() const { return QStringLiteral("unix:path=") + m_dir.filePath("socket"); }
    QString storePath(const QString& name) const {
        return QDir(m_dir.filePath("store")).filePath(name);
    }
    // What the bus and the programs it started wrote to their standard error.
    QString busLog() const {
        return QString::fromUtf8(readFileOrMissing(m_dir.filePath("bus.log")));
    }
    // The calls the folder-backed stand-in was given, a line each.
    QStringList transferLog() const {
        return QString::fromUtf8(readFileOrMissing(m_dir.filePath("transfer.log")))
            .split('\n', Qt::SkipEmptyParts);
    }

private:
    bool run(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral(PRIVATE_BUS_SCRIPT), args);
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    bool m_started = false;
};

TEST_F(BusTest, TransferCallsDeliverTheirEventsBeforeTheyReturn) {
    TransferBusFactory factory;
    std::unique_ptr<ITransfer> t = factory.create();
    EXPECT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.docstore.Transfer")));
    QStringList events;
    QObject::connect(t.get(), &ITransfer::KiloByteCompleted,
                     [&] { events << "KiloByteCompleted"; });
    QObject::connect(t.get(), &ITransfer::Uploaded, [&](const QString& f, const QString& g) {
        EXPECT_EQ(QThread::currentThread(), testApp().thread());
        events << "Uploaded " + f + ' ' + g;
    });
    QObject::connect(t.get(), &ITransfer::Error,
                     [&](int32_t n, const QString& d, const QString& f) {
                         events << QStringLiteral("Error %1 [%2] [%3]").arg(n).arg(d, f);
                     });
    t->setChunkSize(10000);
    t->setFileName(files[1]); // 24007 bytes: two full pieces
    t->setServerPath("host/f1/");
    t->UploadFile();
    ASSERT_EQ(events.size(), 3) << events.join('\n').toStdString();
    EXPECT_EQ(events.mid(0, 2), (QStringList{"KiloByteCompleted", "KiloByteCompleted"}));
    const QString guid = events[2].section(' ', 2);
    EXPECT_EQ(events[2], "Uploaded " + files[1] + ' ' + guid);
    EXPECT_EQ(readFileOrMissing(store.filePath(guid)), readFileOrMissing(files[1]));

    events.clear();
    t->setSavedGUID("0123456789ABCDEF0123456789ABCDEF");
    t->DeleteFile();
    EXPECT_EQ(events, QStringList{"Error 404 [] [0123456789ABCDEF0123456789ABCDEF]"});

    EXPECT_EQ(t->CreateGUID().size(), 32);
    const QVariant reached = t->CheckProxyConnection("host/f1/", "u", "p");
    EXPECT_EQ(reached.metaType(), QMetaType::fromType<bool>());
    EXPECT_TRUE(reached.toBool());
    EXPECT_FALSE(t->CheckProxyConnection("", "u", "p").toBool());
}

TEST_F(BusTest, UploadDownloadAndDeleteThroughTheConnectorProgram) {
    ConnectorBusFactory factory;
    std::unique_ptr<IConnector> c = factory.create();
    QStringList events;
    QStringList copies;
    bool offThread = false;
    const auto note = [&](const QString& e) {
        offThread = offThread || QThread::currentThread() != testApp().thread();
        events << e;
    };
    QObject::connect(c.get(), &IConnector::FileUploaded, [&](const QString& f, const QString& g) {
        note("FileUploaded " + f + ' ' + g);
    });
    QObject::connect(c.get(), &IConnector::FileDownloaded, [&](const QString& f, const QString& g) {
        note("FileDownloaded " + f + ' ' + g);
        // The client copies the file inside the event, as the dialog does;
        // the Connector waits for this handler.
        QThread::msleep(30);
        QFile::copy(f, f + ".copy");
        copies << f + ".copy";
    });
    QObject::connect(c.get(), &IConnector::FileDeleted, [&] { note("FileDeleted"); });
    QObject::connect(c.get(), &IConnector::Error,
                     [&](int32_t n, const QString& d, const QString& f) {
                         note(QStringLiteral("Error %1 [%2] [%3]").arg(n).arg(d, f));
                     });
    configure(*c);
    c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
    c->setStartUpload(true);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; }));
    ASSERT_EQ(events.size(), 3);
    QStringList guids;
    for (int i = 0; i < 3; ++i) {
        guids << events[i].section(' ', 2);
        EXPECT_EQ(events[i], "FileUploaded " + files[i] + ' ' + guids[i]);
        EXPECT_EQ(readFileOrMissing(store.filePath(guids[i])), readFileOrMissing(files[i]));
    }

    events.clear();
    const QStringList targets{local.filePath("d1"), local.filePath("d2"), local.filePath("d3")};
    c->setFiles(QVariant::fromValue(VbStringArray(targets, 1)));
    c->setSavedGUIDs(QVariant::fromValue(VbStringArray(guids, 1)));
    c->setStartDownload(true);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i], "FileDownloaded " + targets[i] + ' ' + guids[i]);
        EXPECT_EQ(readFileOrMissing(copies.value(i)), readFileOrMissing(files[i]));
    }

    events.clear();
    c->setStartDelete(true);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; }));
    EXPECT_EQ(events, (QStringList{"FileDeleted", "FileDeleted", "FileDeleted"}));
    for (const QString& guid : guids)
        EXPECT_FALSE(store.exists(guid));
    EXPECT_FALSE(offThread) << "an event reached the client off its thread";

    // The object's own failure crosses the bus as an event too.
    events.clear();
    c->setFiles(QVariantList{1, 2});
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{"Error 13 [Type mismatch] []"});

    // The stopped object does no further work, and says so to every later write instead of
    // taking it in silence.
    markLog();
    for (const auto& write : std::initializer_list<std::function<void()>>{
             [&] { c->setFiles(QVariant::fromValue(VbStringArray(files, 1))); },
             [&] { c->setStartUpload(true); }}) {
        try {
            write();
            ADD_FAILURE() << "a stopped object took a write";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, VbErr::AutomationError);
            EXPECT_TRUE(e.description.contains("stopped")) << e.description.toStdString();
        }
    }
    QThread::msleep(200);
    QCoreApplication::processEvents();
    // The delete batch's last Transfer object may be let go of only now; that is not work.
    const QStringList work = transferLog().filter(QRegularExpression("^(?!destroy$)"));
    EXPECT_TRUE(work.isEmpty()) << transferLog().join('\n').toStdString();
}

// The client lets go right after setting CancelUpload, or its process ends without letting go:
// the program still uploads and rolls back, and no event reaches the client.
TEST_F(BusTest, RollBackRunsAfterTheClientLetGo) {
    for (const bool processEnds : {false, true}) {
        SCOPED_TRACE(processEnds ? "client process ended" : "client released");
        markLog();
        int eventsSeen = 0;
        if (processEnds) {
            QProcess client;
            client.start(QStringLiteral(CONNECTOR_CLIENT), files);
            ASSERT_TRUE(client.waitForFinished(120000));
            ASSERT_EQ(client.exitCode(), 0);
        } else {
            ConnectorBusFactory factory;
            std::unique_ptr<IConnector> c = factory.create();
            QObject::connect(c.get(), &IConnector::FileUploaded, [&] { ++eventsSeen; });
            QObject::connect(c.get(), &IConnector::FileDeleted, [&] { ++eventsSeen; });
            configure(*c);
            c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
            c->setStartUpload(true);
            c->setCancelUpload(true);
        }
        const auto deletes = [&] {
            return transferLog().filter(QRegularExpression("^DeleteFile")).size();
        };
        ASSERT_TRUE(waitUntil([&] { return deletes() == 3; }))
            << transferLog().join('\n').toStdString();
        const QStringList calls = transferLog().filter(QRegularExpression("^(Upload|Delete)File"));
        ASSERT_EQ(calls.size(), 6);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(calls[i], "UploadFile " + files[i]);
        // The stand-in logs a call before it carries it out: each rolled-back body goes once
        // its delete has run.
        for (int i = 3; i < 6; ++i) {
            const QString guid = calls[i].section(' ', 1);
            EXPECT_TRUE(waitUntil([&] { return !store.exists(guid); })) << guid.toStdString();
        }
        // The object ends once its flags are done: the program lists no object any more.
        EXPECT_TRUE(waitUntil([&] { return objects() == 0; }));
        // Pump events a while: nothing may arrive for the dropped client.
        QThread::msleep(100);
        QCoreApplication::processEvents();
        EXPECT_EQ(eventsSeen, 0);
    }
}

// A client that drops its Connector inside an event handler (a dialog unloading itself on an
// arrival) lets go of it there: the rest of the batch is still carried out, then the object ends.
TEST_F(BusTest, ClientDropsTheConnectorInsideItsHandler) {
    markLog();
    ConnectorBusFactory factory;
    std::unique_ptr<IConnector> c = factory.create();
    int arrivals = 0;
    QObject::connect(c.get(), &IConnector::FileUploaded, [&] {
        ++arrivals;
        c.reset();
    });
    configure(*c);
    c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
    c->setStartUpload(true);
    const auto uploads = [&] {
        return transferLog().filter(QRegularExpression("^UploadFile")).size();
    };
    ASSERT_TRUE(waitUntil([&] { return uploads() == 3 && objects() == 0; }))
        << transferLog().join('\n').toStdString();
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(c);
}

// Files and SavedGUIDs take at most 100,000 entries (the programs' default): a longer array is
// refused with a clear error and leaves the list as it was; the batch then runs on what it had.
TEST_F(BusTest, OverLongListsAreRefused) {
    ConnectorBusFactory factory;
    std::unique_ptr<IConnector> c = factory.create();
    QStringList events;
    QObject::connect(c.get(), &IConnector::FileUploaded,
                     [&](const QString& f, const QString&) { events << f; });
    QObject::connect(c.get(), &IConnector::Error, [&](int32_t n, const QString& d, const QString&) {
        events << QStringLiteral("Error %1 %2").arg(n).arg(d);
    });
    configure(*c);
    c->setFiles(QVariant::fromValue(VbStringArray({files[0]}, 1)));
    QStringList many(100000, QStringLiteral("x"));
    many.prepend(QString());                                       // index 0
    c->setSavedGUIDs(QVariant::fromValue(VbStringArray(many, 0))); // exactly the bound: taken
    for (const QString& list : {QStringLiteral("Files"), QStringLiteral("SavedGUIDs")}) {
        SCOPED_TRACE(list.toStdString());
        many.append(QStringLiteral("x"));
        try {
            if (list == QLatin1String("Files"))
                c->setFiles(QVariant::fromValue(VbStringArray(many, 0)));
            else
                c->setSavedGUIDs(QVariant::fromValue(VbStringArray(many, 0)));
            ADD_FAILURE() << "an array of 100,001 entries was taken";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, VbErr::AutomationError);
            EXPECT_TRUE(e.description.contains(list + " holds 100001 entries; a Connector object "
                                                      "takes at most 100000"))
                << e.description.toStdString();
        }
        many.removeLast();
    }
    c->setStartUpload(true);
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{files[0]});
}

// What a Connector object's lists hold is bounded in bytes as well (32 MiB of text by default):
// a longer write is refused before the object copies it, and the program hands the memory the
// refused write took back to the system, as it does for one refused by its number of entries.
TEST_F(BusTest, ListsAreBoundedInBytesAndARefusedWriteGivesItsMemoryBack) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString error;
    auto handle = BusObjectHandle::create(bus, QStringLiteral("org.docstore.Connector"),
                                          QStringLiteral("org.docstore.Connector"), &error);
    ASSERT_TRUE(handle) << error.toStdString();
    const QDBusReply<uint> pid =
        bus.interface()->servicePid(QStringLiteral("org.docstore.Connector"));
    ASSERT_TRUE(pid.isValid());
    const auto residentMiB = [&] { return processStatus(pid.value(), "VmRSS") / 1024; };
    const qint64 before = residentMiB();
    ASSERT_GT(before, 0);
    // Within the bound: 20,000 entries of 800 characters (32 MB of text) are taken.
    ASSERT_TRUE(
        handle->setProperty("Files", QStringList(20000, QString(800, QLatin1Char('a'))), &error))
        << error.toStdString();
    const qint64 holding = before + 32;
    struct Case {
        const char* list;
        int entries, units;
        const char* refusal;
    } cases[] = {
        {"Files", 21000, 800, "Files would make the object hold"},          // 34 MB
        {"SavedGUIDs", 1000, 800, "SavedGUIDs would make the object hold"}, // 1.6 MB more
        {"Files", 250000, 100, "Files holds 250000 entries"},               // 56 MB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_FALSE(handle->setProperty(
            c.list, QStringList(c.entries, QString(c.units, QLatin1Char('b'))), &error));
        EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
        // What was received and dropped is handed back: the program keeps the list it holds
        // and what the bus library keeps of the largest message it read (a bus takes none
        // over 32 MiB), not the refused list.
        ASSERT_TRUE(handle->setProperty("ServerPath", QStringLiteral("host/f1/"), &error))
            << error.toStdString();
        EXPECT_TRUE(waitUntil([&] { return residentMiB() < holding + 48; }))
            << residentMiB() << " MiB resident, " << before << " before the lists";
    }
    // The list taken is still the one held: a small SavedGUIDs fits beside it.
    EXPECT_TRUE(handle->setProperty("SavedGUIDs", QStringList(100, QStringLiteral("x")), &error))
        << error.toStdString();
}

// An event sink that takes every call and never answers; it counts the calls by member.
class SilentSink : public QDBusVirtualObject {
public:
    QStringList calls;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override {
        if (m.type() == QDBusMessage::MethodCallMessage)
            calls << m.member();
        return true; // taken, and never answered
    }
};

// An object that advised a sink which never answers waits for it once: the sink gets no
// further event, and the batch goes on to its end. (On a bus of its own, whose Connector waits
// 2 s for an event's answer; the shared one waits as long as a client may take under load.)
TEST_F(BusTest, SinkThatNeverAnswersDoesNotHoldTheBatch) {
    const OwnBus own({{"DOCSTORE_CONNECTOR_EVENT_TIMEOUT_MS", "2000"}});
    ASSERT_TRUE(own.started());
    SilentSink sink;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(own.address(), "silent");
        ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/test/silent"), &sink));
        QString error;
        auto handle = BusObjectHandle::create(bus, QStringLiteral("org.docstore.Connector"),
                                              QStringLiteral("org.docstore.Connector"), &error);
        ASSERT_TRUE(handle) << error.toStdString();
        ASSERT_EQ(handle
                      ->call(QStringLiteral("Advise"),
                             {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/test/silent")))})
                      .type(),
                  QDBusMessage::ReplyMessage);
        ASSERT_TRUE(handle->setProperty("ServerPath", QStringLiteral("host/f1/"), &error));
        ASSERT_TRUE(handle->setProperty("ChunkSize", 10000, &error));
        ASSERT_TRUE(handle->setProperty("Files", files, &error));
        ASSERT_TRUE(handle->setProperty("StartUpload", true, &error));
        // The first FileUploaded waits out the event timeout; the others are not called.
        EXPECT_TRUE(waitUntil([&] {
            return own.transferLog().filter(QRegularExpression("^UploadFile")).size() == 3;
        })) << own.transferLog().join('\n').toStdString();
        ASSERT_TRUE(handle->release());
        EXPECT_TRUE(waitUntil([&] { return objects(bus) == 0; }));
        EXPECT_EQ(sink.calls.filter("FileUploaded"), QStringList{"FileUploaded"});
        bus.unregisterObject(QStringLiteral("/test/silent"));
    }
    QDBusConnection::disconnectFromBus("silent");
}

// A client whose sink never answers, with downloads running in as many objects as the Connector
// has Transfer objects for all its clients, holds none of them while its events wait: another
// client's download ends at once.
TEST_F(BusTest, SinkThatNeverAnswersStallsNoOtherClient) {
    // The stalled objects wait for the sink ten minutes, far beyond the other client's wait.
    const OwnBus own({{"DOCSTORE_CONNECTOR_MAX_TRANSFERS", "2"},
                      {"DOCSTORE_CONNECTOR_EVENT_TIMEOUT_MS", "600000"}});
    ASSERT_TRUE(own.started());
    const QString guid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    {
        QFile stored(own.storePath(guid));
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
        stored.write(QByteArray(25000, 'g'));
    }
    const QString address = own.address();
    SilentSink sink;
    {
        QDBusConnection hung = QDBusConnection::connectToBus(address, "hung");
        QDBusConnection user = QDBusConnection::connectToBus(address, "user");
        ASSERT_TRUE(hung.registerVirtualObject(QStringLiteral("/test/silent"), &sink));
        std::vector<std::unique_ptr<BusObjectHandle>> stalled;
        for (int i = 0; i < 2; ++i) {
            QString error;
            stalled.push_back(BusObjectHandle::create(hung, "org.docstore.Connector",
                                                      "org.docstore.Connector", &error));
            ASSERT_TRUE(stalled.back()) << error.toStdString();
            BusObjectHandle& h = *stalled.back();
            ASSERT_EQ(
                h.call("Advise", {QVariant::fromValue(QDBusObjectPath("/test/silent"))}).type(),
                QDBusMessage::ReplyMessage);
            const QString target = local.filePath(QStringLiteral("stalled%1-").arg(i));
            ASSERT_TRUE(h.setProperty("ServerPath", QStringLiteral("host/f1/"), &error));
            ASSERT_TRUE(h.setProperty("Files", QStringList{target + "1", target + "2"}, &error));
            ASSERT_TRUE(h.setProperty("SavedGUIDs", QStringList{guid, guid}, &error));
            ASSERT_TRUE(h.setProperty("StartDownload", true, &error)) << error.toStdString();
        }
        // Both objects wait for the sink's answer to their first arrival.
        ASSERT_TRUE(waitUntil([&] { return sink.calls.filter("FileDownloaded").size() == 2; }))
            << sink.calls.join(' ').toStdString();

        std::unique_ptr<IConnector> c = ConnectorBusFactory(user).create();
        QStringList events;
        QObject::connect(c.get(), &IConnector::FileDownloaded,
                         [&](const QString& f, const QString&) { events << f; });
        QObject::connect(c.get(), &IConnector::Error,
                         [&](int32_t n, const QString& d, const QString& f) {
                             events << QStringLiteral("Error %1 %2 %3").arg(n).arg(d, f);
                         });
        const QString target = local.filePath("honest");
        c->setServerPath("host/f1/");
        c->setFiles(QVariant::fromValue(VbStringArray({target}, 1)));
        c->setSavedGUIDs(QVariant::fromValue(VbStringArray({guid}, 1)));
        c->setStartDownload(true);
        EXPECT_TRUE(waitUntil([&] { return !events.isEmpty(); }, 120000));
        EXPECT_EQ(events, QStringList{target});
        EXPECT_EQ(readFileOrMissing(target), QByteArray(25000, 'g'));
        c.reset();
        stalled.clear();
        hung.unregisterObject(QStringLiteral("/test/silent"));
    }
    QDBusConnection::disconnectFromBus("hung");
    QDBusConnection::disconnectFromBus("user");
}

// Records every signal of the programs' interfaces that reaches its connection.
class SignalListener : public QObject {
    Q_OBJECT
public:
    QStringList heard; // "path member args..."
public slots:
    void take(const QDBusMessage& m) {
        QStringList args;
        for (const QVariant& a : m.arguments())
            args << a.toString();
        heard << m.path() + ' ' + m.member() + ' ' + args.join(' ');
    }
};

// The objects' events go to the connection that owns the object alone: a second client that
// asks the bus for every signal hears its own object's events and nothing of another client's
// paths or GUIDs, while that client's batch and its own Transfer object work as before.
TEST_F(BusTest, EventsReachTheirOwnerAlone) {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection listener = QDBusConnection::connectToBus(address, "listener");
    QDBusMessage addMatch = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch");
    addMatch << QStringLiteral("type='signal'");
    ASSERT_EQ(listener.call(addMatch).type(), QDBusMessage::ReplyMessage);
    SignalListener heard;
    for (const QString iface : {"org.docstore.Transfer", "org.docstore.Connector"})
        ASSERT_TRUE(listener.connect(QString(), QString(), iface, QString(), &heard,
                                     SLOT(take(QDBusMessage))));

    // The other client: a Connector batch and a Transfer object of its own.
    QDBusConnection user = QDBusConnection::connectToBus(address, "owner");
    std::unique_ptr<IConnector> c = ConnectorBusFactory(user).create();
    QStringList secrets; // what the listener must not learn
    QObject::connect(c.get(), &IConnector::FileUploaded,
                     [&](const QString& f, const QString& g) { secrets << f << g; });
    configure(*c);
    c->setFiles(QVariant::fromValue(VbStringArray(files.mid(0, 2), 1)));
    c->setStartUpload(true);
    ASSERT_TRUE(waitUntil([&] { return secrets.size() == 4; })) << secrets.join(' ').toStdString();
    std::unique_ptr<ITransfer> own = TransferBusFactory(user).create();
    QObject::connect(own.get(), &ITransfer::Uploaded,
                     [&](const QString& f, const QString& g) { secrets << f << g; });
    own->setServerPath("host/f1/");
    own->setFileName(files[2]);
    own->UploadFile();
    ASSERT_EQ(secrets.size(), 6);

    // The listener's own Transfer object: its events reach it.
    std::unique_ptr<ITransfer> mine = TransferBusFactory(listener).create();
    QString myGuid;
    QObject::connect(mine.get(), &ITransfer::Uploaded,
                     [&](const QString&, const QString& g) { myGuid = g; });
    const QString myFile = local.filePath("listener.bin");
    QFile(files[0]).copy(myFile);
    mine->setServerPath("host/f1/");
    mine->setFileName(myFile);
    mine->UploadFile();
    ASSERT_FALSE(myGuid.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !heard.heard.filter(myGuid).isEmpty(); }))
        << heard.heard.join('\n').toStdString();

    for (const QString& line : std::as_const(heard.heard)) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("/objects/"))) << line.toStdString();
        for (const QString& secret : std::as_const(secrets))
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
    c.reset();
    own.reset();
    mine.reset();
    QDBusConnection::disconnectFromBus("owner");
    QDBusConnection::disconnectFromBus("listener");
}

// A client process may hold at most 64 live objects of a program; beyond that Create is refused
// with the bus's LimitsExceeded error. Objects made and released by the hundred leave the
// program's resident size where it was.
TEST_F(BusTest, ObjectsAreBoundedAndLeaveNothingBehind) {
    const QString service = QStringLiteral("org.docstore.Transfer");
    QString error;
    std::vector<std::unique_ptr<BusObjectHandle>> held;
    for (int i = 0; i < 64; ++i) {
        held.push_back(
            BusObjectHandle::create(QDBusConnection::sessionBus(), service, service, &error));
        ASSERT_TRUE(held.back()) << i << ": " << error.toStdString();
    }
    EXPECT_FALSE(BusObjectHandle::create(QDBusConnection::sessionBus(), service, service, &error));
    EXPECT_TRUE(error.contains("Too many objects")) << error.toStdString();
    held.clear();

    // The four clients below are this one process: its bound is raised to hold them all.
    const OwnBus own({{"DOCSTORE_BUS_MAX_OBJECTS_PER_CLIENT", "200"}});
    ASSERT_TRUE(own.started());
    QDBusConnection bus = QDBusConnection::connectToBus(own.address(), QStringLiteral("watch"));
    ASSERT_TRUE(BusObjectHandle::create(bus, service, service, &error)) << error.toStdString();
    const QDBusReply<uint> pid = bus.interface()->servicePid(service);
    ASSERT_TRUE(pid.isValid());
    const auto statusField = [&](const QByteArray& field) {
        return processStatus(pid.value(), field);
    };
    const auto residentKiB = [&] { return statusField("VmRSS"); };
    // The program's threads once released objects have ended: about one per core is kept for
    // the next objects beside the program's own.
    const qint64 threadBound = std::max(4, QThread::idealThreadCount()) + 4;
    // Four clients each hold 50 objects at once, each used once (a call runs on its thread);
    // then all are released, each release answered before the next objects are made, and again.
    QList<QDBusConnection> clients;
    for (int i = 0; i < 4; ++i)
        clients << QDBusConnection::connectToBus(own.address(), QStringLiteral("client%1").arg(i));
    const auto cycle = [&](int count) {
        for (int done = 0; done < count; done += 200) {
            for (const QDBusConnection& client : clients)
                for (int i = 0; i < 50; ++i) {
                    held.push_back(BusObjectHandle::create(client, service, service, &error));
                    ASSERT_TRUE(held.back())
                        << done + int(held.size()) << ": " << error.toStdString();
                    ASSERT_EQ(held.back()->call(QStringLiteral("CreateGUID")).type(),
                              QDBusMessage::ReplyMessage);
                }
            for (const auto& handle : held)
                ASSERT_TRUE(handle->release());
            held.clear();
        }
    };
    // Released objects end on their own threads, then the memory is handed back: the program is
    // settled once its threads are back within their bound and its size holds still.
    const auto settle = [&] {
        EXPECT_TRUE(waitUntil([&] { return statusField("Threads") <= threadBound; }, 120000))
            << statusField("Threads") << " threads";
        qint64 last = -1;
        QElapsedTimer still;
        EXPECT_TRUE(waitUntil(
            [&] {
                if (const qint64 now = residentKiB(); now != last) {
                    last = now;
                    still.start();
                }
                return still.elapsed() >= 1000;
            },
            120000));
    };
    cycle(200); // the first objects set up what the program keeps for good
    if (HasFatalFailure())
        return;
    settle();
    const qint64 start = residentKiB();
    const qint64 threadsAtStart = statusField("Threads");
    ASSERT_GT(start, 0);
    cycle(600);
    if (HasFatalFailure())
        return;
    // The threads of released objects wait for the next ones, a few of them (about one per
    // core) beside the program's own; the rest end, and their number does not grow. The memory
    // the objects took is handed back.
    EXPECT_TRUE(waitUntil(
        [&] { return statusField("Threads") <= std::min(threadsAtStart, threadBound); }, 120000))
        << statusField("Threads") << " threads, " << threadsAtStart << " at the start";
    EXPECT_TRUE(waitUntil([&] { return residentKiB() < start + 8 * 1024; }, 120000))
        << residentKiB() << " KiB resident, " << start << " KiB at the start";
    std::printf("Transfer program resident size: %lld KiB before, %lld KiB after 600 objects\n",
                static_cast<long long>(start), static_cast<long long>(residentKiB()));
    for (int i = 0; i < 4; ++i)
        QDBusConnection::disconnectFromBus(QStringLiteral("client%1").arg(i));
    QDBusConnection::disconnectFromBus(QStringLiteral("watch"));
}

// The bounds count a client's objects by its process, however many connections it opens: a
// process that holds its share is refused more on any connection, and another process still
// gets objects.
TEST_F(BusTest, ObjectsAreCountedPerClientProcess) {
    const OwnBus own(
        {{"DOCSTORE_BUS_MAX_OBJECTS_PER_CLIENT", "4"}, {"DOCSTORE_BUS_MAX_OBJECTS", "8"}});
    ASSERT_TRUE(own.started());
    const QList<QDBusConnection> mine = {QDBusConnection::connectToBus(own.address(), "mine0"),
                                         QDBusConnection::connectToBus(own.address(), "mine1")};
    for (const QString service : {"org.docstore.Transfer", "org.docstore.Connector"}) {
        SCOPED_TRACE(service.toStdString());
        std::vector<std::unique_ptr<BusObjectHandle>> held;
        QString error, errorName;
        for (int i = 0; i < 4; ++i) {
            held.push_back(BusObjectHandle::create(mine[i % 2], service, service, &error));
            ASSERT_TRUE(held.back()) << i << ": " << error.toStdString();
        }
        for (const QDBusConnection& bus : mine) {
            EXPECT_FALSE(BusObjectHandle::create(bus, service, service, &error, &errorName));
            EXPECT_EQ(errorName, QDBusError::errorString(QDBusError::LimitsExceeded));
            EXPECT_TRUE(error.contains("at most 4 per client process")) << error.toStdString();
        }
        QProcess other;
        other.start(QStringLiteral("gdbus"),
                    {"call", "--address", own.address(), "--dest", service, "--object-path", "/",
                     "--method", "org.docstore.Factory.Create"});
        ASSERT_TRUE(other.waitForFinished(120000));
        EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
        EXPECT_TRUE(other.readAllStandardOutput().startsWith("(objectpath '/objects/"));
    }
    QDBusConnection::disconnectFromBus("mine0");
    QDBusConnection::disconnectFromBus("mine1");
}

// 200 clients at once, each with a Connector object of its own (ten client connections), move a
// file up, down and delete it through one Connector program, which counts as a single client
// of the Transfer program: on a bus with dbus-daemon's built-in limits (512 match rules and 128
// replies awaited per connection) and on one with the desktop's. Every client succeeds, gets
// its bytes back and leaves nothing in the store.
TEST_F(BusTest, ManyClientsShareOneConnectorOnBothBuses) {
    constexpr int kClients = 200;
    constexpr int kConnections = 10;
    for (const QString limits : {"", "desktop"}) {
        SCOPED_TRACE(limits.isEmpty() ? "built-in limits" : "desktop limits");
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DOCSTORE_CONNECTOR_TICK_MS"), QStringLiteral("20"));
        env.insert(QStringLiteral("PRIVATE_BUS_LIMITS"), limits);
        // Every client is this one process: its bound is raised to hold them all.
        env.insert(QStringLiteral("DOCSTORE_BUS_MAX_OBJECTS_PER_CLIENT"),
                   QString::number(kClients));
        const auto privateBus = [&](const QStringList& args) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(PRIVATE_BUS_SCRIPT), args);
            EXPECT_TRUE(p.waitForFinished(120000));
            return p.exitCode();
        };
        ASSERT_EQ(privateBus({"start", dir.path(), QStringLiteral(FAKE_SERVICES_DIR)}), 0);
        QList<QDBusConnection> connections;
        for (int i = 0; i < kConnections; ++i)
            connections << QDBusConnection::connectToBus(QStringLiteral("unix:path=") +
                                                             dir.filePath("socket"),
                                                         QStringLiteral("many%1").arg(i));
        struct Client {
            std::unique_ptr<IConnector> connector;
            QString source, target, guid;
            int downloaded = 0, deleted = 0;
            QStringList errors;
        };
        std::vector<Client> clients(kClients);
        for (int i = 0; i < kClients; ++i) {
            Client& c = clients[i];
            c.source = local.filePath(QStringLiteral("many%1.bin").arg(i));
            c.target = local.filePath(QStringLiteral("back%1.bin").arg(i));
            QFile f(c.source);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(3000 + i * 97, char('a' + i % 26)));
            f.close();
            ConnectorBusFactory factory(connections[i % kConnections]);
            c.connector = factory.create();
            IConnector& connector = *c.connector;
            QObject::connect(
                &connector, &IConnector::FileUploaded, [&c](const QString&, const QString& g) {
                    c.guid = g;
                    c.connector->setFiles(QVariant::fromValue(VbStringArray({c.target}, 1)));
                    c.connector->setStartDownload(true);
                });
            QObject::connect(&connector, &IConnector::FileDownloaded, [&c] {
                ++c.downloaded;
                c.connector->setStartDelete(true);
            });
            QObject::connect(&connector, &IConnector::FileDeleted, [&c] { ++c.deleted; });
            QObject::connect(&connector, &IConnector::Error,
                             [&c](int32_t n, const QString& d, const QString& f) {
                                 c.errors << QStringLiteral("%1 %2 %3").arg(n).arg(d, f);
                             });
            configure(connector);
            connector.setFiles(QVariant::fromValue(VbStringArray({c.source}, 1)));
            connector.setStartUpload(true);
        }
        const auto finished = [&] {
            return std::all_of(clients.begin(), clients.end(), [](const Client& c) {
                return c.deleted == 1 || !c.errors.isEmpty();
            });
        };
        EXPECT_TRUE(waitUntil(finished, 300000));
        int failed = 0;
        for (const Client& c : clients) {
            if (c.deleted != 1 || !c.errors.isEmpty()) {
                if (++failed <= 3)
                    ADD_FAILURE() << c.source.toStdString() << ": "
                                  << c.errors.join("; ").toStdString();
                continue;
            }
            EXPECT_EQ(readFileOrMissing(c.target), readFileOrMissing(c.source));
        }
        EXPECT_EQ(failed, 0);
        EXPECT_TRUE(QDir(dir.filePath("store")).entryList(QDir::Files).isEmpty());
        clients.clear();
        for (int i = 0; i < kConnections; ++i)
            QDBusConnection::disconnectFromBus(QStringLiteral("many%1").arg(i));
        privateBus({"stop", dir.path()});
    }
}

// The Transfer program's bus is lost while an upload runs, and the upload still stores its file:
// nobody can learn the GUID any more, so the object deletes the file again. (The program here is
// the test's own over the folder-backed stand-in; the loss is told to the object as the program
// tells it, from inside the upload.)
TEST_F(BusTest, UploadWhoseAnswerCannotBeDeliveredIsDeletedAgain) {
    QTemporaryDir dir, noServices, storeDir;
    const auto privateBus = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(PRIVATE_BUS_SCRIPT), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return p.exitCode();
    };
    ASSERT_EQ(privateBus({"start", dir.path(), noServices.path()}), 0);
    const QString address = QStringLiteral("unix:path=") + dir.filePath("socket");
    FakeTransferFactory fakes(storeDir.path());
    std::atomic<TransferServant*> servant{nullptr};
    fakes.hook = [&](const QString& call, const QString&) {
        if (call == QLatin1String("UploadFile"))
            servant.load()->busLost();
    };
    QDBusConnection serving = QDBusConnection::connectToBus(address, "losing");
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    BusServer* server = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new BusServer(
                serving, QStringLiteral("org.docstore.Transfer"),
                QStringLiteral("org.docstore.Transfer"),
                [&] {
                    auto* made = new TransferServant(fakes);
                    servant = made;
                    return made;
                },
                60000);
            QString error;
            EXPECT_TRUE(server->start(&error)) << error.toStdString();
        },
        Qt::BlockingQueuedConnection);
    {
        QDBusConnection client = QDBusConnection::connectToBus(address, "lost-answer");
        TransferBusFactory factory(client);
        std::unique_ptr<ITransfer> t = factory.create();
        t->setServerPath("host/f1/");
        t->setChunkSize(10000);
        t->setFileName(files[0]);
        t->UploadFile();
        t.reset();
        QDBusConnection::disconnectFromBus("lost-answer");
    }
    ASSERT_TRUE(waitUntil([&] { return fakes.calls().size() >= 2; }));
    // The delete is recorded as it starts; the object's thread goes on to remove the file, answer
    // the upload and end, and the object must be gone before the server and the fakes are.
    const auto liveObjects = [&] {
        int n = -1;
        QMetaObject::invokeMethod(
            &context, [&] { n = server->objectCount(); }, Qt::BlockingQueuedConnection);
        return n;
    };
    EXPECT_TRUE(waitUntil([&] { return liveObjects() == 0; }));
    const QStringList calls = fakes.calls();
    ASSERT_EQ(calls.size(), 2) << calls.join('\n').toStdString();
    EXPECT_EQ(calls[0], "UploadFile " + files[0]);
    EXPECT_TRUE(calls[1].startsWith("DeleteFile ")) << calls[1].toStdString();
    EXPECT_TRUE(QDir(storeDir.path()).entryList(QDir::Files).isEmpty());
    QMetaObject::invokeMethod(
        &context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus("losing");
    privateBus({"stop", dir.path()});
}

// The Transfer program has no room (other clients hold all the objects it serves at once): the
// Connector's job waits for room instead of failing, and goes on once there is; when no room
// comes within the Connector's wait, the job ends with an error that names the limits.
TEST_F(BusTest, ConnectorJobWaitsForRoomInTheTransferProgram) {
    const OwnBus own(
        {{"DOCSTORE_BUS_MAX_OBJECTS", "3"}, {"DOCSTORE_CONNECTOR_TRANSFER_WAIT_MS", "4000"}});
    ASSERT_TRUE(own.started());
    {
        QDBusConnection others = QDBusConnection::connectToBus(own.address(), "others");
        QDBusConnection user = QDBusConnection::connectToBus(own.address(), "user");
        for (const bool roomComes : {true, false}) {
            SCOPED_TRACE(roomComes ? "room comes" : "no room");
            std::vector<std::unique_ptr<BusObjectHandle>> held;
            QString error;
            for (int i = 0; i < 3; ++i) {
                held.push_back(BusObjectHandle::create(others, "org.docstore.Transfer",
                                                       "org.docstore.Transfer", &error));
                ASSERT_TRUE(held.back()) << error.toStdString();
                ASSERT_EQ(held.back()->call("CreateGUID").type(), QDBusMessage::ReplyMessage);
            }
            std::unique_ptr<IConnector> c = ConnectorBusFactory(user).create();
            QStringList events;
            QObject::connect(c.get(), &IConnector::FileUploaded,
                             [&](const QString& f, const QString&) { events << f; });
            QObject::connect(c.get(), &IConnector::Error,
                             [&](int32_t n, const QString& d, const QString& f) {
                                 events << QStringLiteral("Error %1 %2 %3").arg(n).arg(d, f);
                             });
            configure(*c);
            c->setFiles(QVariant::fromValue(VbStringArray(files.mid(0, 2), 1)));
            const auto waits = [&] {
                return own.busLog().count("waiting for room in the Transfer program");
            };
            const qsizetype waitsBefore = waits();
            c->setStartUpload(true);
            // The job was refused an object, and waits for room instead of failing.
            ASSERT_TRUE(waitUntil([&] { return waits() > waitsBefore; }))
                << own.busLog().toStdString();
            EXPECT_TRUE(events.isEmpty()) << events.join('\n').toStdString();
            if (roomComes) {
                held.clear();
                ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));
                EXPECT_EQ(events, files.mid(0, 2));
            } else {
                ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
                ASSERT_EQ(events.size(), 1) << events.join('\n').toStdString();
                EXPECT_TRUE(events[0].startsWith("Error 429 ActiveX component can't create "
                                                 "object: no Transfer object within 4 s; the "
                                                 "Transfer program is at its limits"))
                    << events[0].toStdString();
                EXPECT_TRUE(events[0].endsWith(' ' + files[0])) << events[0].toStdString();
            }
            c.reset();
        }
    }
    QDBusConnection::disconnectFromBus("others");
    QDBusConnection::disconnectFromBus("user");
}

// A property write the bus or the object refuses fails the next call before it is made: the
// operation never runs on what the object held before. The Transfer program here is one of the
// test's own, whose objects refuse ChunkSize as a bus at its bound refuses a call.
TEST_F(BusTest, RefusedWriteFailsTheCallBeforeItRuns) {
    class Refusing : public BusServedObject {
    public:
        QStringList* calls;
        explicit Refusing(QStringList* c) : calls(c) {}
        QString introspectionXml() const override { return {}; }
        void handleCall(const QDBusMessage& msg) override {
            const QString name =
                msg.member() == "Set" ? msg.arguments().value(1).toString() : msg.member();
            *calls << name;
            if (name == "ChunkSize")
                replyError(msg, QDBusError::errorString(QDBusError::LimitsExceeded),
                           QStringLiteral("The maximum number of pending replies is reached"));
            else
                reply(msg);
        }
        void release() override { emit finished(); }
    };
    QTemporaryDir dir, noServices;
    const auto privateBus = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(PRIVATE_BUS_SCRIPT), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return p.exitCode();
    };
    ASSERT_EQ(privateBus({"start", dir.path(), noServices.path()}), 0);
    const QString address = QStringLiteral("unix:path=") + dir.filePath("socket");
    // The server answers on a thread of its own, as in its own program: the client's calls
    // block this one.
    QStringList calls; // written on the server's thread, read once its objects are gone
    QDBusConnection serving = QDBusConnection::connectToBus(address, "refusing");
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    BusServer* server = nullptr;
    bool started = false;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new BusServer(
                serving, QStringLiteral("org.docstore.Transfer"),
                QStringLiteral("org.docstore.Transfer"), [&] { return new Refusing(&calls); },
                60000);
            QString error;
            started = server->start(&error);
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(started);
    {
        QDBusConnection client = QDBusConnection::connectToBus(address, "refused");
        TransferBusFactory factory(client);
        std::unique_ptr<ITransfer> t = factory.create();
        t->setChunkSize(10000);
        t->setFileName(files[0]);
        try {
            t->UploadFile();
            ADD_FAILURE() << "the call went on without its ChunkSize";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, VbErr::AutomationError);
            EXPECT_TRUE(e.description.contains("pending replies")) << e.description.toStdString();
        }
        t.reset();
        QDBusConnection::disconnectFromBus("refused");
    }
    int left = -1;
    EXPECT_TRUE(waitUntil([&] {
        QMetaObject::invokeMethod(
            &context, [&] { left = server->objectCount(); }, Qt::BlockingQueuedConnection);
        return left == 0;
    }));
    QMetaObject::invokeMethod(
        &context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    EXPECT_TRUE(calls.contains("FileName")) << calls.join(' ').toStdString();
    EXPECT_FALSE(calls.contains("UploadFile")) << calls.join(' ').toStdString();
    QDBusConnection::disconnectFromBus("refusing");
    privateBus({"stop", dir.path()});
}

// When the bus itself goes away, a program holding objects nobody released (and a Connector
// with a flag still set) finishes what it must and ends: no client could ever reach it again.
TEST_F(BusTest, ProgramsEndWhenTheirBusIsGone) {
    QTemporaryDir dir;
    const auto privateBus = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DOCSTORE_CONNECTOR_TICK_MS"), QStringLiteral("50"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PRIVATE_BUS_SCRIPT), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return p.exitCode();
    };
    ASSERT_EQ(privateBus({"start", dir.path(), QStringLiteral(FAKE_SERVICES_DIR)}), 0);
    QDBusConnection bus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=") + dir.filePath("socket"), QStringLiteral("doomed"));
    ASSERT_TRUE(bus.isConnected());
    QList<qint64> pids;
    std::vector<std::unique_ptr<BusObjectHandle>> held; // never released
    for (const QString service : {"org.docstore.Transfer", "org.docstore.Connector"}) {
        QString error;
        auto handle = BusObjectHandle::create(bus, service, service, &error);
        ASSERT_TRUE(handle) << error.toStdString();
        ASSERT_TRUE(handle->hold());
        if (service.endsWith("Connector")) {
            ASSERT_TRUE(handle->setProperty("Files", files, &error));
            ASSERT_TRUE(handle->setProperty("StartUpload", true, &error));
        }
        const QDBusReply<uint> pid = bus.interface()->servicePid(service);
        ASSERT_TRUE(pid.isValid());
        pids << pid.value();
        held.push_back(std::move(handle));
    }
    // The daemon alone goes (stop would take the programs down with it).
    ASSERT_EQ(privateBus({"lose", dir.path()}), 0);
    const auto ended = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    };
    for (qint64 pid : pids)
        EXPECT_TRUE(waitUntil([&] { return ended(pid); })) << "pid " << pid;
    privateBus({"stop", dir.path()});
    held.clear();
    QDBusConnection::disconnectFromBus(QStringLiteral("doomed"));
}

// A client outside the project drives the program by the contract alone. Each gdbus call is a
// connection of its own: the object one makes is its own and ends as soon as that gdbus has
// left, and no later gdbus may touch it. A client that keeps its connection (raw messages here,
// none of the project's client classes) drives the whole batch.
TEST_F(BusTest, GdbusDrivesTheConnectorByTheContract) {
    const auto gdbus = [](const QStringList& args, bool succeeds = true) {
        QProcess p;
        p.start(QStringLiteral("gdbus"), QStringList{"call", "--session"} + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode() == 0, succeeds) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    };
    const QStringList create = {"--dest",   "org.docstore.Connector",     "--object-path", "/",
                                "--method", "org.docstore.Factory.Create"};
    const QString created = gdbus(create);
    const QRegularExpression pathForm(QStringLiteral("^\\(objectpath '(/[^']+)',\\)$"));
    const auto match = pathForm.match(created);
    ASSERT_TRUE(match.hasMatch()) << created.toStdString();
    const QString refused =
        gdbus({"--dest", "org.docstore.Connector", "--object-path", match.captured(1), "--method",
               "org.freedesktop.DBus.Properties.Set", "org.docstore.Connector", "Files",
               "<['/tmp/a.txt']>"},
              false);
    EXPECT_TRUE(refused.contains("AccessDenied") || refused.contains("UnknownObject"))
        << refused.toStdString();

    QDBusConnection client = QDBusConnection::connectToBus(
        qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("outside"));
    ASSERT_TRUE(client.isConnected());
    const QDBusMessage made = client.call(QDBusMessage::createMethodCall(
        "org.docstore.Connector", "/", "org.docstore.Factory", "Create"));
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
    const QString path = made.arguments().value(0).value<QDBusObjectPath>().path();
    ASSERT_TRUE(path.startsWith("/objects/")) << path.toStdString();
    const auto set = [&](const QString& property, const QVariant& value) {
        QDBusMessage m = QDBusMessage::createMethodCall("org.docstore.Connector", path,
                                                        "org.freedesktop.DBus.Properties", "Set");
        m << QStringLiteral("org.docstore.Connector") << property
          << QVariant::fromValue(QDBusVariant(value));
        const QDBusMessage answer = client.call(m);
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    };
    markLog();
    set("ServerPath", QStringLiteral("host/f1/"));
    set("ChunkSize", 10000);
    set("Files", QStringList{files[2]});
    set("StartUpload", true);
    ASSERT_TRUE(waitUntil([&] {
        return !transferLog().filter(QRegularExpression("^UploadFile")).isEmpty() &&
               QDir(store).entryList(QDir::Files).size() > 0;
    }));
    EXPECT_EQ(transferLog().filter(QRegularExpression("^UploadFile")),
              QStringList{"UploadFile " + files[2]});
    set("CancelUpload", true);
    EXPECT_EQ(client
                  .call(QDBusMessage::createMethodCall("org.docstore.Connector", path,
                                                       "org.docstore.Connector", "Release"))
                  .type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitUntil(
        [&] { return transferLog().filter(QRegularExpression("^DeleteFile")).size() == 1; }));

    // The object is gone after its release.
    EXPECT_EQ(client
                  .call(QDBusMessage::createMethodCall("org.docstore.Connector", path,
                                                       "org.docstore.Connector", "CleanUpAll"))
                  .type(),
              QDBusMessage::ErrorMessage);
    QDBusConnection::disconnectFromBus(QStringLiteral("outside"));
    // Nothing is left behind: with every object gone, the program ends by itself.
    EXPECT_TRUE(waitUntil(
        [] {
            return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
                "org.docstore.Connector");
        },
        15000));
}

} // namespace

#include "test_connector_bus.moc"
