#pragma once

#include "platform/engine/engine.h"
#include "platform/gdi/picturebox.h"
#include "support/docfixtures.h"

#include <QColor>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Helpers of the engine tests: one application, a folder of fixtures, opening and drawing.
class EngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    std::shared_ptr<EngineDocument> open(const QString& file) {
        return realEngine()->newFactory()->Open(QVariant(file));
    }
    std::shared_ptr<EnginePage> firstPage(const std::shared_ptr<EngineDocument>& doc) {
        return doc->Contents()->Item(QVariant(false), -1);
    }
    QTemporaryDir m_dir;
};

inline bool isColour(const QImage& image, int x, int y, QColor want, int tolerance = 40) {
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - want.red()) <= tolerance &&
           std::abs(c.green() - want.green()) <= tolerance &&
           std::abs(c.blue() - want.blue()) <= tolerance;
}
