// The bus layer: a server and its clients in one process, each on a connection of its own to a
// private session bus.
#include "platform/ipc/busclient.h"
#include "platform/ipc/busserver.h"

#include "support/eventloop.h"
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

const QString Service = QStringLiteral("org.docstore.Test");
const QString Iface = QStringLiteral("org.docstore.Test");

// Answers Count(i n) with n signals Tick(i), then the reply n; Notify(o) calls Ping(s) on the
// caller's object at that path and replies with whether that call was answered; the properties
// Name (text) and Any (any value) can be set.
class Counter : public BusServedObject {
    Q_OBJECT
public:
    static inline QMutex mutex;
    static inline QStringList released;
    static inline QStringList written; // "name=value" of each property set
    static QStringList releasedPaths() {
        QMutexLocker lock(&mutex);
        return released;
    }
    QString introspectionXml() const override {
        return QStringLiteral("  <interface name=\"org.docstore.Test\"/>\n");
    }
    void handleCall(const QDBusMessage& msg) override {
        if (msg.member() == QLatin1String("Count")) {
            const int n = msg.arguments().value(0).toInt();
            for (int i = 1; i <= n; ++i)
                sendSignal(Iface, QStringLiteral("Tick"), {i});
            reply(msg, {n});
        } else if (msg.member() == QLatin1String("Set")) {
            const auto store = [](const QString& name) {
                return [name](const QVariant& v) {
                    QMutexLocker lock(&mutex);
                    written << name + '=' + v.toString();
                };
            };
            setPropertyFrom(
                msg, Iface,
                {{QStringLiteral("Name"), {QMetaType::fromType<QString>(), store("Name")}},
                 {QStringLiteral("Any"), {QMetaType(), store("Any")}}});
        } else if (msg.member() == QLatin1String("Notify")) {
            QDBusMessage ping = QDBusMessage::createMethodCall(
                msg.service(), msg.arguments().value(0).value<QDBusObjectPath>().path(),
                QStringLiteral("org.docstore.TestEvents"), QStringLiteral("Ping"));
            ping << QStringLiteral("hello");
            reply(msg, {bus().call(ping).type() == QDBusMessage::ReplyMessage});
        } else {
            replyError(msg, QDBusError::errorString(QDBusError::UnknownMethod), msg.member());
        }
    }
    void release() override {
        QMutexLocker lock(&mutex);
        released << path();
        if (linger)
            lingering << this; // ends when finishLingering() says so
        else
            emit finished();
    }
    // While set, a released object does not end until finishLingering() (on the server's
    // thread), as one whose call is still under way.
    static inline bool linger = false;
    static inline QList<Counter*> lingering;
    static void finishLingering(int count) {
        for (int i = 0; i < count && !lingering.isEmpty(); ++i)
            emit lingering.takeFirst()->finished();
    }
};

class Receiver : public QObject {
    Q_OBJECT
public:
    QList<int> ticks;
public slots:
    void onTick(int i) { ticks << i; }
};

// The server runs on a thread of its own, as it would in its own program: the client's blocking
// calls on the main thread must not hold it up. It ends a second after its last object is gone
// (or after it started, when nobody comes), long enough for a loaded machine to reach it.
class IpcTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        serverBus = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                  QStringLiteral("server"));
        ASSERT_TRUE(serverBus.isConnected());
        Counter::released.clear();
        Counter::written.clear();
        Counter::linger = false;
        Counter::lingering.clear();
        thread.start();
        context.moveToThread(&thread);
        bool started = false;
        QString error;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                server = new BusServer(
                    serverBus, Service, Iface, [] { return new Counter; }, 1000);
                QObject::connect(server, &BusServer::idle, [this] { ++idles; });
                started = server->start(&error);
            },
            Qt::BlockingQueuedConnection);
        ASSERT_TRUE(started) << error.toStdString();
    }
    void TearDown() override {
        QMetaObject::invokeMethod(
            &context, [&] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    }
    void onServer(const std::function<void()>& f) {
        QMetaObject::invokeMethod(&context, f, Qt::BlockingQueuedConnection);
    }
    // Sets the bounds and the wait for room among the ending objects, has released objects stay
    // ending until finishLingering(), and makes and releases two objects of this process.
    void twoEnding(int perProcess, int total, int endingWaitMs) {
        onServer([&] {
            server->setLimits(perProcess, total);
            server->setEndingWaitMs(endingWaitMs);
            Counter::linger = true;
        });
        QString error;
        auto a = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
        auto b = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
        ASSERT_TRUE(a && b) << error.toStdString();
        ASSERT_TRUE(a->release());
        ASSERT_TRUE(b->release());
    }
    int objectCount() {
        int count = 0;
        QMetaObject::invokeMethod(
            &context, [&] { count = server->objectCount(); }, Qt::BlockingQueuedConnection);
        return count;
    }

    QDBusConnection serverBus{QString()};
    QThread thread;
    QObject context;
    BusServer* server = nullptr;
    std::atomic<int> idles{0};
};

TEST_F(IpcTest, CallDeliversTheObjectsSignalsBeforeItReturns) {
    QString error;
    auto handle = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
    ASSERT_TRUE(handle) << error.toStdString();
    EXPECT_TRUE(handle->path().startsWith("/objects/"));
    Receiver receiver;
    ASSERT_TRUE(handle->connectSignal("Tick", &receiver, SLOT(onTick(int))));
    const QDBusMessage reply = handle->call("Count", {5});
    EXPECT_EQ(reply.arguments().value(0).toInt(), 5);
    EXPECT_EQ(receiver.ticks, (QList<int>{1, 2, 3, 4, 5}));

    // Set-only properties: nothing can be read back.
    QDBusMessage get = QDBusMessage::createMethodCall(handle->owner(), handle->path(),
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << Iface << QStringLiteral("ProxyPassword");
    EXPECT_EQ(QDBusConnection::sessionBus().call(get).type(), QDBusMessage::ErrorMessage);

    // An event sink is called, and the caller waits for it.
    QStringList pings;
    BusEventSink sink(QDBusConnection::sessionBus(), QString(), handle->owner(),
                      [&](const QString& member, const QVariantList& args) {
                          pings << member + ' ' + args.value(0).toString();
                      });
    ASSERT_TRUE(sink.isRegistered());
    const QDBusMessage notified =
        handle->call("Notify", {QVariant::fromValue(QDBusObjectPath(sink.path()))});
    EXPECT_TRUE(notified.arguments().value(0).toBool());
    EXPECT_EQ(pings, QStringList{"Ping hello"});

    // Another program on the bus cannot raise the object's events.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
    ASSERT_TRUE(other.isConnected());
    QDBusMessage forged = QDBusMessage::createMethodCall(
        QDBusConnection::sessionBus().baseService(), sink.path(), QString(), "Ping");
    forged << QStringLiteral("forged");
    // The sink answers on this thread: wait for the answer with the event loop running.
    QDBusPendingCall refused = other.asyncCall(forged);
    ASSERT_TRUE(waitUntil([&] { return refused.isFinished(); }));
    EXPECT_EQ(refused.error().type(), QDBusError::AccessDenied);
    EXPECT_EQ(pings, QStringList{"Ping hello"});
    QDBusConnection::disconnectFromBus("other");
}

TEST_F(IpcTest, PropertySetChecksInterfaceNameAndType) {
    QString error;
    auto handle = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
    ASSERT_TRUE(handle) << error.toStdString();
    struct Case {
        QString interface;
        QString name;
        QVariant value;
        QString error; // empty: the write succeeds
    } cases[] = {
        {Iface, "Name", QStringLiteral("ann"), {}},
        {QString(), "Name", QStringLiteral("bob"), {}},
        {Iface, "Any", 7, {}},
        {Iface, "Name", 7, QDBusError::errorString(QDBusError::InvalidSignature)},
        {Iface, "Size", QStringLiteral("x"), QDBusError::errorString(QDBusError::UnknownProperty)},
        {"org.docstore.Other", "Name", QStringLiteral("x"),
         QDBusError::errorString(QDBusError::InvalidArgs)},
    };
    for (const Case& c : cases) {
        QDBusMessage set = QDBusMessage::createMethodCall(handle->owner(), handle->path(),
                                                          "org.freedesktop.DBus.Properties", "Set");
        set << c.interface << c.name << QVariant::fromValue(QDBusVariant(c.value));
        const QDBusMessage answer = QDBusConnection::sessionBus().call(set);
        if (c.error.isEmpty())
            EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << c.name.toStdString();
        else
            EXPECT_EQ(answer.errorName(), c.error) << c.name.toStdString();
    }
    QMutexLocker lock(&Counter::mutex);
    EXPECT_EQ(Counter::written, (QStringList{"Name=ann", "Name=bob", "Any=7"}));
}

// The text the objects' properties hold is counted in bytes (two per UTF-16 unit, and an
// array's entries their place besides): a write that would take its object or the whole server
// past its bound is refused with LimitsExceeded and never reaches the object; a shorter value
// gives back what the longer one held, and so does an object that ends.
TEST_F(IpcTest, TextIsBoundedPerObjectAndInAll) {
    QMetaObject::invokeMethod(
        &context, [&] { server->setTextLimits(1000, 2000); }, Qt::BlockingQueuedConnection);
    QString error;
    std::unique_ptr<BusObjectHandle> objects[3];
    for (auto& object : objects) {
        object = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
        ASSERT_TRUE(object) << error.toStdString();
    }
    const auto text = [](int units) { return QString(units, QLatin1Char('t')); };
    const auto list = [](int entries, int units) {
        return QStringList(entries, QString(units, QLatin1Char('l')));
    };
    const QString perObject = QStringLiteral("an object holds at most 1000");
    const QString inAll = QStringLiteral("they hold at most 2000 in all");
    struct Case {
        int object;
        QString name;
        QVariant value;
        QString refusal; // empty: taken
        qint64 inUse;    // the server's count after the write
    } cases[] = {
        {0, "Name", text(400), {}, 800},
        {0, "Any", list(1, 100), perObject, 800}, // 800 + 24 + 200
        {0, "Any", list(2, 30), {}, 968},         // 2 * (24 + 60)
        {1, "Name", text(450), {}, 1868},         //
        {2, "Name", text(100), inAll, 1868},      // 1868 + 200
        {0, "Name", text(0), {}, 1068},           // 800 given back
        {2, "Name", text(100), {}, 1268},         //
        {2, "Any", 7, {}, 1268},                  // no text: nothing counted
        {1, "Name", text(500), {}, 1368},         // exactly the object's bound
        {1, "Name", text(501), perObject, 1368},  //
    };
    Counter::written.clear();
    QStringList taken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        SCOPED_TRACE(c.name.toStdString());
        QDBusMessage set =
            QDBusMessage::createMethodCall(objects[c.object]->owner(), objects[c.object]->path(),
                                           "org.freedesktop.DBus.Properties", "Set");
        set << Iface << c.name << QVariant::fromValue(QDBusVariant(c.value));
        const QDBusMessage answer = QDBusConnection::sessionBus().call(set);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage)
                << answer.errorMessage().toStdString();
            taken << c.name + '=' + c.value.toString();
        } else {
            EXPECT_EQ(answer.errorName(), QDBusError::errorString(QDBusError::LimitsExceeded));
            EXPECT_TRUE(answer.errorMessage().contains(c.refusal))
                << answer.errorMessage().toStdString();
        }
        EXPECT_EQ(server->textBudget().inUse(), c.inUse);
    }
    {
        QMutexLocker lock(&Counter::mutex);
        EXPECT_EQ(Counter::written, taken);
    }
    objects[1].reset(); // held 1000
    EXPECT_TRUE(waitUntil([&] { return server->textBudget().inUse() == 368; }))
        << server->textBudget().inUse();
    objects[0].reset();
    objects[2].reset();
    EXPECT_TRUE(waitUntil([&] { return server->textBudget().inUse() == 0; }))
        << server->textBudget().inUse();
}

TEST_F(IpcTest, ReleasedObjectsEndAndTheServerGoesIdle) {
    QString error;
    auto first = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
    auto second = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
    ASSERT_TRUE(first && second);
    const QString firstPath = first->path();
    first.reset();
    ASSERT_TRUE(waitUntil([&] { return objectCount() == 1; }));
    EXPECT_EQ(Counter::releasedPaths(), QStringList{firstPath});
    // A released object answers nothing any more.
    const QDBusMessage gone = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(second->owner(), firstPath, Iface, "Count") << 1);
    EXPECT_EQ(gone.errorName(), QDBusError::errorString(QDBusError::UnknownObject));
    QThread::msleep(150);
    QCoreApplication::processEvents();
    EXPECT_EQ(idles, 0) << "idle while an object lives";

    second.reset();
    ASSERT_TRUE(waitUntil([&] { return idles == 1; }));
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
}

// Live objects are bounded per client process (whatever connection of it asks) and for the
// whole server; a Create beyond a bound is refused with LimitsExceeded, another process still
// gets its share, and an ended object makes room again.
TEST_F(IpcTest, ObjectsAreBoundedPerProcessAndInAll) {
    QMetaObject::invokeMethod(
        &context, [&] { server->setLimits(3, 4); }, Qt::BlockingQueuedConnection);
    QDBusConnection other = QDBusConnection::connectToBus(
        qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("other"));
    ASSERT_TRUE(other.isConnected());
    const auto create = [](const QDBusConnection& bus, QString* error) {
        return BusObjectHandle::create(bus, Service, Iface, error);
    };
    std::vector<std::unique_ptr<BusObjectHandle>> mine;
    QString error;
    for (int i = 0; i < 3; ++i) {
        mine.push_back(create(i == 2 ? other : QDBusConnection::sessionBus(), &error));
        ASSERT_TRUE(mine.back()) << error.toStdString();
    }
    EXPECT_FALSE(create(QDBusConnection::sessionBus(), &error)) << "a fourth of one process's";
    EXPECT_TRUE(error.contains("Too many objects")) << error.toStdString();
    const QDBusMessage refused = other.call(QDBusMessage::createMethodCall(
        Service, QStringLiteral("/"), QStringLiteral("org.docstore.Factory"),
        QStringLiteral("Create")));
    EXPECT_EQ(refused.errorName(), QDBusError::errorString(QDBusError::LimitsExceeded))
        << "a fourth on another connection of the same process";

    // Another process gets the fourth; its second is one beyond the bound in all.
    QProcess holder;
    holder.start(QStringLiteral(IPC_HOLDER), {Service, Iface, QStringLiteral("--no-hold")});
    ASSERT_TRUE(holder.waitForFinished(120000));
    EXPECT_EQ(holder.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(holder.readAllStandardOutput()).count("/objects/"), 1);
    ASSERT_TRUE(waitUntil([&] { return objectCount() == 3; }));

    mine.pop_back();
    ASSERT_TRUE(waitUntil([&] { return objectCount() == 2; }));
    auto again = create(QDBusConnection::sessionBus(), &error);
    EXPECT_TRUE(again) << error.toStdString();
    again.reset();
    mine.clear();
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

// A released object's share is free as soon as its Release is answered, though it has not ended
// yet; the objects still ending are bounded on their own by the same numbers: a Create beyond
// waits for one of them to end, and is refused when none does in time.
TEST_F(IpcTest, ReleasedSharesAreFreeAtOnceAndEndingObjectsAreBoundedToo) {
    onServer([&] {
        server->setLimits(2, 0);
        server->setEndingWaitMs(300);
        Counter::linger = true;
    });
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString error;
    auto a = BusObjectHandle::create(bus, Service, Iface, &error);
    auto b = BusObjectHandle::create(bus, Service, Iface, &error);
    ASSERT_TRUE(a && b) << error.toStdString();
    EXPECT_FALSE(BusObjectHandle::create(bus, Service, Iface, &error));
    ASSERT_TRUE(a->release());
    auto c = BusObjectHandle::create(bus, Service, Iface, &error);
    ASSERT_TRUE(c) << "a's share once its release was answered: " << error.toStdString();
    EXPECT_EQ(objectCount(), 3) << "a has not ended";

    // a and b ending: as many as the bound. The next Create waits; a call sent after it is
    // answered after it, so it has not been answered when the call returns.
    ASSERT_TRUE(b->release());
    const QDBusMessage createCall =
        QDBusMessage::createMethodCall(Service, "/", "org.docstore.Factory", "Create");
    QDBusPendingCall waiting = bus.asyncCall(createCall);
    EXPECT_EQ(c->call("Count", {1}).arguments().value(0).toInt(), 1);
    EXPECT_FALSE(waiting.isFinished()) << "answered while two objects were still ending";
    onServer([] { Counter::finishLingering(1); });
    waiting.waitForFinished();
    ASSERT_FALSE(waiting.isError()) << waiting.error().message().toStdString();
    const QString d = waiting.reply().arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_TRUE(d.startsWith("/objects/")) << d.toStdString();

    // c ending beside b, and neither ends: the Create is refused once its wait is over.
    ASSERT_TRUE(c->release());
    const QDBusMessage refused = bus.call(createCall);
    EXPECT_EQ(refused.errorName(), QDBusError::errorString(QDBusError::LimitsExceeded));
    EXPECT_TRUE(refused.errorMessage().startsWith("Too many objects: at most 2 per client process"))
        << refused.errorMessage().toStdString();
    EXPECT_TRUE(refused.errorMessage().contains("2 of its process and 2 in all have not ended"))
        << refused.errorMessage().toStdString();

    onServer([] {
        Counter::linger = false;
        Counter::finishLingering(2);
    });
    bus.call(QDBusMessage::createMethodCall(Service, d, Iface, "Release"));
    EXPECT_TRUE(waitUntil([&] { return objectCount() == 0; }));
}

// The Creates one process has waiting for ending objects are bounded by its share of objects,
// whichever bound holds them (its process's or the program's ending objects): one beyond is
// refused at once, on any connection of the process, and says why; those that wait are served
// in the order they came once an ending object has finished.
TEST_F(IpcTest, WaitingCreatesAreBoundedByTheProcessShare) {
    struct Case {
        const char* name;
        int perProcess;
        int total;
        const char* bounds;
    };
    const Case cases[] = {
        {"its process's ending objects hold them", 2, 0, "at most 2 per client process and 0"},
        {"the program's ending objects hold them", 0, 2, "at most 0 per client process and 2"},
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnection second = QDBusConnection::connectToBus(
        qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("second"));
    ASSERT_TRUE(second.isConnected());
    const QDBusMessage createCall =
        QDBusMessage::createMethodCall(Service, "/", "org.docstore.Factory", "Create");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A wait longer than the test: only an ending object lets a waiting Create go on.
        ASSERT_NO_FATAL_FAILURE(twoEnding(c.perProcess, c.total, 120000));

        // Two wait; the third, and then one on another connection of the process, are refused
        // without waiting for anything (the third is taken in after the two that wait).
        QDBusPendingCall first = bus.asyncCall(createCall);
        QDBusPendingCall then = bus.asyncCall(createCall);
        for (const QDBusConnection& connection : {bus, second}) {
            const QDBusMessage beyond = connection.call(createCall);
            EXPECT_EQ(beyond.errorName(), QDBusError::errorString(QDBusError::LimitsExceeded));
            EXPECT_EQ(beyond.errorMessage(),
                      QStringLiteral("Too many objects: %1 in all, and as many Creates of one "
                                     "process waiting for released ones to end (2 of its process "
                                     "wait already)")
                          .arg(c.bounds));
        }
        EXPECT_FALSE(first.isFinished() || then.isFinished()) << "answered while ending";

        onServer([] { Counter::finishLingering(1); });
        first.waitForFinished();
        then.waitForFinished();
        ASSERT_FALSE(first.isError()) << first.error().message().toStdString();
        ASSERT_FALSE(then.isError()) << then.error().message().toStdString();
        const auto idOf = [](const QDBusPendingCall& call) {
            return call.reply()
                .arguments()
                .value(0)
                .value<QDBusObjectPath>()
                .path()
                .section('/', -1)
                .toInt();
        };
        EXPECT_LT(idOf(first), idOf(then)) << "served out of order";

        onServer([] {
            Counter::linger = false;
            Counter::finishLingering(1);
        });
        for (const QDBusPendingCall& call : {first, then})
            bus.call(QDBusMessage::createMethodCall(
                Service, call.reply().arguments().value(0).value<QDBusObjectPath>().path(), Iface,
                "Release"));
        ASSERT_TRUE(waitUntil([&] { return objectCount() == 0; }));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

// A waiting Create leaves its process's queue when its client leaves the bus (it takes no place
// of the share and gets no object), and each one still waiting when its wait is over is refused,
// one after the other.
TEST_F(IpcTest, WaitingCreatesLeaveWithTheirClientOrWhenTheirWaitIsOver) {
    ASSERT_NO_FATAL_FAILURE(twoEnding(2, 0, 120000));
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage createCall =
        QDBusMessage::createMethodCall(Service, "/", "org.docstore.Factory", "Create");
    const QDBusMessage mark = QDBusMessage::createMethodCall(
        Service, "/objects", "org.freedesktop.DBus.Introspectable", "Introspect");
    const auto pathOf = [](const QDBusPendingCall& call) {
        return call.reply().arguments().value(0).value<QDBusObjectPath>().path();
    };
    QString name;
    {
        QDBusConnection leaving = QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("leaving"));
        ASSERT_TRUE(leaving.isConnected());
        name = leaving.baseService();
        leaving.asyncCall(createCall);
        leaving.asyncCall(createCall);
        ASSERT_EQ(leaving.call(mark).type(), QDBusMessage::ReplyMessage);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("leaving"));
    // Once the bus has let the name go, the server hears of it before any later call.
    ASSERT_TRUE(waitUntil([&] { return !bus.interface()->isServiceRegistered(name); }));
    QDBusPendingCall x = bus.asyncCall(createCall);
    QDBusPendingCall y = bus.asyncCall(createCall);
    const QDBusMessage beyond = bus.call(createCall);
    EXPECT_TRUE(beyond.errorMessage().endsWith("(2 of its process wait already)"))
        << beyond.errorMessage().toStdString();
    EXPECT_FALSE(x.isFinished() || y.isFinished()) << "a gone client's Creates kept their place";
    onServer([] { Counter::finishLingering(1); });
    x.waitForFinished();
    y.waitForFinished();
    ASSERT_FALSE(x.isError()) << x.error().message().toStdString();
    ASSERT_FALSE(y.isError()) << y.error().message().toStdString();

    // b, x and y ending; the next two Creates wait, and each is refused when its wait is over.
    for (const QDBusPendingCall& call : {x, y})
        bus.call(QDBusMessage::createMethodCall(Service, pathOf(call), Iface, "Release"));
    onServer([&] { server->setEndingWaitMs(300); });
    QElapsedTimer clock;
    clock.start();
    QDBusPendingCall first = bus.asyncCall(createCall);
    QDBusPendingCall second = bus.asyncCall(createCall);
    for (QDBusPendingCall* call : {&first, &second}) {
        call->waitForFinished();
        EXPECT_EQ(call->error().type(), QDBusError::LimitsExceeded);
        EXPECT_TRUE(call->error().message().endsWith(
            "(3 of its process and 3 in all have not ended within 0.3 s)"))
            << call->error().message().toStdString();
    }
    EXPECT_GE(clock.elapsed(), 300) << "refused before its wait was over";

    onServer([] {
        Counter::linger = false;
        Counter::finishLingering(3);
    });
    EXPECT_TRUE(waitUntil([&] { return objectCount() == 0; }));
}

// A client that holds its object and dies without a release lets go of it all the same, also
// when it held and released another object before (its leaving is watched from its first hold).
TEST_F(IpcTest, HeldObjectEndsWhenItsHolderLeavesTheBus) {
    QString error;
    auto unheld = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
    ASSERT_TRUE(unheld);
    for (const bool releaseFirst : {false, true}) {
        SCOPED_TRACE(releaseFirst ? "after an earlier object" : "first object");
        Counter::released.clear();
        QProcess holder;
        QStringList args{Service, Iface};
        if (releaseFirst)
            args << QStringLiteral("--release-first");
        holder.start(QStringLiteral(IPC_HOLDER), args);
        ASSERT_TRUE(holder.waitForFinished(120000));
        ASSERT_EQ(holder.exitCode(), 0);
        const QStringList paths =
            QString::fromUtf8(holder.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(paths.size(), releaseFirst ? 2 : 1);
        ASSERT_TRUE(paths.last().startsWith("/objects/")) << paths.last().toStdString();
        ASSERT_TRUE(waitUntil([&] { return Counter::releasedPaths().size() == paths.size(); }));
        QStringList released = Counter::releasedPaths();
        released.sort();
        QStringList expected = paths;
        expected.sort();
        EXPECT_EQ(released, expected);
        EXPECT_EQ(objectCount(), 1);
    }
}

// An object belongs to its creator: a client that made objects and left without a word (no
// Hold, no Release) lets go of them, and the server then goes idle; an object its client never
// calls ends after the unused time, one in use does not.
TEST_F(IpcTest, ObjectsEndWithTheirCreatorOrWhenNeverUsed) {
    // Long enough for the used object's first call to come in time on a loaded machine. The
    // idle object is made after the used one: once its unused time is up, so is the other's.
    QMetaObject::invokeMethod(
        &context, [&] { server->setUnusedMs(5000); }, Qt::BlockingQueuedConnection);
    QString error;
    auto used = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
    ASSERT_TRUE(used) << error.toStdString();
    EXPECT_EQ(used->call("Count", {1}).arguments().value(0).toInt(), 1);
    auto idle = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
    ASSERT_TRUE(idle) << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return Counter::releasedPaths() == QStringList{idle->path()}; }));
    EXPECT_EQ(used->call("Count", {2}).arguments().value(0).toInt(), 2);
    QMetaObject::invokeMethod(
        &context, [&] { server->setUnusedMs(0); }, Qt::BlockingQueuedConnection);
    used.reset();
    ASSERT_TRUE(waitUntil([&] { return objectCount() == 0; }));

    Counter::released.clear();
    QProcess creator;
    creator.start(QStringLiteral(IPC_HOLDER), {Service, Iface, QStringLiteral("--no-hold")});
    ASSERT_TRUE(creator.waitForFinished(120000));
    ASSERT_EQ(creator.exitCode(), 0);
    const QStringList paths =
        QString::fromUtf8(creator.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(paths.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return Counter::releasedPaths().size() == 2; }));
    QStringList released = Counter::releasedPaths();
    released.sort();
    EXPECT_EQ(released, paths);
    ASSERT_TRUE(waitUntil([&] { return idles == 1; }));
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
}

// Only the creator uses its object: every call of another connection (a method, a property
// write, Release, Hold) is refused with AccessDenied and does nothing, and introspection shows
// each client its own objects alone.
TEST_F(IpcTest, OnlyTheCreatorReachesItsObject) {
    QString error;
    auto mine = BusObjectHandle::create(QDBusConnection::sessionBus(), Service, Iface, &error);
    ASSERT_TRUE(mine) << error.toStdString();
    QDBusConnection other = QDBusConnection::connectToBus(
        qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("other"));
    ASSERT_TRUE(other.isConnected());
    QDBusMessage set = QDBusMessage::createMethodCall(mine->owner(), mine->path(),
                                                      "org.freedesktop.DBus.Properties", "Set");
    set << Iface << QStringLiteral("Name") << QVariant::fromValue(QDBusVariant(QString("evil")));
    const QList<QDBusMessage> foreign = {
        QDBusMessage::createMethodCall(mine->owner(), mine->path(), Iface, "Count") << 3,
        set,
        QDBusMessage::createMethodCall(mine->owner(), mine->path(), Iface, "Hold"),
        QDBusMessage::createMethodCall(mine->owner(), mine->path(), Iface, "Release"),
    };
    for (const QDBusMessage& call : foreign) {
        const QDBusMessage answer = other.call(call);
        EXPECT_EQ(answer.errorName(), QDBusError::errorString(QDBusError::AccessDenied))
            << call.member().toStdString();
    }
    const auto listed = [&](const QDBusConnection& bus, const QString& path) {
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
            Service, path, "org.freedesktop.DBus.Introspectable", "Introspect"));
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                          : reply.errorName();
    };
    const QString node = QStringLiteral("<node name=\"%1\"/>").arg(mine->path().section('/', -1));
    EXPECT_TRUE(listed(QDBusConnection::sessionBus(), "/objects").contains(node));
    EXPECT_FALSE(listed(other, "/objects").contains("<node name=")) << "another's object listed";
    EXPECT_TRUE(listed(QDBusConnection::sessionBus(), mine->path()).contains(Iface));
    EXPECT_EQ(listed(other, mine->path()), QDBusError::errorString(QDBusError::UnknownObject));

    // Nothing of it reached the object: it still answers its creator, unwritten.
    EXPECT_EQ(mine->call("Count", {2}).arguments().value(0).toInt(), 2);
    EXPECT_TRUE(Counter::releasedPaths().isEmpty());
    QMutexLocker lock(&Counter::mutex);
    EXPECT_TRUE(Counter::written.isEmpty()) << Counter::written.join(' ').toStdString();
    lock.unlock();
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

// A program that went away before it answered a Create (or that the bus gave up starting) is
// asked once more, and only once.
TEST(BusClientTest, CreateIsAskedOnceMoreAfterAStartThatGotNoAnswer) {
    testApp();
    // Answers the Creates it is told to with NoReply, as the bus does for a program that left.
    class Flaky : public QDBusVirtualObject {
    public:
        std::atomic<int> creates{0};
        int failing = 0;
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
            if (m.member() != QLatin1String("Create"))
                return false;
            if (++creates <= failing)
                c.send(m.createErrorReply(QDBusError::NoReply,
                                          "Message recipient disconnected from message bus "
                                          "without replying"));
            else
                c.send(m.createReply(QVariant::fromValue(QDBusObjectPath("/objects/7"))));
            return true;
        }
    };
    QDBusConnection serving = QDBusConnection::connectToBus(
        qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("flaky"));
    QThread thread;
    Flaky flaky;
    flaky.moveToThread(&thread);
    thread.start();
    bool registered = false;
    QMetaObject::invokeMethod(
        &flaky,
        [&] {
            registered = serving.registerVirtualObject("/", &flaky, QDBusConnection::SubPath) &&
                         serving.registerService("org.docstore.Flaky");
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(registered);
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        flaky.creates = 0;
        flaky.failing = failing;
        QString error, errorName;
        const auto handle = BusObjectHandle::create(
            QDBusConnection::sessionBus(), "org.docstore.Flaky", Iface, &error, &errorName);
        EXPECT_EQ(flaky.creates, 2);
        if (failing == 1) {
            ASSERT_TRUE(handle) << error.toStdString();
            EXPECT_EQ(handle->path(), "/objects/7");
        } else {
            EXPECT_FALSE(handle);
            EXPECT_EQ(errorName, QDBusError::errorString(QDBusError::NoReply));
        }
    }
    QMetaObject::invokeMethod(
        &flaky, [&] { serving.unregisterObject("/", QDBusConnection::UnregisterTree); },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("flaky"));
}

// Steps taken on a busy thread go out as one count when that thread flushes; a lone step goes
// out by itself once its window closes. No step is lost or counted twice.
TEST(ProgressBatcherTest, GathersStepsIntoCountsAndSendsEachOnce) {
    QMutex mutex;
    QList<quint32> sent;
    ProgressBatcher batcher(20, [&](quint32 steps) {
        QMutexLocker lock(&mutex);
        sent << steps;
    });
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i)
            batcher.add();
        batcher.flush();
        batcher.flush(); // nothing left: sends nothing
    });
    worker.join();
    EXPECT_EQ(sent, QList<quint32>{1000}); // this thread ran no timer meanwhile

    batcher.add();
    EXPECT_EQ(sent.size(), 1); // the window is still open
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 2; }));
    EXPECT_EQ(sent.last(), 1u);
}

} // namespace

#include "test_ipc.moc"
