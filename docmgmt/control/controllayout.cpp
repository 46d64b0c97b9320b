// Display modes, the resize layout and the border drag between the tree and the list.
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/versioncontrol.h"
#include "docmgmt/control/viewstyle.h"
#include "docmgmt/model/ctllayout.h"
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

ControlLayout::ControlLayout(Parts parts)
    : m_ctx(parts.ctx), m_surface(parts.surface), m_views(parts.views), m_style(parts.style),
      m_versions(parts.versions), m_examineRow(std::move(parts.examineRow)) {
    ControlViews& views = m_views;
    // Design sizes. Sizing the views here also keeps their first show from fitting them to
    // their contents: the band modes compare the band's height with the room it needs.
    // From here on only the border drag changes the tree's width.
    twips::setWidth(views.FileTree, ctllayout::kDesignTreeWidth);
    for (QWidget* view :
         {static_cast<QWidget*>(views.FileList), static_cast<QWidget*>(views.LinkedFileList)})
        twips::move(view, twips::left(view), twips::top(view), twips::width(view),
                    twips::height(view));
    // Moves over the border gap show the sizing pointer without a button held.
    m_surface.setMouseTracking(true);
    views.SplitterLine->setFrameShadow(QFrame::Plain);
    views.SplitterLine->setLineWidth(twipsToPixels(60));
}

std::optional<int16_t> ControlLayout::displayMode() const {
    return m_ctx.folders.session().Mode;
}

void ControlLayout::placeLinkBand(const ctllayout::BandPlacement& p) {
    ControlViews& views = m_views;
    place(views.LinkedFileList, p.band);
    place(views.cmdAddLink, p.addLink);
    place(views.cmdRemoveLink, p.removeLink);
}

ctllayout::BandPlacement ControlLayout::bandOverList(int bandHeight) const {
    const ControlViews& views = m_views;
    return ctllayout::placeBand(
        rectOf(views.FileList), bandHeight,
        {twips::width(views.cmdAddLink), twips::height(views.cmdAddLink)},
        {twips::width(views.cmdRemoveLink), twips::height(views.cmdRemoveLink)});
}

// --- Display modes -------------------------------------------------------------------------

void ControlLayout::ApplyDisplayMode() {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        ControlViews& v = m_views;
        MenuSet& menus = v.menus;
        menus.item(QStringLiteral("mnuTreeSubscribe"))
            .setVisible(m_ctx.folders.session().CanSubscribe);
        const int toolbarHeight = twips::height(v.FileTool);
        const int16_t mode = displayMode().value_or(0);
        switch (mode) {
        case 0:
            m_linkBandHeight = 0;
            v.FileTree->show();
            v.FileList->show();
            v.LinkedFileList->hide();
            v.cmdAddLink->hide();
            v.cmdRemoveLink->hide();
            menus.item(QStringLiteral("mnuFileComments")).setVisible(!m_ctx.isAdmin);
            break;
        case 1:
        case 3: {
            if (mode == 3 && m_ctx.vcOn)
                m_versions.SetVCUI(3, QString());
            v.FileTree->show();
            v.FileList->show();
            v.LinkedFileList->show();
            m_linkBandHeight = ctllayout::kLinkBandRoom;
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
            if (m_ctx.vcOn)
                m_versions.SetVCUI(3, QString());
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
            twips::move(v.FileList, 0, toolbarHeight, twips::width(&m_surface),
                        twips::height(&m_surface) - toolbarHeight);
            v.FileList->show();
            v.LinkedFileList->hide();
            v.cmdAddLink->hide();
            v.cmdRemoveLink->hide();
            v.FileTree->hide();
            for (const char* name : kEditingMenus)
                menus.item(QLatin1String(name)).setVisible(false);
            if (v.FileList->count() > 0)
                m_examineRow(0);
            break;
        }
        default:
            break; // no layout of its own
        }
    });
}

// --- Resize layout ---------------------------------------------------------------------------

void ControlLayout::UserControl_Resize() {
    m_ctx.page.trap(QStringLiteral(" Private Sub UserControl_Resize() "), [&] {
        ControlViews& v = m_views;
        ctllayout::ResizeInput in;
        in.width = twips::width(&m_surface);
        in.height = twips::height(&m_surface);
        in.toolbarHeight = twips::height(v.FileTool);
        in.tree = rectOf(v.FileTree);
        in.list = rectOf(v.FileList);
        in.linkBandHeight = m_linkBandHeight;
        in.mode = displayMode();
        in.bandHeight = twips::height(v.LinkedFileList);
        in.addLink = {twips::width(v.cmdAddLink), twips::height(v.cmdAddLink)};
        in.removeLink = {twips::width(v.cmdRemoveLink), twips::height(v.cmdRemoveLink)};
        const ctllayout::ResizeLayout out = ctllayout::resizeLayout(in);
        if (out.width != in.width) {
            // Resizing again lays the views out from the new width.
            twips::setWidth(&m_surface, out.width);
            return;
        }
        if (out.treeShown)
            place(v.FileTree, out.tree);
        place(v.FileList, out.list);
        if (out.band)
            placeLinkBand(*out.band);
        if (out.treeShown && thumbnails())
            TileThumbnails();
    });
}

// The thumbnail grid lays itself out over the list; it has no cells yet.
void ControlLayout::TileThumbnails() {
    m_ctx.page.trap(QStringLiteral(" Private Sub TileThumbnails "), [&] { thumbnailsTile(); });
}

// --- Border drag ----------------------------------------------------------------------------

void ControlLayout::MoveControls(float x, bool bFinal) {
    m_ctx.page.trap(QStringLiteral(" MoveControls "), [&] {
        ControlViews& v = m_views;
        const int controlWidth = twips::width(&m_surface);
        const auto border = ctllayout::borderPlacement(
            x, bFinal, controlWidth, twips::left(v.FileList), twips::width(v.FileList));
        if (!border) {
            v.FileTree->viewport()->update();
            return;
        }
        if (thumbnails() && !bFinal) {
            // Only the line follows the pointer; the views jump on release.
            twips::move(v.SplitterLine, CLng(double(x) + ctllayout::kDragHalfGap),
                        twips::top(v.FileList), twips::width(v.SplitterLine),
                        twips::height(v.FileTree));
            v.SplitterLine->show();
            v.SplitterLine->raise();
            setMousePointer(&m_surface, MousePointer::SizeWE);
            return;
        }
        v.SplitterLine->hide();
        twips::setWidth(v.FileTree, border->treeWidth);
        twips::move(v.FileList, border->listLeft, twips::top(v.FileList), border->listWidth,
                    twips::height(v.FileList));
        placeLinkBand(bandOverList(twips::height(v.LinkedFileList)));
        if (thumbnails())
            TileThumbnails();
    });
}

bool ControlLayout::followBorderDrag(int button, float x) {
    if (m_state == eChangeBorderWidth && (button & 1)) {
        setMousePointer(&m_surface, MousePointer::SizeWE);
        MoveControls(x, false);
        return true;
    }
    m_state = eDefault;
    setMousePointer(&m_surface, MousePointer::Default);
    return false;
}

void ControlLayout::releaseViewToolButtons() {
    ControlViews& views = m_views;
    // One pop-up shows at a time, and only the view toolbar's drop-downs are pop-ups here.
    if (popupMenuService().menuShowing())
        return;
    views.ViewTool->button(QStringLiteral("selectcolumns")).setValue(false);
    views.ViewTool->button(QStringLiteral("view")).setValue(false);
}

bool ControlLayout::inBorderGap(float x, float y) const {
    const ControlViews& views = m_views;
    if (views.FileTree->isHidden())
        return false;
    return ctllayout::inBorderGap(x, y, rectOf(views.FileTree), rectOf(views.FileList));
}

void ControlLayout::mousePress(const MouseArgs& a) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        if (inBorderGap(a.x, a.y))
            m_state = eChangeBorderWidth;
    });
}

void ControlLayout::mouseMove(const MouseArgs& a) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        const bool dragging = m_state == eChangeBorderWidth && (a.button & 1);
        if (dragging || inBorderGap(a.x, a.y))
            setMousePointer(&m_surface, MousePointer::SizeWE);
        else if (mousePointer(&m_surface) == MousePointer::SizeWE)
            setMousePointer(&m_surface, MousePointer::Default); // left the gap
        if (dragging)
            MoveControls(a.x, false);
        releaseViewToolButtons();
    });
}

void ControlLayout::mouseRelease(const MouseArgs& a) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        if (m_state == eChangeBorderWidth && thumbnails()) {
            // The line shows only once the pointer moved within the margins; a release before
            // that, or with another button, leaves the border where it was.
            QFrame* line = m_views.SplitterLine;
            if (a.button == 1 && !line->isHidden())
                MoveControls(float(twips::left(line)), true);
            line->hide();
        }
        setMousePointer(&m_surface, MousePointer::Default);
        m_state = eDefault;
    });
}
