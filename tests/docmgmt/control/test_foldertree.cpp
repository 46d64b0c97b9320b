// The folder tree: the full load, a folder's children asked for and merged, and the tree's own
// events. The tree is built with the layout, command enabling and a list that records what it
// is asked to list; the sub-tree that reaches the tree through the control (the page's reply and
// the host's xmlSubTree) stays on the whole control.
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/model/permrequest.h"
#include "partfixture.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/toolbar.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace test_foldertree {
namespace {

const char* const kLanguage =
    R"(<Lang><DM.RetrievingData v="Retrieving data..."/><DM.NotAcc v="No access to %1"/>)"
    R"(<DM.AccDeny v="Access denied"/></Lang>)";

// The root with two folders: A (full rights, children not loaded) and B (no rights).
const char* const kF0 =
    R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
    R"(CurrentGroupID="3" AllowedNative="pdf;dwg">)"
    R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
    R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)"
    R"(<file ID="10" Name="plan.dwg" ParentID="1" Type="dwg" AccessType="4095" GUID="G10" )"
    R"(IsUploaded="True" Number="" Title="" Description="" Size="1" UploadDate="" UserID="5"/>)"
    R"(</folder>)";

const char* const kSubTreeA =
    R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095">)"
    R"(<folder ID="4" Name="C" ParentID="2" AccessType="4095"/></folder>)";

struct Sent {
    QVariant action;
    QString data;
};

// The tree's nodes and the folder listed, on the tree under test.
template <class Base> class TreeFixture : public Base {
protected:
    QStringList childKeys(const QString& key) const {
        QStringList keys;
        QTreeWidgetItem* node = tree->findNode(key);
        for (int i = 0; node && i < node->childCount(); ++i)
            keys << KeyedTree::key(node->child(i));
        return keys;
    }
    QPoint at(const QString& key) const {
        return tree->visualItemRect(tree->findNode(key)).center();
    }
    QString listTag() const { return fileList->tag(); }

    KeyedTree* tree = nullptr;
    KeyedList* fileList = nullptr;
};

// The tree with the panes' collaborators and a list that tags itself with the folder it is
// asked to list, as the list pane does, without listing it.
struct TreeParts : PaneParts, private ListPane {
    using PaneParts::PaneParts;
    FolderTree folderTree{{.ctx = ctx,
                           .examined = examined,
                           .focus = focus,
                           .tree = *views.FileTree,
                           .menus = views.menus,
                           .fileTool = *views.FileTool,
                           .list = *this,
                           .enabling = enabling,
                           .layout = layout,
                           .surface = surface}};

private:
    QString listTag() const override { return views.FileList->tag(); }
    FileListRows& rows() override { throw std::logic_error("the tree reads no rows"); }
    void LoadListView(const QString& key) override { views.FileList->setTag(key); }
    bool thumbnailView() const override { return style.thumbnails(); }
    void setListTag(const QString& key) override { views.FileList->setTag(key); }
    void setActivePaneList() override { focus.setListActive(); }
};

class FolderTreeTest : public TreeFixture<PartsTest<TreeParts>> {
protected:
    FolderTreeTest() {
        lang->SetLanguageStrings(QString(kLanguage));
        surface.show();
        tree = views.FileTree;
        fileList = views.FileList;
        tree->resize(400, 400);
    }
    void load(const QString& xml = kF0) {
        parts.folderTree.RefreshData(xml);
        sent.clear();
    }

    QList<FakePage::Request>& sent = page->requests;
};

// The sub-tree as the page's reply and the host's xmlSubTree bring it: the whole control.
class FolderTreeOnControlTest : public TreeFixture<::testing::Test> {
protected:
    void SetUp() override {
        qtApp();
        ctrl = std::make_unique<DossaroCtrl>();
        QObject::connect(ctrl.get(), &DossaroCtrl::SendDataToServer,
                         [this](const QVariant& a, const QVariant& d) {
                             sent.append({a, d.toString()});
                         });
        ctrl->setXMLLanguage(QString(kLanguage));
        ctrl->show();
        tree = ctrl->views().FileTree;
        fileList = ctrl->views().FileList;
        tree->resize(400, 400);
    }
    void load(const QString& xml = kF0) {
        ctrl->setXml(xml);
        sent.clear();
    }

    FakeForms forms;
    std::unique_ptr<DossaroCtrl> ctrl;
    QList<Sent> sent;
};

TEST_F(FolderTreeTest, AFullLoadFillsOneLevelWithPlaceholders) {
    load();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(KeyedTree::key(root), "ID1");
    EXPECT_EQ(KeyedTree::imageKey(root), "root");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(childKeys("ID1"), QStringList({"ID2", "ID3"}));
    for (const QString key : {"ID2", "ID3"}) {
        QTreeWidgetItem* node = tree->findNode(key);
        EXPECT_EQ(KeyedTree::imageKey(node), "closed");
        ASSERT_EQ(node->childCount(), 1);
        EXPECT_EQ(node->child(0)->text(0), "Retrieving data...");
        EXPECT_EQ(KeyedTree::key(node->child(0)), "");
        EXPECT_EQ(KeyedTree::imageKey(node->child(0)), "");
    }
    EXPECT_EQ(KeyedTree::tag(tree->findNode("ID3")), "0");
    EXPECT_EQ(listTag(), "ID1");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(ctx.folders.CurrentXML(), QString(kF0) + "\r\n");

    // A root without folders: one node, no placeholder.
    load(
        R"(<folder ID="7" Name="Alone" ParentID="0" AccessType="4095" CurrentUserID="5" CurrentGroupID="3"/>)");
    EXPECT_EQ(tree->nodeCount(), 1);
    EXPECT_EQ(KeyedTree::key(tree->topLevelItem(0)), "ID7");
}

TEST_F(FolderTreeTest, ALoadWithoutItsGroupStopsWithTheTreeEmpty) {
    load();
    parts.folderTree.RefreshData(R"(<folder ID="1" Name="Root" CurrentUserID="5"/>)");
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].action.toInt(), 11);
    EXPECT_TRUE(sent[0].data.contains(" RefreshData() </Description>"))
        << sent[0].data.toStdString();
}

TEST_F(FolderTreeTest, ThePermissionObjectKeepsTheFirstLoadsUser) {
    load();
    ASSERT_TRUE(parts.examined.request());
    const auto first = parts.examined.request();
    load(QString(kF0).replace(R"(CurrentUserID="5")", R"(CurrentUserID="6")"));
    EXPECT_EQ(ctx.folders.session().CurrentUserID, 6);
    EXPECT_EQ(parts.examined.request(), first);
    QString parent;
    parts.examined.request()->SetItemPermissions(
        R"(<folder ID="8" ParentID="1" AccessType="0" OwnerID="5"/>)", parent);
    EXPECT_TRUE(parts.examined.request()->IsOwner()); // user 5, as at the first load
}

TEST_F(FolderTreeTest, AnOwnerOpensAFolderWithoutRights) {
    load(QString(kF0).replace(R"(AccessType="0")", R"(AccessType="0" OwnerID="5")"));
    tree->findNode("ID3")->setExpanded(true);
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].data, "Param1=3");
}

TEST_F(FolderTreeOnControlTest, ClickingAnUnloadedFolderAsksOnceAndTheReplyMergesOnce) {
    load();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at("ID2"));
    ASSERT_EQ(sent.size(), 1); // the click runs the node handling twice, the request goes once
    EXPECT_EQ(sent[0].action.toInt(), 3);
    EXPECT_EQ(sent[0].action.typeId(), QMetaType::Short);
    EXPECT_EQ(sent[0].data, "Param1=2");
    EXPECT_EQ(listTag(), "ID1"); // the list keeps its folder until the children arrive
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at("ID2"));
    EXPECT_EQ(sent.size(), 1);

    ctrl->ProcessDataFromServer(3, QString(kSubTreeA));
    EXPECT_EQ(childKeys("ID2"), QStringList({"ID4"}));
    EXPECT_EQ(childKeys("ID4"), QStringList({""})); // its own placeholder
    EXPECT_EQ(listTag(), "ID2");
    EXPECT_EQ(ctrl->folders().GetXMlNode("ID4").parentNode(), ctrl->folders().GetXMlNode("ID2"));

    const QString before = ctrl->CurrentXML();
    ctrl->setXmlSubTree(kSubTreeA);
    EXPECT_EQ(childKeys("ID2"), QStringList({"ID4"}));
    EXPECT_EQ(ctrl->CurrentXML(), before);
    EXPECT_TRUE(ctrl->folders().indexAgreesWithScan());
    EXPECT_EQ(sent.size(), 1); // no error either

    // Now loaded: opening it again asks nothing.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at("ID2"));
    EXPECT_EQ(sent.size(), 1);
    EXPECT_EQ(KeyedTree::imageKey(tree->findNode("ID2")), "open");
}

// What the paste asks before it moves items under a folder: its children count as arrived only
// with a node, no request outstanding and no placeholder left.
TEST_F(FolderTreeTest, AFoldersChildrenCountAsLoadedOnlyOnceTheyHaveArrived) {
    load();
    const TreeQueries& queries = parts.folderTree;
    EXPECT_TRUE(queries.childrenLoaded("ID1")) << "the full load brings the top level";
    EXPECT_FALSE(queries.childrenLoaded("ID2")) << "a placeholder";
    EXPECT_FALSE(queries.childrenLoaded("ID99")) << "no node";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at("ID2"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(queries.childrenLoaded("ID2")) << "asked, not arrived";
    parts.folderTree.xmlSubTree(kSubTreeA);
    EXPECT_TRUE(queries.childrenLoaded("ID2"));
    EXPECT_FALSE(queries.childrenLoaded("ID4")) << "the new folder's own placeholder";
}

TEST_F(FolderTreeOnControlTest, ASubTreeForAnUnknownFolderChangesNothing) {
    load();
    const QString before = ctrl->CurrentXML();
    ctrl->setXmlSubTree(R"(<folder ID="99"><folder ID="5" Name="X"/></folder>)");
    EXPECT_EQ(ctrl->CurrentXML(), before);
    EXPECT_FALSE(tree->findNode("ID5"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].action.toInt(), 11);
}

TEST_F(FolderTreeTest, ExpandingAFolderWithoutTheListRightIsRefused) {
    load();
    QTreeWidgetItem* b = tree->findNode("ID3");
    tree->setCurrentItem(tree->topLevelItem(0));
    b->setExpanded(true);
    EXPECT_FALSE(b->isExpanded());
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "No access to B\r\n\r\nAccess denied");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Root\\B");
    EXPECT_EQ(forms.msgBox.calls[0].icon, 16);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_TRUE(sent.isEmpty());

    // The same folder clicked: the message once (the silent second pass shows none).
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at("ID3"));
    EXPECT_EQ(forms.msgBox.calls.size(), 2);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
}

TEST_F(FolderTreeTest, TheTopNodeStaysExpandedAndF2StartsALabelEdit) {
    load();
    tree->topLevelItem(0)->setExpanded(false);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

    tree->setCurrentItem(tree->findNode("ID2"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr); // the label editor is open
    // Until the rename command takes the new name, the label keeps the folder's name.
    editor->setText("Other");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(tree->findNode("ID2")->text(0), "A");
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(FolderTreeTest, RightClickOnTheTopNodeShowsTheRootMenuOnlyWithSomeRight) {
    struct Case {
        QString rootMask;
        bool admin;
        bool popup;
    };
    const Case cases[] = {{"4095", false, true}, {"0", false, false}, {"0", true, true}};
    for (const Case& c : cases) {
        forms.popupMenu.popups.clear();
        ctx.isAdmin = c.admin;
        load(
            QString(
                R"(<folder ID="1" Name="Root" ParentID="0" AccessType="%1" CurrentUserID="5" )"
                R"(CurrentGroupID="3"><folder ID="2" Name="A" ParentID="1" AccessType="4095"/></folder>)")
                .arg(c.rootMask));
        const QPoint p = at("ID1");
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, p);
        ASSERT_EQ(forms.popupMenu.popups.size(), c.popup ? 1 : 0) << c.rootMask.toStdString();
        if (c.popup) {
            EXPECT_EQ(forms.popupMenu.popups[0].menu, "mnuRootMenu");
            EXPECT_EQ(forms.popupMenu.popups[0].x, p.x() * 15);
            EXPECT_EQ(forms.popupMenu.popups[0].y, p.y() * 15 + views.FileTool->height() * 15);
        }
    }
}

} // namespace
} // namespace test_foldertree
