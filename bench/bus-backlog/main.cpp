// bench_bus_backlog [CREATES]: a backlog of Creates against the Transfer program, on a private
// bus with the desktop session bus's limits (50,000 replies awaited per connection).
//
// This process holds 64 Transfer objects whose downloads wait on a store that takes the
// connection and never answers, releases them without waiting for the answers (they stay ending)
// and sends CREATES (20,000) Creates on one connection without waiting. Meanwhile another process
// creates an object at +0.3, +10, +16, +20 and +25 s (goal: each answered within 2 s), and an
// honest client calls its own object every 0.2 s for 27 s (goal: none over 1 s). Prints how the
// Creates were answered (every one must be), when the last answer came, the processor time the
// Transfer program spent, and each figure beside its goal; the status is 1 when a goal is missed.
//
// The two other clients are this program started again (--creates, --calls), each a process of
// its own: the program counts a client's objects by its process.
//
// Then the cost of a large queue of waiting Creates, on the same bus against a server of the
// bus layer in this process whose share per process is as large as the queue: N ending objects
// and N Creates waiting at once (N = 2,000, 8,000 and 32,000). It prints, per waiting Create, the
// server thread's processor time to take it in, to refuse it once its wait is over, and to serve
// it when an ending object finishes (an object made for each): a cost that grows with the queue
// would show as a figure per Create that grows with N.
#include "platform/ipc/busserver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "../common/benchpeers.h"

namespace {

using benchpeers::run;
using benchpeers::Support;

const QString Service = QStringLiteral("org.docstore.Transfer");
const QString Iface = QStringLiteral("org.docstore.Transfer");
constexpr int kHeld = 64;
constexpr int kCallSeconds = 27;
constexpr double kCreateGoal = 2.0;
constexpr double kCallGoal = 1.0;
const std::vector<double> kCreateMoments = {0.3, 10, 16, 20, 25};

QDBusMessage method(const QString& path, const QString& iface, const QString& member) {
    return QDBusMessage::createMethodCall(Service, path, iface, member);
}

QDBusMessage createCall() {
    return method(QStringLiteral("/"), QStringLiteral("org.docstore.Factory"),
                  QStringLiteral("Create"));
}

QDBusMessage setCall(const QString& path, const QString& name, const QVariant& value) {
    QDBusMessage call =
        method(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    call << Iface << name << QVariant::fromValue(QDBusVariant(value));
    return call;
}

QString objectOf(const QDBusMessage& answer) {
    return answer.type() == QDBusMessage::ReplyMessage
               ? answer.arguments().value(0).value<QDBusObjectPath>().path()
               : QString();
}

// Waits for the moment `ms` after the shared start (milliseconds since the epoch).
void sleepUntil(qint64 ms) {
    const qint64 left = ms - QDateTime::currentMSecsSinceEpoch();
    if (left > 0)
        QThread::msleep(left);
}

qint64 readStart() {
    std::string line;
    std::getline(std::cin, line);
    return std::stoll(line);
}

// --creates ADDRESS: a Create at each moment, timed, its object released again.
int createsWorker(const QString& address) {
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("creates"));
    if (!bus.isConnected())
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    const qint64 start = readStart();
    for (const double moment : kCreateMoments) {
        sleepUntil(start + qint64(moment * 1000));
        QElapsedTimer timer;
        timer.start();
        const QDBusMessage answer = bus.call(createCall(), QDBus::Block, 60000);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const QString path = objectOf(answer);
        std::printf("create %.1f %.3f %s\n", moment, seconds,
                    qPrintable(path.isEmpty() ? answer.errorName() : path));
        std::fflush(stdout);
        if (!path.isEmpty())
            bus.call(method(path, Iface, QStringLiteral("Release")));
    }
    return 0;
}

// --calls ADDRESS: its own object, called every 0.2 s; prints the calls, the slowest, the median
// and the failures.
int callsWorker(const QString& address) {
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("calls"));
    const QString path = objectOf(bus.call(createCall(), QDBus::Block, 60000));
    if (path.isEmpty())
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    const qint64 start = readStart();
    std::vector<double> times;
    int failures = 0;
    for (qint64 at = start; at < start + qint64(kCallSeconds) * 1000; at += 200) {
        sleepUntil(at);
        QElapsedTimer timer;
        timer.start();
        const QDBusMessage answer =
            bus.call(method(path, Iface, QStringLiteral("CreateGUID")), QDBus::Block, 60000);
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
        failures += answer.type() == QDBusMessage::ReplyMessage ? 0 : 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("calls %zu %.3f %.3f %d\n", times.size(), times.back(), times[times.size() / 2],
                failures);
    bus.call(method(path, Iface, QStringLiteral("Release")));
    return 0;
}

// A store that takes every connection and never answers: the downloads it serves stay under way.
class SilentStore {
public:
    SilentStore() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(m_fd, 1024) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            pollfd p{m_fd, POLLIN, 0};
            while (!m_stop) {
                if (poll(&p, 1, 100) > 0)
                    if (const int fd = accept(m_fd, nullptr, nullptr); fd >= 0) {
                        m_taken.push_back(fd);
                        ++m_count;
                    }
            }
        });
    }
    ~SilentStore() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : m_taken)
            close(fd);
        close(m_fd);
    }
    SilentStore(const SilentStore&) = delete;
    SilentStore& operator=(const SilentStore&) = delete;
    int port() const { return m_port; }
    int connections() const { return m_count; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    std::vector<int> m_taken;
    std::thread m_thread;
};

// The processor time, user and system, the process `pid` has spent, in seconds.
double cpuSeconds(uint pid) {
    return double(benchpeers::cpuTicks(pid)) / double(sysconf(_SC_CLK_TCK));
}

// An object that, while `linger` is set, stays ending after its release until finishOne().
class Lingering : public BusServedObject {
public:
    static inline bool linger = true;
    static inline QList<Lingering*> ending;
    static void finishOne() {
        if (!ending.isEmpty())
            emit ending.takeFirst()->finished();
    }
    QString introspectionXml() const override { return {}; }
    void handleCall(const QDBusMessage& msg) override { reply(msg); }
    void release() override {
        if (linger)
            ending << this;
        else
            emit finished();
    }
};

// Sends `count` Creates on `bus` without waiting and runs the event loop until every one is
// answered; the paths of the objects made.
QStringList createAll(const QDBusConnection& bus, const QDBusMessage& create, int count) {
    QStringList paths;
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(create, 120000));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                         [&](QDBusPendingCallWatcher* w) {
                             ++answered;
                             if (const QString path = objectOf(w->reply()); !path.isEmpty())
                                 paths << path;
                             w->deleteLater();
                         });
    }
    while (answered < count)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return paths;
}

// The processor time the calling thread has spent, in seconds.
double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One row of the queue's cost for `count` waiting Creates; false when an answer was missing.
bool queueRow(const QString& address, int count) {
    const QString service = QStringLiteral("org.docstore.Backlog");
    const QDBusConnection serverBus = QDBusConnection::connectToBus(address, "queue-server");
    QDBusConnection bus = QDBusConnection::connectToBus(address, "queue-client");
    QThread thread;
    QObject context;
    thread.start();
    context.moveToThread(&thread);
    BusServer* server = nullptr;
    const auto onServer = [&](const std::function<void()>& f) {
        QMetaObject::invokeMethod(&context, f, Qt::BlockingQueuedConnection);
    };
    const auto serverCpu = [&] {
        double cpu = 0;
        onServer([&] { cpu = threadCpu(); });
        return cpu;
    };
    constexpr int waitMs = 20000;
    bool started = false;
    QString error;
    onServer([&] {
        server = new BusServer(
            serverBus, service, service, [] { return new Lingering; }, 60000);
        server->setLimits(count, 0);
        server->setEndingWaitMs(waitMs);
        started = server->start(&error);
    });
    Lingering::linger = true;
    const QDBusMessage create = QDBusMessage::createMethodCall(
        service, QStringLiteral("/"), QStringLiteral("org.docstore.Factory"),
        QStringLiteral("Create"));
    // Answered by the server after every call sent before it on the same connection.
    const QDBusMessage mark = QDBusMessage::createMethodCall(
        service, QStringLiteral("/objects"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    const auto releaseAll = [&](const QStringList& paths) {
        for (const QString& path : paths)
            bus.asyncCall(QDBusMessage::createMethodCall(service, path, service, "Release"));
        bus.call(mark);
    };
    // Fills the queue: `count` ending objects, then `count` Creates behind them; the server
    // thread's processor time taking those in, and the time from the first sent to the last taken
    // in in `ms`.
    QElapsedTimer clock;
    const auto fill = [&](QList<QDBusPendingCallWatcher*>* waiting, qint64* ms) {
        releaseAll(createAll(bus, create, count));
        const double before = serverCpu();
        clock.start();
        for (int i = 0; i < count; ++i)
            *waiting << new QDBusPendingCallWatcher(bus.asyncCall(create, 120000));
        bus.call(mark);
        *ms = clock.elapsed();
        return serverCpu() - before;
    };
    const auto answered = [](const QList<QDBusPendingCallWatcher*>& calls) {
        return std::all_of(calls.cbegin(), calls.cend(),
                           [](QDBusPendingCallWatcher* w) { return w->isFinished(); });
    };

    bool ok = started;
    QList<QDBusPendingCallWatcher*> expiring;
    if (!started)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    qint64 intakeMs = 0;
    const double intake = started ? fill(&expiring, &intakeMs) : 0;
    // Taken in before the first wait ends, or the figures below mix.
    const bool apart = intakeMs < waitMs;
    const double beforeExpiry = serverCpu();
    clock.restart();
    while (ok && !answered(expiring)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
        ok = clock.elapsed() < 120000;
    }
    const double expiry = serverCpu() - beforeExpiry;
    const int refused = int(
        std::count_if(expiring.cbegin(), expiring.cend(), [](auto* w) { return w->isError(); }));
    ok = ok && refused == count;
    qDeleteAll(expiring);

    // Another queue, served when one of its ending objects finishes.
    onServer([&] {
        while (!Lingering::ending.isEmpty())
            Lingering::finishOne();
        server->setEndingWaitMs(120000);
    });
    QList<QDBusPendingCallWatcher*> served;
    if (ok)
        fill(&served, &intakeMs);
    const double beforeServe = serverCpu();
    onServer([] { Lingering::finishOne(); });
    clock.restart();
    while (ok && !answered(served)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ok = clock.elapsed() < 120000;
    }
    const double serve = serverCpu() - beforeServe;
    ok = ok && std::none_of(served.cbegin(), served.cend(), [](auto* w) { return w->isError(); });
    qDeleteAll(served);

    std::printf("  %6d %14.1f %14.1f %14.1f%s\n", count, intake / count * 1e6, expiry / count * 1e6,
                serve / count * 1e6,
                apart ? "" : "  (the first waits ended while they were taken in)");
    std::fflush(stdout);
    onServer([&] {
        Lingering::linger = false;
        Lingering::ending.clear();
        delete server;
    });
    thread.quit();
    thread.wait();
    for (const char* name : {"queue-server", "queue-client"})
        QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    return ok;
}

bool readLine(QProcess& p, QByteArray* line, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!p.canReadLine()) {
        if (timer.elapsed() > ms || p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(100);
    }
    *line = p.readLine().trimmed();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--creates"))
        return createsWorker(args.value(2));
    if (args.value(1) == QLatin1String("--calls"))
        return callsWorker(args.value(2));
    const int creates = args.size() > 1 ? args[1].toInt() : 20000;

    SilentStore store;
    QTemporaryDir work;
    if (store.port() == 0 || !work.isValid()) {
        std::fprintf(stderr, "cannot listen on loopback or make a folder\n");
        return 1;
    }
    const QString busDir = work.filePath(QStringLiteral("bus"));
    QProcessEnvironment busEnv = QProcessEnvironment::systemEnvironment();
    busEnv.insert("DOCSTORE_HTTP_PORT", QString::number(store.port()));
    busEnv.insert("no_proxy", "127.0.0.1,localhost");
    busEnv.insert("PRIVATE_BUS_LIMITS", "desktop");
    if (!run(Support + "/private-bus.sh", {"start", busDir, DOCSTORE_DBUS_SERVICE_DIR}, busEnv)) {
        std::fprintf(stderr, "cannot start the private bus\n");
        return 1;
    }
    const QString address = "unix:path=" + busDir + "/socket";
    int status = 0;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("backlog"));
        QProcess createsProcess;
        QProcess callsProcess;
        createsProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        callsProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        createsProcess.start(app.applicationFilePath(), {"--creates", address});
        callsProcess.start(app.applicationFilePath(), {"--calls", address});
        QByteArray line;
        if (!readLine(createsProcess, &line, 120000) || !readLine(callsProcess, &line, 120000)) {
            std::fprintf(stderr, "the other clients did not start\n");
            run(Support + "/private-bus.sh", {"stop", busDir});
            return 1;
        }
        const uint pid = bus.interface()->servicePid(Service).value();

        // The held objects: each waits on its download, then is released unwaited.
        QStringList held;
        for (int i = 0; i < kHeld; ++i) {
            const QString path = objectOf(bus.call(createCall()));
            if (path.isEmpty())
                break;
            bus.call(setCall(path, "FileName", work.filePath(QStringLiteral("down-%1").arg(i))));
            bus.call(setCall(path, "ServerPath", "127.0.0.1/dav/"));
            bus.call(setCall(path, "SavedGUID", QString(32, QChar(u'a' + i % 6))));
            bus.call(setCall(path, "ChunkSize", 32768));
            bus.asyncCall(method(path, Iface, "DownloadFile"), 600000);
            held << path;
        }
        QElapsedTimer wait;
        wait.start();
        while (store.connections() < kHeld && wait.elapsed() < 60000)
            QThread::msleep(10);
        if (held.size() < kHeld || store.connections() < kHeld) {
            std::fprintf(stderr, "only %lld objects and %d downloads under way\n",
                         qlonglong(held.size()), store.connections());
            run(Support + "/private-bus.sh", {"stop", busDir});
            return 1;
        }
        for (const QString& path : held)
            bus.asyncCall(method(path, Iface, "Release"));
        const double cpuBefore = cpuSeconds(pid);

        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        const QByteArray startLine = QByteArray::number(start) + '\n';
        createsProcess.write(startLine);
        callsProcess.write(startLine);
        QElapsedTimer clock;
        clock.start();
        int answered = 0;
        int objects = 0;
        double lastAnswer = 0;
        QMap<QString, int> errors; // the text (or the name) of each error, and how often
        for (int i = 0; i < creates; ++i) {
            auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(createCall(), 120000), &app);
            QObject::connect(
                watcher, &QDBusPendingCallWatcher::finished, [&](QDBusPendingCallWatcher* w) {
                    ++answered;
                    lastAnswer = double(clock.nsecsElapsed()) / 1e9;
                    const QDBusMessage answer = w->reply();
                    if (const QString path = objectOf(answer); !path.isEmpty()) {
                        ++objects;
                        bus.asyncCall(method(path, Iface, "Release"));
                    } else {
                        ++errors[answer.errorName() == QLatin1String("org.freedesktop.DBus.Error."
                                                                     "LimitsExceeded")
                                     ? answer.errorMessage()
                                     : answer.errorName()];
                    }
                    w->deleteLater();
                });
        }
        const double sent = double(clock.nsecsElapsed()) / 1e9;
        while ((answered < creates || createsProcess.state() != QProcess::NotRunning ||
                callsProcess.state() != QProcess::NotRunning) &&
               clock.elapsed() < 150000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        const double cpu = cpuSeconds(pid) - cpuBefore;

        std::printf("%d Creates on one connection beside %d ending Transfer objects, bus with the "
                    "desktop session bus's limits\n",
                    creates, kHeld);
        std::printf("  sent within %.2f s; %d answered (goal: all), the last at +%.2f s; "
                    "%d objects\n",
                    sent, answered, lastAnswer, objects);
        for (auto it = errors.cbegin(); it != errors.cend(); ++it)
            std::printf("  %6d x %s\n", it.value(), qPrintable(it.key()));
        std::printf("  Transfer program processor time meanwhile: %.2f s\n", cpu);
        status |= answered == creates ? 0 : 1;

        std::printf("another process's Create (goal: under %.0f s each)\n", kCreateGoal);
        int createsSeen = 0;
        while (readLine(createsProcess, &line, 0)) {
            const QList<QByteArray> f = line.split(' ');
            const double seconds = f.value(2).toDouble();
            std::printf("  at +%5s s: %6.3f s  %s\n", f.value(1).constData(), seconds,
                        f.value(3).constData());
            status |= seconds < kCreateGoal && f.value(3).startsWith("/objects/") ? 0 : 1;
            ++createsSeen;
        }
        status |= createsSeen == int(kCreateMoments.size()) ? 0 : 1;
        if (readLine(callsProcess, &line, 0)) {
            const QList<QByteArray> f = line.split(' ');
            const double slowest = f.value(2).toDouble();
            std::printf("an honest client's call every 0.2 s: %s calls, slowest %.3f s (goal: "
                        "under %.0f s), median %.3f s, %s failed\n",
                        f.value(1).constData(), slowest, kCallGoal, f.value(3).toDouble(),
                        f.value(4).constData());
            status |= slowest < kCallGoal && f.value(4) == "0" ? 0 : 1;
        } else {
            std::printf("an honest client's calls: no figures\n");
            status = 1;
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("backlog"));

    std::printf("a queue of waiting Creates against the bus layer in this process, its share as "
                "large (server thread's processor time per waiting Create)\n");
    std::printf("  %6s %14s %14s %14s\n", "queue", "take in (us)", "refuse (us)", "serve (us)");
    for (const int count : {2000, 8000, 32000})
        status |= queueRow(address, count) ? 0 : 1;
    run(Support + "/private-bus.sh", {"stop", busDir});
    return status;
}
