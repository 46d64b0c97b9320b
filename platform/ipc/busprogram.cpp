#include "platform/ipc/busprogram.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcIpc)

int runBusProgram(QCoreApplication& app, const QString& serviceName, const QString& objectInterface,
                  BusServer::Factory factory, int idleMs) {
    BusServer server(QDBusConnection::sessionBus(), serviceName, objectInterface,
                     std::move(factory), idleMs);
    QObject::connect(&server, &BusServer::idle, &app, &QCoreApplication::quit);
    QString error;
    if (!server.start(&error)) {
        qCCritical(lcIpc).noquote() << serviceName << error;
        return 1;
    }
    return app.exec();
}
