// Check-out, undo and check-in, and the replies that apply them.
#include "docmgmt/control/checkinout.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/versioncontrol.h"

#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/nodeupdates.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/replyreaders.h"
#include "docmgmt/model/replytable.h"
#include "platform/automation/filesize.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/msgbox.h"

#include <QSet>
#include <utility>

namespace {

const QString kFileStatus = QStringLiteral("FileStatus");
const QString kCheckedOut = QStringLiteral("CHECKEDOUT");
const QString kCheckedOutTo = QStringLiteral("CheckedOutTo");
const QString kCheckedOutToUserID = QStringLiteral("CheckedOutToUserID");
const QString kID = QStringLiteral("ID");

// Either icon is enough to count the row as checked out; CheckOutNodes deselects such rows and
// does not collect them.
bool showsCheckedOut(const ListRowData& row) {
    return row.largeIcon == QLatin1String("largefilecheckedout") ||
           row.smallIcon == QLatin1String("filecheckedout");
}

// Sets the text of the row's sub-item when the row has it.
void setSubItem(ListRowAccess& rows, int row, const QString& key, const QString& text) {
    if (hasSubItem(rows.rowData(row), key))
        rows.setRowSubItemText(row, key, text);
}

} // namespace

// An element without a holder never matches. The comparison is of text, so holder "7" matches
// CurrentUserID 7 but "07" does not.
bool CheckInOut::checkedOutToSessionUser(const XmlNode& element) const {
    const QString holder = element.attribute(kCheckedOutToUserID);
    return !holder.isEmpty() && holder == QString::number(m_ctx.folders.session().CurrentUserID);
}

// The pending lists are cleared first, so they hold only this run's elements. The command returns
// at once on any selected folder row, leaving the pending lists with whatever was collected before
// that row.
void CheckInOut::CheckOutNodes() {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" CheckOutNodes "), [&] {
        NodeUpdates& pending = m_nodeUpdates;
        pending.PendingNodes.clear();
        pending.PendingGUIDs.clear();
        QList<XmlNode> collected;
        // Each element goes to the pending nodes, its server objects to the pending names.
        auto collect = [&](const XmlNode& element) {
            // A null element raises ObjectNotSet, which the page's trap reports; collection stops
            // there.
            if (element.isNull())
                raiseError(VbErr::ObjectNotSet);
            pending.PendingNodes.append(element);
            // An element with both a GUID and a TNGUID adds two names; empty ones are skipped.
            for (const char* name : {"GUID", "TNGUID"})
                if (const QString guid = element.attribute(QLatin1String(name)); !guid.isEmpty())
                    pending.PendingGUIDs.append(guid);
            collected << element;
        };
        const QList<int> selectedRows = m_listRows.selectedRows();
        const QSet<int> selected(selectedRows.begin(), selectedRows.end());
        // Every row that is not collected is unselected, so after the loop only the rows being
        // checked out remain selected.
        for (int i = 0; i < m_listRows.rowCount(); ++i) {
            const ListRowData row = m_listRows.rowData(i);
            const bool isSelected = selected.contains(i);
            if (isSelected && row.largeIcon == QLatin1String("largefolder"))
                return;
            if (isSelected && !showsCheckedOut(row))
                collect(ctx.folders.GetXMlNode(row.key));
            else
                m_listRows.setRowSelected(i, false);
        }
        // In thumbnail view no rows are shown, so the selected cells are collected instead.
        if (!m_selection.shownRows())
            for (const XmlNode& element : selectedElements(m_selection, ctx.folders))
                collect(element);

        // The check-out right of each element; the item examined last is the last one tested.
        for (const XmlNode& element : collected) {
            m_examined.load(element);
            // The first element without the right ends the command with a message naming it: no
            // question is asked and nothing is sent.
            if (!m_examined.hasRight(&cls_PermRequest::CanVCCheckOut)) {
                MsgBox(ctx.GetString(QStringLiteral("DM.VC.PermCheckOut"),
                                     element.attribute(QStringLiteral("Name"))) +
                           QStringLiteral(".") + vbCrLf + vbCrLf +
                           ctx.GetString(QStringLiteral("DM.PermDen")),
                       MsgBoxStyle::vbCritical);
                return;
            }
        }

        // With nothing collected the answer stays vbNo, so an empty CheckOutNodes request is still
        // raised as action 23.
        int answer = MsgBoxResult::vbNo;
        if (!collected.isEmpty()) {
            // For example, three collected elements use "DM.VC.MDownload" with "3" as its argument
            // and the plural title.
            const bool one = collected.size() == 1;
            const QString title = ctx.GetString(one ? QStringLiteral("DM.VC.ConfDownload")
                                                    : QStringLiteral("DM.VC.ConfMDownload"));
            const QString prompt =
                one ? ctx.GetString(QStringLiteral("DM.VC.Download")) + QStringLiteral("? ")
                    : ctx.GetString(QStringLiteral("DM.VC.MDownload"),
                                    QString::number(collected.size()));
            answer = MsgBox(prompt, MsgBoxStyle::vbYesNoCancel + MsgBoxStyle::vbQuestion, title);
            // Set whatever the answer, Cancel included, and never cleared: from then on a
            // completed download no longer drops a kept request.
            m_checkOutStarted = true;
        }

        // The request copies each element's node name and ID only; for example, two files give two
        // child elements carrying just their IDs.
        XmlDocument request;
        XmlNode root = request.appendChild(request.createElement(QStringLiteral("CheckOutNodes")));
        for (const XmlNode& element : collected) {
            XmlNode copy = root.appendChild(request.createElement(element.nodeName()));
            copy.setAttribute(kID, element.attribute(kID));
        }
        const QString text = request.xml();

        // Yes keeps the request until reply 34 sends it; No sends it at once without copies;
        // Cancel sends nothing, though the pending lists stay filled.
        if (answer == MsgBoxResult::vbYes) {
            // The request waits for the copies; a download that does not start keeps nothing.
            keepCheckOut(text);
            const bool started = m_downloads.DownloadSelectedItems(1);
            // If the download does not start, the kept request is dropped so that a later reply 34
            // cannot send it.
            if (!started)
                dropPendingCheckOut();
        } else if (answer == MsgBoxResult::vbNo) {
            ctx.page.raiseAction(23, text);
        }
    });
}

// Non-admins can undo only files checked out to them; other files are left out silently, yet the
// question is still asked and action 26 is raised even with an empty request.
void CheckInOut::UndoCheckOut() {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" UndoCheckOut() "), [&] {
        XmlDocument request;
        XmlNode root = request.appendChild(request.createElement(QStringLiteral("Undo")));
        auto add = [&](const QString& id, const XmlNode& element) {
            if (element.isNull())
                raiseError(VbErr::ObjectNotSet);
            if (ctx.isAdmin || checkedOutToSessionUser(element))
                root.appendChild(request.createElement(QStringLiteral("file")))
                    .setAttribute(kID, id);
        };
        if (!m_selection.shownRows()) {
            // In thumbnail view the current item's key, minus its first two characters, serves as
            // the ID, whereas list rows use the element's ID attribute.
            const QString key = m_selection.requireCurrentItem().key;
            add(key.mid(2), ctx.folders.GetXMlNode(key));
        } else {
            for (const int row : m_listRows.selectedRows())
                if (const QString key = m_listRows.rowKey(row); ItemKey::isFile(key)) {
                    const XmlNode element = ctx.folders.GetXMlNode(key);
                    add(element.attribute(kID), element);
                }
        }
        if (MsgBox(ctx.GetString(QStringLiteral("DM.VC.ConfirmUndo")),
                   MsgBoxStyle::vbYesNo + MsgBoxStyle::vbInformation,
                   ctx.GetString(QStringLiteral("DM.VC.ConfUndoTitle"))) != MsgBoxResult::vbYes)
            return;
        ctx.page.raiseAction(26, request.xml());
        // An undo also drops any check-out request still waiting for its copies.
        dropPendingCheckOut();
    });
}

CheckInOut::CheckInOut(const Parts& parts)
    : m_ctx(parts.ctx), m_examined(parts.examined), m_nodeUpdates(parts.nodeUpdates),
      m_list(parts.list), m_downloads(parts.downloads), m_upload(parts.upload),
      m_selection(parts.selection), m_listRows(parts.selection.listRows()) {
    parts.versionControl.setCommand(QStringLiteral("CheckOutNodes"), [this] { CheckOutNodes(); });
    parts.versionControl.setCommand(QStringLiteral("UndoCheckOut"), [this] { UndoCheckOut(); });
    parts.versionControl.setCommand(QStringLiteral("CheckIn"), [this] { CheckIn(); });
    parts.replies.setHandler(23, [this](const QString& data) { UpdateInOut(data, 1); });
    parts.replies.setHandler(26, [this](const QString& data) { UpdateInOut(data, 2); });
    parts.replies.setHandler(34, [this](const QString&) { downloadedFiles(); });
    // A check-out request waits for its copies only while its check-out runs.
    parts.downloadCompleted.connect([this] {
        // Only before any check-out question has been asked does a finished download drop a kept
        // request.
        if (!m_checkOutStarted)
            dropPendingCheckOut();
    });
    parts.checkedIn.connect([this](const QString& sXML) { UpdateCheckIn(sXML); });
}

void CheckInOut::downloadedFiles() {
    if (m_pendingCheckOut.isEmpty())
        return;
    // The member is cleared before the action is raised, so a second reply 34 finds nothing and
    // sends nothing.
    const QString request = std::exchange(m_pendingCheckOut, QString());
    m_ctx.page.raiseAction(23, request);
}

// In thumbnail view the pending lists are cleared and the selected cells are taken; in the list,
// only selected rows with the small checked-out icon are taken. Admins check in every taken
// element; others only elements that are CHECKEDOUT and held by the session user.
void CheckInOut::CheckIn() {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" CheckIn "), [&] {
        QList<XmlNode> taken;
        if (!m_selection.shownRows()) {
            m_nodeUpdates.PendingNodes.clear();
            m_nodeUpdates.PendingGUIDs.clear();
            taken = selectedElements(m_selection, ctx.folders);
        } else {
            for (const int row : m_listRows.selectedRows())
                if (const ListRowData data = m_listRows.rowData(row);
                    data.smallIcon == QLatin1String("filecheckedout"))
                    taken << ctx.folders.GetXMlNode(data.key);
        }
        QString list = QStringLiteral("<CheckIn KeepCheckedOut=\"0\">");
        int qualifying = 0;
        for (const XmlNode& element : taken) {
            // Elements before a null one already carry UploadMode 1 when the error is raised, and
            // no upload starts.
            if (element.isNull())
                raiseError(VbErr::ObjectNotSet);
            if (!ctx.isAdmin && !(element.attribute(kFileStatus) == kCheckedOut &&
                                  checkedOutToSessionUser(element)))
                continue;
            ctx.folders.setAttribute(element, QStringLiteral("UploadMode"), QStringLiteral("1"));
            list += element.xml();
            ++qualifying;
        }
        list += QStringLiteral("</CheckIn>");
        // For example, two qualifying files give the opening tag, their two element texts and the
        // closing tag; with none qualifying the wizard is not started.
        if (qualifying > 0)
            m_upload.BeginUpload(list);
    });
}

// Each replied ID updates every element with that ID in the folder document. In list view the
// file's row then gets new icons and a new CheckedOutTo cell; in thumbnail view the listed folder
// is reloaded once when any changed element lies in it.
void CheckInOut::UpdateInOut(const QString& vData, int iMode) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" UpdateInOut "), [&] {
        FolderDocument& folders = ctx.folders;
        const bool thumbnails = !m_selection.shownRows();
        const QString listed = m_list.listTag();
        // The user ID is written as text in the same form that checkedOutToSessionUser compares
        // against.
        const QString userId = QString::number(folders.session().CurrentUserID);
        bool reloadListed = false;
        for (const CheckOutFile& file : readCheckOutReply(vData)) {
            const QString& id = file.id;
            // Every element of the file, listed or not: the folder document follows the server.
            const QList<XmlNode> elements = folders.filesById(id);
            for (const XmlNode& element : elements) {
                if (iMode == 1) {
                    folders.setAttribute(element, kFileStatus, kCheckedOut);
                    folders.setAttribute(element, kCheckedOutTo, ctx.currentUserName);
                    folders.setAttribute(element, kCheckedOutToUserID, userId);
                    folders.setAttribute(element, QStringLiteral("WF"), file.wf);
                } else {
                    folders.setAttribute(element, kFileStatus, QStringLiteral("ACTIVE"));
                    folders.setAttribute(element, kCheckedOutTo, QString());
                    folders.setAttribute(element, kCheckedOutToUserID, QString());
                }
                // A changed element lying in the listed folder marks that folder for a reload;
                // this is used only in thumbnail view.
                if (ItemKey::folder(element.attribute(QStringLiteral("ParentID"))) == listed)
                    reloadListed = true;
            }
            // A row is touched only when the folder document knows the file and the list view is
            // shown.
            if (thumbnails || elements.isEmpty())
                continue;
            const int row = m_listRows.rowOfKey(ItemKey::file(id));
            if (row < 0)
                continue;
            if (iMode == 1) {
                m_listRows.setRowIcons(row, QStringLiteral("largefilecheckedout"),
                                       QStringLiteral("filecheckedout"));
                setSubItem(m_listRows, row, kCheckedOutTo, ctx.currentUserName);
            } else {
                // The undone file's icons follow the first element's version: "2" gives the
                // version icons, while "1", or text that Val reads as 0, gives plain file icons.
                if (Val(elements.front().attribute(QStringLiteral("VersionNumber"))) > 1)
                    m_listRows.setRowIcons(row, QStringLiteral("largefileversion"),
                                           QStringLiteral("fileversion"));
                else
                    m_listRows.setRowIcons(row, QStringLiteral("file"), QStringLiteral("file"));
                setSubItem(m_listRows, row, kCheckedOutTo, QString());
            }
        }
        // The cells show the listed folder: it is drawn again once, and only when it changed.
        if (thumbnails && reloadListed)
            m_list.LoadListView(listed);
    });
}

// A reply with keepCheckedOut changes only the version: the row's version and revision cells and
// the elements' VersionNumber, leaving the status alone. Otherwise the file is checked in, and its
// row and elements take the reply's values and the ACTIVE status.
void CheckInOut::UpdateCheckIn(const QString& sXML) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" Private Sub UpdateCheckIn "), [&] {
        const CheckedIn f = readCheckedIn(sXML);
        const QString& id = f.id;
        const QString& uploadDate = f.uploadDate;
        const QString& nextVersion = f.nextVersion;
        const QString& revision = f.revisionNumber;
        // The size goes with the body the reply names; one that is no number fails before
        // anything changes.
        const QString sizeText = f.size ? FormatFileSize(CDbl(*f.size)) : QString();
        FolderDocument& folders = ctx.folders;
        const int row = m_listRows.rowOfKey(ItemKey::file(id));
        const QList<XmlNode> elements = folders.filesById(id);
        // In this branch RevisionNumber is shown in the row but not written to the elements.
        if (f.keepCheckedOut) {
            if (row >= 0) {
                setSubItem(m_listRows, row, QStringLiteral("VersionNumber"), nextVersion);
                setSubItem(m_listRows, row, QStringLiteral("RevisionNumber"), revision);
            }
            for (const XmlNode& element : elements)
                folders.setAttribute(element, QStringLiteral("VersionNumber"), nextVersion);
        } else {
            // A finished check-in drops any check-out request still waiting for its copies.
            dropPendingCheckOut();
            if (row >= 0) {
                setSubItem(m_listRows, row, kCheckedOutTo, QString());
                setSubItem(m_listRows, row, QStringLiteral("VersionNumber"), nextVersion);
                setSubItem(m_listRows, row, QStringLiteral("RevisionNumber"), revision);
                setSubItem(m_listRows, row, QStringLiteral("date"), uploadDate);
                // The size cell changes only when the reply has a size and the row has a size
                // column; the text is formatted, while the tag keeps the raw value.
                if (f.size && hasSubItem(m_listRows.rowData(row), QStringLiteral("size"))) {
                    m_listRows.setRowSubItemText(row, QStringLiteral("size"), sizeText);
                    m_listRows.setRowSubItemTag(row, QStringLiteral("size"), *f.size);
                }
                // The row always returns to the plain file icons here, even above version 1,
                // whereas undo picks the version icons then.
                m_listRows.setRowIcons(row, QStringLiteral("file"), QStringLiteral("file"));
            }
            for (const XmlNode& element : elements) {
                folders.setAttribute(element, kFileStatus, QStringLiteral("ACTIVE"));
                folders.setAttribute(element, kCheckedOutTo, QString());
                folders.setAttribute(element, kCheckedOutToUserID, QString());
                folders.setAttribute(element, QStringLiteral("VersionNumber"), nextVersion);
                folders.setAttribute(element, QStringLiteral("RevisionNumber"), revision);
                folders.setAttribute(element, QStringLiteral("UploadDate"), uploadDate);
                folders.setAttribute(element, QStringLiteral("GUID"), f.guid);
                folders.setAttribute(element, QStringLiteral("TNGUID"), f.tnGuid);
                if (f.size)
                    folders.setAttribute(element, QStringLiteral("Size"), *f.size);
            }
        }
        // The rows are repainted in both branches, even when no row matched the ID.
        m_listRows.repaintRows();
    });
}
