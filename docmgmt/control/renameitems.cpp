// Rename: the label edits of the tree and the list, the name applied locally and sent
// (action 2), the old name put back when the page refuses it.
#include "docmgmt/control/renameitems.h"

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/itemsupport.h"
#include "docmgmt/control/labeledits.h"
#include "docmgmt/control/menucommands.h"
#include "docmgmt/control/panefocus.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/nodeupdates.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/replyreaders.h"
#include "docmgmt/model/replytable.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/msgbox.h"

// m_listRows is taken from the selection once, here, and every list row read and write in this
// class goes through it.
RenameCommands::RenameCommands(const Parts& parts)
    : m_ctx(parts.ctx), m_examined(parts.examined), m_focus(parts.focus), m_updates(parts.updates),
      m_list(parts.list), m_selection(parts.selection), m_listRows(parts.selection.listRows()),
      m_tree(parts.tree), m_treePane(parts.treePane) {
    // Each pane's start, confirm and cancel signals go to that pane's handler. Confirm passes its
    // text and cancel flag in the reverse order of the handlers' parameters.
    LabelEditEvents& treeEdits = parts.treeEdits;
    treeEdits.starts.connect([this](bool& cancel) { FileTree_BeforeLabelEdit(cancel); });
    treeEdits.confirmed.connect(
        [this](const QString& text, bool& cancel) { FileTree_AfterLabelEdit(cancel, text); });
    treeEdits.cancelled.connect([this] { FileTree_LabelEditCancelled(); });
    LabelEditEvents& listEdits = parts.listEdits;
    listEdits.starts.connect([this](bool& cancel) { FileList_BeforeLabelEdit(cancel); });
    listEdits.confirmed.connect(
        [this](const QString& text, bool& cancel) { FileList_AfterLabelEdit(cancel, text); });
    listEdits.cancelled.connect([this] { FileList_LabelEditCancelled(); });

    // The file and root rename menu items both run the same rename under the page's trap, each at
    // its own location text.
    connectMenuCommand(m_ctx.page, parts.menus, "mnuFileRename", QStringLiteral("  "),
                       [this] { RenameSelectedItem(); });
    connectMenuCommand(m_ctx.page, parts.menus, "mnuRootRename",
                       QStringLiteral(" Private Sub mnuRootRename_Click() "),
                       [this] { RenameSelectedItem(); });
    // This one reports the line of the error before its description; lines carry no numbers.
    connectMenuCommand(m_ctx.page, parts.menus, "mnuRename", QStringLiteral("  "), [this] {
        // Errors keep their number and get the prefix. A standard exception is first mapped with
        // vbErrorOf, so it reaches the trap as a numbered error too.
        try {
            RenameSelectedItem();
        } catch (const VbError& e) {
            throw VbError(e.number, QStringLiteral("Line: 0   ") + e.description);
        } catch (const std::exception& e) {
            const VbError mapped = vbErrorOf(e);
            throw VbError(mapped.number, QStringLiteral("Line: 0   ") + mapped.description);
        }
    });
    parts.replies.setHandler(2, [this](const QString& data) { EditLabelError(data); });
    parts.toolCommands.insert(QStringLiteral("rename"), [this] { RenameSelectedItem(); });
}

void RenameCommands::RenameSelectedItem() {
    // With the tree active and list rows shown, only the tree's label edit starts. With the list
    // active, only the selection's rename starts.
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        // In the thumbnail view the current cell's caption edit starts even with the tree's.
        const bool treeEdit = m_focus.treeActive();
        if (treeEdit)
            m_tree.editCommandNodeLabel();
        if (!treeEdit || !m_selection.shownRows())
            m_selection.startRename();
    });
}

void RenameCommands::FileTree_BeforeLabelEdit(bool& cancel) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_BeforeLabelEdit "), [&] {
        // No command node leaves the edit allowed. A node with an empty tag is never editable.
        const std::optional<TreeQueries::CommandNode> node = m_tree.commandNode();
        if (!node)
            return;
        if (node->tag.isEmpty()) {
            cancel = true;
            return;
        }
        // A top node needs full access. Other nodes are checked for the delete right only when the
        // press was on the node; otherwise the edit goes ahead.
        if (node->top) {
            cancel = !m_examined.hasRight(&cls_PermRequest::HasFullAccess);
            return;
        }
        if (!m_tree.pressedOnNode())
            return;
        cancel = !m_examined.hasRight(&cls_PermRequest::CanDelete);
    });
}

void RenameCommands::FileTree_LabelEditCancelled() {
    m_focus.setTreeActive();
}

void RenameCommands::FileTree_AfterLabelEdit(bool& cancel, const QString& newString) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_AfterLabelEdit "), [&] {
        // The tree is made the active pane first, so the EditLabel call below takes its tree
        // branch.
        m_focus.setTreeActive();
        const std::optional<TreeQueries::CommandNode> node = m_tree.commandNode();
        if (!node)
            return;
        const XmlNode folder = m_ctx.folders.GetXMlNode(node->key, ItemType::Folder);
        // Confirming the name the folder has is no rename.
        if (!folder.isNull() && folder.attribute(QStringLiteral("Name")) == newString)
            return;
        // A sibling with the same name cancels the edit with a message, and the list's current row
        // is clicked again; -1 is passed over.
        if (m_tree.commandNodeSiblingNamed(newString)) {
            MsgBox(m_ctx.GetString(QStringLiteral("DM.NameExists")), MsgBoxStyle::vbCritical,
                   m_ctx.GetString(QStringLiteral("DM.NameExistsTitle")));
            cancel = true;
            listClick(m_listRows.currentRow());
            return;
        }
        // The tree passes no key and no old name, because EditLabel takes the key from the command
        // node.
        EditLabel(newString, QString(), 0, QString());
    });
}

void RenameCommands::FileList_BeforeLabelEdit(bool& cancel) {
    m_ctx.page.trap(QStringLiteral(" FileList_BeforeLabelEdit "), [&] {
        // With no current row the edit is allowed and LabelOldText keeps its earlier value.
        const int selected = m_listRows.currentRow();
        if (selected < 0)
            return;
        const ListRowData row = m_listRows.rowData(selected);
        // The text before the edit is kept for the no-change check in FileList_AfterLabelEdit and
        // is passed on as the old name.
        LabelOldText = row.text;
        const QString& key = row.key;
        // Under version control a checked-out file that is not a URL cannot be renamed. Its text
        // is set back and the edit is cancelled.
        if (m_ctx.vcOn && ItemKey::isFile(key)) {
            const XmlNode file = m_ctx.folders.GetXMlNode(key, ItemType::File);
            if (!file.isNull() && file.attribute(QStringLiteral("Type")) != QLatin1String("URL") &&
                !file.attribute(QStringLiteral("CheckedOutTo")).isEmpty()) {
                m_listRows.setRowText(selected, LabelOldText);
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

void RenameCommands::FileList_LabelEditCancelled() {
    m_focus.setListActive();
}

void RenameCommands::FileList_AfterLabelEdit(bool& cancel, const QString& newString) {
    m_ctx.page.trap(QStringLiteral(" FileList.AfterLabelEdit "), [&] {
        // The row and key are read before the focus changes. The key stays empty when no row is
        // current.
        const int edited = m_listRows.currentRow();
        const QString key = edited < 0 ? QString() : m_listRows.rowKey(edited);
        m_focus.setListActive();
        // Confirming the name as it was is no rename.
        if (newString == LabelOldText)
            return;
        // Rows are compared by exact text, so a name that differs only in case passes. The edited
        // row itself is skipped.
        for (int i = 0; i < m_listRows.rowCount(); ++i) {
            if (i == edited || m_listRows.rowText(i) != newString)
                continue;
            MsgBox(m_ctx.GetString(QStringLiteral("DM.NameExists")), MsgBoxStyle::vbCritical,
                   m_ctx.GetString(QStringLiteral("DM.NameExistsTitle")));
            cancel = true;
            listClick(edited);
            return;
        }
        // The list passes list mode 0 and the text from before the edit to the node updates.
        EditLabel(newString, key, 0, LabelOldText);
    });
}

void RenameCommands::EditLabel(const QString& newName, const QString& key, int listMode,
                               const QString& oldName) {
    m_ctx.page.trap(QStringLiteral(" EditLabel "), [&] {
        // The active pane picks the item. In the tree, the command node is renamed with list mode
        // 1. In the list, the current row is renamed, or the key passed in when no row is current.
        if (!m_focus.listActive()) {
            const std::optional<TreeQueries::CommandNode> node = m_tree.commandNode();
            if (!node)
                return;
            // The tree's own rename leaves the list's rows as they are.
            m_updates.applyName(node->key, newName, 1, oldName);
            return;
        }
        const int selected = m_listRows.currentRow();
        const QString itemKey = selected < 0 ? key : m_listRows.rowKey(selected);
        m_updates.applyName(itemKey, newName, listMode, oldName);
    });
}

void RenameCommands::EditLabelError(const QString& vXML) {
    m_ctx.page.trap(QStringLiteral(" EditLabelError "), [&] {
        // The refusal gives the item's id, its parent folder id, whether it is a file, and the old
        // name to restore.
        const RenameRefusal refusal = readRenameRefusal(vXML);
        const QString& id = refusal.id;
        const QString& parentId = refusal.parentId;
        const QString& oldName = refusal.oldName;
        // For a file, the element's Name and any list row showing that file key get the old name.
        if (refusal.file) {
            // A refused file rename is undone like a folder's.
            const XmlNode file = m_ctx.folders.GetXMlNode(ItemKey::file(id), ItemType::File);
            if (!file.isNull())
                m_ctx.folders.setAttribute(file, QStringLiteral("Name"), oldName);
            if (const int row = m_listRows.rowOfKey(ItemKey::file(id)); row >= 0)
                m_listRows.setRowText(row, oldName);
        } else {
            // A folder's element and list row are restored only when the refusal says the element
            // was renamed. Its tree text is restored in either case.
            if (refusal.folderElementRenamed) {
                // The folder is found by the trimmed id read as a number; an id that is not a
                // number reads as 0.
                const XmlNode folder = m_ctx.folders.folderByNumber(id.trimmed().toInt());
                if (!folder.isNull())
                    m_ctx.folders.setAttribute(folder, QStringLiteral("Name"), oldName);
                if (const int row = m_listRows.rowOfKey(ItemKey::folder(id)); row >= 0)
                    m_listRows.setRowText(row, oldName);
            }
            m_treePane.setTreeText(ItemKey::folder(id), oldName);
        }
        // The list is reloaded for the parent folder before the message, which gets the refusal's
        // name as its argument.
        m_list.LoadListView(ItemKey::folder(parentId));
        MsgBox(m_ctx.GetString(QStringLiteral("DM.ItemExists"), refusal.name),
               MsgBoxStyle::vbOKOnly, QString());
    });
}

void RenameCommands::listClick(int row) {
    if (row >= 0)
        m_listRows.clickRow(row);
}
