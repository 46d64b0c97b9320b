// The view menus on a context of their own, with no control around them: a real page channel,
// a recording list and recording version-control updates.
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/versioncontrol.h"
#include "docmgmt/control/viewmenus.h"
#include "docmgmt/model/permrequest.h"
#include "kit/cls_language.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class ViewMenusTest : public ::testing::Test, private ListPane, private VersionUpdates {
protected:
    ViewMenusTest() {
        lang->SetLanguageStrings("<Lang><DM.AccDeny v=\"Access denied\"/></Lang>");
        views.FileTool->addButton("find", ToolButton::Style::Check);
        views.ViewTool->addButton("view", ToolButton::Style::Check);
        views.FileList->setTag("ID7");
    }

    bool checked(const QString& menu, int index) {
        return views.menus.item(QStringLiteral("%1(%2)").arg(menu).arg(index)).checked();
    }

    QApplication* app = qtApp();
    FakeForms forms;
    std::shared_ptr<cls_Language> lang = std::make_shared<cls_Language>();
    QWidget surface;
    ControlViews views{&surface};
    QList<int> sentActions;
    ControlChannel channel{lang, surface, [this](const QVariant& action, const QVariant&) {
                               sentActions << action.toInt();
                           }};
    ControlServices services;
    ControlContext ctx{channel, services, lang};
    ExaminedItem examined{ctx};
    ViewStyle style;
    QStringList listed;       // the folders listed again, by key
    QList<int16_t> vcUpdates; // the version-control update modes
    ControlLayout layout{ctx, surface, views, style, *this, [](int) {}};
    ViewMenus menus{
        ctx,    examined, surface, {*views.ViewTool, *views.FileTool, views.menus, *views.FileList},
        style,  layout,   *this,   *this,
        nullptr};

private:
    QString listTag() const override { return views.FileList->tag(); }
    FileListRows& rows() override { throw std::logic_error("the view menus read no rows"); }
    void LoadListView(const QString& key) override { listed << key; }
    bool thumbnailView() const override { return style.thumbnails(); }
    void setListTag(const QString& key) override { views.FileList->setTag(key); }
    void setActivePaneList() override {}
    void SetVCUI(int16_t mode, const QString&) override { vcUpdates << mode; }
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
    EXPECT_TRUE(sentActions.isEmpty()) << "no error reached the page";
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
    EXPECT_TRUE(sentActions.isEmpty());
}

} // namespace
