// The Scrivel library as a host loads it: through QLibrary and its one entry, reached only
// through the layer's interface.
#include "layer/iredlinelayer.h"
#include "support/qtapp.h"

#include <QLibrary>
#include <gtest/gtest.h>

namespace {

using CreateScrivel = IRedlineLayer* (*)(QWidget*);

// The library path comes from the build as SCRIVEL_LIBRARY; if the entry does not resolve, the
// assertion stops here with Qt's load error text.
TEST(ScrivelLibrary, TheEntrysLayerTracesOverItsParent) {
    qtApp();
    QLibrary library(QStringLiteral(SCRIVEL_LIBRARY));
    const auto create = reinterpret_cast<CreateScrivel>(library.resolve("createScrivelCtrl"));
    ASSERT_TRUE(create) << qPrintable(library.errorString());

    QWidget parent;
    parent.resize(100, 100);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    // The entry takes the parent and returns only the interface, so every later call goes through
    // IRedlineLayer.
    IRedlineLayer* layer = create(&parent);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->parentWidget(), &parent);
    layer->setGeometry(0, 0, 100, 100);
    layer->setLineColour(0xFF0000); // blue
    layer->setLineWidth(3);
    layer->setLineStyle(1);
    // These are the same settings and pixel checks as the in-process layer test, so both ways of
    // building the layer must draw alike.
    layer->SetTraceRect(20, 20, 80, 80);
    const QImage image = parent.grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red)) << "the layer draws no background";
}

} // namespace
