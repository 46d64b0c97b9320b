// The viewer's markups: the tools that draw, select and move them, the pen choice, the text
// dialog, and the exchange with the host, over the scripted engine and the forms fakes.
#include "layer/iredlinelayer.h"
#include "platform/forms/cursors.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/gdi/colors.h"
#include "platform/xml/xmldom.h"
#include "support/fakeengine.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"
#include "viewer/control/frmredlinetext.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerwidgets.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace test_viewer_markups {
namespace {

// The %1 in the two question texts comes back as \r\n in the message box text the tests check. The
// other entries give the text dialog its title, tips and rotation label.
const QString kLanguage = QStringLiteral(
    "<L><DM.TessorVwr v=\"Viewer\"/><DM.NewRedlinesAdded v=\"Save changes?%1Now\"/>"
    "<DM.RedlinesChanged v=\"Changed.%1Send?\"/><DM.of v=\"of\"/><DM.AddMarkupText v=\"Add "
    "text\"/><DM.Rotation v=\"Rotation\"/><DM.Bold v=\"Bold\"/><DM.Italics v=\"Italic\"/>"
    "<DM.Underline v=\"Underline\"/><DM.FontName v=\"Font\"/><DM.FontSize v=\"Size\"/></L>");

// This is the pen's colour after open. As a number it is 255, the LineColour value the save
// message carries.
constexpr uint32_t kRed = 0x0000FF;

// WithApp is listed as a base after ::testing::Test, so qtApp() runs before any fixture member is
// built, the QWidget window among them.
struct WithApp {
    WithApp() { qtApp(); }
};

// The steps a user takes in an open text dialog.
struct TextSteps {
    QString text;
    // These are keys of FontToolbar buttons. Each is clicked once, so listing a key toggles that
    // style on.
    QStringList checks;
    // When size or rotation is empty, that box keeps what the dialog set.
    std::optional<QString> size;
    std::optional<QString> rotation;
    bool ok = true;
};

// Fills the dialog through children found by object name, in a fixed order: text first, then
// styles, size and rotation, with OK or Cancel last. The 0 it returns is the value an onModal
// callback hands back.
int playText(QWidget* w, const TextSteps& s) {
    auto* text = w->findChild<QPlainTextEdit*>(QStringLiteral("txtRedlineText"));
    text->setPlainText(s.text);
    for (const QString& key : s.checks)
        w->findChild<Toolbar*>(QStringLiteral("FontToolbar"))->clickButton(key);
    if (s.size)
        w->findChild<QComboBox*>(QStringLiteral("cmbFontSize"))->setCurrentText(*s.size);
    if (s.rotation)
        w->findChild<QLineEdit*>(QStringLiteral("txtRotation"))->setText(*s.rotation);
    w->findChild<QPushButton*>(s.ok ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel"))
        ->click();
    return 0;
}

// ctrl is parented to window, which is declared just before it. The three lists record each
// signal's argument in the order raised.
struct Markups : ::testing::Test, WithApp {
    FakeForms forms;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    QWidget window;
    ViewerCtrl* ctrl = new ViewerCtrl(engine, &window);
    QStringList errors, sent, deleted;

    Markups() {
        QObject::connect(ctrl, &ViewerCtrl::RaiseError, [this](const QString& x) { errors << x; });
        QObject::connect(ctrl, &ViewerCtrl::SendRedlinesToServer,
                         [this](const QString& x) { sent << x; });
        QObject::connect(ctrl, &ViewerCtrl::DeleteRedlines,
                         [this](const QString& x) { deleted << x; });
        ctrl->LanguageObject()->SetLanguageStrings(kLanguage);
        ctrl->setCurrentContactID(QStringLiteral("c1"));
        ctrl->setCurrentUserName(QStringLiteral("Ann"));
        // A fixed font list makes the dialog's face choice independent of the machine. The
        // destructor resets it with nullopt so it does not carry into other tests.
        frmRedlineText::setFontFamilies(QStringList{"Verdana", "Arial", "Courier New"});
    }
    ~Markups() override { frmRedlineText::setFontFamilies(std::nullopt); }

    cls_Viewer& view() { return *ctrl->clsViewer(); }
    col_Markups& list() { return ctrl->markups(); }
    IRedlineLayer& layer() { return *ctrl->views().RedLine; }
    // Loads /cache/plan.pdf as file 42 through the FakeEngine, with the redline right on. Every
    // markup test starts here.
    void open() {
        ctrl->setCanRedline(true);
        ctrl->setGeometryTwips(0, 0, 9000, 6000);
        ASSERT_EQ(ctrl->LoadImage(QStringLiteral("/cache/plan.pdf"), QStringLiteral("42")), 1);
        layer().grab(); // the pending resize (which resets the tool) is over before the test
    }
    // The view at zoom factor z with the page's corner at (left, top).
    void setView(double z, int32_t left, int32_t top) {
        // ZoomIn takes a percentage of the current zoom, so going from 1 to 2 calls ZoomIn(2 / 1 *
        // 100) = ZoomIn(200).
        view().ZoomIn(z / view().CurrentZoomLevel() * 100);
        // The corner is the centre less half the zoomed size, rounded: step onto it.
        for (int i = 0; i < 4 && view().CurrentLeft() != left; ++i)
            view().setCurrentCentreX(view().CurrentCentreX() + left - view().CurrentLeft());
        for (int i = 0; i < 4 && view().CurrentTop() != top; ++i)
            view().setCurrentCentreY(view().CurrentCentreY() + top - view().CurrentTop());
        // If four steps leave the corner elsewhere, these asserts stop the test.
        ASSERT_DOUBLE_EQ(view().CurrentZoomLevel(), z);
        ASSERT_EQ(view().CurrentLeft(), left);
        ASSERT_EQ(view().CurrentTop(), top);
    }
    // The mouse on the layer, as the platform delivers it.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = &layer();
        // Moves carry no button of their own. Presses, releases and double clicks are left-button
        // events, and held gives the buttons still down after the event.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(w, &e);
    }
    void press(QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    }
    void moveTo(QPointF at, bool held = true) {
        mouse(QEvent::MouseMove, at, held ? Qt::LeftButton : Qt::NoButton);
    }
    // After a release no button is held.
    void releaseAt(QPointF at) { mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    // A drag is one press, a single move and a release, so stroke tools get only one move from it.
    void drag(int tool, QPointF from, QPointF to) {
        ctrl->tools().setTool(tool);
        press(from);
        moveTo(to);
        releaseAt(to);
    }
    // Only a key press is sent, never a release.
    void key(int qtKey) {
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(&layer(), &e);
    }
    // A markup of the collection as the tests build them: a line of document points.
    std::shared_ptr<cls_MarkUp> addLine(const QString& contact, int32_t x1, int32_t y1, int32_t x2,
                                        int32_t y2, int16_t page = 1) {
        auto m = std::make_shared<cls_MarkUp>();
        m->setMarkUpType(0);
        m->setContactID(contact);
        m->setUserName(contact);
        m->setX1(x1), m->setY1(y1), m->setX2(x2), m->setY2(y2);
        m->setPage(page);
        m->setLineWidth(1);
        m->setFileLeft(view().CurrentLeft());
        m->setFileTop(view().CurrentTop());
        m->setZoomLevel(view().CurrentZoomLevel());
        m->setDrawnAtZoomLevel(1);
        list().Add(m);
        return m;
    }
    // The collection is indexed from 1: at(1) is the first markup and at(list().Count()) the
    // newest.
    std::shared_ptr<cls_MarkUp> at(int i) { return list().Item(QVariant(i)); }
    // IDs are joined in collection order. A markup without an ID shows as an empty field, as in
    // "7,,9".
    QString redlineIDs() {
        QStringList ids;
        for (const auto& m : list())
            ids << m->RedlineID();
        return ids.join(QLatin1Char(','));
    }
};

// --- Drawing --------------------------------------------------------------------------------

TEST_F(Markups, ALineTakesFilePointsThePenTheOwnerAndTheView) {
    open();
    setView(2, 10, 20);
    // The second pass runs a selection band first. It shows that a line still takes the pen's red
    // at width 3 after the band left the layer black at width 1.
    for (bool afterBand : {false, true}) {
        SCOPED_TRACE(afterBand);
        if (afterBand) { // a selection band leaves the layer black, width 1
            drag(ToolState::SelectRedlines, {5, 5}, {9, 9});
            EXPECT_EQ(layer().LineWidth(), 1);
        }
        // At zoom 2 with the corner at (10, 20), the start maps to (30 − 10) / 2 = 10 and (40 −
        // 20) / 2 = 10. The end gives (51 − 10) / 2 = 20.5, which becomes 20.
        drag(ToolState::Line, {30, 40}, {51, 61});
        const auto m = at(list().Count());
        EXPECT_EQ(m->MarkUpType(), 0);
        EXPECT_EQ(QList<int32_t>({m->x1(), m->y1(), m->x2(), m->y2()}),
                  QList<int32_t>({10, 10, 20, 20})); // 20.5 rounds to even
        EXPECT_EQ(m->LineColour(), kRed);
        EXPECT_EQ(m->LineWidth(), 3);
        EXPECT_EQ(m->UserName(), "Ann");
        EXPECT_EQ(m->ContactID(), "c1");
        EXPECT_EQ(m->ZoomLevel(), 2);
        EXPECT_EQ(m->DrawnAtZoomLevel(), 2);
        EXPECT_EQ(m->Page(), 1);
        // An empty RedlineID marks a markup not yet stored; the delete and refresh tests below
        // treat such markups differently.
        EXPECT_EQ(m->RedlineID(), "");
        EXPECT_FALSE(m->Selected());
        EXPECT_TRUE(ctrl->NeedToSave());
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Markups, TheRubberBandUsesThePenAndTheToolsTrace) {
    open();
    ctrl->tools().setTool(ToolState::Arrow);
    layer().setLineWidth(1);
    // The layer's pen is set away from red at width 3, so the move has to restore the pen to pass.
    layer().setLineColour(0);
    press({10, 10});
    moveTo({60, 30});
    EXPECT_EQ(layer().LineColour(), kRed);
    EXPECT_EQ(layer().LineWidth(), 3);
    EXPECT_EQ(layer().LineStyle(), 1);
    // The trace shows on the layer until the release hides it.
    const QImage during = layer().grab().toImage();
    releaseAt({60, 30});
    // The image must differ from the one taken mid-drag once the release removes the trace.
    EXPECT_NE(layer().grab().toImage(), during);
    // The Arrow tool leaves a markup of type 1.
    EXPECT_EQ(at(1)->MarkUpType(), 1);
}

TEST_F(Markups, AClickWithoutMovingAndADoubleClick) {
    open();
    // A click without moving adds one zero-length markup for Line, Arrow and Rect but none for
    // Oval. Every tool sets NeedToSave.
    struct Case {
        int tool;
        int markups;
    } cases[] = {
        {ToolState::Line, 1}, {ToolState::Arrow, 1}, {ToolState::Rect, 1}, {ToolState::Oval, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const int before = list().Count();
        // Each case starts with NeedToSave cleared by the Save command, so the check after the
        // click belongs to that tool alone.
        ctrl->commands().run("Save");
        ctrl->tools().setTool(c.tool);
        press({40, 40});
        releaseAt({40, 40});
        EXPECT_EQ(list().Count() - before, c.markups);
        EXPECT_TRUE(ctrl->NeedToSave());
        if (c.markups) {
            const auto m = at(list().Count());
            EXPECT_EQ(m->x1(), m->x2());
            EXPECT_EQ(m->y1(), m->y2());
        }
    }
    // The release that ends a double click makes no second line.
    const int before = list().Count();
    ctrl->tools().setTool(ToolState::Line);
    press({70, 70});
    releaseAt({70, 70});
    // The sequence is press, release, double click, release. The second release follows the
    // double-click event and must not add a line.
    mouse(QEvent::MouseButtonDblClick, {70, 70}, Qt::LeftButton);
    releaseAt({70, 70});
    EXPECT_EQ(list().Count(), before + 1);
}

TEST_F(Markups, TheTextToolAddsTheDialogsTextAtThePressPointOnlyAfterOK) {
    open();
    setView(2, 10, 20);
    // The fake modal call runs this callback on the open dialog: it types a\nb, clicks Bold, then
    // OK.
    forms.dialogs.onModal = [](QWidget* w) {
        return playText(w, {QStringLiteral("a\nb"), {QStringLiteral("Bold")}, {}, {}, true});
    };
    // The drag ends at (90, 90), yet the text sits at the press point: (30 − 10) / 2 = 10 and (40
    // − 20) / 2 = 10 at zoom 2.
    drag(ToolState::Text, {30, 40}, {90, 90});
    ASSERT_EQ(list().Count(), 1);
    const auto m = at(1);
    EXPECT_EQ(m->MarkUpType(), 2);
    // The line break is stored as $$.
    EXPECT_EQ(m->Text(), "a$$b");
    EXPECT_EQ(QList<int32_t>({m->x1(), m->y1(), m->x2(), m->y2()}),
              QList<int32_t>({10, 10, 10, 10}));
    // Arial is among the fixture's families and is the face taken. 24 is the size when none is
    // chosen.
    EXPECT_EQ(m->RedlineFontName(), "Arial");
    EXPECT_EQ(m->RedlineFontSize(), 24);
    EXPECT_TRUE(m->RedlineBoldText());
    EXPECT_EQ(m->LineColour(), kRed);
    EXPECT_TRUE(ctrl->NeedToSave());
    ASSERT_EQ(forms.dialogs.shows.size(), 1);
    EXPECT_EQ(forms.dialogs.shows[0].name, "frmRedlineText");

    // Cancel, and a dialog closed without a choice, add nothing and keep the flag.
    ctrl->commands().run("Save");
    forms.dialogs.onModal = [](QWidget* w) {
        return playText(w, {QStringLiteral("junk"), {}, {}, {}, false});
    };
    drag(ToolState::Text, {30, 40}, {30, 40});
    forms.dialogs.onModal = nullptr;
    drag(ToolState::Text, {30, 40}, {30, 40});
    EXPECT_EQ(list().Count(), 1);
    EXPECT_FALSE(ctrl->NeedToSave());
    EXPECT_FALSE(ctrl->parts().markupTools->redlineTextForm()->Accepted());
}

TEST_F(Markups, FreehandAndCloudStrokesTakeEveryTenthMoveUpToAHundredPoints) {
    open();
    setView(1, 0, 0);
    ctrl->commands().run("Save"); // NeedToSave False: strokes do not set it
    // With 25 moves, points are taken at moves 10 and 20. Nine moves give no point and no markup.
    // 1500 moves would give 150 points but stop at 100.
    struct Case {
        int tool;
        int moves;
        int type; // -1: no markup
        int points;
    } cases[] = {{ToolState::Pen, 25, 5, 2},
                 {ToolState::Cloud, 25, 6, 2},
                 {ToolState::Pen, 9, -1, 0},
                 {ToolState::Cloud, 1500, 6, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        // The move count is reset for each case. Otherwise it would carry over from the last
        // stroke, as the end of this test shows.
        ctrl->tools().setMoveCount(0);
        const int before = list().Count();
        ctrl->tools().setTool(c.tool);
        press({0, 0});
        for (int i = 1; i <= c.moves; ++i)
            moveTo({double(i % 300), double(i / 300)});
        releaseAt({1, 1});
        if (c.type < 0) {
            EXPECT_EQ(list().Count(), before);
            continue;
        }
        ASSERT_EQ(list().Count(), before + 1);
        const auto m = at(list().Count());
        EXPECT_EQ(m->MarkUpType(), c.type);
        ASSERT_TRUE(m->Points());
        EXPECT_EQ(m->Points()->NumPts(), c.points);
        EXPECT_EQ(m->LineColour(), kRed);
        EXPECT_EQ(m->LineWidth(), 3);
    }
    EXPECT_FALSE(ctrl->NeedToSave());
    // Points at moves 10 and 20 (the view is at zoom 1 on the page's corner).
    const auto first = at(1);
    EXPECT_EQ(QList<int32_t>({first->Points()->GetXPt(1), first->Points()->GetXPt(2)}),
              QList<int32_t>({10, 20}));
    // The count goes on across strokes and past 16 bits.
    ctrl->tools().setMoveCount(32765);
    ctrl->tools().setTool(ToolState::Pen);
    press({0, 0});
    for (int i = 1; i <= 25; ++i)
        moveTo({double(i), 5});
    releaseAt({1, 1});
    EXPECT_EQ(at(list().Count())->Points()->NumPts(), 3); // 32770, 32780, 32790
    EXPECT_EQ(ctrl->tools().moveCount(), 32790);
}

TEST_F(Markups, StrokeCaptureDrawsOnThePageWithoutARepaint) {
    open();
    // Painting first gives a finished page image. copy() keeps that picture apart from the drawing
    // that follows.
    emit ctrl->views().Viewer->Paint();
    PictureBox& box = ctrl->views().Viewer->box();
    const QImage clean = box.image().copy();
    ctrl->tools().setMoveCount(0);
    ctrl->tools().setTool(ToolState::Pen);
    press({20, 20});
    // Move i is at (20 + 5i, 20 + 3i). Move 10 is at (70, 50) and move 20 at (120, 80), so (95,
    // 65) is their midpoint.
    for (int i = 1; i <= 20; ++i)
        moveTo({20.0 + 5 * i, 20.0 + 3 * i});
    EXPECT_NE(box.image(), clean);
    // Between the points of moves 10 and 20, in the pen's colour.
    const QColor mid = box.image().pixelColor(95, 65);
    EXPECT_GT(mid.red(), 200);
    EXPECT_LT(mid.green(), 80);
}

// --- Selecting, moving, deleting ---------------------------------------------------------------

// Only a selected markup shows its handles: a click on it draws them, a click elsewhere takes
// them away, on the picture itself.
TEST_F(Markups, HandlesFollowTheSelection) {
    open();
    setView(1, 0, 0);
    const auto line = addLine("c1", 100, 100, 200, 200);
    ctrl->tools().setTool(ToolState::SelectRedlines);
    // Refresh paints before anything is selected, so the snapshot holds no handles.
    ctrl->views().Viewer->Refresh();
    PictureBox& box = ctrl->views().Viewer->box();
    const QImage unselected = box.image().copy();
    // At zoom 1 with the corner at (0, 0), the line's end is at pixel (200, 200), and (204, 196)
    // lies 4 pixels right and 4 up from it.
    const auto handle = [&] { return box.image().pixelColor(204, 196); }; // in the end's box
    press({200, 200});
    releaseAt({200, 200});
    ASSERT_TRUE(line->Selected());
    EXPECT_NE(handle(), unselected.pixelColor(204, 196));
    press({400, 50});
    releaseAt({400, 50});
    ASSERT_FALSE(line->Selected());
    EXPECT_EQ(handle(), unselected.pixelColor(204, 196));
}

TEST_F(Markups, SelectionTakesOnlyTheUsersVisibleMarkupsOfThePage) {
    open();
    setView(1, 0, 0);
    const auto own = addLine("c1", 100, 100, 200, 200);
    const auto other = addLine("c2", 100, 100, 150, 250);
    const auto otherPage = addLine("c1", 100, 100, 300, 300, 2);
    const auto hidden = addLine("c1", 100, 100, 300, 50);
    hidden->setHidden(true);
    ctrl->tools().setTool(ToolState::SelectRedlines);
    // All four lines start at (100, 100). Only the one owned by c1, visible and on page 1, is
    // picked.
    press({100, 100});
    releaseAt({100, 100});
    EXPECT_TRUE(own->Selected());
    EXPECT_FALSE(other->Selected());
    EXPECT_FALSE(otherPage->Selected());
    EXPECT_FALSE(hidden->Selected());

    // Shift keeps the others; a plain click elsewhere clears them.
    const auto second = addLine("c1", 400, 400, 420, 420);
    press({400, 400}, Qt::ShiftModifier);
    releaseAt({400, 400});
    EXPECT_TRUE(own->Selected());
    EXPECT_TRUE(second->Selected());
    // A plain click on second alone clears own, the earlier selection.
    press({400, 400});
    releaseAt({400, 400});
    EXPECT_FALSE(own->Selected());
    EXPECT_TRUE(second->Selected());

    // The band: own markups with a handle inside; the layer's pen is the band's.
    press({90, 90});
    moveTo({210, 210});
    releaseAt({210, 210});
    EXPECT_TRUE(own->Selected());
    EXPECT_FALSE(second->Selected());
    EXPECT_FALSE(other->Selected());
    EXPECT_FALSE(otherPage->Selected());
    EXPECT_FALSE(hidden->Selected());
    EXPECT_EQ(layer().LineStyle(), 3);
    EXPECT_EQ(layer().LineColour(), 0u); // black on a white page

    // Delete leaves what the user does not see.
    otherPage->setSelected(true); // even if selected some other way: not on this page
    own->setSelected(false);
    key(Qt::Key_Delete);
    // None of the five markups is removed: otherPage is selected but lies on page 2, and nothing
    // on page 1 is selected.
    EXPECT_EQ(list().Count(), 5);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Markups, HoverOverAHandleSwitchesToMovingAndTheMoveFollowsThePointer) {
    open();
    // At zoom 2 with the corner at (0, 0), the line's document ends (50, 50) and (100, 100) sit at
    // pixels (100, 100) and (200, 200).
    setView(2, 0, 0);
    const auto line = addLine("c1", 50, 50, 100, 100);
    auto stroke = std::make_shared<cls_MarkUp>();
    stroke->setMarkUpType(5);
    stroke->setContactID("c1");
    stroke->setPage(1);
    stroke->setZoomLevel(2);
    cls_Points pts;
    pts.AddPt(300.0, 300.0);
    pts.AddPt(320.0, 330.0);
    stroke->setPoints(pts); // (150,150), (160,165)
    list().Add(stroke);
    ctrl->tools().setTool(ToolState::SelectRedlines);

    // Away from any handle, with no button held, the pointer is a cross.
    moveTo({300, 5}, false);
    EXPECT_EQ(mousePointer(ctrl->views().Viewer), MousePointer::Cross);
    moveTo({100, 100}, false); // a handle of an unselected markup
    EXPECT_EQ(mousePointer(ctrl->views().Viewer), MousePointer::Arrow);
    EXPECT_EQ(ctrl->tools().tool(), ToolState::SelectRedlines);
    line->setSelected(true);
    stroke->setSelected(true);
    // Once both markups are selected, the same hover shows the move pointer and switches the tool
    // to MoveRedlines.
    moveTo({100, 100}, false);
    EXPECT_EQ(mousePointer(ctrl->views().Viewer), MousePointer::SizeAll);
    EXPECT_EQ(ctrl->tools().tool(), ToolState::MoveRedlines);

    // Ten 1-pixel moves at zoom 2 move by 5.
    press({100, 100});
    for (int i = 1; i <= 10; ++i)
        moveTo({100.0 + i, 100});
    // The line's ends and the stroke's points shift by 10 / 2 = 5 in x: 50 to 55, 100 to 105, 150
    // to 155. y stays the same.
    EXPECT_EQ(line->x1(), 55);
    EXPECT_EQ(line->x2(), 105);
    EXPECT_EQ(line->y1(), 50);
    EXPECT_EQ(stroke->Points()->GetXPt(1), 155);
    EXPECT_EQ(stroke->Points()->GetYPt(2), 165);
    // The release ends the move: the selection is cleared, the tool goes back to SelectRedlines
    // and NeedToSave is set.
    releaseAt({110, 100});
    EXPECT_FALSE(line->Selected());
    EXPECT_FALSE(stroke->Selected());
    EXPECT_EQ(ctrl->tools().tool(), ToolState::SelectRedlines);
    EXPECT_TRUE(ctrl->NeedToSave());
}

TEST_F(Markups, AMoveTurnsWithThePage) {
    open();
    // A +10 pixel drag at zoom 2 is 5 document units. The page's rotation turns it: +x at 0, +y at
    // 90, −x at 180 and −y at 270.
    struct Case {
        int16_t rotation;
        int dx, dy; // change of x1, y1 for a drag of +10 px right at zoom 2
    } cases[] = {{0, 5, 0}, {90, 0, 5}, {180, -5, 0}, {270, 0, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        // The cases rise by 90, so each needs one more Rotate(90) from where the last case left
        // the view.
        while (view().CurrentRotation() != c.rotation)
            view().Rotate(90);
        // The zoom is set again after rotating, using the ratio to the current level.
        view().ZoomIn(2 / view().CurrentZoomLevel() * 100);
        const auto m = addLine("c1", 50, 50, 60, 60);
        m->setSelected(true);
        ctrl->tools().setTool(ToolState::MoveRedlines);
        // The mouse handlers are called directly with button 1, shift 0 and pixel coordinates,
        // with no Qt events involved.
        ctrl->parts().mouse->RedLine_MouseDown(1, 0, 200, 200);
        ctrl->parts().mouse->RedLine_MouseMove(1, 0, 210, 200);
        EXPECT_EQ(m->x1(), 50 + c.dx);
        EXPECT_EQ(m->y1(), 50 + c.dy);
        ctrl->parts().mouse->RedLine_MouseUp(1, 0, 210, 200);
    }
}

TEST_F(Markups, DeleteRemovesTheSelectionAndReportsOnlyStoredMarkups) {
    open();
    const auto a = addLine("c1", 10, 10, 20, 20);
    a->setRedlineID("7");
    const auto b = addLine("c1", 30, 30, 40, 40);
    // Save clears NeedToSave, and sent is emptied so the later check sees only sends caused by
    // deletes.
    ctrl->commands().run("Save");
    sent.clear();
    ctrl->tools().setTool(ToolState::SelectRedlines);

    key(Qt::Key_Delete); // nothing selected: repaint only
    EXPECT_EQ(list().Count(), 2);
    b->setSelected(true);
    // b has no RedlineID, so deleting it removes it without a DeleteRedlines event.
    key(Qt::Key_Delete);
    EXPECT_EQ(redlineIDs(), "7");
    EXPECT_TRUE(deleted.isEmpty());
    const auto c = addLine("c1", 50, 50, 60, 60);
    a->setSelected(true);
    c->setSelected(true);
    // a and c go together. Only a, stored as 7, is reported, in one RedLines message for file 42
    // ending in \r\n.
    key(Qt::Key_Delete);
    EXPECT_EQ(list().Count(), 0);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0], "<RedLines FileID=\"42\"><Redline RedlineID=\"7\" ContactID=\"c1\" "
                          "UserName=\"c1\" Type=\"0\" X1=\"10\" X2=\"20\" Y1=\"10\" Y2=\"20\" "
                          "LineWidth=\"1\" LineColour=\"0\" Page=\"1\" ZoomLevel=\"1\"/>"
                          "</RedLines>\r\n");
    EXPECT_FALSE(ctrl->NeedToSave());
    EXPECT_TRUE(sent.isEmpty());

    // Without the redline right the key does nothing.
    const auto d = addLine("c1", 1, 1, 2, 2);
    d->setSelected(true);
    ctrl->setCanRedline(false);
    key(Qt::Key_Delete);
    EXPECT_EQ(list().Count(), 1);
}

TEST_F(Markups, NoToolWorksWithoutTheRedlineRight) {
    open();
    ctrl->setCanRedline(false);
    drag(ToolState::Line, {10, 10}, {50, 50});
    EXPECT_EQ(list().Count(), 0);
}

// --- The pen ------------------------------------------------------------------------------------

TEST_F(Markups, AWidthFromTheListOrTheMenu) {
    open();
    const ViewerCtrl::Views& v = ctrl->views();
    v.cmdLineWidth->click();
    EXPECT_TRUE(v.imgLineWidthDrop->isVisibleTo(ctrl));
    // lblLineWidth is zero-based, so index 4 is the fifth row, width 5.
    QTest::mouseClick(v.lblLineWidth[4], Qt::LeftButton);
    EXPECT_EQ(ctrl->parts().pen->SelLineWidth().BorderWidth, 5);
    EXPECT_EQ(layer().LineWidth(), 5);
    EXPECT_FALSE(v.imgLineWidthDrop->isVisibleTo(ctrl));
    // Only the menu item of the chosen width is checked.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(ctrl->menus().item(QStringLiteral("mnuThick(%1)").arg(i)).checked(), i == 5);

    v.cmdLineWidth->click();
    // Choosing from the menu sets the width and closes the list the button opened.
    ctrl->menus().item(QStringLiteral("mnuThick(2)")).choose();
    EXPECT_EQ(ctrl->parts().pen->SelLineWidth().BorderWidth, 2);
    EXPECT_EQ(layer().LineWidth(), 2);
    EXPECT_FALSE(v.imgLineWidthDrop->isVisibleTo(ctrl));
    EXPECT_TRUE(ctrl->menus().item(QStringLiteral("mnuThick(2)")).checked());
    EXPECT_FALSE(ctrl->menus().item(QStringLiteral("mnuThick(5)")).checked());

    v.cmdLineWidth->click();
    // A second click on the button closes the list again.
    v.cmdLineWidth->click();
    EXPECT_FALSE(v.imgLineWidthDrop->isVisibleTo(ctrl));
    // The width box itself opens and closes the list too.
    QTest::mouseClick(v.imgLineWidth, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(v.imgLineWidthDrop->isVisibleTo(ctrl));
    QTest::mouseClick(v.imgLineWidth, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(v.imgLineWidthDrop->isVisibleTo(ctrl));
}

TEST_F(Markups, TheRowUnderThePointerStaysHighlighted) {
    open();
    const ViewerCtrl::Views& v = ctrl->views();
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), v.lblLineWidth[3]->mapToGlobal(QPoint(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v.lblLineWidth[3], &move);
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        // Labels are zero-based while LineWidthRow is one-based, so row 4 is label index 3, the
        // one under the pointer.
        const QColor back = v.lblLineWidth[size_t(i - 1)]->palette().color(QPalette::Window);
        EXPECT_EQ(back, colorFromBgr(i == 4 ? 0x8000000D : 0x80000004));
        EXPECT_EQ(ctrl->parts().pen->LineWidthRow(i).BorderColor, i == 4 ? 0xFFFFFFu : 0u);
    }
}

TEST_F(Markups, TheColourDialogChangesThePenOrNothing) {
    open();
    // The fake dialog is primed with green before the button opens it. Its request records the
    // starting red.
    forms.colourDialog.choose(0x00FF00);
    ctrl->views().cmdColour->click();
    ASSERT_EQ(forms.colourDialog.requests, QList<uint32_t>{kRed});
    EXPECT_EQ(layer().LineColour(), 0x00FF00u);
    EXPECT_EQ(ctrl->parts().pen->redlineColour(), 0x00FF00u);
    // After a cancel, the pen and layer keep green. The menu item opens the same dialog.
    forms.colourDialog.cancel();
    ctrl->menus().item(QStringLiteral("mnuChangeColour")).choose();
    EXPECT_EQ(forms.colourDialog.requests.size(), 2);
    EXPECT_EQ(ctrl->parts().pen->redlineColour(), 0x00FF00u);
    EXPECT_EQ(layer().LineColour(), 0x00FF00u);
    EXPECT_TRUE(errors.isEmpty());
    // A rectangle drawn afterwards takes the chosen colour.
    drag(ToolState::Rect, {10, 10}, {50, 50});
    EXPECT_EQ(at(1)->LineColour(), 0x00FF00u);
}

// --- The exchange -------------------------------------------------------------------------------

TEST_F(Markups, TheSaveCommandSendsEveryMarkup) {
    open();
    setView(2, 10, 20);
    // The Save command with no markups sends an empty, self-closing SaveRedLines as the first
    // message.
    ctrl->commands().run("Save");
    drag(ToolState::Line, {30, 40}, {51, 61});
    // The Red button is set so the save can be seen to clear it.
    ctrl->views().MainToolbar->button(QStringLiteral("Red")).setValue(true);
    ctrl->views().MainToolbar->clickButton(QStringLiteral("SaveRedlines"));
    ASSERT_EQ(sent.size(), 2);
    // A save from the toolbar carries frmViewerHnd -1 and CloseViewer 0.
    EXPECT_EQ(sent[0], "<SaveRedLines FileID=\"42\" CloseViewer=\"0\" frmViewerHnd=\"-1\"/>\r\n");
    EXPECT_EQ(sent[1],
              "<SaveRedLines FileID=\"42\" CloseViewer=\"0\" frmViewerHnd=\"-1\"><Redline "
              "RedlineID=\"\" ContactID=\"c1\" UserName=\"Ann\" Type=\"0\" X1=\"10\" X2=\"20\" "
              "Y1=\"10\" Y2=\"20\" LineWidth=\"3\" LineColour=\"255\" Page=\"1\" "
              "ZoomLevel=\"2\"/></SaveRedLines>\r\n");
    EXPECT_FALSE(ctrl->NeedToSave());
    EXPECT_FALSE(ctrl->views().MainToolbar->button(QStringLiteral("Red")).value());
}

TEST_F(Markups, SaveRedlinesAsksBeforeTheHostCloses) {
    open();
    // The request comes back to the closing host; no event is raised for it.
    QStringList returned;
    const auto closingSave = [&](int32_t handle) {
        // SaveRedlines returns its request string instead of raising SendRedlinesToServer. An
        // empty string means there was nothing to send.
        if (const QString request = ctrl->SaveRedlines(handle); !request.isEmpty())
            returned << request;
    };
    // Not changed: nothing asked or sent.
    closingSave(1234);
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    EXPECT_TRUE(returned.isEmpty());

    drag(ToolState::Line, {30, 40}, {51, 61});
    forms.msgBox.answers = {7}; // No
    closingSave(1234);
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    // The %1 in DM.NewRedlinesAdded is replaced by \r\n.
    EXPECT_EQ(forms.msgBox.calls[0].text, "Save changes?\r\nNow");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Viewer");
    EXPECT_EQ(forms.msgBox.calls[0].buttons, 4);
    EXPECT_EQ(forms.msgBox.calls[0].icon, 48);
    EXPECT_TRUE(returned.isEmpty());
    // After answer 7 the changes stay unsaved and nothing is returned.
    EXPECT_TRUE(ctrl->NeedToSave());

    forms.msgBox.answers = {6}; // Yes
    // After answer 6, the returned request carries CloseViewer 1 and the handle -1234. NeedToSave
    // is cleared and NeedToWait is set.
    closingSave(-1234);
    ASSERT_EQ(returned.size(), 1);
    EXPECT_TRUE(returned[0].startsWith(
        "<SaveRedLines FileID=\"42\" CloseViewer=\"1\" frmViewerHnd=\"-1234\"><Redline "));
    EXPECT_FALSE(ctrl->NeedToSave());
    EXPECT_TRUE(ctrl->NeedToWait());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(Markups, RefreshSendsStoredMarkupsOrAsksAboutUnsavedOnes) {
    open();
    // fill empties the collection by removing item 1 until none remain. It then adds a stored 7,
    // an unsaved line, and another contact's stored 9.
    const auto fill = [&] {
        while (list().Count())
            list().Remove(QVariant(1));
        addLine("c1", 1, 1, 2, 2)->setRedlineID("7");
        addLine("c1", 3, 3, 4, 4);
        addLine("c2", 5, 5, 6, 6)->setRedlineID("9");
    };
    const auto ids = [](const QString& xml) {
        XmlDocument doc;
        doc.loadXML(xml);
        QStringList out;
        for (const XmlNode& n : doc.getElementsByTagName("Redline"))
            out << n.attribute("RedlineID");
        return out.join(QLatin1Char(','));
    };
    fill();
    ctrl->commands().run("Refresh"); // no unsaved changes: no question
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(
        sent[0].startsWith("<RefreshRedLines FileID=\"42\" CloseViewer=\"0\" frmViewerHnd=\"0\">"));
    // The message lists the stored markups as 9 then 7, not in collection order, and the unsaved
    // line is dropped from the collection.
    EXPECT_EQ(ids(sent[0]), "9,7");
    EXPECT_EQ(redlineIDs(), "7,9");

    // Answer 6 sends and keeps all three in collection order. Answer 7 sends only the stored ones
    // and drops the unsaved line. Answer 2 sends nothing and keeps everything, with NeedToSave
    // still set.
    struct Case {
        int answer;
        QString sentIds; // "-": nothing sent
        QString kept;
        bool needToSave;
    } cases[] = {{6, "7,,9", "7,,9", false}, {7, "9,7", "7,9", false}, {2, "-", "7,,9", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        fill();
        sent.clear();
        forms.msgBox.calls.clear();
        drag(ToolState::Oval, {5, 5}, {5, 5}); // sets NeedToSave, adds nothing
        // Hand is set so each case can check it is cleared whatever the answer.
        ctrl->views().MainToolbar->button(QStringLiteral("Hand")).setValue(true);
        forms.msgBox.answers = {c.answer};
        ctrl->commands().run("Refresh");
        ASSERT_EQ(forms.msgBox.calls.size(), 1);
        EXPECT_EQ(forms.msgBox.calls[0].text, "Changed.\r\nSend?");
        EXPECT_EQ(forms.msgBox.calls[0].buttons, 3);
        EXPECT_EQ(forms.msgBox.calls[0].icon, 48);
        if (c.sentIds == "-") {
            EXPECT_TRUE(sent.isEmpty());
        } else {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(ids(sent[0]), c.sentIds);
        }
        EXPECT_EQ(redlineIDs(), c.kept);
        EXPECT_EQ(ctrl->NeedToSave(), c.needToSave);
        EXPECT_FALSE(ctrl->views().MainToolbar->button(QStringLiteral("Hand")).value());
    }
}

TEST_F(Markups, LoadRedlinesRebuildsTheCollectionAtZoomOne) {
    open();
    setView(2, 10, 20);
    addLine("c1", 1, 1, 2, 2);
    // Redline elements are read from inside a nested element. chr(*) in Text becomes an apostrophe
    // but stays as written in UserName. Bold "True" reads as true and Underline "0" as false.
    ctrl->LoadRedlines(QStringLiteral(
        "<OpenFile><X><Redline RedlineID=\"3\" ContactID=\"c2\" UserName=\"Bo chr(*)\" "
        "Type=\"2\" X1=\"1\" X2=\"1\" Y1=\"2\" Y2=\"2\" LineWidth=\"1\" LineColour=\"0\" "
        "Page=\"1\" ZoomLevel=\"1.5\" Text=\"itchr(*)s$$ok\" FontName=\"Arial\" "
        "FontSize=\"12\" Bold=\"True\" Italics=\"False\" Underline=\"0\" Rotation=\"0\"/></X>"
        "</OpenFile>"));
    ASSERT_EQ(list().Count(), 1);
    const auto m = at(1);
    EXPECT_EQ(m->Text(), "it's$$ok");
    EXPECT_EQ(m->UserName(), "Bo chr(*)");
    EXPECT_TRUE(m->RedlineBoldText());
    EXPECT_FALSE(m->RedlineUnderlineText());
    // The ZoomLevel attribute 1.5 goes to DrawnAtZoomLevel, the zoom is set to 1, and the file
    // corner is taken from the view at (10, 20).
    EXPECT_EQ(m->ZoomLevel(), 1);
    EXPECT_EQ(m->DrawnAtZoomLevel(), 1.5);
    EXPECT_EQ(m->FileLeft(), 10);
    EXPECT_EQ(m->FileTop(), 20);

    // Input that does not parse empties the collection.
    ctrl->LoadRedlines(QStringLiteral("not xml"));
    EXPECT_EQ(list().Count(), 0);

    // A bad element stops the rebuild there, reported once.
    ctrl->LoadRedlines(QStringLiteral(
        "<R><Redline RedlineID=\"1\" ContactID=\"c\" UserName=\"u\" Type=\"0\" X1=\"1\" X2=\"1\" "
        "Y1=\"1\" Y2=\"1\" LineWidth=\"1\" LineColour=\"0\" Page=\"1\" ZoomLevel=\"1\"/>"
        "<Redline RedlineID=\"2\" ContactID=\"c\" UserName=\"u\" Type=\"0\" X1=\"1\" X2=\"1\" "
        "Y1=\"1\" Y2=\"1\" LineWidth=\"1\" LineColour=\"0\" ZoomLevel=\"1\"/></R>"));
    // The second element lacks Page, so only the first is kept. There is one RaiseError, and
    // NeedToSave stays clear.
    EXPECT_EQ(redlineIDs(), "1");
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(ctrl->NeedToSave());
}

TEST_F(Markups, UpdateClientRedlinesReplacesTheCollectionAtTheCurrentZoom) {
    open();
    setView(2.5, 10, 20);
    const auto old = addLine("c1", 1, 1, 2, 2);
    old->setHidden(true);
    const QString answer = QStringLiteral(
        "<SaveRedLines FileID=\"42\"><Redline RedlineID=\"5\" ContactID=\"c1\" UserName=\"u\" "
        "Type=\"0\" X1=\"1\" X2=\"1\" Y1=\"1\" Y2=\"1\" LineWidth=\"1\" LineColour=\"0\" "
        "Page=\"1\" ZoomLevel=\"1\"/></SaveRedLines>");
    // The answer's markup replaces the hidden one. It takes the view's zoom of 2.5 rather than the
    // attribute's 1, and it is visible.
    ctrl->UpdateClientRedlines(answer);
    ASSERT_EQ(list().Count(), 1);
    EXPECT_EQ(at(1)->RedlineID(), "5");
    EXPECT_EQ(at(1)->ZoomLevel(), 2.5);
    EXPECT_FALSE(at(1)->Hidden());
    ctrl->UpdateClientRedlines(QStringLiteral("not xml")); // a garbled answer changes nothing
    EXPECT_EQ(redlineIDs(), "5");
    // A SaveRedLines with no Redline elements leaves the collection empty. None of the three calls
    // raises an error.
    ctrl->UpdateClientRedlines(QStringLiteral("<SaveRedLines FileID=\"42\"/>"));
    EXPECT_EQ(list().Count(), 0);
    EXPECT_TRUE(errors.isEmpty());
}

// --- The text dialog ----------------------------------------------------------------------------

struct TextDialog : ::testing::Test, WithApp {
    FakeForms forms;
    std::shared_ptr<cls_Language> lang = std::make_shared<cls_Language>();
    TextDialog() { lang->SetLanguageStrings(kLanguage); }
    ~TextDialog() override { frmRedlineText::setFontFamilies(std::nullopt); }
    // Builds a fresh form, hands it the shared language object, and runs steps through the fake
    // modal call inside Show, which returns after them. The form comes back so its results can be
    // read.
    std::unique_ptr<frmRedlineText> run(std::function<void(QWidget*)> steps) {
        auto form = std::make_unique<frmRedlineText>();
        form->setLanguageObject(lang);
        forms.dialogs.onModal = [&](QWidget* w) {
            steps(w);
            return 0;
        };
        form->Show(nullptr);
        return form;
    }
};

TEST_F(TextDialog, OKWithoutInputAndCancelAfterTyping) {
    for (bool arial : {true, false}) {
        SCOPED_TRACE(arial);
        // With an exact "Arial" in the list, the face defaults to Arial. A list holding only
        // lowercase "arial" leaves the face empty.
        frmRedlineText::setFontFamilies(arial ? QStringList{"Verdana", "Arial", "arial2"}
                                              : QStringList{"arial", "Verdana"});
        const auto ok = run([](QWidget* w) { playText(w, {}); });
        EXPECT_EQ(ok->RedlineText(), "");
        EXPECT_EQ(ok->RedlineFontName(), arial ? "Arial" : "");
        EXPECT_EQ(ok->RedlineFontSize(), 24);
        EXPECT_FALSE(ok->Bold() || ok->Italics() || ok->Underline());
        EXPECT_EQ(ok->Rotation(), 0);
        EXPECT_TRUE(ok->Accepted());
        // After OK the form no longer has a window.
        EXPECT_FALSE(ok->window());
    }
    // Cancelling after typing, picking all three styles, size 12 and rotation 45 leaves every
    // result cleared, with the size at 0.
    const auto cancel = run([](QWidget* w) {
        playText(
            w, {QStringLiteral("typed"), {"Bold", "Italics", "Underline"}, {"12"}, {"45"}, false});
    });
    EXPECT_EQ(cancel->RedlineText(), "");
    EXPECT_EQ(cancel->RedlineFontName(), "");
    EXPECT_EQ(cancel->RedlineFontSize(), 0);
    EXPECT_FALSE(cancel->Bold() || cancel->Italics() || cancel->Underline());
    EXPECT_EQ(cancel->Rotation(), 0);
    EXPECT_FALSE(cancel->Accepted());
}

TEST_F(TextDialog, TheFontBoxListsSortedFaceNamesOfAtMost31Characters) {
    frmRedlineText::setFontFamilies(
        QStringList{"Zeta", "Arial", "A Very Long Family Name Beyond The Field", "Beta"});
    QStringList items;
    run([&](QWidget* w) {
        auto* box = w->findChild<QComboBox*>(QStringLiteral("cmbFontName"));
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_FALSE(box->isEditable());
        auto* size = w->findChild<QComboBox*>(QStringLiteral("cmbFontSize"));
        EXPECT_EQ(size->count(), 16);
        EXPECT_EQ(size->itemText(15), "72");
        EXPECT_EQ(w->windowTitle(), "Add text");
        // The three style buttons: check buttons with pictures and their tips, in order.
        auto* bar = w->findChild<Toolbar*>(QStringLiteral("FontToolbar"));
        const QStringList keys = {"Bold", "Italics", "Underline"},
                          tips = {"Bold", "Italic", "Underline"};
        ASSERT_EQ(bar->buttons().size(), 3);
        for (int i = 0; i < 3; ++i) {
            ToolButton* b = bar->buttons()[i];
            EXPECT_EQ(b->key(), keys[i]);
            EXPECT_EQ(b->style(), ToolButton::Style::Check);
            EXPECT_EQ(b->toolTipText(), tips[i]);
            EXPECT_TRUE(bar->imageList()->contains(b->imageKey()));
        }
        // The tips come from DM.FontName and DM.FontSize, and the label is DM.Rotation followed by
        // a colon.
        EXPECT_EQ(box->toolTip(), "Font");
        EXPECT_EQ(size->toolTip(), "Size");
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblRotation"))->text(), "Rotation:");
    });
    // Names are sorted and cut to 31 characters. The long name keeps its trailing space and sorts
    // before Arial because a space comes before r.
    EXPECT_EQ(items, QStringList({"A Very Long Family Name Beyond ", "Arial", "Beta", "Zeta"}));
}

TEST_F(TextDialog, TheSizeBoxRules) {
    frmRedlineText::setFontFamilies(QStringList{"Arial"});
    // Text that is not a number gives 8, halves round to even (12.5 to 12, 13.5 to 14), and a
    // negative size is kept.
    struct Case {
        QString text;
        int16_t size;
    } cases[] = {{"", 8}, {"abc", 8}, {"12.5", 12}, {"13.5", 14}, {"-5", -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto form = run([&](QWidget* w) { playText(w, {{}, {}, c.text, {}, true}); });
        EXPECT_EQ(form->RedlineFontSize(), c.size);
    }
    // A size past 16 bits keeps the dialog open with the styles and the face already stored.
    auto form = std::make_unique<frmRedlineText>();
    form->setLanguageObject(lang);
    bool stillOpen = false;
    forms.dialogs.onModal = [&](QWidget* w) {
        playText(w, {QStringLiteral("t"), {"Italics"}, QStringLiteral("40000"), {}, true});
        // This check runs inside the modal call, after OK has been clicked.
        stillOpen = form->window() == w;
        return 0;
    };
    form->Show(nullptr);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(form->Italics());
    EXPECT_EQ(form->RedlineFontName(), "Arial");
    EXPECT_EQ(form->RedlineText(), ""); // not reached
    EXPECT_FALSE(form->Accepted());
    EXPECT_FALSE(form->window()); // the show ended without a choice: unloaded
}

TEST_F(TextDialog, TheRotationBoxRulesAndEnterInTheText) {
    // Rotations outside the range from 0 up to below 360 become 0. 359.7 is accepted and rounds to
    // 360, while a typed 360 gives 0.
    struct Case {
        QString text;
        int32_t rotation;
    } cases[] = {{"45", 45}, {"0", 0}, {"-10", 0}, {"360", 0}, {"400", 0}, {"359.7", 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto form = run([&](QWidget* w) { playText(w, {{}, {}, {}, c.text, true}); });
        EXPECT_EQ(form->Rotation(), c.rotation);
    }
    auto form = std::make_unique<frmRedlineText>();
    // A rotation set beforehand stays when the box holds text that is not a number. This form gets
    // no language object.
    form->setRotation(33);
    forms.dialogs.onModal = [&](QWidget* w) {
        playText(w, {{}, {}, {}, QStringLiteral("x"), true});
        return 0;
    };
    form->Show(nullptr);
    EXPECT_EQ(form->Rotation(), 33); // not a number: unchanged

    form = run([](QWidget* w) {
        auto* text = w->findChild<QPlainTextEdit*>(QStringLiteral("txtRedlineText"));
        auto* rotation = w->findChild<QLineEdit*>(QStringLiteral("txtRotation"));
        rotation->setText(QStringLiteral("45"));
        QTest::keyClicks(text, QStringLiteral("ab"));
        EXPECT_TRUE(rotation->isEnabled());
        // Return inserts a line break in the text. After it, the rotation box is disabled,
        // read-only and emptied.
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("c"));
        EXPECT_EQ(text->toPlainText(), "ab\nc");
        EXPECT_FALSE(rotation->isEnabled());
        EXPECT_TRUE(rotation->isReadOnly());
        EXPECT_EQ(rotation->text(), "");
        // Enter is the text's: the dialog is still open.
        EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("cmdOK")));
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    // The break comes back as \r\n, and the emptied rotation reads 0.
    EXPECT_EQ(form->RedlineText(), "ab\r\nc");
    EXPECT_EQ(form->Rotation(), 0);
    EXPECT_TRUE(form->Accepted());
}

TEST_F(TextDialog, TheTextTakesAtMost255CharactersCountingLineBreaksAsTwo) {
    const auto form = run([](QWidget* w) {
        auto* text = w->findChild<QPlainTextEdit*>(QStringLiteral("txtRedlineText"));
        // 250 a's, a break counted as the two characters \r\n, and ten b's make 262. The text is
        // cut at 255: 250 + 2 + 3 keeps three b's.
        text->setPlainText(QString(250, QLatin1Char('a')) + "\n" + QString(10, QLatin1Char('b')));
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    EXPECT_EQ(form->RedlineText().size(), 255);
    EXPECT_TRUE(form->RedlineText().startsWith(QString(250, QLatin1Char('a')) + "\r\nbbb"));
}

} // namespace
} // namespace test_viewer_markups
