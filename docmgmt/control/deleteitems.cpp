// Delete: the selected items collected with their subtrees, checked and confirmed, their cache
// copies removed and the delete request raised (action 1); the page's reply (to action 1 or 25)
// applied to the views.
#include "docmgmt/control/deleteitems.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/ctllinks.h"
#include "docmgmt/control/ctlservices.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/itemsupport.h"
#include "docmgmt/control/menucommands.h"
#include "docmgmt/control/panefocus.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/nodeupdates.h"
#include "docmgmt/model/replyreaders.h"
#include "docmgmt/model/replytable.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/msgbox.h"

#include <QSet>

namespace {

// A file whose Type is "URL" is a web link with no stored content, so it yields no object names,
// has no cache copies and is never tested for checkout.
bool isWebLink(const XmlNode& e) {
    return e.attribute(QStringLiteral("Type")) == QLatin1String("URL");
}

// Only the element name is tested: every element not named "file" is handled as a folder.
bool isFile(const XmlNode& e) {
    return e.nodeName() == QLatin1String("file");
}

QString keyOf(const XmlNode& e) {
    const QString id = e.attribute(QStringLiteral("ID"));
    return isFile(e) ? ItemKey::file(id) : ItemKey::folder(id);
}

// Only the ID is compared, so a file and a folder that share an ID number are both dropped.
void removePendingWithId(QList<XmlNode>& pending, const QString& id) {
    pending.erase(
        std::remove_if(pending.begin(), pending.end(),
                       [&](const XmlNode& n) { return n.attribute(QStringLiteral("ID")) == id; }),
        pending.end());
}

} // namespace

// Both delete menu items and the toolbar's "delete" start the same command. Replies 1 (the delete
// request) and 25 (the replaced-file request raised after a paste), and the itemsReplaced signal,
// are all applied by DeleteNodesFromUI.
DeleteCommands::DeleteCommands(const Parts& parts)
    : m_ctx(parts.ctx), m_focus(parts.focus), m_updates(parts.updates), m_list(parts.list),
      m_selection(parts.selection), m_listRows(parts.selection.listRows()), m_tree(parts.tree),
      m_deletion(parts.deletion), m_links(parts.links) {
    const QString blanks = QStringLiteral("  ");
    connectMenuCommand(m_ctx.page, parts.menus, "mnuDelete", blanks,
                       [this] { DeleteSelectedItems(); });
    connectMenuCommand(m_ctx.page, parts.menus, "mnuFileDelete", blanks,
                       [this] { DeleteSelectedItems(); });
    parts.replies.setHandler(1, [this](const QString& data) { DeleteNodesFromUI(data); });
    parts.replies.setHandler(25, [this](const QString& data) { DeleteNodesFromUI(data); });
    parts.itemsReplaced.connect([this](const QString& xml) { DeleteNodesFromUI(xml); });
    parts.toolCommands.insert(QStringLiteral("delete"), [this] { DeleteSelectedItems(); });
}

// Walks the subtree depth first and appends each element after its children. For a folder F
// holding files a and b, nodes gets [a, b, F], and guids gets each non-empty GUID and TNGUID of a
// and b.
void DeleteCommands::CollectSubtree(const XmlNode& element, QStringList& guids,
                                    QList<XmlNode>& nodes, int mode, XmlDocument* doc) {
    // The marked form applies only under version control, with a mode other than -1 and a document
    // to hold copies. It appends a shallow copy carrying DeletionMode instead of the live element.
    // Children inherit the parent's mode, so files inside a folder collected with 1 are marked 1,
    // not 0.
    const bool marked = m_ctx.vcOn && mode != -1 && doc;
    auto add = [&] {
        if (!marked) {
            nodes.append(element);
            return;
        }
        XmlNode copy = doc->importNode(element, false);
        copy.setAttribute(QStringLiteral("DeletionMode"), QString::number(mode));
        nodes.append(copy);
    };
    const QList<XmlNode> children = element.childElements();
    // Object names come only from leaves, and a folder with no children adds none. A file with
    // child elements would be walked like a folder.
    if (children.isEmpty()) {
        if (isFile(element) && !isWebLink(element)) {
            for (const char* name : {"GUID", "TNGUID"})
                if (const QString guid = element.attribute(QLatin1String(name)); !guid.isEmpty())
                    guids.append(guid);
        }
        add();
        return;
    }
    for (const XmlNode& child : children)
        CollectSubtree(child, guids, nodes, marked ? mode : -1, marked ? doc : nullptr);
    add();
}

int16_t DeleteCommands::promptDelete(const QString& title, const QString& message) {
    // A prompt closed without an answer counts as Cancel, whatever an earlier prompt answered.
    DeletePromptResult = 7;
    // Without a dialog factory or a prompt it creates, the command ends with CantCreate.
    mVCPrompt2 = m_ctx.services.dialogs ? m_ctx.services.dialogs->createVCPrompt2() : nullptr;
    if (!mVCPrompt2)
        raiseError(VbErr::CantCreate);
    // The local reference keeps the dialog alive for the whole of Show, even if mVCPrompt2 is
    // reset or replaced meanwhile.
    const std::shared_ptr<IVCPrompt2> prompt = mVCPrompt2;
    // PendingNodes must not be empty; confirmDelete returns before this when it is. For a folder
    // collected by CollectSubtree, the first pending node is its first leaf, not the folder
    // itself.
    const XmlNode first = m_updates.PendingNodes.first();
    prompt->LanguageObject = m_ctx.lang;
    prompt->Caption = title;
    prompt->lblMessage = message;
    prompt->FileName = first.attribute(QStringLiteral("Name")) + QStringLiteral("?");
    prompt->DefaultDeletionMode =
        m_ctx.folders.root().attribute(QStringLiteral("DefaultDeletionMode"));
    // Any mode other than 1 is stored as 0. Unloading through mVCPrompt2 reaches the dialog only
    // while Show is still running.
    prompt->ProcessDelete = [this](int16_t vResult, int16_t iMode) {
        DeletePromptResult = vResult;
        DeletionModeChoice = iMode == 1 ? 1 : 0;
        if (mVCPrompt2)
            mVCPrompt2->Unload();
    };
    prompt->Show(true);
    mVCPrompt2.reset();
    return DeletePromptResult;
}

// Three paths decide the answer. Without version control there is one yes/no question. With
// version control and no folder, the prompt appears only when a stored (non-URL) file is pending.
// With a folder, the prompt appears only when object names were collected, and a Yes there still
// needs a second Yes to DM.VC.DelFolder.
bool DeleteCommands::confirmDelete(bool holdsFolder) {
    const QList<XmlNode>& pending = m_updates.PendingNodes;
    const int n = int(pending.size());
    if (n == 0)
        return false;
    const QString title =
        m_ctx.GetString(n == 1 ? QStringLiteral("DM.ConfDel") : QStringLiteral("DM.ConfMFDel"));
    // One item is named, as in "report.doc?". Three items give the count "3".
    const QString text = n == 1
                             ? m_ctx.GetString(QStringLiteral("DM.ConfDel2"),
                                               pending.first().attribute(QStringLiteral("Name"))) +
                                   QStringLiteral("?")
                             : m_ctx.GetString(QStringLiteral("DM.ConfDel3"), QString::number(n));
    // Without the prompt, files go recoverably.
    DeletionModeChoice = 0;
    const auto question = [&](const QString& prompt) {
        return MsgBox(prompt, MsgBoxStyle::vbYesNo + MsgBoxStyle::vbQuestion, title);
    };
    int answer = MsgBoxResult::vbNo;
    if (!m_ctx.vcOn) {
        answer = question(text);
    } else if (!holdsFolder) {
        const bool storedFile = std::any_of(pending.begin(), pending.end(), [](const XmlNode& e) {
            return isFile(e) && !isWebLink(e);
        });
        answer = storedFile ? promptDelete(title, text) : question(text);
    } else {
        // The count is of object names, not files: two files that each carry a GUID and a TNGUID
        // give "4". No names at all counts as Yes without a prompt.
        answer = m_updates.PendingGUIDs.isEmpty()
                     ? MsgBoxResult::vbYes
                     : promptDelete(
                           title, m_ctx.GetString(QStringLiteral("DM.ConfDel3"),
                                                  QString::number(m_updates.PendingGUIDs.size())));
        if (answer == MsgBoxResult::vbYes)
            answer = question(m_ctx.GetString(QStringLiteral("DM.VC.DelFolder")));
    }
    return answer == MsgBoxResult::vbYes;
}

// The cache copies of a file: the one named by its name, and those named by its server object
// names. Names that could reach outside the cache folder are skipped.
void DeleteCommands::deleteCacheCopies(const XmlNode& file) {
    removeCachedFile(file.attribute(QStringLiteral("Name")));
    for (const char* attribute : {"GUID", "TNGUID"}) {
        const QString guid = file.attribute(QLatin1String(attribute));
        if (guid.isEmpty())
            continue;
        // The warning names the attribute, not its value.
        if (!isServerObjectName(guid)) {
            qCWarning(lcStore, "skipped a cache deletion: %s is no server object name", attribute);
            continue;
        }
        removeCachedFile(guid);
    }
}

// Collects the pending nodes and their object names, and refuses the whole delete on the first
// checked-out file or missing right. After confirmation it clears the cache copies and raises
// action 1. The reply then comes back to DeleteNodesFromUI, which reads the same PendingNodes.
void DeleteCommands::DeleteSelectedItems() {
    m_ctx.page.trap(QStringLiteral(" Private Sub DeleteSelectedItems() "), [&] {
        QList<XmlNode>& pending = m_updates.PendingNodes;
        QStringList& guids = m_updates.PendingGUIDs;
        pending.clear();
        guids.clear();
        // The marked copies are imported into this document, which later also holds the
        // DeletedNodes request.
        XmlDocument requestDoc;
        bool holdsFolder = false;

        if (m_focus.listActive()) {
            // From the list, files are marked with mode 0, which the prompt's choice can replace
            // later, and folders with mode 1.
            for (const int row : m_listRows.selectedRows()) {
                const XmlNode element = m_ctx.folders.GetXMlNode(m_listRows.rowKey(row));
                if (element.isNull())
                    raiseError(VbErr::ObjectNotSet);
                CollectSubtree(element, guids, pending, isFile(element) ? 0 : 1, &requestDoc);
            }
        } else if (m_focus.treeActive()) {
            // The top folder is known by its node, never by its text.
            const std::optional<TreeQueries::CommandNode> node = m_tree.commandNode();
            // The top folder is never deleted from the tree.
            if (node && !node->top) {
                const XmlNode element = m_ctx.folders.GetXMlNode(node->key, ItemType::Folder);
                if (element.isNull())
                    raiseError(VbErr::ObjectNotSet);
                CollectSubtree(element, guids, pending, 1, &requestDoc);
                holdsFolder = true;
            }
        }
        // Without shown rows the selection's items are added as live, unmarked elements, so they
        // carry no DeletionMode.
        if (!m_selection.shownRows()) {
            for (const ShownItem& item : m_selection.selectedItems()) {
                const XmlNode element = m_ctx.folders.GetXMlNode(item.key);
                if (element.isNull())
                    raiseError(VbErr::ObjectNotSet);
                CollectSubtree(element, guids, pending, -1, nullptr);
            }
        }

        for (const XmlNode& item : pending) {
            if (isFile(item)) {
                if (m_ctx.vcOn && !isWebLink(item) &&
                    item.attribute(QStringLiteral("FileStatus")) == QLatin1String("CHECKEDOUT")) {
                    MsgBox(m_ctx.GetString(QStringLiteral("DM.VC.CannotDelete")),
                           MsgBoxStyle::vbCritical);
                    return;
                }
            } else {
                holdsFolder = true;
            }
            // Marked items are detached copies, so the right is tested on the live element found
            // again by its key.
            const XmlNode live = m_ctx.folders.GetXMlNode(keyOf(item));
            if (live.isNull())
                raiseError(VbErr::ObjectNotSet);
            if (!deleteRightOn(m_ctx, live)) {
                refusePermission(m_ctx, QStringLiteral("DM.PermDel"),
                                 item.attribute(QStringLiteral("Name")));
                return;
            }
        }

        if (!confirmDelete(holdsFolder))
            return;

        // Only these attributes reach the request. They are removed from a second import, so the
        // pending nodes keep Name and the rest for the reply.
        static const QSet<QString> kKept = {QStringLiteral("ID"), QStringLiteral("GUID"),
                                            QStringLiteral("TNGUID"),
                                            QStringLiteral("DeletionMode")};
        XmlNode deleted =
            requestDoc.appendChild(requestDoc.createElement(QStringLiteral("DeletedNodes")));
        for (const XmlNode& item : pending) {
            // Cache copies are removed here, before the page has answered the request.
            if (isFile(item) && item.hasAttribute(QStringLiteral("Name")) && !isWebLink(item))
                deleteCacheCopies(item);
            XmlNode copy = requestDoc.importNode(item, false);
            for (const auto& [name, value] : copy.attributes())
                if (!kKept.contains(name))
                    copy.removeAttribute(name);
            // Under version control, a mode "0" takes the prompt's choice, for example "1" when
            // that mode was chosen. Folders and their contents keep "1". Without version control
            // no copy carries a DeletionMode.
            if (m_ctx.vcOn && copy.attribute(QStringLiteral("DeletionMode")) == QLatin1String("0"))
                copy.setAttribute(QStringLiteral("DeletionMode"),
                                  QString::number(DeletionModeChoice));
            deleted.appendChild(copy);
        }
        m_ctx.page.raiseAction(1, QStringLiteral("Param1=") + requestDoc.xml());
    });
}

// Applies a reply to the pending nodes. Ids the page left out are dropped first. A stop shows its
// message and changes nothing more. Otherwise the remaining items leave the folder document and
// the tree, the files' object names and link rows are cleared, and the list reloads.
void DeleteCommands::DeleteNodesFromUI(const QString& vXML) {
    m_ctx.page.trap(QStringLiteral(" Dossaro.DeleteNodesFromUI "), [&] {
        const DeleteReply reply = readDeleteReply(vXML);
        const auto critical = [&](const QString& text) { MsgBox(text, MsgBoxStyle::vbCritical); };
        const auto notAccessible = [&](const QString& name) {
            critical(m_ctx.GetString(QStringLiteral("DM.NotAcc"), name) + vbCrLf + vbCrLf +
                     m_ctx.GetString(QStringLiteral("DM.AccDeny")));
        };
        QList<XmlNode>& pending = m_updates.PendingNodes;
        for (const QString& id : reply.unpendedIds)
            removePendingWithId(pending, id);
        using Stop = DeleteReply::Stop;
        switch (reply.stop) {
        case Stop::LinkedRoot:
        case Stop::LinkedFile:
            critical(m_ctx.GetString(QStringLiteral("DM.FileIsLinked")));
            return;
        case Stop::RefusedFile:
            notAccessible(QStringLiteral("'") + reply.refusedName + QStringLiteral("'"));
            return;
        case Stop::LinkedFolder:
            critical(m_ctx.GetString(QStringLiteral("DM.NoRight")));
            return;
        case Stop::RefusedFolder:
            notAccessible(reply.refusedName);
            return;
        case Stop::None:
            break;
        }
        // When the reply held items and none of them is still pending, nothing is removed and the
        // list is not reloaded.
        if (reply.holdsItems && pending.isEmpty())
            return;

        // The last item decides the folder reloaded. A file sets the list's folder, and a folder
        // sets its parent. With pending [a, b, F] and F under P, P is reloaded.
        QString reloadKey = m_list.listTag();
        for (const XmlNode& item : pending) {
            const QString id = item.attribute(QStringLiteral("ID"));
            if (isFile(item)) {
                const XmlNode element = m_ctx.folders.GetXMlNode(ItemKey::file(id), ItemType::File);
                // A file no longer in the document is skipped and leaves the reload key unchanged.
                if (element.isNull())
                    continue;
                m_ctx.folders.removeElement(element);
                reloadKey = m_list.listTag();
            } else {
                const QString key = ItemKey::folder(id);
                if (const std::optional<QString> parent = m_tree.parentFolderKey(key))
                    reloadKey = *parent;
                m_tree.removeTreeFolder(key);
            }
        }
        // The folder last opened becomes the parent of the node now selected.
        if (const std::optional<TreeQueries::CommandNode> selected = m_tree.commandNode();
            !pending.isEmpty() && selected && selected->parentKey)
            m_tree.setCurrentFolder(*selected->parentKey);

        // PendingGUIDs is reused for the object names the reply names. Without version control
        // every file's names are taken, and with it only those of destroyed files.
        QStringList& guids = m_updates.PendingGUIDs;
        guids.clear();
        QStringList linkCandidates;
        QSet<QString> seenIds; // the candidates, for the test of a repeated id
        const bool linkRows = m_links.hasRows();
        for (const DeleteReply::File& f : reply.files) {
            if (!m_ctx.vcOn || f.destroyed)
                guids.append(f.objects);
            // Link candidates are gathered only while the link list has rows, and each id is taken
            // once.
            if (linkRows && f.id && !seenIds.contains(*f.id)) {
                seenIds.insert(*f.id);
                linkCandidates.append(*f.id);
            }
        }
        if (!guids.isEmpty())
            m_deletion.deleteFiles(guids);
        if (!linkCandidates.isEmpty())
            m_links.RemoveDeletedLinks(linkCandidates);
        m_list.LoadListView(reloadKey);
    });
}
