// The page as a user meets it through the real engine: whole at open with its markups on their
// features, CALS sheets upright on screen and on paper, every printed page below its header and
// inside the printable area; and the page boxes wide enough for every digit.
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "platform/gdi/colors.h"
#include "platform/printing/printerdialog.h"
#include "platform/printing/qtprinterobject.h"
#include "support/docfixtures.h"
#include "support/fakeengine.h"
#include "support/fakeforms.h"
#include "support/pixelbox.h"
#include "support/qtapp.h"
#include "support/scriptedprinterdialog.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerprint.h"
#include "viewer/model/cls_viewer.h"

#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace test_viewer_fit {
namespace {

const QString kLanguage = QStringLiteral(
    "<L><DM.of v=\"of\"/><DM.TessorVwr v=\"Viewer\"/><DM.PageOfTotal v=\"Page %1 of %2\"/></L>");

// Sizes the control so that its page picture is size pixels.
void sizeViewer(ViewerCtrl& ctrl, QSize size) {
    ctrl.setGeometryTwips(0, 0, 9000, 6000);
    const ViewerCtrl::Views& v = ctrl.views();
    ctrl.setGeometryTwips(0, 0, size.width() * 15 + twips::left(v.Viewer) + twips::width(v.VScroll),
                          size.height() * 15 + twips::top(v.Viewer) + twips::height(v.HScroll));
}

bool isBlue(QColor c) {
    return c.blue() > 180 && c.red() < 90 && c.green() < 90;
}
bool isRed(QColor c) {
    return c.red() > 180 && c.blue() < 90 && c.green() < 90;
}
bool isInk(QColor c) {
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}

// How many pixels of a row pass.
template <class Pass> int countInRow(const QImage& image, int y, Pass pass) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += pass(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// A white picture with a blue frame along its edges and a black square inside.
bool writeFramedPng(const QString& path, QSize size, QRect square) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::blue);
    p.fillRect(QRect(QPoint(6, 6), size - QSize(12, 12)), Qt::white);
    p.fillRect(square, Qt::black);
    p.end();
    return image.save(path, "PNG");
}

struct WithApp {
    WithApp() { qtApp(); }
};

struct Fit : ::testing::Test, WithApp {
    FakeForms forms;
    QTemporaryDir dir;
    QWidget window;
    ViewerCtrl* ctrl = new ViewerCtrl(realEngine(), &window);

    Fit() { ctrl->LanguageObject()->SetLanguageStrings(kLanguage); }
    QImage picture() {
        PagePicture& page = *ctrl->views().Viewer;
        page.Refresh();
        return page.box().image().copy();
    }
};

// A landscape page squarer than the picture box, with a stored line along its square's
// diagonal: the whole page shows, and the line lies on the square.
TEST_F(Fit, TheWholePageWithItsStoredMarkupOnItsFeature) {
    for (const QSize box : {QSize(656, 507), QSize(783, 555)}) {
        SCOPED_TRACE(box.width());
        const QString file = dir.filePath(QStringLiteral("page%1.png").arg(box.width()));
        const QRect square(800, 700, 60, 60);
        ASSERT_TRUE(writeFramedPng(file, QSize(1100, 1000), square));
        window.resize(box + QSize(100, 100));
        sizeViewer(*ctrl, box);
        ASSERT_EQ(ctrl->LoadImage(file, QStringLiteral("1")), 1);
        // Markups are stored in the view at zoom 1, whose scale fits the page's width.
        const double fit = box.width() / 1100.0;
        ASSERT_DOUBLE_EQ(ctrl->clsViewer()->GetNoZoomScalarForViewer(), fit);
        const auto at = [&](int v) { return QString::number(qRound(v * fit)); };
        ctrl->LoadRedlines(
            QStringLiteral("<RedLines><Redline RedlineID=\"5\" ContactID=\"c\" UserName=\"U\" "
                           "Type=\"0\" X1=\"%1\" X2=\"%2\" Y1=\"%3\" Y2=\"%4\" LineWidth=\"1\" "
                           "LineColour=\"255\" Page=\"1\" ZoomLevel=\"1\"/></RedLines>")
                .arg(at(square.left()), at(square.right() + 1), at(square.top()),
                     at(square.bottom() + 1)));
        const QImage shot = picture();
        // The frame whole: its top and bottom edges are rows of blue across the page.
        const QRect page = boxOf(shot, isBlue);
        ASSERT_FALSE(page.isEmpty());
        EXPECT_GT(countInRow(shot, page.top(), isBlue), page.width() * 9 / 10);
        EXPECT_GT(countInRow(shot, page.bottom(), isBlue), page.width() * 9 / 10);
        EXPECT_GE(page.height(), box.height() - 2) << "as large as fits";
        // Inside the frame: the square, and the line over it.
        const QRect inside = page.adjusted(8, 8, -8, -8);
        const QImage content = shot.copy(inside);
        const QRect ink = boxOf(content, [](QColor c) {
                              return isInk(c) || isRed(c);
                          }).translated(inside.topLeft());
        const QRect red = boxOf(content, isRed).translated(inside.topLeft());
        ASSERT_FALSE(red.isEmpty());
        EXPECT_NEAR(red.left(), ink.left(), 2);
        EXPECT_NEAR(red.top(), ink.top(), 2);
        EXPECT_NEAR(red.right(), ink.right(), 2);
        EXPECT_NEAR(red.bottom(), ink.bottom(), 2);
        EXPECT_GT(ink.width(), 25);
    }
}

// CALS sheets, portrait and landscape pictures: the turned page whole and as large as fits in
// the page host's picture box, upright (the square of the fixture in the top half, across the
// middle third); the fit scale is still the one of the page as the engine hands it over.
TEST_F(Fit, CalsSheetsTurnedUprightWholeAndAsLargeAsFits) {
    const QSize box(783, 555);
    struct Case {
        QSize picture;
        double fit;
        QSize shown;
    } const cases[] = {{QSize(1275, 1650), 783.0 / 1650, QSize(429, 555)},
                       {QSize(1650, 1275), 555.0 / 1650, QSize(718, 555)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.width());
        const QString file = dir.filePath(QStringLiteral("sheet%1.cal").arg(c.picture.width()));
        ASSERT_TRUE(docfixtures::writeCals(file, c.picture.width(), c.picture.height()));
        window.resize(1000, 800);
        sizeViewer(*ctrl, box);
        ASSERT_EQ(ctrl->LoadImage(file, QStringLiteral("1")), 1);
        cls_Viewer& v = *ctrl->clsViewer();
        EXPECT_DOUBLE_EQ(v.GetNoZoomScalarForViewer(), c.fit);
        EXPECT_EQ(v.ZoomedWidth(), c.shown.width());
        EXPECT_EQ(v.ZoomedHeight(), c.shown.height());
        const QImage shot = picture();
        const QRect page = boxOf(shot, [](QColor k) { return k != QColor(200, 200, 200); });
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(QRect(QPoint(0, 0), box).contains(page));
        EXPECT_NEAR(page.width(), c.shown.width(), 2);
        EXPECT_NEAR(page.height(), c.shown.height(), 2);
        const auto inPage = [&](double fx, double fy) {
            return shot.pixelColor(page.left() + int(fx * page.width()),
                                   page.top() + int(fy * page.height()));
        };
        EXPECT_TRUE(isInk(inPage(0.5, 0.25)));
        EXPECT_FALSE(isInk(inPage(0.5, 0.75)));
        EXPECT_FALSE(isInk(inPage(0.1, 0.4)));
    }
}

// The box of the solid black areas of an image (3 x 3 pixels of ink and more): the CALS
// fixture's square, without its thin diagonal.
QRect solidInk(const QImage& image) {
    const auto solid = [&](int x, int y) {
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                if (!isInk(image.pixelColor(std::min(x + dx, image.width() - 1),
                                            std::min(y + dy, image.height() - 1))))
                    return false;
        return true;
    };
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (solid(x, y))
                box |= QRect(x, y, 3, 3);
    return box;
}

// The printable area of the PDF printer's A4 sheet in points.
QRectF printableArea(int16_t orientation) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(false);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer.pageLayout().paintRect(QPageLayout::Point);
}

// Prints the open document's first page to a PDF in an orientation; the sheet rendered at 72
// dpi (one pixel a point) and the header's box in points.
struct Printed {
    QImage sheet;
    QRectF header;
};
// What a printed case is: the page's size and the sheet's orientation.
std::string printCase(QSize size, int16_t orientation) {
    return QStringLiteral("%1 x %2, orientation %3")
        .arg(size.width())
        .arg(size.height())
        .arg(orientation)
        .toStdString();
}

Printed printFirstPage(ViewerCtrl& ctrl, const QString& output, int16_t orientation,
                       bool withRedlines = false) {
    QtPrinterObject pdf(output);
    setPrinter(&pdf);
    ScriptedPrinterDialog dialog;
    PrinterDialogAnswer answer;
    answer.deviceName = output;
    answer.fromPage = 1;
    answer.toPage = 1;
    answer.orientation = orientation;
    dialog.answers << answer;
    if (withRedlines)
        ctrl.commands().run("PrintWithRedLines");
    else
        ctrl.commands().run("Print");
    setPrinter(nullptr);
    Printed printed;
    auto doc = Poppler::Document::load(output);
    if (!doc || doc->numPages() != 1)
        return printed;
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    printed.sheet = page->renderToImage(72, 72);
    for (const auto& word : page->textList())
        printed.header |= word->boundingBox();
    return printed;
}

// Pages of every shape printed in both orientations: inside the printable area, below the
// "Page 1 of 1" header, centred across, and as large as that room allows.
TEST_F(Fit, PrintedPagesKeepTheirMarginsAndClearTheHeader) {
    const QSize pages[] = {QSize(400, 300), QSize(300, 450), QSize(800, 300), QSize(300, 300),
                           QSize(300, 600)};
    for (const QSize size : pages) {
        const QString file =
            dir.filePath(QStringLiteral("blue%1x%2.png").arg(size.width()).arg(size.height()));
        QImage blue(size, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        ASSERT_TRUE(blue.save(file, "PNG"));
        sizeViewer(*ctrl, QSize(656, 507));
        ASSERT_EQ(ctrl->LoadImage(file, QStringLiteral("1")), 1);
        for (const int16_t orientation : {int16_t(1), int16_t(2)}) {
            SCOPED_TRACE(printCase(size, orientation));
            const Printed printed = printFirstPage(
                *ctrl, dir.filePath(QStringLiteral("out%1.pdf").arg(orientation)), orientation);
            ASSERT_FALSE(printed.sheet.isNull());
            ASSERT_FALSE(printed.header.isEmpty());
            const QRectF area = printableArea(orientation);
            const QRect ink = boxOf(printed.sheet, isBlue);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GE(ink.left(), area.left() - 1);
            EXPECT_LE(ink.right() + 1, area.right() + 1);
            EXPECT_GE(ink.top(), printed.header.bottom() + 1) << "below the header";
            EXPECT_LE(ink.bottom() + 1, area.bottom() + 1);
            EXPECT_NEAR(ink.left() - area.left(), area.right() - (ink.right() + 1), 2);
            EXPECT_TRUE(std::abs(ink.width() - area.width()) <= 3 ||
                        std::abs(ink.bottom() + 1 - area.bottom()) <= 3)
                << "as large as fits";
        }
    }
}

// CALS sheets print upright, as on screen, as large as fits, in either orientation.
TEST_F(Fit, CalsSheetsPrintUpright) {
    for (const QSize picture : {QSize(1275, 1650), QSize(1650, 1275)}) {
        const QString file = dir.filePath(QStringLiteral("print%1.cal").arg(picture.width()));
        ASSERT_TRUE(docfixtures::writeCals(file, picture.width(), picture.height()));
        sizeViewer(*ctrl, QSize(783, 555));
        ASSERT_EQ(ctrl->LoadImage(file, QStringLiteral("1")), 1);
        for (const int16_t orientation : {int16_t(1), int16_t(2)}) {
            SCOPED_TRACE(printCase(picture, orientation));
            const Printed printed = printFirstPage(
                *ctrl, dir.filePath(QStringLiteral("cals%1.pdf").arg(orientation)), orientation);
            ASSERT_FALSE(printed.sheet.isNull());
            // The fixture's square, solid black (the diagonal is thin and grey at this
            // resolution): it spans the middle third of the page's width and the top half of
            // its height.
            const QRect square = solidInk(printed.sheet);
            ASSERT_FALSE(square.isEmpty());
            const double third = picture.width() / 3, half = picture.height() / 2;
            EXPECT_NEAR(square.width() / double(square.height()), third / half, 0.03) << "upright";
            const double s = square.width() / third;
            const QRectF page(square.left() - third * s, square.top(), picture.width() * s,
                              picture.height() * s);
            EXPECT_GT(page.top(), printed.header.bottom());
            const QRectF area = printableArea(orientation);
            EXPECT_GE(page.left(), area.left() - 2);
            EXPECT_LE(page.right(), area.right() + 2);
            EXPECT_LE(page.bottom(), area.bottom() + 2);
            EXPECT_TRUE(std::abs(page.width() - area.width()) <= 3 ||
                        std::abs(page.bottom() - area.bottom()) <= 3)
                << "as large as fits";
        }
    }
}

// A markup stored over the CALS fixture's square (its place measured from the corner the wrapper
// reports, the turned page's bottom left) lies on the square on screen and on paper.
TEST_F(Fit, MarkupsOfACalsSheetPrintOnTheirFeature) {
    const QSize size(1275, 1650);
    const QString file = dir.filePath(QStringLiteral("marked.cal"));
    ASSERT_TRUE(docfixtures::writeCals(file, size.width(), size.height()));
    sizeViewer(*ctrl, QSize(783, 555));
    ASSERT_EQ(ctrl->LoadImage(file, QStringLiteral("1")), 1);
    const double fit = ctrl->clsViewer()->GetNoZoomScalarForViewer();
    const int x = qRound(size.width() / 2.0 * fit), y = qRound(-size.height() * 0.75 * fit);
    ctrl->LoadRedlines(
        QStringLiteral("<RedLines><Redline RedlineID=\"5\" ContactID=\"c\" UserName=\"U\" "
                       "Type=\"0\" X1=\"%1\" X2=\"%2\" Y1=\"%3\" Y2=\"%3\" LineWidth=\"3\" "
                       "LineColour=\"255\" Page=\"1\" ZoomLevel=\"1\"/></RedLines>")
            .arg(x - 30)
            .arg(x + 30)
            .arg(y));
    const QImage shot = picture();
    const QRect shownSquare = solidInk(shot);
    const QRect shownLine = boxOf(shot, isRed);
    ASSERT_FALSE(shownLine.isEmpty());
    EXPECT_TRUE(shownSquare.contains(shownLine.center())) << "on screen";
    for (const int16_t orientation : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(orientation);
        const Printed printed =
            printFirstPage(*ctrl, dir.filePath(QStringLiteral("marked%1.pdf").arg(orientation)),
                           orientation, true);
        ASSERT_FALSE(printed.sheet.isNull());
        const QRect line = boxOf(printed.sheet, isRed);
        ASSERT_FALSE(line.isEmpty());
        EXPECT_TRUE(solidInk(printed.sheet).contains(line.center())) << "on paper";
        EXPECT_GT(line.width(), line.height() * 3);
    }
}

// The width of the dark pixels of an image.
int inkWidth(const QImage& image) {
    return boxOf(image, [](QColor c) { return c.lightness() < 128; }).width();
}

// The width text takes when drawn whole in a box's font.
int wholeTextWidth(const QLineEdit* box, const QString& text) {
    QImage image(600, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(box->font());
    p.setPen(Qt::black);
    p.drawText(QPoint(10, 40), text);
    p.end();
    return inkWidth(image);
}

// Page counts of one to four digits: the page box and the total show every digit, the widened
// boxes leave the toolbar's next-page button uncovered, and the colour box keeps its place
// beside the toolbar as it grows.
TEST(PageBox, ShowsEveryDigit) {
    qtApp();
    FakeForms forms;
    struct Case {
        int32_t pages, page;
    } const cases[] = {{5000, 5000}, {5000, 2500}, {311, 311}, {2, 1}};
    QList<int> colourGaps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        auto engine = std::make_shared<FakeEngine>();
        engine->script.pageCount = c.pages;
        QWidget window;
        window.resize(900, 500);
        auto* ctrl = new ViewerCtrl(engine, &window);
        ctrl->LanguageObject()->SetLanguageStrings(kLanguage);
        ctrl->setGeometryTwips(0, 0, 12000, 6000);
        ASSERT_EQ(ctrl->LoadImage(QStringLiteral("/cache/long.pdf"), QStringLiteral("1")), 1);
        const ViewerCtrl::Views& v = ctrl->views();
        v.txtCurPage->setText(QString::number(c.page));
        QTest::keyClick(v.txtCurPage, Qt::Key_Return);
        ASSERT_EQ(v.txtCurPage->text(), QString::number(c.page));
        for (QLineEdit* box : {v.txtCurPage, v.txtTotPages})
            EXPECT_NEAR(inkWidth(box->grab().toImage()), wholeTextWidth(box, box->text()), 1)
                << box->text().toStdString();
        const Toolbar& bar = *v.MainToolbar;
        EXPECT_LE(twips::left(v.txtTotPagesBack) + twips::width(v.txtTotPagesBack),
                  twips::left(&bar) + v.MainToolbar->button(QStringLiteral("NextPage")).left());
        colourGaps << twips::left(v.txtColour) - (twips::left(&bar) + bar.widthTwips());
    }
    EXPECT_EQ(colourGaps, QList<int>(colourGaps.size(), colourGaps.last()));
}

} // namespace
} // namespace test_viewer_fit
