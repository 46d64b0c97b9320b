// The markup tools' state machine without a widget: sequences of press, move and release in
// page pixels, with what each step answers and what it leaves in the page's markups.
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/col_markups.h"
#include "viewer/model/markuptoolstate.h"

#include <gtest/gtest.h>

namespace test_toolstate {
namespace {

using Trace = ToolAnswer::Trace;

// A page at zoom 2, origin (10, 20), for user "7" with a pen of colour 0xFF width 3.
struct Page {
    col_Markups markups;
    MarkupPage page{markups};
    Page() {
        page.left = 10, page.top = 20, page.zoom = 2, page.page = 1;
        page.userName = QStringLiteral("Ann"), page.contactId = QStringLiteral("7");
        page.colour = 0xFF, page.width = 3, page.redlining = true;
    }
    // A line of the user (or another) from (x1, y1) to (x2, y2) in document units, in the
    // page's view.
    std::shared_ptr<cls_MarkUp> line(int x1, int y1, int x2, int y2, const char* contact = "7") {
        auto m = std::make_shared<cls_MarkUp>();
        m->setX1(x1), m->setY1(y1), m->setX2(x2), m->setY2(y2), m->setPage(1);
        m->setContactID(QString::fromLatin1(contact));
        m->setFileLeft(page.left), m->setFileTop(page.top), m->setZoomLevel(page.zoom);
        return markups.Add(m);
    }
};

TEST(MarkupToolState, DrawingToolsMakeTheirMarkupFromTheLayersDrag) {
    const struct {
        int32_t tool;
        LayerDrag drag;
        bool doubleClick;
        Trace trace;
        int32_t type; // -1: no markup
    } rows[] = {
        {ToolState::Line, {30, 40, 50, 60}, false, Trace::Line, MarkUpTypes::Line},
        {ToolState::Arrow, {30, 40, 50, 60}, false, Trace::Arrow, MarkUpTypes::Arrow},
        {ToolState::Rect, {30, 40, 50, 60}, false, Trace::Rect, MarkUpTypes::Rectangle},
        {ToolState::Oval, {30, 40, 50, 60}, false, Trace::Oval, MarkUpTypes::Oval},
        {ToolState::Oval, {30, 40, 50, 40}, false, Trace::Oval, -1}, // no height
        {ToolState::Line, {30, 40, 50, 60}, true, Trace::Line, -1},  // a double click's release
        {ToolState::Oval, {30, 40, 50, 60}, true, Trace::Oval, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tool);
        Page p;
        MarkupToolState s;
        s.setTool(row.tool);
        s.press(p.page, 0, row.drag.xDown, row.drag.yDown);
        const ToolAnswer moved = s.move(p.page, row.drag, row.drag.x, row.drag.y);
        EXPECT_EQ(moved.trace, row.trace);
        EXPECT_EQ(moved.traceColour, 0xFFu);
        EXPECT_EQ(moved.traceWidth, 3);
        EXPECT_EQ(moved.traceStyle, 1);
        if (row.doubleClick)
            s.doubleClicked();
        s.release(p.page, row.drag);
        EXPECT_EQ(s.needToSave(), !row.doubleClick || row.tool == ToolState::Oval);
        if (row.type < 0) {
            EXPECT_EQ(p.markups.Count(), 0);
            continue;
        }
        ASSERT_EQ(p.markups.Count(), 1);
        const cls_MarkUp& m = **p.markups.begin();
        EXPECT_EQ(m.MarkUpType(), row.type);
        // (layer - origin) / zoom
        EXPECT_EQ(QList<int>({m.x1(), m.y1(), m.x2(), m.y2()}), QList<int>({10, 10, 20, 20}));
        EXPECT_EQ(m.LineColour(), 0xFFu);
        EXPECT_EQ(m.LineWidth(), 3);
        EXPECT_EQ(m.ContactID(), "7");
        EXPECT_EQ(m.UserName(), "Ann");
        EXPECT_EQ(m.Page(), 1);
        EXPECT_EQ(m.ZoomLevel(), 2);
    }
}

TEST(MarkupToolState, StrokesTakeEveryTenthMoveAndNeedTwoPoints) {
    const struct {
        int32_t tool;
        int moves;
        int drawn;    // answers that draw the stroke
        int32_t type; // -1: no markup
    } rows[] = {
        {ToolState::Pen, 25, 2, MarkUpTypes::FreeHand},
        {ToolState::Cloud, 20, 2, MarkUpTypes::RevisionCloud},
        {ToolState::Pen, 19, 1, -1},                        // one point only
        {ToolState::Pen, 2000, 100, MarkUpTypes::FreeHand}, // at most 100 points
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.moves);
        Page p;
        MarkupToolState s;
        s.setTool(row.tool);
        s.press(p.page, 0, 0, 0);
        int drawn = 0;
        for (int i = 1; i <= row.moves; ++i)
            drawn += s.move(p.page, {}, 10 + i, 20 + 2 * i).drawStroke ? 1 : 0;
        EXPECT_EQ(drawn, row.drawn);
        EXPECT_EQ(s.moveCount(), row.moves);
        s.release(p.page, {});
        if (row.type < 0) {
            EXPECT_EQ(p.markups.Count(), 0);
            continue;
        }
        ASSERT_EQ(p.markups.Count(), 1);
        cls_MarkUp& m = **p.markups.begin();
        EXPECT_EQ(m.MarkUpType(), row.type);
        ASSERT_TRUE(m.Points());
        EXPECT_EQ(m.Points()->NumPts(), row.drawn);
        // The tenth move at (20, 40) in page pixels: (0, 10) in the document.
        EXPECT_EQ(m.Points()->GetXPt(1), 5);
        EXPECT_EQ(m.Points()->GetYPt(1), 10);
    }
}

TEST(MarkupToolState, SelectHoverMoveAndReleaseAMarkup) {
    Page p;
    const auto mine = p.line(10, 10, 20, 20); // handles at (30, 40) and (50, 60)
    const auto other = p.line(10, 10, 20, 20, "8");
    MarkupToolState s;
    s.setTool(ToolState::SelectRedlines);
    // A click on a handle selects the user's markup only and draws the page again.
    ToolAnswer a = s.press(p.page, 0, 31, 41);
    EXPECT_TRUE(mine->Selected());
    EXPECT_FALSE(other->Selected());
    EXPECT_EQ(a.refreshes, 1);
    // Over its handle the pointer moves it; elsewhere the cross.
    EXPECT_EQ(s.hover(p.page, 200, 200).pointer, ToolAnswer::Pointer::Cross);
    EXPECT_EQ(s.tool(), ToolState::SelectRedlines);
    EXPECT_EQ(s.hover(p.page, 50, 60).pointer, ToolAnswer::Pointer::SizeAll);
    EXPECT_EQ(s.tool(), ToolState::MoveRedlines);
    // A drag of (7, -5) page pixels at zoom 2: (3.5, -2.5) rounds half to even to (4, -2).
    s.press(p.page, 0, 50, 60);
    a = s.move(p.page, {}, 57, 55);
    EXPECT_EQ(a.refreshes, 1);
    EXPECT_EQ(s.cornerX(), 57);
    EXPECT_EQ(s.cornerY(), 55);
    EXPECT_EQ(QList<int>({mine->x1(), mine->y1(), mine->x2(), mine->y2()}),
              QList<int>({14, 8, 24, 18}));
    EXPECT_EQ(other->x1(), 10);
    s.release(p.page, {});
    EXPECT_FALSE(mine->Selected());
    EXPECT_EQ(s.tool(), ToolState::SelectRedlines);
    EXPECT_TRUE(s.needToSave());
    // A band over both selects the user's; a plain click beside them drops the selection.
    a = s.move(p.page, {0, 0, 100, 100}, 100, 100);
    EXPECT_EQ(a.trace, Trace::Rect);
    EXPECT_EQ(a.traceStyle, 3);
    EXPECT_TRUE(a.traceOnBlack);
    EXPECT_TRUE(mine->Selected());
    EXPECT_FALSE(other->Selected());
    a = s.press(p.page, 0, 300, 300);
    EXPECT_FALSE(mine->Selected());
    EXPECT_EQ(a.refreshes, 1);
}

TEST(MarkupToolState, TextAndTheRedlineRight) {
    Page p;
    MarkupToolState s;
    s.setTool(ToolState::Text);
    const LayerDrag drag{30, 40, 30, 40};
    s.press(p.page, 0, 30, 40);
    ASSERT_TRUE(s.release(p.page, drag).askText);
    EXPECT_FALSE(s.needToSave()); // nothing until the text comes
    MarkupToolState::Text text;
    text.text = QStringLiteral("a\r\nb");
    text.fontName = QStringLiteral("Serif");
    text.fontSize = 12;
    s.addText(p.page, drag, text);
    ASSERT_EQ(p.markups.Count(), 1);
    const cls_MarkUp& m = **p.markups.begin();
    EXPECT_EQ(m.Text(), "a$$b");
    EXPECT_EQ(QList<int>({m.x1(), m.y1(), m.x2(), m.y2()}), QList<int>({10, 10, 10, 10}));
    EXPECT_TRUE(s.needToSave());

    // Without the right to redline no step changes anything.
    Page q;
    q.page.redlining = false;
    const auto line = q.line(10, 10, 20, 20);
    for (int32_t tool : {ToolState::Line, ToolState::Pen, ToolState::SelectRedlines}) {
        MarkupToolState t;
        t.setTool(tool);
        t.press(q.page, 0, 30, 40);
        const ToolAnswer a = t.move(q.page, {30, 40, 50, 60}, 50, 60);
        EXPECT_EQ(a.trace, Trace::None);
        t.release(q.page, {30, 40, 50, 60});
        EXPECT_EQ(q.markups.Count(), 1);
        EXPECT_FALSE(line->Selected());
        EXPECT_FALSE(t.needToSave());
        EXPECT_FALSE(t.points());
    }
}

} // namespace
} // namespace test_toolstate
