// Display modes: the views, toolbar buttons and menu items of each mode, applied at every full
// load from the first "Mode" the folder XML carried. The layout is built on its own
// collaborators; version control in the bare-list mode takes the whole control.
#include "controlfixture.h"
#include "partfixture.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QPushButton>
#include <memory>

namespace test_displaymodes {
namespace {

QString folderXml(const QString& attributes) {
    return QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                   R"(CurrentUserID="5" CurrentGroupID="3" %1/>)")
        .arg(attributes);
}

QString withMode(const QString& mode) {
    return folderXml(mode.isNull() ? QString() : QString("Mode=\"%1\"").arg(mode));
}

const QStringList kBareListMenus = {"mnuUpload",          "mnuLink",
                                    "mnuLine4",           "mnuListPaste",
                                    "mnuLine5",           "mnuNew",
                                    "mnuFileRename",      "mnuFileDelete",
                                    "mnuFileCut",         "mnuFileProperties",
                                    "mnuListPermissions", "mnuFileComments",
                                    "mnuLine7",           "mnuLine8"};

class DisplayModeTest : public PartTest {
protected:
    LayoutParts parts{services};
    ControlViews& v = parts.views;
    std::unique_ptr<FakePage>& page = parts.page;
    ControlLayout& layout = parts.layout;
    QStringList fileToolKeys() {
        QStringList keys;
        for (ToolButton* b : v.FileTool->buttons())
            keys << b->key();
        return keys;
    }
};

TEST_F(DisplayModeTest, ModeTwoIsABareListAndARepeatedLoadReportsNothing) {
    const int viewToolLeft = twips::left(v.ViewTool);
    parts.load(withMode("2"));
    EXPECT_EQ(fileToolKeys(), (QStringList{"download", "Sep2", "tessorviewer", "nativeviewer",
                                           "find", "Sep4", "about", "Sep6"}));
    // Nine buttons and three separators went.
    const int removed = 9 * Toolbar::kButtonWidth + 3 * Toolbar::kSeparatorWidth;
    EXPECT_EQ(twips::left(v.ViewTool), viewToolLeft - removed);
    for (const QString& menu : kBareListMenus)
        EXPECT_FALSE(v.menus.item(menu).visible()) << menu.toStdString();
    EXPECT_TRUE(v.menus.item("mnuOpen").visible());
    EXPECT_TRUE(v.FileTree->isHidden());
    EXPECT_FALSE(v.FileList->isHidden());
    EXPECT_TRUE(v.LinkedFileList->isHidden());
    EXPECT_TRUE(v.cmdAddLink->isHidden());
    EXPECT_EQ(twips::left(v.FileList), 0);
    EXPECT_EQ(twips::width(v.FileList), twips::width(&parts.surface));
    EXPECT_EQ(twips::top(v.FileList), Toolbar::kButtonHeight);
    EXPECT_EQ(twips::height(v.FileList), twips::height(&parts.surface) - Toolbar::kButtonHeight);

    parts.load(withMode("2"));
    EXPECT_EQ(fileToolKeys().size(), 8);
    EXPECT_EQ(twips::left(v.ViewTool), viewToolLeft - removed);
    EXPECT_TRUE(page->errorDescriptions().isEmpty())
        << page->errorDescriptions().join("|").toStdString();
}

TEST_F(DisplayModeTest, TheModeIsTakenFromTheFirstLoadThatCarriesIt) {
    parts.load(withMode(QString()));
    EXPECT_FALSE(v.FileTree->isHidden());
    EXPECT_EQ(fileToolKeys().size(), 20);
    parts.load(withMode("2"));
    EXPECT_TRUE(v.FileTree->isHidden());
    parts.load(withMode("1"));
    EXPECT_TRUE(v.FileTree->isHidden());
    EXPECT_TRUE(v.LinkedFileList->isHidden());
    EXPECT_EQ(layout.linkBandHeight(), 0);
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(DisplayModeTest, AnEmptyModeIsModeZero) {
    parts.load(withMode(""));
    parts.load(withMode("2"));
    EXPECT_FALSE(v.FileTree->isHidden());
    EXPECT_EQ(fileToolKeys().size(), 20);
}

TEST_F(DisplayModeTest, SubscribeFollowsTheRootInEveryMode) {
    struct Case {
        QString attributes;
        bool visible;
    };
    const Case cases[] = {{"", false},
                          {R"(CanSubscribe="False")", false},
                          {R"(CanSubscribe="True")", true},
                          {R"(CanSubscribe="True" Mode="1")", true},
                          {R"(CanSubscribe="False" Mode="2")", false},
                          {R"(CanSubscribe="True" Mode="2")", true},
                          {R"(CanSubscribe="True" Mode="3")", true},
                          {R"(CanSubscribe="True" Mode="9")", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes.toStdString());
        LayoutParts fresh(services);
        fresh.load(folderXml(c.attributes));
        EXPECT_EQ(fresh.views.menus.item("mnuTreeSubscribe").visible(), c.visible);
    }
}

TEST_F(DisplayModeTest, ModeZeroShowsCommentsToOtherUsersOnly) {
    for (bool admin : {false, true}) {
        LayoutParts fresh(services);
        fresh.ctx.isAdmin = admin;
        fresh.load(withMode("0"));
        EXPECT_EQ(fresh.views.menus.item("mnuFileComments").visible(), !admin) << admin;
        EXPECT_FALSE(fresh.views.FileTree->isHidden());
        EXPECT_FALSE(fresh.views.FileList->isHidden());
        EXPECT_TRUE(fresh.views.LinkedFileList->isHidden());
    }
}

TEST_F(DisplayModeTest, BandModesPlaceTheLinkedFilesBelowTheList) {
    struct Case {
        QString mode;
        int height;       // of the control
        int listAfter;    // the list's height after the mode
        bool openVisible; // mode 3 hides the Open menu
    };
    const Case cases[] = {
        // A list taller than 3000 loses 3000; a shorter one keeps its height in mode 1 and,
        // since it cannot lose more than it has, in mode 3 too.
        {"1", 8280, 8280 - 330 - 3000, true},
        {"1", 3000, 3000 - 330, true},
        {"3", 8280, 8280 - 330 - 3000, false},
        {"3", 3000, 3000 - 330, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mode + " " + QString::number(c.height)).toStdString());
        LayoutParts fresh(services);
        twips::setHeight(&fresh.surface, c.height);
        fresh.surface.show();
        QApplication::processEvents();
        ControlViews& views = fresh.views;
        ASSERT_EQ(twips::height(views.FileList), c.height - 330);
        fresh.load(withMode(c.mode));
        EXPECT_EQ(fresh.layout.linkBandHeight(), 3000);
        EXPECT_EQ(twips::height(views.FileList), c.listAfter);
        EXPECT_FALSE(views.LinkedFileList->isHidden());
        EXPECT_FALSE(views.cmdAddLink->isHidden());
        EXPECT_FALSE(views.cmdRemoveLink->isHidden());
        // Band: 3000 - toolbar - 50 high, at list top + list height + add-link height + 100.
        EXPECT_NEAR(twips::height(views.LinkedFileList), 3000 - 330 - 50, 8);
        EXPECT_NEAR(twips::top(views.LinkedFileList), 330 + c.listAfter + 330 + 100, 8);
        EXPECT_EQ(twips::left(views.LinkedFileList), twips::left(views.FileList));
        EXPECT_EQ(twips::width(views.LinkedFileList), twips::width(views.FileList));
        const int bandWidth = twips::width(views.LinkedFileList);
        EXPECT_NEAR(twips::left(views.cmdAddLink),
                    twips::left(views.FileList) + (bandWidth - 1215 - 1215 - 50) / 2, 8);
        EXPECT_NEAR(twips::left(views.cmdRemoveLink), twips::left(views.cmdAddLink) + 1215 + 50,
                    15);
        EXPECT_EQ(views.menus.item("mnuOpen").visible(), c.openVisible);
        // A second load finds the band placed and takes nothing more off the list.
        fresh.load(withMode(c.mode));
        EXPECT_EQ(twips::height(views.FileList), c.listAfter);
        EXPECT_TRUE(fresh.page->errorDescriptions().isEmpty());
    }
}

// Version control in the bare-list mode reaches version control and the list's first row: the
// whole control.
class DisplayModeOnControlTest : public ControlTest {
protected:
    ControlViews& v = ctrl->views();
};

// Version control in the bare-list mode: the version-control toolbar is hidden and its menu
// disabled; a repeated load finds the previous listing and takes its first row as clicked.
TEST_F(DisplayModeOnControlTest,
       ModeTwoWithVersionControlHidesItAndClicksTheFirstRowOfARepeatedLoad) {
    const QString store =
        listable(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
                 R"(CurrentGroupID="3" Mode="2">)"
                 R"(<file ID="10" Name="plan.pdf" ParentID="1" Type="pdf" AccessType="4095" )"
                 R"(FileStatus="" CheckedOutTo="" CheckedOutToUserID=""/></folder>)",
                 true);
    ctrl->setVCState("Yes");
    // Each version-control update (mode, type), recorded as version control starts it.
    const auto recorded = std::make_shared<QList<QPair<int, QString>>>();
    ctrl->versionControl().updating.connect([recorded](int16_t mode, const QString& type) {
        recorded->append({mode, type});
    });
    QList<QPair<int, QString>>& calls = *recorded;
    ctrl->setXml(store);
    EXPECT_TRUE(calls.contains(QPair<int, QString>(3, QString())));
    EXPECT_FALSE(calls.contains(QPair<int, QString>(1, "pdf"))) << "the list was empty";
    EXPECT_TRUE(v.VCTool->isHidden());
    EXPECT_FALSE(v.menus.item("mnuVCMain").enabled());
    ASSERT_EQ(v.FileList->count(), 1);

    calls.clear();
    ctrl->setXml(store);
    EXPECT_TRUE(calls.contains(QPair<int, QString>(1, "pdf"))) << "the first row was clicked";
    EXPECT_TRUE(v.VCTool->isHidden());
    EXPECT_FALSE(v.menus.item("mnuVCMain").enabled());
    EXPECT_TRUE(page->errorDescriptions().isEmpty())
        << page->errorDescriptions().join("|").toStdString();
}

} // namespace
} // namespace test_displaymodes
