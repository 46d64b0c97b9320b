/*
 * Checks how a markup draws on a recording canvas and on a picture box: dispatch by type and page,
 * the pen width scaled by the zoom ratio, the geometry of ovals, arrows, text and point lists,
 * handle boxes and the hit tests around them. markup builds a shape on page 1 at zoom 1 with the
 * given points, pen and colour. drawn runs Draw on a fresh RecordingCanvas and returns its call
 * log, so each expectation is the exact sequence of canvas calls. Error numbers raised on the way
 * are read with ErrorSpy.
 */
#include "modelsupport.h"
#include "platform/gdi/picturebox.h"
#include "platform/gdi/recordingcanvas.h"
#include "viewer/model/cls_points.h"

#include <gtest/gtest.h>
#include <memory>

namespace test_drawing {
namespace {

// Zoom and drawn-at zoom are both 1, so coordinates and the pen pass through unscaled unless a
// test changes them.
std::unique_ptr<cls_MarkUp> markup(int32_t type, QPoint p1, QPoint p2, int16_t width = 3,
                                   uint32_t colour = 255) {
    auto m = std::make_unique<cls_MarkUp>();
    m->setMarkUpType(type);
    m->setX1(p1.x());
    m->setY1(p1.y());
    m->setX2(p2.x());
    m->setY2(p2.y());
    m->setLineWidth(width);
    m->setLineColour(colour);
    m->setPage(1);
    m->setZoomLevel(1);
    m->setDrawnAtZoomLevel(1);
    return m;
}

// A new canvas per call keeps each log to a single Draw.
QStringList drawn(cls_MarkUp& m, int16_t page = 1) {
    RecordingCanvas canvas;
    m.Draw(canvas, page);
    return canvas.calls;
}

TEST(MarkupDrawing, DispatchesByTypeAndPage) {
    auto line = markup(MarkUpTypes::Line, {10, 10}, {20, 20});
    // On page 2, which is not the markup's page, nothing is drawn, not even the width.
    EXPECT_EQ(drawn(*line, 2), QStringList());
    EXPECT_EQ(drawn(*line), (QStringList{"DrawWidth 3", "Line 10,10 20,20 c255 w3"}));

    // Type 7 matches no drawn shape, so it produces no calls at all.
    auto other = markup(7, {10, 10}, {20, 20});
    EXPECT_EQ(drawn(*other), QStringList());

    auto rect = markup(MarkUpTypes::Rectangle, {0, 0}, {100, 50}, 1, 65280);
    EXPECT_EQ(drawn(*rect),
              (QStringList{"DrawWidth 1", "Line 0,0 100,0 c65280 w1", "Line 100,0 100,50 c65280 w1",
                           "Line 100,50 0,50 c65280 w1", "Line 0,50 0,0 c65280 w1"}));
    // Only the defining points turn: the box stays parallel to the screen.
    rect->setFileRotation(90);
    // A quarter turn maps (x, y) to (y, -x): the far corner (100,50) becomes (50,-100), and the
    // four sides are rebuilt from the turned corners.
    EXPECT_EQ(drawn(*rect),
              (QStringList{"DrawWidth 1", "Line 0,0 50,0 c65280 w1", "Line 50,0 50,-100 c65280 w1",
                           "Line 50,-100 0,-100 c65280 w1", "Line 0,-100 0,0 c65280 w1"}));
}

// Ratio 1 leaves the pen as stored. 1.5 adds 1 and 3 adds 4 to either width. Below 1 the pen
// shrinks but stays at least 1: at 0.05, 3 becomes 1 and 10 becomes 4.
TEST(MarkupDrawing, ZoomedLineWidthFollowsTheRoundedRatio) {
    struct Case {
        double ratio;
        int width3, width10;
    } cases[] = {{0.3, 1, 7},   {1, 3, 10},    {1.5, 4, 11}, {2, 5, 12},
                 {2.5, 6, 13},  {3, 7, 14},    {0.25, 1, 6}, {0.05, 1, 4},
                 {1.25, 3, 10}, {1.75, 4, 11}, {0.75, 2, 9}, {0.125, 1, 5}};
    for (const Case& c : cases) {
        for (auto [lineWidth, expected] : {std::pair{3, c.width3}, std::pair{10, c.width10}}) {
            auto m = markup(MarkUpTypes::Line, {0, 0}, {1, 1}, int16_t(lineWidth));
            // ZoomLevel over DrawnAtZoomLevel is the case's ratio, for example 0.6 / 2 = 0.3.
            m->setZoomLevel(c.ratio * 2);
            m->setDrawnAtZoomLevel(2);
            EXPECT_EQ(drawn(*m).first(), QStringLiteral("DrawWidth %1").arg(expected))
                << c.ratio << " " << lineWidth;
        }
    }
    auto m = markup(MarkUpTypes::Line, {0, 0}, {1, 1}, 9);
    // With no drawn-at zoom to divide by, the pen comes out at width 1.
    m->setDrawnAtZoomLevel(0);
    EXPECT_EQ(drawn(*m).first(), QStringLiteral("DrawWidth 1"));
}

TEST(MarkupDrawing, OvalIsInscribedInTheClientBox) {
    auto oval = markup(MarkUpTypes::Oval, {10, 20}, {110, 70}, 2);
    // The box (10,20)-(110,70) gives centre (60,45), radius 50 (half of width 100) and aspect
    // 50/100 = 0.5.
    EXPECT_EQ(drawn(*oval), (QStringList{"DrawWidth 2", "Circle 60,45 r50 a0.5 c255 w2"}));
    oval = markup(MarkUpTypes::Oval, {0, 0}, {5, 3}, 2);
    // For (0,0)-(5,3) the centre (2.5,1.5) and radius 2.5 round half to even, giving (2,2) and 2;
    // the aspect is 3/5 = 0.6.
    EXPECT_EQ(drawn(*oval), (QStringList{"DrawWidth 2", "Circle 2,2 r2 a0.6 c255 w2"}));
    oval = markup(MarkUpTypes::Oval, {5, 0}, {5, 30}, 2);
    // A box with no width draws no circle, while a box with no height draws one with aspect 0.
    EXPECT_EQ(drawn(*oval), QStringList{"DrawWidth 2"});
    oval = markup(MarkUpTypes::Oval, {0, 8}, {30, 8}, 2);
    EXPECT_EQ(drawn(*oval), (QStringList{"DrawWidth 2", "Circle 15,8 r15 a0 c255 w2"}));

    // At x 40000 the oval raises error 6 and draws nothing after the pen width.
    oval = markup(MarkUpTypes::Oval, {40000, 0}, {40010, 10}, 2);
    ErrorSpy spy(*oval);
    EXPECT_EQ(drawn(*oval), QStringList{"DrawWidth 2"});
    EXPECT_EQ(spy.numbers(), QList<int>{6});
}

// With pen 5 each head stroke is 15 long: from (100,0) back to (88,±9), since 12² + 9² = 15².
TEST(MarkupDrawing, ArrowHeadsAreThreeTimesThePenLong) {
    struct Case {
        QPoint from, to;
        QPoint a, b;
    } cases[] = {
        {{0, 0}, {100, 0}, {88, -9}, {88, 9}},
        {{100, 100}, {100, 200}, {109, 188}, {91, 188}},
        {{200, 100}, {100, 100}, {112, 109}, {112, 91}},
        {{100, 200}, {100, 100}, {91, 112}, {109, 112}},
    };
    for (const Case& c : cases) {
        auto arrow = markup(MarkUpTypes::Arrow, c.from, c.to, 5, 16711680);
        const QString p2 = QStringLiteral("%1,%2").arg(c.to.x()).arg(c.to.y());
        EXPECT_EQ(
            drawn(*arrow),
            (QStringList{
                "DrawWidth 5",
                QStringLiteral("Line %1,%2 %3 c16711680 w5")
                    .arg(c.from.x())
                    .arg(c.from.y())
                    .arg(p2),
                QStringLiteral("Line %1 %2,%3 c16711680 w5").arg(p2).arg(c.a.x()).arg(c.a.y()),
                QStringLiteral("Line %1 %2,%3 c16711680 w5").arg(p2).arg(c.b.x()).arg(c.b.y())}));
    }
}

// Size 12 at zoom 2 gives height 24. The point (10,20) at zoom 2 with origin (100,50) lands at
// (120,90). "$$" splits the text into the lines A and B.
std::unique_ptr<cls_MarkUp> text() {
    auto m = markup(MarkUpTypes::Text, {10, 20}, {10, 20}, 0, 255);
    m->setText(QStringLiteral("A$$B"));
    m->setRedlineFontSize(12);
    m->setRedlineFontName(QStringLiteral("Arial"));
    m->setRedlineBoldText(true);
    m->setZoomLevel(2);
    m->setFileLeft(100);
    m->setFileTop(50);
    return m;
}

TEST(MarkupDrawing, TextLinesStandOneCellApartAlongTheTurnedVertical) {
    auto m = text();
    EXPECT_EQ(drawn(*m),
              (QStringList{"CreateFont 1 h24 w0 e0 o0 wt700 i0 u0 s0 cs0 Arial", "ForeColor 255",
                           "SelectFont 1", "TextOut 120,90 A", "SelectFont 0", "SelectFont 1",
                           "TextOut 120,114 B", "SelectFont 0", "DeleteFont 1"}));
    m->setFileRotation(90);
    m->setRotation(0);
    // The turned point (20,-10) times 2 plus the origin gives (140,30); the second line steps 24
    // along x, and the escapement becomes 900.
    EXPECT_EQ(drawn(*m),
              (QStringList{"CreateFont 1 h24 w0 e900 o0 wt700 i0 u0 s0 cs0 Arial", "ForeColor 255",
                           "SelectFont 1", "TextOut 140,30 A", "SelectFont 0", "SelectFont 1",
                           "TextOut 164,30 B", "SelectFont 0", "DeleteFont 1"}));
    m->setFileRotation(0);
    m->setSCALAR(2);
    m->setRedlineBoldText(false);
    m->setRedlineItalicsText(true);
    m->setRedlineUnderlineText(true);
    m->setRotation(45);
    m->setRedlineFontName(QString(40, QLatin1Char('F')));
    // SCALAR 2 doubles the client position, (120,90) to (240,180), and the line step, 24 to 48,
    // while the font height stays 24. The 40-character face name is cut to 31.
    const QStringList calls = drawn(*m);
    EXPECT_EQ(calls.first(), QStringLiteral("CreateFont 1 h24 w0 e450 o0 wt400 i1 u1 s0 cs0 ") +
                                 QString(31, QLatin1Char('F')));
    EXPECT_TRUE(calls.contains(QStringLiteral("TextOut 240,180 A")));
    EXPECT_TRUE(calls.contains(QStringLiteral("TextOut 240,228 B")));
}

TEST(MarkupDrawing, TextHeightRoundsAndEmptyTextStillMakesTheFont) {
    auto m = text();
    m->setZoomLevel(0.5);
    m->setDrawnAtZoomLevel(12); // ratio x size = 0.5 -> 0: the smallest size
    EXPECT_TRUE(drawn(*m).first().startsWith(QStringLiteral("CreateFont 1 h1 ")));
    EXPECT_EQ(drawn(*m).filter(QStringLiteral("TextOut")).size(), 2);
    m->setZoomLevel(1.5); // 1.5 -> 2
    EXPECT_TRUE(drawn(*m).first().startsWith(QStringLiteral("CreateFont 1 h2 ")));
    m->setRedlineFontSize(-5); // the text dialog stores a negative size as typed
    EXPECT_TRUE(drawn(*m).first().startsWith(QStringLiteral("CreateFont 1 h1 ")));
    EXPECT_EQ(drawn(*m).filter(QStringLiteral("TextOut")).size(), 2);

    // An empty text still creates, colours and deletes the font, but writes no line.
    m = text();
    m->setText(QString());
    EXPECT_EQ(drawn(*m), (QStringList{"CreateFont 1 h24 w0 e0 o0 wt700 i0 u0 s0 cs0 Arial",
                                      "ForeColor 255", "DeleteFont 1"}));

    m = text();
    ErrorSpy spy(*m);
    // With no drawn-at zoom, error 11 is raised and nothing is drawn, not even the font.
    m->setDrawnAtZoomLevel(0);
    EXPECT_EQ(drawn(*m), QStringList());
    EXPECT_EQ(spy.numbers(), QList<int>{11});
}

TEST(MarkupDrawing, PointListsDrawInTheView) {
    auto m = markup(MarkUpTypes::FreeHand, {}, {}, 3);
    ErrorSpy spy(*m);
    EXPECT_EQ(drawn(*m), QStringList());
    EXPECT_EQ(spy.numbers(), QList<int>{91}); // no point list at all
    // "0,0|10,0|0,10" holds steps after the first point, so the points are (0,0), (10,0) and
    // (10,10). At zoom 2 with origin (5,7) they become (5,7), (25,7) and (25,27); pen 3 at ratio 2
    // becomes 5.
    m->setPointsString(QStringLiteral("0,0|10,0|0,10"));
    m->setZoomLevel(2);
    m->setFileLeft(5);
    m->setFileTop(7);
    EXPECT_EQ(drawn(*m), QStringList{"Polyline 5,7 25,7 25,27 c255 w5"});
    m->setMarkUpType(MarkUpTypes::RevisionCloud);
    // Each chord is drawn as a scallop from its end back to its start, with both control points
    // pushed one chord length, 20, to the side.
    EXPECT_EQ(drawn(*m), (QStringList{"Bezier 25,7 25,-13 5,-13 5,7 c255 w5",
                                      "Bezier 25,27 45,27 45,7 25,7 c255 w5"}));
}

TEST(MarkupHandles, BoxesOnEachHandlePointFilledThenOutlined) {
    auto line = markup(MarkUpTypes::Line, {0, 0}, {100, 50});
    RecordingCanvas canvas;
    // Handles are drawn only on the markup's own page.
    line->DrawCornerBoxes(canvas, 2);
    EXPECT_TRUE(canvas.calls.isEmpty());
    line->DrawCornerBoxes(canvas, 1);
    // Each handle is an 11 by 11 box, from -5 to +5 around the point. It is filled first, then
    // outlined with width 1.
    EXPECT_EQ(canvas.calls,
              (QStringList{"DrawWidth 1", "FilledBox -5,-5 5,5 c16777215", "Box -5,-5 5,5 c0 w1",
                           "FilledBox 95,45 105,55 c16777215", "Box 95,45 105,55 c0 w1"}));

    auto rect = markup(MarkUpTypes::Rectangle, {0, 0}, {100, 50});
    rect->setSelected(true);
    canvas.calls.clear();
    rect->DrawCornerBoxes(canvas, 1);
    // A rectangle adds the corners (x2,y1) and (x1,y2). Selected, its fill takes the outline
    // colour.
    EXPECT_EQ(canvas.calls,
              (QStringList{"DrawWidth 1", "FilledBox -5,-5 5,5 c0", "Box -5,-5 5,5 c0 w1",
                           "FilledBox 95,45 105,55 c0", "Box 95,45 105,55 c0 w1",
                           "FilledBox 95,-5 105,5 c0", "Box 95,-5 105,5 c0 w1",
                           "FilledBox -5,45 5,55 c0", "Box -5,45 5,55 c0 w1"}));

    auto free = markup(MarkUpTypes::FreeHand, {}, {});
    // The points are (10,10), (15,10), (20,10) and (20,30); the "," repeats the last step. Handles
    // sit only on the first and last point.
    free->setPointsString(QStringLiteral("10,10|5,0|,|0,20"));
    canvas.setBackColor(0xFF0000);
    canvas.calls.clear();
    free->DrawCornerBoxes(canvas, 1);
    EXPECT_EQ(
        canvas.calls,
        (QStringList{"DrawWidth 1", "FilledBox 5,5 15,15 c16711680", "Box 5,5 15,15 c65535 w1",
                     "FilledBox 15,25 25,35 c16711680", "Box 15,25 25,35 c65535 w1"}));
}

TEST(MarkupHandles, HandlesInvertTheBackgroundOnThePicture) {
    auto line = markup(MarkUpTypes::Line, {20, 20}, {60, 40});
    PictureBox box(80, 60);
    box.setBackColor(0xFF0000); // blue
    box.Cls();
    line->DrawCornerBoxes(box, 1);
    const QImage& img = box.image();
    EXPECT_EQ(img.pixel(15, 15), qRgb(255, 255, 0)); // outline in the inverse
    EXPECT_EQ(img.pixel(25, 25), qRgb(255, 255, 0));
    EXPECT_EQ(img.pixel(20, 20), qRgb(0, 0, 255)); // unselected: filled with the background
    EXPECT_EQ(img.pixel(14, 20), qRgb(0, 0, 255)); // outside the 11 x 11 box
    line->setSelected(true);
    line->DrawCornerBoxes(box, 1);
    EXPECT_EQ(box.image().pixel(60, 40), qRgb(255, 255, 0));
}

TEST(MarkupHandles, HitTests) {
    auto line = markup(MarkUpTypes::Line, {0, 0}, {100, 50});
    auto rect = markup(MarkUpTypes::Rectangle, {0, 0}, {100, 50});
    // The box reaches 5 each way, edges included, so 5 hits and 5.5 misses.
    EXPECT_TRUE(line->IsPointInBox(5, -5));
    EXPECT_FALSE(line->IsPointInBox(5.5f, 0));
    EXPECT_TRUE(line->IsPointInBox(100, 0)); // a line's phantom corner
    EXPECT_TRUE(line->IsPointInBox(95, 55));
    EXPECT_FALSE(line->IsPointInBox(50, 25));

    EXPECT_FALSE(line->IsMarkupInRect(0, 95, 5, 105, 1));
    // Only the rectangle has corners beyond its two defining points, which is what this query
    // catches. The same query on page 2 finds nothing.
    EXPECT_TRUE(rect->IsMarkupInRect(0, 95, 5, 105, 1));
    EXPECT_FALSE(rect->IsMarkupInRect(0, 95, 5, 105, 2));
    EXPECT_FALSE(rect->IsMarkupInRect(5, 105, 0, 95, 1));   // reversed: nothing lies in it
    EXPECT_TRUE(line->IsMarkupInRect(50, 100, 50, 100, 1)); // bounds included

    line->setPage(9);
    // IsPointInBox ignores the page.
    EXPECT_TRUE(line->IsPointInBox(0, 0)); // any page

    // A handle point at the bottom of the 32-bit range overflows: reported, nothing found.
    auto far = markup(MarkUpTypes::Line, {-2147483647, 0}, {0, 0});
    ErrorSpy spy(*far);
    EXPECT_FALSE(far->IsPointInBox(0, 0));
    EXPECT_EQ(spy.numbers(), QList<int>{6});
}

} // namespace
} // namespace test_drawing
