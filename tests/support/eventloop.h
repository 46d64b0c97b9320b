#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>

// For tests that need Qt's event loop without a GUI: one application object for the process,
// a wait that keeps the loop running, and a file read that tells a missing file apart.
inline QCoreApplication& testApp() {
    static int argc = 1;
    static char name[] = "docstore-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = QCoreApplication::instance()
                                            ? QCoreApplication::instance()
                                            : new QCoreApplication(argc, argv);
    return *instance;
}

// Runs the event loop until `done` holds; false when `ms` passed first. The bound only ends a
// hang: a loaded machine may take many times as long as an idle one for what a test waits for.
inline bool waitUntil(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline QByteArray readFileOrMissing(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
