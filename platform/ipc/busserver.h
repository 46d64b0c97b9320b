#pragma once

#include "platform/ipc/textbudget.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <set>

// A property a client may write: the type its value must have (an invalid QMetaType takes any
// value) and what writing it does.
struct BusProperty {
    QMetaType type;
    std::function<void(const QVariant&)> write;
};

// One object of a class served on the bus. The server routes every call on the object's path
// to handleCall (methods of the object's interface and org.freedesktop.DBus.Properties.Set);
// Release and Hold are the server's own.
class BusServedObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The <interface> element(s) of the object, for introspection.
    virtual QString introspectionXml() const = 0;
    // Answers `msg` on bus() with a reply or an error, at once or later, from any thread. Calls
    // arrive on the server's thread in the order the bus delivered them.
    virtual void handleCall(const QDBusMessage& msg) = 0;
    // The client let go. The object emits finished() once it may end: at once, or when the
    // work it still owes is done.
    virtual void release() = 0;
    // The program's bus connection is lost: no answer or event can reach a client any more.
    // Called before release(); the object stops the work under way that only a client could
    // use.
    virtual void busLost() {}

    // The object's bus, its path and the unique bus name of the client that owns it.
    void attach(const QDBusConnection& bus, const QString& path, const QString& owner);
    // The bound on the text the object's properties hold, shared with the program's other
    // objects (see setPropertyFrom).
    void setTextBudget(std::shared_ptr<TextBudget> budget) { m_text.setBudget(std::move(budget)); }
    const QDBusConnection& bus() const { return m_bus; }
    const QString& path() const { return m_path; }

    // Sends the signal `member` of `interface` from the object's path to the owner's connection
    // alone (a unicast signal: no other client hears it, whatever it listens for). Thread-safe;
    // signals sent from one thread leave in the order they were sent, before any later reply of
    // that thread.
    void sendSignal(const QString& interface, const QString& member, const QVariantList& args);
    // Answers `call` with `args`, or with the error `name`. Thread-safe.
    void reply(const QDBusMessage& call, const QVariantList& args = {});
    void replyError(const QDBusMessage& call, const QString& name, const QString& text);
    // Answers org.freedesktop.DBus.Properties.Set(interface, name, value) from the table: another
    // interface or signature is InvalidArgs, an unknown name UnknownProperty, a value of another
    // type InvalidSignature, a text or array of texts that would take the object or the program
    // past its text budget LimitsExceeded; otherwise the property is written and the call
    // answered.
    void setPropertyFrom(const QDBusMessage& call, const QString& interface,
                         const QHash<QString, BusProperty>& properties);
    // Answers `call` with LimitsExceeded and `text`, and has the memory its arguments took handed
    // back to the system once they are gone.
    void refuseOverLimit(const QDBusMessage& call, const QString& text);

signals:
    void finished();
    // A refused write freed its arguments' memory (or is about to): the program hands free
    // memory back to the system.
    void memoryFreed();

private:
    QDBusConnection m_bus{QString()};
    QString m_path;
    QString m_owner;
    HeldText m_text;
};

// Gathers an object's progress steps into few bus messages. The first step of a run opens a
// window of `windowMs`; the steps taken until it closes go out as one message carrying their
// count. The object calls flush() before any other message it sends (an event, a reply), so
// every step still arrives before what follows it. add() and flush() may be called from any
// thread; the window's timer runs on the batcher's thread, which must run an event loop.
class ProgressBatcher : public QObject {
    Q_OBJECT
public:
    ProgressBatcher(int windowMs, std::function<void(quint32)> send, QObject* parent = nullptr);

    void add();
    // Sends the steps taken so far, if any, on the calling thread.
    void flush();

private:
    QMutex m_mutex;
    quint32 m_pending = 0;
    bool m_armed = false;
    QTimer* m_timer;
    std::function<void(quint32)> m_send;
};

// Serves one class on the session bus as a local server did: the program owns `serviceName`,
// answers org.docstore.Factory.Create() -> o on "/" with the path of a new object, and ends
// (quits the application) `idleMs` after its last object is gone. Only the bus reaches the
// objects: there is no other endpoint.
//
// An object belongs to the connection that created it (its unique bus name): only that
// connection may call it or write its properties (any other gets the bus's AccessDenied error),
// its signals go to that connection alone, and introspection shows each client its own objects
// alone. An object ends when its client
// calls Release(), when its client leaves the bus (a client that crashed lets go as well; Hold()
// is still answered and means just that), or when its client has not called it at all within
// the unused time after Create. When the program's own bus connection is lost, every object is
// told so and let go as by Release(), and the program ends as soon as the last one has finished
// (no client can reach it any more).
//
// The live objects are bounded, per client process and for the whole program: a Create beyond
// either bound is answered with the bus's LimitsExceeded error. A process is told by the unix
// process id the bus gives for the connection (a connection whose process the bus cannot tell
// counts alone), so a client that opens many connections still gets one process's share, and
// the rest stays for the others. An object's share is free again once its release is answered
// (or its client has left, or its unused time is up): a client that waited for the answer may
// create the next one at once. The objects still ending (a call under way, work owed) are
// bounded on their own by the same numbers: a Create while its process, or the program, has
// that many waits for one of them to end, for a while (setEndingWaitMs), and is then refused.
// The Creates one process has waiting are bounded by its share of objects (the bound per
// process, else the bound in all): one beyond is refused at once. Taking a Create in, ending its
// wait and serving the waiting ones when an object ends cost only the few entries concerned,
// however many wait. The text their properties hold is bounded too, in bytes (setTextLimits).
class BusServer : public QDBusVirtualObject {
    Q_OBJECT
public:
    using Factory = std::function<BusServedObject*()>;

    static constexpr auto FactoryInterface = "org.docstore.Factory";

    BusServer(const QDBusConnection& bus, QString serviceName, QString objectInterface,
              Factory factory, int idleMs, QObject* parent = nullptr);
    ~BusServer() override;

    // Registers the objects' tree and takes the bus name; false (with the reason) when either
    // fails, for example because another instance owns the name.
    bool start(QString* error);
    int objectCount() const { return int(m_objects.size()); }
    // The bounds on live objects, and on their own on released objects that have not finished;
    // 0 for none.
    void setLimits(int perProcess, int total) {
        m_maxPerProcess = perProcess;
        m_maxTotal = total;
    }
    // The bounds on the bytes of text one object's properties and all objects' together hold;
    // 0 for none. Objects created later take them.
    void setTextLimits(qint64 perObject, qint64 total) {
        m_text = std::make_shared<TextBudget>(perObject, total);
    }
    const TextBudget& textBudget() const { return *m_text; }
    // How long an object may wait for its client's first call before it ends; 0 for ever.
    void setUnusedMs(int ms) { m_unusedMs = ms; }
    // How long a Create waits for room among the ending objects (15 s): well within the time a
    // client waits for its answer (25 s by default), so it is refused rather than left
    // unanswered. Set it while no Create waits: the waits end in the order the Creates came.
    void setEndingWaitMs(int ms) { m_endingWaitMs = ms; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

signals:
    // No object was left for idleMs and the bus name is given up; the program ends on it.
    void idle();

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    // A Create waiting for an ending object to finish.
    struct WaitingCreate {
        QDBusMessage message;
        QString process;
        QDeadlineTimer deadline; // when its wait is over
    };

    void create(const QDBusMessage& message);
    bool liveAtBound(const QString& process) const;
    bool endingAtBound(const QString& process) const;
    bool programEndingAtBound() const;
    void makeObject(const QDBusMessage& message, const QString& process);
    void refuseCreate(const QDBusMessage& message, const QString& process, const QString& why);
    int waitingShare() const;
    void serveWaiting(const QStringList& processes);
    void expireWaiting();
    void scheduleExpiry();
    void releaseObject(const QString& path);
    void clientGone(const QString& client);
    void unusedCheck(const QString& path);
    void objectFinished(const QString& path);
    void checkConnection();
    void scheduleTrim();
    QString processOf(const QString& client);

    QDBusConnection m_bus;
    QString m_serviceName;
    QString m_objectInterface;
    Factory m_factory;
    QTimer m_idleTimer;
    quint64 m_nextId = 1;
    QHash<QString, BusServedObject*> m_objects; // path -> object
    QSet<QString> m_released;                   // paths whose release() was called
    QSet<QString> m_unused;                     // paths their client has not called yet
    QHash<QString, QString> m_creators;         // path -> unique name of the client that made it
    QHash<QString, QStringList> m_byClient;     // client's unique name -> paths it made
    QHash<QString, QString> m_clientProcess;    // client's unique name -> its process
    QHash<QString, QString> m_objectProcess;    // path -> the process of the client that made it
    QHash<QString, int> m_byProcess;            // process -> its live objects
    QHash<QString, int> m_endingByProcess;      // process -> its released, unfinished objects
    // The waiting Creates by serial: the order they came in, which is the order their waits end.
    std::map<quint64, WaitingCreate> m_waiting;
    // Each process's waiting Creates, in the order they came: they are served in that order.
    QHash<QString, std::set<quint64>> m_waitingByProcess;
    quint64 m_nextWaiting = 1;
    QTimer m_waitTimer; // ends the wait of the first waiting Create
    int m_maxPerProcess = 0;
    int m_maxTotal = 0;
    int m_unusedMs = 0;
    int m_endingWaitMs = 15000;
    std::shared_ptr<TextBudget> m_text = std::make_shared<TextBudget>(0, 0);
    QTimer m_connectionTimer; // looks after the bus connection
    QTimer m_trimTimer;       // gives memory freed by ended objects back to the system once quiet
    bool m_busLost = false;
};
