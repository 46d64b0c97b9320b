#pragma once

#include <QApplication>

// The one application object of a test executable, made on first use (offscreen under CTest).
inline QApplication* qtApp() {
    static int argc = 1;
    static char name[] = "docstore-test";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
