// The view menus on parts of their own, with no control around them: a real page channel, the
// list pane whose style and columns they set, a recording listing and recording version-control
// updates.
#include "partfixture.h"

#include "docmgmt/control/filelist.h"
#include "docmgmt/control/viewmenus.h"
#include "docmgmt/model/permrequest.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace test_viewmenus {
namespace {

// The version-control updates by mode.
struct RecordedUpdates final : VersionUpdates {
    void SetVCUI(int16_t mode, const QString&) override { modes << mode; }
    QList<int16_t> modes;
};

// The menus' parts: the list pane shows the style and the columns; the listings the menus ask
// for are recorded (by folder key) in place of a listing, and so are the version-control
// updates of the menus and the layout.
struct MenuParts : PaneParts, private ListPane {
    explicit MenuParts(const ControlServices& services) : PaneParts(services) {
        passOn = &recorded;
        views.FileList->setTag("ID7");
    }
    ~MenuParts() override { passOn = nullptr; }

    QStringList listed; // the folders listed again, by key
    RecordedUpdates recorded;
    ViewMenus menus{{.ctx = ctx,
                     .examined = examined,
                     .surface = surface,
                     .widgets = {.viewTool = *views.ViewTool,
                                 .fileTool = *views.FileTool,
                                 .menus = views.menus},
                     .style = style,
                     .layout = layout,
                     .list = *this,
                     .look = fileList,
                     .updates = recorded,
                     .thumbnails = nullptr}};

private:
    QString listTag() const override { return fileList.listTag(); }
    FileListRows& rows() override { throw std::logic_error("the view menus read no rows"); }
    void LoadListView(const QString& key) override { listed << key; }
    bool thumbnailView() const override { return style.thumbnails(); }
    void setListTag(const QString& key) override { fileList.setListTag(key); }
    void setActivePaneList() override {}
};

class ViewMenusTest : public PartsTest<MenuParts> {
protected:
    ViewMenusTest() { lang->SetLanguageStrings("<Lang><DM.AccDeny v=\"Access denied\"/></Lang>"); }

    bool checked(const QString& menu, int index) {
        return views.menus.item(QStringLiteral("%1(%2)").arg(menu).arg(index)).checked();
    }

    ViewStyle& style = parts.style;
    ViewMenus& menus = parts.menus;
    QStringList& listed = parts.listed;
    QList<int16_t>& vcUpdates = parts.recorded.modes;
    QList<FakePage::Request>& sent = page->requests;
};

TEST_F(ViewMenusTest, AViewChosenFromEitherMenuListsTheFolderAgainInIt) {
    struct Case {
        int index;
        bool fromToolMenu;
        KeyedList::View style;
        bool find; // the find button is enabled in the report view only
    };
    const Case cases[] = {
        {ListView::SmallIcons, false, KeyedList::View::SmallIcon, false},
        {ListView::Report, true, KeyedList::View::Report, true},
        {ListView::LargeIcons, true, KeyedList::View::Icon, false},
        {ListView::List, false, KeyedList::View::List, false},
    };
    ToolButton& find = views.FileTool->button("find");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        listed.clear();
        vcUpdates.clear();
        views.ViewTool->button("view").setValue(true);
        menus.chooseView(c.index, c.fromToolMenu);
        EXPECT_EQ(style.current(), c.index);
        EXPECT_EQ(views.FileList->view(), c.style);
        EXPECT_EQ(find.enabled(), c.find);
        EXPECT_FALSE(views.ViewTool->button("view").value());
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(checked("mnuViewItem", i), i == c.index) << i;
            EXPECT_EQ(checked("mnuToolViewItem", i), i == c.index) << i;
        }
        EXPECT_EQ(listed, QStringList({"ID7"}));
        EXPECT_EQ(vcUpdates, QList<int16_t>({2}));
    }
    EXPECT_TRUE(sent.isEmpty()) << "no error reached the page";
}

// The thumbnail view needs the rights to list the folder and to read its rights; without them
// the user is told and nothing changes.
TEST_F(ViewMenusTest, TheThumbnailViewIsRefusedWithoutTheRightToListAndReadRights) {
    menus.chooseView(ListView::Report, false);
    listed.clear();
    views.ViewTool->button("view").setValue(true);
    menus.chooseView(ListView::Thumbnails, true); // no permission object, not an administrator
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Access denied");
    EXPECT_EQ(forms.msgBox.calls[0].icon, 16);
    EXPECT_EQ(style.current(), ListView::Report);
    EXPECT_TRUE(checked("mnuViewItem", ListView::Report));
    EXPECT_FALSE(views.ViewTool->button("view").value());
    EXPECT_TRUE(listed.isEmpty());

    ctx.isAdmin = true;
    menus.chooseView(ListView::Thumbnails, true);
    EXPECT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(style.current(), ListView::Thumbnails);
    EXPECT_TRUE(checked("mnuToolViewItem", ListView::Thumbnails));
    EXPECT_EQ(listed, QStringList({"ID7"}));
    EXPECT_TRUE(sent.isEmpty());
}

// A column item flips its check mark and hides or shows its column at the item's width; the
// columns' drop-down opens over the details view only.
TEST_F(ViewMenusTest, AColumnItemHidesOrShowsItsColumnAndItsMenuNeedsTheDetailsView) {
    KeyedList& list = *views.FileList;
    list.addColumn("Name", "Name", 2500);
    list.addColumn("Size", "Size", 1000);
    struct Case {
        const char* item;
        const char* column;
        bool shown;
        int width;
    };
    const Case cases[] = {
        {"mnuColSize", "Size", false, 0},
        {"mnuColSize", "Size", true, 1000},
        {"mnuColName", "Name", false, 0},
        {"mnuColName", "Name", true, 2500},
    };
    ToolButton& columns = views.ViewTool->button("selectcolumns");
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.item).arg(c.shown).toStdString());
        columns.setValue(true);
        menus.chooseColumn(c.item);
        EXPECT_EQ(views.menus.item(c.item).checked(), c.shown);
        EXPECT_EQ(list.columnWidth(c.column), c.width);
        EXPECT_FALSE(columns.value());
    }
    EXPECT_EQ(list.columnWidth("Name"), 2500) << "the other column keeps its width";

    menus.chooseView(ListView::Report, false);
    columns.setValue(true);
    menus.ViewTool_ButtonClick("selectcolumns");
    ASSERT_EQ(forms.popupMenu.popups.size(), 1);
    EXPECT_EQ(forms.popupMenu.popups[0].menu, "mnuSelectColumns");
    menus.chooseView(ListView::List, false);
    columns.setValue(true);
    menus.ViewTool_ButtonClick("selectcolumns");
    EXPECT_EQ(forms.popupMenu.popups.size(), 1);
    EXPECT_TRUE(sent.isEmpty());
}

} // namespace
} // namespace test_viewmenus
