// Creates an object of SERVICE (interface INTERFACE), holds it, prints its path and ends
// without releasing it, as a client whose process dies does. With --release-first it holds and
// releases another object before, as a client that moves a file per object does; with
// --no-hold it makes two objects and never calls them at all.
#include "platform/ipc/busclient.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 && !(argc == 4 && (QByteArray(argv[3]) == "--release-first" ||
                                     QByteArray(argv[3]) == "--no-hold")))
        return 2;
    QString error;
    if (argc == 4 && QByteArray(argv[3]) == "--no-hold") {
        for (int i = 0; i < 2; ++i) {
            auto handle =
                BusObjectHandle::create(QDBusConnection::sessionBus(), argv[1], argv[2], &error);
            if (!handle)
                return 1;
            std::printf("%s\n", qPrintable(handle->path()));
            handle.release(); // no Release
        }
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (argc == 4) {
        auto first =
            BusObjectHandle::create(QDBusConnection::sessionBus(), argv[1], argv[2], &error);
        if (!first || !first->hold())
            return 1;
        std::printf("%s\n", qPrintable(first->path()));
    }
    auto handle = BusObjectHandle::create(QDBusConnection::sessionBus(), argv[1], argv[2], &error);
    if (!handle || !handle->hold())
        return 1;
    std::printf("%s\n", qPrintable(handle->path()));
    std::fflush(stdout);
    std::_Exit(0);
}
