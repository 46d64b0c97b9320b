/*
 * Binds the file list's pointer and key events to handlers, each run inside the page's trap so its
 * errors are reported there. A press records in m_emptySpace, m_pressPending, m_releasePending,
 * m_last and the shared last button what the release, click and item click later read. The press
 * must come before the item click, because the item click pops a menu only when the press recorded
 * the right button. A move that finds a release still owed runs the release and the click itself.
 */
#include "docmgmt/control/listhandlers.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/panefocus.h"

#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/thumbpart.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/permrequest.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/menus.h"

#include <QCursor>
#include <cmath>

namespace {

// A row counts as a web link only with at least two sub-items and a "type" sub-item whose tag is
// exactly "URL". This picks the link pointer and the native open on Enter.
bool isWebLinkRow(const ListRowData& row) {
    return row.subItems.size() >= 2 && hasSubItem(row, QStringLiteral("type")) &&
           subItemTag(row, QStringLiteral("type")) == QLatin1String("URL");
}

} // namespace

ListHandlers::ListHandlers(const Parts& parts)
    : m_ctx(parts.ctx), m_examined(parts.examined), m_focus(parts.focus), m_surface(parts.surface),
      m_list(parts.list), m_tree(parts.tree), m_menus(parts.menus), m_style(parts.style),
      m_enabling(parts.enabling), m_layout(parts.layout), m_thumbnails(parts.thumbnails),
      m_viewer(parts.viewer), m_open(parts.open), m_deletes(parts.deletes) {
    // Each lambda passes the event's fields to its handler unchanged.
    parts.list.mouseDown.connect(
        [this](const MouseArgs& a) { FileList_MouseDown(a.button, a.shift, a.x, a.y); });
    parts.list.mouseUp.connect(
        [this](const MouseArgs& a) { FileList_MouseUp(a.button, a.shift, a.x, a.y); });
    parts.list.clicked.connect([this] { FileList_Click(); });
    parts.list.itemClicked.connect([this](int row) { FileList_ItemClick(row); });
    parts.list.mouseMoved.connect(
        [this](const MouseArgs& a) { FileList_MouseMove(a.button, a.shift, a.x, a.y); });
    parts.list.keyDown.connect([this](int code, int shift) { FileList_KeyDown(code, shift); });
}

void ListHandlers::popup(const char* menu) {
    // The cursor goes from screen pixels to the surface's pixels, then to twips for the pop-up
    // service.
    const QPoint at = m_surface.mapFromGlobal(QCursor::pos());
    popupMenuService().popupMenu(m_menus.item(QLatin1String(menu)), &m_surface,
                                 pixelsToTwips(at.x()), pixelsToTwips(at.y()));
}

void ListHandlers::FileList_MouseDown(int button, int, float x, float y) {
    m_ctx.page.trap(QStringLiteral(" FileList_MouseDown "), [&] {
        const int row = m_list.rowAt(x, y);
        // rowAt is negative off every row. The press then counts as empty space, the listed folder
        // is examined and its node is selected in the tree.
        if (row < 0) {
            m_emptySpace = true;
            const QString folder = m_list.listTag();
            m_enabling.SetUIState(QStringLiteral("Folder"), folder);
            m_tree.selectFolderNode(folder);
        } else {
            m_emptySpace = false;
            const ListRowData item = m_list.rowData(row);
            // A row whose small icon is "closed" is examined as a folder; any other row as a file.
            m_enabling.SetUIState(item.smallIcon == QLatin1String("closed")
                                      ? QStringLiteral("Folder")
                                      : QStringLiteral("File"),
                                  item.key);
        }
        if (m_style.thumbnails())
            m_thumbnails.deselectAll();
        m_focus.setListActive();
        // Every press sets both flags. The next move clears the first and drops the current row.
        // The second stays set until a release is handled.
        m_pressPending = true;
        m_releasePending = true;
        m_focus.setLastButton(button);
        // Rounded to whole twips, so x = 120.6 is stored as 121.
        m_last = QPoint(int(std::lround(x)), int(std::lround(y)));
    });
}

void ListHandlers::FileList_MouseUp(int button, int, float x, float y) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_MouseUp "), [&] {
        // The right button (2) pops the root list menu only after a press on empty space. A right
        // press on a row pops its menu in the item click instead.
        if (button == 2 && m_emptySpace)
            popup("mnuRootList");
        m_pressPending = false;
        m_releasePending = false;
        m_focus.setLastButton(1);
        m_last = QPoint(int(std::lround(x)), int(std::lround(y)));
    });
}

void ListHandlers::FileList_Click() {
    m_ctx.page.trap(QStringLiteral(" FileList_Click() 0"), [&] {
        // This uses the position stored by the last press or release, not the pointer now, so a
        // click that landed off every row clears the selection.
        if (m_list.rowAt(float(m_last.x()), float(m_last.y())) < 0)
            m_list.deselectRows();
    });
}

void ListHandlers::FileList_ItemClick(int row) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_ItemClick "), [&] {
        // A row of -1, or one the press did not leave selected, is ignored.
        if (row < 0)
            return;
        const QList<int> selected = m_list.selectedRows();
        if (!selected.contains(row))
            return;
        // Made current; the selection with Shift or Ctrl stays as the press left it.
        if (m_list.currentRow() != row && selected.size() == 1)
            m_list.selectRowAlone(row);
        const QString key = m_list.rowKey(row);
        // The position is kept because a command chosen from the pop-up may remove rows.
        const int position = row;
        m_enabling.SetUIState(ItemKey::kindName(key), key);
        m_focus.setListActive();
        // Keys starting "ID" are folders. Their node is selected, a right press pops the tree's
        // root menu, and the re-examination below is skipped.
        if (key.startsWith(QLatin1String("ID"))) {
            m_tree.selectFolderNode(key);
            if (m_focus.lastButton() == 2)
                popup("mnuRootTree");
            return;
        }
        if (m_focus.lastButton() == 2)
            popup("mnuRootFile");
        // The chosen command may have removed rows: examine what stands at the place now.
        ignoringErrors([&] {
            if (m_list.rowCount() > 0) {
                // With the item at position 5 and 3 rows left, row 2 is selected and examined. An
                // emptied list examines the parent folder of the examined request, if there is
                // one.
                const int now = std::min(position, m_list.rowCount() - 1);
                m_list.setRowSelected(now, true);
                const QString nowKey = m_list.rowKey(now);
                m_enabling.SetUIState(ItemKey::kindName(nowKey), nowKey);
            } else if (m_examined.request()) {
                m_enabling.SetUIState(QStringLiteral("Folder"),
                                      QStringLiteral("ID") + m_examined.request()->ParentID());
            }
        });
    });
}

void ListHandlers::FileList_MouseMove(int button, int shift, float x, float y) {
    m_ctx.page.trap(QStringLiteral(" FileList_MouseMove "), [&] {
        // While a file is opening, moves are not followed at all.
        if (m_layout.state() == ControlLayout::eOpeningFile)
            return;
        // The list-relative x is offset by the list area's left edge before the layout follows the
        // border drag.
        m_layout.followBorderDrag(button, float(m_list.area().left()) + x);
        if (m_pressPending) {
            // Only the first move after a press clears the current row.
            m_list.clearCurrentRow();
            m_pressPending = false;
        }
        // A press whose release the list did not report is completed here (only then: after a
        // reported release the click would run again where the pointer now is).
        if (button == 0 && m_focus.listActive() && m_focus.lastButton() != 0 && m_releasePending) {
            FileList_MouseUp(m_focus.lastButton(), shift, x, y);
            FileList_Click();
            // Setting the last button to 0 keeps this completion from running on later moves.
            m_focus.setLastButton(0);
        }
        const int over = m_list.rowAt(x, y);
        // The link pointer shows only over a web-link row.
        m_list.setLinkPointer(over >= 0 && isWebLinkRow(m_list.rowData(over)));
        m_layout.releaseViewToolButtons();
    });
}

// Rows whose key finds no element in the folder document are passed over. Any one CHECKEDOUT row
// is enough.
bool ListHandlers::selectionHasCheckedOut() const {
    ControlContext& ctx = m_ctx;
    for (const int row : m_list.selectedRows()) {
        const XmlNode element = ctx.folders.GetXMlNode(m_list.rowKey(row));
        if (!element.isNull() &&
            element.attribute(QStringLiteral("FileStatus")) == QLatin1String("CHECKEDOUT"))
            return true;
    }
    return false;
}

void ListHandlers::FileList_KeyDown(int keyCode, int shift) {
    ControlContext& ctx = m_ctx;
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_KeyDown "), [&] {
        // With version control on, F2 (113) and Delete (46) do nothing while any selected item is
        // checked out. Other keys are not affected.
        const bool locked =
            ctx.vcOn && (keyCode == 113 || keyCode == 46) && selectionHasCheckedOut();
        if (locked)
            return;
        switch (keyCode) {
        case 113: {
            const int current = m_list.currentRow();
            // F2 with no current row does nothing.
            if (current >= 0)
                m_list.startRowLabelEdit(current);
            break;
        }
        case 46:
            m_deletes.DeleteSelectedItems();
            break;
        case 65:
            // Key 65 selects all only when bit 2 of shift (Ctrl) is set.
            if (shift & 2)
                SelectAll();
            break;
        case 13: {
            // A folder row opens as its double click opens it, under the folder's own rights.
            const int current = m_list.currentRow();
            if (current >= 0 && ItemKey::isFolder(m_list.rowKey(current))) {
                m_open.openListFolder(current);
                break;
            }
            // A file row needs the examined item's CanOpenFiles right. Without a current row the
            // viewer is still asked to open the selection.
            if (m_examined.hasRight(&cls_PermRequest::CanOpenFiles)) {
                if (current >= 0 && isWebLinkRow(m_list.rowData(current))) {
                    m_open.OpenWithNativeViewer();
                } else {
                    m_viewer.openSelectedInViewer();
                }
            }
            break;
        }
        default:
            break;
        }
    });
}

void ListHandlers::SelectAll() {
    // The thumbnail view hands Ctrl+A entirely to its cells, outside the trap.
    if (m_style.thumbnails()) {
        m_thumbnails.selectAll();
        return;
    }
    m_ctx.page.trap(QStringLiteral(" Private Sub SelectAll() "), [&] {
        for (int r = 0; r < m_list.rowCount(); ++r)
            m_list.setRowSelected(r, true);
        // After selecting every row, the last button is reset and the first row is examined. An
        // empty list changes nothing.
        if (m_list.rowCount() > 0) {
            m_focus.setLastButton(0);
            const QString key = m_list.rowKey(0);
            m_enabling.SetUIState(ItemKey::kindName(key), key);
        }
    });
}
