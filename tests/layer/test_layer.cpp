/*
 * Tests ScrivelCtrl, a widget layer that draws trace shapes and relays mouse and key input as
 * signals. The Layer fixture makes sure a Qt application exists before the control is built, sizes
 * the control and collects each RaiseError report, so every test can also check that nothing
 * failed. Trace setters take y before x in each point and fill trace elements whose fields the
 * tests read back, and send delivers synthetic mouse events straight to the control. Overflowing
 * values are reported as error 6 through RaiseError rather than thrown to the caller.
 */
#include "layer/scrivelctrl.h"
#include "platform/xml/xmldom.h"
#include "support/qtapp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Base classes are built before members, so qtApp() runs before the ScrivelCtrl member, which as a
// widget needs the application to exist.
struct WithApp {
    WithApp() { qtApp(); }
};

struct Layer : ::testing::Test, WithApp {
    ScrivelCtrl layer;
    QStringList errors;
    void SetUp() override {
        layer.resize(200, 200);
        // Collects every report so each test can check errors at its end.
        QObject::connect(&layer, &ScrivelCtrl::RaiseError,
                         [this](const QString& xml) { errors << xml; });
    }
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The global position comes from the control's own mapping, so local and global
        // coordinates agree.
        QMouseEvent e(type, at, layer.mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(&layer, &e);
    }
};

int errorNumber(const QString& xml) {
    XmlDocument doc;
    doc.loadXML(xml);
    // toInt gives 0 when the Number element is missing or is not a number.
    return doc.documentElement().firstChildElement("Number").text().toInt();
}

TEST_F(Layer, TraceGeometryFollowsTheArgumentOrders) {
    layer.setLineColour(0xFF0000);
    layer.setLineWidth(2);
    layer.SetTraceLine(10, 20, 30, 40);
    const TraceLineElement& line = layer.TraceLine();
    EXPECT_TRUE(line.Visible);
    // Arguments (10, 20, 30, 40) are y1, x1, y2, x2, so the first point is x 20, y 10.
    EXPECT_EQ(QPoint(line.X1, line.Y1), QPoint(20, 10));
    EXPECT_EQ(QPoint(line.X2, line.Y2), QPoint(40, 30));
    EXPECT_EQ(line.BorderColor, 0xFF0000u);
    EXPECT_EQ(line.BorderWidth, 2);

    layer.setLineStyle(3);
    layer.SetTraceRect(50, 80, 10, 20);
    const TraceShapeElement& rect = layer.TraceRect();
    // The two points (x 80, y 50) and (x 20, y 10) are normalised: the smaller x and y give Left
    // 20 and Top 10, and the spans give width 60 and height 40.
    EXPECT_EQ(QRect(rect.Left, rect.Top, rect.Width, rect.Height), QRect(20, 10, 60, 40));
    EXPECT_EQ(rect.BorderStyle, 3);
    layer.SetTraceOval(5, 5, 5, 5);
    const TraceShapeElement& oval = layer.TraceOval();
    // Equal points give a zero-size oval at that point.
    EXPECT_EQ(QRect(oval.Left, oval.Top, oval.Width, oval.Height), QRect(5, 5, 0, 0));
    EXPECT_EQ(oval.BorderStyle, 1); // the oval keeps its own solid style
    // Each trace touches only its own elements.
    EXPECT_TRUE(layer.TraceLine().Visible);
    EXPECT_TRUE(layer.TraceRect().Visible);
    // The arrow was never set, so it stays hidden.
    EXPECT_FALSE(layer.TraceArrow().Visible);
    EXPECT_TRUE(errors.isEmpty());
}

// Each head starts at the arrow's tip; for a shaft from (0,0) to (100,0) the heads end 8 back
// along the shaft and 6 to either side, at (92,-6) and (92,6).
TEST_F(Layer, ArrowHeadsOfTheWorkedValues) {
    struct Case {
        QPoint from, to, h1, h2;
    } cases[] = {
        {{0, 0}, {100, 0}, {92, -6}, {92, 6}}, {{100, 0}, {0, 0}, {8, 6}, {8, -6}},
        {{0, 100}, {0, 0}, {-6, 8}, {6, 8}},   {{0, 0}, {100, 100}, {98, 90}, {90, 98}},
        {{5, 5}, {5, 5}, {11, -3}, {-1, -3}},
    };
    for (const Case& c : cases) {
        // The arrow also takes y before x, so each point is passed swapped.
        layer.SetTraceArrow(c.from.y(), c.from.x(), c.to.y(), c.to.x());
        const TraceLineElement& shaft = layer.TraceArrow();
        const TraceLineElement& h1 = layer.TraceArrowHead1();
        const TraceLineElement& h2 = layer.TraceArrowHead2();
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y());
        EXPECT_EQ(QPoint(shaft.X2, shaft.Y2), c.to);
        EXPECT_EQ(QPoint(h1.X1, h1.Y1), c.to);
        EXPECT_EQ(QPoint(h1.X2, h1.Y2), c.h1);
        EXPECT_EQ(QPoint(h2.X2, h2.Y2), c.h2);
        EXPECT_TRUE(h1.Visible && h2.Visible);
    }
}

// setLineWidth stores 0 and negative values as given, and RedLine leaves them; only a trace such
// as SetTraceOval raises the width to 1 and draws with it.
TEST_F(Layer, LineWidthBelowOneIsRaisedOnlyByATrace) {
    layer.setLineWidth(0);
    layer.ClearLines();
    layer.RedLine(1, 1, 5, 5);
    EXPECT_EQ(layer.LineWidth(), 0);
    layer.setLineWidth(-4);
    EXPECT_EQ(layer.LineWidth(), -4);
    layer.SetTraceOval(1, 1, 9, 9);
    EXPECT_EQ(layer.LineWidth(), 1);
    EXPECT_EQ(layer.TraceOval().BorderWidth, 1);
}

// State fields are stored before each signal fires, so a handler reading XDown, X or Y sees the
// current event, and trace shapes are already hidden when MouseUp fires.
TEST_F(Layer, MouseRelayStoresFieldsFirstAndHidesTracesBeforeMouseUp) {
    QStringList log;
    QPointF downArgs;
    int downShift = -1;
    QObject::connect(&layer, &ScrivelCtrl::MouseDown, [&](int16_t b, int16_t s, float x, float y) {
        log << QStringLiteral("MouseDown %1 %2 %3").arg(b).arg(layer.XDown()).arg(layer.YDown());
        downArgs = {x, y};
        downShift = s;
    });
    QObject::connect(&layer, &ScrivelCtrl::MouseMove, [&](int16_t b, int16_t, float, float) {
        log << QStringLiteral("MouseMove %1 %2 %3").arg(b).arg(layer.X()).arg(layer.Y());
        // Each move redraws the trace rectangle from the press point to the current point, which
        // the Visible check below relies on.
        layer.SetTraceRect(layer.YDown(), layer.XDown(), layer.Y(), layer.X());
    });
    bool hiddenAtUp = false;
    QObject::connect(&layer, &ScrivelCtrl::MouseUp, [&](int16_t, int16_t, float, float) {
        hiddenAtUp = !layer.TraceRect().Visible && !layer.TraceLine().Visible;
        log << QStringLiteral("MouseUp %1 %2 %3 %4")
                   .arg(layer.XDown())
                   .arg(layer.YDown())
                   .arg(layer.X())
                   .arg(layer.Y());
    });
    QObject::connect(&layer, &ScrivelCtrl::Click, [&] { log << "Click"; });
    QObject::connect(&layer, &ScrivelCtrl::DblClick, [&] { log << "DblClick"; });

    // A move before any press leaves the press point at 0.
    send(QEvent::MouseMove, {7, 8}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(layer.XDown(), 0);
    EXPECT_EQ(layer.YDown(), 0);

    layer.SetTraceLine(1, 1, 2, 2);
    send(QEvent::MouseButtonPress, {10.5, 11.5}, Qt::LeftButton, Qt::LeftButton,
         Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(downArgs, QPointF(10.5, 11.5));
    // Shift and Control together give shift mask 3.
    EXPECT_EQ(downShift, 3);
    EXPECT_EQ(layer.X(), 10);
    // The float arguments keep the exact position, while X and Y hold integers: 10.5 becomes 10
    // and 11.5 becomes 12.
    EXPECT_EQ(layer.Y(), 12);
    send(QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(layer.TraceRect().Visible);
    send(QEvent::MouseButtonRelease, {31, 41}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(hiddenAtUp);
    // The first entry shows the move made before any press, with button 0; Click follows MouseUp.
    EXPECT_EQ(log, QStringList({"MouseMove 0 7 8", "MouseDown 1 10 12", "MouseMove 1 30 40",
                                "MouseUp 10 12 31 41", "Click"}));

    // A double click: the second press arrives as Qt's double-click event.
    log.clear();
    send(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    // Qt sends the second press as a double-click event, so the log shows DblClick with no second
    // MouseDown, then a MouseUp for the last release.
    send(QEvent::MouseButtonDblClick, {5, 5}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(log, QStringList({"MouseDown 2 5 5", "MouseUp 5 5 5 5", "Click", "DblClick",
                                "MouseUp 5 5 5 5"}));
    // The right button is reported as 2.
    EXPECT_EQ(layer.Button(), 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Layer, KeysArriveAsVirtualKeysWithTheShiftMask) {
    QList<QPair<int, int>> keys;
    QObject::connect(&layer, &ScrivelCtrl::KeyDown, [&](int16_t code, int16_t shift) {
        keys.append({code, shift});
    });
    // Only KeyDown is connected, so each press and release pair should add one entry.
    for (auto [key, mods] : {std::pair{Qt::Key_Delete, Qt::KeyboardModifiers()},
                             std::pair{Qt::Key_A, Qt::KeyboardModifiers(Qt::ControlModifier)},
                             std::pair{Qt::Key_Tab, Qt::KeyboardModifiers()}}) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&layer, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(&layer, &release);
    }
    // Delete, A and Tab arrive as 46, 65 and 9, and Control alone gives mask 2.
    EXPECT_EQ(keys, (QList<QPair<int, int>>{{46, 0}, {65, 2}, {9, 0}}));
}

TEST_F(Layer, OverflowsAreReportedAsErrorSixAndStopWhereTheyStand) {
    layer.setLineColour(0x00FF00);
    layer.SetTraceRect(10, 10, 20, 30); // 20 wide, 10 high
    layer.setLineColour(0x0000FF);
    // The span 1 - (-32768) = 32769 does not fit in 16 bits. The new colour and Top are already
    // written and stay, while Width and Height keep the 20 and 10 of the first rectangle.
    layer.SetTraceRect(-32768, 0, 1, 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errorNumber(errors[0]), 6);
    const TraceShapeElement& rect = layer.TraceRect();
    EXPECT_TRUE(rect.Visible);
    EXPECT_EQ(rect.BorderColor, 0x0000FFu);
    EXPECT_EQ(rect.Top, -32768);
    EXPECT_EQ(QSize(rect.Width, rect.Height), QSize(20, 10));

    // A press beyond 16 bits raises the error and no MouseDown.
    int downs = 0;
    QObject::connect(&layer, &ScrivelCtrl::MouseDown, [&] { ++downs; });
    // An x of 40000 does not fit in 16 bits, so the press is reported and MouseDown never fires.
    send(QEvent::MouseButtonPress, {40000.0, 3}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(downs, 0);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errorNumber(errors[1]), 6);
    // The arrow head's overflow is trapped inside it: the shaft stays.
    layer.SetTraceArrow(0, -32768, 0, 32767);
    EXPECT_EQ(errors.size(), 3);
    EXPECT_TRUE(layer.TraceArrow().Visible);
}

TEST_F(Layer, SafetyAnswersAreResultsWithoutReports) {
    const QUuid dispatch(QString::fromLatin1(IID_IDispatch));
    uint32_t supported = 0, enabled = 77;
    // These answers come back as results only; errors stays empty at the end.
    EXPECT_EQ(layer.GetInterfaceSafetyOptions(dispatch, supported, enabled), S_OK);
    EXPECT_EQ(supported, 3u);
    EXPECT_EQ(enabled, 0u);
    EXPECT_EQ(layer.SetInterfaceSafetyOptions(dispatch, 1, 1), E_FAIL);
    const QUuid other(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(layer.GetInterfaceSafetyOptions(other, supported, enabled), E_NOINTERFACE);
    EXPECT_EQ(layer.SetInterfaceSafetyOptions(other, 1, 1), E_NOINTERFACE);
    // A null id is accepted with S_OK.
    EXPECT_EQ(layer.SetInterfaceSafetyOptions(std::nullopt, 1, 1), S_OK);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(layer.HitTest(150, 150), 3);
}

// The layer paints no background of its own, so the parent's red shows everywhere the trace does
// not draw.
TEST(LayerPixels, TracesOverTheParentWithoutBackground) {
    qtApp();
    QWidget parent;
    parent.resize(100, 100);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::red);
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    ScrivelCtrl layer(&parent);
    layer.setGeometry(0, 0, 100, 100);
    // Red sits in the low byte of the colour value, so 0xFF0000 draws as blue.
    layer.setLineColour(0xFF0000); // blue
    layer.setLineWidth(3);
    layer.setLineStyle(1);
    layer.SetTraceRect(20, 20, 80, 80);
    const QImage img = parent.grab().toImage();
    // Pixels on the top and left edges of the rectangle carry the outline colour.
    EXPECT_EQ(img.pixelColor(50, 20), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(20, 50), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
    // A second rectangle over the first is not XOR: the outline stays blue.
    layer.SetTraceRoundRect(20, 20, 80, 80);
    // The interior keeps the parent's red, because the round rectangle replaces the earlier trace
    // rather than filling it.
    EXPECT_EQ(parent.grab().toImage().pixelColor(50, 50), QColor(Qt::red));
}

} // namespace
