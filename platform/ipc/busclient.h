#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// A client's handle on one object that a bus server created for it. Creating one starts the
// serving program through bus activation when it does not run yet. Destroying the handle
// releases the object without waiting; release() waits for the program's answer, after which
// the object's share of the program's bounds is free again.
class BusObjectHandle {
public:
    // Calls org.docstore.Factory.Create on "/" of `service` (the bus starts the program when
    // needed) and returns a handle on the new object whose interface is `interface`; null,
    // with the reason in `error` (and the bus error's name in `errorName`, when given), when no
    // object could be made.
    static std::unique_ptr<BusObjectHandle> create(const QDBusConnection& bus,
                                                   const QString& service, const QString& interface,
                                                   QString* error, QString* errorName = nullptr);
    ~BusObjectHandle();
    BusObjectHandle(const BusObjectHandle&) = delete;
    BusObjectHandle& operator=(const BusObjectHandle&) = delete;

    const QDBusConnection& bus() const { return m_bus; }
    // The unique bus name of the program that serves the object.
    const QString& owner() const { return m_owner; }
    const QString& path() const { return m_path; }
    const QString& interface() const { return m_interface; }

    // Writes a property through org.freedesktop.DBus.Properties.Set and waits for the answer.
    // False, with the bus error's text, on failure.
    bool setProperty(const QString& name, const QVariant& value, QString* error);

    // Sends a property write or a call without waiting for its answer. The object carries out
    // the calls of one handle in the order they were sent; checkQueued() waits for the answers
    // of everything queued so far and reports the first failure.
    void setPropertyQueued(const QString& name, const QVariant& value);
    void callQueued(const QString& method, const QVariantList& args = {});
    bool checkQueued(QString* error);

    // Calls `method` and waits for its reply without a time limit. While it waits, a local event
    // loop delivers the object's signals to their receivers in the order they were sent, all of
    // them before this returns. The reply is an error message on failure.
    QDBusMessage call(const QString& method, const QVariantList& args = {});

    // Connects the object's signal `member` to `slot` of `receiver` (SLOT() syntax).
    bool connectSignal(const QString& member, QObject* receiver, const char* slot);

    // Ties the object's life to this connection: it ends when the connection leaves the bus.
    bool hold();

    // Releases the object and waits for the answer (the bus's reply time at most); the handle
    // is of no further use. False when the program did not answer it.
    bool release();

private:
    BusObjectHandle(const QDBusConnection& bus, QString owner, QString path, QString interface);

    QDBusConnection m_bus;
    QString m_owner;
    QString m_path;
    QString m_interface;
    QList<QDBusPendingCall> m_queued;
    QStringList m_rules; // match rules this handle added
    bool m_released = false;
};

// Delivers the signals of one interface, sent by the objects of one program, to handlers
// registered per object path, each on the thread of its context object. One subscription (one
// match rule, waited for when the router is made) brings every object's signals to the
// connection, however many objects there are: a rule per object would run into the daemon's
// bound on a connection's rules. The signals are taken on a thread of the routers' own and handed
// on in the order they came.
class BusSignalRouter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QDBusMessage&)>;

    // The router of the signals of `interface` sent by `owner` (a unique bus name) on `bus`;
    // made on first use, shared while anyone holds it. Null when the signals cannot be
    // subscribed.
    static std::shared_ptr<BusSignalRouter>
    forOwner(const QDBusConnection& bus, const QString& owner, const QString& interface);

    ~BusSignalRouter() override;

    // `handler` gets the signals of the object at `path`, on the thread of `context`, until
    // remove() or the end of `context` (a signal still on its way to it is dropped then).
    void add(const QString& path, QObject* context, Handler handler);
    void remove(const QString& path);
    // Returns once every signal that reached the connection before this call and whose context
    // lives on the calling thread has been handled; the event loop runs meanwhile.
    void flush();

private slots:
    void deliver(const QDBusMessage& message);

private:
    struct Route {
        QObject* context;
        Handler handler;
    };
    BusSignalRouter(const QDBusConnection& bus, QString owner, QString interface)
        : m_bus(bus), m_owner(std::move(owner)), m_interface(std::move(interface)) {}
    QDBusConnection m_bus;
    QString m_owner;
    QString m_interface;
    QString m_rule;
    QMutex m_mutex;
    QHash<QString, Route> m_routes;
};

// An object a client registers on its own connection to receive events as method calls: the
// serving side calls one method per event and waits for its reply, so the client's handler
// runs to its end before the object goes on. Calls run on the thread that made the sink. Only
// calls from `sender` (the unique bus name of the program serving the object) reach the handler;
// any other caller gets an access-denied error.
class BusEventSink : public QDBusVirtualObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& member, const QVariantList& args)>;

    BusEventSink(const QDBusConnection& bus, QString interfaceXml, QString sender, Handler handler,
                 QObject* parent = nullptr);
    ~BusEventSink() override;

    bool isRegistered() const { return m_registered; }
    const QString& path() const { return m_path; }
    // From now on every call is answered at once, without the handler.
    void detach() { m_handler = nullptr; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection m_bus;
    QString m_interfaceXml;
    QString m_sender;
    Handler m_handler;
    QString m_path;
    bool m_registered = false;
};
