/*
 * Answers the selection's questions from whichever view the view style reports: the thumbnail
 * cells while thumbnails are shown, the list rows otherwise. Each call reads the views afresh, so
 * nothing goes stale between calls. Positions handed out are 0-based in both views, while the
 * cells' current index and caption setter are 1-based, so those calls convert by one. Clearing cut
 * marks is the one operation that touches both views at once.
 */
#include "docmgmt/control/shownitems.h"

#include "docmgmt/control/thumbnailcells.h"
#include "docmgmt/control/viewstyle.h"
#include "platform/automation/vberror.h"

#include <QSet>

namespace {

// Position is the cell's 0-based place in cells(); the cell's cut mark fills the slot where
// rowItem puts a row's ghosted state.
ShownItem cellItem(const ThumbnailCell& cell, int position) {
    return {cell.key, cell.caption, cell.fullName, cell.selected, cell.cutMarked, position};
}

} // namespace

ShownItems::ShownItems(const Parts& parts)
    : m_list(parts.list), m_rows(parts.rows), m_cells(parts.cells), m_style(parts.style) {}

bool ShownItems::cellsShown() const {
    return m_style.thumbnails();
}

// A row has a single text, so it serves as both caption and full name.
ShownItem ShownItems::rowItem(int row, bool selected) const {
    const QString text = m_rows.rowText(row);
    return {m_rows.rowKey(row), text, text, selected, m_rows.rowGhosted(row), row};
}

QList<ShownItem> ShownItems::items() const {
    QList<ShownItem> shown;
    if (cellsShown()) {
        const QList<ThumbnailCell> cells = m_cells.cells();
        for (int i = 0; i < cells.size(); ++i)
            shown << cellItem(cells[i], i);
        return shown;
    }
    const QList<int> selectedRows = m_rows.selectedRows();
    // A set turns each row's membership test into a lookup instead of a search of the selected
    // list.
    const QSet<int> selected(selectedRows.begin(), selectedRows.end());
    for (int row = 0; row < m_rows.rowCount(); ++row)
        shown << rowItem(row, selected.contains(row));
    return shown;
}

QList<ShownItem> ShownItems::selectedItems() const {
    QList<ShownItem> selected;
    if (cellsShown()) {
        const QList<ThumbnailCell> cells = m_cells.cells();
        for (int i = 0; i < cells.size(); ++i)
            if (cells[i].selected)
                selected << cellItem(cells[i], i);
        return selected;
    }
    for (const int row : m_rows.selectedRows())
        selected << rowItem(row, true);
    return selected;
}

std::optional<ShownItem> ShownItems::currentItem() const {
    if (cellsShown()) {
        const int current = m_cells.currentCellIndex();
        const QList<ThumbnailCell> cells = m_cells.cells();
        // The current index is 1-based with 0 for none: index 3 yields entry 2 of cells(), while 0
        // or anything past the end yields no item.
        if (current < 1 || current > cells.size())
            return std::nullopt;
        return cellItem(cells[current - 1], current - 1);
    }
    const int row = m_rows.currentRow();
    if (row < 0)
        return std::nullopt;
    const QList<int> selectedRows = m_rows.selectedRows();
    return rowItem(row, selectedRows.contains(row));
}

ShownItem ShownItems::requireCurrentItem() const {
    if (std::optional<ShownItem> current = currentItem())
        return *std::move(current);
    // The error follows the shown view: subscript out of range for cells, object not set for rows.
    raiseError(cellsShown() ? VbErr::SubscriptRange : VbErr::ObjectNotSet);
}

// In the thumbnail view the first selected cell is opened, not the current one; in the list the
// current row is.
std::optional<ShownItem> ShownItems::itemToOpen() const {
    if (!cellsShown())
        return currentItem();
    const QList<ShownItem> selected = selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.front();
}

// A row position outside the list is dropped here; the cells ignore positions past their end
// themselves.
void ShownItems::markCut(int position, bool marked) {
    if (cellsShown())
        m_cells.setCutMarked(position, marked);
    else if (position >= 0 && position < m_rows.rowCount())
        m_rows.setRowGhosted(position, marked);
}

// Both views are cleared whichever is shown, so no mark stays behind in the hidden one; only
// marked entries are touched.
void ShownItems::clearCutMarks() {
    for (int row = 0; row < m_rows.rowCount(); ++row)
        if (m_rows.rowGhosted(row))
            m_rows.setRowGhosted(row, false);
    const QList<ThumbnailCell> cells = m_cells.cells();
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i].cutMarked)
            m_cells.setCutMarked(i, false);
}

// Positions are 0-based but setCellCaption is 1-based, so position 0 goes to cell 1.
void ShownItems::setCaption(int position, const QString& caption, const QString& name) {
    m_cells.setCellCaption(position + 1, caption, name);
}

void ShownItems::startRename() {
    if (cellsShown())
        m_cells.beginCaptionEdit();
    else
        m_rows.startRowLabelEdit(m_rows.currentRow());
}

void ShownItems::relist() {
    m_list.LoadListView(m_list.listTag());
}

// Null while cells are shown, so callers only get rows when rows are what is on screen; listRows
// returns them regardless.
ListRowAccess* ShownItems::shownRows() {
    return cellsShown() ? nullptr : &m_rows;
}
