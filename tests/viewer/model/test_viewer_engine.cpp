// The engine wrapper over the real engine: documents drawn where the arithmetic puts them.
#include "platform/gdi/picturebox.h"
#include "support/docfixtures.h"
#include "support/qtguiapp.h"
#include "viewer/model/cls_viewer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_viewer_engine {
namespace {

bool near(const QImage& image, int x, int y, QColor want) {
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
           std::abs(c.blue() - want.blue()) < 40;
}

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

// Pages of other sizes than the first: each is fitted and centred as a page of its own, whole.
TEST(ViewerEngine, MixedPageSizesEachInTheirOwnFrame) {
    qtGuiApp();
    QTemporaryDir dir;
    const QList<QSize> sizes = {QSize(400, 300), QSize(1600, 1200), QSize(200, 150)};
    const QString pdf = dir.filePath(QStringLiteral("mixed.pdf"));
    const QString tif = dir.filePath(QStringLiteral("mixed.tif"));
    ASSERT_TRUE(
        docfixtures::writePdf(pdf, {QSizeF(400, 300), QSizeF(1600, 1200), QSizeF(200, 150)}));
    ASSERT_TRUE(docfixtures::writeMultiPageTiff(tif, sizes));
    // On an 800 x 600 surface: page 1 at scale 1, page 2 fitted at 0.5, page 3 at 1, each
    // around the surface's middle.
    const int zoomed[][2] = {{400, 300}, {800, 600}, {200, 150}};
    for (const QString& file : {pdf, tif}) {
        SCOPED_TRACE(file.toStdString());
        PictureBox box(800, 600);
        box.setBackColor(0);
        cls_Viewer viewer;
        viewer.setDrawingSurface(&box);
        ASSERT_EQ(viewer.OpenFile(file, true), 1);
        ASSERT_EQ(viewer.TotalPages(), 3);
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            if (page > 1)
                viewer.NextPage();
            ASSERT_EQ(viewer.CurrentPage(), page);
            const int w = zoomed[page - 1][0], h = zoomed[page - 1][1];
            EXPECT_EQ(viewer.ZoomedWidth(), w);
            EXPECT_EQ(viewer.ZoomedHeight(), h);
            EXPECT_EQ(viewer.ImageWidth(), sizes[page - 1].width());
            EXPECT_EQ(viewer.CurrentLeft(), 400 - w / 2);
            EXPECT_EQ(viewer.CurrentTop(), 300 - h / 2);
            box.Cls();
            viewer.Draw();
            const QImage image = box.image();
            auto paper = [&](int x, int y) { return qGray(image.pixel(x, y)) > 25; };
            auto back = [&](int x, int y) { return qGray(image.pixel(x, y)) < 10; };
            const int left = 400 - w / 2, top = 300 - h / 2, right = 400 + w / 2,
                      bottom = 300 + h / 2;
            // Every corner of the page shows; beside it the surface's own colour.
            EXPECT_TRUE(paper(left + 3, bottom - 3));
            EXPECT_TRUE(paper(right - 3, bottom - 3));
            EXPECT_TRUE(paper(right - 3, top + 3));
            if (left > 3) {
                EXPECT_TRUE(back(left - 3, top + 3));
                EXPECT_TRUE(back(right + 3, bottom - 3));
            }
        }
        viewer.CloseFile();
    }
}

// CALS rasters of every orientation, opened as the viewer opens them (a quarter turn for the
// CALS filter), show upright: raster pixel (i, j) where its orientation puts it.
TEST(ViewerEngine, CalsOrientationsShowUpright) {
    qtGuiApp();
    QTemporaryDir dir;
    const int w = 60, h = 40;
    struct Case {
        const char* rorient;
        bool turned; // shown h wide and w high
        std::function<QPoint(int, int)> shown;
    } cases[] = {
        {"rorient: 000,270", false, [](int i, int j) { return QPoint(i, j); }},
        {"rorient: 180,270", false, [](int i, int j) { return QPoint(w - 1 - i, h - 1 - j); }},
        {"rorient: 090,270", true, [](int i, int j) { return QPoint(j, w - 1 - i); }},
        {"rorient: 270,270", true, [](int i, int j) { return QPoint(h - 1 - j, i); }},
        {"rorient: 000,090", false, [](int i, int j) { return QPoint(i, h - 1 - j); }},
    };
    const QImage source = docfixtures::calsPicture(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rorient);
        const QString file = dir.filePath(QStringLiteral("sheet.cal"));
        ASSERT_TRUE(docfixtures::writeCals(file, w, h, 1, {c.rorient}));
        PictureBox box(200, 200);
        cls_Viewer viewer;
        viewer.setDrawingSurface(&box);
        ASSERT_EQ(viewer.OpenFile(file, false), 1);
        ASSERT_EQ(viewer.FilterName(), QLatin1String("EngFilterCALS"));
        viewer.Rotate(90);
        viewer.Draw();
        const QImage image = box.image();
        const QPoint corner =
            c.turned ? QPoint(100 - h / 2, 100 - w / 2) : QPoint(100 - w / 2, 100 - h / 2);
        int differ = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const QPoint at = corner + c.shown(i, j);
                differ += (source.pixelIndex(i, j) == 1) != (qGray(image.pixel(at)) < 128);
            }
        EXPECT_LE(differ, w * h / 50);
        viewer.CloseFile();
    }
}

// A 1-bit scan of thin lines shown at fit keeps every line, as grey: each pixel of the screen
// averages the scan's pixels under it instead of picking one of them.
TEST(ViewerEngine, ThinLinesOfAOneBitPageStayVisibleAtFit) {
    qtGuiApp();
    QTemporaryDir dir;
    QImage scan(2000, 2000, QImage::Format_Mono);
    scan.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    scan.fill(0);
    // One-pixel lines: vertical ones every 20 pixels, horizontal ones every 20 pixels from 10.
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 2000; ++x)
            if (x % 20 == 0 || y % 20 == 10)
                scan.setPixel(x, y, 1);
    const QString file = dir.filePath(QStringLiteral("lines.tif"));
    ASSERT_TRUE(docfixtures::writeGroupFourTiff(file, scan));
    PictureBox box(200, 200);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    ASSERT_EQ(viewer.OpenFile(file, false), 1);
    EXPECT_DOUBLE_EQ(viewer.GetNoZoomScalarForViewer(), 0.1);
    viewer.Draw();
    const QImage image = box.image();
    // At a tenth, every second column and row of the screen holds a line: about 10 % ink there.
    int inkedColumns = 0, inkedRows = 0;
    for (int i = 2; i < 198; ++i) {
        inkedColumns += qGray(image.pixel(i, 5)) < 245;
        inkedRows += qGray(image.pixel(5, i)) < 245;
    }
    EXPECT_GE(inkedColumns, 90);
    EXPECT_GE(inkedRows, 90);
    // Never darker than the share of ink under the pixel.
    for (int i = 2; i < 198; ++i)
        EXPECT_GT(qGray(image.pixel(i, 100)), 150) << i;
}

} // namespace
} // namespace test_viewer_engine
