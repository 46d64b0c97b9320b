// The download command: the selected files (or one history version) fetched through the download
// dialog into a folder the user picks, and the dialog's progress and completion for every use of
// it (the user's downloads, and the hidden ones that open a file).
#include "docmgmt/control/downloadcommands.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/transfershared.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/permrequest.h"
#include "platform/automation/filesize.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/folderpicker.h"
#include "platform/forms/msgbox.h"
#include "platform/shell/paths.h"

#include <QFile>
#include <cmath>

namespace {

// The location that download errors are reported under, both for the whole download and for each
// file left out for its name.
const QString kDownloadLocation = QStringLiteral(" Private Sub DownloadSelectedItems ");

// One file of a download batch.
struct BatchEntry {
    // The file's key in the folder document, used to find its element and its row in the shown
    // list.
    QString key;
    XmlNode element;
    QString name;        // the local file name
    QString tag;         // the object name fetched
    QString currentGuid; // the file's current object name, for the page
    // The size as the dialog shows it; bytes below is the number added to the dialog's total.
    QString size;
    QString type;
    double bytes = 0;
};

// Up to 15 significant digits with no padding: 2048 gives "2048", 0.5 gives "0.5".
QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

// The record's text: the root element alone, as the page reads it.
QString recordText(const XmlDocument& doc) {
    return doc.documentElement().xml();
}

} // namespace

DownloadCommands::DownloadCommands(const Parts& parts)
    : m_ctx(parts.ctx), m_channel(parts.channel), m_list(parts.list), m_selection(parts.selection),
      m_folderTree(parts.folderTree), m_surface(parts.surface) {
    // Reply 33 is the page's answer to the action 33 that download raises; it starts the held
    // dialog's transfer.
    m_channel.replies().setHandler(33, [this](const QString& data) { CompleteFileDownload(data); });
    addTransferCommand(m_channel, parts.menus, parts.toolCommands, "mnuFileDownload",
                       QStringLiteral("download"), [this] { DownloadSelectedItems(0); });
}

template <class Body> bool DownloadCommands::trap(const QString& location, Body&& body) const {
    return m_channel.trapBody(location, std::forward<Body>(body));
}

// Replacing the held form releases the previous one; a form still working stays alive through the
// copies the completion and progress handlers take of the member.
void DownloadCommands::holdDownloadForm(std::shared_ptr<IDownloadForm> form) {
    m_downloadForm = std::move(form);
    if (m_downloadForm)
        m_downloadForm->RaiseError = [this](const QString& x) { m_channel.showDownloadError(x); };
}

// Both handlers read the held form again when called, not the form wired here.
void DownloadCommands::followProgress(IDownloadForm& form) {
    form.ChunkCompleted = [this](int16_t total, int16_t number) {
        mDownloadForm_ChunkCompleted(total, number);
    };
    form.DownloadComplete = [this](const QString& key) { mDownloadForm_DownloadComplete(key); };
}

bool DownloadCommands::DownloadSelectedItems(int16_t iMode) {
    bool taken = false;
    // The found flag only matters for a history version, so it is dropped here.
    return download(nullptr, iMode, taken);
}

VersionDownload DownloadCommands::downloadVersion(const HistoryVersion& version) {
    VersionDownload result;
    // started is true only once the dialog is set up; taken can be true while started is false,
    // for example when the user cancels the folder picker.
    result.started = download(&version, 0, result.taken);
    return result;
}

bool DownloadCommands::download(const HistoryVersion* version, int16_t iMode, bool& taken) {
    const QString sGUID = version ? version->objectName : QString();
    // -1 marks that there is no version size, so each entry's size comes from its list row or its
    // element instead.
    const double dblSize = version ? version->size : -1;
    bool started = false;
    // A return inside the body ends the download with started still false; an error raised inside
    // it is reported under kDownloadLocation.
    trap(kDownloadLocation, [&] {
        ListRowAccess* const shownRows = m_selection.shownRows();

        // The batch, in view order: the selected files, or the one history file.
        QList<BatchEntry> batch;
        // Takes the file from the shown list's row when its key is listed there, else from its
        // element's attributes; a key without an element raises ObjectNotSet.
        auto entryOf = [&](const QString& key, const QString& shownName) {
            BatchEntry e;
            e.key = key;
            e.element = m_ctx.folders.GetXMlNode(key);
            if (e.element.isNull())
                raiseError(VbErr::ObjectNotSet);
            const int rowIndex = shownRows ? shownRows->rowOfKey(key) : -1;
            const std::optional<ListRowData> row =
                rowIndex < 0 ? std::nullopt : std::optional(shownRows->rowData(rowIndex));
            e.name = shownName;
            e.currentGuid = !row ? e.element.attribute(QStringLiteral("GUID"))
                                 : subItemText(*row, QStringLiteral("guid"));
            // A history version's object name replaces the current one only as the name fetched;
            // the page's record still gets the current one.
            e.tag = sGUID.isEmpty() ? e.currentGuid : sGUID;
            if (!row) {
                const QString size = e.element.attribute(QStringLiteral("Size"));
                e.bytes = size.isEmpty() ? 0 : CDbl(size);
                // With a version, the version's size is shown; the bytes added to the total are
                // still the current file's.
                e.size = FormatFileSize(dblSize == -1 ? e.bytes : dblSize);
                e.type = e.element.attribute(QStringLiteral("Type"));
            } else {
                const QString bytes = subItemTag(*row, QStringLiteral("size"));
                e.bytes = bytes.isEmpty() ? 0 : CDbl(bytes);
                e.size =
                    dblSize == -1 ? subItemText(*row, QStringLiteral("size")) : numberText(dblSize);
                e.type = subItemText(*row, QStringLiteral("type"));
            }
            return e;
        };

        if (version) {
            // A history version: exactly the file whose history is shown, which the history
            // windows found.
            const QString& key = version->itemKey;
            // An empty key, like a key without an element, raises ObjectNotSet before taken is
            // set, so taken stays false.
            if (key.isEmpty())
                raiseError(VbErr::ObjectNotSet);
            const XmlNode element = m_ctx.folders.GetXMlNode(key);
            batch << entryOf(key, element.attribute(QStringLiteral("Name")));
            taken = true;
        } else if (!shownRows) {
            // Without a shown list the selection's items are used, and only those whose keys are
            // files.
            for (const ShownItem& item : m_selection.selectedItems())
                if (ItemKey::isFile(item.key))
                    batch << entryOf(item.key, item.name);
        } else {
            // The list's current item must be downloadable too: the refusal then names the
            // listed folder.
            const int currentRow = shownRows->currentRow();
            const QString current = currentRow < 0 ? QString() : shownRows->rowKey(currentRow);
            // Only a current row that is a file is checked here; a current folder goes on to the
            // selected rows below.
            if (currentRow >= 0 && ItemKey::isFile(current)) {
                if (!hasRightOn(m_ctx.folders, m_ctx.isAdmin, m_ctx.folders.GetXMlNode(current),
                                &cls_PermRequest::CanDownload)) {
                    // The refusal for the current file names the folder from the list's tag, not
                    // the file.
                    const QString folder = m_folderTree.folderName(m_list.listTag());
                    MsgBox(m_ctx.GetString(QStringLiteral("DM.PermDown"),
                                           m_ctx.GetString(QStringLiteral("DM.From"), folder)) +
                               QStringLiteral(".") + vbCrLf + vbCrLf +
                               m_ctx.GetString(QStringLiteral("DM.AccDeny")),
                           MsgBoxStyle::vbCritical, m_ctx.GetString(QStringLiteral("DM.PermDen")));
                    return;
                }
            }
            // Folder rows among the selected rows are skipped.
            for (const int selected : shownRows->selectedRows())
                if (const ListRowData row = shownRows->rowData(selected); ItemKey::isFile(row.key))
                    batch << entryOf(row.key, row.text);
        }

        // The right of each file, asked of its own request.
        for (const BatchEntry& e : batch) {
            // The first file without the download right stops the whole batch with a message
            // naming it, so no file is fetched.
            if (!hasRightOn(m_ctx.folders, m_ctx.isAdmin, e.element,
                            &cls_PermRequest::CanDownload)) {
                MsgBox(m_ctx.GetString(QStringLiteral("DM.PermDown"), e.name) +
                           QStringLiteral(".") + vbCrLf + vbCrLf +
                           m_ctx.GetString(QStringLiteral("DM.AccDeny")),
                       MsgBoxStyle::vbCritical, m_ctx.GetString(QStringLiteral("DM.PermDen")));
                return;
            }
        }

        // A name that is not a plain file name would write outside the chosen folder: that file
        // is left out and reported.
        QList<BatchEntry> kept;
        for (const BatchEntry& e : batch) {
            // Each rejected name raises its error inside a trap of its own, so it is reported and
            // the loop goes on with the other files.
            if (shell::isPlainFileName(e.name))
                kept << e;
            else
                trap(kDownloadLocation, [] { raiseError(VbErr::BadFileName); });
        }
        // When every name was rejected the user is not asked for a folder.
        if (kept.isEmpty())
            return;

        // One file gets the title without a count; three files give DM.LocalDown with "3".
        const QString title = kept.size() == 1 ? m_ctx.GetString(QStringLiteral("DM.LocalDownFile"))
                                               : m_ctx.GetString(QStringLiteral("DM.LocalDown"),
                                                                 QString::number(kept.size()));
        QString path = BrowseForFolder(title);
        // An empty path means the picker was cancelled, and nothing starts.
        if (path.isEmpty())
            return;
        int answer = 0;
        // Asked only for a positive iMode with version control on; the menu command and
        // downloadVersion both pass 0.
        if (iMode > 0 && m_ctx.vcOn)
            answer = MsgBox(m_ctx.GetString(QStringLiteral("DM.VC.ChangeWF")),
                            MsgBoxStyle::vbYesNo + MsgBoxStyle::vbQuestion);
        // The trailing slash lets path plus name form each file's full path, both in the Path
        // attribute and in the dialog's folder.
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');

        std::shared_ptr<IDownloadForm> form = m_ctx.dialogs().createDownloadForm();
        if (!form)
            raiseError(VbErr::CantCreate);
        holdDownloadForm(form);
        followProgress(*form);
        // Reset before the loop sums each entry's bytes, so a total from an earlier use of the
        // form is not carried over.
        form->lTotalSize = 0;

        XmlDocument downloaded;
        XmlNode downloadedRoot =
            downloaded.appendChild(downloaded.createElement(QStringLiteral("DownloadedFiles")));
        XmlDocument folders;
        XmlNode foldersRoot = folders.appendChild(folders.createElement(QStringLiteral("Files")));
        form->clearList();
        for (const BatchEntry& e : kept) {
            downloadedRoot.appendChild(downloaded.createElement(QStringLiteral("File")))
                .setAttribute(QStringLiteral("GUID"), e.currentGuid);
            // Only a Yes records the file's ID and local path for action 32.
            if (answer == MsgBoxResult::vbYes) {
                XmlNode entry =
                    foldersRoot.appendChild(folders.createElement(QStringLiteral("File")));
                entry.setAttribute(QStringLiteral("FileID"),
                                   e.element.attribute(QStringLiteral("ID")));
                entry.setAttribute(QStringLiteral("Path"), path + e.name);
            }
            DownloadItem item;
            item.text = e.name;
            item.tag = e.tag;
            item.size = e.size;
            item.type = e.type;
            form->addItem(item);
            form->lTotalSize += e.bytes;
        }

        // With version control on, action 32 is raised even when no file was recorded; its Files
        // element is then empty.
        if (m_ctx.vcOn)
            m_channel.raiseAction(32, QStringLiteral("Param1=") + recordText(folders));

        form->settings = transferSettings(m_ctx, kTransferChunkSize);
        form->sDownloadPath = path;
        form->sServerPath = m_ctx.serverPath;
        // Both open flags false make this a visible download: no row shows its progress, and its
        // completion asks the page to remove every item's tag.
        form->bOpenFileNative = false;
        form->bOpenFileTessor = false;
        form->IsVNQZ = m_ctx.folders.session().VNQZ;
        started = true;
        // The page's answer comes back as reply 33, and CompleteFileDownload then starts the
        // transfer.
        m_channel.raiseAction(33, recordText(downloaded));
    });
    return started;
}

void DownloadCommands::CompleteFileDownload(const QVariant& vXML) {
    trap(QStringLiteral(" CompleteFileDownload"), [&] {
        // The page may start another use from inside a show: hold this dialog to the end.
        const std::shared_ptr<IDownloadForm> form = m_downloadForm;
        // With no held dialog the answer is dropped.
        if (!form)
            return;
        const QString text = vXML.toString();
        // For an open answer the text is kept for the completion, which passes it to the viewer,
        // and the dialog is not shown.
        const bool openFile = isOpenFileAnswer(text);
        if (openFile)
            form->XMLOpenFile = text;
        // The dialog is shown only when the transfer started and the answer was not an open.
        if (form->StartDownload() && !openFile)
            form->Show(true);
    });
}

void DownloadCommands::mDownloadForm_ChunkCompleted(int16_t iTotChunks, int16_t iChunkNum) {
    trap(QStringLiteral(" Private Sub mDownloadForm_ChunkCompleted "), [&] {
        const std::shared_ptr<IDownloadForm> form = m_downloadForm;
        ListRowAccess* const rows = m_selection.shownRows();
        // The percentage is written only during a download that opens a file; the hourglass is set
        // for every piece either way.
        if (rows && form && (form->bOpenFileNative || form->bOpenFileTessor)) {
            int current = rows->currentRow();
            // With no current row, the last selected row becomes the only selection; with no
            // selection, no row shows progress.
            if (current < 0) {
                const QList<int> selected = rows->selectedRows();
                if (!selected.isEmpty()) {
                    current = selected.last();
                    rows->selectRowAlone(current);
                }
            }
            // Zero pieces would divide by zero, so the division error is raised first.
            if (iTotChunks == 0)
                raiseError(VbErr::DivisionByZero);
            // Whole per cent, halves to the even neighbour.
            const double percent = std::nearbyint(double(iChunkNum) / double(iTotChunks) * 100.0);
            const QString shown = QString::number(qint64(percent)) + QLatin1Char('%');
            if (current >= 0) {
                const QString text = rows->rowText(current);
                // A row already ending in % keeps its text up to its last '-': "Plan.doc  - 12%"
                // becomes "Plan.doc  - 38%"; any other row gets "  - " and the percentage
                // appended.
                const QString next = text.endsWith(QLatin1Char('%'))
                                         ? text.left(text.lastIndexOf(QLatin1Char('-')) + 1) +
                                               QLatin1Char(' ') + shown
                                         : text + QStringLiteral("  - ") + shown;
                // Most pieces leave the percentage as it was: the row is not redrawn for them.
                if (next != text)
                    rows->setRowText(current, next);
            }
        }
        setMousePointer(&m_surface, MousePointer::Hourglass);
    });
}

// The key of the completed download is not used.
void DownloadCommands::mDownloadForm_DownloadComplete(const QString&) {
    trap(QStringLiteral(" Private Sub mDownloadForm_DownloadComplete "), [&] {
        const std::shared_ptr<IDownloadForm> form = m_downloadForm;
        if (!form)
            return;
        if (ListRowAccess* const rows = m_selection.shownRows()) {
            const int current = rows->currentRow();
            const ListRowData row = current < 0 ? ListRowData() : rows->rowData(current);
            const QString& text = row.text;
            // A row showing a percentage gets its element's name back, but only when its text
            // begins with that name; an empty name leaves the row as it is.
            if (current >= 0 && text.endsWith(QLatin1Char('%'))) {
                const XmlNode element = m_ctx.folders.GetXMlNode(row.key);
                const QString name =
                    element.isNull() ? QString() : element.attribute(QStringLiteral("Name"));
                if (!name.isEmpty() && text.startsWith(name))
                    rows->setRowText(current, name);
            }
        }
        // A check-out request waits for its copies only while its check-out runs.
        downloadCompleted();

        QString record;
        if (form->bOpenFileNative) {
            const QList<DownloadItem> items = form->items();
            // A download for the desktop's program with no item raises the subscript error.
            if (items.isEmpty())
                raiseError(VbErr::SubscriptRange);
            // The fetched body keeps its object name; the copy takes the file's plain name.
            fetchedForProgram(items.front().text, items.front().name, form->sDownloadPath);
        } else if (form->bOpenFileTessor) {
            // The open answer kept by CompleteFileDownload goes to the viewer, and the object it
            // names is then asked to be removed.
            const QString reply = form->XMLOpenFile;
            fetchedForViewer(reply);
            const QString guid = openFileObject(reply);
            XmlDocument remove;
            XmlNode root = remove.appendChild(remove.createElement(QStringLiteral("FileToRemove")));
            root.appendChild(remove.createElement(QStringLiteral("File")))
                .setAttribute(QStringLiteral("GUID"), guid);
            record = recordText(remove);
        } else {
            // A visible download asks the page to remove each item's tag, the object name fetched
            // for it (a history version's own name).
            XmlDocument remove;
            XmlNode root = remove.appendChild(remove.createElement(QStringLiteral("FileToRemove")));
            for (const DownloadItem& item : form->items())
                root.appendChild(remove.createElement(QStringLiteral("File")))
                    .setAttribute(QStringLiteral("GUID"), item.tag);
            record = recordText(remove);
        }
        // Unloaded before the removal is raised; the member keeps pointing at the dialog until the
        // next holdDownloadForm.
        form->Unload();
        // Only the desktop-program branch leaves the record empty, so only it raises no action 34.
        if (!record.isEmpty())
            m_channel.raiseAction(34, record);
    });
}
