/*
 * Lays out thumbnail cells as a grid of fixed-size pictures and answers geometry, hit-test and
 * selection questions in pane coordinates shifted by the scroll offset. Cell indices are 1-based
 * throughout, with 0 meaning none. Positions, row count and the scroll bar exist only after tile,
 * which needs running again whenever cells or the pane size change. thumbnailPass turns listed
 * rows into cells, choosing per row between folder icon, cached thumbnail, type icon and version
 * icon, and collects the uncached thumbnails for fetching.
 */
#include "docmgmt/control/thumbnailgrid.h"

#include "docmgmt/model/texthelpers.h"
#include "platform/shell/paths.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kFirst = 100;      // cell 1's left and top
constexpr int kColumnGap = 50;   // between cells in a row
constexpr int kRowGap = 500;     // below a picture to the next row's
constexpr int kColumnRoom = 100; // what each column needs besides the picture
constexpr int kRowRoom = 1850;   // pane height per row that fits without the bar
constexpr int kFrameMargin = 25;
constexpr int kMarkInset = 20;
} // namespace

void ThumbnailGrid::clear() {
    // The column count, scroll value and anchor are kept; the next tile recomputes the columns and
    // clamps the value.
    m_cells.clear();
    m_rows = 0;
    m_barVisible = false;
}

int ThumbnailGrid::addCell(Cell cell) {
    // The caption is always rebuilt from the full name, cut to CaptionChars; the return is the new
    // cell's 1-based index.
    cell.caption = fitText(cell.fullName, CaptionChars);
    m_cells.append(std::move(cell));
    return count();
}

// The first match wins; the result is 1-based, or 0 when no key matches.
int ThumbnailGrid::indexOf(const QString& key) const {
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].key == key)
            return i + 1;
    return 0;
}

// Example: a list 1000 wide with a 20-wide bar gives a pane 1000 - 20 - 80 = 900 wide, starting 40
// in.
QRect ThumbnailGrid::paneRect(const QRect& list, int scrollBarWidth) {
    return QRect(list.left() + 40, list.top() + 40, std::max(0, list.width() - scrollBarWidth - 80),
                 list.height() - 100);
}

QRect ThumbnailGrid::scrollBarRect(const QRect& list, int scrollBarWidth) {
    return QRect(list.left() + list.width() - scrollBarWidth - 40, list.top() + 40, scrollBarWidth,
                 list.height() - 80);
}

void ThumbnailGrid::tile(int paneWidth, int paneHeight) {
    // At least one column, even when the pane is narrower than a picture.
    m_columns = std::max(1, paneWidth / (PictureWidth + kColumnRoom));
    for (int i = 0; i < m_cells.size(); ++i) {
        Cell& c = m_cells[i];
        // Row-major order from the 0-based list position: with 3 columns, entry 4 lands in column
        // 1 of row 1.
        c.left = kFirst + (i % m_columns) * (PictureWidth + kColumnGap);
        c.top = kFirst + (i / m_columns) * (PictureHeight + kRowGap);
        // The checked-out flag is turned into the mark once, so later tiling keeps the mark
        // without re-deriving it.
        if (c.checkedOut) {
            c.mark = true;
            c.checkedOut = false;
        }
    }
    // Ceiling division: 7 cells in 3 columns give 3 rows.
    m_rows = (count() + m_columns - 1) / m_columns;
    const double rowsThatFit = static_cast<double>(paneHeight) / kRowRoom;
    // A pane 3700 high fits 2.0 rows, so 3 rows show the bar and 2 do not.
    m_barVisible = m_rows > rowsThatFit;
    if (m_barVisible) {
        // Rounded to the nearest whole number, halves to even.
        m_barMax = static_cast<int>(std::nearbyint(m_rows + rowsThatFit + 2));
        m_barValue = std::clamp(m_barValue, 0, m_barMax);
    }
}

bool ThumbnailGrid::setScrollValue(int value) {
    // The return tells whether the value moved: asking for 120 with a maximum of 100, while
    // already at 100, returns false.
    value = std::clamp(value, 0, m_barMax);
    if (value == m_barValue)
        return false;
    m_barValue = value;
    return true;
}

QRect ThumbnailGrid::pictureRect(int i) const {
    const Cell& c = cell(i);
    return QRect(c.left, c.top - scrollOffset(), PictureWidth, PictureHeight);
}

QRect ThumbnailGrid::captionRect(int i) const {
    const QRect p = pictureRect(i);
    return QRect(p.left(), p.top() + PictureHeight, PictureWidth, CaptionHeight);
}

// The frame extends 25 beyond the picture and its caption on every side.
QRect ThumbnailGrid::frameRect(int i) const {
    const QRect p = pictureRect(i);
    return QRect(p.left() - kFrameMargin, p.top() - kFrameMargin, PictureWidth + 2 * kFrameMargin,
                 PictureHeight + CaptionHeight + 2 * kFrameMargin);
}

QRect ThumbnailGrid::markRect(int i) const {
    const QRect p = pictureRect(i);
    return QRect(p.left() + PictureWidth - kMarkInset - MarkSize,
                 p.top() + PictureHeight - kMarkInset - MarkSize, MarkSize, MarkSize);
}

// Relative to the picture's top-left corner and centred by integer division.
QRect ThumbnailGrid::iconRect() {
    return QRect((PictureWidth - IconSize) / 2, (PictureHeight - IconSize) / 2, IconSize, IconSize);
}

int ThumbnailGrid::cellAt(int x, int y) const {
    // Only cells in rows the point's y touches are tested, each against its picture plus caption;
    // a point in a gap between cells gives 0.
    const auto [first, last] = cellsInBand(y, y);
    for (int i = first; i <= last; ++i) {
        const QRect p = pictureRect(i);
        if (x >= p.left() && x <= p.right() && y >= p.top() &&
            y <= p.top() + PictureHeight + CaptionHeight - 1)
            return i;
    }
    return 0;
}

// Returns an inclusive 1-based range; {0, -1} is empty, so a caller's loop from first to last
// never runs.
std::pair<int, int> ThumbnailGrid::cellsInBand(int top, int bottom) const {
    if (m_cells.isEmpty())
        return {0, -1};
    // Rows are evenly spaced, so the band's rows follow from its edges.
    const int pitch = PictureHeight + kRowGap;
    const int offset = scrollOffset();
    const int frameTop = kFirst - kFrameMargin - offset;
    const int frameHeight = PictureHeight + CaptionHeight + 2 * kFrameMargin;
    // The first row whose frame ends below the band's top.
    const int above = top - frameTop - frameHeight;
    // above is how far the band's top lies past row 0's frame bottom: 0 or more skips row 0, and
    // each further full pitch skips one more row.
    const int firstRow = above < 0 ? 0 : above / pitch + 1;
    // The last row whose frame starts at or above the band's bottom; it is -1 when the band ends
    // above row 0.
    int lastRow = (bottom - frameTop) >= 0 ? (bottom - frameTop) / pitch : -1;
    lastRow = std::min(lastRow, m_rows - 1);
    if (lastRow < firstRow)
        return {0, -1};
    // Row r covers cells r * columns + 1 through (r + 1) * columns, with the last row cut at
    // count.
    const int first = firstRow * m_columns + 1;
    const int last = std::min(count(), (lastRow + 1) * m_columns);
    return {first, last};
}

void ThumbnailGrid::toggle(int i) {
    if (i >= 1 && i <= count())
        cell(i).selected = !cell(i).selected;
}

// Bit 2 toggles a single cell and wins over bit 1, which toggles the run from the anchor to index
// with the anchor left out: anchor 3 and index 6 toggle 4, 5 and 6, while anchor 6 and index 3
// toggle 3, 4 and 5. Otherwise only index stays selected. The anchor always moves to index.
void ThumbnailGrid::showFrame(int index, int shift) {
    if (shift & 2) {
        toggle(index);
    } else if (shift & 1) {
        if (m_anchor < index) {
            for (int i = m_anchor + 1; i <= index; ++i)
                toggle(i);
        } else {
            for (int i = index; i <= m_anchor - 1; ++i)
                toggle(i);
        }
    } else {
        deselectAll();
        if (index >= 1 && index <= count())
            cell(index).selected = true;
    }
    m_anchor = index;
}

void ThumbnailGrid::selectAll() {
    for (Cell& c : m_cells)
        c.selected = true;
}

void ThumbnailGrid::deselectAll() {
    for (Cell& c : m_cells)
        c.selected = false;
}

int ThumbnailGrid::currentCellIndex() const {
    // An index left stale after the cells shrank reads as none.
    return m_current >= 1 && m_current <= count() ? m_current : 0;
}

// The first sub item with that key wins; no match returns the same empty text as an empty match.
QString rowSubItemText(const ListRowData& row, const QString& key) {
    for (const ListRowData::SubItem& s : row.subItems)
        if (s.key == key)
            return s.text;
    return {};
}

QString rowSubItemTag(const ListRowData& row, const QString& key) {
    for (const ListRowData::SubItem& s : row.subItems)
        if (s.key == key)
            return s.tag;
    return {};
}

ThumbnailPass thumbnailPass(const QList<ListRowData>& rows, const ThumbnailPassContext& context) {
    ThumbnailPass pass;
    for (const ListRowData& row : rows) {
        ThumbnailGrid::Cell cell;
        cell.key = row.key;
        cell.fullName = row.text;
        // A row without sub items is treated as a folder and only ever gets the folder icon.
        if (row.subItems.isEmpty()) {
            cell.picture = ThumbnailGrid::Picture::FolderIcon;
            pass.cells.append(cell);
            continue;
        }
        const QString type = rowSubItemTag(row, QStringLiteral("type"));
        const bool webLink = type == QLatin1String("URL");
        // The type's icon comes from the name's suffix, or from the type when it has none.
        const int dot = row.text.lastIndexOf(QLatin1Char('.'));
        // "report.pdf" keeps its own name, while "README" with type "TXT" becomes "x.txt"; a
        // leading or trailing dot also falls back to the type. Web links get no type icon name at
        // all.
        if (webLink)
            cell.mimeName.clear();
        else if (dot > 0 && dot < row.text.size() - 1)
            cell.mimeName = row.text;
        else if (!type.isEmpty())
            cell.mimeName = QStringLiteral("x.") + type.toLower();
        const bool checkedOut = context.versionControl &&
                                !rowSubItemText(row, QStringLiteral("CheckedOutTo")).isEmpty();
        const QString guid = rowSubItemTag(row, QStringLiteral("guid"));
        // The cache path is the cache folder string with the GUID appended, no separator added.
        if (!guid.isEmpty() && shell::isServerObjectName(guid)) {
            const QString path = context.cachePath + guid;
            cell.guid = guid;
            // Without an exists callback every thumbnail counts as missing.
            if (context.exists && context.exists(path)) {
                cell.picture = ThumbnailGrid::Picture::Thumbnail;
                cell.frameTag = path;
                cell.checkedOut = checkedOut;
                pass.cells.append(cell);
                continue;
            }
            // The missing thumbnail is queued for fetching and the cell falls through to an icon
            // for now, keeping its GUID.
            pass.missing.append({guid, path});
        }
        // An icon cell: the file's own, or its version icon past version 1.
        if (context.versionControl && row.smallIcon == QLatin1String("filecheckedout")) {
            cell.checkedOut = true;
        } else if (context.versionControl) {
            const double version =
                webLink ? 1 : rowSubItemText(row, QStringLiteral("VersionNumber")).toDouble();
            if (version > 1)
                cell.picture = ThumbnailGrid::Picture::VersionIcon;
        }
        pass.cells.append(cell);
    }
    return pass;
}
