/*
 * Serves one object interface on the session bus. It applies the object and text bounds from
 * environment settings, ties the server's idle signal to the application's quit, then starts the
 * server and runs the event loop.
 */
#include "platform/ipc/busprogram.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcIpc)

namespace {
// An unset, non-numeric, out-of-range, zero or negative value falls back. For example, "0" gives
// the fallback and "100" gives 100.
int positiveSetting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}
} // namespace

int runBusProgram(QCoreApplication& app, const QString& serviceName, const QString& objectInterface,
                  BusServer::Factory factory, int idleMs) {
    BusServer server(QDBusConnection::sessionBus(), serviceName, objectInterface,
                     std::move(factory), idleMs);
    server.setLimits(positiveSetting("DOCSTORE_BUS_MAX_OBJECTS_PER_CLIENT", 64),
                     positiveSetting("DOCSTORE_BUS_MAX_OBJECTS", 256));
    // 32 << 20 is 33554432 bytes and 256 << 20 is 268435456 bytes, both within int range.
    server.setTextLimits(positiveSetting("DOCSTORE_BUS_MAX_TEXT_PER_OBJECT", 32 << 20),
                         positiveSetting("DOCSTORE_BUS_MAX_TEXT", 256 << 20));
    server.setUnusedMs(positiveSetting("DOCSTORE_BUS_UNUSED_OBJECT_MS", 60000));
    QObject::connect(&server, &BusServer::idle, &app, &QCoreApplication::quit);
    QString error;
    // On failure the loop never runs and the exit code is 1.
    if (!server.start(&error)) {
        qCCritical(lcIpc).noquote() << serviceName << error;
        return 1;
    }
    return app.exec();
}
