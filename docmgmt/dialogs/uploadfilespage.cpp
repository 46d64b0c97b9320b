// Page 1 of the wizard: choosing files through the open-file dialog, by dropping files and
// folders, and for a check-in; removing and sorting rows; the status totals.
#include "docmgmt/dialogs/uploadfilespage.h"
#include "docmgmt/dialogs/uploadnamecheck.h"
#include "docmgmt/dialogs/uploadwindow.h"
#include "docmgmt/model/uploadsession.h"
#include "kit/cls_language.h"
#include "platform/automation/filesize.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/filedialog.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/statuspanels.h"
#include "platform/forms/twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The name of a local path (the part after its last separator).
QString baseName(const QString& path) {
    // lastIndexOf gives -1 when there is no '/', so the whole path comes back; only '/' separates
    // here, so "/home/u/a.doc" gives "a.doc", "C:\a\b.txt" comes back whole, and a path ending in
    // '/' gives "".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Internet shortcuts (".url" in any case) are never uploaded as files.
bool isInternetShortcut(const QString& path) {
    // The test is on the name only and ignores case, so both "Link.URL" and "/x/link.url" match.
    return baseName(path).endsWith(QStringLiteral(".url"), Qt::CaseInsensitive);
}

} // namespace

UploadFilesPage::UploadFilesPage(UploadFormLink& form, UploadSession& session,
                                 const QPointer<UploadWindow>& window, UploadCheckIn& checkIn,
                                 UploadNameCheck& names)
    : UploadFormPart(form, session, window), m_checkIn(checkIn), m_names(names) {}

void UploadFilesPage::reset() {
    // Clears the flag runCheckInDialogs sets on a cancelled dialog; the flag is not cleared
    // anywhere else, so without this a later pass would unload the wizard again.
    m_cancel = false;
}

// Every page after the first is built afresh.
void UploadFilesPage::pagesChanged() {
    // Four calls, for pages 2, 3, 4 and 5 inclusive.
    for (int page = 2; page <= 5; ++page)
        m_form.pageChanged(page);
}

void UploadFilesPage::refreshStatus() {
    UploadWindow& w = *m_window;
    // Status panel 2 gets the row count and the formatted running total; with three rows of 1000,
    // 500 and 36 bytes it is given "3" and the formatted 1536.
    w.UploadStatus->setPanelText(2, S(QStringLiteral("DM.FileTotal"),
                                      QString::number(m_session.files().size()),
                                      FormatFileSize(m_session.totalSize())));
}

// The frame's part of an Add: check-in texts or the details instructions, build flags cleared,
// and the check-in frame before the first check-in dialogs.
void UploadFilesPage::adaptFrame() {
    UploadWindow& w = *m_window;
    const bool vc = m_form.versionControl();
    // The check-in texts are used only when the wizard runs as a check-in and version control is
    // on; otherwise only page 4's instructions are shown.
    if (m_checkIn.on && vc) {
        w.window()->setWindowTitle(S(QStringLiteral("DM.VC.CheckInWiz")));
        // Steps 1 to 5 each get a title such as the check-in text, " - ", then the step text for
        // "3".
        for (int n = 1; n <= 5; ++n)
            w.lblTitle[n]->setText(S(QStringLiteral("DM.VC.CheckIn")) + QStringLiteral(" - ") +
                                   S(QStringLiteral("DM.Step"), QString::number(n)));
        // Two line breaks, so the instruction texts read as separate paragraphs.
        const QString gap = vbCrLf + vbCrLf;
        w.lblInstructions[1]->setText(S(QStringLiteral("DM.VC.FileChInst1")) + gap +
                                      S(QStringLiteral("DM.VC.FileChInst2")) + gap +
                                      S(QStringLiteral("DM.VC.FileChInst3")));
        w.lblInstructions[2]->setText(S(QStringLiteral("DM.VC.FileChInst7")) + gap +
                                      S(QStringLiteral("DM.VC.FileChInst8")) + gap);
        w.lblInstructions[4]->setText(S(QStringLiteral("DM.VC.FileChInst4")) + gap +
                                      S(QStringLiteral("DM.VC.FileChInst5")));
        w.lblInstructions[4]->show();
        twips::setWidth(w.lblInstructions[4], twips::width(w.UploadList4));
        w.lblInstructions[5]->setText(S(QStringLiteral("DM.FileUpInst6")));
    } else {
        w.lblInstructions[4]->show();
    }
    // Every Add marks pages 2 to 5 for rebuilding, whichever branch ran above.
    pagesChanged();
    // The check-in frame is prepared only while chkKeepCheckedOut is still hidden, that is, before
    // runCheckInDialogs has shown it for a matched file.
    if (!m_checkIn.list.xml().isEmpty() && vc && w.chkKeepCheckedOut->isHidden()) {
        w.prepareCheckInFrame();
    } else if (vc) {
        for (QWidget* hidden : QWidgetList{w.lblRevNumber, w.txtRevNumber, w.chkKeepRedlines,
                                           w.chkKeepCheckedOut, w.cmdApplyAllVC})
            hidden->hide();
    }
}

void UploadFilesPage::add() {
    // Taken before anything that can yield, so each later test tells whether the same window
    // survived the dialogs.
    const Alive alive = this->alive();
    // Decided before adaptFrame runs, so the choice rests on the frame as it was when Add was
    // pressed.
    const bool checkInPending = !m_checkIn.list.xml().isEmpty() && m_form.versionControl() &&
                                m_window->chkKeepCheckedOut->isHidden();
    adaptFrame();
    // Held for the whole Add, across the check-in dialogs and every name check of the selection.
    const UploadSession::Pass pass(m_session);
    if (checkInPending) {
        runCheckInDialogs();
        return;
    }
    FileDialogRequest request;
    request.flags = FileDialogFlags::Explorer | FileDialogFlags::AllowMultiSelect |
                    FileDialogFlags::HideReadOnly;
    request.filter = S(QStringLiteral("DM.AllFiles")) + QStringLiteral(" (*.*)|*.*");
    const FileDialogAnswer answer = fileDialogService().openFile(request);
    // The window may have been unloaded while the dialog was open; then nothing more is touched.
    if (!alive || !answer.chosen())
        return;
    for (const QString& path : answer.paths) {
        const QString name = baseName(path);
        // A path ending in '/' has no name and is skipped.
        if (name.isEmpty())
            continue;
        QString suffix;
        // The name check can show message boxes and the prompt, so the window is tested again
        // after it.
        const QString verdict = m_names.CheckNameConflict(name, suffix);
        if (!alive)
            return;
        // "NO" or "False" stops the rest of the selection too, not only this file; a drop skips
        // just that file instead.
        if (verdict == QLatin1String("NO") || verdict == QLatin1String("False"))
            break;
        // "NewName" means keep both: the row takes the numbered suffix and an empty replace. Any
        // other verdict, such as "True" or "", is passed on as the replace text.
        QVariant replace = verdict == QLatin1String("NewName") ? QString() : verdict;
        // True tells AddFile the name was already checked, so it does not ask again.
        bool checked = true;
        AddFile(path, replace, checked, suffix);
        if (!alive)
            return;
        m_window->cmdNav[3]->setEnabled(true);
    }
    refreshStatus();
}

// One open-file dialog per checked-out file, preset to its working copy; a file of the stored
// name is listed under it. A cancelled dialog sets Cancel, the others still come, and the
// wizard unloads itself after the pass.
void UploadFilesPage::runCheckInDialogs() {
    const Alive alive = this->alive();
    XmlDocument list;
    list.loadXML(m_checkIn.list.xml());
    const XmlNode root = list.documentElement();
    // A list without a root element yields no files and so no dialogs.
    const QList<XmlNode> files =
        root ? root.elementsByTagName(QStringLiteral("file")) : QList<XmlNode>();
    for (const XmlNode& file : files) {
        FileDialogRequest request;
        request.flags = FileDialogFlags::Explorer | FileDialogFlags::AllowMultiSelect |
                        FileDialogFlags::HideReadOnly;
        request.filter = S(QStringLiteral("DM.AllFiles")) + QStringLiteral(" (*.*)|*.*");
        // The working copy may have been recorded by another system: its folder is used only
        // when it exists here.
        const QString wf = file.attribute(QStringLiteral("WF"));
        // The cut is the later of either separator and -1 when there is none. "C:\Docs\a.doc"
        // gives "a.doc" and "C:\Docs"; "/home/u/a.doc" gives "a.doc" and "/home/u".
        const qsizetype cut =
            qMax(wf.lastIndexOf(QLatin1Char('/')), wf.lastIndexOf(QLatin1Char('\\')));
        const QString wfName = wf.mid(cut + 1);
        // A cut at 0, as in "/a.doc", leaves no folder, so only the name is preset.
        const QString wfFolder = cut > 0 ? wf.left(cut) : QString();
        // A folder with a backslash, as in "C:\Docs", is never used, so only the name is preset;
        // "/home/u" is used only if it is a directory here.
        request.fileName = !wfFolder.isEmpty() && !wfFolder.contains(QLatin1Char('\\')) &&
                                   QFileInfo(wfFolder).isDir()
                               ? wfFolder + QLatin1Char('/') + wfName
                               : wfName;
        FileDialogAnswer answer = fileDialogService().openFile(request);
        if (!alive)
            return;
        // A cancel is only recorded: the loop goes on, and since the answer has no chosen path,
        // nothing is added for this file.
        if (answer.kind == FileDialogAnswer::Kind::Cancelled) {
            m_cancel = true;
        } else if (answer.kind == FileDialogAnswer::Kind::PresetRefused) {
            // A refused preset is retried once with no file name; a second refusal adds nothing.
            request.fileName.clear();
            answer = fileDialogService().openFile(request);
            if (!alive)
                return;
        }
        // Although several files can be picked, only the first counts.
        const QString chosen = answer.chosen() ? answer.paths.value(0) : QString();
        // The chosen name must equal the stored Name exactly, case included; any other file is
        // dropped without a message.
        if (!chosen.isEmpty() && baseName(chosen) == file.attribute(QStringLiteral("Name"))) {
            QVariant replace = QString();
            // Check-in files skip the name check: AddFile is told the name is already checked,
            // with an empty replace.
            bool checked = true;
            QString suffix;
            AddFile(chosen, replace, checked, suffix);
            if (!alive)
                return;
            UploadWindow& w = *m_window;
            w.cmdNav[3]->setEnabled(true);
            w.chkKeepCheckedOut->setText(S(QStringLiteral("DM.VC.Keepcheckedout")));
            w.chkKeepCheckedOut->show();
            // Each matched file moves the checkbox down another 210 twips and grows the list by 5.
            twips::setTop(w.chkKeepCheckedOut, twips::top(w.chkKeepCheckedOut) + 210);
            twips::setHeight(w.UploadList1, twips::height(w.UploadList1) + 5);
        }
    }
    refreshStatus();
    // Unloading waits until every listed file has had its dialog and the totals are shown.
    if (m_cancel)
        m_form.unload();
}

QString UploadFilesPage::AddFile(const QString& path, QVariant& replace, bool& nameChecked,
                                 QString& suffix) {
    QString result;
    // Errors inside are reported under this label; the result then stays "".
    trap(QStringLiteral(" frmUpload_AddFile()"), [&] {
        if (!m_window)
            return;
        // "NO" is handed back to the caller and nothing is added.
        if (replace.toString() == QLatin1String("NO")) {
            result = QStringLiteral("NO");
            return;
        }
        // A non-empty replace that CBool reads as true, such as "True", becomes 1.
        if (!replace.toString().isEmpty() && CBool(replace))
            replace = 1;
        if (path.isEmpty())
            return;
        const QFileInfo info(path);
        // A missing path raises FileNotFound into the trap: no row is added and "" is returned.
        if (!info.exists())
            raiseError(VbErr::FileNotFound);
        // Entries come in name order; hidden entries are not listed, since QDir::Hidden is not
        // set.
        if (info.isDir()) {
            // Every file found is handled like a dropped file; linked folders are not followed.
            const Alive alive = this->alive();
            const QFileInfoList entries = QDir(path).entryInfoList(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
            for (const QFileInfo& entry : entries) {
                if (entry.isDir() && entry.isSymLink())
                    continue;
                // Each entry goes in as unchecked with replace "False", so it gets its own .url
                // skip and name check; a subfolder is walked the same way.
                QVariant entryReplace = QStringLiteral("False");
                bool entryChecked = false;
                QString entrySuffix;
                AddFile(entry.filePath(), entryReplace, entryChecked, entrySuffix);
                if (!alive)
                    return;
            }
            // The folder itself adds no row.
            return;
        }
        const QString name = info.fileName();
        // With nameChecked true this block is skipped: add and Drop run the name check before
        // calling, and check-in files are not checked at all.
        if (!nameChecked) {
            if (isInternetShortcut(name))
                return;
            const Alive alive = this->alive();
            const QString verdict = m_names.CheckNameConflict(name, suffix);
            if (!alive || verdict == QLatin1String("NO"))
                return;
            // "NewName" gives an empty replace and "True" gives 1; any other verdict, "False" or
            // "", is kept as its text.
            if (verdict == QLatin1String("NewName"))
                replace = QString();
            else if (verdict == QLatin1String("True"))
                replace = 1;
            else
                replace = verdict;
        }
        // The size feeds both the row and the running total; adding 1000 bytes to a total of 500
        // makes 1500.
        const double size = double(info.size());
        // The row shows the name with any keep-both suffix; the path stays unchanged.
        addRow(path, UploadSession::suffixedName(name, suffix), size, replace.toString());
        m_session.setTotalSize(m_session.totalSize() + size);
        pagesChanged();
        // Remove becomes usable as soon as any row exists.
        m_window->cmdRemove->setEnabled(true);
    });
    return result;
}

void UploadFilesPage::addRow(const QString& path, const QString& displayName, double size,
                             const QString& replace) {
    UploadFileRow file;
    file.path = path;
    file.name = displayName;
    file.size = size;
    file.replace = replace;
    // The working folder column shows the full path.
    file.workingFolder = path;
    KeyedList& list = *m_window->UploadList1;
    ListItem row = list.addItem(QString(), displayName, QString(), QStringLiteral("file"));
    row.setTag(path);
    row.addSubItem(QStringLiteral("size"), fileCellText(file, QStringLiteral("size")),
                   QString::number(qint64(size)));
    row.addSubItem(QStringLiteral("type"), fileCellText(file, QStringLiteral("type")));
    row.addSubItem(QStringLiteral("replace"), fileCellText(file, QStringLiteral("replace")),
                   replace);
    row.addSubItem(QStringLiteral("workingfolder"), path, QStringLiteral("workingfolder"));
    // The session row is appended right after the list row, so both stay at the same index;
    // removeRowAt and the tool tips depend on that.
    m_session.addFile(std::move(file));
    // Re-sorting only happens once a header has been clicked.
    if (m_sortOn)
        sortRows();
}

// The text a page-1 row shows in a column.
QString UploadFilesPage::fileCellText(const UploadFileRow& row, const QString& columnKey) const {
    if (columnKey == QLatin1String("name"))
        return row.name;
    if (columnKey == QLatin1String("size"))
        return FormatFileSize(row.size);
    if (columnKey == QLatin1String("type")) {
        const QString name = baseName(row.path);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString fileWord = S(QStringLiteral("DM.File"));
        // "report.pdf" gives "PDF " plus the file word, and "a.tar.gz" gives "GZ …". With no dot
        // there is only the file word; ".bashrc" has a dot at 0 and gives "BASHRC …".
        return dot < 0 ? fileWord : name.mid(dot + 1).toUpper() + QLatin1Char(' ') + fileWord;
    }
    if (columnKey == QLatin1String("replace"))
        return QStringLiteral("Replace");
    if (columnKey == QLatin1String("workingfolder"))
        return row.workingFolder;
    return QString();
}

void UploadFilesPage::removeRowAt(int index) {
    // The list row and the session row go at the same index, so the two stay aligned.
    m_window->UploadList1->removeItemAt(index);
    m_session.removeFileAt(index);
}

void UploadFilesPage::UploadList1_Drop(const QStringList& paths) {
    if (!m_window)
        return;
    trap([&] {
        const Alive alive = this->alive();
        const UploadSession::Pass pass(m_session);
        for (const QString& path : paths) {
            // Shortcuts are skipped without asking.
            if (isInternetShortcut(path))
                continue;
            QString suffix;
            const QString verdict = m_names.CheckNameConflict(baseName(path), suffix);
            if (!alive)
                return;
            // "NO" skips only this path; the rest of the drop goes on.
            if (verdict == QLatin1String("NO"))
                continue;
            QVariant replace = verdict == QLatin1String("NewName") ? QString() : verdict;
            bool checked = true;
            AddFile(path, replace, checked, suffix);
            if (!alive)
                return;
        }
        UploadWindow& w = *m_window;
        // Next is enabled only when something was dropped and the list has rows, and it then takes
        // the focus.
        if (!paths.isEmpty() && w.UploadList1->count() > 0)
            w.cmdNav[3]->setEnabled(true);
        w.UploadList1->update();
        refreshStatus();
        if (w.cmdNav[3]->isEnabled())
            w.cmdNav[3]->setFocus();
    });
}

void UploadFilesPage::cmdRemove_Click() {
    if (!m_window)
        return;
    trap([&] {
        UploadWindow& w = *m_window;
        KeyedList& list = *w.UploadList1;
        // The walk goes backwards, so a removal never shifts rows not yet visited; with rows 1 and
        // 2 selected, 2 goes first, then 1.
        for (int i = list.count() - 1; i >= 0; --i)
            if (list.itemAt(i).selected())
                removeRowAt(i);
        pagesChanged();
        // An empty list disables both Remove and Next.
        if (list.count() == 0) {
            w.cmdRemove->setEnabled(false);
            w.cmdNav[3]->setEnabled(false);
        }
        // The total is summed again from the remaining rows, not reduced by the removed sizes.
        m_session.setTotalSize(m_session.sumOfFileSizes());
        refreshStatus();
    });
}

// The session's rows sorted by the texts the column shows, the list put in the same order. Each
// column shows the cell of its place ("size", "type", "replace", then "workingfolder").
void UploadFilesPage::sortRows() {
    KeyedList& list = *m_window->UploadList1;
    // The key's place among the list's columns picks the cell text; a key that names no column is
    // handed to the list's own sort.
    const qsizetype column = list.columnKeys().indexOf(m_sortKey);
    if (column < 0) {
        list.sortItems(m_sortKey, !m_sortDescending); // raises the list's error for the key
        return;
    }
    static const QStringList cells = {QStringLiteral("name"), QStringLiteral("size"),
                                      QStringLiteral("type"), QStringLiteral("replace"),
                                      QStringLiteral("workingfolder")};
    QStringList texts;
    for (const UploadFileRow& row : m_session.files())
        texts << fileCellText(row, cells.value(column));
    // Ascending unless descending is set; an empty order leaves the list as it is.
    const std::vector<int> order = m_session.sortFiles(texts, !m_sortDescending);
    if (!order.empty())
        list.reorderItems(order);
}

// A header click turns the order round and sorts by that column's texts; sorting stays on.
void UploadFilesPage::UploadList1_ColumnClick(const QString& columnKey) {
    if (!m_window)
        return;
    trap([&] {
        // The order flips on every click, even when the column changes; from the initial false,
        // the first click sorts descending.
        m_sortDescending = !m_sortDescending;
        m_sortKey = columnKey;
        m_sortOn = true;
        sortRows();
    });
}

void UploadFilesPage::UploadList1_MouseMove(int button, float x, float y) {
    if (!m_window)
        return;
    trap([&] {
        KeyedList& list = *m_window->UploadList1;
        ListItem row = list.hitTest(x, y);
        const int index = list.indexOf(row);
        // Only rows that have a session entry at the same index get a tool tip.
        if (row.isNull() || index < 0 || size_t(index) >= m_session.files().size())
            return;
        row.setToolTipText(m_session.files()[size_t(index)].path);
        // With bit 1 of button set (the left button), moving over a row selects it.
        if (button & 1)
            row.setSelected(true);
    });
}
