// Cut and paste: the clipboard filled from the selection, the local move into the tree's
// selected folder with the move request (action 10), and the request for the files the move
// replaced (action 25).
#include "docmgmt/control/cutpaste.h"

#include "docmgmt/control/clipboard.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/itemsupport.h"
#include "docmgmt/control/menucommands.h"
#include "docmgmt/control/panefocus.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/nodeupdates.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/replyreaders.h"
#include "docmgmt/model/replytable.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

int32_t maskOf(const QString& text) {
    return text.isEmpty() ? 0 : CLng(text);
}

// Whether two elements carry the same attributes, names and values in the same order.
bool sameAttributes(const XmlNode& a, const XmlNode& b) {
    const XmlAttributeView x = a.attributeView();
    const XmlAttributeView y = b.attributeView();
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (x.name(i) != y.name(i) || x.value(i) != y.value(i))
            return false;
    return true;
}

} // namespace

CutPasteCommands::CutPasteCommands(const Parts& parts)
    : m_ctx(parts.ctx), m_focus(parts.focus), m_updates(parts.updates), m_list(parts.list),
      m_selection(parts.selection), m_listRows(parts.selection.listRows()), m_tree(parts.tree),
      m_cut(parts.cut), m_menus(parts.menus), m_fileTool(parts.fileTool) {
    const QString blanks = QStringLiteral("  ");
    connectMenuCommand(m_ctx.page, m_menus, "mnuCut", blanks, [this] { CutSelectedItems(); });
    connectMenuCommand(m_ctx.page, m_menus, "mnuFileCut", blanks, [this] { CutSelectedItems(); });
    connectMenuCommand(m_ctx.page, m_menus, "mnuPaste", blanks, [this] { PasteSelectedItems(); });
    connectMenuCommand(m_ctx.page, m_menus, "mnuListPaste", blanks,
                       [this] { PasteSelectedItems(); });
    parts.replies.setHandler(10, [this](const QString& data) { CompletePaste(data); });
    parts.toolCommands.insert(QStringLiteral("cut"), [this] { CutSelectedItems(); });
    parts.toolCommands.insert(QStringLiteral("paste"), [this] { PasteSelectedItems(); });
}

void CutPasteCommands::enablePaste(bool on) {
    m_menus.item(QStringLiteral("mnuListPaste")).setEnabled(on);
    if (ToolButton* paste = m_fileTool.findButton(QStringLiteral("paste")))
        paste->setEnabled(on);
}

void CutPasteCommands::addClipboardItem(const QString& key, const QString& name,
                                        const XmlNode& element, const ListRowData* row,
                                        XmlNode& clipRoot) {
    const auto item = m_cut.ClipBoard->Add();
    item->KeyID = key;
    item->ParentKeyID = m_list.listTag();
    item->ItemText = name;
    item->AccessType = maskOf(row ? row->tag : element.attribute(QStringLiteral("AccessType")));
    if (ItemKey::isFile(key)) {
        item->ItemType = QStringLiteral("File");
        item->Extension = row ? subItemTag(*row, QStringLiteral("type"))
                              : element.attribute(QStringLiteral("Type"));
        if (item->Extension != QLatin1String("URL")) {
            if (row) {
                item->GUID = subItemText(*row, QStringLiteral("guid"));
                item->TNGUID = subItemTag(*row, QStringLiteral("guid"));
                item->Size = maskOf(subItemTag(*row, QStringLiteral("size")));
            } else {
                item->GUID = element.attribute(QStringLiteral("GUID"));
                item->TNGUID = element.attribute(QStringLiteral("TNGUID"));
                item->Size = maskOf(element.attribute(QStringLiteral("Size")));
            }
        }
    } else {
        item->ItemType = QStringLiteral("Folder");
    }
    clipRoot.appendChild(clipRoot.ownerDocument().importNode(element, false));
}

void CutPasteCommands::CutSelectedItems() {
    m_ctx.page.trap(QStringLiteral(" Private Sub CutSelectedItems() "), [&] {
        m_cut.dropDocument();
        m_cut.ClipBoard = std::make_shared<col_ClipBoard>();
        XmlDocument clip;
        XmlNode clipRoot;
        ListRowAccess* const rows = m_selection.shownRows();

        if (!rows || m_focus.listActive()) {
            const XmlNode listed = m_ctx.folders.GetXMlNode(m_list.listTag(), ItemType::Folder);
            if (listed.isNull())
                raiseError(VbErr::ObjectNotSet);
            clipRoot = clip.appendChild(clip.importNode(listed, false));
            // A refused item ends the cut with an empty clipboard; the marks made so far stay.
            auto take = [&](const QString& key, const QString& name, const ListRowData* row) {
                const XmlNode element = m_ctx.folders.GetXMlNode(key);
                if (element.isNull())
                    raiseError(VbErr::ObjectNotSet);
                if (!deleteRightOn(m_ctx, element)) {
                    m_cut.ClipBoard = std::make_shared<col_ClipBoard>();
                    refusePermission(m_ctx, QStringLiteral("DM.PermDel"), name);
                    return false;
                }
                addClipboardItem(key, name, element, row, clipRoot);
                return true;
            };
            for (const ShownItem& item : m_selection.items()) {
                if (item.cutMarked)
                    m_selection.markCut(item.position, false);
                if (!item.selected)
                    continue;
                // A row's sub-items go to the clipboard with it; a cell has none.
                const std::optional<ListRowData> row =
                    rows ? std::optional(rows->rowData(item.position)) : std::nullopt;
                if (!take(item.key, item.name, row ? &*row : nullptr))
                    return;
                m_selection.markCut(item.position, true);
            }
        } else {
            // From the tree: the selected folder alone, under a copy of its parent; no right is
            // tested and nothing is marked.
            const std::optional<TreeQueries::CommandNode> node = m_tree.commandNode();
            if (!node || !node->parentKey)
                return;
            const XmlNode parent = m_ctx.folders.GetXMlNode(*node->parentKey, ItemType::Folder);
            const XmlNode element = m_ctx.folders.GetXMlNode(node->key, ItemType::Folder);
            if (parent.isNull() || element.isNull())
                raiseError(VbErr::ObjectNotSet);
            clipRoot = clip.appendChild(clip.importNode(parent, false));
            clipRoot.appendChild(clip.importNode(element, false));
            const auto item = m_cut.ClipBoard->Add();
            item->KeyID = node->key;
            item->ParentKeyID = *node->parentKey;
            item->ItemText = node->text;
            item->ItemType = QStringLiteral("Folder");
            item->AccessType = maskOf(node->tag);
        }
        if (m_cut.ClipBoard->Count() > 0) {
            m_cut.ClipBoard->XMLData = clipRoot.xml();
            m_cut.keepDocument(clip);
            enablePaste(true);
        }
    });
}

// The paste's working state: the clipboard items by their place at the start, which of them
// are still on the clipboard, and the replaced files noted for the request.
struct CutPasteCommands::PasteState {
    QList<std::shared_ptr<cls_ExplorerItem>> items;
    QList<bool> alive;
    QList<QPair<QString, QString>> toDelete; // ID, GUID
    bool folderClashShown = false;

    int aliveCount() const { return int(std::count(alive.begin(), alive.end(), true)); }
    // Takes the removed items off the real clipboard, so a paste that ends early leaves the
    // clipboard as far as it got.
    void commit(col_ClipBoard& clipboard) const {
        for (int i = int(items.size()) - 1; i >= 0; --i)
            if (!alive[i])
                clipboard.Remove(i + 1);
    }
};

// Step 3 of the paste: every child of the target against every clipboard item, the items taken
// from the last to the first for each child. The items are found through indexes by name and
// by kind and id, so the questions come in the same order as a walk of all pairs would ask
// them. False when the paste ends on a refused right.
bool CutPasteCommands::pasteNameClashes(PasteState& state, const XmlNode& target) {
    QHash<QString, QList<int>> byName;
    QHash<QString, int> byIdentity; // "FILE:12", "FOLDER:7"
    for (int i = 0; i < state.items.size(); ++i) {
        byName[state.items[i]->ItemText].append(i);
        byIdentity.insert(state.items[i]->ItemType.toUpper() + QLatin1Char(':') +
                              KeyToNum(state.items[i]->KeyID),
                          i);
    }
    const QList<XmlNode> children = target.childElements();
    for (const XmlNode& child : children) {
        const QString childName = child.attribute(QStringLiteral("Name"));
        QList<int> candidates = byName.value(childName);
        const int self = byIdentity.value(child.nodeName().toUpper() + QLatin1Char(':') +
                                              child.attribute(QStringLiteral("ID")),
                                          -1);
        if (self >= 0 && !candidates.contains(self))
            candidates.append(self);
        std::sort(candidates.begin(), candidates.end(), std::greater<int>());
        for (int i : candidates) {
            if (!state.alive[i])
                continue;
            const cls_ExplorerItem& item = *state.items[i];
            if (i == self) {
                // Already in the target.
                if (const int row = m_listRows.rowOfKey(item.KeyID); row >= 0)
                    m_listRows.setRowGhosted(row, false);
                enablePaste(false);
                state.alive[i] = false;
                continue;
            }
            const bool folderInvolved =
                item.ItemType != QLatin1String("File") || child.nodeName() != QLatin1String("file");
            if (folderInvolved) {
                // A folder is never overwritten: the item stays where it is.
                state.alive[i] = false;
                if (const int row = m_listRows.rowOfKey(item.KeyID); row >= 0)
                    m_listRows.setRowGhosted(row, false);
                if (!state.folderClashShown) {
                    state.folderClashShown = true;
                    MsgBox(m_ctx.GetString(QStringLiteral("DM.NameExists")),
                           MsgBoxStyle::vbCritical,
                           m_ctx.GetString(QStringLiteral("DM.NameExistsTitle")));
                }
                continue;
            }
            if (!deleteRightOn(m_ctx, child)) {
                refusePermission(m_ctx, QStringLiteral("DM.PermDel"), item.ItemText);
                return false;
            }
            const int answer =
                MsgBox(m_ctx.GetString(QStringLiteral("DM.Overwrite"), item.ItemText),
                       MsgBoxStyle::vbYesNo + MsgBoxStyle::vbQuestion,
                       m_ctx.GetString(QStringLiteral("DM.JqDocMgt")));
            if (answer != MsgBoxResult::vbYes) {
                state.alive[i] = false;
                continue;
            }
            state.toDelete.append(
                {child.attribute(QStringLiteral("ID")), child.attribute(QStringLiteral("GUID"))});
            m_ctx.folders.removeElement(child);
            break; // the child is gone: no further item can meet it
        }
    }
    return true;
}

// Step 4.3: the items leave their folders for the target in the folder document (each moved
// element is its clipboard copy, carrying the attributes it had when it was cut, with the
// children of the element it replaces), then in the tree and the list.
void CutPasteCommands::moveLocally(PasteState& state, const XmlNode& target, XmlNode& request) {
    FolderDocument& folders = m_ctx.folders;
    const QString targetId = target.attribute(QStringLiteral("ID"));
    const QString targetKey = ItemKey::folder(targetId);
    // Until the target's children arrive the tree and the document hold none of them; the
    // reply that brings them also brings the moved items.
    const bool loaded = m_tree.childrenLoaded(targetKey);
    const XmlDocument clip = m_cut.takeDocument();
    const QList<XmlNode> copies = clip.documentElement().childElements();
    XmlDocument requestDoc = request.ownerDocument();
    for (int i = 0; i < copies.size() && i < state.items.size(); ++i) {
        if (!state.alive[i])
            continue;
        XmlNode copy = copies[i];
        const QString id = copy.attribute(QStringLiteral("ID"));
        const bool file = copy.nodeName() == QLatin1String("file");
        const XmlNode found = folders.GetXMlNode(file ? ItemKey::file(id) : ItemKey::folder(id),
                                                 file ? ItemType::File : ItemType::Folder);
        // An element still as it was cut moves itself, children and all; otherwise the copy
        // takes its place and its children.
        XmlNode moved;
        if (loaded && !found.isNull() && sameAttributes(copy, found)) {
            moved = folders.appendChild(target, found);
            if (!moved.isNull())
                folders.setAttribute(moved, QStringLiteral("ParentID"), targetId);
        }
        if (moved.isNull()) {
            copy.setAttribute(QStringLiteral("ParentID"), targetId);
            if (loaded) {
                moved = folders.appendCopy(target, copy);
                if (!found.isNull())
                    for (const XmlNode& child : found.childNodes())
                        folders.appendChild(moved, child);
            }
            if (!found.isNull())
                folders.removeElement(found);
        }
        XmlNode entry = requestDoc.createElement(copy.nodeName());
        entry.setAttribute(QStringLiteral("ID"), id);
        request.appendChild(entry);
    }
    const std::optional<TreeQueries::CommandNode> targetNode = m_tree.commandNode();
    for (int i = 0; i < state.items.size(); ++i) {
        if (!state.alive[i] || state.items[i]->ItemType == QLatin1String("File"))
            continue;
        if (loaded && targetNode)
            m_tree.moveTreeFolder(state.items[i]->KeyID, targetNode->key);
        else
            m_tree.removeTreeFolder(state.items[i]->KeyID);
    }
    releaseLater(clip);
    m_selection.relist();
    for (const auto& [id, guid] : state.toDelete) {
        XmlNode entry = requestDoc.createElement(QStringLiteral("FileToDelete"));
        entry.setAttribute(QStringLiteral("ID"), id);
        entry.setAttribute(QStringLiteral("GUID"), guid);
        request.appendChild(entry);
    }
}

void CutPasteCommands::PasteSelectedItems() {
    m_ctx.page.trap(QStringLiteral(" Private Sub PasteSelectedItems() "), [&] {
        const std::shared_ptr<col_ClipBoard> clipboard = m_cut.ClipBoard;
        if (!clipboard || clipboard->Count() == 0) {
            enablePaste(false);
            m_cut.ClipBoard.reset();
            return;
        }
        const std::optional<TreeQueries::CommandNode> targetNode = m_tree.commandNode();
        if (!targetNode)
            raiseError(VbErr::ObjectNotSet);
        const XmlNode target = m_ctx.folders.GetXMlNode(targetNode->key, ItemType::Folder);
        if (target.isNull())
            raiseError(VbErr::ObjectNotSet);
        if (!hasRightOn(m_ctx.folders, m_ctx.isAdmin, target, &cls_PermRequest::CanUpload)) {
            refusePermission(m_ctx, QStringLiteral("DM.PermUp"),
                             target.attribute(QStringLiteral("Name")));
            return;
        }

        PasteState state;
        for (const auto& item : *clipboard) {
            state.items.append(item);
            state.alive.append(true);
        }
        const bool finished = pasteNameClashes(state, target);
        state.commit(*clipboard);
        if (!finished)
            return;

        bool send = false;
        XmlDocument requestDoc;
        XmlNode request =
            requestDoc.appendChild(requestDoc.createElement(QStringLiteral("folder")));
        if (state.aliveCount() > 0) {
            const QString targetId = target.attribute(QStringLiteral("ID"));
            request.setAttribute(QStringLiteral("ID"), targetId);
            // No folder on the clipboard may be the target or one of its ancestors.
            QSet<QString> folderIds;
            for (int i = 0; i < state.items.size(); ++i)
                if (state.alive[i] && state.items[i]->ItemType != QLatin1String("File"))
                    folderIds.insert(KeyToNum(state.items[i]->KeyID));
            bool underItself = false;
            for (XmlNode n = target; !n.isNull() && !underItself; n = n.parentNode())
                underItself = n.nodeName() == QLatin1String("folder") &&
                              folderIds.contains(n.attribute(QStringLiteral("ID")));
            const int first = int(state.alive.indexOf(true));
            if (underItself) {
                MsgBox(m_ctx.GetString(QStringLiteral("DM.ErrMovSub")), MsgBoxStyle::vbCritical,
                       m_ctx.GetString(QStringLiteral("DM.ErrMovFldr")));
                m_selection.clearCutMarks();
            } else if (state.items[first]->ParentKeyID == targetNode->key) {
                // The items are where they were cut from: nothing moves.
                m_selection.clearCutMarks();
                send = true;
            } else {
                moveLocally(state, target, request);
                send = true;
            }
        }
        enablePaste(false);
        m_cut.ClipBoard.reset();
        // The clipboard is gone: so is the document kept with it.
        m_cut.dropDocument();
        if (send)
            m_ctx.page.raiseAction(10, QStringLiteral("Param1=") + request.xml());
    });
}

void CutPasteCommands::CompletePaste(const QString& vXML) {
    m_ctx.page.trap(QStringLiteral(" CompletePaste "), [&] {
        m_updates.PendingNodes.clear();
        m_updates.PendingGUIDs.clear();
        const QList<ReplacedFile> replaced = readPasteReply(vXML);
        if (replaced.isEmpty())
            return;
        XmlDocument requestDoc;
        XmlNode deleted =
            requestDoc.appendChild(requestDoc.createElement(QStringLiteral("DeletedNodes")));
        for (const ReplacedFile& f : replaced) {
            XmlNode file = requestDoc.createElement(QStringLiteral("file"));
            file.setAttribute(QStringLiteral("ID"), f.id);
            file.setAttribute(QStringLiteral("GUID"), f.guid);
            deleted.appendChild(file);
            m_updates.PendingNodes.append(file);
            m_updates.PendingGUIDs.append(f.guid);
        }
        m_ctx.page.raiseAction(25, deleted.xml());
    });
}
