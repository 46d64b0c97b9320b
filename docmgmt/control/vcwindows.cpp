// The history and deleted-files windows, the history version queue, recover and purge.
#include "docmgmt/control/vcwindows.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/commandports.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/versioncontrol.h"

#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/nodeupdates.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/replyreaders.h"
#include "docmgmt/model/replytable.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/msgbox.h"

namespace {

// A form counts as loaded only when it is a LoadedForm and the forms registry still lists it. A
// held form that the registry no longer lists fails this test, so callers treat it as not shown.
bool isLoaded(const std::shared_ptr<IForm>& form) {
    const auto* loaded = dynamic_cast<const LoadedForm*>(form.get());
    return loaded && formsRegistry().contains(loaded);
}

} // namespace

// Each reply id is bound to one method of this part. Replies 27 and 28 both go to DisplayHistory,
// so the history listing is shown again after a version is deleted from it, since
// DeleteFromHistory raises action 28.
VCWindows::VCWindows(const Parts& parts)
    : m_ctx(parts.ctx), m_nodeUpdates(parts.nodeUpdates), m_list(parts.list),
      m_downloads(parts.downloads), m_deletion(parts.deletion), m_history(parts.history),
      m_selection(parts.selection), m_tree(parts.tree) {
    parts.versionControl.setCommand(QStringLiteral("VCHistory"), [this] { VCHistory(); });
    parts.versionControl.setCommand(QStringLiteral("ViewDeletedItems"),
                                    [this] { ViewDeletedItems(); });
    parts.replies.setHandler(24, [this](const QString& data) { DisplayDeletedFiles(data); });
    parts.replies.setHandler(27, [this](const QString& data) { DisplayHistory(data); });
    parts.replies.setHandler(28, [this](const QString& data) { DisplayHistory(data); });
    parts.replies.setHandler(29, [this](const QString& data) { PurgeFiles(data); });
    parts.replies.setHandler(30, [this](const QString& data) { RecoverFiles(data); });
    parts.replies.setHandler(31, [this](const QString& data) { DisplayHistoryFile(data); });
    parts.historyOpenEnded.connect([this] { historyOpenEnded(); });
}

// Raises the single history window or opens a new one, wires its callbacks back to this part, and
// asks the page for the item's history (action 27). The listing comes back later as reply 27
// through DisplayHistory.
void VCWindows::VCHistory() {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" VCHistory "), [&] {
        // One history window: an open one comes to the front and nothing is asked.
        for (LoadedForm* form : formsRegistry().forms())
            if (form->formName() == QLatin1String("frmVCHistory")) {
                form->bringToFront();
                return;
            }
        const QString key = m_selection.requireCurrentItem().key;
        auto form = ctx.dialogs().createHistoryForm();
        if (!form)
            raiseError(VbErr::CantCreate);
        // Keeping the form lets DisplayHistory reach it when the reply arrives; without it that
        // reply raises ObjectNotSet.
        m_frmHistory = form;
        form->LanguageObject = ctx.lang;
        form->Parent = this;
        form->ItemKey = key;
        form->GetVersion = [this](const QString& sItem, double dblSize) {
            getVersion(sItem, dblSize);
        };
        form->DeleteFromHistory = [this](const QString& sItem) {
            m_ctx.page.raiseAction(28, sItem);
        };
        // The recorded key makes this window's file the one used by later version downloads
        // (historyFileKey) and by queued version requests (getDataForHistoryFile), even after the
        // list shows another folder.
        m_historyFile.itemKey = key;
        form->Show(false);
        ctx.page.raiseAction(27, key);
    });
}

// Serves replies 27 and 28. Without a history form made by VCHistory it raises ObjectNotSet
// instead of dropping the data.
void VCWindows::DisplayHistory(const QString& vHistory) {
    if (!m_frmHistory)
        raiseError(VbErr::ObjectNotSet);
    m_frmHistory->DisplayItems(vHistory);
}

// Both callbacks pass the window's file list to the page unchanged: recover as action 30, purge as
// action 29. Their replies come back through RecoverFiles and PurgeFiles.
void VCWindows::wireDeletedFiles() {
    m_frmVCDeletedFiles->RecoverFiles = [this](const QString& vFileList) {
        m_ctx.page.raiseAction(30, vFileList);
    };
    m_frmVCDeletedFiles->PurgeFiles = [this](const QString& vFileList) {
        m_ctx.page.raiseAction(29, vFileList);
    };
}

// One deleted-files window: a second command while it is loaded gives it the new folder, so it
// takes that folder's rights, and its events keep reaching the control.
void VCWindows::ViewDeletedItems() {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" Private Sub ViewDeletedItems() "), [&] {
        const QString key = m_tree.cursorNodeKey();
        if (m_frmVCDeletedFiles && isLoaded(m_frmVCDeletedFiles)) {
            m_frmVCDeletedFiles->ItemKey = key;
            if (auto* loaded = dynamic_cast<LoadedForm*>(m_frmVCDeletedFiles.get()))
                loaded->bringToFront();
        } else {
            auto form = ctx.dialogs().createDeletedFilesForm();
            if (!form)
                raiseError(VbErr::CantCreate);
            m_frmVCDeletedFiles = form;
            form->LanguageObject = ctx.lang;
            form->Parent = this;
            form->ItemKey = key;
            wireDeletedFiles();
            form->Show(false);
        }
        // Both branches ask for the deleted files of the tree's current folder, so a reused window
        // is refilled for the new key. The reply (24) lands in DisplayDeletedFiles.
        ctx.page.raiseAction(24, key.mid(2));
    });
}

void VCWindows::DisplayDeletedFiles(const QString& vFiles) {
    if (!m_frmVCDeletedFiles)
        raiseError(VbErr::ObjectNotSet);
    // Replies always display with mode 0; ShowDeletedItems passes the page's own mode instead.
    m_frmVCDeletedFiles->DisplayItems(vFiles, 0);
}

// Lets the page push items with a mode of its choosing. A held form that is no longer loaded is
// given language and parent again and shown, keeping the callbacks wired when it was created.
void VCWindows::ShowDeletedItems(const QString& vItems, int16_t vMode) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" ShowDeletedItems "), [&] {
        if (!m_frmVCDeletedFiles)
            raiseError(VbErr::ObjectNotSet);
        if (!isLoaded(m_frmVCDeletedFiles)) {
            m_frmVCDeletedFiles->LanguageObject = ctx.lang;
            m_frmVCDeletedFiles->Parent = this;
            m_frmVCDeletedFiles->Show(false);
        }
        m_frmVCDeletedFiles->DisplayItems(vItems, vMode);
    });
}

// After the purged objects go to the deletion part, the folder's deleted-files listing is asked
// for again (action 24), so the window's list is refilled.
void VCWindows::PurgeFiles(const QString& vData) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" PurgeFiles "), [&] {
        const PurgeReply reply = readPurgeReply(vData);
        deleteFiles(reply.fileGuids);
        ctx.page.raiseAction(24, reply.folderId);
    });
}

void VCWindows::RecoverFiles(const QString& vData) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" RecoverFiles "), [&] {
        const RecoverReply reply = readRecoverReply(vData);
        // Recovered items, then the folders to list again, then the conflicts, then the folder
        // whose deleted files are asked for again.
        for (const QString& item : reply.recovered)
            m_nodeUpdates.ReplaceNode(item);
        for (const QString& key : reply.reloadKeys)
            m_list.LoadListView(key);
        // The refused-folder check comes only after the recovered nodes and the listed folders
        // have been updated.
        if (reply.refusedFolder)
            raiseError(VbErr::InvalidCall);
        for (const QString& conflict : reply.conflicts)
            RecoverFileError(conflict);
        if (reply.shownFolderId)
            ctx.page.raiseAction(24, *reply.shownFolderId);
    });
}

// Asks one yes/no question per conflicting name, in the order readRecoverConflict yields them, and
// keeps the answers in that order. For example, two conflicts answered Yes then No give overwrite
// = {true, false}. writeRecoverRequest builds the new recover request from this list; when it
// yields none, nothing is sent.
void VCWindows::RecoverFileError(const QString& vFileList) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" Public Sub RecoverFileError "), [&] {
        QList<bool> overwrite;
        for (const QString& name : readRecoverConflict(vFileList))
            overwrite << (MsgBox(ctx.GetString(QStringLiteral("DM.VC.OverwriteRecover"), name),
                                 MsgBoxStyle::vbYesNo + MsgBoxStyle::vbQuestion) ==
                          MsgBoxResult::vbYes);
        if (const std::optional<QString> request = writeRecoverRequest(vFileList, overwrite))
            ctx.page.raiseAction(30, *request);
    });
}

// The recovered element is appended as a copy under the folder tree's root. Then the parent
// folder's list is loaded again so the item appears.
void VCWindows::RefreshAfterRecover(const QString& vItems) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" RefreshAfterRecover "), [&] {
        const RecoveredItem recovered = readRecoveredItem(vItems);
        if (ctx.folders.root().isNull())
            raiseError(VbErr::ObjectNotSet);
        ctx.folders.appendCopy(ctx.folders.root(), recovered.item.documentElement());
        m_list.LoadListView(ItemKey::folder(recovered.parentId));
    });
}

// Empty ids are skipped, and new ids go after any still queued, so a second call extends the
// queue. For example, {"a","","b"} on the queue {"x"} gives {"x","a","b"}. The file name, by
// contrast, is replaced.
void VCWindows::setFilesToDisplay(const QString& sFileName, const QStringList& arrVersionID) {
    if (!m_historyQueue)
        raiseError(VbErr::ObjectNotSet);
    m_historyFile.fileName = sFileName;
    for (const QString& id : arrVersionID)
        if (!id.isEmpty())
            m_historyQueue->append(id);
}

// Uses the recorded key while it still names an element. Otherwise it takes the first list row
// whose trimmed text equals the recorded file name, so a row " report.doc " matches "report.doc".
QString VCWindows::historyFileKey() const {
    QString key = m_historyFile.itemKey;
    if (key.isEmpty() || m_ctx.folders.GetXMlNode(key).isNull()) {
        key.clear();
        ListRowAccess& listRows = m_selection.listRows();
        for (int i = 0; i < listRows.rowCount() && key.isEmpty(); ++i)
            if (const ListRowData row = listRows.rowData(i);
                row.text.trimmed() == m_historyFile.fileName)
                key = row.key;
    }
    return key;
}

// Only a download that reports it took the version moves the queue on. A download that did not
// take it leaves the version at the head.
VersionDownload VCWindows::getVersion(const QString& objectName, double size) {
    const VersionDownload download =
        m_downloads.downloadVersion({historyFileKey(), objectName, size});
    if (download.taken)
        historyVersionTaken();
    return download;
}

// The queue is made only when absent, so switching version control on again keeps the versions
// still waiting.
void VCWindows::startHistoryQueue() {
    if (!m_historyQueue)
        m_historyQueue.emplace();
}

// Does nothing without a queue or with an empty one.
void VCWindows::historyVersionTaken() {
    if (m_historyQueue && !m_historyQueue->isEmpty())
        m_historyQueue->removeFirst();
}

// Selects every listed row whose trimmed text matches the history's file name, without clearing
// other selections. It then takes the next queued version and requests it; the reply (31) goes to
// DisplayHistoryFile.
void VCWindows::getDataForHistoryFile() {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral("  GetDateForHistoryFile "), [&] {
        ListRowAccess& rows = m_selection.listRows();
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.rowText(row).trimmed() == m_historyFile.fileName)
                rows.setRowSelected(row, true);
        // With no queue or nothing queued, only the row selection changes.
        if (!m_historyQueue || m_historyQueue->isEmpty())
            return;
        const QString version = m_historyQueue->takeFirst();
        // The version belongs to the file whose history is open, whatever is listed now.
        m_history.requestVersion(version, m_historyFile.itemKey);
    });
}

void VCWindows::DisplayHistoryFile(const QString& vXML) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" DisplayHistoryFile "), [&] { m_history.openVersion(vXML); });
    // The queue moves on when the open step reports its end (historyOpenEnded), which
    // may come later than this return: after a hidden download, or after a modal viewer closed.
}

// Moves the queue one version per ended open, until the queue is empty. Note that getVersion's
// take also removes the head, so each path drops an entry.
void VCWindows::historyOpenEnded() {
    if (m_historyQueue && !m_historyQueue->isEmpty())
        getDataForHistoryFile();
}

// Rights come from the folder tree held in the context, for the item key the window gives.
std::shared_ptr<cls_PermRequest> VCWindows::permissionsFor(const QString& itemKey) const {
    return itemPermissions(m_ctx.folders, itemKey);
}

void VCWindows::deleteFiles(const QStringList& arrFiles) {
    m_deletion.deleteFiles(arrFiles);
}
