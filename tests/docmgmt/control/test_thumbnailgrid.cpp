// The thumbnail grid in twips: tiling, the scroll bar, scrolling, the selection presses and the
// cells the thumbnail pass builds from a folder's rows.
#include "docmgmt/control/thumbnailgrid.h"

#include <gtest/gtest.h>

namespace test_thumbnailgrid {
namespace {

// Builds a tiled grid of n cells keyed FI1 to FIn. The default pane is 6300 twips wide and holds
// four columns: a fifth would start at 6120, and its 1455-wide picture would run past the pane.
ThumbnailGrid gridOf(int n, int paneWidth = 6300, int paneHeight = 4000) {
    ThumbnailGrid grid;
    for (int i = 1; i <= n; ++i) {
        ThumbnailGrid::Cell c;
        c.key = QStringLiteral("FI%1").arg(i);
        c.fullName = QStringLiteral("f%1").arg(i);
        grid.addCell(c);
    }
    grid.tile(paneWidth, paneHeight);
    return grid;
}

// Gives the one-based indexes of the selected cells in ascending order, so each case can compare
// plain lists.
QList<int> selected(const ThumbnailGrid& grid) {
    QList<int> out;
    for (int i = 1; i <= grid.count(); ++i)
        if (grid.cell(i).selected)
            out.append(i);
    return out;
}

TEST(ThumbnailGrid, TilesCellsInColumnsOfTheirPlace) {
    ThumbnailGrid grid = gridOf(9);
    EXPECT_EQ(grid.columns(), 4);
    // Columns step by 1505 from a 100 margin. With the frame 25 outside a 1455-wide picture on
    // each side, each frame is 1505 wide and neighbouring frames touch.
    const int lefts[] = {100, 1605, 3110, 4615};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(grid.pictureRect(i).topLeft(), QPoint(lefts[i - 1], 100)) << i;
        EXPECT_EQ(grid.captionRect(i), QRect(lefts[i - 1], 1435, 1455, 195)) << i;
        EXPECT_EQ(grid.frameRect(i), QRect(lefts[i - 1] - 25, 75, 1505, 1580)) << i;
        // The caption sits 1335 below the picture's top. The mark's right edge stops 20 inside the
        // picture's right edge: 1455 − 260 + 240 = 1435.
        EXPECT_EQ(grid.markRect(i), QRect(lefts[i - 1] + 1455 - 260, 1175, 240, 240)) << i;
    }
    // Rows step by 1835, so cell 5 opens row 2 at 100 + 1835 = 1935 and cell 9 opens row 3 at
    // 3770.
    EXPECT_EQ(grid.pictureRect(5).topLeft(), QPoint(100, 1935));
    EXPECT_EQ(grid.pictureRect(9).topLeft(), QPoint(100, 3770));
    EXPECT_EQ(grid.rows(), 3);

    // Eight cells fill exactly two rows; the ninth cell is what made the third.
    EXPECT_EQ(gridOf(8).rows(), 2);
    // A pane narrower than one column still gets one column, so each cell takes its own row.
    ThumbnailGrid narrow = gridOf(3, 1000);
    EXPECT_EQ(narrow.columns(), 1);
    EXPECT_EQ(narrow.pictureRect(3).topLeft(), QPoint(100, 100 + 2 * 1835));
    EXPECT_EQ(ThumbnailGrid::iconRect(), QRect(227, 167, 1000, 1000));
}

TEST(ThumbnailGrid, PaneAndBarFollowTheList) {
    const QRect list(3000, 400, 7000, 5000);
    // With a 255 bar, the pane is inset 40 from the list's left and top, and its width is 7000 −
    // 80 − 255 = 6665. The bar starts right after it, at 3040 + 6665 = 9705, and is 80 shorter
    // than the list.
    EXPECT_EQ(ThumbnailGrid::paneRect(list, 255), QRect(3040, 440, 6665, 4900));
    EXPECT_EQ(ThumbnailGrid::scrollBarRect(list, 255), QRect(9705, 440, 255, 4920));
    // A list too narrow for the insets and the bar (200 − 80 − 255 < 0) gives a pane of width 0,
    // not a negative one.
    EXPECT_EQ(ThumbnailGrid::paneRect(QRect(0, 0, 200, 500), 255).width(), 0);
}

TEST(ThumbnailGrid, ScrollBarShowsWhenRowsExceedThePane) {
    struct Case {
        int cells, paneHeight;
        bool visible;
        int max;
    } cases[] = {
        {8, 3700, false, 0}, // 2 rows, 2 fit exactly
        {9, 3700, true, 7},  // 3 rows: 3 + 2 + 2
        {9, 4000, true, 7},  // 3 + 2.16 + 2 = 7.16
        {9, 5550, false, 0}, // 3 rows fit
        {12, 2775, true, 6}, // 3 + 1.5 + 2 = 6.5, halves round to even
        {16, 2775, true, 8}, // 4 + 1.5 + 2 = 7.5
    };
    // In every case where the bar shows, largeChange stays 4 whatever the pane height.
    for (const Case& c : cases) {
        ThumbnailGrid grid = gridOf(c.cells, 6300, c.paneHeight);
        EXPECT_EQ(grid.scrollBarVisible(), c.visible) << c.cells << " " << c.paneHeight;
        if (c.visible) {
            EXPECT_EQ(grid.scrollMax(), c.max) << c.cells << " " << c.paneHeight;
            EXPECT_EQ(grid.largeChange(), 4);
        }
    }
}

TEST(ThumbnailGrid, ScrollingMovesEveryPartAndSurvivesRetiling) {
    ThumbnailGrid grid = gridOf(20, 6300, 3000);
    ASSERT_TRUE(grid.scrollBarVisible());
    // The checked-out flag set before a retile comes back as the mark with checkedOut cleared, so
    // tile is what turns one into the other.
    grid.cell(6).checkedOut = true;
    grid.tile(6300, 3000);
    EXPECT_TRUE(grid.cell(6).mark);
    EXPECT_FALSE(grid.cell(6).checkedOut);
    // The scroll unit equals the frame's height (1580), not the 1835 row step, so a value of 2
    // moves every rect up 3160.
    EXPECT_EQ(grid.scrollUnit(), 1580);
    EXPECT_TRUE(grid.setScrollValue(2));
    // setScrollValue reports true only when the value actually changes.
    EXPECT_FALSE(grid.setScrollValue(2));
    EXPECT_EQ(grid.pictureRect(6).topLeft(), QPoint(1605, 1935 - 3160));
    EXPECT_EQ(grid.captionRect(6).top(), 1935 + 1335 - 3160);
    EXPECT_EQ(grid.frameRect(6).top(), 1935 - 25 - 3160);
    EXPECT_EQ(grid.markRect(6).top(), 1935 + 1335 - 260 - 3160);
    grid.tile(6300, 3100); // a resize keeps the value
    EXPECT_EQ(grid.scrollValue(), 2);
    EXPECT_EQ(grid.pictureRect(1).top(), 100 - 3160);
    // A pane tall enough for every row shows the grid unscrolled.
    grid.tile(6300, 20000);
    EXPECT_FALSE(grid.scrollBarVisible());
    EXPECT_EQ(grid.pictureRect(1).top(), 100);
    // The value stays within the bar.
    grid.tile(6300, 3000);
    // A value past the bar is clamped to scrollMax.
    grid.setScrollValue(1000);
    EXPECT_EQ(grid.scrollValue(), grid.scrollMax());
}

TEST(ThumbnailGrid, HitTestAndVisibleBand) {
    ThumbnailGrid grid = gridOf(20, 6300, 3000);
    EXPECT_EQ(grid.cellAt(100, 100), 1);
    EXPECT_EQ(grid.cellAt(1605 + 10, 1935 + 1335 + 100), 6); // its caption
    // x = 1570 lies past cell 1's picture, which ends at 1555, and before cell 2's picture, which
    // starts at 1605.
    EXPECT_EQ(grid.cellAt(1570, 200), 0);                    // the gap between cells
    // The point is above and left of the first picture and even of its frame, which starts at 75.
    EXPECT_EQ(grid.cellAt(50, 50), 0);
    // The band 0 to 3000 holds rows 1 and 2 (tops 100 and 1935); row 3 starts at 3770.
    EXPECT_EQ(grid.cellsInBand(0, 3000), std::make_pair(1, 8));
    grid.setScrollValue(2); // row 2's caption still shows at the top
    // With the 3160 offset, row 2's caption spans 110 to 305, and row 4's top is 100 + 3 × 1835 −
    // 3160 = 2445, so the band ends with cell 16.
    EXPECT_EQ(grid.cellsInBand(0, 3000), std::make_pair(5, 16));
    EXPECT_EQ(grid.cellAt(100, 100 + 2 * 1835 - 3160), 9);
    ThumbnailGrid empty;
    // An empty grid answers first > last, an empty range.
    EXPECT_EQ(empty.cellsInBand(0, 3000), std::make_pair(0, -1));
}

TEST(ThumbnailGrid, ShowFrameAppliesTheShiftState) {
    struct Case {
        const char* what;
        QList<int> before;
        int anchor, index, shift;
        QList<int> after;
    } cases[] = {
        {"plain press", {1, 3}, 1, 5, 0, {5}},
        {"ctrl on a selected cell", {2, 5}, 2, 5, 2, {2}},
        {"ctrl on an unselected cell", {2}, 2, 4, 2, {2, 4}},
        {"shift forward", {2}, 2, 5, 1, {2, 3, 4, 5}},
        {"shift back", {5}, 5, 2, 1, {2, 3, 4, 5}},
        {"shift toggles", {2, 4}, 2, 5, 1, {2, 3, 5}},
        {"shift on the anchor", {3}, 3, 3, 1, {3}},
    };
    for (const Case& c : cases) {
        ThumbnailGrid grid = gridOf(6);
        for (int i : c.before)
            grid.cell(i).selected = true;
        grid.setSelectionAnchor(c.anchor);
        // Shift 0 is a plain press, 1 is shift and 2 is ctrl. Shift toggles every cell from the
        // one after the anchor up to the index and leaves the anchor as it was. For example, {2,
        // 4} with anchor 2 and index 5 toggles 3, 4 and 5 and gives {2, 3, 5}. Every press moves
        // the anchor to the index.
        grid.showFrame(c.index, c.shift);
        EXPECT_EQ(selected(grid), c.after) << c.what;
        EXPECT_EQ(grid.selectionAnchor(), c.index) << c.what;
    }
}

TEST(ThumbnailGrid, CaptionsAndTheCurrentCell) {
    ThumbnailGrid grid;
    struct Case {
        QString name, caption;
    } cases[] = {
        {"abcdefghij", "      abcdefghij"},
        {"abcdefghijklmnopqrst", "abcdefghijklm..."},
        {"abcdefghijklmnop", "abcdefghijklm..."},
        {"abcdefghijklmno", " abcdefghijklmno"},
    };
    for (const Case& c : cases) {
        ThumbnailGrid::Cell cell;
        cell.fullName = c.name;
        // Captions fit in 16 characters. Shorter names are padded on the left to 16, so 10 letters
        // get 6 spaces. Names of 16 or more keep 13 characters plus "...", so 15 characters is the
        // longest name shown whole. fullName keeps the whole name either way.
        const int i = grid.addCell(cell);
        EXPECT_EQ(grid.cell(i).caption, c.caption);
        EXPECT_EQ(grid.cell(i).fullName, c.name);
    }
    // The anchor survives a new listing; a current index past the cells is none.
    grid.setSelectionAnchor(3);
    grid.setCurrentCellIndex(4);
    EXPECT_EQ(grid.currentCellIndex(), 4);
    grid.clear();
    EXPECT_EQ(grid.selectionAnchor(), 3);
    EXPECT_EQ(grid.currentCellIndex(), 0);
    // selectAll on a grid with no cells selects nothing.
    grid.selectAll();
    EXPECT_TRUE(selected(grid).isEmpty());
}

// Builds a row as the list holds it: each sub item carries a key, a text and a third value. The
// guid item's third value is the thumbnail GUID, and the type item repeats its type there. The
// version defaults to "1"; passing "" gives no version.
ListRowData fileRow(const QString& id, const QString& name, const QString& smallIcon,
                    const QString& thumb, const QString& checkedOutTo = {},
                    const QString& version = QStringLiteral("1"),
                    const QString& type = QStringLiteral("DWG")) {
    ListRowData r;
    r.key = QStringLiteral("FI") + id;
    r.text = name;
    r.smallIcon = smallIcon;
    r.subItems = {{QStringLiteral("type"), type, type},
                  {QStringLiteral("CheckedOutTo"), checkedOutTo, {}},
                  {QStringLiteral("guid"), QStringLiteral("G") + id, thumb},
                  {QStringLiteral("VersionNumber"), version, {}}};
    return r;
}

TEST(ThumbnailPass, CellsByItem) {
    const QString cached = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    const QString missing = QStringLiteral("fedcba9876543210fedcba9876543210");
    ListRowData folder;
    folder.key = QStringLiteral("ID7");
    folder.text = QStringLiteral("Plans");
    folder.smallIcon = QStringLiteral("closed");
    const QList<ListRowData> rows = {
        folder,
        fileRow("1", "a.dwg", "file", cached),
        fileRow("2", "b.dwg", "filecheckedout", cached, "bob"),
        fileRow("3", "c.dwg", "filecheckedout", {}, "bob"),
        fileRow("4", "d.dwg", "fileversion", {}, {}, "3"),
        fileRow("5", "e.url", "web", {}, {}, "", "URL"),
        fileRow("6", "f.dwg", "fileversion", missing, {}, "2"),
        fileRow("7", "g.dwg", "file", "../x"),
    };
    ThumbnailPassContext ctx;
    ctx.cachePath = QStringLiteral("/cache/");
    // Only the first GUID's cache path counts as present. No disk is read, and every other GUID
    // counts as uncached.
    ctx.exists = [&](const QString& path) { return path == "/cache/" + cached; };

    using P = ThumbnailGrid::Picture;
    struct Expect {
        P picture;
        bool flagged;
    };
    for (bool vc : {true, false}) {
        ctx.versionControl = vc;
        const ThumbnailPass pass = thumbnailPass(rows, ctx);
        ASSERT_EQ(pass.cells.size(), rows.size());
        // Under version control, checked-out rows 2 and 3 are flagged, and row 2's cached
        // thumbnail still wins over the checked-out icon. Both fileversion rows show VersionIcon,
        // row 6 even while its GUID is being fetched. Without version control, only cached
        // thumbnails differ from the file icon, and nothing is flagged.
        const QList<Expect> expected =
            vc ? QList<Expect>{{P::FolderIcon, false},  {P::Thumbnail, false},
                               {P::Thumbnail, true},    {P::FileIcon, true},
                               {P::VersionIcon, false}, {P::FileIcon, false},
                               {P::VersionIcon, false}, {P::FileIcon, false}}
               : QList<Expect>{{P::FolderIcon, false}, {P::Thumbnail, false}, {P::Thumbnail, false},
                               {P::FileIcon, false},   {P::FileIcon, false},  {P::FileIcon, false},
                               {P::FileIcon, false},   {P::FileIcon, false}};
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(pass.cells[i].key, rows[i].key) << i;
            EXPECT_EQ(pass.cells[i].fullName, rows[i].text) << i;
            EXPECT_EQ(pass.cells[i].picture, expected[i].picture) << vc << " " << i;
            EXPECT_EQ(pass.cells[i].checkedOut, expected[i].flagged) << vc << " " << i;
        }
        // A thumbnail cell's frameTag is cachePath joined directly to the GUID, so cachePath
        // carries its own trailing slash; icon cells leave frameTag empty.
        EXPECT_EQ(pass.cells[1].frameTag, "/cache/" + cached);
        EXPECT_TRUE(pass.cells[3].frameTag.isEmpty());
        // Only the well-formed GUID that is not cached is fetched; "../x" makes no path.
        ASSERT_EQ(pass.missing.size(), 1);
        EXPECT_EQ(pass.missing[0], std::make_pair(missing, "/cache/" + missing));
    }
}

} // namespace
} // namespace test_thumbnailgrid
