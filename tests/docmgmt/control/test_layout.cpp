// The resize layout and the border drag: the twips arithmetic exactly, then the layout on a
// surface of its own with real mouse events (offscreen; widgets hold whole pixels of 15 twips),
// with the folder tree for the tree's pointer moves.
#include "docmgmt/control/foldertree.h"
#include "docmgmt/model/ctllayout.h"
#include "partfixture.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>

namespace test_layout {
namespace {

using namespace ctllayout;

ResizeInput sample(std::optional<int16_t> mode, int linkBand) {
    ResizeInput in;
    in.width = 10000;
    in.height = 6000;
    in.toolbarHeight = 400;
    in.tree = {0, 400, 3000, 1000};
    in.list = {3030, 400, 500, 700};
    in.linkBandHeight = linkBand;
    in.mode = mode;
    in.bandHeight = 2550;
    in.addLink = {1200, 330};
    in.removeLink = {1000, 330};
    return in;
}

TEST(LayoutArithmetic, ResizeByMode) {
    struct Case {
        std::optional<int16_t> mode;
        int linkBand;
        Rect list;
        bool band;
    };
    const Case cases[] = {
        {std::nullopt, 0, {3030, 400, 6970, 5600}, false},
        {0, 0, {3030, 400, 6970, 5600}, false},
        {1, 3000, {3030, 400, 6970, 2600}, true},
        {3, 3000, {3030, 400, 6970, 2600}, true},
        {2, 0, {0, 400, 10000, 5600}, false},
        {7, 0, {3030, 400, 6970, 5600}, false}, // no layout of its own: as mode 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.value_or(-1));
        const ResizeLayout out = resizeLayout(sample(c.mode, c.linkBand));
        EXPECT_EQ(out.width, 10000);
        EXPECT_EQ(out.list, c.list);
        EXPECT_EQ(out.band.has_value(), c.band);
        EXPECT_EQ(out.treeShown, c.mode != 2);
        if (out.treeShown)
            EXPECT_EQ(out.tree, (Rect{0, 400, 3000, 5600}));
        else
            EXPECT_EQ(out.tree, sample(c.mode, 0).tree); // untouched
    }
}

TEST(LayoutArithmetic, TheBandSitsBelowTheListWithItsButtonsAbove) {
    const ResizeLayout out = resizeLayout(sample(1, 3000));
    ASSERT_TRUE(out.band);
    // list top + list height + add-link height + 100
    EXPECT_EQ(out.band->band, (Rect{3030, 400 + 2600 + 330 + 100, 6970, 2550}));
    EXPECT_EQ(out.band->addLink,
              (Rect{3030 + (6970 - 1200 - 1000 - 50) / 2, 3430 - 330 - 50, 1200, 330}));
    EXPECT_EQ(out.band->removeLink.left, out.band->addLink.left + 1200 + 50);
    EXPECT_EQ(out.band->removeLink.top, 3430 - 330 - 50);

    // Buttons at least as wide as the list start at its left, side by side.
    for (int listWidth : {2250, 1000}) {
        const BandPlacement p =
            placeBand({500, 400, listWidth, 2000}, 2620, {1200, 330}, {1000, 330});
        EXPECT_EQ(p.addLink.left, 500);
        EXPECT_EQ(p.removeLink.left, 500 + 1250);
    }
    EXPECT_EQ(placeBand({500, 400, 2251, 2000}, 2620, {1200, 330}, {1000, 330}).addLink.left,
              500); // (2251 - 2250) / 2 rounds to even: 0
}

TEST(LayoutArithmetic, NarrowAndLowControls) {
    ResizeInput in = sample(0, 0);
    in.width = 2000;
    EXPECT_EQ(resizeLayout(in).width, 2500);
    in.width = 2500;
    EXPECT_EQ(resizeLayout(in).width, 2500);

    // Lower than the toolbar: the heights are kept; the positions still follow.
    in = sample(1, 3000);
    in.height = 300;
    const ResizeLayout low = resizeLayout(in);
    EXPECT_EQ(low.tree.height, 1000);
    EXPECT_EQ(low.list.height, 700);
    EXPECT_EQ(low.list.left, 3030);
    // A tree not taller than the band keeps the list's height.
    in.height = 3300;
    EXPECT_EQ(resizeLayout(in).list.height, 700);
    in = sample(2, 0);
    in.height = 400;
    EXPECT_EQ(resizeLayout(in).list.height, 700);
    // A tree wider than the control keeps the list's width.
    in = sample(0, 0);
    in.tree.width = 9980;
    EXPECT_EQ(resizeLayout(in).list.width, 500);
}

TEST(LayoutArithmetic, BorderMoves) {
    // Outside the margins nothing moves, unless the move is final.
    for (double x : {1000.0, 500.0, 9000.0, 9500.0})
        EXPECT_FALSE(borderPlacement(x, false, 10000, 3030, 6500)) << x;
    const auto p = borderPlacement(4000, false, 10000, 3030, 6500);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->treeWidth, 3980);
    EXPECT_EQ(p->listLeft, 4020);
    EXPECT_EQ(p->listWidth, 10000 - 4020 - 470); // the right margin is kept
    const auto final = borderPlacement(500, true, 10000, 3030, 6970);
    ASSERT_TRUE(final);
    EXPECT_EQ(final->treeWidth, 480);
    EXPECT_EQ(final->listWidth, 10000 - 520);

    const Rect tree{0, 400, 3000, 5000};
    const Rect list{3030, 400, 6000, 5000};
    EXPECT_TRUE(inBorderGap(3015, 1000, tree, list));
    EXPECT_TRUE(inBorderGap(3000, 400, tree, list));
    EXPECT_FALSE(inBorderGap(2990, 1000, tree, list));
    EXPECT_FALSE(inBorderGap(3040, 1000, tree, list));
    EXPECT_FALSE(inBorderGap(3015, 300, tree, list)); // beside the toolbar
}

// --- The surface -------------------------------------------------------------------------------

QString folderXml(const QString& mode = QString()) {
    return QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                   R"(CurrentUserID="5" CurrentGroupID="3" %1/>)")
        .arg(mode.isNull() ? QString() : QString("Mode=\"%1\"").arg(mode));
}

// Real mouse events and the measures the drags are checked by, on the surface the layout is
// built on and its views.
template <class Base> class PointerFixture : public Base {
protected:
    void mouse(QEvent::Type type, double xTwips, double yTwips, Qt::MouseButton button,
               Qt::MouseButtons held) {
        const QPointF at(xTwips / kTwipsPerPixel, yTwips / kTwipsPerPixel);
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    double gapX() { return (twips::width(on->FileTree) + twips::left(on->FileList)) / 2.0; }
    void press(Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, gapX(), 1000, button, button);
    }
    void moveTo(double x, Qt::MouseButtons held = Qt::LeftButton) {
        mouse(QEvent::MouseMove, x, 1000, Qt::NoButton, held);
    }
    void release(double x, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonRelease, x, 1000, button, Qt::NoButton);
    }
    int rightMargin() {
        return twips::width(target) - twips::left(on->FileList) - twips::width(on->FileList);
    }

    QWidget* target = nullptr;
    ControlViews* on = nullptr;
};

// The layout on its own collaborators (Parts: the layout's set, or one made over it): the surface
// passes its resizes and pointer events to it as the control does, and a load applies the display
// mode as the control's full load does.
template <class Parts> class LayoutOn : public PointerFixture<PartsTest<Parts>> {
protected:
    LayoutOn() {
        this->target = &this->surface;
        this->on = &this->views;
    }
    ControlViews& v = this->views;
    ControlLayout& layout = this->parts.layout;

    // A shown surface of a size in whole pixels, loaded in a display mode.
    void showLoaded(const QString& mode, int width = 9990, int height = 6000) {
        this->parts.load(folderXml(mode));
        twips::setWidth(&this->surface, width);
        twips::setHeight(&this->surface, height);
        this->surface.show();
        QApplication::processEvents();
    }
};

using LayoutTest = LayoutOn<LayoutParts>;
// The layout with the folder tree, whose pointer moves reach it through the tree.
using LayoutTreeTest = LayoutOn<ListTreeParts<ListPaneParts>>;

TEST_F(LayoutTest, ResizeLaysOutTheTreeAndTheList) {
    showLoaded("0");
    EXPECT_EQ(twips::width(&surface), 9990);
    EXPECT_EQ(twips::top(v.FileTree), 330);
    EXPECT_EQ(twips::height(v.FileTree), 6000 - 330);
    EXPECT_EQ(twips::width(v.FileTree), kDesignTreeWidth);
    EXPECT_EQ(twips::left(v.FileList), kDesignTreeWidth + 30);
    EXPECT_EQ(twips::width(v.FileList), 9990 - 30 - kDesignTreeWidth);
    EXPECT_EQ(twips::height(v.FileList), 6000 - 330);

    twips::setWidth(&surface, 2000);
    QApplication::processEvents();
    EXPECT_NEAR(twips::width(&surface), 2500, 15);
    EXPECT_TRUE(page->errorDescriptions().isEmpty());

    // Lower than the toolbar: the heights stay.
    twips::setHeight(&surface, 300);
    QApplication::processEvents();
    EXPECT_EQ(twips::height(v.FileTree), 6000 - 330);
    EXPECT_EQ(twips::height(v.FileList), 6000 - 330);
}

TEST_F(LayoutTest, ResizeLeavesRoomForTheBandInMode1) {
    showLoaded("1");
    twips::setHeight(&surface, 7995);
    QApplication::processEvents();
    EXPECT_EQ(layout.linkBandHeight(), 3000);
    EXPECT_EQ(twips::height(v.FileList), 7995 - 330 - 3000);
    // Whole pixels: the band's top is within half a pixel of its twips value.
    EXPECT_NEAR(twips::top(v.LinkedFileList), 330 + twips::height(v.FileList) + 330 + 100, 8);
    EXPECT_EQ(twips::left(v.LinkedFileList), twips::left(v.FileList));
    EXPECT_EQ(twips::width(v.LinkedFileList), twips::width(v.FileList));
    EXPECT_NEAR(twips::top(v.cmdAddLink), 330 + twips::height(v.FileList) + 100 - 50, 8);
    EXPECT_NEAR(twips::left(v.cmdRemoveLink), twips::left(v.cmdAddLink) + 1215 + 50, 15);
}

TEST_F(LayoutTest, ModeTwoListTakesTheWholeWidth) {
    showLoaded("2");
    twips::setWidth(&surface, 8010);
    QApplication::processEvents();
    EXPECT_EQ(twips::left(v.FileList), 0);
    EXPECT_EQ(twips::top(v.FileList), 330);
    EXPECT_EQ(twips::width(v.FileList), 8010);
    EXPECT_EQ(twips::height(v.FileList), 6000 - 330);
}

TEST_F(LayoutTest, DraggingTheBorderMovesTreeAndListKeepingTheMargin) {
    showLoaded("1");
    const int margin = rightMargin();
    moveTo(gapX(), Qt::NoButton);
    EXPECT_EQ(mousePointer(&surface), MousePointer::SizeWE);
    press();
    EXPECT_EQ(layout.state(), ControlLayout::eChangeBorderWidth);

    // Too near either edge: nothing moves (the exact limits are checked on the arithmetic).
    for (double x : {990.0, 9000.0}) {
        moveTo(x);
        EXPECT_EQ(twips::width(v.FileTree), kDesignTreeWidth) << x;
        EXPECT_EQ(twips::left(v.FileList), kDesignTreeWidth + 30) << x;
    }
    moveTo(4000);
    EXPECT_NEAR(twips::width(v.FileTree), 3980, 15);
    EXPECT_EQ(twips::left(v.FileList), 4020);
    EXPECT_NEAR(rightMargin(), margin, 15);
    // The band and its buttons follow the list.
    EXPECT_EQ(twips::left(v.LinkedFileList), 4020);
    EXPECT_EQ(twips::width(v.LinkedFileList), twips::width(v.FileList));
    EXPECT_GT(twips::left(v.cmdAddLink), 4020);

    release(4000);
    EXPECT_EQ(layout.state(), ControlLayout::eDefault);
    EXPECT_EQ(mousePointer(&surface), MousePointer::Default);
    // Without a press in the gap a move with the button held drags nothing.
    moveTo(6000);
    EXPECT_EQ(twips::left(v.FileList), 4020);
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(LayoutTest, ThumbnailViewMovesOnlyTheLineUntilTheLeftRelease) {
    showLoaded("0");
    parts.style.set(ListView::Thumbnails);
    press();
    moveTo(5010);
    EXPECT_EQ(twips::width(v.FileTree), kDesignTreeWidth);
    EXPECT_EQ(twips::left(v.FileList), kDesignTreeWidth + 30);
    EXPECT_FALSE(v.SplitterLine->isHidden());
    EXPECT_EQ(twips::left(v.SplitterLine), 5025); // 5030 to the nearest whole pixel
    EXPECT_EQ(twips::top(v.SplitterLine), twips::top(v.FileList));
    EXPECT_EQ(twips::height(v.SplitterLine), twips::height(v.FileTree));
    moveTo(500); // outside the margins: the line stays where it was
    EXPECT_EQ(twips::left(v.SplitterLine), 5025);
    release(500);
    // The views jump to the line: tree = line left - 20, list left = line left + 20.
    EXPECT_TRUE(v.SplitterLine->isHidden());
    EXPECT_EQ(twips::width(v.FileTree), 5010);
    EXPECT_EQ(twips::left(v.FileList), 5040);
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(LayoutTest, ARightReleaseEndsTheThumbnailDragWithoutApplyingIt) {
    showLoaded("0");
    parts.style.set(ListView::Thumbnails);
    press();
    moveTo(5010);
    release(5010, Qt::RightButton);
    EXPECT_EQ(layout.state(), ControlLayout::eDefault);
    EXPECT_TRUE(v.SplitterLine->isHidden());
    EXPECT_EQ(twips::width(v.FileTree), kDesignTreeWidth);
    // A press and a left release with no move in between leave the border too.
    press();
    release(gapX());
    EXPECT_EQ(twips::width(v.FileTree), kDesignTreeWidth);
}

TEST_F(LayoutTreeTest, TheTreesPointerMoveDragsTheBorderAndReleasesTheViewButtons) {
    showLoaded("0");
    Toolbar* tool = v.ViewTool;
    tool->button("view").setValue(true);
    tool->button("selectcolumns").setValue(true);
    forms.popupMenu.showing = true; // a drop-down is open: the buttons stay pressed
    parts.folderTree.FileTree_MouseMove(0, 0, 100, 1000);
    EXPECT_TRUE(tool->button("view").value());
    forms.popupMenu.showing = false;

    layout.setState(ControlLayout::eChangeBorderWidth);
    parts.folderTree.FileTree_MouseMove(1, 0, 4500, 1000);
    EXPECT_EQ(twips::left(v.FileList), 4515);
    EXPECT_FALSE(tool->button("view").value());
    EXPECT_FALSE(tool->button("selectcolumns").value());
    // Without the left button the drag is over.
    parts.folderTree.FileTree_MouseMove(0, 0, 5000, 1000);
    EXPECT_EQ(layout.state(), ControlLayout::eDefault);
    EXPECT_EQ(twips::left(v.FileList), 4515);

    // The control's own surface releases them too.
    tool->button("view").setValue(true);
    moveTo(200, Qt::NoButton);
    EXPECT_FALSE(tool->button("view").value());
}

} // namespace
} // namespace test_layout
