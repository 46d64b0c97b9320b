// Rename: the label edits of the tree and the list, the name applied locally and sent
// (action 2), the old name put back when the page refuses it; and the wiring of the item
// commands to their menu items.
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/itemcommands.h"
#include "docmgmt/control/panefocus.h"

#include "docmgmt/control/filelist.h"
#include "docmgmt/control/foldertree.h"

#include "docmgmt/model/nodeupdates.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/replyreaders.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"

void ItemCommands::connectEdits() {
    KeyedTree* tree = &m_treeView;
    QObject::connect(tree, &KeyedTree::BeforeLabelEdit, tree,
                     [this](QTreeWidgetItem*, bool& cancel) { FileTree_BeforeLabelEdit(cancel); });
    QObject::connect(tree, &KeyedTree::AfterLabelEdit, tree,
                     [this](QTreeWidgetItem*, const QString& text, bool& cancel) {
                         FileTree_AfterLabelEdit(cancel, text);
                     });
    QObject::connect(tree, &KeyedTree::LabelEditCancelled, tree,
                     [this](QTreeWidgetItem*) { FileTree_LabelEditCancelled(); });
    KeyedList* list = &m_listView;
    QObject::connect(list, &KeyedList::BeforeLabelEdit, list,
                     [this](const ListItem&, bool& cancel) { FileList_BeforeLabelEdit(cancel); });
    QObject::connect(list, &KeyedList::AfterLabelEdit, list,
                     [this](const ListItem&, const QString& text, bool& cancel) {
                         FileList_AfterLabelEdit(cancel, text);
                     });
    QObject::connect(list, &KeyedList::LabelEditCancelled, list,
                     [this](const ListItem&) { FileList_LabelEditCancelled(); });

    // Each menu item calls its command inside a trap of its own.
    MenuSet& menus = m_menus;
    const auto handler = [&](const char* name, const QString& location,
                             const std::function<void()>& command) {
        QObject::connect(&menus.item(QLatin1String(name)), &MenuItem::Click, list,
                         [this, location, command] { m_ctx.page.trap(location, command); });
    };
    const QString blanks = QStringLiteral("  ");
    handler("mnuCut", blanks, [this] { CutSelectedItems(); });
    handler("mnuFileCut", blanks, [this] { CutSelectedItems(); });
    handler("mnuPaste", blanks, [this] { PasteSelectedItems(); });
    handler("mnuListPaste", blanks, [this] { PasteSelectedItems(); });
    handler("mnuDelete", blanks, [this] { DeleteSelectedItems(); });
    handler("mnuFileDelete", blanks, [this] { DeleteSelectedItems(); });
    handler("mnuFileRename", blanks, [this] { RenameSelectedItem(); });
    handler("mnuRootRename", QStringLiteral(" Private Sub mnuRootRename_Click() "),
            [this] { RenameSelectedItem(); });
    // This one reports the line of the error before its description; lines carry no numbers.
    handler("mnuRename", blanks, [this] {
        try {
            RenameSelectedItem();
        } catch (const VbError& e) {
            throw VbError(e.number, QStringLiteral("Line: 0   ") + e.description);
        } catch (const std::exception& e) {
            const VbError mapped = vbErrorOf(e);
            throw VbError(mapped.number, QStringLiteral("Line: 0   ") + mapped.description);
        }
    });
}

void ItemCommands::RenameSelectedItem() {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        if (m_focus.treeActive()) {
            m_treeView.startLabelEdit(treeSelection());
        } else {
            KeyedList* list = &m_listView;
            list->startLabelEdit(list->selectedItem());
        }
        if (m_style.thumbnails())
            m_cells.beginCaptionEdit();
    });
}

void ItemCommands::FileTree_BeforeLabelEdit(bool& cancel) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_BeforeLabelEdit "), [&] {
        QTreeWidgetItem* node = treeSelection();
        if (!node)
            return;
        if (KeyedTree::tag(node).isEmpty()) {
            cancel = true;
            return;
        }
        if (isTreeRoot(node)) {
            cancel = !m_examined.hasRight(&cls_PermRequest::HasFullAccess);
            return;
        }
        const QPoint press = m_tree.lastPress();
        if (!m_treeView.hitTest(float(press.x()), float(press.y())))
            return;
        cancel = !m_examined.hasRight(&cls_PermRequest::CanDelete);
    });
}

void ItemCommands::FileTree_LabelEditCancelled() {
    m_focus.setTreeActive();
}

void ItemCommands::FileTree_AfterLabelEdit(bool& cancel, const QString& newString) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_AfterLabelEdit "), [&] {
        m_focus.setTreeActive();
        QTreeWidgetItem* node = treeSelection();
        if (!node)
            return;
        const XmlNode folder = m_ctx.folders.GetXMlNode(KeyedTree::key(node), ItemType::Folder);
        // Confirming the name the folder has is no rename.
        if (!folder.isNull() && folder.attribute(QStringLiteral("Name")) == newString)
            return;
        QTreeWidgetItem* parent = node->parent();
        KeyedTree* tree = &m_treeView;
        const int siblings = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < siblings; ++i) {
            QTreeWidgetItem* sibling = parent ? parent->child(i) : tree->topLevelItem(i);
            if (sibling == node || sibling->text(0) != newString)
                continue;
            MsgBox(m_ctx.GetString(QStringLiteral("DM.NameExists")), MsgBoxStyle::vbCritical,
                   m_ctx.GetString(QStringLiteral("DM.NameExistsTitle")));
            cancel = true;
            listClick(m_listView.selectedItem());
            return;
        }
        EditLabel(newString, QString(), 0, QString());
    });
}

void ItemCommands::FileList_BeforeLabelEdit(bool& cancel) {
    m_ctx.page.trap(QStringLiteral(" FileList_BeforeLabelEdit "), [&] {
        KeyedList* list = &m_listView;
        ListItem selected = list->selectedItem();
        if (selected.isNull())
            return;
        LabelOldText = selected.text();
        const QString key = selected.key();
        if (m_ctx.vcOn && ItemKey::isFile(key)) {
            const XmlNode file = m_ctx.folders.GetXMlNode(key, ItemType::File);
            if (!file.isNull() && file.attribute(QStringLiteral("Type")) != QLatin1String("URL") &&
                !file.attribute(QStringLiteral("CheckedOutTo")).isEmpty()) {
                selected.setText(LabelOldText);
                cancel = true;
                return;
            }
        }
        // The right itself: administrator and owner do not stand in here.
        if (!m_examined.request())
            raiseError(VbErr::ObjectNotSet);
        if (!m_examined.request()->CanDelete())
            cancel = true;
    });
}

void ItemCommands::FileList_LabelEditCancelled() {
    m_focus.setListActive();
}

void ItemCommands::FileList_AfterLabelEdit(bool& cancel, const QString& newString) {
    m_ctx.page.trap(QStringLiteral(" FileList.AfterLabelEdit "), [&] {
        KeyedList* list = &m_listView;
        const ListItem edited = list->selectedItem();
        const QString key = edited.isNull() ? QString() : edited.key();
        m_focus.setListActive();
        // Confirming the name as it was is no rename.
        if (newString == LabelOldText)
            return;
        for (int i = 0; i < list->count(); ++i) {
            const ListItem row = list->itemAt(i);
            if (row == edited || row.text() != newString)
                continue;
            MsgBox(m_ctx.GetString(QStringLiteral("DM.NameExists")), MsgBoxStyle::vbCritical,
                   m_ctx.GetString(QStringLiteral("DM.NameExistsTitle")));
            cancel = true;
            listClick(edited);
            return;
        }
        EditLabel(newString, key, 0, LabelOldText);
    });
}

void ItemCommands::EditLabel(const QString& newName, const QString& key, int listMode,
                             const QString& oldName) {
    m_ctx.page.trap(QStringLiteral(" EditLabel "), [&] {
        if (!m_focus.listActive()) {
            QTreeWidgetItem* node = treeSelection();
            if (!node)
                return;
            // The tree's own rename leaves the list's rows as they are.
            m_updates.applyName(KeyedTree::key(node), newName, 1, oldName);
            return;
        }
        const ListItem selected = m_listView.selectedItem();
        const QString itemKey = selected.isNull() ? key : selected.key();
        m_updates.applyName(itemKey, newName, listMode, oldName);
    });
}

void ItemCommands::EditLabelError(const QString& vXML) {
    m_ctx.page.trap(QStringLiteral(" EditLabelError "), [&] {
        const RenameRefusal refusal = readRenameRefusal(vXML);
        const QString& id = refusal.id;
        const QString& parentId = refusal.parentId;
        const QString& oldName = refusal.oldName;
        KeyedList* list = &m_listView;
        if (refusal.file) {
            // A refused file rename is undone like a folder's.
            const XmlNode file = m_ctx.folders.GetXMlNode(ItemKey::file(id), ItemType::File);
            if (!file.isNull())
                m_ctx.folders.setAttribute(file, QStringLiteral("Name"), oldName);
            if (ListItem row = list->findItem(ItemKey::file(id)); !row.isNull())
                row.setText(oldName);
        } else {
            if (refusal.folderElementRenamed) {
                const XmlNode folder = m_ctx.folders.folderByNumber(id.trimmed().toInt());
                if (!folder.isNull())
                    m_ctx.folders.setAttribute(folder, QStringLiteral("Name"), oldName);
                if (ListItem row = list->findItem(ItemKey::folder(id)); !row.isNull())
                    row.setText(oldName);
            }
            if (QTreeWidgetItem* node = m_treeView.findNode(ItemKey::folder(id)))
                node->setText(0, oldName);
        }
        m_list.LoadListView(ItemKey::folder(parentId));
        MsgBox(m_ctx.GetString(QStringLiteral("DM.ItemExists"), refusal.name),
               MsgBoxStyle::vbOKOnly, QString());
    });
}

void ItemCommands::listClick(const ListItem& item) {
    if (!item.isNull())
        m_list.FileList_ItemClick(item);
}
