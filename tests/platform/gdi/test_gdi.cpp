/*
 * Tests a picture box that draws into an image with colours given as BGR integers, and a recording
 * canvas that logs each drawing call as a line of text. The fixture creates one QGuiApplication
 * for the suite when none exists, because fonts and pixmaps need one. Two helpers read the box's
 * image: inked tells whether one pixel differs from pure white, and inkBounds grows a rectangle
 * over every such pixel. The tests check fill extents, line caps and joins, invert mode, ellipse
 * radii, text placement under escapement, the Paint signal of Refresh and the pattern of each draw
 * style.
 */
#include "platform/automation/vberror.h"
#include "platform/gdi/colors.h"
#include "platform/gdi/picturebox.h"
#include "platform/gdi/recordingcanvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace test_gdi {
namespace {

class Gdi : public ::testing::Test {
protected:
    // argc and argv are static because QGuiApplication keeps references to them for as long as it
    // lives.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_gdi";
        static char* argv[] = {name, nullptr};
        // Creating the application only when none exists lets other suites in the same process
        // share it.
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }
};

bool inked(PictureBox& box, int x, int y) {
    return box.image().pixel(x, y) != qRgb(255, 255, 255);
}

// Starts as a null rectangle and unites one-pixel rectangles into it, so an image with no ink
// gives a null result.
QRect inkBounds(PictureBox& box) {
    QRect r;
    const QImage& img = box.image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                r |= QRect(x, y, 1, 1);
    return r;
}

TEST(GdiColours, BgrValuesConvertToAndFromQtColours) {
    // The low byte is red: 0x000000FF gives pure red, and 0x00FF0000 gives pure blue.
    const QColor red = colorFromBgr(0x000000FF);
    EXPECT_EQ(red, QColor(255, 0, 0));
    EXPECT_EQ(colorFromBgr(0x00FF0000), QColor(0, 0, 255));
    // Red, green and blue 1, 2, 3 go to the low, middle and high bytes: 0x00030201.
    EXPECT_EQ(bgrFromColor(QColor(1, 2, 3)), 0x00030201u);
}

TEST_F(Gdi, ColoursAreBgrAndBoxesCoverBothCorners) {
    PictureBox box(60, 60);
    // Both corners are inclusive: 10 through 20 covers 11 pixels each way.
    box.FilledBox(10, 10, 20, 20, 0x0000FF);
    EXPECT_EQ(inkBounds(box), QRect(10, 10, 11, 11));
    EXPECT_EQ(box.image().pixel(15, 15), qRgb(255, 0, 0));

    box.Cls();
    // Box draws only the outline, so the centre at (35, 35) stays white.
    box.Box(30, 30, 40, 40, 0xFF0000);
    EXPECT_EQ(inkBounds(box), QRect(30, 30, 11, 11));
    EXPECT_EQ(box.image().pixel(40, 40), qRgb(0, 0, 255));
    EXPECT_FALSE(inked(box, 35, 35));

    box.setBackColor(0x8000000F); // a system colour is reported as the plain colour it names
    // The high byte is cleared in the value read back.
    EXPECT_EQ(box.BackColor() & 0xFF000000u, 0u);
    EXPECT_THROW(box.setDrawWidth(0), VbError);
}

TEST_F(Gdi, WideLinesHaveRoundEndsAndInvertModeInverts) {
    PictureBox box(100, 60);
    box.setDrawWidth(9);
    // A 9-pixel line from x 20 to 60 at y 30: the cap's radius is 4.5, so (16, 30), 4 past the
    // end, is inked, while (16, 26) lies 5.66 from the end point and stays clear.
    box.Line(20, 30, 60, 30, 0);
    EXPECT_TRUE(inked(box, 16, 30));  // the cap reaches 4.5 pixels past the end
    EXPECT_FALSE(inked(box, 16, 26)); // but is round, not square
    EXPECT_TRUE(inked(box, 40, 26));

    box.Cls();
    box.setDrawWidth(1);
    // Invert mode turns each pixel into its inverse whatever the colour: white becomes black, and
    // drawing the same line again restores white.
    box.setDrawMode(vbInvert);
    box.Line(10, 10, 50, 10, 0x0000FF);
    EXPECT_EQ(box.image().pixel(30, 10), qRgb(0, 0, 0));
    box.Line(10, 10, 50, 10, 0x0000FF);
    EXPECT_EQ(box.image().pixel(30, 10), qRgb(255, 255, 255));
}

TEST_F(Gdi, CircleRadiusIsTheLargerSemiAxis) {
    PictureBox box(200, 200);
    // An aspect below 1 keeps the radius as the horizontal semi-axis: 40 across and 20 up and down
    // gives bounds 60 to 140 and 80 to 120.
    box.Circle(100, 100, 40, 0, 0.5); // rx 40, ry 20
    QRect ink = inkBounds(box);
    EXPECT_NEAR(ink.left(), 60, 1);
    EXPECT_NEAR(ink.right(), 140, 1);
    EXPECT_NEAR(ink.top(), 80, 1);
    EXPECT_NEAR(ink.bottom(), 120, 1);
    box.Cls();
    box.Circle(100, 100, 40, 0, 2); // rx 20, ry 40
    ink = inkBounds(box);
    // An aspect of 2 makes 40 the vertical semi-axis: about 2 × 20 + 1 pixels wide and 2 × 40 + 1
    // high.
    EXPECT_NEAR(ink.width(), 41, 2);
    EXPECT_NEAR(ink.height(), 81, 2);
}

TEST_F(Gdi, GeometricPenPolylineAndBezier) {
    PictureBox box(200, 200);
    // Width 10 gives a half-width of 5: (15, 20) is 5 before the start, on the cap, while (15, 15)
    // is 7.07 away and stays clear.
    box.Polyline(QPolygon({QPoint(20, 20), QPoint(100, 20), QPoint(100, 100)}), 0, 10);
    EXPECT_TRUE(inked(box, 15, 20)); // round cap
    EXPECT_FALSE(inked(box, 15, 15));
    // Measured from the corner (100, 20): (103, 17) is 4.24 away, inside a round join, and (104,
    // 16) is 5.66 away, which a mitre's square corner would still fill.
    EXPECT_TRUE(inked(box, 103, 17));  // round join
    EXPECT_FALSE(inked(box, 104, 16)); // not a mitre

    box.Cls();
    // At t = 0.5 the curve point is (P0 + 3·P1 + 3·P2 + P3) / 8: y = (100 + 180 + 180 + 100) / 8 =
    // 70 and x = (140 + 420 + 300 + 100) / 8 = 120.
    box.PolyBezier({QPoint(140, 100), QPoint(140, 60), QPoint(100, 60), QPoint(100, 100)}, 0, 1);
    // A scallop from (140,100) to (100,100) bulging upward: its middle is at (120, 70).
    EXPECT_NEAR(inkBounds(box).top(), 70, 1);
    // (120, 100) lies on the chord between the end points, which the curve does not fill.
    EXPECT_FALSE(inked(box, 120, 100));
}

TEST_F(Gdi, TextCellHeightAndEscapement) {
    LogFont lf;
    lf.lfHeight = 24;
    lf.lfWeight = 700;
    lf.lfFaceName = QStringLiteral("DejaVu Sans");
    const QFontMetrics m(PictureBox::qtFont(lf));
    // The requested height of 24 is expected to become the whole cell, ascent plus descent, and
    // weight 700 is expected to give a bold font.
    EXPECT_EQ(m.ascent() + m.descent(), 24);
    EXPECT_TRUE(PictureBox::qtFont(lf).bold());

    PictureBox box(300, 300);
    box.setForeColor(0x0000FF);
    const FontHandle f = box.CreateFontIndirect(lf);
    box.SelectFont(f);
    // A run of I's is wider than it is tall, which the width check below relies on.
    box.TextOut(50, 100, QStringLiteral("IIIIIIII"));
    QRect ink = inkBounds(box);
    EXPECT_GE(ink.top(), 100); // the point is the top left of the cell
    // The cell is 24 pixels high, so the ink ends by 100 + 24.
    EXPECT_LE(ink.bottom(), 124);
    EXPECT_GT(ink.width(), ink.height());

    box.Cls();
    // Escapement counts tenths of a degree, so 900 is the quarter turn described below.
    lf.lfEscapement = 900;
    box.SelectFont(box.CreateFontIndirect(lf));
    box.TextOut(50, 250, QStringLiteral("I          "));
    ink = inkBounds(box);
    // Turned a quarter counter-clockwise: the line runs upward from the point, the cell to its
    // right, and the first letter stands at the bottom.
    EXPECT_GE(ink.left(), 50);
    // The turned cell lies to the right of x 50 and is at most 24 pixels wide, one cell height.
    EXPECT_LE(ink.right(), 74);
    EXPECT_LE(ink.bottom(), 250);
    EXPECT_GT(ink.top(), 200);
    // The fore colour 0x0000FF is red in BGR.
    EXPECT_EQ(box.image().pixel(ink.center()), qRgb(255, 0, 0));
}

TEST_F(Gdi, RefreshClearsThenPaints) {
    PictureBox box(20, 20);
    box.FilledBox(0, 0, 19, 19, 0);
    int painted = 0;
    QObject::connect(&box, &PictureBox::Paint, [&] {
        ++painted;
        // The fill made before Refresh is already gone when Paint fires, which shows Refresh
        // clears first.
        EXPECT_FALSE(inked(box, 5, 5));
        box.FilledBox(1, 1, 2, 2, 0);
    });
    box.Refresh();
    EXPECT_EQ(painted, 1);
    // Only the handler's 2 by 2 box remains after Refresh.
    EXPECT_EQ(inkBounds(box), QRect(1, 1, 2, 2));
}

TEST(RecordingCanvas, LogsEachCallWithItsParameters) {
    RecordingCanvas c;
    c.setDrawWidth(2);
    c.Line(1, 2, 3, 4, 255);
    c.Circle(5, 6, 7, 0, 0.25);
    c.DeleteFont(
        c.SelectFont(c.CreateFontIndirect(LogFont{12, 0, 900, 0, 400, true, false, false, 0, {}})));
    // Each line records one call; the current DrawWidth shows up as "w2" on the drawing calls
    // after it.
    EXPECT_EQ(c.calls,
              (QStringList{"DrawWidth 2", "Line 1,2 3,4 c255 w2", "Circle 5,6 r7 a0.25 c0 w2",
                           "CreateFont 1 h12 w0 e900 o0 wt400 i1 u0 s0 cs0 ", "SelectFont 1",
                           "DeleteFont 0"}));
}

TEST_F(Gdi, DottedBandInInvertModeDrawnTwiceRestoresEveryPixel) {
    PictureBox box(60, 40);
    box.setBackColor(0xFFFFFF);
    box.Cls();
    box.FilledBox(5, 5, 30, 20, 0x0000FF);
    // A copy of the image is kept so it can be compared after the band is drawn twice.
    const QImage before = box.image().copy();
    box.setDrawMode(vbInvert);
    box.setDrawStyle(vbDot);
    box.setDrawWidth(1);
    // Four lines make a closed rectangle whose corners are each drawn by two lines; both passes
    // invert the same pixels, so the second pass undoes the first even at the corners.
    const auto band = [&] {
        box.Line(50, 30, 50, 2, 0);
        box.Line(50, 2, 2, 2, 0);
        box.Line(2, 2, 2, 30, 0);
        box.Line(2, 30, 50, 30, 0);
    };
    band();
    const QImage drawn = box.image().copy();
    EXPECT_NE(drawn, before);
    // Dotted: every other pixel along the top edge is inverted.
    EXPECT_NE(drawn.pixel(10, 2), drawn.pixel(11, 2));
    band();
    EXPECT_EQ(box.image(), before);
    box.setDrawStyle(vbSolid);
    box.setDrawMode(vbCopyPen);
    EXPECT_EQ(box.DrawStyle(), vbSolid);
}

// One row of a 1-pixel line in each style, as '#' (inked) and '.' (not), and what a wide box
// of each style covers.
TEST_F(Gdi, DrawStylesPatternLinesAndPlaceOutlines) {
    // Each string is the expected row y 5 over x 0 to 23, '#' for an inked pixel.
    const struct {
        int16_t style;
        const char* row;
    } lines[] = {
        {vbSolid, "########################"},       {vbDash, "####..####..####..####.."},
        {vbDot, "#.#.#.#.#.#.#.#.#.#.#.#."},         {vbDashDot, "####..#..####..#..####.."},
        {vbDashDotDot, "####..#..#..####..#..#.."},  {vbInvisible, "........................"},
        {vbInsideSolid, "########################"},
    };
    for (const auto& line : lines) {
        PictureBox box(30, 10);
        box.Cls();
        // A width of 3 shows that the patterned styles ignore DrawWidth: (2, 6), one row below the
        // line, is inked only for the solid styles.
        box.setDrawWidth(3);
        box.setDrawStyle(line.style);
        // The line from x 0 to 23 covers exactly the 24 sampled columns.
        box.Line(0, 5, 23, 5, 0);
        QString row;
        for (int x = 0; x < 24; ++x)
            row += inked(box, x, 5) ? '#' : '.';
        EXPECT_EQ(row, QString::fromLatin1(line.row)) << "style " << line.style;
        // Patterns are one pixel wide whatever the DrawWidth; solid lines keep it.
        const bool wide = line.style == vbSolid || line.style == vbInsideSolid;
        EXPECT_EQ(inked(box, 2, 6), wide) << "style " << line.style;
    }

    // A 4-pixel box and circle: solid straddles the edge, inside solid stays within it, exactly
    // reaching the box's corners and the circle's radius.
    const QRect boxRect(QPoint(10, 10), QPoint(29, 29));
    // Box 10 to 29 with width 4: inside solid fills columns 10 to 13 and stays within the box,
    // while solid reaches at least one pixel past each edge.
    for (int16_t style : {vbSolid, vbInsideSolid, vbInvisible}) {
        PictureBox box(40, 40);
        box.Cls();
        box.setDrawWidth(4);
        box.setDrawStyle(style);
        box.Box(10, 10, 29, 29, 0);
        const QRect ink = inkBounds(box);
        box.Cls();
        box.Circle(20, 20, 8, 0, 1);
        const QRect circle = inkBounds(box);
        if (style == vbInvisible) {
            EXPECT_TRUE(ink.isNull());
            EXPECT_TRUE(circle.isNull());
        } else if (style == vbInsideSolid) {
            EXPECT_EQ(ink, boxRect);
            box.Cls();
            // The box is drawn again because the image was cleared for the circle.
            box.Box(10, 10, 29, 29, 0);
            EXPECT_TRUE(inked(box, 13, 20));
            EXPECT_FALSE(inked(box, 14, 20));
            // The circle has radius 8, so inside solid keeps it 16 to 17 wide, while solid grows
            // it to at least 20.
            EXPECT_GE(circle.width(), 16);
            EXPECT_LE(circle.width(), 17);
        } else {
            EXPECT_TRUE(ink.contains(boxRect.adjusted(-1, -1, 1, 1)));
            EXPECT_GE(circle.width(), 20);
        }
    }

    PictureBox box(4, 4);
    // Both values outside the style range are rejected, and the style stays at its default, solid.
    EXPECT_THROW(box.setDrawStyle(7), VbError);
    EXPECT_THROW(box.setDrawStyle(-1), VbError);
    EXPECT_EQ(box.DrawStyle(), vbSolid);
    RecordingCanvas c;
    c.setDrawStyle(vbDot);
    c.setDrawStyle(vbSolid);
    // The recording canvas logs each style by its number.
    EXPECT_EQ(c.calls, (QStringList{"DrawStyle 2", "DrawStyle 0"}));
}

} // namespace
} // namespace test_gdi
