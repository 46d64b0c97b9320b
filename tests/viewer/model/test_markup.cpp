/*
 * Checks a single markup: its defaults, the floor on SCALAR, the saved original line width, the
 * view transform that IsPointInBox sees at each file rotation, and setPoints turning client points
 * into document points. It ends with a new layer record.
 */
#include "modelsupport.h"
#include "viewer/model/cls_layer.h"
#include "viewer/model/cls_points.h"

#include <gtest/gtest.h>

namespace test_markup {
namespace {

TEST(Markup, StartsUnselectedVisibleWithScalarOneAndNoPoints) {
    cls_MarkUp m;
    EXPECT_FALSE(m.Selected());
    EXPECT_FALSE(m.Hidden());
    EXPECT_EQ(m.SCALAR(), 1);
    EXPECT_EQ(m.Points(), nullptr);
    EXPECT_EQ(m.MarkUpType(), 0);
    EXPECT_TRUE(m.RedlineID().isEmpty());
    // After 0 or -3, SCALAR reads 1.
    for (int16_t bad : {0, -3}) {
        m.setSCALAR(bad);
        EXPECT_EQ(m.SCALAR(), 1);
    }
    m.setSCALAR(3);
    EXPECT_EQ(m.SCALAR(), 3);
}

TEST(Markup, OriginalStateKeepsTheLineWidth) {
    cls_MarkUp m;
    m.setLineWidth(4);
    m.SetOriginalState(0, 0);
    m.setLineWidth(9);
    // GetOriginalState puts back the width 4 stored by SetOriginalState, over the later 9.
    m.GetOriginalState();
    EXPECT_EQ(m.LineWidth(), 4);
}

TEST(Markup, ViewTransformPerRotation) {
    // Document (5,7), zoom 2, origin (10,20); seen through a handle, whose Line P1 sits there.
    struct Case {
        int16_t rotation;
        QPoint client;
    } cases[] = {{0, {20, 34}}, {90, {24, 10}}, {180, {0, 6}}, {270, {-4, 30}}};
    // Each client point is the turned document point times 2 plus the origin. At 90, (5,7) turns
    // to (7,-5), scales to (14,-10) and lands at (24,10).
    for (const Case& c : cases) {
        cls_MarkUp m;
        m.setX1(5);
        m.setY1(7);
        m.setX2(1000);
        m.setY2(1000);
        m.setZoomLevel(2);
        m.setFileLeft(10);
        m.setFileTop(20);
        m.setFileRotation(c.rotation);
        // The handle box reaches 5 each way: +5 hits, +5.5 misses.
        EXPECT_TRUE(m.IsPointInBox(c.client.x() + 5, c.client.y() - 5)) << c.rotation;
        EXPECT_FALSE(m.IsPointInBox(c.client.x() + 5.5f, c.client.y())) << c.rotation;
    }
}

TEST(Markup, QuarterTurnsAreInexactFarOut) {
    // pi is 3.14159: cos(90 degrees) is 1.3268e-6, so far from the origin a turned value moves.
    cls_MarkUp m;
    m.setZoomLevel(1);
    m.setFileRotation(90);
    m.setX1(400000);
    m.setY1(0);
    m.setX2(400000);
    m.setY2(0);
    // With no drift the box would span -5 to 5 and hold -5. 400000 × 1.3268e-6 ≈ 0.53 shifts it
    // right, so -5 falls outside while 1 stays in.
    EXPECT_TRUE(m.IsPointInBox(1, -400000));
    EXPECT_FALSE(m.IsPointInBox(-5, -400000));
}

TEST(Markup, PointsLetConvertsClientToDocumentAndCopies) {
    cls_MarkUp m;
    m.setZoomLevel(2);
    m.setFileLeft(10);
    m.setFileTop(20);
    cls_Points client;
    for (QPoint p :
         {QPoint(30, 40), QPoint(40, 40), QPoint(50, 40), QPoint(60, 40), QPoint(60, 60)})
        client.AddPt(p.x(), p.y());
    // Each client point has the origin taken off and is then halved: (30,40) gives (10,10).
    m.setPoints(client);
    // The markup holds its own list, so this later point is not in it.
    client.AddPt(99, 99);
    ASSERT_NE(m.Points(), nullptr);
    EXPECT_EQ(pointsOf(*m.Points()),
              (QList<QPoint>{{10, 10}, {15, 10}, {20, 10}, {25, 10}, {25, 20}}));

    cls_Points halves;
    halves.AddPt(31, 41);
    halves.AddPt(33, 43);
    // Halves round to even: (31,41) gives (10.5,10.5), which becomes (10,10), and (33,43) gives
    // (12,12).
    m.setPoints(halves);
    EXPECT_EQ(pointsOf(*m.Points()), (QList<QPoint>{{10, 10}, {12, 12}}));

    // The list is shared with the caller: changes through it change the markup.
    m.Points()->AddToXCoords(1);
    EXPECT_EQ(m.Points()->GetXPt(1), 11);
}

TEST(Markup, PointsLetAtZoomZeroReportsAndKeepsANewEmptyList) {
    cls_MarkUp m;
    ErrorSpy spy(m);
    m.setFileLeft(10);
    cls_Points old;
    old.AddPt(1, 1);
    // Zoom was never set, so the conversion divides by zero: error 11, and an empty new list is
    // kept in place of the old points.
    m.setPoints(old);
    ASSERT_EQ(spy.numbers(), QList<int>{11}); // division by zero
    ASSERT_NE(m.Points(), nullptr);
    EXPECT_EQ(m.Points()->NumPts(), 0);
    EXPECT_TRUE(spy.xml.first().startsWith(QStringLiteral("<Error><Number>11</Number>")));
}

TEST(Layer, NewRecordIsEmptyAndStoresWhatItIsGiven) {
    cls_Layer layer;
    EXPECT_EQ(layer.LayerIndex(), 0);
    EXPECT_EQ(layer.LayerName(), QString());
    EXPECT_EQ(layer.Colour(), 0);
    EXPECT_FALSE(layer.DefaultState());
    EXPECT_FALSE(layer.CurrentState());
    layer.setCurrentState(true);
    layer.setLayerName(QStringLiteral("Walls"));
    EXPECT_TRUE(layer.CurrentState());
    EXPECT_EQ(layer.LayerName(), QStringLiteral("Walls"));
}

} // namespace
} // namespace test_markup
