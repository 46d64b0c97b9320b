// The upload wizard's pages 3 to 5: references looked for on disk, the document details of
// each file and the summary the upload works through.
#include "docmgmt/dialogs/uploaddetailspages.h"
#include "docmgmt/dialogs/transferforms.h"
#include "docmgmt/dialogs/uploadnamecheck.h"
#include "docmgmt/dialogs/uploadreferencetree.h"
#include "docmgmt/dialogs/uploadwindow.h"
#include "docmgmt/model/uploadsession.h"
#include "platform/automation/filesize.h"
#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"
#include "platform/forms/filedialog.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/statuspanels.h"
#include "platform/forms/twips.h"
#include "platform/shell/paths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

using shell::baseName;

namespace {

// The part of a path up to and including its last separator.
QString folderOf(const QString& path) {
    // Keeps the trailing slash so a file name can be appended directly: "C:/jobs/plan.dwg" gives
    // "C:/jobs/". A path without a forward slash gives an empty string, which findInFolder then
    // treats as no folder at all.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

// The file of that name in the folder: the exact name, failing that one whose name differs only
// in case. Names are never taken as patterns; an unreadable folder holds nothing.
QString findInFolder(const QString& folder, const QString& name) {
    // An empty name or folder finds nothing, so the loop in BuildMissingReferences moves on to the
    // next folder.
    if (name.isEmpty() || folder.isEmpty())
        return QString();
    // The exact name is tried first, so the folder only has to be listed when the case differs.
    QString exact = folder + name;
    if (QFileInfo(exact).isFile())
        return exact;
    QDir dir(folder);
    if (!dir.isReadable())
        return QString();
    // Hidden and system files count too. When several entries match, the first one in the
    // directory listing's order wins.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    return QString();
}

// Builds the type column's text from the last extension: "plan.dwg" with "File" gives "DWG File",
// and "a.tar.gz" gives "GZ File". A name with no dot gives just the word.
QString typeText(const QString& name, const QString& fileWord) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileWord : name.mid(dot + 1).toUpper() + QLatin1Char(' ') + fileWord;
}

// The place of the list's selected row, -1 when none or when it is not one of count rows.
int selectedIndex(KeyedList& list, size_t count) {
    // The bound check keeps an index that the list has but the session's vector lacks from ever
    // being used.
    const int index = list.indexOf(list.selectedItem());
    return index >= 0 && size_t(index) < count ? index : -1;
}

} // namespace

// Holds references to the collaborators only. The form, the session and the window pointer go to
// UploadFormPart.
UploadDetailsPages::UploadDetailsPages(UploadFormLink& form, UploadSession& session,
                                       const QPointer<UploadWindow>& window,
                                       UploadReferenceTree& tree, UploadNameCheck& names,
                                       const IUploadForm& request, UploadCheckIn& checkIn)
    : UploadFormPart(form, session, window), m_tree(tree), m_names(names), m_request(request),
      m_checkIn(checkIn) {}

// Clearing both flags makes the next page-3 build and check-in build redo their one-time layout in
// the new window. The dialog filter and flags are kept.
void UploadDetailsPages::reset() {
    m_page3Prepared = m_checkInLayoutDone = false;
    m_nextNumber.clear();
}

// ---- page 3 ----

QStringList UploadDetailsPages::candidateFolders() const {
    // With no window there are no folders to search.
    QStringList folders;
    if (!m_window)
        return folders;
    // The order of nodesAdded is used only when it holds exactly the same nodes as the tree.
    // Otherwise the tree's own order is used.
    const QList<QTreeWidgetItem*> shown = m_window->UploadTree->allNodes();
    QList<QTreeWidgetItem*> nodes = shown;
    if (m_tree.nodesAdded().size() == shown.size() &&
        QSet<QTreeWidgetItem*>(m_tree.nodesAdded().cbegin(), m_tree.nodesAdded().cend()) ==
            QSet<QTreeWidgetItem*>(shown.cbegin(), shown.cend()))
        nodes = m_tree.nodesAdded();
    // Nodes without a path add no folder. Only a folder equal to the one just added is skipped, so
    // "A/", "B/", "A/" yields three entries and "A/" is searched twice.
    for (QTreeWidgetItem* node : nodes) {
        const QString tag = m_tree.nodePath(node);
        if (tag.isEmpty())
            continue;
        const QString folder = folderOf(tag);
        if (folders.isEmpty() || folders.last() != folder)
            folders << folder;
    }
    return folders;
}

// Rebuilds page 3 from scratch: one row per checked child node with a distinct name, each paired
// with an UploadReferenceRow at the same index.
void UploadDetailsPages::BuildMissingReferences() {
    const Alive alive = this->alive();
    if (!alive)
        return;
    trap([&] {
        UploadWindow& w = *m_window;
        KeyedList& list = *w.UploadList3;
        // List and session are cleared together so that row i of UploadList3 always matches
        // references()[i].
        list.clearItems();
        m_session.clearReferences();
        // Done once per window. It adds page 4's working-folder column at zero width if it is
        // missing.
        if (!m_page3Prepared) {
            m_page3Prepared = true;
            if (m_form.checkInMode())
                w.prepareCheckInLayout();
            if (!w.UploadList4->columnKeys().contains(QStringLiteral("workingfolder")))
                w.UploadList4->addColumn(QStringLiteral("workingfolder"), QStringLiteral("WF"), 0);
        }
        const QStringList folders = candidateFolders();
        KeyedTree& tree = *w.UploadTree;
        // Top-level names are uppercased. A child that shares a root's name, in any case, is not
        // listed as a reference.
        QSet<QString> rootNames;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            rootNames.insert(m_tree.nodeName(tree.topLevelItem(i)).toUpper());
        // Duplicates are compared case-insensitively, and the first node with a name keeps the
        // row.
        QSet<QString> listed;
        const bool vc = m_form.versionControl();
        const UploadSession::Pass pass(m_session);
        // With no added nodes recorded, every node of the tree is walked.
        const QList<QTreeWidgetItem*> nodes =
            m_tree.nodesAdded().isEmpty() ? tree.allNodes() : m_tree.nodesAdded();
        for (QTreeWidgetItem* node : nodes) {
            // Root nodes and unchecked nodes produce no row.
            if (node->parent() && m_tree.nodeChecked(node)) {
                const QString name = m_tree.nodeName(node);
                const QString upper = name.toUpper();
                if (!listed.contains(upper) && !rootNames.contains(upper)) {
                    listed.insert(upper);
                    const QString nodeTag = m_tree.nodePath(node);
                    UploadReferenceRow ref;
                    ref.name = name;
                    ref.font = nodeTag.endsWith(QLatin1String("font"));
                    // The row is added with an empty status cell, which showReference fills once
                    // the status is decided.
                    ListItem row =
                        list.addItem(QString(), name, QString(),
                                     ref.font ? QStringLiteral("font") : QStringLiteral("xref"));
                    row.addSubItem(QStringLiteral("status"), QString());
                    QString found;
                    // Folders are searched in the order candidateFolders gave them, and the first
                    // folder holding the file wins.
                    for (const QString& folder : folders) {
                        found = findInFolder(folder, name);
                        if (!found.isEmpty())
                            break;
                    }
                    // A name already taken in the folder outranks a file found on disk, so such a
                    // row carries no path.
                    if (m_names.IsNameTaken(name)) {
                        ref.status = UploadReferenceRow::Status::AlreadyInFolder;
                    } else if (!found.isEmpty()) {
                        ref.status = UploadReferenceRow::Status::Found;
                        ref.path = found;
                    } else {
                        ref.status = UploadReferenceRow::Status::NotFound;
                        // When not found, the path is the node's tag without its last "|" part.
                        // "C:/p/plan.dwg|xref" gives "C:/p/plan.dwg", and a tag without "|" is
                        // used whole.
                        const qsizetype bar = nodeTag.lastIndexOf(QLatin1Char('|'));
                        ref.path = bar < 0 ? nodeTag : nodeTag.left(bar);
                    }
                    // Under version control the working folder starts equal to the path.
                    ref.hasWorkingFolder = vc;
                    ref.workingFolder = ref.path;
                    showReference(row, ref);
                    m_session.addReference(std::move(ref));
                }
            }
            // Lets the window repaint during long walks. The window may be closed meanwhile, which
            // is why alive is checked after every node.
            QCoreApplication::processEvents();
            if (!alive)
                return;
        }
    });
}

// Fills a page-3 row made with its name, icon and an empty status.
void UploadDetailsPages::showReference(ListItem& item, const UploadReferenceRow& row) {
    // The working-folder cell is added only for version-controlled rows.
    item.setSubItemText(QStringLiteral("status"), referenceStatus(row));
    item.setTag(row.path);
    if (row.hasWorkingFolder)
        item.addSubItem(QStringLiteral("workingfolder"), row.workingFolder);
}

// The texts come from the string table. LoadDetailsList compares them with "DM.Ok" to pick the
// found references, so the Found case and that comparison must stay in step.
QString UploadDetailsPages::referenceStatus(const UploadReferenceRow& row) const {
    switch (row.status) {
    case UploadReferenceRow::Status::AlreadyInFolder:
        return S(QStringLiteral("DM.AlreadyInFolder"));
    case UploadReferenceRow::Status::Found:
        return S(QStringLiteral("DM.Ok"));
    case UploadReferenceRow::Status::NotFound:
        return S(QStringLiteral("DM.FPNotFnd"));
    default:
        return QString();
    }
}

// Shows the clicked row's path in the path box. A row with no matching session entry clears the
// box.
void UploadDetailsPages::UploadList3_ItemClick(const ListItem& item) {
    trap([&] {
        if (!m_window || item.isNull())
            return;
        const int index = m_window->UploadList3->indexOf(item);
        const auto& refs = m_session.references();
        m_window->txtPath->setText(
            index >= 0 && size_t(index) < refs.size() ? refs[size_t(index)].path : QString());
    });
}

std::optional<QString> UploadDetailsPages::selectedReferenceName() const {
    if (!m_window)
        return std::nullopt;
    const int index = selectedIndex(*m_window->UploadList3, m_session.references().size());
    if (index < 0)
        return std::nullopt;
    return m_session.references()[size_t(index)].name;
}

// Reuses the filter and flags from the last Browse. Before any Browse, it falls back to an
// all-files filter written as "description|pattern". Unlike Browse, it only fills the path box and
// leaves saving to the save-path button.
void UploadDetailsPages::UploadList3_DblClick() {
    trap([&] {
        const std::optional<QString> selected = selectedReferenceName();
        if (!selected)
            return;
        const QString& rowName = *selected;
        const Alive alive = this->alive();
        FileDialogRequest request;
        request.fileName = rowName;
        request.filter = m_dlgFilter.isEmpty()
                             ? S(QStringLiteral("DM.AllFiles")) + QStringLiteral(" (*.*)|*.*")
                             : m_dlgFilter;
        request.flags =
            m_dlgFlags ? m_dlgFlags : FileDialogFlags::Explorer | FileDialogFlags::HideReadOnly;
        const FileDialogAnswer answer = fileDialogService().openFile(request);
        // A cancelled dialog changes nothing.
        if (!alive || !answer.chosen() || answer.paths.isEmpty())
            return;
        m_window->txtPath->setText(answer.paths.first());
    });
}

// The filter " |name" lists only files with the row's name. It is stored with the flags, so a
// later double-click opens the same kind of dialog.
void UploadDetailsPages::cmdBrowse_Click() {
    trap([&] {
        const std::optional<QString> selected = selectedReferenceName();
        if (!selected)
            return;
        const QString& rowName = *selected;
        const Alive alive = this->alive();
        FileDialogRequest request;
        request.fileName = rowName;
        request.filter = QStringLiteral(" |") + rowName;
        request.flags = 4100; // the file must exist; no read-only box
        m_dlgFilter = request.filter;
        m_dlgFlags = request.flags;
        const FileDialogAnswer answer = fileDialogService().openFile(request);
        if (!alive || !answer.chosen() || answer.paths.isEmpty())
            return;
        m_window->txtPath->setText(answer.paths.first());
        // A chosen file is applied at once, as if the save-path button had been pressed.
        applySavePath();
    });
}

void UploadDetailsPages::cmdSavePath_Click() {
    trap([&] { applySavePath(); });
}

// Applies the path box to the selected reference, then, under version control, sets the trimmed
// path as the working folder of every file and reference with the same base name.
void UploadDetailsPages::applySavePath() {
    if (!m_window)
        return;
    UploadWindow& w = *m_window;
    const QString path = w.txtPath->text();
    const QString name = baseName(path);
    const int index = selectedIndex(*w.UploadList3, m_session.references().size());
    // The path must name the row's own file: its name equal to the row's, ignoring case.
    if (index >= 0 && !name.isEmpty() &&
        m_session.reference(index).name.compare(name, Qt::CaseInsensitive) == 0) {
        UploadReferenceRow& ref = m_session.reference(index);
        ListItem row = w.UploadList3->itemAt(index);
        // A file that does not exist marks the row NotFound but keeps its previous path and tag.
        if (QFileInfo(path).isFile()) {
            ref.path = path;
            ref.status = UploadReferenceRow::Status::Found;
            row.setTag(path);
        } else {
            ref.status = UploadReferenceRow::Status::NotFound;
        }
        row.setSubItemText(QStringLiteral("status"), referenceStatus(ref));
    }
    // Page 4 is marked changed even when no row matched.
    m_form.pageChanged(4);
    if (m_form.versionControl()) {
        const QString trimmed = path.trimmed();
        // Every page-1 file with this name, compared ignoring case, gets the new working folder in
        // both session and list.
        for (size_t i = 0; i < m_session.files().size(); ++i)
            if (m_session.files()[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                m_session.setFileWorkingFolder(int(i), trimmed);
                w.UploadList1->itemAt(int(i)).setSubItemText(QStringLiteral("workingfolder"),
                                                             trimmed);
            }
        for (size_t i = 0; i < m_session.references().size(); ++i) {
            UploadReferenceRow& ref = m_session.reference(int(i));
            // References without a working folder are left alone, since their rows have no such
            // cell.
            if (ref.name.compare(name, Qt::CaseInsensitive) == 0 && ref.hasWorkingFolder) {
                ref.workingFolder = trimmed;
                w.UploadList3->itemAt(int(i)).setSubItemText(QStringLiteral("workingfolder"),
                                                             trimmed);
            }
        }
    }
}

// ---- page 4 ----

void UploadDetailsPages::SetNextNumber(const QString& vNextNumber) {
    // Rebuilding discards every details row, so values edited on page 4 are lost.
    trap([&] {
        m_nextNumber = vNextNumber;
        LoadDetailsList();
    });
}

// Creates one page-4 row and adds its size to the session's running total, which LoadDetailsList
// resets before the first row.
void UploadDetailsPages::addDetailsRow(const QString& name, const QString& icon,
                                       const QString& path, bool first,
                                       const QString& workingFolder) {
    UploadWindow& w = *m_window;
    UploadDetailRow row;
    row.name = name;
    row.icon = icon;
    row.path = path;
    const QFileInfo info(path);
    // A missing file counts as zero bytes.
    row.size = info.isFile() ? double(info.size()) : 0.0;
    m_session.setTotalSize(m_session.totalSize() + row.size);
    // Only the first row gets the number from the number box, and the others start empty.
    row.number = first ? w.txtNumber->text() : QString();
    row.checkIn = m_form.checkInMode();
    if (row.checkIn)
        row.comment = w.txtComment->text();
    row.workingFolder = workingFolder;
    showDetail(*w.UploadList4, row);
    m_session.addDetail(std::move(row));
}

// Adds a row of the details or the summary: the cells in the order the lists keep them.
void UploadDetailsPages::showDetail(KeyedList& list, const UploadDetailRow& row) {
    // The size cell carries the formatted text and the byte count as a second value. The check-in
    // cells are added only for check-in rows, between number and title.
    ListItem item = list.addItem(QString(), row.name, QString(), row.icon);
    item.setTag(row.path);
    item.addSubItem(QStringLiteral("size"), FormatFileSize(row.size),
                    QString::number(qint64(row.size)));
    item.addSubItem(QStringLiteral("type"), typeText(row.name, S(QStringLiteral("DM.File"))));
    item.addSubItem(QStringLiteral("number"), row.number);
    if (row.checkIn) {
        item.addSubItem(QStringLiteral("revisionnumber"), row.revisionNumber);
        item.addSubItem(QStringLiteral("revisiondate"), row.revisionDate);
        item.addSubItem(QStringLiteral("comment"), row.comment);
    }
    item.addSubItem(QStringLiteral("title"), row.title);
    item.addSubItem(QStringLiteral("description"), row.description);
    item.addSubItem(QStringLiteral("workingfolder"), row.workingFolder);
    if (row.checkIn)
        item.addSubItem(QStringLiteral("preserveredlines"), row.preserveRedlines);
}

// Writes a value into a details row and its cell; false when the row has no such value.
bool UploadDetailsPages::setDetail(int index, const QString& key, const QString& text) {
    // The session row is updated first. The cell is touched only when the row accepts the key, so
    // rows without that value stay unchanged.
    if (!m_session.detail(index).setValue(key, text))
        return false;
    m_window->UploadList4->itemAt(index).setSubItemText(key, text);
    return true;
}

// Rebuilds page 4 from page 1's files and page 3's found references, then applies the column
// widths, the check-in data and the status total.
void UploadDetailsPages::LoadDetailsList() {
    const Alive alive = this->alive();
    if (!alive)
        return;
    UploadWindow& w = *m_window;
    KeyedList& list = *w.UploadList4;
    const bool checkIn = m_form.checkInMode();
    m_session.setTotalSize(0);
    list.clearItems();
    m_session.clearDetails();
    // The sequential-number box starts unchecked on every build.
    w.chkNextSequentialNumber->setChecked(false);
    if (!alive)
        return;
    w.txtNumber->setText(m_nextNumber);
    for (size_t i = 0; i < m_session.files().size(); ++i) {
        const UploadFileRow from = m_session.files()[i];
        // The first flag is true only while the list is empty, so exactly one row, the first file,
        // takes the number box's text.
        addDetailsRow(from.name, QStringLiteral("file"), from.path, list.count() == 0,
                      from.workingFolder);
        if (checkIn)
            list.setColumnWidth(QStringLiteral("number"), 0);
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    const QString ok = S(QStringLiteral("DM.Ok"));
    for (size_t i = 0; i < m_session.references().size(); ++i) {
        // Only references whose status reads as the "DM.Ok" text become details rows. Their path
        // also serves as their working folder.
        const UploadReferenceRow from = m_session.references()[i];
        if (referenceStatus(from) != ok)
            continue;
        addDetailsRow(from.name, from.font ? QStringLiteral("font") : QStringLiteral("xref"),
                      from.path, false, from.path);
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    // The row the boxes edit until the user picks another.
    if (list.count() > 0)
        list.setSelectedItem(list.itemAt(0));
    // Lists of fewer than 6 rows get a different width for the last wide column.
    const bool few = list.count() < 6;
    if (checkIn) {
        list.setColumnWidth(QStringLiteral("revisiondate"), few ? 2500 : 3250);
        // Every check-in build gets the whole layout and the stored file's data, however
        // long the list.
        if (!m_checkInLayoutDone) {
            m_checkInLayoutDone = true;
            w.completeCheckInLayout();
        }
        // Runs on every check-in build, after row 0 has been selected, so the stored file's
        // revision date lands in that row.
        lookUpStoredFile();
        if (!alive)
            return;
    } else {
        list.setColumnWidth(QStringLiteral("description"), few ? 3510 : 3250);
    }
    // Panel 2 shows the row count and the formatted total size.
    w.UploadStatus->setPanelText(2, S(QStringLiteral("DM.FileTotal"), QString::number(list.count()),
                                      FormatFileSize(m_session.totalSize())));
    if (checkIn)
        w.txtRevNumber->setFocus();
    // The list is complete, so page 5 is marked changed.
    m_form.pageChanged(5);
}

// The stored file of the first row: its number, title and description from the folder document
// (names compared in code); the last match wins.
void UploadDetailsPages::lookUpStoredFile() {
    // Without rows or a host form there is nothing to look up.
    UploadWindow& w = *m_window;
    if (m_session.details().empty() || !m_request.Parent)
        return;
    const QString name = m_session.details().front().name;
    XmlDocument folder;
    folder.loadXML(m_request.Parent->currentXml());
    const XmlNode root = folder.documentElement();
    if (!root)
        return;
    for (const XmlNode& file : root.elementsByTagName(QStringLiteral("file"))) {
        // Names are compared exactly, case included.
        if (file.attribute(QStringLiteral("Name")) != name)
            continue;
        // For each matching entry, the revision-date box's text is written into the selected row
        // and the boxes are overwritten, so the last match is what remains.
        const int selected = selectedIndex(*w.UploadList4, m_session.details().size());
        if (selected >= 0)
            setDetail(selected, QStringLiteral("revisiondate"), w.txtRevDate->text());
        w.txtNumber->setText(file.attribute(QStringLiteral("Number")));
        w.txtTitle->setText(file.attribute(QStringLiteral("Title")));
        w.txtDescription->setText(file.attribute(QStringLiteral("Description")));
    }
}

// Writes a box's text into the selected row. Without a selected row nothing is written.
void UploadDetailsPages::writeSelectedCell(const QString& key, const QString& text) {
    // Called when a box changes. It writes into the selected row only if that row has the key and
    // holds a different value, so page 5 is marked changed only on a real edit.
    if (!m_window)
        return;
    const int index = selectedIndex(*m_window->UploadList4, m_session.details().size());
    if (index < 0 || !m_session.detail(index).has(key))
        return;
    if (m_session.detail(index).value(key) == text)
        return;
    setDetail(index, key, text);
    m_form.pageChanged(5);
}

void UploadDetailsPages::UploadList4_ItemClick(const ListItem& item) {
    trap([&] {
        if (!m_window || item.isNull())
            return;
        UploadWindow& w = *m_window;
        KeyedList& list = *w.UploadList4;
        // Selects the clicked row first, so later box edits go to it through writeSelectedCell.
        if (list.selectedItem() != item)
            list.setSelectedItem(item);
        const int index = list.indexOf(item);
        if (index < 0 || size_t(index) >= m_session.details().size())
            return;
        // Copied: each box's change writes into the selected row.
        const UploadDetailRow row = m_session.details()[size_t(index)];
        const bool checkIn = m_form.checkInMode();
        w.txtNumber->setText(row.number);
        if (checkIn) {
            w.txtComment->setText(row.value(QStringLiteral("comment")));
            w.txtRevNumber->setText(row.value(QStringLiteral("revisionnumber")));
            w.txtRevDate->setText(row.value(QStringLiteral("revisiondate")));
            w.chkKeepRedlines->setChecked(row.value(QStringLiteral("preserveredlines")) ==
                                          QLatin1String("1"));
        }
        // Check-in shows the selected row's title and description too (read-only there).
        w.txtTitle->setText(row.title);
        w.txtDescription->setText(row.description);
        // Check-in always locks the number. Otherwise rows after the first lock while the
        // sequential box is checked. The first row is then read-only but keeps the editable
        // background: not check-in, first row, checked gives read-only with locked false.
        const bool firstRow = list.indexOf(item) == 0;
        const bool locked = checkIn || (!firstRow && w.chkNextSequentialNumber->isChecked());
        w.txtNumber->setReadOnly(locked || (firstRow && w.chkNextSequentialNumber->isChecked()));
        w.txtNumber->setBackgroundRole(locked ? QPalette::Button : QPalette::Base);
        w.txtNumber->setAutoFillBackground(locked);
        // Only the first row can switch sequential numbering.
        w.chkNextSequentialNumber->setEnabled(firstRow);
    });
}

void UploadDetailsPages::chkNextSequentialNumber_Click() {
    trap([&] {
        if (!m_window)
            return;
        UploadWindow& w = *m_window;
        // Checking puts the stored next number in the box. Unchecking makes the box editable and
        // focuses it with its text selected.
        if (w.chkNextSequentialNumber->isChecked()) {
            w.txtNumber->setText(m_nextNumber);
        } else {
            w.txtNumber->setReadOnly(false);
            w.txtNumber->setBackgroundRole(QPalette::Base);
            w.txtNumber->selectAll();
            w.txtNumber->setFocus();
        }
    });
}

void UploadDetailsPages::chkKeepCheckedOut_Click() {
    trap([&] {
        if (!m_window)
            return;
        // The keep-checked-out mark is written only when the check-in list has a root element. "1"
        // means checked, "0" means unchecked.
        XmlNode root = m_checkIn.list.documentElement();
        if (root)
            root.setAttribute(QStringLiteral("KeepCheckedOut"),
                              m_window->chkKeepCheckedOut->isChecked() ? QStringLiteral("1")
                                                                       : QStringLiteral("0"));
    });
}

// Copies one box's value into every details row that has the matching key. An unknown button name
// changes nothing.
void UploadDetailsPages::applyToAll(const QString& buttonName) {
    if (!m_window)
        return;
    UploadWindow& w = *m_window;
    QString location;
    // Only the redline and revision-date buttons pass a location text to trap, and the others pass
    // an empty one.
    if (buttonName == QLatin1String("cmdApplyAllPresRL"))
        location = QStringLiteral("  frmUpload.cmdApplyAllPresRL_Click()");
    else if (buttonName == QLatin1String("cmdApplyAllRevDate"))
        location = QStringLiteral("  frmUpload.cmdApplyAllRevDate_Click()");
    trap(location, [&] {
        QString key, value;
        if (buttonName == QLatin1String("cmdApplyAllTitle")) {
            key = QStringLiteral("title");
            value = w.txtTitle->text();
        } else if (buttonName == QLatin1String("cmdApplyAllDesc")) {
            key = QStringLiteral("description");
            value = w.txtDescription->text();
        } else if (buttonName == QLatin1String("cmdApplyAllRevNum")) {
            key = QStringLiteral("revisionnumber");
            value = w.txtRevNumber->text();
        } else if (buttonName == QLatin1String("cmdApplyAllRevDate")) {
            // An invalid date stops the copy. CheckDate has already reported it and moved focus
            // back.
            if (!CheckDate(w.txtRevDate->text()))
                return;
            key = QStringLiteral("revisiondate");
            value = w.txtRevDate->text();
        } else if (buttonName == QLatin1String("cmdApplyAllComment")) {
            key = QStringLiteral("comment");
            value = w.txtComment->text();
        } else if (buttonName == QLatin1String("cmdApplyAllPresRL")) {
            key = QStringLiteral("preserveredlines");
            value = w.chkKeepRedlines->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            return;
        }
        // The window is checked again because CheckDate may have shown a message box.
        if (!m_window)
            return;
        for (size_t i = 0; i < m_session.details().size(); ++i)
            setDetail(int(i), key, value);
        m_form.pageChanged(5);
    });
}

// Returns true for an empty text or a date with a year from 1 to 9999. A type mismatch counts as
// invalid, other errors are thrown on, and false is returned unless validation completed.
bool UploadDetailsPages::CheckDate(const QString& dateText) {
    bool valid = false;
    trap(QStringLiteral(" CheckDate() "), [&] {
        if (dateText.isEmpty()) {
            valid = true;
            return;
        }
        bool isDate = true;
        try {
            const QDateTime date = CDateLocal(dateText);
            isDate = date.date().year() >= 1 && date.date().year() <= 9999;
        } catch (const VbError& e) {
            if (e.number != VbErr::TypeMismatch)
                throw;
            isDate = false;
        }
        const Alive alive = this->alive();
        // An invalid date shows the message and puts focus back on the date box, but only if this
        // part still exists after the box closes.
        if (!isDate) {
            const QString message = S(QStringLiteral("DM.VC.InvalidDate"));
            MsgBox(message, MsgBoxStyle::vbOKOnly + MsgBoxStyle::vbCritical, message);
            if (alive)
                m_window->txtRevDate->setFocus(Qt::OtherFocusReason);
            return;
        }
        valid = true;
        // A valid date moves focus on from the date box.
        if (alive)
            m_form.tabFrom(QStringLiteral("txtRevDate"));
    });
    return valid;
}

// ---- page 5 ----

void UploadDetailsPages::MarkAsUploaded(const QString& name) {
    // Sets IsUploaded to "True" on every file, Xref and Font element of the references document
    // whose Name equals the name exactly.
    trap([&] {
        const XmlNode root = m_tree.xrefDoc().documentElement();
        if (!root)
            return;
        // Names are compared in code, never put into a query.
        for (const char* tag : {"file", "Xref", "Font"})
            for (XmlNode element : root.elementsByTagName(QLatin1String(tag)))
                if (element.attribute(QStringLiteral("Name")) == name)
                    element.setAttribute(QStringLiteral("IsUploaded"), QStringLiteral("True"));
    });
}

// Rebuilds page 5 from the session's summary rows and marks each one as uploaded in the references
// document.
void UploadDetailsPages::BuildSummary() {
    const Alive alive = this->alive();
    if (!alive)
        return;
    UploadWindow& w = *m_window;
    KeyedList& summary = *w.UploadList5;
    KeyedList& details = *w.UploadList4;
    trap([&] {
        summary.clearItems();
        m_session.clearSummary();
        if (m_form.checkInMode()) {
            // Each on its own; the columns as a check-in shows them, each key once.
            // A row without the value keeps what it has.
            const int selected = details.indexOf(details.selectedItem());
            if (selected >= 0 && size_t(selected) < m_session.details().size())
                setDetail(selected, QStringLiteral("preserveredlines"),
                          w.chkKeepRedlines->isChecked() ? QStringLiteral("1")
                                                         : QStringLiteral("0"));
            // Columns are rebuilt only while the summary still has a title column. The rebuilt set
            // has none, so this happens once per window, with the number and redline columns at
            // zero width.
            if (summary.columnKeys().contains(QStringLiteral("title"))) {
                using A = KeyedList::Align;
                summary.clearColumns();
                summary.addColumn(QStringLiteral("name"), S(QStringLiteral("DM.Name")), 2000);
                summary.addColumn(QStringLiteral("size"), S(QStringLiteral("DM.Size")), 1000,
                                  A::Right);
                summary.addColumn(QStringLiteral("type"), S(QStringLiteral("DM.Type")), 1000);
                summary.addColumn(QStringLiteral("number"), S(QStringLiteral("DM.Number")), 0);
                summary.addColumn(QStringLiteral("revisionnumber"),
                                  S(QStringLiteral("DM.VC.Revision")), 1000);
                summary.addColumn(QStringLiteral("revisiondate"),
                                  S(QStringLiteral("DM.VC.RevisionDate")), 1500);
                summary.addColumn(QStringLiteral("comment"), S(QStringLiteral("DM.VC.Comment")),
                                  1200);
                summary.addColumn(QStringLiteral("preserveredlines"), QString(), 0);
            }
        }
        // Takes the summary rows from the session before they are shown.
        m_session.takeSummary();
        for (const UploadDetailRow& row : m_session.summary()) {
            showDetail(summary, row);
            MarkAsUploaded(row.name);
        }
        // The first details row selected with its values in the boxes, as a click does.
        if (details.count() > 0) {
            // Calling the click handler refills the boxes and number locks exactly as a user's
            // click would.
            const ListItem first = details.itemAt(0);
            details.setSelectedItem(first);
            UploadList4_ItemClick(first);
        }
    });
}
