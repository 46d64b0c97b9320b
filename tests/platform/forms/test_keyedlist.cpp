// The keyed list's members for the file list: rows in bulk and built anew in place, the current
// item and selection with shift keys, header clicks, tool tips and colours over the cells, and
// label edits.
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/keyedlist.h"
#include "support/qtapp.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace test_keyedlist {
namespace {

// Builds a row with the "file" small icon and two sub-items, "number" showing "N-" plus the text
// and "size" whose last two fields both hold the size; row("FI1", "a", "10") shows the cells "a",
// "N-a" and "10".
ListRowData row(const QString& key, const QString& text, const QString& size = QString()) {
    ListRowData r;
    r.key = key;
    r.text = text;
    r.smallIcon = "file";
    r.subItems = {{"number", "N-" + text, ""}, {"size", size, size}};
    return r;
}

// Columns get indexes 0 Name, 1 Number, 2 Size and 3 GUID in the order they are added, and cell()
// and the header checks rely on that order; the list is shown so its view and header exist before
// a test touches them.
class KeyedListTest : public ::testing::Test {
protected:
    KeyedListTest() {
        list.addColumn("Name", "Name", 2500);
        list.addColumn("Number", "Number", 1500);
        list.addColumn("Size", "Size", 1000, KeyedList::Align::Right);
        list.addColumn("GUID", "Thumbnail", 0);
        list.resize(600, 300);
        list.show();
    }
    // Reads every row's key in display order, so a test compares the whole order at once, empty
    // keys included.
    QStringList keys() const {
        QStringList result;
        for (int r = 0; r < list.count(); ++r)
            result << list.itemAt(r).key();
        return result;
    }
    // Keys in the order selectedItems returns them, which the tests expect to be row order.
    QStringList selected() {
        QStringList result;
        for (const ListItem& i : list.selectedItems())
            result << i.key();
        return result;
    }
    // What the shown view reads from a cell.
    QVariant cell(int r, int c, int role = Qt::DisplayRole) const {
        // Going through the view's model checks what is displayed, not only what the list stores.
        const QAbstractItemModel* model = list.shownView()->model();
        return model->data(model->index(r, c), role);
    }
    // Members are built in declaration order, so the application exists before the widget; Qt
    // cannot create a widget without one.
    QApplication* app = qtApp(); // before the list
    // Mutable so the const helpers keys() and cell() can call list methods that are not const.
    mutable KeyedList list;
};

TEST_F(KeyedListTest, RowsInBulkKeepTheHeaderAndStopAtADuplicateKey) {
    auto* header = qobject_cast<QTreeView*>(list.shownView())->header();
    // A section the user resized must survive both the bulk add and clearItems below.
    header->resizeSection(1, 77); // as the user left it
    list.addItem("ID1", "folder", "largefolder", "closed");
    // A row with an empty key is accepted next to keyed rows.
    list.addItems({row("FI1", "a", "10"), row("", "placeholder"), row("FI2", "b")});
    EXPECT_EQ(keys(), QStringList({"ID1", "FI1", "", "FI2"}));
    EXPECT_EQ(cell(1, 2).toString(), "10");
    EXPECT_TRUE(Qt::Alignment(cell(1, 2, Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
    EXPECT_EQ(header->sectionSize(1), 77);
    EXPECT_TRUE(header->isSectionHidden(3)) << "a width of 0 stays hidden";
    // Sub-item indexes count from 0 in the order they were given, so index 1 is the second
    // sub-item, "size".
    EXPECT_EQ(list.item("FI1").subItemKey(1), "size");

    try {
        // FI1 is already taken: FI3 ahead of it stays in the list and FI4 after it is never added,
        // as the keys below show.
        list.addItems({row("FI3", "c"), row("FI1", "again"), row("FI4", "d")});
        ADD_FAILURE() << "a duplicate key was taken";
    } catch (const VbError& e) {
        // The list reports a taken key with this error number.
        EXPECT_EQ(e.number, 35602);
    }
    EXPECT_EQ(keys(), QStringList({"ID1", "FI1", "", "FI2", "FI3"}));

    // Removal by index takes out the row with the empty key, which no key lookup could name.
    list.removeItemAt(2);
    EXPECT_EQ(keys(), QStringList({"ID1", "FI1", "FI2", "FI3"}));
    list.clearItems();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(header->sectionSize(1), 77);
    // findItem returns a null item for a key that is no longer present.
    EXPECT_TRUE(list.findItem("FI1").isNull());
}

TEST_F(KeyedListTest, ARowBuiltAnewKeepsItsPlaceAndSelection) {
    list.addItems({row("FI1", "a"), row("FI2", "b"), row("FI3", "c")});
    // The old row is ghosted and selected so the test can show which state the replacement drops
    // (ghosting) and which it keeps (selection).
    list.item("FI2").setGhosted(true);
    list.setSelectedItem(list.item("FI2"));
    ListRowData replacement = row("FI9", "z", "5");
    replacement.toolTip = "Checked out to: Bob";
    replacement.foreColor = RGB(0, 0, 255);
    // The row at index 1 is swapped for one with a new key; FI2 vanishes and FI9 takes its place
    // and its selection.
    list.replaceItem(1, replacement);
    EXPECT_EQ(keys(), QStringList({"FI1", "FI9", "FI3"}));
    EXPECT_TRUE(list.findItem("FI2").isNull());
    EXPECT_EQ(selected(), QStringList({"FI9"}));
    EXPECT_FALSE(list.item("FI9").ghosted());
    EXPECT_EQ(cell(1, 2).toString(), "5");
    // The tool tip is expected on each of the three visible cells, not only on the first one.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(cell(1, c, Qt::ToolTipRole).toString(), "Checked out to: Bob") << c;
    EXPECT_EQ(cell(1, 0, Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
    try {
        // Row 2 already holds FI3, so replacing row 0 with that key is refused with the same error
        // as a duplicate in a bulk add.
        list.replaceItem(0, row("FI3", "dup"));
        ADD_FAILURE() << "a key of another row was taken";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, 35602);
    }
}

// Rows put in a new order keep their handles, selection, current item and check state; each
// change of the rows counts, a selection does not.
TEST_F(KeyedListTest, ReorderedRowsKeepTheirStateAndEveryRowChangeCounts) {
    // Checkboxes are turned on so the check state can be shown to survive the reorder.
    list.setCheckboxes(true);
    list.addItems({row("FI1", "a"), row("FI2", "b"), row("FI3", "c"), row("FI4", "d")});
    const ListItem b = list.item("FI2");
    list.item("FI3").setChecked(true);
    list.setSelectedItem(list.item("FI4"));
    // Mode 2 adds FI2 to the selection and makes it the current item, so two rows are selected
    // before the reorder.
    list.setSelectedItem(b, 2);
    quint64 seen = list.revision();
    // Entry i names the old index of the new row i: old FI1 FI2 FI3 FI4 with {3, 1, 0, 2} become
    // FI4 FI2 FI1 FI3.
    list.reorderItems({3, 1, 0, 2});
    EXPECT_EQ(keys(), QStringList({"FI4", "FI2", "FI1", "FI3"}));
    EXPECT_NE(list.revision(), seen);
    // The handle taken before the reorder follows its row to index 1.
    EXPECT_EQ(list.indexOf(b), 1);
    EXPECT_EQ(list.itemAt(1), b);
    EXPECT_EQ(selected(), QStringList({"FI4", "FI2"}));
    EXPECT_EQ(list.selectedItem().key(), "FI2");
    EXPECT_TRUE(list.item("FI3").checked());
    // Sub-items move with their row: old row FI3 now sits at index 3 with "N-c".
    EXPECT_EQ(cell(3, 1).toString(), "N-c");

    // Three non-permutations: one index too few, a repeated index and an index past the end; each
    // one throws and leaves the order untouched.
    for (const std::vector<int>& bad :
         {std::vector<int>{0, 1, 2}, std::vector<int>{0, 1, 1, 2}, std::vector<int>{0, 1, 2, 4}}) {
        try {
            list.reorderItems(bad);
            ADD_FAILURE() << "not a permutation was taken";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, 5);
        }
    }
    EXPECT_EQ(keys(), QStringList({"FI4", "FI2", "FI1", "FI3"}));

    // Each entry must move the revision; the index printed on failure names the change that did
    // not.
    const std::vector<std::function<void()>> changes{
        [&] { list.item("FI1").setTag("t"); },
        [&] { list.item("FI1").setSubItemTag("size", "9"); },
        [&] { list.item("FI1").setText("x"); },
        [&] { list.item("FI1").setGhosted(true); },
        [&] { list.item("FI1").setChecked(true); },
        [&] { list.replaceItem(0, row("FI5", "e")); },
        [&] { list.addItem("FI6", "f"); },
        [&] { list.removeItem("FI6"); },
        [&] { list.sortItems("Name", true); },
        [&] { list.clearItems(); },
    };
    for (size_t c = 0; c < changes.size(); ++c) {
        seen = list.revision();
        changes[c]();
        EXPECT_NE(list.revision(), seen) << c;
    }
    // The rows are added again after clearItems so there is something left to select.
    list.addItems({row("FI1", "a"), row("FI2", "b")});
    seen = list.revision();
    list.setSelectedItem(list.item("FI1"));
    list.clearSelection();
    // Selecting and clearing the selection leave the revision where it was.
    EXPECT_EQ(list.revision(), seen);
}

// The rows keep the images they were given: a list that outlives its image lists (a closing
// dialog's list painting once more) still paints them.
TEST_F(KeyedListTest, RowsKeepTheirImagesWhenTheImageListsGo) {
    // Held by a unique_ptr so the image list can be destroyed partway through the test.
    auto images = std::make_unique<ImageList>();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images->add("file", red);
    list.setImageLists(images.get(), images.get());
    list.addItems({row("FI1", "a"), row("FI2", "b")});
    list.addItem("FI3", "c", "file", "file");
    // The image lists are gone before the ghosting and the paint below, so both must work from
    // images the rows already hold.
    images.reset();
    list.item("FI2").setGhosted(true);
    // Grabbing the viewport forces a paint with the image lists already destroyed.
    const QImage shot = list.shownView()->viewport()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    for (int r = 0; r < 3; ++r) {
        const QIcon icon = cell(r, 0, Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull()) << r;
        const QColor centre = icon.pixmap(16, 16).toImage().pixelColor(8, 8);
        // Rows 0 and 2 keep the pure red centre; row 1, ghosted after the lists were gone, must
        // not.
        EXPECT_EQ(centre == QColor(Qt::red), r != 1) << r << " (the ghosted row is faded)";
    }
}

TEST_F(KeyedListTest, CurrentItemAndSelectionWithShiftKeys) {
    list.addItems({row("FI1", "a"), row("FI2", "b"), row("FI3", "c"), row("FI4", "d")});
    list.setSelectedItem(list.item("FI2"));
    EXPECT_EQ(selected(), QStringList({"FI2"}));
    // The range runs from the current item FI2 through FI4, and FI4 becomes the current item.
    list.setSelectedItem(list.item("FI4"), 1); // Shift: the range from the current item
    EXPECT_EQ(selected(), QStringList({"FI2", "FI3", "FI4"}));
    EXPECT_EQ(list.selectedItem().key(), "FI4");
    // Toggling FI3 off leaves the two ends of the earlier range selected.
    list.setSelectedItem(list.item("FI3"), 2); // Ctrl: toggled, the others kept
    EXPECT_EQ(selected(), QStringList({"FI2", "FI4"}));
    list.setSelectedItem(list.item("FI1"));
    EXPECT_EQ(selected(), QStringList({"FI1"}));
    // A null item clears the current item.
    list.setSelectedItem(ListItem());
    EXPECT_TRUE(list.selectedItem().isNull());
    list.clearSelection();
    EXPECT_TRUE(selected().isEmpty());
}

TEST_F(KeyedListTest, HeaderClicksNameTheColumnAndLabelEditsReportTheText) {
    QStringList clicked;
    QObject::connect(&list, &KeyedList::ColumnClick, [&](const QString& k) { clicked << k; });
    QHeaderView* header = qobject_cast<QTreeView*>(list.shownView())->header();
    // The click lands 5 pixels into section 2 at half the header's height; the signal carries the
    // column's key "Size", not its index.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(clicked, QStringList({"Size"}));

    list.addItems({row("FI1", "a"), row("FI2", "b")});
    QStringList edited;
    QObject::connect(&list, &KeyedList::AfterLabelEdit,
                     [&](const ListItem& i, const QString& t) { edited << i.key() + "=" + t; });
    list.startLabelEdit(list.item("FI2"));
    // The editor opened by startLabelEdit is found as a line edit child of the view.
    auto* editor = list.shownView()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits after the key
    EXPECT_EQ(edited, QStringList({"FI2=renamed"}));
    // The cell is not editable through its flags, so a label edit can only begin through
    // startLabelEdit.
    EXPECT_FALSE(list.shownView()->model()->index(1, 0).flags() & Qt::ItemIsEditable)
        << "manual edits only";
}

} // namespace
} // namespace test_keyedlist
