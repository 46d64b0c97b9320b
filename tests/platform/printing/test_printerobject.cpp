// The printer object over QPrinter, writing PDF files that poppler reads back.
#include "platform/automation/vberror.h"
#include "platform/printing/qtprinterobject.h"
#include "support/qtguiapp.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace test_printerobject {
namespace {

TEST(PrinterObject, UnitsTextPicturesAndSheets) {
    // Painting and PDF output need the GUI application object.
    qtGuiApp();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("job.pdf"));
    QtPrinterObject printer(out);
    EXPECT_EQ(printer.DeviceName(), out);
    EXPECT_EQ(printer.ScaleMode(), PrinterObject::vbTwips);
    // The print quality is the resolution pixel units are measured in: pixel width times 1440/300
    // must equal the twips width.
    printer.setPrintQuality(300);
    const double twipsWide = printer.scaleWidthF();
    printer.setScaleMode(PrinterObject::vbPixels);
    EXPECT_NEAR(printer.scaleWidthF() * 1440 / 300, twipsWide, 1e-6);
    // Scale mode 2 and a quality of 0 are refused with VbError.
    EXPECT_THROW(printer.setScaleMode(2), VbError);
    EXPECT_THROW(printer.setPrintQuality(0), VbError);

    // Set-up members keep what they are given.
    printer.setOrientation(2);
    EXPECT_EQ(printer.Orientation(), 2);
    printer.setOrientation(1);
    printer.setPaperSize(1);
    EXPECT_EQ(printer.PaperSize(), 1);
    printer.setPaperSize(9);
    printer.setCopies(2);
    EXPECT_EQ(printer.Copies(), 2);
    printer.setDuplex(3);
    EXPECT_EQ(printer.Duplex(), 3);
    printer.setColorMode(1);
    EXPECT_EQ(printer.ColorMode(), 1);
    printer.setColorMode(2);
    // An unknown printer name raises VbError.
    EXPECT_THROW(printer.selectPrinter(QStringLiteral("no such printer")), VbError);

    // No job exists until the first Print, which opens it and moves CurrentY down past the text.
    EXPECT_FALSE(printer.inJob());
    printer.setCurrentX(300);
    printer.setCurrentY(300);
    printer.Print(QStringLiteral("Hello printer"));
    EXPECT_TRUE(printer.inJob());
    EXPECT_GT(printer.CurrentY(), 300);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    printer.PaintPicture(picture, 300, 600, 200, 100);
    // NewPage starts the second PDF page, and EndDoc finishes the file so poppler can load it.
    printer.NewPage();
    printer.Print(QStringLiteral("Second sheet"));
    printer.EndDoc();

    auto doc = Poppler::Document::load(out);
    ASSERT_TRUE(doc);
    // One page for each sheet.
    ASSERT_EQ(doc->numPages(), 2);
    EXPECT_TRUE(doc->page(0)->text(QRectF()).contains(QLatin1String("Hello printer")));
    EXPECT_TRUE(doc->page(1)->text(QRectF()).contains(QLatin1String("Second sheet")));
    // The picture at (300,600) px of 300 dpi, below the printable area's top left margin.
    const QImage sheet = doc->page(0)->renderToImage(300, 300);
    bool red = false;
    for (int y = 600; y < 800 && !red; y += 4)
        for (int x = 300; x < 600 && !red; x += 4) {
            const QColor c = sheet.pixelColor(x, y);
            // A strongly red pixel with little green counts as the picture.
            red = c.red() > 200 && c.green() < 60;
        }
    EXPECT_TRUE(red);
}

} // namespace
} // namespace test_printerobject
