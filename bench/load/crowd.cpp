// bench_load_crowd [CLIENTS]: many users through one Connector program. CLIENTS (200) clients,
// each with a Connector object of its own and one file of 1 MiB, move it up, down (every byte
// compared) and delete it through one Connector and one Transfer program against an nginx peer,
// all at once; then as many direct clients of the Transfer program (a Transfer object each, on a
// connection and thread each) do the same. Both runs go on a private bus with dbus-daemon's
// built-in limits (512 match rules and 128 replies awaited per connection) and on one with the
// desktop session bus's limits. Prints each run's time, the Connector run's time against the
// direct run's (goal: at most 1.5) and each program's peak resident size.
//
// The run stops with status 1 when any client fails, any byte differs or anything is left on
// the server. The clients live in ten worker processes (this program, started again with
// --worker), twenty in each, on one bus connection per process: the programs count a client's
// objects by its process (64 at most of one process).
#include "connector/connectorproxy.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vberror.h"
#include "transfer/server/transferproxy.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "../common/benchpeers.h"

namespace {

using benchpeers::readEnvFile;
using benchpeers::run;
using benchpeers::Support;

constexpr int kProcesses = 10;
constexpr qint64 kFileBytes = 1 << 20;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The peak resident size of the program serving `service`, in MiB; 0 when it does not run.
double peakMiB(const QDBusConnection& bus, const QString& service) {
    const QDBusReply<uint> pid = bus.interface()->servicePid(service);
    if (!pid.isValid())
        return 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid.value()));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Result {
    double seconds = 0;
    int failures = 0;
    double connectorMiB = 0;
    double transferMiB = 0;
};

// Runs the event loop until `done`, sampling the programs' peaks now and then.
void waitSampling(const QDBusConnection& bus, Result& r, const std::function<bool()>& done) {
    QTimer wake;
    wake.start(250);
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < qint64(10) * 60 * 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        r.connectorMiB = std::max(r.connectorMiB, peakMiB(bus, "org.docstore.Connector"));
        r.transferMiB = std::max(r.transferMiB, peakMiB(bus, "org.docstore.Transfer"));
    }
}

struct ConnectorClient {
    std::unique_ptr<IConnector> connector;
    QString source, target;
    bool deleted = false;
    int errors = 0;
};

// The Connector clients [first, first + count), in this worker process, on one connection.
int connectorClients(const QString& address, int first, int count, const QString& work) {
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("crowd"));
    std::vector<ConnectorClient> clients(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        ConnectorClient& c = clients[size_t(k)];
        c.source = QStringLiteral("%1/src/%2.bin").arg(work).arg(i);
        c.target = QStringLiteral("%1/back/c%2.bin").arg(work).arg(i);
        try {
            c.connector = ConnectorBusFactory(bus).create();
        } catch (const VbError& e) {
            std::fprintf(stderr, "client %d: %s\n", i, qPrintable(e.description));
            ++c.errors;
            continue;
        }
        IConnector& con = *c.connector;
        QObject::connect(&con, &IConnector::FileUploaded, [&c] {
            c.connector->setFiles(QVariant::fromValue(VbStringArray({c.target}, 1)));
            c.connector->setStartDownload(true);
        });
        QObject::connect(&con, &IConnector::FileDownloaded,
                         [&c] { c.connector->setStartDelete(true); });
        QObject::connect(&con, &IConnector::FileDeleted, [&c] { c.deleted = true; });
        QObject::connect(&con, &IConnector::Error,
                         [&c, i](int32_t n, const QString& d, const QString& f) {
                             std::fprintf(stderr, "client %d: error %d %s %s\n", i, n,
                                          qPrintable(d), qPrintable(f));
                             ++c.errors;
                         });
        con.setProxyPassword(QString());
        con.setProxyUser(QString());
        con.setServerPath(QStringLiteral("127.0.0.1/crowd/"));
        con.setIsUsingSSL(false);
        con.setChunkSize(32768);
        con.setFiles(QVariant::fromValue(VbStringArray({c.source}, 1)));
        con.setStartUpload(true);
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(10) * 60 * 1000 &&
           !std::all_of(clients.begin(), clients.end(),
                        [](const ConnectorClient& c) { return c.deleted || c.errors > 0; }))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 250);
    int failures = 0;
    for (ConnectorClient& c : clients) {
        failures += c.errors > 0 || !c.deleted || readAll(c.target) != readAll(c.source);
        c.connector.reset();
    }
    clients.clear();
    QDBusConnection::disconnectFromBus(QStringLiteral("crowd"));
    return failures;
}

// One direct client on a thread and connection of its own: a Transfer object moves the file up,
// down and deletes it.
bool directClient(const QString& address, int number, const QString& source,
                  const QString& target) {
    const QString name = QStringLiteral("direct%1").arg(number);
    bool ok = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        try {
            TransferBusFactory factory(bus);
            std::unique_ptr<ITransfer> t = factory.create();
            QString guid;
            int errors = 0;
            bool deleted = false;
            QObject::connect(t.get(), &ITransfer::Uploaded,
                             [&](const QString&, const QString& g) { guid = g; });
            QObject::connect(t.get(), &ITransfer::Deleted, [&] { deleted = true; });
            QObject::connect(
                t.get(), &ITransfer::Error, [&](int32_t n, const QString& d, const QString&) {
                    std::fprintf(stderr, "direct %d: error %d %s\n", number, n, qPrintable(d));
                    ++errors;
                });
            t->setChunkSize(32768);
            t->setServerPath(QStringLiteral("127.0.0.1/crowd/"));
            t->setFileName(source);
            t->UploadFile();
            t->setFileName(target);
            t->setSavedGUID(guid);
            t->DownloadFile();
            t->DeleteFile();
            ok = errors == 0 && deleted && !guid.isEmpty() && readAll(source) == readAll(target);
        } catch (const VbError& e) {
            std::fprintf(stderr, "direct %d: %s\n", number, qPrintable(e.description));
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return ok;
}

// The direct clients [first, first + count), in this worker process, a thread each.
int directClients(const QString& address, int first, int count, const QString& work) {
    std::atomic<int> failures{0};
    std::vector<QThread*> threads;
    for (int i = first; i < first + count; ++i) {
        QThread* thread = QThread::create([&, i] {
            failures += !directClient(address, i, QStringLiteral("%1/src/%2.bin").arg(work).arg(i),
                                      QStringLiteral("%1/back/d%2.bin").arg(work).arg(i));
        });
        thread->start();
        threads.push_back(thread);
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    return failures;
}

// One run: `count` clients of `kind` ("connector" or "direct") in kProcesses worker processes
// at once, timed from the first worker's start to the last one's end.
Result runWorkers(const QString& kind, const QString& address, int count, const QString& work) {
    QDBusConnection watch = QDBusConnection::connectToBus(address, QStringLiteral("watch"));
    Result r;
    std::vector<std::unique_ptr<QProcess>> workers;
    QElapsedTimer clock;
    clock.start();
    for (int p = 0; p < kProcesses; ++p) {
        const int first = p * count / kProcesses;
        const int last = (p + 1) * count / kProcesses;
        auto worker = std::make_unique<QProcess>();
        worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker->start(QCoreApplication::applicationFilePath(),
                      {"--worker", kind, address, work, QString::number(first),
                       QString::number(last - first)});
        workers.push_back(std::move(worker));
    }
    waitSampling(watch, r, [&] {
        return std::all_of(workers.begin(), workers.end(),
                           [](const auto& w) { return w->state() == QProcess::NotRunning; });
    });
    r.seconds = clock.nsecsElapsed() / 1e9;
    for (int p = 0; p < kProcesses; ++p) {
        QProcess& w = *workers[size_t(p)];
        w.waitForFinished();
        bool ok = false;
        const int failed = w.readAllStandardOutput().trimmed().toInt(&ok);
        const int clients = (p + 1) * count / kProcesses - p * count / kProcesses;
        r.failures += ok && w.exitStatus() == QProcess::NormalExit ? failed : clients;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("watch"));
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // --worker KIND ADDRESS WORK FIRST COUNT: the clients of one worker process; prints how many
    // failed.
    if (argc == 7 && QByteArray(argv[1]) == "--worker") {
        QCoreApplication app(argc, argv);
        const QString kind = QString::fromUtf8(argv[2]);
        const QString address = QString::fromUtf8(argv[3]);
        const QString work = QString::fromUtf8(argv[4]);
        const int first = QByteArray(argv[5]).toInt();
        const int count = QByteArray(argv[6]).toInt();
        const int failures = kind == QLatin1String("connector")
                                 ? connectorClients(address, first, count, work)
                                 : directClients(address, first, count, work);
        std::printf("%d\n", failures);
        return 0;
    }
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    QTemporaryDir work;
    if (!work.isValid() || count <= 0)
        return 2;
    const QString peerDir = work.filePath("nginx");
    QProcessEnvironment peerEnv = QProcessEnvironment::systemEnvironment();
    peerEnv.insert("NGINX_WORKERS", QString::number(QThread::idealThreadCount()));
    if (!run(Support + "/peers.sh", {"start-nginx", peerDir}, peerEnv)) {
        std::fprintf(stderr, "cannot start the nginx peer\n");
        return 1;
    }
    const auto peer = readEnvFile(peerDir + "/peer.env");
    const QString nginxRoot = peer.value("NGINX_ROOT");
    QDir(nginxRoot).mkpath("crowd");

    int status = 0;
    QCoreApplication app(argc, argv);
    QDir(work.path()).mkpath("src");
    QDir(work.path()).mkpath("back");
    QRandomGenerator random(7);
    for (int i = 0; i < count; ++i) {
        QByteArray body(kFileBytes, '\0');
        random.fillRange(reinterpret_cast<quint32*>(body.data()), body.size() / 4);
        const QString path = work.filePath(QStringLiteral("src/%1.bin").arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(body);
    }
    std::printf("%d clients, one file of 1 MiB each, ChunkSize 32768, up, down and deleted "
                "against nginx on loopback, all at once, from %d processes\n",
                count, kProcesses);
    std::printf("%-16s %-10s %10s %10s %16s %16s\n", "bus limits", "clients", "seconds", "failures",
                "Connector peak", "Transfer peak");
    for (const QString limits : {"", "desktop"}) {
        const QString busDir = work.filePath(limits.isEmpty() ? "bus-builtin" : "bus-desktop");
        QProcessEnvironment busEnv = QProcessEnvironment::systemEnvironment();
        busEnv.insert("DOCSTORE_CONNECTOR_TICK_MS", "10");
        busEnv.insert("DOCSTORE_HTTP_PORT", peer.value("NGINX_HTTP_PORT"));
        busEnv.insert("no_proxy", "127.0.0.1,localhost");
        busEnv.insert("PRIVATE_BUS_LIMITS", limits);
        if (!run(Support + "/private-bus.sh", {"start", busDir, DOCSTORE_DBUS_SERVICE_DIR},
                 busEnv)) {
            std::fprintf(stderr, "cannot start the private bus\n");
            status = 1;
            break;
        }
        const QString address = "unix:path=" + busDir + "/socket";
        const Result connector = runWorkers("connector", address, count, work.path());
        const Result direct = runWorkers("direct", address, count, work.path());
        const QString label = limits.isEmpty() ? "built-in" : "desktop";
        std::printf("%-16s %-10s %10.2f %10d %12.1f MiB %12.1f MiB\n", qPrintable(label),
                    "Connector", connector.seconds, connector.failures, connector.connectorMiB,
                    connector.transferMiB);
        std::printf("%-16s %-10s %10.2f %10d %16s %12.1f MiB\n", qPrintable(label), "direct",
                    direct.seconds, direct.failures, "-", direct.transferMiB);
        std::printf("%-16s Connector time / direct time: %.2f (goal: at most 1.5)\n",
                    qPrintable(label), connector.seconds / direct.seconds);
        std::fflush(stdout);
        run(Support + "/private-bus.sh", {"stop", busDir});
        status |= connector.failures || direct.failures ? 1 : 0;
    }
    const QStringList leftNames = QDir(nginxRoot + "/crowd").entryList(QDir::Files);
    const int left = int(leftNames.size());
    std::printf("objects left on the server: %d %s\n", left, qPrintable(leftNames.join(' ')));
    status |= left ? 1 : 0;
    run(Support + "/peers.sh", {"stop", peerDir});
    return status;
}
