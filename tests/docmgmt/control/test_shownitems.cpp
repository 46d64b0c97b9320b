// The selection as the commands see it: the list's rows, or the thumbnail view's cells while
// the view style is the thumbnail view.
#include "docmgmt/control/shownitems.h"
#include "docmgmt/control/viewstyle.h"
#include "partfixture.h"
#include "vcfixture.h"

namespace {

using ShownParts = ListTreeParts<VCParts>;

class ShownItemsTest : public PartsTest<ShownParts> {
protected:
    ShownItemsTest() {
        // The language strings are set before the store is loaded; every test starts with vcStore
        // loaded.
        lang->SetLanguageStrings(QString::fromLatin1(kVCLanguage));
        parts.loadReportingNothing(vcStore());
    }
    Selection& selection() { return parts.shown; }
    KeyedList& list() { return *views.FileList; }
    // Selects the rows with these keys; the last one becomes the current row.
    void selectRows(const QStringList& keys) {
        for (const QString& key : keys)
            list().setSelectedItem(list().findItem(key), 2);
    }
    // The thumbnail view with three cells: the second and third selected, the first current.
    void showCells(int current = 1) {
        // The style is switched before the cells are listed; each cell is key, caption, full name,
        // selected, cut-marked, so FI10 starts cut-marked.
        parts.style.set(ListView::Thumbnails);
        parts.cells.list({{"FI10", "plan", "plan.dwg", false, true},
                          {"FI11", "mine", "mine.dwg", true, false},
                          {"FI12", "theirs", "theirs.dwg", true, false}},
                         current);
    }
    static QStringList keysOf(const QList<ShownItem>& items) {
        QStringList keys;
        for (const ShownItem& item : items)
            keys << item.key;
        return keys;
    }
    static int raisedBy(const std::function<void()>& body) {
        try {
            // Returns the VbError's number, or 0 when the body returns normally; other exceptions
            // propagate.
            body();
        } catch (const VbError& e) {
            return e.number;
        }
        return 0;
    }
};

TEST_F(ShownItemsTest, TheListRowsAreTheItemsOutsideTheThumbnailView) {
    selectRows({"FI10", "FI12"});
    // Outside the thumbnail view every row is an item, selected or not; FI12, selected last, is
    // the current row and the one to open.
    const QList<ShownItem> items = selection().items();
    ASSERT_EQ(items.size(), list().count());
    for (const ShownItem& item : items) {
        EXPECT_EQ(item.key, list().itemAt(item.position).key());
        EXPECT_EQ(item.caption, list().itemAt(item.position).text());
        EXPECT_EQ(item.name, item.caption);
        EXPECT_EQ(item.selected, item.key == "FI10" || item.key == "FI12")
            << item.key.toStdString();
    }
    EXPECT_EQ(keysOf(selection().selectedItems()), (QStringList{"FI10", "FI12"}));
    // selectedKeys and selectedElements follow the same selection; the elements come from the
    // folder document, so the second, FI12's, is named theirs.dwg.
    EXPECT_EQ(selectedKeys(selection()), (QStringList{"FI10", "FI12"}));
    const QList<XmlNode> elements = selectedElements(selection(), ctx.folders);
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements[1].attribute("Name"), "theirs.dwg");
    ASSERT_TRUE(selection().currentItem());
    EXPECT_EQ(selection().currentItem()->key, "FI12");
    EXPECT_EQ(selection().requireCurrentItem().key, "FI12");
    EXPECT_EQ(selection().itemToOpen()->key, "FI12");
    EXPECT_EQ(selection().shownRows(), &parts.fileList);
}

TEST_F(ShownItemsTest, TheCellsAreTheItemsInTheThumbnailView) {
    selectRows({"FI10"}); // rows the cells hide
    showCells();
    const QList<ShownItem> items = selection().items();
    EXPECT_EQ(keysOf(items), (QStringList{"FI10", "FI11", "FI12"}));
    EXPECT_EQ(items[0].caption, "plan");
    EXPECT_EQ(items[0].name, "plan.dwg");
    EXPECT_TRUE(items[0].cutMarked);
    EXPECT_EQ(items[2].position, 2);
    // The list's selection does not count in the thumbnail view: the selected items are the cells
    // FI11 and FI12.
    EXPECT_EQ(keysOf(selection().selectedItems()), (QStringList{"FI11", "FI12"}));
    // The current cell is the first; an open takes the first selected one.
    EXPECT_EQ(selection().currentItem()->key, "FI10");
    EXPECT_EQ(selection().itemToOpen()->key, "FI11");
    // The cells have no shown rows, while listRows still gives the file list behind them.
    EXPECT_EQ(selection().shownRows(), nullptr);
    EXPECT_EQ(&selection().listRows(), &parts.fileList);
}

TEST_F(ShownItemsTest, ACommandWithoutACurrentItemRaisesAsItsViewDoes) {
    struct Case {
        const char* name;
        bool cells;
        int raised;
    };
    // With no current item, requireCurrentItem raises ObjectNotSet on the rows and SubscriptRange
    // on the cells, with current index 0.
    for (const Case& c : {Case{"no current row", false, VbErr::ObjectNotSet},
                          Case{"no current cell", true, VbErr::SubscriptRange}}) {
        SCOPED_TRACE(c.name);
        // The style is reset to the report view each case, since the cells case switches it.
        parts.style.set(ListView::Report);
        list().setSelectedItem(ListItem());
        if (c.cells)
            showCells(0);
        EXPECT_FALSE(selection().currentItem());
        EXPECT_EQ(raisedBy([&] { selection().requireCurrentItem(); }), c.raised);
    }
    // No selected cell: nothing to open.
    showCells(1);
    // Both selected cells are deselected, so itemToOpen has nothing to return.
    parts.cells.listed[1].selected = parts.cells.listed[2].selected = false;
    EXPECT_FALSE(selection().itemToOpen());
}

TEST_F(ShownItemsTest, TheCutMarksFollowTheShownItemsAndAreAllTakenOff) {
    const int plan = list().indexOf(list().findItem("FI10"));
    // Outside the cell view the index is the row's position in the list.
    selection().markCut(plan, true);
    EXPECT_TRUE(list().findItem("FI10").ghosted());
    selection().markCut(list().count(), true); // past the rows: nothing
    showCells();
    // In the cell view the index is the cell's position, so cell 1 (FI11) is marked and its row is
    // not.
    selection().markCut(1, true);
    EXPECT_TRUE(parts.cells.listed[1].cutMarked);
    EXPECT_FALSE(list().findItem("FI11").ghosted());
    // Every mark goes, on the rows the cells hide as on the cells.
    selection().clearCutMarks();
    EXPECT_FALSE(list().findItem("FI10").ghosted());
    for (const ThumbnailCell& cell : parts.cells.listed)
        EXPECT_FALSE(cell.cutMarked) << cell.key.toStdString();
}

TEST_F(ShownItemsTest, TheRenameAndTheCaptionGoToTheShownView) {
    showCells(2);
    // setCaption sets cell 2 by its 0-based position, FI12's cell.
    selection().setCaption(2, "new", "new.dwg");
    EXPECT_EQ(parts.cells.listed[2].caption, "new");
    EXPECT_EQ(parts.cells.listed[2].fullName, "new.dwg");
    selection().setCaption(3, "past", "past.dwg"); // outside the cells: nothing
    // In the cell view a rename starts a caption edit on the cells, and no label editor opens on
    // the list.
    selection().startRename();
    EXPECT_EQ(parts.cells.captionEditsStarted, 1);
    EXPECT_EQ(list().labelEditor(), nullptr);
}

TEST_F(ShownItemsTest, ARelistShowsTheListedFolderAnew) {
    ctx.folders.setAttribute(ctx.folders.GetXMlNode("FI10"), "Name", "renamed.dwg");
    // relist rebuilds the rows from the document, so the name changed in the folder document
    // shows.
    selection().relist();
    EXPECT_EQ(list().findItem("FI10").text(), "renamed.dwg");
}

} // namespace
