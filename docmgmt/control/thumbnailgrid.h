#pragma once

#include "platform/core/listrowdata.h"

#include <QList>
#include <QRect>
#include <QString>
#include <functional>

// The thumbnail view's cells and their layout, in twips, without widgets. Cells are numbered
// from 1 in the order they were built (folders first), as the view and its commands address them.
class ThumbnailGrid {
public:
    // Sizes of a cell's parts.
    static constexpr int PictureWidth = 1455;
    static constexpr int PictureHeight = 1335;
    static constexpr int CaptionHeight = 195;
    static constexpr int MarkSize = 240;
    static constexpr int CaptionChars = 16; // the fitted caption's width, in characters
    static constexpr int IconSize = 1000;   // an icon cell's image

    // What a cell shows in its picture.
    enum class Picture { Thumbnail, FileIcon, VersionIcon, FolderIcon };

    struct Cell {
        QString key;      // "FI…" for a file or web link, "ID…" for a folder
        QString caption;  // the fitted name
        QString fullName; // the caption's tag and tool tip
        QString frameTag; // the thumbnail file's path, or empty for an icon cell
        QString guid;     // the thumbnail's GUID when it is a server object name
        Picture picture = Picture::FileIcon;
        QString mimeName; // a file cell's name for its type's icon (the name or its "Type")
        bool selected = false;
        bool checkedOut = false; // gets the mark at the next tiling
        bool mark = false;       // shows the check-out mark
        bool cut = false;        // shown with the cut look
        int left = 0, top = 0;   // the picture's laid-out place, unscrolled
    };

    // Leaving the view or starting a pass: no cells; the selection anchor stays.
    void clear();
    // Adds a cell at the end and returns its index. The caption is fitted from fullName.
    int addCell(Cell cell);
    int count() const { return static_cast<int>(m_cells.size()); }
    // Cell i, 1 <= i <= count().
    const Cell& cell(int i) const { return m_cells[i - 1]; }
    Cell& cell(int i) { return m_cells[i - 1]; }
    const QList<Cell>& cells() const { return m_cells; }
    // The index of the cell with this key, or 0.
    int indexOf(const QString& key) const;

    // The pane and scroll bar for a list area (twips) and the bar's width.
    static QRect paneRect(const QRect& list, int scrollBarWidth);
    static QRect scrollBarRect(const QRect& list, int scrollBarWidth);

    // Lays every cell out for a pane of this size, sizes the scroll bar, keeps its value (clamped
    // to the new range) and turns the checked-out flags into marks.
    void tile(int paneWidth, int paneHeight);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    bool scrollBarVisible() const { return m_barVisible; }
    int scrollMax() const { return m_barMax; }
    int largeChange() const { return m_columns; }
    // The distance one step of the bar scrolls.
    int scrollUnit() const { return 1900 - 80 * m_columns; }
    int scrollValue() const { return m_barValue; }
    // Moves the bar (clamped); false when the value did not change.
    bool setScrollValue(int value);
    // How far every cell stands above its laid-out place.
    int scrollOffset() const { return m_barVisible ? m_barValue * scrollUnit() : 0; }

    // Where cell i's parts stand in the pane, scrolled.
    QRect pictureRect(int i) const;
    QRect captionRect(int i) const;
    QRect frameRect(int i) const;
    QRect markRect(int i) const;
    // Where an icon cell's image stands inside its picture.
    static QRect iconRect();
    // The cell whose picture or caption holds the pane point, or 0.
    int cellAt(int x, int y) const;
    // The first and last cells whose frames meet the pane's rows top..bottom (0, -1 when none).
    std::pair<int, int> cellsInBand(int top, int bottom) const;

    // A selection press on cell index: shift bit 1 Shift, bit 2 Ctrl.
    void showFrame(int index, int shift);
    void selectAll();
    void deselectAll();
    int selectionAnchor() const { return m_anchor; }
    void setSelectionAnchor(int index) { m_anchor = index; }
    // The cell last pressed; past the last cell counts as none (0).
    int currentCellIndex() const;
    void setCurrentCellIndex(int index) { m_current = index; }

private:
    void toggle(int i);

    QList<Cell> m_cells;
    int m_columns = 1;
    int m_rows = 0;
    bool m_barVisible = false;
    int m_barMax = 0;
    int m_barValue = 0;
    int m_anchor = 1;
    int m_current = 0;
};

// What the thumbnail pass needs to know of the control.
struct ThumbnailPassContext {
    bool versionControl = false;
    QString cachePath;                          // ends in a separator
    std::function<bool(const QString&)> exists; // a cached thumbnail is present
};

// The thumbnail pass over a folder's rows: one cell per row, in order, and the thumbnails to
// fetch as (GUID, path) pairs. A file whose thumbnail is not cached gets an icon cell now; a
// thumbnail GUID that is not a server object name gives no path and no fetch.
struct ThumbnailPass {
    QList<ThumbnailGrid::Cell> cells;
    QList<std::pair<QString, QString>> missing; // GUID, cache path
};
ThumbnailPass thumbnailPass(const QList<ListRowData>& rows, const ThumbnailPassContext& context);
// The text or tag of a row's sub-item (empty when it has none of that key).
QString rowSubItemText(const ListRowData& row, const QString& key);
QString rowSubItemTag(const ListRowData& row, const QString& key);
