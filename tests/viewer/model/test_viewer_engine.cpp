// The engine wrapper over the real engine: documents drawn where the arithmetic puts them.
#include "platform/gdi/picturebox.h"
#include "support/docfixtures.h"
#include "support/qtguiapp.h"
#include "viewer/model/cls_viewer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool near(const QImage& image, int x, int y, QColor want) {
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
           std::abs(c.blue() - want.blue()) < 40;
}

} // namespace

TEST(ViewerEngine, TwoPagePdfFittedCentredAndPaged) {
    qtGuiApp();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("two.pdf"));
    ASSERT_TRUE(docfixtures::writePdf(file, {QSizeF(400, 300), QSizeF(400, 300)}));
    PictureBox box(800, 600);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    ASSERT_EQ(viewer.OpenFile(file, true), 1);
    EXPECT_EQ(viewer.TotalPages(), 2);
    EXPECT_FALSE(viewer.RunningTotalPages());
    EXPECT_DOUBLE_EQ(viewer.GetNoZoomScalarForViewer(), 1);

    // Fit scale 1, page centre (400,300): the square (100..150 pt) lands on (300..350, 250..300).
    viewer.Draw();
    QImage image = box.image();
    EXPECT_TRUE(near(image, 325, 275, Qt::red));
    EXPECT_TRUE(near(image, 290, 275, Qt::white));
    EXPECT_TRUE(near(image, 425, 275, Qt::white));

    viewer.NextPage();
    EXPECT_EQ(viewer.CurrentPage(), 2);
    box.Cls();
    viewer.Draw();
    image = box.image();
    EXPECT_TRUE(near(image, 425, 275, Qt::blue));
    EXPECT_TRUE(near(image, 325, 275, Qt::white));

    // Zoomed in twice about the middle, the square doubles about the page centre.
    viewer.PreviousPage();
    viewer.ZoomIn(200);
    box.Cls();
    viewer.Draw();
    image = box.image();
    EXPECT_TRUE(near(image, 250, 250, Qt::red));
    EXPECT_TRUE(near(image, 350, 250, Qt::white));
    viewer.CloseFile();
}

TEST(ViewerEngine, DxfDrawnUpright) {
    qtGuiApp();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.dxf"));
    ASSERT_TRUE(docfixtures::writeDxf(file));
    PictureBox box(800, 600);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    ASSERT_EQ(viewer.OpenFile(file, true), 1);
    EXPECT_EQ(viewer.FilterName(), QLatin1String("EngFilterAutoCAD"));
    ASSERT_TRUE(viewer.LayerCollection());
    EXPECT_EQ(viewer.LayerCollection()->size(), 3);
    // 100 x 60 units arrive as a sheet and fill the 800-pixel width at zoom 1, 8 pixels a unit,
    // around (400,300): y = 60 (the polyline's apex) at row 60, y = 0 (the red line) at row 540.
    viewer.Draw();
    const QImage image = box.image();
    auto darkNear = [&](int x, int y, bool red) {
        for (int dy = -3; dy <= 3; ++dy) {
            const QColor c = image.pixelColor(x, y + dy);
            if (red ? (c.red() > 200 && c.green() < 170) : (c.red() < 170 && c.green() < 170))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(darkNear(400, 300 - 30 * 8, false));
    EXPECT_TRUE(darkNear(400, 300 + 30 * 8, true));
    EXPECT_FALSE(darkNear(400, 300 - 30 * 8, true));
}
