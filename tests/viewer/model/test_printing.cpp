// Printing: the wrapper's print scales and page, and markups printed with the page.
#include "modelsupport.h"
#include "support/fakeengine.h"
#include "support/recordingprinter.h"
#include "viewer/model/cls_viewer.h"

#include <gtest/gtest.h>

namespace test_printing {
namespace {

// Opens a fake PDF with the given media box on a w by h recording surface. The box must be in the
// script before OpenFile, which is expected to return 1.
struct Open {
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    RecordingCanvas surface;
    cls_Viewer viewer{engine};

    Open(std::array<double, 4> box, int w, int h) : surface(w, h) {
        engine->script.mediaBox = box;
        viewer.setDrawingSurface(&surface);
        EXPECT_EQ(viewer.OpenFile(QStringLiteral("a.pdf"), true), 1);
    }
};

TEST(PrintScales, FitAndPrinterRatios) {
    Open o({0, 2000, 0, 1000}, 800, 600);
    RecordingPrinter printer(480, 660);
    printer.setScaleMode(PrinterObject::vbPixels);
    // 800/2000 = 0.4 is below 600/1000 = 0.6, so the width decides the fit.
    EXPECT_DOUBLE_EQ(o.viewer.GetNoZoomScalarForViewer(), 0.4);
    EXPECT_FALSE(o.viewer.IsNoZoomScalarForViewer());
    EXPECT_FALSE(o.viewer.IsNoZoomScalarForViewerEqual());
    // 480 over the fitted width 800 gives 0.6. The printed height, 1000 × 0.4 × 0.6 = 240, leaves
    // spare room top and bottom: direction 2.
    EXPECT_DOUBLE_EQ(o.viewer.GetScalarFromViewerToPrinter(printer), 0.6);
    EXPECT_EQ(o.viewer.GetShiftDirection(printer), 2);

    Open small({0, 300, 0, 200}, 800, 600);
    // A 300 by 200 page fits the view without enlarging, so the fit stays 1.
    EXPECT_DOUBLE_EQ(small.viewer.GetNoZoomScalarForViewer(), 1);
    EXPECT_TRUE(small.viewer.IsNoZoomScalarForViewer());

    // 500/1000 and 504/1000 count as equal; 506/1000 does not.
    EXPECT_TRUE(Open({0, 1000, 0, 1000}, 500, 504).viewer.IsNoZoomScalarForViewerEqual());
    EXPECT_FALSE(Open({0, 1000, 0, 1000}, 500, 506).viewer.IsNoZoomScalarForViewerEqual());

    Open flat({0, 1000, 0, 0}, 800, 600);
    // A page with no height gives scalar 0 and no shift direction.
    EXPECT_DOUBLE_EQ(flat.viewer.GetScalarFromViewerToPrinter(printer), 0);
    EXPECT_EQ(flat.viewer.GetShiftDirection(printer), 0);
    EXPECT_FALSE(flat.viewer.IsNoZoomScalarForViewerEqual());
}

TEST(PrintScales, MarkupsPrintWithTheScaleTheViewWasFittedWith) {
    // 1000 x 900 on 1200 x 600: fitted by width at 1 (not 0.667), printer 1000 x 1200 (room
    // for the whole page under the header band of 50 + 16 + 50).
    Open o({0, 1000, 0, 900}, 1200, 600);
    RecordingPrinter printer(1000, 1200);
    printer.setScaleMode(PrinterObject::vbPixels);
    EXPECT_DOUBLE_EQ(o.viewer.GetNoZoomScalarForViewer(), 1);
    const double d = o.viewer.GetScalarFromViewerToPrinter(printer);
    EXPECT_DOUBLE_EQ(d, 1);
    EXPECT_EQ(o.viewer.GetShiftDirection(printer), 2);
    // The viewer centres vertically: 1200 / 2 - 900 * d / 2 = 150.
    cls_MarkUp line;
    line.setMarkUpType(MarkUpTypes::Line);
    line.setX1(100), line.setY1(100), line.setX2(200), line.setY2(200);
    line.setLineWidth(1), line.setDrawnAtZoomLevel(1), line.setZoomLevel(1);
    line.setLineColour(255);
    printer.calls().clear();
    // The dy of 150 moves (100,100) to (100,250).
    line.PrintToFit(printer, d, 0, 150);
    EXPECT_EQ(printer.calls().last(), QLatin1String("Line 100,250 200,350 c255 w1"));
}

// The header band (50 + 16 + 50 on the recording printer): a page that would reach into it is
// fitted to the room below it and centred there; one that clears it stays centred on the sheet.
// A CALS page, handed over on its side, prints turned upright.
TEST(PrintScales, ThePagePrintsUprightBelowTheHeaderBand) {
    // Each case gives the engine's filter, type and media box, the view and printer sizes, and the
    // expected scalar, shift direction, printed page rectangle and transform lines.
    struct Case {
        const char* filter;
        int32_t docType;
        std::array<double, 4> box;
        QSize surface, printer;
        double d;
        int16_t direction;
        QRectF page;
        QStringList view;
    } const cases[] = {
        {"EngFilterPDF",
         2,
         {0, 1000, 0, 900},
         {1200, 600},
         {1000, 1000},
         884.0 / 900,
         1,
         QRectF(500 - 491.111111111111, 116, 982.222222222222, 884),
         {"Translate -500,-450,0", "Scale 0.982222222222222,0.982222222222222,0.982222222222222",
          "Translate 500,558,0"}},
        {"EngFilterPDF",
         2,
         {0, 1000, 0, 500},
         {1200, 600},
         {1000, 1000},
         1,
         2,
         QRectF(0, 250, 1000, 500),
         {"Translate -500,-250,0", "Scale 1,1,1", "Translate 500,500,0"}},
        {"EngFilterCALS",
         3,
         {0, 2200, 0, 1700},
         {783, 555},
         {480, 660},
         544.0 / 783,
         1,
         QRectF(240 - 210.181818181818, 116, 420.363636363636, 544),
         {"Translate -1100,-850,0", "Scale 0.247272727272727,0.247272727272727,0.247272727272727",
          "Rotate 90", "Translate 240,388,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        auto engine = std::make_shared<FakeEngine>();
        engine->script.filterName = QString::fromLatin1(c.filter);
        engine->script.docType = c.docType;
        engine->script.mediaBox = c.box;
        RecordingCanvas surface(c.surface.width(), c.surface.height());
        cls_Viewer viewer(engine);
        viewer.setDrawingSurface(&surface);
        ASSERT_EQ(viewer.OpenFile(QStringLiteral("a"), true), 1);
        RecordingPrinter printer(c.printer.width(), c.printer.height());
        printer.setScaleMode(PrinterObject::vbPixels);
        // In the first case the page would reach into the 116 band, so it is fitted to the 884
        // below it: d = 884/900 and the centre goes to 116 + 884/2 = 558. The CALS page is turned
        // upright and scaled by 544/2200.
        EXPECT_DOUBLE_EQ(viewer.GetScalarFromViewerToPrinter(printer), c.d);
        EXPECT_EQ(viewer.GetShiftDirection(printer), c.direction);
        const QRectF page = viewer.PrintedPageRect(printer);
        EXPECT_NEAR(page.left(), c.page.left(), 1e-6);
        EXPECT_NEAR(page.top(), c.page.top(), 1e-6);
        EXPECT_NEAR(page.width(), c.page.width(), 1e-6);
        EXPECT_NEAR(page.height(), c.page.height(), 1e-6);
        engine->log.clear();
        viewer.PrintDoc(printer);
        QStringList view = engine->linesOf(QStringLiteral("view1 "));
        // The fake engine logs each view call under "view1 ".
        view = view.mid(3, view.size() - 4); // the transform, without the set-up and the output
        EXPECT_EQ(view, c.view);
    }
}

TEST(PrintScales, PrintDocDrawsTheWholePageCentredUnrotated) {
    Open o({0, 2000, 0, 1000}, 800, 600);
    o.viewer.Rotate(90);
    o.viewer.ZoomIn(300);
    o.viewer.PanLeft(77);
    RecordingPrinter printer(480, 660);
    o.engine->log.clear();
    // The view's turn, zoom and pan leave the print as it was. The page centre (1000,500) is moved
    // to the origin, scaled by 480/2000 = 0.24 and placed at the printer centre (240,330).
    o.viewer.PrintDoc(printer);
    EXPECT_EQ(o.engine->linesOf(QStringLiteral("view1 ")),
              (QStringList{"Set HDC", "Set BackColor 16777215", "Begin 2", "Translate -1000,-500,0",
                           "Scale 0.24,0.24,0.24", "Translate 240,330,0", "Output 0,0,480,660"}));
    EXPECT_EQ(o.engine->log.last(), QLatin1String("Draw 1 view1"));
    // The printer itself gets only a scale mode and one point in the colour the engine's view is
    // given; the page is drawn by the engine.
    EXPECT_EQ(printer.calls(), (QStringList{"ScaleMode 3", "PSet 0,0 c16777215"}));

    // With the viewer's shifts (direction 2: x 0, y 330 - 480 / 2000 * 1000 / 2 = 210), the
    // page centre at fit 0.4 (400,200) prints on the printed page's centre.
    cls_MarkUp dot;
    dot.setMarkUpType(MarkUpTypes::Line);
    dot.setX1(400), dot.setY1(200), dot.setX2(400), dot.setY2(200);
    dot.setLineWidth(1), dot.setDrawnAtZoomLevel(1);
    dot.PrintToFit(printer, o.viewer.GetScalarFromViewerToPrinter(printer), 0, 210);
    EXPECT_EQ(printer.calls().last(), QLatin1String("Line 240,330 240,330 c0 w1"));

    // No page: nothing.
    auto engine = std::make_shared<FakeEngine>();
    cls_Viewer none(engine);
    RecordingPrinter other;
    // With no file open, PrintDoc leaves the printer untouched.
    none.PrintDoc(other);
    EXPECT_TRUE(other.calls().isEmpty());
}

// Pen 1 at drawn-at zoom 1, so a printed width equals the scalar given.
std::unique_ptr<cls_MarkUp> printable(int32_t type, QPoint p1, QPoint p2) {
    auto m = std::make_unique<cls_MarkUp>();
    m->setMarkUpType(type);
    m->setX1(p1.x()), m->setY1(p1.y()), m->setX2(p2.x()), m->setY2(p2.y());
    m->setLineWidth(1);
    m->setLineColour(255);
    m->setDrawnAtZoomLevel(1);
    // View values that must not matter.
    m->setZoomLevel(2.5);
    m->setFileRotation(90);
    m->setFileLeft(-300);
    m->setFileTop(40);
    return m;
}

// A fresh printer in pixel mode with its log cleared, so only PrintToFit's calls remain.
QStringList printed(cls_MarkUp& m, double scalar, int32_t dx, int32_t dy) {
    RecordingPrinter printer;
    printer.setScaleMode(PrinterObject::vbPixels);
    printer.calls().clear();
    m.PrintToFit(printer, scalar, dx, dy);
    return printer.calls();
}

TEST(PrintToFit, Geometry) {
    // Each point is scaled by 2, then shifted: (10,20) prints at (120,90).
    EXPECT_EQ(printed(*printable(MarkUpTypes::Line, {10, 20}, {30, 40}), 2, 100, 50),
              (QStringList{"DrawWidth 2", "Line 120,90 160,130 c255 w2"}));
    EXPECT_EQ(
        printed(*printable(MarkUpTypes::Rectangle, {10, 20}, {30, 40}), 2, 100, 50),
        (QStringList{"DrawWidth 2", "Line 120,90 160,90 c255 w2", "Line 160,90 160,130 c255 w2",
                     "Line 160,130 120,130 c255 w2", "Line 120,130 120,90 c255 w2"}));
    EXPECT_EQ(printed(*printable(MarkUpTypes::Oval, {10, 20}, {10, 40}), 2, 100, 50),
              QStringList{"DrawWidth 2"});
    // (10,20)-(30,30) scales to (120,90)-(160,110), giving centre (140,100), radius 20 and aspect
    // 0.5.
    EXPECT_EQ(printed(*printable(MarkUpTypes::Oval, {10, 20}, {30, 30}), 2, 100, 50),
              (QStringList{"DrawWidth 2", "Circle 140,100 r20 a0.5 c255 w2"}));

    auto arrow = printable(MarkUpTypes::Arrow, {0, 0}, {100, 0});
    arrow->setLineWidth(5);
    // The arrow sets the pen twice; its head strokes are 15 long, as on screen.
    EXPECT_EQ(printed(*arrow, 1, 100, 0),
              (QStringList{"DrawWidth 5", "DrawWidth 5", "Line 100,0 200,0 c255 w5",
                           "Line 200,0 188,-9 c255 w5", "Line 200,0 188,9 c255 w5"}));

    auto freehand = printable(MarkUpTypes::FreeHand, {}, {});
    freehand->setPointsString(QStringLiteral("10,20|5,0"));
    // The points (10,20) and (15,20) print at (120,90) and (130,90).
    EXPECT_EQ(printed(*freehand, 2, 100, 50),
              (QStringList{"DrawWidth 2", "Polyline 120,90 130,90 c255 w2"}));
}

TEST(PrintToFit, PenTextAndZoomKept) {
    auto line = printable(MarkUpTypes::Line, {0, 0}, {10, 0});
    line->setLineWidth(3);
    line->setDrawnAtZoomLevel(1.5);
    line->setZoomLevel(0.35);
    // Pen 3 times scalar 2; the view and drawn-at zooms do not enter the print.
    EXPECT_EQ(printed(*line, 2, 0, 0).first(), QLatin1String("DrawWidth 6"));
    EXPECT_EQ(line->ZoomLevel(), 0.35);

    // A pen beyond 16 bits: reported, the markup unprinted, ZoomLevel kept; the next prints.
    ErrorSpy spy(*line);
    EXPECT_TRUE(printed(*line, 20000, 0, 0).isEmpty());
    EXPECT_EQ(spy.numbers(), QList<int>{6});
    EXPECT_EQ(line->ZoomLevel(), 0.35);
    EXPECT_EQ(printed(*printable(MarkUpTypes::Line, {0, 0}, {1, 1}), 1, 0, 0).size(), 2);

    auto text = printable(MarkUpTypes::Text, {10, 20}, {10, 20});
    text->setText(QStringLiteral("a$$b$$c"));
    text->setRedlineFontSize(10);
    text->setRedlineFontName(QStringLiteral("Arial"));
    text->setRotation(0);
    // Printing sets the colour before creating the font. Height 10 × 3 = 30, (10,20) prints at
    // (130,110), and the lines stand 30 apart.
    EXPECT_EQ(printed(*text, 3, 100, 50),
              (QStringList{"DrawWidth 3", "ForeColor 255",
                           "CreateFont 1 h30 w0 e0 o0 wt400 i0 u0 s0 cs0 Arial", "SelectFont 1",
                           "TextOut 130,110 a", "SelectFont 0", "SelectFont 1", "TextOut 130,140 b",
                           "SelectFont 0", "SelectFont 1", "TextOut 130,170 c", "SelectFont 0",
                           "DeleteFont 1"}));
    text->setRotation(45);
    EXPECT_TRUE(printed(*text, 3, 100, 50)[2].contains(QLatin1String(" e450 ")));
    text->setRedlineFontSize(1);
    text->setLineWidth(2);
    // At scalar 0.5, pen 2 prints as width 1 and a size-1 font gives no text calls at all.
    EXPECT_EQ(printed(*text, 0.5, 100, 50), QStringList{"DrawWidth 1"});
}

} // namespace
} // namespace test_printing
