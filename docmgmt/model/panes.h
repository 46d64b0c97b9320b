#pragma once

#include "docmgmt/model/filelistrows.h"
#include "platform/core/listrowdata.h"

#include <QList>
#include <QString>
#include <optional>

// The file list as the parts beside it see it: the folder it lists and its rows.
class ListPane {
public:
    virtual ~ListPane() = default;

    // The key of the listed folder; "" before the first listing.
    virtual QString listTag() const = 0;
    // The listed folder's rows, in display order.
    virtual FileListRows& rows() = 0;
    // Lists the folder with that key again from the folder document, with no sort column (order
    // 0); errors are reported to the page, not raised.
    virtual void LoadListView(const QString& key) = 0;
    // Whether the list shows the thumbnail view, whose cells are made only by a listing.
    virtual bool thumbnailView() const = 0;
    // Makes key the listed folder's key ahead of its listing (the tree opening a folder).
    virtual void setListTag(const QString& key) = 0;
    // Makes the list the pane the user works in (the commands then act on its selection).
    virtual void setActivePaneList() = 0;
};

// The file list's rows as the commands read and change them (the node updates use
// ListPane::rows()). Rows are numbered from 0 in display order; a row may have no key (the
// placeholder of a folder whose children are still to come).
class ListRowAccess {
public:
    virtual ~ListRowAccess() = default;

    virtual int rowCount() const = 0;
    // The row as data (texts, tag, icons, sub-items).
    virtual ListRowData rowData(int row) const = 0;
    // The row's key and its text alone.
    virtual QString rowKey(int row) const = 0;
    virtual QString rowText(int row) const = 0;
    // The row with that key; -1 when no row has it.
    virtual int rowOfKey(const QString& key) const = 0;
    // The list's current row; -1 when no row is current.
    virtual int currentRow() const = 0;
    // The selected rows, in display order.
    virtual QList<int> selectedRows() const = 0;
    // The row at a point of the shown view, in twips; -1 when no row is there.
    virtual int rowAt(float x, float y) const = 0;
    // The changes of a row; a sub-item the row does not have raises "Element not found" (35601).
    virtual void setRowText(int row, const QString& text) = 0;
    virtual void setRowTag(int row, const QString& tag) = 0;
    virtual void setRowIcons(int row, const QString& largeIcon, const QString& smallIcon) = 0;
    virtual void setRowSubItemText(int row, const QString& subKey, const QString& text) = 0;
    virtual void setRowSubItemTag(int row, const QString& subKey, const QString& tag) = 0;
    // Selects the row or takes it out of the selection; the other rows keep theirs.
    virtual void setRowSelected(int row, bool selected) = 0;
    // Makes the row current and selects it alone.
    virtual void selectRowAlone(int row) = 0;
    // Draws the rows again.
    virtual void repaintRows() = 0;
    // Whether the row is drawn ghosted (the mark of a cut item), and the mark set or taken away.
    virtual bool rowGhosted(int row) const = 0;
    virtual void setRowGhosted(int row, bool ghosted) = 0;
    // Starts the label edit of the row, through the list's before-edit handling; -1 starts none.
    virtual void startRowLabelEdit(int row) = 0;
    // The row taken as the user's click on it (the selection's command states).
    virtual void clickRow(int row) = 0;
    // Empties the list for the thumbnail view's cells, which alone show the folder from then on:
    // the list takes the list style and holds no rows.
    virtual void emptyForCells() = 0;
};

// A row's sub-item by key, as the list finds it: the text and the tag raise "Element not found"
// (35601) when the row has no such sub-item.
bool hasSubItem(const ListRowData& row, const QString& subKey);
QString subItemText(const ListRowData& row, const QString& subKey);
QString subItemTag(const ListRowData& row, const QString& subKey);
// The row with that key; raises "Element not found" (35601) when no row has it.
int requireRow(const ListRowAccess& rows, const QString& key);

// The folder tree as the parts beside it change it, node by key.
class TreePane {
public:
    virtual ~TreePane() = default;

    // Adds a folder node as the last child of the node parentKey, closed and without a
    // placeholder (it has no children yet); tag is kept with the node.
    virtual void addTreeFolder(const QString& parentKey, const QString& key, const QString& text,
                               const QString& tag) = 0;
    // Sets the text of the node with that key; a key without a node is ignored.
    virtual void setTreeText(const QString& key, const QString& text) = 0;
};
