#pragma once

// A small store for the rename, delete, cut and paste tests: folders A (files 3 and 4,
// sub-folder Sub), B (no rights) and T (file 12, named like file 4) under the root, and the
// root's file 10. GUIDs are server object names made from the file's id. Each of the item
// commands (the rename, the delete, the cut and paste) is built with just its collaborators; the
// tests of what reaches them through the control's own surfaces (the file toolbar, the host's
// members, the delete dialog of the transfers) or crosses from one to another use the whole
// control.
#include "controlfixture.h"
#include "partfixture.h"

#include "docmgmt/control/ctllinks.h"
#include "docmgmt/control/cutpaste.h"
#include "docmgmt/control/deleteitems.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/formsmessagebox.h"
#include "docmgmt/control/renameitems.h"
#include "docmgmt/model/nodeupdates.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"

inline QString guid(int id) {
    return QStringLiteral("%1").arg(id, 32, 10, QLatin1Char('0'));
}

inline QString fileXml(int id, int parent, const QString& name, const QString& more = QString()) {
    return QStringLiteral(R"(<file ID="%1" ParentID="%2" Name="%3" Type="dwg" GUID="%4" )"
                          R"(TNGUID="" Size="2560" AccessType="4095" OwnerID="5" )"
                          R"(VersionNumber="1" FileStatus="ACTIVE" CheckedOutTo="" )"
                          R"(CheckedOutToUserID="" %5/>)")
        .arg(id)
        .arg(parent)
        .arg(name, guid(id), more);
}

// rootAttributes go on the root element; inA joins folder A's children.
inline QString itemStore(const QString& inA = QString(),
                         const QString& rootAttributes = QString()) {
    return listable(
        QStringLiteral(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                       R"(CurrentUserID="5" CurrentGroupID="2" AllowedNative="pdf;dwg" )"
                       R"(DefaultDeletionMode="No" )") +
            rootAttributes + R"(><folder ID="2" Name="A" ParentID="1" AccessType="4095">)" +
            fileXml(3, 2, "s3.dwg") + fileXml(4, 2, "same.dwg") + inA +
            R"(<folder ID="6" Name="Sub" ParentID="2" AccessType="4095"/></folder>)" +
            R"(<folder ID="8" Name="B" ParentID="1" AccessType="0"/>)" +
            R"(<folder ID="7" Name="T" ParentID="1" AccessType="4095">)" +
            fileXml(12, 7, "same.dwg") + "</folder>" + fileXml(10, 1, "plan.dwg") + "</folder>",
        true);
}

inline constexpr char kItemLanguage[] =
    "<Lang><DM.PermDen v=\"Permission denied\"/><DM.PermDel v=\"No delete of %1\"/>"
    "<DM.PermUp v=\"No upload to %1\"/><DM.AccDeny v=\"Access denied\"/>"
    "<DM.Overwrite v=\"Overwrite %1?\"/><DM.JqDocMgt v=\"Document Manager\"/>"
    "<DM.ErrMovFldr v=\"Move folder\"/><DM.ErrMovSub v=\"Not under itself\"/>"
    "<DM.NameExistsTitle v=\"Name exists\"/><DM.NameExists v=\"The name exists\"/>"
    "<DM.ConfDel v=\"Confirm delete\"/><DM.ConfMFDel v=\"Confirm deletes\"/>"
    "<DM.ConfDel2 v=\"Delete %1\"/><DM.ConfDel3 v=\"Delete %1 items?\"/>"
    "<DM.VC.DelFolder v=\"Delete the folders?\"/><DM.VC.CannotDelete v=\"Checked out\"/>"
    "<DM.FileIsLinked v=\"Linked\"/><DM.NotAcc v=\"No access to %1\"/>"
    "<DM.NoRight v=\"No right\"/><DM.ItemExists v=\"%1 exists\"/>"
    "<DM.RetrievingData v=\"...\"/></Lang>";

// What each of the item commands is made with: the list pane, the folder tree, the node updates
// and the linked-file band over version control and the panes' collaborators; the node updates'
// rules are the control's (ControlNodeRules).
using ItemCore = BandParts;

// The rename over its collaborators.
struct RenameParts : ItemCore {
    using ItemCore::ItemCore;

    RenameCommands commands{{.ctx = ctx,
                             .examined = examined,
                             .focus = focus,
                             .updates = nodeUpdates,
                             .list = fileList,
                             .selection = shown,
                             .listEdits = fileList.labelEdits,
                             .tree = folderTree,
                             .treePane = folderTree,
                             .treeEdits = folderTree.labelEdits,
                             .menus = views.menus,
                             .replies = channel.replies(),
                             .toolCommands = toolCommands}};
};

// The delete over its collaborators. The transfers are not among them: the deletion of stored
// objects is tested on the control, and a call that reaches them here fails the test.
struct DeleteParts : ItemCore, private StoredObjectDeletion {
    using ItemCore::ItemCore;

    // The upload's event the delete follows (a store reply's replaced items).
    Notifier<const QString&> itemsReplaced;
    DeleteCommands commands{{.ctx = ctx,
                             .focus = focus,
                             .updates = nodeUpdates,
                             .list = fileList,
                             .selection = shown,
                             .tree = folderTree,
                             .deletion = *this,
                             .links = links,
                             .menus = views.menus,
                             .replies = channel.replies(),
                             .toolCommands = toolCommands,
                             .itemsReplaced = itemsReplaced}};

private:
    void deleteFiles(const QStringList&) override {
        ADD_FAILURE() << "a deletion of stored objects reached the transfers";
    }
};

// The cut and paste over its collaborators.
struct CutPasteParts : ItemCore {
    using ItemCore::ItemCore;

    CutPasteCommands commands{{.ctx = ctx,
                               .focus = focus,
                               .updates = nodeUpdates,
                               .list = fileList,
                               .selection = shown,
                               .tree = folderTree,
                               .cut = cut,
                               .menus = views.menus,
                               .fileTool = *views.FileTool,
                               .replies = channel.replies(),
                               .toolCommands = toolCommands}};
};

// One of the item commands built with its collaborators (RenameParts, DeleteParts or
// CutPasteParts): commands() is that part.
template <class Parts> class ItemPartsTest : public PartsTest<Parts> {
protected:
    ItemPartsTest() { this->lang->SetLanguageStrings(QString::fromLatin1(kItemLanguage)); }

    // A full load that must report nothing; the page's record starts afresh after it.
    void loadStore(const QString& xml = itemStore()) { this->parts.loadReportingNothing(xml); }
    // The page's reply to action 3: a folder's children.
    void subTree(const QString& xml) { this->parts.folderTree.xmlSubTree(xml); }

    auto& commands() { return this->parts.commands; }
    PaneFocus& paneFocus() { return this->parts.focus; }
    CommandEnabling& enabling() { return this->parts.enabling; }
    FolderTree& folderTree() { return this->parts.folderTree; }
    FolderDocument& folders() { return this->ctx.folders; }
    const FolderDocument& folders() const { return this->ctx.folders; }
    CutItems& cutItems() { return this->parts.cut; }
    NodeUpdates& nodeUpdates() { return this->parts.nodeUpdates; }
};

// The item commands as the control builds them, reached through its own surfaces; each test
// reaches the one it needs through the control's accessor.
class ItemControlTest : public ControlTest {
protected:
    ItemControlTest() { ctrl->setXMLLanguage(QString::fromLatin1(kItemLanguage)); }

    void loadStore(const QString& xml = itemStore()) { load(xml); }
    // The page's reply to action 3: a folder's children, as the host sets them.
    void subTree(const QString& xml) { ctrl->setXmlSubTree(xml); }

    PaneFocus& paneFocus() { return ctrl->paneFocus(); }
    CommandEnabling& enabling() { return ctrl->enabling(); }
    FolderTree& folderTree() { return ctrl->folderTree(); }
    FolderDocument& folders() { return ctrl->folders(); }
    const FolderDocument& folders() const { return ctrl->folders(); }
    CutItems& cutItems() { return ctrl->cutItems(); }
    NodeUpdates& nodeUpdates() { return ctrl->nodeUpdates(); }

    ControlViews& views = ctrl->views();
};

// The store's selections, what was sent and what was shown, over the item commands of Base.
template <class Base> class ItemFixture : public Base {
protected:
    ItemFixture() {
        tree = this->views.FileTree;
        list = this->views.FileList;
    }

    // Opens a folder as a left click on its node does; its children count as arrived.
    void open(const QString& key) {
        QTreeWidgetItem* node = tree->findNode(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        if (node->childCount() > 0 && KeyedTree::key(node->child(0)).isEmpty())
            this->subTree(QStringLiteral("<folder ID=\"%1\"/>").arg(KeyToNum(key)));
        tree->setCurrentItem(node);
        node->setSelected(true);
        this->paneFocus().setLastButton(1);
        this->folderTree().FileTree_NodeClick(node);
        this->page->clear();
    }
    // Selects rows of the list as the user would (the last one current) and works in the list.
    void selectRows(const QStringList& keys) {
        list->clearSelection();
        for (const QString& key : keys)
            list->setSelectedItem(list->item(key), 2);
        this->paneFocus().setActivePane(QStringLiteral("list"));
        if (!keys.isEmpty())
            this->enabling().SetUIState(ItemKey::isFile(keys.last()) ? "File" : "Folder",
                                        keys.last());
    }
    // Selects a node of the tree and works in the tree.
    void selectNode(const QString& key) {
        QTreeWidgetItem* node = tree->findNode(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->setCurrentItem(node);
        node->setSelected(true);
        this->paneFocus().setActivePane(QStringLiteral("tree"));
        this->enabling().SetUIState(node->parent() ? "Folder" : "TreeRoot", key);
    }
    QStringList rowKeys() const {
        QStringList keys;
        for (int i = 0; i < list->count(); ++i)
            keys << list->itemAt(i).key();
        return keys;
    }
    QStringList ghostedKeys() const {
        QStringList keys;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemAt(i).ghosted())
                keys << list->itemAt(i).key();
        return keys;
    }
    XmlNode element(const QString& key) const { return this->folders().GetXMlNode(key); }
    // The requests of one action, their texts.
    QStringList sent(int action) const {
        QStringList texts;
        for (const auto& r : this->page->requests)
            if (r.action.toInt() == action)
                texts << r.data;
        return texts;
    }
    QStringList boxTexts() const {
        QStringList texts;
        for (const auto& call : this->forms.msgBox.calls)
            texts << call.text;
        return texts;
    }
    bool pasteEnabled() const {
        return this->views.menus.item(QStringLiteral("mnuListPaste")).enabled();
    }

    KeyedTree* tree = nullptr;
    KeyedList* list = nullptr;
};

template <class Parts> using ItemPartTest = ItemFixture<ItemPartsTest<Parts>>;
using ItemOnControlTest = ItemFixture<ItemControlTest>;
