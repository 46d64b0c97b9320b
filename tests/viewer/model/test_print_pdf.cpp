// Printing end to end: pages and markups through the QPrinter printer object into a PDF that
// poppler reads back.
#include "platform/automation/vbconvert.h"
#include "platform/gdi/picturebox.h"
#include "platform/printing/qtprinterobject.h"
#include "support/docfixtures.h"
#include "support/pixelbox.h"
#include "support/qtguiapp.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace test_print_pdf {
namespace {

bool isBlue(QColor c) {
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}
bool isRed(QColor c) {
    return c.red() > 200 && c.blue() < 80 && c.green() < 80;
}

TEST(PrintPdf, PagesCentredWithTheirMarkups) {
    qtGuiApp();
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("two.pdf"));
    const QString output = dir.filePath(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(docfixtures::writePdf(source, {QSizeF(400, 300), QSizeF(400, 300)}));

    PictureBox box(800, 600);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    ASSERT_EQ(viewer.OpenFile(source, true), 1);

    QtPrinterObject printer(output);
    // A red line on page 2 across the blue square (200,150)-(250,100), in the fitted view's
    // units (fit scale 1).
    cls_MarkUp line;
    line.setMarkUpType(MarkUpTypes::Line);
    line.setX1(200), line.setY1(150), line.setX2(250), line.setY2(100);
    line.setLineWidth(2), line.setDrawnAtZoomLevel(1), line.setZoomLevel(1);
    line.setLineColour(0x0000FF);
    line.setPage(2);

    for (int16_t page = 1; page <= 2; ++page) {
        ASSERT_EQ(viewer.GoToPage(page), true);
        if (page > 1)
            printer.NewPage();
        viewer.PrintDoc(printer);
        // The viewer's shifts: the spare room goes to the side the direction names.
        const double d = viewer.GetScalarFromViewerToPrinter(printer);
        const double spareX = printer.scaleWidthF() - viewer.ImageWidth() * d;
        const double spareY = printer.scaleHeightF() - viewer.ImageHeight() * d;
        const int16_t direction = viewer.GetShiftDirection(printer);
        const int32_t dx = direction == 1 ? CLng(spareX / 2) : 0;
        const int32_t dy = direction == 2 ? CLng(spareY / 2) : 0;
        if (line.Page() == page)
            line.PrintToFit(printer, d, dx, dy);
    }
    printer.EndDoc();
    EXPECT_FALSE(printer.inJob());
    ASSERT_TRUE(QFile::exists(output));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral(".part")));

    auto doc = Poppler::Document::load(output);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 2);
    const std::unique_ptr<Poppler::Page> page2 = doc->page(1);
    const QSizeF sheet = page2->pageSizeF();
    const QImage image = page2->renderToImage(72, 72);
    const QRect blue = boxOf(image, isBlue);
    ASSERT_FALSE(blue.isEmpty());
    // The 400 pt page fills the printable width: the 50 pt square at the same proportion.
    const double printable = printer.scaleWidthF() * 72 / 300.0;
    EXPECT_NEAR(blue.width(), 50 * printable / 400, 3);
    // Centred: the square's left edge is the page's middle, the sheet's middle give or take
    // the margins' difference.
    EXPECT_NEAR(blue.left(), sheet.width() / 2, 12);
    EXPECT_NEAR(blue.bottom(), sheet.height() / 2, 12);
    // The line runs along the square's rising diagonal.
    const QRect red = boxOf(image, isRed);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_NEAR(red.left(), blue.left(), 3);
    EXPECT_NEAR(red.right(), blue.right(), 3);
    EXPECT_NEAR(red.top(), blue.top(), 3);
    EXPECT_NEAR(red.bottom(), blue.bottom(), 3);
    EXPECT_TRUE(isRed(image.pixelColor(blue.center())));
    // Page 1 shows its own red square and no line: a square box.
    const QRect square = boxOf(doc->page(0)->renderToImage(72, 72), isRed);
    EXPECT_NEAR(square.width(), blue.width(), 2);
    EXPECT_NEAR(square.height(), blue.height(), 2);
}

TEST(PrintPdf, AnAbortedJobLeavesNoFile) {
    qtGuiApp();
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("two.pdf"));
    ASSERT_TRUE(docfixtures::writePdf(source, {QSizeF(400, 300), QSizeF(400, 300)}));
    PictureBox box(800, 600);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    ASSERT_EQ(viewer.OpenFile(source, true), 1);

    const QString output = dir.filePath(QStringLiteral("aborted.pdf"));
    {
        QtPrinterObject printer(output);
        viewer.PrintDoc(printer);
        EXPECT_TRUE(printer.inJob());
        printer.KillDoc();
        EXPECT_FALSE(printer.inJob());
        // A job left open when the object goes is aborted too.
        viewer.PrintDoc(printer);
    }
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral(".part")));
}

TEST(PrintPdf, DxfPrintsUpright) {
    qtGuiApp();
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("plan.dxf"));
    const QString output = dir.filePath(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(docfixtures::writeDxf(source));
    PictureBox box(800, 600);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    ASSERT_EQ(viewer.OpenFile(source, true), 1);
    {
        QtPrinterObject printer(output);
        viewer.PrintDoc(printer);
        printer.EndDoc();
    }
    auto doc = Poppler::Document::load(output);
    ASSERT_TRUE(doc);
    const QImage image = doc->page(0)->renderToImage(72, 72);
    // The red line (y = 0) is the drawing's bottom edge, below the black polyline's ends
    // (y = 10); the polyline's apex (y = 60) is its top, above every red entity.
    const QRect red = boxOf(image, isRed);
    const QRect black =
        boxOf(image, [](QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; });
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(black.isEmpty());
    EXPECT_GT(red.bottom(), black.bottom() + 20);
    EXPECT_LT(black.top(), red.top() - 20);
}

} // namespace
} // namespace test_print_pdf
