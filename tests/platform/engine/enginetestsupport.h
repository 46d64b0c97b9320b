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

// Whether a tint of the colour (a thin antialiased line of it on white) shows within two pixels
// of (x, y): the colour's full channels stay high, its empty ones drop clearly.
inline bool colourNear(const QImage& image, int x, int y, QColor want) {
    auto tinted = [&](QColor c) {
        const int got[] = {c.red(), c.green(), c.blue()};
        const int wanted[] = {want.red(), want.green(), want.blue()};
        for (int i = 0; i < 3; ++i)
            if (wanted[i] == 255 ? got[i] < 200 : got[i] > 170)
                return false;
        return true;
    };
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (QRect(0, 0, image.width(), image.height()).contains(x + dx, y + dy) &&
                tinted(image.pixelColor(x + dx, y + dy)))
                return true;
    return false;
}
