// The file list's pointer and key handling: the event order of a press, the pop-ups and the
// state after them, the keys under version control, the pointer shapes and select-all. The
// handlers are built with the list pane, the folder tree, version control and the thumbnail part.
#include "controlfixture.h"
#include "partfixture.h"

#include "docmgmt/control/filelist.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/listhandlers.h"
#include "docmgmt/model/permrequest.h"
#include "platform/forms/cursors.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace test_listhandlers {
namespace {

// A file element of the root folder; the attributes given replace the usual ones or add to them.
QString file(const QString& id, const QString& name, const QString& extra = QString()) {
    return rootFile(id, name, extra);
}

QString store(const QString& files) {
    return listable(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                    R"(CurrentUserID="5" CurrentGroupID="3">)"
                    R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)" +
                        files + "</folder>",
                    true);
}

// The list's handlers over the list pane, the folder tree, version control and the thumbnail
// part, as the control makes them; the deletes the keys start are counted, and a transfer, an
// open or a rename, which none of these tests starts, fails the test.
struct HandlerParts : ListTreeParts<VCParts>,
                      private ViewerStart,
                      private FileOpen,
                      private ItemDelete,
                      private ItemRename {
    using ListTreeParts<VCParts>::ListTreeParts;

    int deletes = 0; // the deletes of the selection

    ThumbnailViewCells viewCells{
        {.ctx = ctx, .examined = examined, .style = style, .surface = surface, .list = fileList}};
    ThumbnailPart thumbnails{{.ctx = ctx,
                              .examined = examined,
                              .focus = focus,
                              .surface = surface,
                              .cells = viewCells,
                              .tree = folderTree,
                              .menus = views.menus,
                              .style = style,
                              .enabling = enabling,
                              .layout = layout,
                              .list = fileList,
                              .viewer = *this,
                              .open = *this,
                              .deletes = *this,
                              .renames = *this}};
    ListHandlers handlers{{.ctx = ctx,
                           .examined = examined,
                           .focus = focus,
                           .surface = surface,
                           .list = fileList,
                           .tree = folderTree,
                           .menus = views.menus,
                           .style = style,
                           .enabling = enabling,
                           .layout = layout,
                           .thumbnails = thumbnails,
                           .viewer = *this,
                           .open = *this,
                           .deletes = *this}};

private:
    static void refuse(const char* step) { ADD_FAILURE() << "unexpected: " << step; }
    void openSelectedInViewer() override { refuse("an open in the viewer"); }
    void OpenWithNativeViewer() override { refuse("an open with the desktop's program"); }
    void openListFolder(int) override { refuse("a folder opened from the list"); }
    void DeleteSelectedItems() override { ++deletes; }
    void EditLabel(const QString&, const QString&, int, const QString&) override {
        refuse("a rename");
    }
};

class ListHandlersTest : public PartsTest<HandlerParts> {
protected:
    ListHandlersTest() {
        surface.resize(900, 600);
        surface.show();
        list = views.FileList;
        list->setGeometry(0, 0, 700, 400);
        list->show();
    }
    // A full load that must report nothing; the page's record starts afresh after it.
    void load(const QString& xml) { parts.loadReportingNothing(xml); }
    ListHandlers& handlers() { return parts.handlers; }
    QString examined() const {
        return parts.examined.request() ? parts.examined.request()->Name() : QString();
    }
    // A point in the row's first cell, in twips of the shown view as the list's events give them.
    QPointF at(const QString& key) {
        QAbstractItemView* v = list->shownView();
        const QRect r = v->visualRect(v->model()->index(list->indexOf(list->item(key)), 0));
        return QPointF(r.center().x() * 15.0, r.center().y() * 15.0);
    }
    KeyedList* list = nullptr;
};

TEST_F(ListHandlersTest, APressRaisesItsEventsInOrder) {
    load(store(file("10", "plan.dwg") + file("11", "site.dwg")));
    QStringList events;
    QObject::connect(list, &KeyedList::MouseDown, [&] { events << "MouseDown"; });
    QObject::connect(list, &KeyedList::ItemClick, [&] { events << "ItemClick"; });
    QObject::connect(list, &KeyedList::Click, [&] { events << "Click"; });
    QObject::connect(list, &KeyedList::MouseUp, [&] { events << "MouseUp"; });
    QAbstractItemView* v = list->shownView();
    const QRect r = v->visualRect(v->model()->index(list->indexOf(list->item("FI10")), 0));
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(events, QStringList({"MouseDown", "ItemClick", "Click"}));
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(events, QStringList({"MouseDown", "ItemClick", "Click", "MouseUp"}));
    EXPECT_EQ(examined(), "plan.dwg");
    EXPECT_EQ(parts.focus.lastButton(), 1);
    EXPECT_EQ(parts.focus.activePane(), "list");
}

TEST_F(ListHandlersTest, EmptySpaceAndAnUnreportedRelease) {
    load(store(file("10", "plan.dwg")));
    list->item("FI10").setSelected(true);
    // A right press and release beside the rows: the folder's state and the list's menu.
    handlers().FileList_MouseDown(2, 0, 30000, 30000);
    EXPECT_EQ(examined(), "Root");
    EXPECT_TRUE(handlers().pressPending());
    handlers().FileList_MouseUp(2, 0, 30000, 30000);
    ASSERT_EQ(forms.popupMenu.popups.size(), 1);
    EXPECT_EQ(forms.popupMenu.popups[0].menu, "mnuRootList");
    // A left press there whose release the list does not report: the next move completes it,
    // and the click beside the rows deselects them.
    handlers().FileList_MouseDown(1, 0, 30000, 30000);
    handlers().FileList_MouseMove(0, 0, 30000, 30000);
    EXPECT_FALSE(handlers().pressPending());
    EXPECT_EQ(parts.focus.lastButton(), 0);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(forms.popupMenu.popups.size(), 1);
    // After a reported release, moving off the rows keeps the selection.
    list->item("FI10").setSelected(true);
    handlers().FileList_MouseDown(1, 0, 30000, 30000);
    handlers().FileList_MouseUp(1, 0, 30000, 30000);
    list->item("FI10").setSelected(true);
    handlers().FileList_MouseMove(0, 0, 30000, 30000);
    EXPECT_TRUE(list->item("FI10").selected());
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(ListHandlersTest, FileMenuThenTheStateOfWhatIsLeft) {
    load(store(file("10", "plan.dwg") + file("11", "site.dwg")));
    // The chosen command removes the clicked row: the row now at its place is examined.
    QObject::connect(&views.menus.item("mnuFileDelete"), &MenuItem::Click,
                     [&] { list->removeItem("FI10"); });
    forms.popupMenu.choices = {"mnuFileDelete"};
    parts.focus.setLastButton(2);
    ListItem row = list->item("FI10");
    row.setSelected(true);
    handlers().FileList_ItemClick(list->indexOf(row));
    ASSERT_EQ(forms.popupMenu.popups.size(), 1);
    EXPECT_EQ(forms.popupMenu.popups[0].menu, "mnuRootFile");
    EXPECT_EQ(examined(), "site.dwg");
    EXPECT_TRUE(list->item("FI11").selected());

    // Removing the last row leaves the state of the item's parent folder.
    QObject::connect(&views.menus.item("mnuFileCut"), &MenuItem::Click,
                     [&] { list->clearItems(); });
    forms.popupMenu.choices = {"mnuFileCut"};
    parts.focus.setLastButton(2);
    row = list->item("FI11");
    row.setSelected(true);
    handlers().FileList_ItemClick(list->indexOf(row));
    EXPECT_EQ(examined(), "Root");
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(ListHandlersTest, KeysUnderVersionControl) {
    parts.switchOn();
    load(store(file("10", "plan.dwg", R"(FileStatus="CHECKEDOUT" CheckedOutTo="Bob")") +
               file("11", "site.dwg")));
    list->setSelectedItem(list->item("FI10"));
    handlers().FileList_KeyDown(46, 0);
    handlers().FileList_KeyDown(113, 0);
    EXPECT_EQ(parts.deletes, 0);
    auto editing = [&] {
        auto* editor = list->shownView()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    };
    EXPECT_FALSE(editing()) << "no label edit";
    handlers().FileList_KeyDown(65, 2);
    EXPECT_EQ(list->selectedItems().size(), list->count());
    EXPECT_EQ(parts.focus.lastButton(), 0);
    list->setSelectedItem(list->item("FI11"));
    handlers().FileList_KeyDown(46, 0);
    EXPECT_EQ(parts.deletes, 1);
    handlers().FileList_KeyDown(113, 0);
    EXPECT_TRUE(editing());
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(ListHandlersTest, PointerShapesAndTheOpeningState) {
    load(store(file("10", "plan.dwg") + file("12", "link", R"(Type="URL")")));
    const QPointF link = at("FI12");
    handlers().FileList_MouseMove(0, 0, float(link.x()), float(link.y()));
    EXPECT_EQ(mousePointer(list), MousePointer::Custom);
    EXPECT_EQ(list->cursor().shape(), Qt::PointingHandCursor);
    const QPointF folder = at("ID2");
    handlers().FileList_MouseMove(0, 0, float(folder.x()), float(folder.y()));
    EXPECT_EQ(mousePointer(list), MousePointer::Default);
    // While an open is pending, moves change nothing.
    parts.layout.setState(ControlLayout::eOpeningFile);
    handlers().FileList_MouseMove(0, 0, float(link.x()), float(link.y()));
    EXPECT_EQ(mousePointer(list), MousePointer::Default);
    parts.layout.setState(ControlLayout::eDefault);
    // A move releases the view toolbar's buttons whose menus are closed.
    views.ViewTool->button("view").setValue(true);
    handlers().FileList_MouseMove(0, 0, float(folder.x()), float(folder.y()));
    EXPECT_FALSE(views.ViewTool->button("view").value());
}

} // namespace
} // namespace test_listhandlers
