// Display modes, the resize layout and the border drag between the tree and the list.
#include "docmgmt/control/ctllayout.h"
#include "docmgmt/control/dossaroctrl.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/mouse.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>

namespace ctllayout {

BandPlacement placeBand(const Rect& list, int bandHeight, Size addLink, Size removeLink) {
    BandPlacement p;
    p.band = {list.left, list.top + list.height + addLink.height + 50 + 50, list.width, bandHeight};
    const int buttonsTop = p.band.top - addLink.height - 50;
    int addLeft = list.left;
    if (addLink.width + 50 + removeLink.width < list.width)
        addLeft =
            p.band.left + CLng(double(p.band.width - addLink.width - removeLink.width - 50) / 2);
    p.addLink = {addLeft, buttonsTop, addLink.width, addLink.height};
    p.removeLink = {addLeft + addLink.width + 50, p.band.top - removeLink.height - 50,
                    removeLink.width, removeLink.height};
    return p;
}

ResizeLayout resizeLayout(const ResizeInput& in) {
    ResizeLayout out;
    out.width = std::max(in.width, kMinimumWidth);
    out.tree = in.tree;
    out.list = in.list;
    out.treeShown = in.mode.value_or(0) != 2;
    if (!out.treeShown) {
        // The bare list takes the whole control below the toolbar.
        out.list.top = in.toolbarHeight;
        out.list.left = 0;
        out.list.width = out.width;
        if (const int h = in.height - in.toolbarHeight; h > 0)
            out.list.height = h;
        return out;
    }
    out.tree.top = in.toolbarHeight;
    out.tree.left = 0;
    if (const int h = in.height - in.toolbarHeight; h > 0)
        out.tree.height = h;
    out.list.top = in.toolbarHeight;
    out.list.left = out.tree.width + kResizeGap;
    if (const int h = out.tree.height - in.linkBandHeight; h > 0)
        out.list.height = h;
    if (const int w = out.width - kResizeGap - out.tree.width; w > 0)
        out.list.width = w;
    if (in.mode == 1 || in.mode == 3)
        out.band = placeBand(out.list, in.bandHeight, in.addLink, in.removeLink);
    return out;
}

std::optional<BorderPlacement> borderPlacement(double x, bool bFinal, int controlWidth,
                                               int listLeft, int listWidth) {
    if (!bFinal && !(x > kDragMargin && x < controlWidth - kDragMargin))
        return std::nullopt;
    const int margin = CLng(double(controlWidth - listLeft - listWidth));
    BorderPlacement p;
    p.treeWidth = CLng(x - kDragHalfGap);
    p.listLeft = CLng(x + kDragHalfGap);
    p.listWidth = controlWidth - p.listLeft - margin;
    return p;
}

bool inBorderGap(double x, double y, const Rect& tree, const Rect& list) {
    return x >= tree.left + tree.width && x <= list.left && y >= tree.top &&
           y < tree.top + tree.height;
}

} // namespace ctllayout

namespace {

using ctllayout::Rect;

Rect rectOf(const QWidget* w) {
    return {twips::left(w), twips::top(w), twips::width(w), twips::height(w)};
}

void place(QWidget* w, const Rect& r) {
    twips::move(w, r.left, r.top, r.width, r.height);
}

// The twelve buttons that the bare-list mode takes off the file toolbar.
const char* const kEditingButtons[] = {"refresh", "newfolder", "addurllink",  "cut",
                                       "delete",  "paste",     "permissions", "properties",
                                       "Sep1",    "Sep3",      "Sep5",        "upload"};

const char* const kEditingMenus[] = {"mnuUpload",          "mnuLink",
                                     "mnuLine4",           "mnuListPaste",
                                     "mnuLine5",           "mnuNew",
                                     "mnuFileRename",      "mnuFileDelete",
                                     "mnuFileCut",         "mnuFileProperties",
                                     "mnuListPermissions", "mnuFileComments",
                                     "mnuLine7",           "mnuLine8"};

} // namespace

std::optional<int16_t> DossaroCtrl::displayMode() const {
    return m_folders.session().Mode;
}

void DossaroCtrl::setupLayout() {
    // Design sizes. Sizing the views here also keeps their first show from fitting them to
    // their contents: the band modes compare the band's height with the room it needs.
    // From here on only the border drag changes the tree's width.
    twips::setWidth(m_views.FileTree, ctllayout::kDesignTreeWidth);
    for (QWidget* view :
         {static_cast<QWidget*>(m_views.FileList), static_cast<QWidget*>(m_views.LinkedFileList)})
        twips::move(view, twips::left(view), twips::top(view), twips::width(view),
                    twips::height(view));
    // Moves over the border gap show the sizing pointer without a button held.
    setMouseTracking(true);
    m_views.SplitterLine->setFrameShadow(QFrame::Plain);
    m_views.SplitterLine->setLineWidth(twipsToPixels(60));
}

void DossaroCtrl::placeLinkBand(const ctllayout::BandPlacement& p) {
    place(m_views.LinkedFileList, p.band);
    place(m_views.cmdAddLink, p.addLink);
    place(m_views.cmdRemoveLink, p.removeLink);
}

ctllayout::BandPlacement DossaroCtrl::bandOverList(int bandHeight) const {
    return ctllayout::placeBand(
        rectOf(m_views.FileList), bandHeight,
        {twips::width(m_views.cmdAddLink), twips::height(m_views.cmdAddLink)},
        {twips::width(m_views.cmdRemoveLink), twips::height(m_views.cmdRemoveLink)});
}

// --- Display modes -------------------------------------------------------------------------

void DossaroCtrl::ApplyDisplayMode() {
    trap(QStringLiteral("  "), [&] {
        ControlViews& v = m_views;
        MenuSet& menus = v.menus;
        menus.item(QStringLiteral("mnuTreeSubscribe")).setVisible(m_folders.session().CanSubscribe);
        const int toolbarHeight = twips::height(v.FileTool);
        const int16_t mode = displayMode().value_or(0);
        switch (mode) {
        case 0:
            LinkBandHeight = 0;
            v.FileTree->show();
            v.FileList->show();
            v.LinkedFileList->hide();
            v.cmdAddLink->hide();
            v.cmdRemoveLink->hide();
            menus.item(QStringLiteral("mnuFileComments")).setVisible(!m_isAdmin);
            break;
        case 1:
        case 3: {
            if (mode == 3 && m_vcOn)
                SetVCUI(3, QString());
            v.FileTree->show();
            v.FileList->show();
            v.LinkedFileList->show();
            LinkBandHeight = ctllayout::kLinkBandRoom;
            // The band's height is compared as the widget can hold it (whole pixels), so that a
            // band placed by an earlier load never counts as short again.
            const int bandHeight = ctllayout::bandListHeight(toolbarHeight);
            const int listHeight = twips::height(v.FileList);
            if (twips::height(v.LinkedFileList) < pixelsToTwips(twipsToPixels(bandHeight)) &&
                (mode == 3 || listHeight > ctllayout::kLinkBandRoom)) {
                // Mode 3 does not test the list's height; a list that would lose all of it keeps
                // what it has.
                if (listHeight - ctllayout::kLinkBandRoom > 0)
                    twips::setHeight(v.FileList, listHeight - ctllayout::kLinkBandRoom);
            }
            placeLinkBand(bandOverList(bandHeight));
            v.cmdAddLink->show();
            v.cmdRemoveLink->show();
            if (mode == 3)
                menus.item(QStringLiteral("mnuOpen")).setVisible(false);
            break;
        }
        case 2: {
            if (m_vcOn)
                SetVCUI(3, QString());
            // A later full load finds the buttons gone already: only those still there are
            // summed and removed, so the set-up runs any number of times.
            double removed = 0;
            for (const char* key : kEditingButtons) {
                const QString k = QLatin1String(key);
                if (const ToolButton* b = v.FileTool->findButton(k)) {
                    removed += b->width();
                    v.FileTool->removeButton(k);
                }
            }
            twips::setLeft(v.ViewTool, twips::left(v.ViewTool) - CLng(removed));
            twips::move(v.FileList, 0, toolbarHeight, twips::width(this),
                        twips::height(this) - toolbarHeight);
            v.FileList->show();
            v.LinkedFileList->hide();
            v.cmdAddLink->hide();
            v.cmdRemoveLink->hide();
            v.FileTree->hide();
            for (const char* name : kEditingMenus)
                menus.item(QLatin1String(name)).setVisible(false);
            if (v.FileList->count() > 0)
                FileList_ItemClick(v.FileList->itemAt(0));
            break;
        }
        default:
            break; // no layout of its own
        }
    });
}

// --- Resize layout ---------------------------------------------------------------------------

void DossaroCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void DossaroCtrl::UserControl_Resize() {
    trap(QStringLiteral(" Private Sub UserControl_Resize() "), [&] {
        ControlViews& v = m_views;
        ctllayout::ResizeInput in;
        in.width = twips::width(this);
        in.height = twips::height(this);
        in.toolbarHeight = twips::height(v.FileTool);
        in.tree = rectOf(v.FileTree);
        in.list = rectOf(v.FileList);
        in.linkBandHeight = LinkBandHeight;
        in.mode = displayMode();
        in.bandHeight = twips::height(v.LinkedFileList);
        in.addLink = {twips::width(v.cmdAddLink), twips::height(v.cmdAddLink)};
        in.removeLink = {twips::width(v.cmdRemoveLink), twips::height(v.cmdRemoveLink)};
        const ctllayout::ResizeLayout out = ctllayout::resizeLayout(in);
        if (out.width != in.width) {
            // Resizing again lays the views out from the new width.
            twips::setWidth(this, out.width);
            return;
        }
        if (out.treeShown)
            place(v.FileTree, out.tree);
        place(v.FileList, out.list);
        if (out.band)
            placeLinkBand(*out.band);
        if (out.treeShown && m_currentView == Thumbnails)
            TileThumbnails();
    });
}

// The thumbnail grid lays itself out over the list; it has no cells yet.
void DossaroCtrl::TileThumbnails() {}

// --- Border drag ----------------------------------------------------------------------------

void DossaroCtrl::MoveControls(float x, bool bFinal) {
    trap(QStringLiteral(" MoveControls "), [&] {
        ControlViews& v = m_views;
        const int controlWidth = twips::width(this);
        const auto border = ctllayout::borderPlacement(
            x, bFinal, controlWidth, twips::left(v.FileList), twips::width(v.FileList));
        if (!border) {
            v.FileTree->viewport()->update();
            return;
        }
        if (m_currentView == Thumbnails && !bFinal) {
            // Only the line follows the pointer; the views jump on release.
            twips::move(v.SplitterLine, CLng(double(x) + ctllayout::kDragHalfGap),
                        twips::top(v.FileList), twips::width(v.SplitterLine),
                        twips::height(v.FileTree));
            v.SplitterLine->show();
            v.SplitterLine->raise();
            setMousePointer(this, MousePointer::SizeWE);
            return;
        }
        v.SplitterLine->hide();
        twips::setWidth(v.FileTree, border->treeWidth);
        twips::move(v.FileList, border->listLeft, twips::top(v.FileList), border->listWidth,
                    twips::height(v.FileList));
        placeLinkBand(bandOverList(twips::height(v.LinkedFileList)));
        if (m_currentView == Thumbnails)
            TileThumbnails();
    });
}

bool DossaroCtrl::followBorderDrag(int button, float x) {
    if (m_state == eChangeBorderWidth && (button & 1)) {
        setMousePointer(this, MousePointer::SizeWE);
        MoveControls(x, false);
        return true;
    }
    m_state = eDefault;
    setMousePointer(this, MousePointer::Default);
    return false;
}

void DossaroCtrl::releaseViewToolButtons() {
    // One pop-up shows at a time, and only the view toolbar's drop-downs are pop-ups here.
    if (popupMenuService().menuShowing())
        return;
    m_views.ViewTool->button(QStringLiteral("selectcolumns")).setValue(false);
    m_views.ViewTool->button(QStringLiteral("view")).setValue(false);
}

bool DossaroCtrl::inBorderGap(float x, float y) const {
    if (m_views.FileTree->isHidden())
        return false;
    return ctllayout::inBorderGap(x, y, rectOf(m_views.FileTree), rectOf(m_views.FileList));
}

void DossaroCtrl::mousePressEvent(QMouseEvent* event) {
    const MouseArgs a = mouseArgs(event);
    trap(QStringLiteral("  "), [&] {
        if (inBorderGap(a.x, a.y))
            m_state = eChangeBorderWidth;
    });
}

void DossaroCtrl::mouseMoveEvent(QMouseEvent* event) {
    const MouseArgs a = mouseArgs(event);
    trap(QStringLiteral("  "), [&] {
        const bool dragging = m_state == eChangeBorderWidth && (a.button & 1);
        if (dragging || inBorderGap(a.x, a.y))
            setMousePointer(this, MousePointer::SizeWE);
        else if (mousePointer(this) == MousePointer::SizeWE)
            setMousePointer(this, MousePointer::Default); // left the gap
        if (dragging)
            MoveControls(a.x, false);
        releaseViewToolButtons();
    });
}

void DossaroCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const MouseArgs a = mouseArgs(event);
    trap(QStringLiteral("  "), [&] {
        if (m_state == eChangeBorderWidth && m_currentView == Thumbnails) {
            // The line shows only once the pointer moved within the margins; a release before
            // that, or with another button, leaves the border where it was.
            if (a.button == 1 && !m_views.SplitterLine->isHidden())
                MoveControls(float(twips::left(m_views.SplitterLine)), true);
            m_views.SplitterLine->hide();
        }
        setMousePointer(this, MousePointer::Default);
        m_state = eDefault;
    });
}
