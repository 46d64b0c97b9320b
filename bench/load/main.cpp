// bench_load [CLIENTS [FILES [ROUNDS]]]: a load run of the Connector and Transfer programs on a
// private session bus against an nginx peer, both on loopback. One client alone, then CLIENTS
// (8) at once, each runs a Connector batch of FILES (200) files of mixed sizes (1 KiB to 8 MiB,
// spread evenly over the powers of two) up, down and deleted, and compares every byte it got
// back. Prints the throughput of one client and of all of them together, their ratio, the
// peak resident size of each program, and the processor time each peer (the programs, nginx,
// the bus daemon, the clients) spent per GB moved; the best of ROUNDS (1) runs of each.
//
// Goal: CLIENTS at once reach at least 4x one client's throughput on 8 cores, each program
// under 200 MiB. The run stops with status 1 when any byte differs, anything is left on the
// server or any error is reported. Working files go to the temporary folder (TMPDIR).
#include "connector/connectorproxy.h"
#include "platform/automation/vbarray.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>

#include "../common/benchpeers.h"

namespace {

using benchpeers::readEnvFile;
using benchpeers::run;
using benchpeers::Support;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// One client: its own Connector object, its own folder on the server and its own targets.
// The batch goes up, down and is deleted again, one job after the other.
class Client {
public:
    Client(const QStringList& sources, const QString& work, int number)
        : m_sources(sources), m_folder(QStringLiteral("load%1").arg(number)) {
        QDir(work).mkpath(m_folder);
        for (int i = 0; i < sources.size(); ++i)
            m_targets << QStringLiteral("%1/%2/%3.bin").arg(work, m_folder).arg(i + 1);
    }

    void start() {
        m_connector = ConnectorBusFactory().create();
        IConnector& c = *m_connector;
        QObject::connect(&c, &IConnector::FileUploaded, [this](const QString&, const QString& g) {
            m_guids << g;
            if (m_guids.size() == m_sources.size())
                download();
        });
        QObject::connect(&c, &IConnector::FileDownloaded, [this] {
            if (++m_downloaded == m_targets.size())
                m_connector->setStartDelete(true);
        });
        QObject::connect(&c, &IConnector::FileDeleted, [this] { ++m_deleted; });
        QObject::connect(
            &c, &IConnector::Error, [this](int32_t n, const QString& d, const QString& f) {
                std::fprintf(stderr, "error %d %s %s\n", n, qPrintable(d), qPrintable(f));
                ++m_errors;
            });
        c.setProxyPassword(QString());
        c.setProxyUser(QString());
        c.setServerPath(QStringLiteral("127.0.0.1/%1/").arg(m_folder));
        c.setIsUsingSSL(false);
        c.setChunkSize(32768);
        c.setFiles(QVariant::fromValue(VbStringArray(m_sources, 1)));
        c.setStartUpload(true);
    }
    bool done() const { return m_errors > 0 || m_deleted == m_sources.size(); }
    int errors() const { return m_errors; }
    void finish() { m_connector.reset(); }

    // Files whose copy differs from the source.
    int mismatches() const {
        int differing = 0;
        for (int i = 0; i < m_sources.size(); ++i)
            differing += readAll(m_sources[i]) != readAll(m_targets[i]);
        return differing;
    }
    const QString& folder() const { return m_folder; }

private:
    void download() {
        // The saved GUIDs already hold the uploaded ones, in order.
        m_connector->setFiles(QVariant::fromValue(VbStringArray(m_targets, 1)));
        m_connector->setStartDownload(true);
    }

    QStringList m_sources;
    QStringList m_targets;
    QString m_folder;
    std::unique_ptr<IConnector> m_connector;
    QStringList m_guids;
    int m_downloaded = 0;
    int m_deleted = 0;
    int m_errors = 0;
};

// The peak resident size of a program serving `service`, in MiB; 0 when it does not run.
double peakMiB(const QString& service) {
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(service);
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

// How much processor time each peer of the run used while it ran, in seconds: where the time
// goes tells a busy machine (every peer slowed alike) from a peer that holds up the others.
// A process that starts during the run counts from its start.
class CpuUse {
public:
    enum Peer { Connector, Transfer, Server, Bus, Clients, Count };
    static constexpr const char* Names[Count] = {"Connector", "Transfer", "nginx", "bus daemon",
                                                 "clients"};

    explicit CpuUse(qint64 serverPid) : m_serverPid(serverPid) { sample(true); }
    void sample(bool start = false) {
        const auto servicePid = [](const char* service) -> qint64 {
            const QDBusReply<uint> pid =
                QDBusConnection::sessionBus().interface()->servicePid(service);
            return pid.isValid() ? pid.value() : 0;
        };
        const qint64 pids[Count] = {
            servicePid("org.docstore.Connector"), servicePid("org.docstore.Transfer"), m_serverPid,
            servicePid("org.freedesktop.DBus"), QCoreApplication::applicationPid()};
        for (int peer = 0; peer < Count; ++peer) {
            if (pids[peer] <= 0)
                continue;
            const qint64 ticks = benchpeers::cpuTicks(pids[peer]);
            auto& [first, last] = m_ticks[peer][pids[peer]];
            if (start && first == 0)
                first = ticks;
            last = std::max(last, ticks);
        }
    }
    double seconds(int peer) const {
        qint64 ticks = 0;
        for (const auto& [pid, span] : m_ticks[peer])
            ticks += span.second - span.first;
        return double(ticks) / double(sysconf(_SC_CLK_TCK));
    }

private:
    qint64 m_serverPid;
    std::map<qint64, std::pair<qint64, qint64>> m_ticks[Count]; // pid -> ticks at start, last
};

struct Run {
    double seconds = 0;
    int errors = 0;
    int mismatches = 0;
    double connectorMiB = 0;
    double transferMiB = 0;
    double cpu[CpuUse::Count] = {};
};

Run runClients(int count, const QStringList& sources, const QString& work, qint64 serverPid) {
    std::vector<std::unique_ptr<Client>> clients;
    clients.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        clients.push_back(std::make_unique<Client>(sources, work, i + 1));
    CpuUse cpu(serverPid);
    QElapsedTimer clock;
    clock.start();
    for (auto& c : clients)
        c->start();
    Run r;
    const auto allDone = [&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->done(); });
    };
    // The peak is the programs' own high-water mark, so a look now and then loses nothing (they
    // stay up for seconds after their last object). Looking on every wake-up would put two
    // blocking bus calls behind each progress event and make this client the bottleneck. The
    // loop sleeps until an event comes (the timer's included): this process runs every client
    // and must leave the cores to the programs and the server.
    QTimer wake;
    wake.start(250);
    QElapsedTimer sampled;
    sampled.start();
    while (!allDone() && clock.elapsed() < qint64(30) * 60 * 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (sampled.elapsed() >= 250) {
            r.connectorMiB = std::max(r.connectorMiB, peakMiB("org.docstore.Connector"));
            r.transferMiB = std::max(r.transferMiB, peakMiB("org.docstore.Transfer"));
            cpu.sample();
            sampled.restart();
        }
    }
    r.seconds = clock.nsecsElapsed() / 1e9;
    cpu.sample();
    for (int peer = 0; peer < CpuUse::Count; ++peer)
        r.cpu[peer] = cpu.seconds(peer);
    r.connectorMiB = std::max(r.connectorMiB, peakMiB("org.docstore.Connector"));
    r.transferMiB = std::max(r.transferMiB, peakMiB("org.docstore.Transfer"));
    for (auto& c : clients) {
        r.errors += c->errors() + !c->done();
        r.mismatches += c->mismatches();
        c->finish();
        QDir(work + '/' + c->folder()).removeRecursively();
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int clients = argc > 1 ? QByteArray(argv[1]).toInt() : 8;
    const int files = argc > 2 ? QByteArray(argv[2]).toInt() : 200;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 1;
    QTemporaryDir work;
    if (!work.isValid() || clients <= 0 || files <= 0 || rounds <= 0)
        return 2;
    const QString peerDir = work.filePath("nginx");
    const QString busDir = work.filePath("bus");
    // The server runs as a site runs it: a worker process per core (the tests' single process
    // would serve every client from one thread).
    QProcessEnvironment peerEnv = QProcessEnvironment::systemEnvironment();
    peerEnv.insert("NGINX_WORKERS", QString::number(QThread::idealThreadCount()));
    if (!run(Support + "/peers.sh", {"start-nginx", peerDir}, peerEnv)) {
        std::fprintf(stderr, "cannot start the nginx peer\n");
        return 1;
    }
    const auto peer = readEnvFile(peerDir + "/peer.env");
    QProcessEnvironment busEnv = QProcessEnvironment::systemEnvironment();
    // A job starts at the object's next tick: 10 ms keeps that out of the figures without
    // waking every object's thread a thousand times a second.
    busEnv.insert("DOCSTORE_CONNECTOR_TICK_MS", "10");
    busEnv.insert("DOCSTORE_HTTP_PORT", peer.value("NGINX_HTTP_PORT"));
    busEnv.insert("no_proxy", "127.0.0.1,localhost");
    if (!run(Support + "/private-bus.sh", {"start", busDir, DOCSTORE_DBUS_SERVICE_DIR}, busEnv)) {
        run(Support + "/peers.sh", {"stop", peerDir});
        std::fprintf(stderr, "cannot start the private bus\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + busDir + "/socket").toUtf8());

    int status = 0;
    {
        QCoreApplication app(argc, argv);
        // Sizes from 1 KiB to 8 MiB, each power of two as likely, with a random part.
        QDir(work.path()).mkpath("src");
        QStringList sources;
        qint64 batchBytes = 0;
        QRandomGenerator random(42);
        for (int i = 1; i <= files; ++i) {
            const int shift = 10 + int(random.bounded(13)); // from [1, 2) KiB to [4, 8) MiB
            const qint64 size = (qint64(1) << shift) + random.bounded(qint64(1) << shift);
            QByteArray body(size, '\0');
            random.fillRange(reinterpret_cast<quint32*>(body.data()), body.size() / 4);
            const QString path = work.filePath(QStringLiteral("src/%1.bin").arg(i));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(body);
            sources << path;
            batchBytes += size;
        }
        const QString nginxRoot = peer.value("NGINX_ROOT");
        const qint64 serverPid = readAll(peerDir + "/nginx.pid").trimmed().toLongLong();
        Run one, many;
        for (int round = 0; round < rounds; ++round) {
            const Run a = runClients(1, sources, work.path(), serverPid);
            const Run b = runClients(clients, sources, work.path(), serverPid);
            const auto keep = [round](Run& best, const Run& r) {
                if (round == 0 || r.seconds < best.seconds) {
                    const int errors = best.errors + r.errors;
                    const int mismatches = best.mismatches + r.mismatches;
                    best = r;
                    best.errors = errors;
                    best.mismatches = mismatches;
                } else {
                    best.errors += r.errors;
                    best.mismatches += r.mismatches;
                }
                best.connectorMiB = std::max(best.connectorMiB, r.connectorMiB);
                best.transferMiB = std::max(best.transferMiB, r.transferMiB);
            };
            keep(one, a);
            keep(many, b);
        }
        // Nothing may be left on the server: every batch deleted what it stored.
        int left = 0;
        for (const QString& folder : QDir(nginxRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            left += int(QDir(nginxRoot + '/' + folder).entryList(QDir::Files).size());

        const double moved = 2.0 * double(batchBytes) / 1e6; // up and down, per client
        const double oneRate = moved / one.seconds;
        const double manyRate = clients * moved / many.seconds;
        std::printf("batch: %d files, %.1f MB (1 KiB to 8 MiB), ChunkSize 32768, up, down and "
                    "deleted against nginx on loopback; best of %d\n",
                    files, batchBytes / 1e6, rounds);
        std::printf("%-12s %10s %12s %16s %16s\n", "clients", "seconds", "MB/s moved",
                    "Connector peak", "Transfer peak");
        std::printf("%-12d %10.2f %12.1f %12.1f MiB %12.1f MiB\n", 1, one.seconds, oneRate,
                    one.connectorMiB, one.transferMiB);
        std::printf("%-12d %10.2f %12.1f %12.1f MiB %12.1f MiB\n", clients, many.seconds, manyRate,
                    many.connectorMiB, many.transferMiB);
        std::printf("%d clients reach %.2fx one client's throughput (goal: at least 4x on 8 "
                    "cores; this machine has %d)\n",
                    clients, manyRate / oneRate, QThread::idealThreadCount());
        // Processor time of the best runs, per peer and per GB moved.
        std::printf("%-12s", "CPU s/GB");
        for (const char* name : CpuUse::Names)
            std::printf(" %11s", name);
        std::printf("\n");
        for (const auto& [count, r] : {std::pair{1, &one}, std::pair{clients, &many}}) {
            std::printf("%-12d", count);
            for (double seconds : r->cpu)
                std::printf(" %11.2f", seconds / (count * moved / 1e3));
            std::printf("\n");
        }
        std::printf("errors: %d, files differing: %d, objects left on the server: %d\n",
                    one.errors + many.errors, one.mismatches + many.mismatches, left);
        status = (one.errors || many.errors || one.mismatches || many.mismatches || left) ? 1 : 0;
    }
    run(Support + "/private-bus.sh", {"stop", busDir});
    run(Support + "/peers.sh", {"stop", peerDir});
    return status;
}
