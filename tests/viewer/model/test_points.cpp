/*
 * Checks the point list: what AddPt accepts and how it rounds, zero for reads outside the list,
 * the 32767-point cap, shifting the whole list, the plain and compressed text forms, and drawing
 * as a polyline or as cloud scallops. Failures inside the list are caught and leave oErr set
 * instead of throwing.
 */
#include "modelsupport.h"
#include "platform/gdi/recordingcanvas.h"
#include "viewer/model/cls_points.h"

#include <gtest/gtest.h>

namespace test_points {
namespace {

void fill(cls_Points& list, const QList<QPoint>& points) {
    for (const QPoint& p : points)
        list.AddPt(p.x(), p.y());
}

TEST(Points, AddPtRefusesTheTopValueAndTextsAndRoundsHalfToEven) {
    cls_Points list;
    list.AddPt(2147483647, 5);
    list.AddPt(5, 2147483647.0);
    EXPECT_EQ(list.oErr, nullptr); // the top value is refused without a failure
    list.AddPt(QStringLiteral("x"), 1);
    EXPECT_NE(list.oErr, nullptr); // a text is a type mismatch, trapped and logged
    // Nothing is kept so far: both top values, the text and the overflow were each dropped.
    list.AddPt(-2147483649.0, 1);  // below the range: an overflow
    EXPECT_EQ(list.NumPts(), 0);
    list.AddPt(2147483646, 5);
    // Halves round to even, 2.5 to 2 and 3.5 to 4. The text "-7" is taken as a number.
    list.AddPt(2.5, 3.5);
    list.AddPt(QStringLiteral("-7"), -2.5f);
    EXPECT_EQ(pointsOf(list), (QList<QPoint>{{2147483646, 5}, {2, 4}, {-7, -2}}));
}

TEST(Points, ReadingOutsideTheListGivesZero) {
    cls_Points list;
    EXPECT_EQ(list.GetXPt(1), 0);
    EXPECT_EQ(list.GetYPt(1), 0);
    EXPECT_EQ(list.oErr, nullptr);
    list.AddPt(4, 9);
    // Past the last point a read gives 0 and sets oErr; on the empty list it gave 0 and left oErr
    // unset.
    EXPECT_EQ(list.GetXPt(2), 0);
    EXPECT_NE(list.oErr, nullptr);
    EXPECT_EQ(list.GetYPt(0), 0);
    EXPECT_EQ(list.GetYPt(1), 9);
}

TEST(Points, HoldsAtMost32767Points) {
    cls_Points list;
    // The 32768th AddPt is dropped.
    for (int i = 0; i < 32768; ++i)
        list.AddPt(i, 0);
    EXPECT_EQ(list.NumPts(), 32767);
    EXPECT_EQ(list.GetXPt(32767), 32766);
}

TEST(Points, ShiftingStopsAtTheFirstOverflow) {
    cls_Points list;
    fill(list, {{10, 1}, {2147483000, 2}, {20, 3}});
    // 2147483000 + 1000 passes the 32-bit top. The first point has already moved when the shift
    // stops, and the rest are kept as they were.
    list.AddToXCoords(1000);
    EXPECT_EQ(pointsOf(list), (QList<QPoint>{{1010, 1}, {2147483000, 2}, {20, 3}}));
    // No y overflows, so every point moves by -5.
    list.AddToYCoords(-5);
    EXPECT_EQ(pointsOf(list), (QList<QPoint>{{1010, -4}, {2147483000, -3}, {20, -2}}));
}

TEST(Points, TextForms) {
    cls_Points plain;
    fill(plain, {{1, -2}, {3, 4}});
    EXPECT_EQ(plain.PointsToString(), QStringLiteral("(1,-2)  (3,4)  "));

    struct Case {
        QList<QPoint> points;
        const char* compressed;
    } cases[] = {
        {{{10, 20}, {15, 20}, {20, 20}, {25, 20}, {25, 30}}, "10,20|5,0|5,0|,|0,10"},
        // From the fourth point on, steps compare with the previous actual step.
        {{{10, 20}, {15, 20}, {20, 20}, {25, 20}, {30, 20}}, "10,20|5,0|5,0|,|,"},
        {{{0, 0}, {5, 5}, {5, 5}, {5, 5}}, "0,0|5,5|0,0|,"},
        {{{7, 8}}, "7,8|"},
        {{{-3, -4}, {-1, -9}}, "-3,-4|2,-5"},
        {{}, ""},
    };
    // A single point still ends with a bar, and an empty list gives an empty text.
    for (const Case& c : cases) {
        cls_Points list;
        fill(list, c.points);
        EXPECT_EQ(list.CompressedPointsToString(), QString::fromLatin1(c.compressed));
    }
}

TEST(Points, ConnectWithLinesTurnsRoundsThenScales) {
    cls_Points list;
    fill(list, {{10, 0}, {10, 10}, {0, 5}});
    RecordingCanvas canvas;
    list.ConnectWithLines(canvas, 255, 3, 1, 0, 0, 0);
    // A quarter turn (pi as 3.14159), zoom 1.5, origin (100, 50); halves go to even.
    list.ConnectWithLines(canvas, 255, 4, 1.5, 50, 100, -90 * 3.14159 / 180);
    // (0,5) turns to (5,0), scales to 7.5 and lands at 107.5, which rounds to the even 108.
    EXPECT_EQ(canvas.calls, (QStringList{"Polyline 10,0 10,10 0,5 c255 w3",
                                         "Polyline 100,35 115,35 108,50 c255 w4"}));
    cls_Points empty;
    empty.ConnectWithLines(canvas, 255, 3, 1, 0, 0, 0);
    empty.ConnectWithCurves(canvas, 255, 3, 1, 0, 0, 0);
    // Empty lists add no calls.
    EXPECT_EQ(canvas.calls.size(), 2);
}

TEST(Points, CloudScallopsBulgeLeftAndSkipLongChords) {
    cls_Points list;
    fill(list, {{0, 0}, {10, 0}, {10, 20}, {50000, 20}, {50000, 30}});
    RecordingCanvas canvas;
    list.ConnectWithCurves(canvas, 65280, 2, 1, 0, 0, 0);
    // Each scallop's control points stand one chord length to the left of travel: the 10-long
    // chord along +x bulges to y -10.
    EXPECT_EQ(canvas.calls, (QStringList{
                                "Bezier 10,0 10,-10 0,-10 0,0 c65280 w2",
                                "Bezier 10,20 30,20 30,0 10,0 c65280 w2",
                                // (10,20) to (50000,20) is longer than 32767: skipped
                                "Bezier 50000,30 50010,30 50010,20 50000,20 c65280 w2",
                            }));
    cls_Points one;
    fill(one, {{3, 3}});
    one.ConnectWithCurves(canvas, 0, 1, 1, 0, 0, 0);
    // One point has no chord to curve.
    EXPECT_EQ(canvas.calls.size(), 3);
}

} // namespace
} // namespace test_points
