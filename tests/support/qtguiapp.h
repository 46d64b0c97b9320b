#pragma once

#include <QGuiApplication>

// The one GUI application object of a test executable that needs no widgets, made on first use
// unless the executable already has one (offscreen under CTest).
inline QGuiApplication* qtGuiApp() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app =
        QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    return app;
}
