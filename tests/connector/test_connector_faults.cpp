// Faults injected into the out-of-process path: the real Connector and Transfer programs on a
// private bus of this test's own, moving files through an nginx of its own (so that stopping it
// disturbs no other test): the Transfer program killed during an upload batch, the Connector
// program killed during a download batch, nginx stopped during an upload.
#include "connector/connectorproxy.h"
#include "docstore_paths.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vberror.h"

#include "support/eventloop.h"
#include "support/scriptserver.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kPeers = QStringLiteral(DOCSTORE_SOURCE_DIR "/tests/support/peers.sh");
const QString kPrivateBus = QStringLiteral(DOCSTORE_SOURCE_DIR "/tests/support/private-bus.sh");

int runScript(const QString& script, const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(script, args);
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitCode();
}

QMap<QString, QString> readEnv(const QString& path) {
    QMap<QString, QString> info;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (const auto eq = line.indexOf('='); eq > 0)
                info[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
    return info;
}

// Every event of a client's Connector, as text.
struct Events {
    QStringList uploaded, downloaded, errors;
    int deleted = 0;
    int pieces = 0;
    explicit Events(IConnector& c) {
        QObject::connect(&c, &IConnector::FileUploaded,
                         [this](const QString& f, const QString& g) { uploaded << f + ' ' + g; });
        QObject::connect(&c, &IConnector::FileDownloaded,
                         [this](const QString& f, const QString&) { downloaded << f; });
        QObject::connect(&c, &IConnector::FileDeleted, [this] { ++deleted; });
        QObject::connect(&c, &IConnector::KiloByteCompleted, [this] { ++pieces; });
        QObject::connect(&c, &IConnector::Error,
                         [this](int32_t n, const QString& d, const QString& f) {
                             errors << QStringLiteral("%1 [%2] [%3]").arg(n).arg(d, f);
                         });
    }
};

class ConnectorFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testApp();
        work = new QTemporaryDir;
        const QString nginxDir = work->filePath("nginx");
        if (runScript(kPeers, {"start-nginx", nginxDir}) != 0)
            return;
        nginx = readEnv(nginxDir + "/peer.env");
        if (nginx.isEmpty())
            return;
        // The programs reach nginx through a relay that the tests can slow down.
        relay = ScriptServer::newRelay(nginx["NGINX_HTTP_PORT"].toUShort()).release();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DOCSTORE_HTTP_PORT", QString::number(relay->port()));
        env.insert("no_proxy", "127.0.0.1,localhost");
        env.insert("DOCSTORE_CONNECTOR_TICK_MS", "50");
        busStarted = runScript(kPrivateBus, {"start", work->filePath("bus"), DOCSTORE_SERVICE_DIR},
                               env) == 0;
    }
    static void TearDownTestSuite() {
        QDBusConnection::disconnectFromBus(QStringLiteral("faults"));
        if (busStarted)
            runScript(kPrivateBus, {"stop", work->filePath("bus")});
        runScript(kPeers, {"stop", work->filePath("nginx")});
        delete relay;
        relay = nullptr;
        delete work;
        work = nullptr;
    }

    void SetUp() override {
        if (nginx.isEmpty())
            GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(busStarted);
        bus = QDBusConnection::connectToBus("unix:path=" + work->filePath("bus/socket"),
                                            QStringLiteral("faults"));
        ASSERT_TRUE(bus.isConnected());
        root = QDir(nginx["NGINX_ROOT"]);
        folder = "x" + QUuid::createUuid().toString(QUuid::Id128).left(8);
        ASSERT_TRUE(local.isValid());
    }

    // `count` files of `mib` MiB each, of distinct contents.
    QStringList makeFiles(const QString& dir, int count, int mib) {
        QStringList made;
        for (int i = 1; i <= count; ++i) {
            const QString path = QDir(dir).filePath(QStringLiteral("f%1.bin").arg(i));
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            QByteArray block(1 << 20, Qt::Uninitialized);
            for (int m = 0; m < mib; ++m) {
                for (qsizetype b = 0; b < block.size(); ++b)
                    block[b] = char((b * 131 + m * 7 + i) & 0xff);
                f.write(block);
            }
            made << path;
        }
        return made;
    }
    void configure(IConnector& c) {
        c.setProxyPassword("");
        c.setProxyUser("");
        c.setServerPath("127.0.0.1/" + folder + "/");
        c.setIsUsingSSL(false);
        c.setChunkSize(10000);
    }
    qint64 pidOf(const QString& service) {
        const QDBusReply<uint> pid = bus.interface()->servicePid(service);
        return pid.isValid() ? qint64(pid.value()) : -1;
    }
    QStringList stored() const { return QDir(root.filePath(folder)).entryList(QDir::Files); }
    // The size of the request body nginx is receiving; 0 when none.
    static qint64 bodyReceived() {
        qint64 largest = 0;
        const QDir temp(work->filePath("nginx/tmp/body"));
        for (const QFileInfo& f : temp.entryInfoList(QDir::Files))
            largest = std::max(largest, f.size());
        return largest;
    }

    static inline QTemporaryDir* work = nullptr;
    static inline ScriptServer* relay = nullptr;
    static inline QMap<QString, QString> nginx;
    static inline bool busStarted = false;
    QDBusConnection bus{QString()};
    QDir root;
    QString folder;
    QTemporaryDir local;
};

// The Transfer program dies while a file of an upload batch is on its way: the client gets one
// Error for that file, the Connector deletes what the batch stored, and nginx keeps nothing.
TEST_F(ConnectorFaults, TransferKilledDuringAnUploadBatch) {
    const QStringList files = makeFiles(local.path(), 4, 24);
    ConnectorBusFactory factory(bus);
    std::unique_ptr<IConnector> c = factory.create();
    Events events(*c);
    configure(*c);
    c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
    // The kill must come while a body is on its way, after at least one file was stored: the
    // link falls still 4 MiB into the second file's body, which nginx holds in a temporary file
    // meanwhile (the client's progress events lag behind the wire).
    relay->holdInBody("PUT", 2, 4 << 20);
    c->setStartUpload(true);
    const bool reached = waitUntil([&] {
        return relay->holding() && !events.uploaded.isEmpty() && bodyReceived() > (2 << 20);
    });
    const qint64 pid = pidOf("org.docstore.Transfer");
    if (reached && pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    relay->release();
    ASSERT_TRUE(reached);
    ASSERT_GT(pid, 0);

    ASSERT_TRUE(waitUntil(
        [&] { return !events.errors.isEmpty() && events.deleted == events.uploaded.size(); },
        60000))
        << events.errors.join('\n').toStdString();
    ASSERT_GE(events.uploaded.size(), 1);
    ASSERT_LT(events.uploaded.size(), files.size()) << "the kill came after the batch";
    ASSERT_EQ(events.errors.size(), 1) << events.errors.join('\n').toStdString();
    const QString cut = files[events.uploaded.size()];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^440 \\[Automation error: .+\\] \\[%1\\]$")
                                       .arg(QRegularExpression::escape(cut)))
                    .match(events.errors[0])
                    .hasMatch())
        << events.errors[0].toStdString();
    EXPECT_TRUE(waitUntil([&] { return stored().isEmpty(); })) << stored().join(' ').toStdString();
    // The object has stopped: it says so instead of taking the next write.
    EXPECT_THROW(c->setStartUpload(true), VbError);
}

// The session bus goes away while a file of an upload batch is on its way: the Transfer program
// stops that body, the Connector program takes back from the server what the batch had stored
// (it reaches no Transfer program any more), and both programs end; nginx keeps nothing.
TEST_F(ConnectorFaults, BusLostDuringAnUploadBatch) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DOCSTORE_HTTP_PORT", QString::number(relay->port()));
    env.insert("no_proxy", "127.0.0.1,localhost");
    env.insert("DOCSTORE_CONNECTOR_TICK_MS", "50");
    const QString lostDir = work->filePath("lost-bus");
    ASSERT_EQ(runScript(kPrivateBus, {"start", lostDir, DOCSTORE_SERVICE_DIR}, env), 0);
    QList<qint64> pids;
    {
        QDBusConnection lost =
            QDBusConnection::connectToBus("unix:path=" + lostDir + "/socket", "lost");
        ASSERT_TRUE(lost.isConnected());
        const QStringList files = makeFiles(local.path(), 3, 24);
        ConnectorBusFactory factory(lost);
        std::unique_ptr<IConnector> c = factory.create();
        Events events(*c);
        configure(*c);
        c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
        relay->holdInBody("PUT", 2, 4 << 20);
        c->setStartUpload(true);
        const bool reached = waitUntil([&] {
            return relay->holding() && !events.uploaded.isEmpty() && bodyReceived() > (2 << 20);
        });
        for (const QString service : {"org.docstore.Connector", "org.docstore.Transfer"}) {
            const QDBusReply<uint> pid = lost.interface()->servicePid(service);
            if (pid.isValid())
                pids << pid.value();
        }
        EXPECT_EQ(runScript(kPrivateBus, {"lose", lostDir}), 0);
        // The link moves again, slowly: the body is still on its way when the programs find
        // the bus gone, and the deletes of what the batch stored get through.
        relay->setRelayPause(2);
        relay->release();
        ASSERT_TRUE(reached);
        ASSERT_EQ(pids.size(), 2);
        ASSERT_LT(events.uploaded.size(), files.size()) << "the bus went after the batch";
        c.reset();
    }
    QDBusConnection::disconnectFromBus("lost");
    // The link stays slow: a body still on its way would not be done before the programs end.
    const auto ended = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    };
    for (qint64 pid : pids)
        EXPECT_TRUE(waitUntil([&] { return ended(pid); })) << "pid " << pid;
    relay->setRelayPause(0);
    runScript(kPrivateBus, {"stop", lostDir});
    EXPECT_TRUE(stored().isEmpty()) << stored().join(' ').toStdString();
    EXPECT_TRUE(waitUntil([] { return bodyReceived() == 0; })) << "a body still arrives";
}

// The Connector program dies while a download batch runs: the client's next call returns with an
// error at once instead of waiting, and no local file is left half-written.
TEST_F(ConnectorFaults, ConnectorKilledDuringADownloadBatch) {
    QDir(root).mkdir(folder);
    QTemporaryDir sources;
    const QStringList files = makeFiles(sources.path(), 4, 24);
    QStringList guids, targets;
    for (int i = 0; i < files.size(); ++i) {
        guids << QUuid::createUuid().toString(QUuid::Id128).toUpper();
        ASSERT_TRUE(QFile::copy(files[i], root.filePath(folder + '/' + guids[i])));
        targets << local.filePath(QStringLiteral("d%1.bin").arg(i + 1));
    }
    ConnectorBusFactory factory(bus);
    std::unique_ptr<IConnector> c = factory.create();
    Events events(*c);
    configure(*c);
    c->setFiles(QVariant::fromValue(VbStringArray(targets, 1)));
    c->setSavedGUIDs(QVariant::fromValue(VbStringArray(guids, 1)));
    // The kill comes in the middle of the second file: the link falls still 2 MiB into it.
    relay->holdInBody("GET", 2, 2 << 20);
    c->setStartDownload(true);
    const bool reached =
        waitUntil([&] { return relay->holding() && !events.downloaded.isEmpty(); });
    const qint64 pid = pidOf("org.docstore.Connector");
    if (reached && pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    relay->release();
    ASSERT_TRUE(reached);
    ASSERT_GT(pid, 0);

    // The bus answers for the program that has gone; a call left waiting for its reply would
    // end only when the reply time is over, and say so.
    try {
        c->setCancelDownload(true);
        ADD_FAILURE() << "a write to a killed program succeeded";
    } catch (const VbError& e) {
        EXPECT_FALSE(e.description.contains("Did not receive a reply"))
            << e.description.toStdString();
    }
    c.reset();

    // The Transfer object in hand is let go of when its holder left the bus; once it has ended,
    // each target is either whole or absent, and nothing else was left in the folder.
    ASSERT_TRUE(waitUntil(
        [&] { return !bus.interface()->isServiceRegistered("org.docstore.Transfer").value(); },
        30000));
    const QStringList left = QDir(local.path()).entryList(QDir::Files);
    EXPECT_LT(left.size(), targets.size()) << "the kill came after the batch";
    for (const QString& name : left) {
        const int i = targets.indexOf(local.filePath(name));
        ASSERT_GE(i, 0) << "a file the batch did not name: " << name.toStdString();
        EXPECT_TRUE(readFileOrMissing(targets[i]) == readFileOrMissing(files[i]))
            << name.toStdString() << " is not whole";
    }
}

// nginx stops while the body of an upload goes out: one transport failure, and no Uploaded.
// (It runs last: the suite's nginx is gone afterwards.)
TEST_F(ConnectorFaults, ZZNginxStoppedDuringAnUpload) {
    const QStringList files = makeFiles(local.path(), 1, 64);
    ConnectorBusFactory factory(bus);
    std::unique_ptr<IConnector> c = factory.create();
    Events events(*c);
    configure(*c);
    c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
    // The link falls still 6 MiB into the body: the stop comes while it goes out.
    relay->holdInBody("PUT", 1, 6 << 20);
    c->setStartUpload(true);
    const bool reached = waitUntil([&] { return relay->holding() && bodyReceived() > (4 << 20); });
    if (reached) {
        EXPECT_EQ(runScript(kPeers, {"stop", work->filePath("nginx")}), 0);
    }
    relay->release();
    ASSERT_TRUE(reached);
    nginx.clear();

    const int piecesAtStop = events.pieces;
    ASSERT_TRUE(waitUntil([&] { return !events.errors.isEmpty(); }))
        << "pieces " << piecesAtStop << " then " << events.pieces << ", uploaded "
        << events.uploaded.size() << ", relay connections " << relay->connections()
        << ", transfer pid " << pidOf("org.docstore.Transfer");
    // Nothing more comes after the failure.
    waitUntil([] { return false; }, 1000);
    ASSERT_EQ(events.errors.size(), 1) << events.errors.join('\n').toStdString();
    const QRegularExpression transport(QStringLiteral("^(12030|12031|12152) \\[.+\\] \\[%1\\]$")
                                           .arg(QRegularExpression::escape(files[0])));
    EXPECT_TRUE(transport.match(events.errors[0]).hasMatch()) << events.errors[0].toStdString();
    EXPECT_TRUE(events.uploaded.isEmpty());
}

} // namespace
