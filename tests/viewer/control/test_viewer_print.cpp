// The viewer's print commands: exact sequences on the recording printer, and whole jobs written
// to PDF through the real engine and read back with poppler.
#include "platform/forms/cursors.h"
#include "platform/forms/twips.h"
#include "platform/printing/printerdialog.h"
#include "platform/printing/qtprinterobject.h"
#include "platform/xml/xmldom.h"
#include "support/docfixtures.h"
#include "support/fakeengine.h"
#include "support/fakeforms.h"
#include "support/pixelbox.h"
#include "support/qtapp.h"
#include "support/recordingprinter.h"
#include "support/scriptedprinterdialog.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerprint.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace test_viewer_print {
namespace {

// The strings the control looks up by key. DM.PageOfTotal gives the "Page %1 of %2" header that
// the print tests expect on every sheet.
const QString kLanguage = QStringLiteral(
    "<L><DM.of v=\"of\"/><DM.TessorVwr v=\"Viewer\"/><DM.PageOfTotal v=\"Page %1 of %2\"/>"
    "<DM.Ok v=\"OK\"/><DM.Missing v=\"Missing\"/><DM.Red v=\"Red\"/></L>");

// Sizes the control so that its page picture is width x height pixels.
void sizeViewer(ViewerCtrl& ctrl, int width, int height) {
    // Gives the control a provisional size first, so that the Viewer's offset and the scroll bars'
    // sizes read next are laid-out values. The second call then adds them around the wanted
    // picture at 15 twips a pixel: 800 x 600 pixels asks for 12000 twips of width plus the
    // Viewer's left offset and the vertical bar's width.
    ctrl.setGeometryTwips(0, 0, 9000, 6000);
    const ViewerCtrl::Views& v = ctrl.views();
    ctrl.setGeometryTwips(0, 0, width * 15 + twips::left(v.Viewer) + twips::width(v.VScroll),
                          height * 15 + twips::top(v.Viewer) + twips::height(v.HScroll));
}

// Builds a visible Line markup 3 wide, drawn and stored at zoom level 1. The default colour
// 0x0000FF reaches the printer as c255 and shows as red in the PDF test.
std::shared_ptr<cls_MarkUp> lineMarkup(int16_t page, QLine line, bool hidden = false,
                                       uint32_t colour = 0x0000FF) {
    auto m = std::make_shared<cls_MarkUp>();
    m->setMarkUpType(MarkUpTypes::Line);
    // The redline test shows these coordinates are scaled with the print factor, so they are in
    // the units of the page picture.
    m->setX1(line.x1()), m->setY1(line.y1()), m->setX2(line.x2()), m->setY2(line.y2());
    m->setLineWidth(3), m->setDrawnAtZoomLevel(1), m->setZoomLevel(1);
    m->setLineColour(colour);
    m->setPage(page);
    m->setHidden(hidden);
    return m;
}

// An answer on the recording printer with a page range and a copy count. PrintVisible is answered
// with 0 to 0, matching the maxPage of 0 it asks with.
PrinterDialogAnswer pages(int16_t from, int16_t to, int16_t copies = 1) {
    PrinterDialogAnswer a;
    a.deviceName = QStringLiteral("Recording Printer");
    a.fromPage = from;
    a.toPage = to;
    a.copies = copies;
    return a;
}

// As a base, this is built before the fixture's members, so the Qt application exists before any
// QWidget member is constructed.
struct WithApp {
    WithApp() { qtApp(); }
};

struct Printing : ::testing::Test, WithApp {
    FakeForms forms;
    ScriptedPrinterDialog dialog;
    // A 480 x 660 pixel sheet. The header centring and the 0.6 print factor in the tests below are
    // worked on these sizes.
    RecordingPrinter printer{480, 660, 96};
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    QWidget window;
    // The window is the control's Qt parent and deletes it. The control holds the shared fake
    // engine.
    ViewerCtrl* ctrl = new ViewerCtrl(engine, &window);
    QStringList errors;

    // Installs the recording printer as the one the print code uses, and collects every RaiseError
    // payload. It then loads a five-page document into an 800 x 600 picture. LoadImage returns 1
    // on success.
    void SetUp() override {
        setPrinter(&printer);
        QObject::connect(ctrl, &ViewerCtrl::RaiseError,
                         [this](const QString& xml) { errors << xml; });
        ctrl->LanguageObject()->SetLanguageStrings(kLanguage);
        engine->script.pageCount = 5;
        sizeViewer(*ctrl, 800, 600);
        ASSERT_EQ(ctrl->LoadImage(QStringLiteral("/cache/plan.pdf"), QStringLiteral("42")), 1);
    }
    // Clears the installed printer so that nothing later reaches this fixture's printer after it
    // is destroyed.
    void TearDown() override { setPrinter(nullptr); }

    cls_Viewer& view() { return *ctrl->clsViewer(); }
    QStringList callsLike(const QString& prefix) {
        QStringList out;
        for (const QString& c : printer.calls())
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
    // The printer's own calls in order, without the engine's drawing.
    QStringList jobCalls() {
        // "Print " keeps its trailing space: header text calls are kept, and printer selection
        // calls ("Printer ...") are left out.
        QStringList out;
        for (const QString& c : printer.calls())
            for (const char* p : {"Print ", "NewPage", "EndDoc", "KillDoc", "PaintPicture"})
                if (c.startsWith(QLatin1String(p)))
                    out << c;
        return out;
    }
    // RaiseError payloads are XML documents; the error's number is read from their Number element.
    int errorNumber(int i) {
        XmlDocument doc;
        doc.loadXML(errors.at(i));
        return doc.documentElement().firstChildElement("Number").text().toInt();
    }
};

// Worked on the rows: 400x200 on a square sheet is wider than the sheet, so the width fills it and
// the height is 1000 * 200 / 400 = 500. 800x600 on 11520x15840 gives 11520 by 11520 * 600 / 800 =
// 8640. 3x2 on 1001x1000 gives 1001 by 667.3, taken as 667. With 40000 available, the longer side
// still stops at 19600.
TEST(PrintFit, FillsTheSheetSideTheRatioAsksForAndNeverDistorts) {
    struct Case {
        int w, h;
        double sheetW, sheetH;
        QSize expected;
    } cases[] = {
        {400, 200, 1000, 1000, QSize(1000, 500)},       // relatively wider: the sheet's width
        {200, 400, 1000, 1000, QSize(500, 1000)},       // relatively taller: its height
        {800, 600, 11520, 15840, QSize(11520, 8640)},   // a view on a portrait sheet in twips
        {4000, 1000, 40000, 40000, QSize(19600, 4900)}, // the longer side limited, ratio kept
        {1000, 4000, 40000, 40000, QSize(4900, 19600)}, {3, 2, 1001, 1000, QSize(1001, 667)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printFitSize(c.w, c.h, c.sheetW, c.sheetH), c.expected)
            << c.w << "x" << c.h << " on " << c.sheetW << "x" << c.sheetH;
}

// The screen background is made black so the test can show that the print is white while the
// screen keeps its colour. Three copies become three separate jobs of one PaintPicture each. The
// printer's own Copies setting stays at 1, while the chosen orientation is applied.
TEST_F(Printing, PrintVisibleMakesOneJobPerCopyOfTheViewOnWhite) {
    ctrl->parts().nav->ToggleBackground(); // white -> black
    ASSERT_EQ(ctrl->views().Viewer->BackColor(), 0u);
    PrinterDialogAnswer answer = pages(0, 0, 3);
    answer.orientation = 2;
    dialog.answers << answer;
    ctrl->commands().run("PrintVisible");

    ASSERT_EQ(dialog.requests.size(), 1);
    const PrinterDialogRequest& asked = dialog.requests[0];
    EXPECT_TRUE(asked.cancelError);
    EXPECT_EQ(asked.flags, 9);
    EXPECT_EQ(asked.maxPage, 0);
    EXPECT_EQ(asked.deviceName, "Recording Printer");
    EXPECT_EQ(asked.driverName, "recording");
    EXPECT_EQ(dialog.lastOwner, ctrl->views().Viewer);

    // The expected picture size comes from the same fit function, on the printer's scale width and
    // height.
    const QSize fitted = printFitSize(800, 600, printer.scaleWidthF(), printer.scaleHeightF());
    const QString paint =
        QStringLiteral("PaintPicture 0,0 %1x%2").arg(fitted.width()).arg(fitted.height());
    EXPECT_EQ(jobCalls(), QStringList({paint, "EndDoc", paint, "EndDoc", paint, "EndDoc"}));
    EXPECT_EQ(printer.jobs, 3);
    EXPECT_EQ(printer.lastPicture.size(), QSize(800, 600));
    EXPECT_EQ(printer.lastPicture.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(ctrl->views().Viewer->BackColor(), 0u);
    // After printing, the on-screen picture is back on its black background.
    EXPECT_EQ(ctrl->views().Viewer->box().image().pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(printer.Copies(), 1);
    EXPECT_EQ(printer.Orientation(), 2);
    EXPECT_FALSE(printer.TrackDefault());
    EXPECT_EQ(mousePointer(ctrl), MousePointer::Default);
    EXPECT_TRUE(errors.isEmpty());
}

// When the printer writes to a file, the three copies are three sheets with two NewPage calls
// between them, all in one job.
TEST_F(Printing, PrintVisibleToAFileMakesTheCopiesSheetsOfOneJob) {
    printer.toFile = true;
    dialog.answers << pages(0, 0, 3);
    ctrl->commands().run("PrintVisible");
    EXPECT_EQ(callsLike("PaintPicture").size(), 3);
    EXPECT_EQ(callsLike("NewPage").size(), 2);
    EXPECT_EQ(printer.jobs, 1);
}

// The full dialog is offered pages 1 to 5. The answer 2 to 4 with 3 copies is printed as the whole
// range once per copy, in a single job.
TEST_F(Printing, PrintRepeatsTheRangePerCopyInOneJobAndReturnsToThePage) {
    ASSERT_EQ(view().CurrentPage(), 1);
    dialog.answers << pages(2, 4, 3);
    ctrl->commands().run("Print");

    ASSERT_EQ(dialog.requests.size(), 1);
    const PrinterDialogRequest& asked = dialog.requests[0];
    EXPECT_EQ(asked.flags, 0);
    EXPECT_EQ(asked.maxPage, 5);
    EXPECT_EQ(asked.fromPage, 1);
    EXPECT_EQ(asked.toPage, 5);

    // Headers in pixels, centred by their printed width (7 px a character here): 11 characters
    // on 480 px give (480 - 77) / 2 = 201.5, rounded to even.
    QStringList expected;
    for (int c = 1; c <= 3; ++c)
        for (int q = 2; q <= 4; ++q) {
            expected << QStringLiteral("Print 202,50 Page %1 of 5").arg(q);
            // NewPage comes after every sheet but the last, which is the last page (4) of the last
            // copy (3). That gives 9 headers and 8 NewPage calls.
            if (c < 3 || q < 4)
                expected << QStringLiteral("NewPage");
        }
    expected << QStringLiteral("EndDoc");
    EXPECT_EQ(jobCalls(), expected);
    EXPECT_EQ(printer.jobs, 1);
    EXPECT_EQ(printer.Copies(), 1);
    // Turning pages while printing leaves the viewer on the page it showed before.
    EXPECT_EQ(view().CurrentPage(), 1);
    EXPECT_EQ(mousePointer(ctrl), MousePointer::Default);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Printing, ASinglePageLeavesTheViewerOnItsOwnPage) {
    // The viewer shows page 2 while page 3 is printed twice; the viewer is still on page 2
    // afterwards.
    ASSERT_TRUE(view().GoToPage(2));
    dialog.answers << pages(3, 3, 2);
    ctrl->commands().run("Print");
    EXPECT_EQ(jobCalls(), QStringList({"Print 202,50 Page 3 of 5", "NewPage",
                                       "Print 202,50 Page 3 of 5", "EndDoc"}));
    EXPECT_EQ(view().CurrentPage(), 2);

    // The page on show itself is printed without turning the engine's page.
    engine->log.clear();
    // Only the second job's calls are compared.
    printer.calls().clear();
    dialog.answers << pages(2, 2, 1);
    ctrl->commands().run("Print");
    EXPECT_EQ(jobCalls(), QStringList({"Print 202,50 Page 2 of 5", "EndDoc"}));
    EXPECT_TRUE(engine->log.filter(QRegularExpression("^Item ")).isEmpty())
        << engine->log.join('\n').toStdString();
}

// No answers are queued yet, so each of the three dialogs is asked and ends as a cancel. Nothing
// reaches the printer and no error is raised.
TEST_F(Printing, CancelPrintsNothingAndAFailureDropsTheJob) {
    ctrl->commands().run("Print");
    ctrl->commands().run("PrintVisible");
    ctrl->commands().run("PrintWithRedLines");
    EXPECT_EQ(dialog.requests.size(), 3);
    EXPECT_TRUE(printer.calls().isEmpty());
    EXPECT_TRUE(errors.isEmpty());

    // The first NewPage fails, which is the one after page 1 of the range 1 to 3. The job is
    // killed rather than ended, one error numbered 482 is raised, and no job is counted. The page
    // and the pointer are restored all the same.
    printer.failAtNewPage = 1;
    dialog.answers << pages(1, 3, 1);
    ctrl->commands().run("PrintWithRedLines");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errorNumber(0), 482);
    EXPECT_TRUE(printer.calls().contains("KillDoc"));
    EXPECT_FALSE(printer.calls().contains("EndDoc"));
    EXPECT_EQ(printer.jobs, 0);
    EXPECT_EQ(view().CurrentPage(), 1);
    EXPECT_EQ(mousePointer(ctrl), MousePointer::Default);
}

TEST_F(Printing, WithRedlinesDrawsThePagesVisibleMarkupsShiftedOntoThePage) {
    // Page 2000 x 1000 shown fitted on 800 x 600 (scale 0.4), printed on 480 x 660 pixels: the
    // width limits, d = 480 / 800 = 0.6, and the page is centred down the sheet:
    // 330 - (480 / 2000 * 1000) / 2 = 210.
    col_Markups& markups = ctrl->markups();
    // Of the four markups only the first and last print. The second is hidden, and the third is on
    // page 2, which is not printed. For the last, (800, 400) maps to (800 * 0.6, 400 * 0.6 + 210)
    // = (480, 450).
    markups.Add(lineMarkup(1, QLine(100, 100, 200, 100)));
    markups.Add(lineMarkup(1, QLine(300, 300, 400, 300), true));
    markups.Add(lineMarkup(2, QLine(500, 500, 600, 500)));
    markups.Add(lineMarkup(1, QLine(0, 0, 800, 400)));
    dialog.answers << pages(1, 1, 1);
    ctrl->commands().run("PrintWithRedLines");

    const QStringList calls = printer.calls();
    ASSERT_GE(calls.size(), 2);
    // The job opens by setting scale mode 3 and then setting one point at the origin in 16777215
    // (0xFFFFFF), before anything else is drawn.
    EXPECT_EQ(calls[0], "ScaleMode 3");
    EXPECT_EQ(calls[1], "PSet 0,0 c16777215");
    const QStringList lines = callsLike("Line ");
    ASSERT_EQ(lines.size(), 2) << calls.join('\n').toStdString();
    // Only the start is compared: the rest of each recorded Line call follows the colour. For the
    // first markup, (100, 100) maps to (60, 100 * 0.6 + 210 = 270).
    EXPECT_TRUE(lines[0].startsWith("Line 60,270 120,270 c255")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Line 0,210 480,450 c255")) << lines[1].toStdString();
    // The header is printed before the markups are drawn.
    EXPECT_LT(calls.indexOf(QRegularExpression("^Print ")), calls.indexOf(lines[0]));
    EXPECT_EQ(calls.last(), "EndDoc");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Printing, TheChosenPrinterIsMatchedByNameWhateverTheCase) {
    // The cases run in order, each starting from the printer the one before it left current.
    printer.printers = {"Recording Printer", "HP LASER", "Other", "other"};
    printer.selectPrinter("HP LASER");
    struct Case {
        const char* chosen;
        const char* current;
    } cases[] = {
        {"hp laser", "HP LASER"}, // the same printer: left as it is
        {"OTHER", "Other"},       // the first of that name becomes current
        {"Unknown", "Other"},     // none of that name: the current stays
        {"recording printer", "Recording Printer"},
    };
    for (const Case& c : cases) {
        printer.calls().clear();
        PrinterDialogAnswer answer = pages(1, 1, 1);
        answer.deviceName = QString::fromLatin1(c.chosen);
        answer.paperSize = 11;
        answer.duplex = 3;
        dialog.answers << answer;
        ctrl->commands().run("Print");
        EXPECT_EQ(printer.DeviceName(), c.current) << c.chosen;
        // A Printer call is recorded only when the current printer changes. That happens for
        // "OTHER" (from HP LASER to Other) and "recording printer". The same name in another case,
        // or an unknown name, records none.
        EXPECT_EQ(callsLike("Printer ").size(),
                  QLatin1String(c.chosen) == QLatin1String("OTHER") ||
                          QLatin1String(c.chosen) == QLatin1String("recording printer")
                      ? 1
                      : 0)
            << c.chosen;
        // Paper size and duplex from the answer are applied in every case, whichever printer ends
        // up current.
        EXPECT_EQ(printer.PaperSize(), 11);
        EXPECT_EQ(printer.Duplex(), 3);
    }
    EXPECT_TRUE(errors.isEmpty());
}

// --- Whole jobs through the real engine into PDF files ------------------------------------

bool isRed(QColor c) {
    // A red pixel: a strong red channel and weak green and blue.
    return c.red() > 200 && c.blue() < 80 && c.green() < 80;
}

// Whether the header is drawn on the sheet (not only in its text layer): dark pixels in the
// middle of the sheet's top band.
bool headerInked(const QImage& image) {
    // Scans the top tenth of the image across its middle third. One pixel with lightness under 100
    // counts as ink.
    for (int y = 0; y < image.height() / 10; ++y)
        for (int x = image.width() / 3; x < image.width() * 2 / 3; ++x)
            if (image.pixelColor(x, y).lightness() < 100)
                return true;
    return false;
}

QRect redBox(const QImage& image) {
    // The box of the red pixels. The test reads an empty rectangle as no red on that page.
    return boxOf(image, isRed);
}

// Two 400 x 300 pages are printed twice through the real engine: plainly, then with markups. Each
// answer's device name is the file the job writes, and both files are read back with poppler.
TEST(PrintPdfEndToEnd, PagesWithHeadersAndWithTheirVisibleMarkups) {
    qtApp();
    FakeForms forms;
    ScriptedPrinterDialog dialog;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("two.pdf"));
    ASSERT_TRUE(docfixtures::writePdf(source, {QSizeF(400, 300), QSizeF(400, 300)}));
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString redlined = dir.filePath(QStringLiteral("redlined.pdf"));
    QtPrinterObject pdf(plain);
    setPrinter(&pdf);

    QWidget window;
    // Unlike the fixture above, this control draws with the real engine, so the PDF holds real
    // page content.
    auto* ctrl = new ViewerCtrl(realEngine(), &window);
    QStringList errors;
    QObject::connect(ctrl, &ViewerCtrl::RaiseError, [&](const QString& xml) { errors << xml; });
    ctrl->LanguageObject()->SetLanguageStrings(kLanguage);
    sizeViewer(*ctrl, 800, 600);
    ASSERT_EQ(ctrl->LoadImage(source, QStringLiteral("7")), 1);
    // The 400 x 300 page fits the page picture unscaled: a line across its lower part on page
    // 1, and a hidden one on page 2.
    ctrl->markups().Add(lineMarkup(1, QLine(50, 250, 350, 250)));
    ctrl->markups().Add(lineMarkup(2, QLine(50, 250, 350, 250), true));

    PrinterDialogAnswer answer;
    answer.deviceName = plain;
    answer.fromPage = 1;
    answer.toPage = 2;
    dialog.answers << answer;
    ctrl->commands().run("Print");
    answer.deviceName = redlined;
    dialog.answers << answer;
    ctrl->commands().run("PrintWithRedLines");
    // The printer is uninstalled before the local PDF printer goes out of scope.
    setPrinter(nullptr);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    QList<QRect> red;
    // red collects four boxes in order: plain page 1, plain page 2, redlined page 1, redlined page
    // 2.
    for (const QString& path : {plain, redlined}) {
        auto doc = Poppler::Document::load(path);
        ASSERT_TRUE(doc) << path.toStdString();
        ASSERT_EQ(doc->numPages(), 2);
        for (int p = 0; p < 2; ++p) {
            const std::unique_ptr<Poppler::Page> page = doc->page(p);
            // The header must be in the PDF's text layer as "Page n of 2"; headerInked then checks
            // that it is also drawn.
            EXPECT_TRUE(page->text(QRectF()).contains(QStringLiteral("Page %1 of 2").arg(p + 1)))
                << page->text(QRectF()).toStdString();
            const QImage image = page->renderToImage(72, 72);
            EXPECT_TRUE(headerInked(image)) << path.toStdString() << " page " << p + 1;
            red << redBox(image);
        }
    }
    // Plain: page 1's red square only; page 2 has none.
    ASSERT_FALSE(red[0].isEmpty());
    // The plain job draws no markups, so the second page shows no red.
    EXPECT_TRUE(red[1].isEmpty());
    // With the markups: the line runs from 1/8 to 7/8 of the page's width below the square;
    // the hidden line on page 2 leaves it blank.
    EXPECT_GT(red[2].width(), red[0].width() * 5);
    EXPECT_GT(red[2].bottom(), red[0].bottom() + 20);
    EXPECT_TRUE(red[3].isEmpty());
}

} // namespace
} // namespace test_viewer_print
