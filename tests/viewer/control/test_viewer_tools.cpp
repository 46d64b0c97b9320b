// The viewer's mouse tools, toolbar and menu commands and navigation, over the scripted engine.
#include "layer/iredlinelayer.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "platform/xml/xmldom.h"
#include "support/fakeengine.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace test_viewer_tools {
namespace {

// Besides the page words, these give the zoom buttons' tooltips that the drop-down test reads
// back.
const QString kLanguage = QStringLiteral(
    "<L><DM.of v=\"of\"/><DM.TessorVwr v=\"Viewer\"/><DM.ZoomIn v=\"Zoom in\"/><DM.Red "
    "v=\"Red\"/><DM.ZoomRT v=\"ZRT\"/><DM.ZoomOut v=\"ZO\"/><DM.ZoomWin v=\"ZW\"/><DM.ZoomAll "
    "v=\"ZA\"/></L>");

// Built before the fixture's members, so the Qt application exists before the window.
struct WithApp {
    WithApp() { qtApp(); }
};

struct Tools : ::testing::Test, WithApp {
    FakeForms forms;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    // A reference into the engine's script, so tests can set page counts and document kind before
    // open() loads.
    FakeScript& script = engine->script;
    QWidget window;
    ViewerCtrl* ctrl = new ViewerCtrl(engine, &window);
    // The commands that record their names instead of running: what reaches which command.
    QStringList hooks;
    QStringList errors;

    // Replaces each listed command with one that only appends its name to hooks. Buttons and menu
    // items can then be checked for the command they reach, without running it. Thick1 to Thick7
    // cover the pop-up's thickness items.
    Tools() {
        QStringList recorded = {
            "Refresh", "Save",   "Colour", "Print", "PrintVisible", "PrintWithRedLines",
            "Users",   "Layers", "Info",   "Xrefs", "About"};
        for (int i = 1; i <= 7; ++i)
            recorded << QStringLiteral("Thick%1").arg(i);
        for (const QString& name : recorded)
            ctrl->commands().set(name, [this, name] { hooks << name; });
        QObject::connect(ctrl, &ViewerCtrl::RaiseError,
                         [this](const QString& xml) { errors << xml; });
        ctrl->LanguageObject()->SetLanguageStrings(kLanguage);
    }
    Toolbar& bar() { return *ctrl->views().MainToolbar; }
    Toolbar& sub() { return *ctrl->views().SubToolbar; }
    ToolButton& button(const char* key) { return bar().button(QString::fromLatin1(key)); }
    cls_Viewer& view() { return *ctrl->clsViewer(); }
    void click(const char* key) { bar().clickButton(QString::fromLatin1(key)); }
    // Sets the redline right before loading, because selection checks it. The geometry of 9000 x
    // 6000 twips is 600 x 400 pixels at 15 twips each. A failing ASSERT here returns only from
    // this helper, not from the test.
    void open(bool canRedline = true) {
        ctrl->setCanRedline(canRedline);
        ctrl->setGeometryTwips(0, 0, 9000, 6000);
        ASSERT_EQ(ctrl->LoadImage(QStringLiteral("/cache/plan.pdf"), QStringLiteral("42")), 1);
    }
    // A markup on page 1 whose file position and zoom are -7. The view never sets that value, so a
    // later -7 shows the markup was not updated.
    std::shared_ptr<cls_MarkUp> addMarkup(bool hidden = false) {
        auto m = std::make_shared<cls_MarkUp>();
        m->setMarkUpType(0);
        m->setPage(1);
        m->setHidden(hidden);
        m->setFileLeft(-7);
        m->setFileTop(-7);
        m->setZoomLevel(-7);
        ctrl->markups().Add(m);
        return m;
    }
    QStringList subKeys() {
        QStringList keys;
        for (ToolButton* b : sub().buttons())
            keys << b->key();
        return keys;
    }
    // The full press, move, release and click sequence with button 1, as the control receives it
    // from the page picture.
    void drag(int tool, QPointF from, QPointF to) {
        ctrl->tools().setTool(tool);
        ctrl->parts().mouse->RedLine_MouseDown(1, 0, from.x(), from.y());
        ctrl->parts().mouse->RedLine_MouseMove(1, 0, to.x(), to.y());
        ctrl->parts().mouse->RedLine_MouseUp(1, 0, to.x(), to.y());
        ctrl->parts().mouse->RedLine_Click();
    }
    int errorNumber(int i) {
        XmlDocument doc;
        doc.loadXML(errors.at(i));
        return doc.documentElement().firstChildElement("Number").text().toInt();
    }
};

// --- The mouse on the page ---------------------------------------------------------------------

TEST_F(Tools, RightButtonAloneOpensThePopUpAtThePointerInEveryMode) {
    // Button 2 alone opens mnuPopUp at the pointer. The point is mapped from the Viewer into the
    // control and given in twips, so (30, 40) becomes 15 times its mapped pixels.
    open();
    ctrl->tools().setTool(ToolState::Line);
    ctrl->parts().mouse->RedLine_MouseDown(2, 0, 30, 40);
    ASSERT_EQ(forms.popupMenu.popups.size(), 1);
    const QPoint at = ctrl->views().Viewer->mapTo(ctrl, QPoint(30, 40));
    EXPECT_EQ(forms.popupMenu.popups[0].menu, "mnuPopUp");
    EXPECT_EQ(forms.popupMenu.popups[0].x, at.x() * 15);
    EXPECT_EQ(forms.popupMenu.popups[0].y, at.y() * 15);
    // Button values 3 and 4 open no second pop-up, and the Line tool survives the right-click.
    ctrl->parts().mouse->RedLine_MouseDown(3, 0, 30, 40);
    ctrl->parts().mouse->RedLine_MouseDown(4, 0, 30, 40);
    EXPECT_EQ(forms.popupMenu.popups.size(), 1);
    EXPECT_EQ(ctrl->tools().tool(), ToolState::Line);
}

TEST_F(Tools, PressAfterAScrollBarTookTheFocusInPanModePansAgain) {
    open();
    ctrl->parts().toolChoice->select(ToolState::Pan);
    // Taking the horizontal bar's focus in pan mode records Pan as the tool to come back to.
    ctrl->parts().nav->HScroll_GotFocus();
    EXPECT_EQ(ctrl->parts().nav->prevToolState(), ToolState::Pan);
    ctrl->tools().setTool(ToolState::None);
    // Any button pressed on the page then restores the recorded Pan tool, even though the tool is
    // None now.
    ctrl->parts().mouse->RedLine_MouseDown(4, 0, 1, 1); // any button
    EXPECT_EQ(ctrl->tools().tool(), ToolState::Pan);
}

// The zoom follows the press point, not the release point. Each click zooms by 1.1 or 1/1.1 about
// that point and brings it to the middle. With a centre at 450, a 600-wide view and a press at
// 300, zooming in gives 300 + 150 * 1.1 = 465.
TEST_F(Tools, ClickZoomsAtThePressPointOnceAndADoubleClickTwice) {
    open();
    for (int tool : {ToolState::ZoomIn, ToolState::ZoomOut}) {
        SCOPED_TRACE(tool);
        ctrl->clsViewer()->ZoomAll();
        const double before = view().CurrentZoomLevel();
        const int32_t cx0 = view().CurrentCentreX();
        const double factor = tool == ToolState::ZoomIn ? 1.1 : 1 / 1.1;
        ctrl->tools().setTool(tool);
        ctrl->parts().mouse->RedLine_MouseDown(1, 0, 300, 200);
        ctrl->parts().mouse->RedLine_MouseMove(1, 0, 20, 20);
        ctrl->parts().mouse->RedLine_MouseUp(1, 0, 20, 20);
        ctrl->parts().mouse->RedLine_Click();
        EXPECT_NEAR(view().CurrentZoomLevel(), before * factor, 1e-9);
        // The pressed point came to the middle of the view.
        const int w = ctrl->views().Viewer->ScaleWidth();
        EXPECT_NEAR(view().CurrentCentreX(), w / 2 + (cx0 - 300) * factor, 2);
        // A press, release and click zooms once more, and the double click once again. With the
        // first step, the level is before times factor cubed.
        ctrl->parts().mouse->RedLine_MouseDown(1, 0, 300, 200);
        ctrl->parts().mouse->RedLine_MouseUp(1, 0, 300, 200);
        ctrl->parts().mouse->RedLine_Click();
        ctrl->parts().mouse->RedLine_DblClick();
        ctrl->parts().mouse->RedLine_MouseUp(1, 0, 300, 200);
        EXPECT_NEAR(view().CurrentZoomLevel(), before * factor * factor * factor, 1e-9);
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Tools, RealtimeZoomTakesOneStepPerMoveComparedWithTheLastY) {
    open();
    // The last y starts at 0 when the tool is created. The first move, to y 50, is below it and
    // zooms out one step.
    ctrl->tools().setTool(ToolState::ZoomRealtime);
    const double z0 = view().CurrentZoomLevel();
    ctrl->parts().mouse->RedLine_MouseDown(1, 0, 10, 10);
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 10,
                                           50); // first move after creation: compared with 0
    EXPECT_NEAR(view().CurrentZoomLevel(), z0 / 1.1, 1e-9);
    // From 50 up to 40 zooms back in one step. The sideways move keeps y at 40, equal to the last
    // y, and still zooms out.
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 10, 40); // up
    EXPECT_NEAR(view().CurrentZoomLevel(), z0, 1e-9);
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 90, 40); // sideways
    EXPECT_NEAR(view().CurrentZoomLevel(), z0 / 1.1, 1e-9);
    // A move with no button changes nothing.
    ctrl->parts().mouse->RedLine_MouseMove(0, 0, 90, 10); // no button: nothing
    EXPECT_NEAR(view().CurrentZoomLevel(), z0 / 1.1, 1e-9);
}

TEST_F(Tools, ZoomWindowZoomsToTheBandAndTheBandLeavesNoTrace) {
    open();
    emit ctrl->views().Viewer->Paint();
    PictureBox& box = ctrl->views().Viewer->box();
    box.Refresh();
    const QImage clean = box.image().copy();
    ctrl->tools().setTool(ToolState::ZoomWindow);
    // While dragging, the band is drawn into the picture's image with DrawMode 13 and DrawStyle 0,
    // so the image differs from the clean copy.
    ctrl->parts().mouse->RedLine_MouseDown(1, 0, 10, 10);
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 60, 40);
    EXPECT_NE(box.image(), clean); // the band shows
    EXPECT_EQ(box.DrawMode(), 13);
    EXPECT_EQ(box.DrawStyle(), 0);
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 110, 60);
    // Drawing the last band once more takes it off exactly.
    ctrl->tools().setTool(ToolState::ZoomWindow);
    const QImage withBand = box.image().copy();
    const double z0 = view().CurrentZoomLevel();
    // Releasing down and to the right of the press zooms into the band.
    ctrl->parts().mouse->RedLine_MouseUp(1, 0, 110, 60);
    EXPECT_GT(view().CurrentZoomLevel(), z0);
    // The click repaints, so the image no longer matches the banded copy.
    ctrl->parts().mouse->RedLine_Click();
    EXPECT_NE(box.image(), withBand);

    // Up and to the left: nothing but the repaint.
    const double z1 = view().CurrentZoomLevel();
    const int32_t cx = view().CurrentCentreX(), cy = view().CurrentCentreY();
    // A band dragged up and to the left of its press neither zooms nor moves the centre. The
    // picture ends as a plain refresh would leave it.
    drag(ToolState::ZoomWindow, {110, 60}, {10, 10});
    EXPECT_EQ(view().CurrentZoomLevel(), z1);
    EXPECT_EQ(view().CurrentCentreX(), cx);
    EXPECT_EQ(view().CurrentCentreY(), cy);
    EXPECT_EQ(box.image(), [&] {
        ctrl->views().Viewer->Refresh();
        return box.image().copy();
    }());
}

// Moving back to the press point erases the previous band and draws a band of no size. The image
// is then exactly the clean one.
TEST_F(Tools, BandDrawnTwiceRestoresThePicture) {
    open();
    PictureBox& box = ctrl->views().Viewer->box();
    ctrl->views().Viewer->Refresh();
    const QImage clean = box.image().copy();
    ctrl->tools().setTool(ToolState::ZoomWindow);
    ctrl->parts().mouse->RedLine_MouseDown(1, 0, 10, 10);
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 80, 50);
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 10, 10); // erases the band, draws a point band
    EXPECT_EQ(box.image(), clean);
}

// The shown markup's file position follows the view on each pan move. The hidden one keeps -7. The
// cursor is the closed hand while pressed and the open hand after release.
TEST_F(Tools, PanDragBackToItsStartLeavesTheViewAndTheMarkupsFollow) {
    open();
    auto shown = addMarkup();
    auto hidden = addMarkup(true);
    ctrl->parts().toolChoice->select(ToolState::Pan);
    const int32_t cx = view().CurrentCentreX(), cy = view().CurrentCentreY();
    ctrl->parts().mouse->RedLine_MouseDown(1, 0, 100, 100);
    EXPECT_EQ(ctrl->parts().toolChoice->mouseIconKey(), "HandClosedCursor");
    // A move of (+10, +30) pixels moves the view's centre by the same (+10, +30).
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 110, 130);
    EXPECT_EQ(view().CurrentCentreX(), cx + 10);
    EXPECT_EQ(view().CurrentCentreY(), cy + 30);
    EXPECT_EQ(shown->FileLeft(), view().CurrentLeft());
    EXPECT_EQ(shown->FileTop(), view().CurrentTop());
    EXPECT_EQ(hidden->FileLeft(), -7);
    // Dragging back to the press point restores the centre exactly.
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 100, 100);
    ctrl->parts().mouse->RedLine_MouseUp(1, 0, 100, 100);
    EXPECT_EQ(view().CurrentCentreX(), cx);
    EXPECT_EQ(view().CurrentCentreY(), cy);
    EXPECT_EQ(ctrl->parts().toolChoice->mouseIconKey(), "HandOpenCursor");
    EXPECT_EQ(mousePointer(ctrl->views().Viewer), MousePointer::Custom);
}

TEST_F(Tools, ClickMakesTheShownMarkupsFollowAndMovingOverThePageClosesTheDropDown) {
    open();
    auto shown = addMarkup();
    auto hidden = addMarkup(true);
    // A plain click copies the current zoom and position into every shown markup. Hidden ones stay
    // at -7.
    ctrl->parts().mouse->RedLine_Click();
    EXPECT_EQ(shown->ZoomLevel(), view().CurrentZoomLevel());
    EXPECT_EQ(shown->FileLeft(), view().CurrentLeft());
    EXPECT_EQ(hidden->ZoomLevel(), -7);
    click("Zoom");
    EXPECT_FALSE(sub().isHidden());
    // Moving over the page with no button closes the open drop-down.
    ctrl->parts().mouse->RedLine_MouseMove(0, 0, 5, 5);
    EXPECT_TRUE(sub().isHidden());
}

// A markup that fails to draw, wherever it stands, is reported once and ends the repaint of the
// markups: those before it are drawn, those after it are not, and the page's ForeColor comes back.
TEST_F(Tools, AMarkupThatFailsToDrawIsReportedOnceAndEndsTheRepaint) {
    // Each good markup is a 1-wide line from x 10 to 100 at row y. Its pixel at (50, y) shows
    // whether it was drawn.
    const auto line = [&](int y) {
        auto m = std::make_shared<cls_MarkUp>();
        m->setMarkUpType(MarkUpTypes::Line);
        m->setX1(10);
        m->setY1(y);
        m->setX2(100);
        m->setY2(y);
        m->setLineWidth(1);
        m->setLineColour(0xFF0000); // blue
        m->setPage(1);
        m->setZoomLevel(1);
        return m;
    };
    // A FreeHand markup with no points set.
    const auto broken = [] { // a stroke without its points
        auto m = std::make_shared<cls_MarkUp>();
        m->setMarkUpType(MarkUpTypes::FreeHand);
        m->setPage(1);
        return m;
    };
    const int rows[] = {10, 20, 30};
    for (int failing : {0, 1, 2}) {
        SCOPED_TRACE(failing);
        open();
        // Remove(1) takes the first markup each time, until none are left from the previous pass.
        while (ctrl->markups().Count() > 0)
            ctrl->markups().Remove(1);
        PictureBox& box = ctrl->views().Viewer->box();
        ctrl->views().Viewer->Refresh();
        const QImage bare = box.image().copy();
        // The broken markup replaces row `failing`. With failing 1: row 10 is drawn blue, and rows
        // 20 and 30 keep the bare picture's pixels.
        for (int i = 0; i < 3; ++i)
            ctrl->markups().Add(i == failing ? broken() : line(rows[i]));
        errors.clear();
        // A ForeColor the drawing does not use, so its return after the failed repaint can be
        // checked.
        box.setForeColor(0x123456);
        ctrl->views().Viewer->Refresh();
        for (int i = 0; i < 3; ++i) {
            const QColor expected = i < failing ? QColor(Qt::blue) : bare.pixelColor(50, rows[i]);
            EXPECT_EQ(box.image().pixelColor(50, rows[i]), expected) << "row " << i;
        }
        EXPECT_EQ(box.ForeColor(), 0x123456u);
        ASSERT_EQ(errors.size(), 1);
        // Each pass raises exactly one error, numbered 91, whichever position fails.
        EXPECT_EQ(errorNumber(0), 91);
    }
}

TEST_F(Tools, MaxOfAndMinOf) {
    int16_t a = -3, b = 7;
    // The results are read back as int16_t from the returned values.
    EXPECT_EQ(ctrl->parts().mouse->MaxOf(a, b).value<int16_t>(), 7);
    EXPECT_EQ(ctrl->parts().mouse->MinOf(a, b).value<int16_t>(), -3);
}

// --- Toolbars and tools --------------------------------------------------------------------------

TEST_F(Tools, ZoomDropDownOpensUnderItsButtonAndClosesOnTheSecondClick) {
    // Pan is chosen first so that opening and closing the zoom drop-down can be shown to leave the
    // tool alone.
    open();
    ctrl->parts().toolChoice->select(ToolState::ZoomWindow);
    click("Zoom");
    EXPECT_EQ(subKeys(),
              (QStringList{"ZoomRealtime", "ZoomIn", "ZoomOut", "ZoomWindow", "ZoomAll"}));
    QStringList tips;
    for (ToolButton* b : sub().buttons())
        tips << b->toolTipText();
    EXPECT_EQ(tips, (QStringList{"ZRT", "Zoom in", "ZO", "ZW", "ZA"}));
    // The drop-down's left edge is the toolbar's left plus the Zoom button's left, in twips.
    EXPECT_EQ(twips::left(&sub()), twips::left(&bar()) + button("Zoom").left());
    EXPECT_FALSE(sub().isHidden());
    EXPECT_TRUE(button("Zoom").value());
    // Five buttons stacked need at least five button heights, which shows the drop-down is a
    // single column.
    EXPECT_GE(sub().heightTwips(), 5 * Toolbar::kButtonHeight); // one column
    click("Zoom");
    EXPECT_TRUE(sub().isHidden());
    EXPECT_FALSE(button("Zoom").value());
    EXPECT_EQ(ctrl->tools().tool(), ToolState::ZoomWindow);
}

// Clicking Red while the zoom drop-down is open closes it and releases both buttons. It also sets
// the save flag. Only the next click on Red opens the red drop-down.
TEST_F(Tools, RedWhileTheZoomDropDownIsOpenClosesItAndAsksToSave) {
    open();
    click("Zoom");
    click("Red");
    EXPECT_TRUE(sub().isHidden());
    EXPECT_FALSE(button("Zoom").value());
    EXPECT_FALSE(button("Red").value());
    EXPECT_TRUE(ctrl->NeedToSave());
    click("Red");
    EXPECT_FALSE(sub().isHidden());
    EXPECT_EQ(subKeys(), (QStringList{"RedPen", "RedCloud", "RedLine", "RedArrow", "RedText",
                                      "RedRect", "RedOval"}));
}

// Picking from a drop-down copies the pick's picture and tooltip onto the main button and closes
// the drop-down. ZoomAll is chosen but leaves the button unpressed and the default pointer.
TEST_F(Tools, PickingFromTheDropDownShowsThePickOnTheMainButton) {
    open();
    click("Zoom");
    sub().clickButton(QStringLiteral("ZoomIn"));
    EXPECT_EQ(button("Zoom").imageKey(), "ZoomIn");
    EXPECT_EQ(button("Zoom").toolTipText(), "Zoom in");
    EXPECT_TRUE(button("Zoom").value());
    EXPECT_EQ(ctrl->tools().tool(), ToolState::ZoomIn);
    EXPECT_EQ(mousePointer(ctrl->views().Viewer), MousePointer::Custom);
    EXPECT_EQ(ctrl->parts().toolChoice->mouseIconKey(), "ZoomInCursor");
    EXPECT_TRUE(sub().isHidden());
    click("Zoom");
    sub().clickButton(QStringLiteral("ZoomAll"));
    EXPECT_EQ(ctrl->tools().tool(), ToolState::ZoomAll);
    EXPECT_FALSE(button("Zoom").value());
    EXPECT_EQ(button("Zoom").imageKey(), "ZoomAll");
    EXPECT_EQ(mousePointer(ctrl->views().Viewer), MousePointer::Default);
    click("Red");
    sub().clickButton(QStringLiteral("RedCloud"));
    EXPECT_EQ(ctrl->tools().tool(), ToolState::Cloud);
    EXPECT_EQ(button("Red").imageKey(), "RedCloud");
}

// States 5 to 10 are navigation tools, with their own cursors and no save flag. States 11 to 18
// are drawing tools: they set the save flag, and all but 18 show the Pencil cursor (18 shows the
// Cross). Without the redline right, selecting a drawing tool is ignored.
TEST_F(Tools, EachToolSelectionSetsItsModePointerAndSaveFlag) {
    struct Row {
        int32_t state;
        MousePointer pointer;
        const char* icon;
        bool needToSave;
    };
    const Row rows[] = {
        {5, MousePointer::Custom, "HandOpenCursor", false},
        {7, MousePointer::Custom, "ZoomInCursor", false},
        {8, MousePointer::Custom, "ZoomOutCursor", false},
        {9, MousePointer::Custom, "ZoomRealtimeCursor", false},
        {10, MousePointer::Custom, "ZoomWindowCursor", false},
        {11, MousePointer::Custom, "Pencil", true},
        {12, MousePointer::Custom, "Pencil", true},
        {13, MousePointer::Custom, "Pencil", true},
        {14, MousePointer::Custom, "Pencil", true},
        {15, MousePointer::Custom, "Pencil", true},
        {16, MousePointer::Custom, "Pencil", true},
        {17, MousePointer::Custom, "Pencil", true},
        {18, MousePointer::Cross, "Pencil", true},
    };
    for (bool canRedline : {true, false}) {
        open(canRedline);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.state);
            // Resetting to None before each row, so that every selection starts from the same
            // tool.
            ctrl->tools().setTool(ToolState::None);
            const bool before = ctrl->NeedToSave();
            ctrl->parts().toolChoice->select(row.state);
            const bool drawing = row.state >= 11;
            if (drawing && !canRedline) {
                EXPECT_EQ(ctrl->tools().tool(), ToolState::None);
                EXPECT_EQ(ctrl->NeedToSave(), before);
                continue;
            }
            EXPECT_EQ(ctrl->tools().tool(), row.state);
            EXPECT_EQ(mousePointer(ctrl->views().Viewer), row.pointer);
            if (row.pointer == MousePointer::Custom) {
                EXPECT_EQ(ctrl->parts().toolChoice->mouseIconKey(), row.icon);
            }
            if (row.needToSave)
                EXPECT_TRUE(ctrl->NeedToSave());
            else
                EXPECT_EQ(ctrl->NeedToSave(), before);
        }
        // A state no selection offers changes nothing.
        ctrl->tools().setTool(ToolState::Pan);
        // Selecting None, ZoomAll or MoveRedlines through the tool choice leaves Pan in place.
        for (const int32_t other : {ToolState::None, ToolState::ZoomAll, ToolState::MoveRedlines}) {
            ctrl->parts().toolChoice->select(other);
            EXPECT_EQ(ctrl->tools().tool(), ToolState::Pan) << other;
        }
    }
}

TEST_F(Tools, SubToolbarFlagAndTheToolbarMouse) {
    open();
    // The second click closes the drop-down. The third opens it again.
    click("Zoom");
    click("Zoom"); // closed; the flag stays
    click("Zoom");
    // After the reopen, a mouse move over the toolbar leaves the drop-down open.
    ctrl->parts().toolChoice->MainToolbar_MouseMove();
    EXPECT_FALSE(sub().isHidden());
    // Print runs its recorded command and keeps the drop-down open. The next toolbar move then
    // closes it.
    click("Print");
    EXPECT_EQ(hooks, QStringList{"Print"});
    EXPECT_FALSE(sub().isHidden());
    ctrl->parts().toolChoice->MainToolbar_MouseMove();
    EXPECT_TRUE(sub().isHidden());

    click("Zoom");
    bar().addButton(QStringLiteral("Spare"));
    // A button with no command runs nothing, and the next toolbar move closes the drop-down.
    click("Spare"); // no command, the flag drops
    EXPECT_EQ(hooks, QStringList{"Print"});
    ctrl->parts().toolChoice->MainToolbar_MouseMove();
    EXPECT_TRUE(sub().isHidden());

    // Hand presses its button and picks Pan. Clicked again after the tool was reset to None, it
    // releases the button and the tool reads Pan.
    click("Hand");
    EXPECT_TRUE(button("Hand").value());
    EXPECT_EQ(ctrl->tools().tool(), ToolState::Pan);
    ctrl->tools().setTool(ToolState::None);
    click("Hand");
    EXPECT_FALSE(button("Hand").value());
    EXPECT_EQ(ctrl->tools().tool(), ToolState::Pan);
}

TEST_F(Tools, EveryButtonRunsItsCommandOnce) {
    open();
    // Each pair is a toolbar key and the recorded command it must reach, once. The buttons are
    // enabled first, since some start disabled.
    const std::pair<const char*, const char*> rows[] = {
        {"Refresh", "Refresh"},
        {"SaveRedlines", "Save"},
        {"PrintVisible", "PrintVisible"},
        {"PrintWithRedLines", "PrintWithRedLines"},
        {"Xrefs", "Xrefs"},
        {"Layers", "Layers"},
        {"Info", "Info"},
        {"About", "About"},
        {"RedlineUsers", "Users"},
    };
    for (const auto& [key, hook] : rows) {
        hooks.clear();
        bar().button(QString::fromLatin1(key)).setEnabled(true);
        click(key);
        EXPECT_EQ(hooks, QStringList{QString::fromLatin1(hook)}) << key;
    }
    // These three buttons act directly: select tool, next background colour, and a quarter turn to
    // 90.
    click("EditRedlines");
    EXPECT_EQ(ctrl->tools().tool(), ToolState::SelectRedlines);
    const uint32_t back = ctrl->views().Viewer->BackColor();
    click("BGColour");
    EXPECT_NE(ctrl->views().Viewer->BackColor(), back);
    click("Rotate");
    EXPECT_EQ(view().CurrentRotation(), 90);
}

TEST_F(Tools, PopUpItemsReachTheirCommandsAndLeaveTheButtonsAlone) {
    open();
    click("Zoom");
    // state is the tool an item selects, or -1 when the item runs the command named in hook.
    const struct {
        const char* item;
        int32_t state; // -1: a command, not a tool
        const char* hook;
    } rows[] = {
        {"mnuPan", 5, nullptr},
        {"mnuZoomRealtime", 9, nullptr},
        {"mnuZoomWindow", 10, nullptr},
        {"mnuZoomIn", 7, nullptr},
        {"mnuZoomOut", 8, nullptr},
        {"mnuFreeHand", 17, nullptr},
        {"mnuRevCloud", 16, nullptr},
        {"mnuLine", 11, nullptr},
        {"mnuArrow", 12, nullptr},
        {"mnuText", 13, nullptr},
        {"mnuRect", 14, nullptr},
        {"mnuOval", 15, nullptr},
        {"mnuSelect", 18, nullptr},
        {"mnuXrefInfo", -1, "Xrefs"},
        {"mnuLayerInfo", -1, "Layers"},
        {"mnuFileInfo", -1, "Info"},
        {"mnuChangeColour", -1, "Colour"},
        {"mnuThick(4)", -1, "Thick4"},
        {"mnuShowRedlineUsers", -1, "Users"},
        {"mnuRefresh", -1, "Refresh"},
        {"mnuSave", -1, "Save"},
        {"mnuPrint", -1, "Print"},
        {"mnuPrintVisible", -1, "PrintVisible"},
        {"mnuPrintWithRedLines", -1, "PrintWithRedLines"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        hooks.clear();
        // The pan and select tools release buttons themselves; press "Zoom" again for the rest.
        button("Zoom").setValue(true);
        ctrl->tools().setTool(ToolState::None);
        ctrl->menus().item(QString::fromLatin1(row.item)).setEnabled(true);
        ASSERT_TRUE(ctrl->menus().item(QString::fromLatin1(row.item)).choose());
        if (row.state >= 0) {
            EXPECT_EQ(ctrl->tools().tool(), row.state);
            EXPECT_TRUE(hooks.isEmpty());
            // Pan (5) and select (18) release the Zoom button; every other item leaves it pressed.
            if (row.state != 5 && row.state != 18) {
                EXPECT_TRUE(button("Zoom").value());
            }
        } else {
            EXPECT_EQ(hooks, QStringList{QString::fromLatin1(row.hook)});
            EXPECT_TRUE(button("Zoom").value());
        }
    }
    // "Line" from the pop-up while "Zoom" is pressed.
    ctrl->tools().setTool(ToolState::None);
    // The scripted pop-up answers mnuLine to the right-click. That selects Line with the Pencil
    // cursor and the save flag set, and leaves Zoom pressed.
    forms.popupMenu.choices = QStringList{"mnuLine"};
    ctrl->parts().mouse->RedLine_MouseDown(2, 0, 5, 5);
    EXPECT_EQ(ctrl->tools().tool(), ToolState::Line);
    EXPECT_EQ(ctrl->parts().toolChoice->mouseIconKey(), "Pencil");
    EXPECT_TRUE(ctrl->NeedToSave());
    EXPECT_TRUE(button("Zoom").value());
    EXPECT_TRUE(errors.isEmpty());
}

// A tool picked from the pop-up shows on its drop-down's main button, as a pick from the
// drop-down does; a command, and a tool the drop-downs do not offer, leave the pictures.
TEST_F(Tools, APopUpToolShowsOnItsMainButton) {
    open();
    const struct {
        const char* item;
        const char* main;
        const char* picture;
    } rows[] = {
        {"mnuLine", "Red", "RedLine"},           {"mnuRevCloud", "Red", "RedCloud"},
        {"mnuText", "Red", "RedText"},           {"mnuZoomIn", "Zoom", "ZoomIn"},
        {"mnuZoomWindow", "Zoom", "ZoomWindow"},
    };
    // Each tool item shows its picture on the main button of the drop-down that offers it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        ctrl->tools().setTool(ToolState::None);
        ctrl->menus().item(QString::fromLatin1(row.item)).setEnabled(true);
        ASSERT_TRUE(ctrl->menus().item(QString::fromLatin1(row.item)).choose());
        EXPECT_EQ(button(row.main).imageKey(), row.picture);
    }
    // Pan is on neither drop-down, so the last picks, RedText and ZoomWindow, stay on the buttons.
    ctrl->menus().item("mnuPan").setEnabled(true);
    ASSERT_TRUE(ctrl->menus().item("mnuPan").choose());
    EXPECT_EQ(button("Red").imageKey(), "RedText");
    EXPECT_EQ(button("Zoom").imageKey(), "ZoomWindow");
    EXPECT_TRUE(errors.isEmpty());
}

// --- Navigation
// -----------------------------------------------------------------------------------

TEST_F(Tools, PlainScrollBarsFollowTheView) {
    open();
    // With ZoomWindow in force, refreshing the bars follows the view without panning it.
    ctrl->tools().setTool(ToolState::ZoomWindow); // bars follow, the view stays
    view().setCurrentCentreX(1200);
    const int SW = ctrl->views().Viewer->ScaleWidth();
    ctrl->parts().nav->UpdateScrollBars();
    QScrollBar* H = ctrl->views().HScroll;
    const int ZW = view().ZoomedWidth();
    ASSERT_LE(ZW, 32767);
    EXPECT_EQ(H->maximum(), ZW);
    EXPECT_EQ(H->minimum(), -ZW);
    EXPECT_EQ(H->pageStep(), SW);
    // The value is minus the view's left edge, or -ZW when that edge lies past the zoomed width. A
    // centre of 1200 in a 600-wide view gives c = 900 and a value of -900 when ZW is at least 900.
    const int c = 1200 - SW / 2;
    EXPECT_EQ(H->value(), c > ZW ? -ZW : -c);
    EXPECT_EQ(view().CurrentCentreX(), 1200);
}

// A drawing far wider than 16 bits: the bars keep fixed steps and the page follows the bar's
// fraction of the range; the first placing puts the bar at its start, later ones leave it.
TEST_F(Tools, ProportionalBarsPlaceOnceAndThePageFollowsTheFraction) {
    // With script.docType 6, the drawing is zoomed until it is wider than 32767. The bars are then
    // held at ±32767 with fixed steps of 82 and 819.
    script.docType = 6;
    open();
    ASSERT_EQ(ctrl->tools().tool(), ToolState::None);
    const int SW = ctrl->views().Viewer->ScaleWidth();
    while (view().ZoomedWidth() <= 32767)
        view().ZoomIn(200);
    const int ZW = view().ZoomedWidth();
    QScrollBar* H = ctrl->views().HScroll;
    ctrl->parts().nav->UpdateScrollBars();
    EXPECT_EQ(H->maximum(), 32767);
    EXPECT_EQ(H->minimum(), -32767);
    EXPECT_EQ(H->singleStep(), 82);
    EXPECT_EQ(H->pageStep(), 819);
    EXPECT_EQ(H->value(), -32767);
    // Setting the Value ran the bar's Change: the page's left edge at the view's left.
    EXPECT_NEAR(view().CurrentCentreX(), ZW / 2.0 + SW / 2.0, 1);

    // Placed once: a bar moved while no pan mode is in force stays where it is, and the page
    // takes the bar's fraction (the middle of the range: the page's centre in the middle).
    ctrl->tools().setTool(ToolState::ZoomWindow);
    // The value 0 is the middle of the -32767 to 32767 range, and places the page's centre at the
    // middle of the view.
    H->setValue(0);
    ctrl->parts().nav->UpdateScrollBars();
    EXPECT_EQ(H->value(), 0);
    EXPECT_NEAR(view().CurrentCentreX(), SW / 2.0, 0.5);

    // In pan mode the bar's value places the page through the proportional pan.
    ctrl->tools().setTool(ToolState::None);
    // 16384 is a quarter of the 65534-unit span past the middle. The page's centre moves left by
    // that fraction of the zoomed width.
    H->setValue(16384);
    EXPECT_NEAR(view().CurrentCentreX(), SW / 2.0 - 16384.0 / 65534 * ZW, 1);
}

TEST_F(Tools, ScrollBarsPanOnlyInTheirModesAndEveryMarkupFollows) {
    open();
    auto hidden = addMarkup(true);
    QScrollBar* H = ctrl->views().HScroll;
    ctrl->tools().setTool(ToolState::None);
    // Taking the bar's focus from no tool switches to Scrolling. In that mode a bar move pans the
    // view by its change.
    ctrl->parts().nav->HScroll_GotFocus();
    EXPECT_EQ(ctrl->tools().tool(), ToolState::Scrolling);
    const int32_t cx = view().CurrentCentreX();
    H->setValue(H->value() + 100);
    EXPECT_EQ(view().CurrentCentreX(), cx - 100);
    // While scrolling, even the hidden markup takes the new position.
    EXPECT_EQ(hidden->FileLeft(), view().CurrentLeft());
    // In the Line mode the bar moves, but the view does not pan.
    ctrl->tools().setTool(ToolState::Line);
    H->setValue(H->value() + 50);
    EXPECT_EQ(view().CurrentCentreX(), cx - 100);
}

TEST_F(Tools, ClickOnAScrollBarTakesTheFocusBeforeItPans) {
    open();
    // A shown, active window is needed so that a real mouse click gives the bar the focus.
    window.resize(700, 500);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ctrl->parts().toolChoice->select(ToolState::Line);
    click("Red");
    QScrollBar* H = ctrl->views().HScroll;
    const int32_t cx = view().CurrentCentreX();
    const int before = H->value();
    // Far right of the groove: a page step.
    QTest::mouseClick(H, Qt::LeftButton, {}, QPoint(H->width() - 30, H->height() / 2));
    // The focus comes first: the Line tool is saved, Scrolling is set, the red drop-down closes
    // and Red is released. Only then does the page step pan.
    EXPECT_EQ(ctrl->parts().nav->prevToolState(), ToolState::Line);
    EXPECT_EQ(ctrl->tools().tool(), ToolState::Scrolling);
    EXPECT_TRUE(sub().isHidden());
    EXPECT_FALSE(button("Red").value());
    ASSERT_NE(H->value(), before);
    // The wrapper rounds the pan through its page scale: within a pixel.
    EXPECT_NEAR(view().CurrentCentreX(), cx - (H->value() - before), 1);
}

TEST_F(Tools, BackgroundStepsWhiteBlackGreyWhite) {
    open();
    // Starting from white, three toggles step through black (0), light grey and back to white.
    const uint32_t expected[] = {0, RGB(200, 200, 200), 0xFFFFFF};
    for (uint32_t colour : expected) {
        ctrl->parts().nav->ToggleBackground();
        EXPECT_EQ(ctrl->views().Viewer->BackColor(), colour);
    }
}

TEST_F(Tools, FourTurnsComeBackAndRedliningFollowsTheRight) {
    for (bool canRedline : {true, false}) {
        SCOPED_TRACE(canRedline);
        open(canRedline);
        // The markup is hidden, yet its rotation follows every turn.
        auto m = addMarkup(true);
        ctrl->parts().toolChoice->select(ToolState::Line);
        click("Red");
        const int expected[] = {90, 180, 270, 0};
        for (int rotation : expected) {
            ctrl->commands().run("Rotate");
            EXPECT_EQ(view().CurrentRotation(), rotation);
            EXPECT_EQ(m->FileRotation(), rotation);
            // The Red button and the Draw menu are enabled only at rotation 0, and only with the
            // redline right.
            EXPECT_EQ(button("Red").enabled(), rotation == 0 && canRedline);
            EXPECT_EQ(ctrl->menus().item(QStringLiteral("mnuDraw")).enabled(),
                      rotation == 0 && canRedline);
            // The first turn drops a drawing tool and closes its drop-down, when the right allowed
            // one to be chosen.
            if (rotation == 90 && canRedline) {
                EXPECT_EQ(ctrl->tools().tool(), ToolState::None);
                EXPECT_TRUE(sub().isHidden());
            }
        }
        // The pan tool stays through a turn.
        ctrl->parts().toolChoice->select(ToolState::Pan);
        ctrl->commands().run("Rotate");
        EXPECT_EQ(ctrl->tools().tool(), ToolState::Pan);
        // Three further turns bring the rotation back to 0 before the next pass reopens the
        // document.
        ctrl->commands().run("Rotate");
        ctrl->commands().run("Rotate");
        ctrl->commands().run("Rotate");
    }
}

TEST_F(Tools, PageBox) {
    script.pageCount = 5;
    open();
    QLineEdit* box = ctrl->views().txtCurPage;
    // Types into the page box and sends key code 13, carriage return, to its key-press handler.
    const auto enter = [&](const char* text) {
        box->setText(QString::fromLatin1(text));
        ctrl->parts().nav->txtCurPage_KeyPress(13);
    };
    // Text that is not a number leaves the page, and the box keeps what was typed.
    enter("ab");
    EXPECT_EQ(view().CurrentPage(), 1);
    EXPECT_EQ(box->text(), "ab");
    enter("3");
    EXPECT_EQ(view().CurrentPage(), 3);
    EXPECT_TRUE(button("PrevPage").enabled());
    // 0 is clamped to page 1 and the box is rewritten. 9 is clamped to the last page, 5.
    enter("0");
    EXPECT_EQ(view().CurrentPage(), 1);
    EXPECT_EQ(box->text(), "1");
    EXPECT_FALSE(button("PrevPage").enabled());
    enter("9");
    EXPECT_EQ(view().CurrentPage(), 5);
    EXPECT_FALSE(button("NextPage").enabled());
    EXPECT_EQ(ctrl->views().txtTotPages->text(), "of 5");
    ASSERT_TRUE(errors.isEmpty());
    // A number beyond the 32-bit range of page numbers is reported (the box's length, fitted
    // to the count, keeps it out when typed; it is let in here).
    box->setMaxLength(32767);
    // 1e10 lies outside the 32-bit page numbers. It raises error 6 and the page stays at 5.
    enter("1e10");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errorNumber(0), 6);
    EXPECT_EQ(view().CurrentPage(), 5);

    ctrl->parts().nav->GoToPreviousPage();
    EXPECT_EQ(view().CurrentPage(), 4);
    EXPECT_TRUE(button("NextPage").enabled());
    ctrl->parts().nav->GoToNextPage();
    EXPECT_EQ(view().CurrentPage(), 5);
    EXPECT_FALSE(button("NextPage").enabled());
}

// The box takes as many digits as the count has and no letters; counts beyond 16 bits are whole.
TEST_F(Tools, PageBoxOfALongDocument) {
    for (const int count : {5000, 40000}) {
        SCOPED_TRACE(count);
        script.pageCount = count;
        open();
        EXPECT_EQ(ctrl->views().txtTotPages->text(), QStringLiteral("of %1").arg(count));
        QLineEdit* box = ctrl->views().txtCurPage;
        box->setEnabled(true);
        box->clear();
        // Letters are dropped as they are typed, so "4x3y2z1" leaves 4321.
        QTest::keyClicks(box, QStringLiteral("4x3y2z1"));
        EXPECT_EQ(box->text(), "4321");
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(view().CurrentPage(), 4321);
        box->clear();
        // Typing the count followed by "99" keeps one digit more than the count has. 5000 becomes
        // "50009" and 40000 becomes "400009".
        QTest::keyClicks(box, QString::number(count) + QStringLiteral("99"));
        EXPECT_EQ(box->text(), QString::number(count) + QLatin1Char('9'));
        box->setText(QString::number(count - 1));
        ctrl->parts().nav->txtCurPage_KeyPress(13);
        EXPECT_EQ(view().CurrentPage(), count - 1);
        ctrl->parts().nav->GoToNextPage();
        EXPECT_EQ(view().CurrentPage(), count);
        EXPECT_FALSE(button("NextPage").enabled());
        EXPECT_TRUE(errors.isEmpty());
    }
}

// An engine that has not counted its pages after 29 probes: the total shows as "30+", the next
// page stays reachable up to and beyond it, and the box's own rule closes it at the count.
TEST_F(Tools, ProvisionalPageCount) {
    // The script's totalNodes gives no count, so the total shows as provisional "30+". NextPage
    // stays open through page 30. Page 31 moves the total to "31+".
    script.totalNodes = {-1};
    script.pageCount = 40;
    open();
    EXPECT_EQ(ctrl->views().txtTotPages->text(), "of 30+");
    EXPECT_TRUE(button("NextPage").enabled());
    for (int page = 2; page <= 30; ++page) {
        ctrl->parts().nav->GoToNextPage();
        ASSERT_EQ(view().CurrentPage(), page);
        ASSERT_TRUE(button("NextPage").enabled()) << page;
    }
    ctrl->parts().nav->GoToNextPage();
    EXPECT_EQ(view().CurrentPage(), 31);
    EXPECT_EQ(ctrl->views().txtTotPages->text(), "of 31+");

    // After reopening, entering 30 directly shows page 30 but closes NextPage, unlike stepping
    // there.
    open();
    QLineEdit* box = ctrl->views().txtCurPage;
    box->setText(QStringLiteral("30"));
    ctrl->parts().nav->txtCurPage_KeyPress(13);
    EXPECT_EQ(view().CurrentPage(), 30);
    EXPECT_EQ(ctrl->views().txtTotPages->text(), "of 30+");
    EXPECT_FALSE(button("NextPage").enabled());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Tools, OnePageDocumentPageBox) {
    // The fake engine's default document is opened here. After 1 is entered, NextPage is disabled
    // while PrevPage reads enabled.
    open();
    ctrl->views().txtCurPage->setEnabled(true);
    ctrl->views().txtCurPage->setText(QStringLiteral("1"));
    ctrl->parts().nav->txtCurPage_KeyPress(13);
    EXPECT_FALSE(button("NextPage").enabled());
    EXPECT_TRUE(button("PrevPage").enabled());
}

// A shown, active window is needed so that the focus really moves. Tab from the page box lands on
// the colour button.
TEST_F(Tools, TabInThePageBoxGoesToTheColourButton) {
    open();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* box = ctrl->views().txtCurPage;
    box->setEnabled(true);
    box->setFocus();
    QApplication::processEvents();
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(ctrl->views().cmdColour->hasFocus());
}

TEST_F(Tools, ScreenshotShowsTheDropDownColumnOverAZoomedPageAndTheBandGoesAway) {
    open();
    window.resize(700, 500);
    window.show();
    // The page is zoomed once at (200, 150) before the drop-down opens over it.
    ctrl->tools().setTool(ToolState::ZoomIn);
    ctrl->parts().mouse->RedLine_MouseDown(1, 0, 200, 150);
    ctrl->parts().mouse->RedLine_MouseUp(1, 0, 200, 150);
    ctrl->parts().mouse->RedLine_Click();
    click("Zoom");
    QApplication::processEvents();
    const QImage shot = ctrl->grab().toImage();
    // The column stands under "Zoom", below the main toolbar, over the page picture.
    const QRect column = sub().geometry();
    // The column's left edge in pixels is the toolbar's x plus the Zoom button's left, converted
    // from twips.
    EXPECT_EQ(column.left(), bar().x() + twipsToPixels(button("Zoom").left()));
    EXPECT_GE(column.top(), bar().geometry().bottom());
    EXPECT_GE(column.height(), 5 * twipsToPixels(Toolbar::kButtonHeight));
    EXPECT_TRUE(column.intersects(ctrl->views().Viewer->geometry()));
    const QImage page = ctrl->views().Viewer->grab().toImage();
    const QPoint inColumn = column.center();
    // In the control's screenshot, the pixel at the column's middle matches the drop-down's own
    // rendering, so the column is drawn over the page.
    EXPECT_EQ(shot.pixelColor(inColumn),
              sub().grab().toImage().pixelColor(inColumn - column.topLeft()));

    // The dotted band shows on screen and the click's repaint removes it.
    ctrl->tools().setTool(ToolState::ZoomWindow);
    ctrl->parts().mouse->RedLine_MouseDown(1, 0, 300, 250);
    ctrl->parts().mouse->RedLine_MouseMove(1, 0, 400, 320);
    const QImage banded = ctrl->views().Viewer->grab().toImage();
    int dots = 0; // along the band's right side
    // The band's right side runs from y 251 to 319, 69 pixels. More than 20 but fewer than all 69
    // differing pixels means a dotted line.
    for (int y = 251; y < 320; ++y)
        dots += banded.pixelColor(400, y) != page.pixelColor(400, y);
    EXPECT_GT(dots, 20);
    EXPECT_LT(dots, 69);                                  // dotted, not solid
    // Released at the press point, the band has no size and nothing zooms. The click's repaint
    // restores the page as grabbed before the band.
    ctrl->parts().mouse->RedLine_MouseUp(1, 0, 300, 250); // a point: no zoom
    ctrl->parts().mouse->RedLine_Click();
    EXPECT_EQ(ctrl->views().Viewer->grab().toImage(), page);
}

} // namespace
} // namespace test_viewer_tools
