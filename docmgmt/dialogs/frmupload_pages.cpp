// The upload wizard's pages 3 to 5: references looked for on disk, the document details of
// each file and the summary the upload works through.
#include "docmgmt/dialogs/frmupload.h"
#include "docmgmt/dialogs/frmupload_pass.h"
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
    // A worked example of the cut: "C:/docs/a.doc" gives "C:/docs/". A path with no '/' gives an
    // empty string, which findInFolder then treats as no folder at all.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

// The file of that name in the folder: the exact name, failing that one whose name differs only
// in case. Names are never taken as patterns; an unreadable folder holds nothing.
QString findInFolder(const QString& folder, const QString& name) {
    // Both parts are needed, since an empty name or folder could otherwise match the folder itself
    // or a file in the current directory.
    if (name.isEmpty() || folder.isEmpty())
        return QString();
    // The exact name is tried first, so that a direct hit costs no directory listing.
    const QString exact = folder + name;
    if (QFileInfo(exact).isFile())
        return exact;
    QDir dir(folder);
    if (!dir.isReadable())
        return QString();
    // Hidden and system files are listed too, so the case-blind match sees every plain file. The
    // first entry in listing order wins when several differ only in case.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    return QString();
}

// Builds the type column's text from the part after the last dot, upper-cased. Examples:
// "report.doc" with the word "File" gives "DOC File", "a.tar.gz" gives "GZ File", and a name with
// no dot gives just the word.
QString typeText(const QString& name, const QString& fileWord) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileWord : name.mid(dot + 1).toUpper() + QLatin1Char(' ') + fileWord;
}

// Reads a cell by key, giving an empty string for a row that lacks that cell rather than reading a
// key it does not have.
QString cellText(const ListItem& row, const QString& key) {
    return row.hasSubItem(key) ? row.subItemText(key) : QString();
}

} // namespace

// ---- wiring ----

void frmUpload::connectPages(UploadWindow& w) {
    // The page 3 list, its browse and save buttons, and the page 4 list are routed to their
    // handlers.
    connect(w.UploadList3, &KeyedList::ItemClick, this,
            [this](const ListItem& item) { UploadList3_ItemClick(item); });
    connect(w.UploadList3, &KeyedList::DblClick, this, [this] { UploadList3_DblClick(); });
    connect(w.cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(w.cmdSavePath, &QPushButton::clicked, this, [this] { cmdSavePath_Click(); });
    connect(w.UploadList4, &KeyedList::ItemClick, this,
            [this](const ListItem& item) { UploadList4_ItemClick(item); });
    // Change fires for the code's texts as well as the user's.
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {w.txtNumber, "number"},           {w.txtTitle, "title"},
        {w.txtDescription, "description"}, {w.txtRevNumber, "revisionnumber"},
        {w.txtRevDate, "revisiondate"},    {w.txtComment, "comment"}};
    // Each box writes into the same-named cell of page 4's selected row. Programmatic setText
    // calls fire this as well, which writeSelectedCell absorbs by skipping unchanged text.
    for (const auto& [box, key] : boxes) {
        const QString cell = QLatin1String(key);
        // Only the revision date box passes a location string to trap. The other boxes pass an
        // empty one.
        const QString location = cell == QLatin1String("revisiondate")
                                     ? QStringLiteral(" Dossaro.txtRevDate_Change()")
                                     : QString();
        connect(box, &QLineEdit::textChanged, this, [this, cell, location](const QString& t) {
            trap(location, [&] { writeSelectedCell(cell, t); });
        });
    }
    // Click fires for the code's changes of the state as well.
    connect(w.chkKeepRedlines, &QCheckBox::toggled, this, [this](bool on) {
        // The check state is stored as the text "1" or "0". UploadList4_ItemClick and applyToAll
        // read and write the same encoding.
        trap([&] {
            writeSelectedCell(QStringLiteral("preserveredlines"),
                              on ? QStringLiteral("1") : QStringLiteral("0"));
        });
    });
    // toggled fires only on an actual change of state, so setChecked(false) on an already
    // unchecked box runs nothing.
    connect(w.chkNextSequentialNumber, &QCheckBox::toggled, this,
            [this] { chkNextSequentialNumber_Click(); });
    connect(w.chkKeepCheckedOut, &QCheckBox::toggled, this, [this] { chkKeepCheckedOut_Click(); });
    // Each button's objectName is captured at connect time, and applyToAll dispatches on it.
    // Renaming a button in the form breaks its action.
    for (QPushButton* button : {w.cmdApplyAllTitle, w.cmdApplyAllDesc, w.cmdApplyAllRevNum,
                                w.cmdApplyAllRevDate, w.cmdApplyAllComment, w.cmdApplyAllPresRL})
        connect(button, &QPushButton::clicked, this,
                [this, name = button->objectName()] { applyToAll(name); });
    // Lets eventFilter see the revision date box's focus-out events, which is how a typed date is
    // checked on leaving the box.
    w.txtRevDate->installEventFilter(this);
}

bool frmUpload::eventFilter(QObject* watched, QEvent* event) {
    // Focus-out events on any other object, and all events once m_window is gone, pass straight to
    // the base filter.
    if (m_window && watched == m_window->txtRevDate && event->type() == QEvent::FocusOut) {
        // Leaving the box for another control of the wizard; a message box or another window
        // taking the focus is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason) {
            // The text is captured now and the check is queued, so it runs after the focus change
            // has been processed. CheckDate moves the focus back itself with OtherFocusReason,
            // which this filter ignores, so a bad date cannot loop.
            const QString text = m_window->txtRevDate->text();
            QMetaObject::invokeMethod(
                this, [this, text] { CheckDate(text); }, Qt::QueuedConnection);
        }
    }
    // The event is never consumed here; the box still gets its normal focus-out handling.
    return DialogForm::eventFilter(watched, event);
}

// ---- page 3 ----

QStringList frmUpload::candidateFolders() const {
    // Gives the folders in which page 3 looks for referenced files, in search order.
    QStringList folders;
    if (!m_window)
        return folders;
    const QList<QTreeWidgetItem*> shown = m_window->UploadTree->allNodes();
    QList<QTreeWidgetItem*> nodes = shown;
    // m_nodesAdded's order is used only when it holds exactly the tree's nodes. Otherwise the
    // tree's own order is used.
    if (m_nodesAdded.size() == shown.size() &&
        QSet<QTreeWidgetItem*>(m_nodesAdded.cbegin(), m_nodesAdded.cend()) ==
            QSet<QTreeWidgetItem*>(shown.cbegin(), shown.cend()))
        nodes = m_nodesAdded;
    // Only adjacent repeats are dropped. Tags in "a/", "a/", "b/", "a/" give the folders "a/",
    // "b/", "a/", and the second "a/" is searched again.
    for (QTreeWidgetItem* node : nodes) {
        const QString tag = KeyedTree::tag(node);
        if (tag.isEmpty())
            continue;
        const QString folder = folderOf(tag);
        if (folders.isEmpty() || folders.last() != folder)
            folders << folder;
    }
    return folders;
}

void frmUpload::BuildMissingReferences() {
    // Alive is taken before any work, and the loop below checks it after each processEvents,
    // because the form may close while events run.
    const Alive alive = this->alive();
    if (!alive)
        return;
    trap([&] {
        UploadWindow& w = *m_window;
        KeyedList& list = *w.UploadList3;
        // The list is rebuilt from scratch each time page 3 is built.
        list.clearItems();
        // The check-in layout and the hidden working-folder column are set up only on the first
        // build. Later builds reuse them.
        if (!m_page3Prepared) {
            m_page3Prepared = true;
            if (checkInMode())
                prepareCheckInLayout();
            if (!w.UploadList4->columnKeys().contains(QStringLiteral("workingfolder")))
                w.UploadList4->addColumn(QStringLiteral("workingfolder"), QStringLiteral("WF"), 0);
        }
        const QStringList folders = candidateFolders();
        KeyedTree& tree = *w.UploadTree;
        // Names of top-level tree items are collected upper-cased, so a reference with the same
        // name as a file being uploaded is never listed as missing.
        QSet<QString> rootNames;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            rootNames.insert(tree.topLevelItem(i)->text(0).toUpper());
        QSet<QString> listed;
        const bool vc = VCState();
        NameCheckPass pass(*this);
        const QList<QTreeWidgetItem*> nodes =
            m_nodesAdded.isEmpty() ? tree.allNodes() : m_nodesAdded;
        for (QTreeWidgetItem* node : nodes) {
            // Only checked child nodes are references; top-level nodes are the uploaded files
            // themselves.
            if (node->parent() && KeyedTree::checked(node)) {
                const QString name = node->text(0);
                const QString upper = name.toUpper();
                // Duplicate names are listed once, compared without case, so "A.DOC" and "a.doc"
                // give one row.
                if (!listed.contains(upper) && !rootNames.contains(upper)) {
                    listed.insert(upper);
                    const QString nodeTag = KeyedTree::tag(node);
                    // The row's small icon key is chosen from the node's tag: "font" when the tag
                    // ends in "font", otherwise "xref".
                    ListItem row = list.addItem(QString(), name, QString(),
                                                nodeTag.endsWith(QLatin1String("font"))
                                                    ? QStringLiteral("font")
                                                    : QStringLiteral("xref"));
                    row.addSubItem(QStringLiteral("status"), QString());
                    QString found;
                    // Folders are searched in candidateFolders order, and the first hit stops the
                    // search.
                    for (const QString& folder : folders) {
                        found = findInFolder(folder, name);
                        if (!found.isEmpty())
                            break;
                    }
                    // A name already taken wins over a file found on disk. Its row gets an empty
                    // tag, so there is no path to upload.
                    if (IsNameTaken(name)) {
                        row.setSubItemText(QStringLiteral("status"),
                                           S(QStringLiteral("DM.AlreadyInFolder")));
                        row.setTag(QString());
                    } else if (!found.isEmpty()) {
                        row.setSubItemText(QStringLiteral("status"), S(QStringLiteral("DM.Ok")));
                        row.setTag(found);
                    } else {
                        row.setSubItemText(QStringLiteral("status"),
                                           S(QStringLiteral("DM.FPNotFnd")));
                        // For a file not found, the tag keeps the node's tag up to its last '|'.
                        // Example: "C:/d/a.doc|font" becomes "C:/d/a.doc".
                        const qsizetype bar = nodeTag.lastIndexOf(QLatin1Char('|'));
                        row.setTag(bar < 0 ? nodeTag : nodeTag.left(bar));
                    }
                    // Under version control the working folder cell starts as the row's tag,
                    // whatever the status.
                    if (vc)
                        row.addSubItem(QStringLiteral("workingfolder"), row.tag());
                }
            }
            // Events are processed once per tree node, checked or not, to keep the window
            // responsive during long searches.
            QCoreApplication::processEvents();
            if (!alive)
                return;
        }
    });
}

// A click only shows the row's current path in the path box. Nothing is saved until cmdSavePath or
// a browse.
void frmUpload::UploadList3_ItemClick(const ListItem& item) {
    trap([&] {
        if (m_window && !item.isNull())
            m_window->txtPath->setText(item.tag());
    });
}

void frmUpload::UploadList3_DblClick() {
    trap([&] {
        if (!m_window)
            return;
        // Double-click works on the selected row, not on the clicked item.
        const ListItem row = m_window->UploadList3->selectedItem();
        if (row.isNull())
            return;
        // Taken before the file dialog, which runs events while it is open.
        const Alive alive = this->alive();
        FileDialogRequest request;
        request.fileName = row.text();
        // The filter and flags stored by the last cmdBrowse are reused here. Before any browse, an
        // all-files filter and Explorer with HideReadOnly are used.
        request.filter = m_dlgFilter.isEmpty()
                             ? S(QStringLiteral("DM.AllFiles")) + QStringLiteral(" (*.*)|*.*")
                             : m_dlgFilter;
        request.flags =
            m_dlgFlags ? m_dlgFlags : FileDialogFlags::Explorer | FileDialogFlags::HideReadOnly;
        const FileDialogAnswer answer = fileDialogService().openFile(request);
        // A cancelled dialog changes nothing.
        if (!alive || !answer.chosen() || answer.paths.isEmpty())
            return;
        // Unlike cmdBrowse, the chosen path is only placed in the box and not saved to the row.
        m_window->txtPath->setText(answer.paths.first());
    });
}

void frmUpload::cmdBrowse_Click() {
    trap([&] {
        if (!m_window)
            return;
        const ListItem row = m_window->UploadList3->selectedItem();
        if (row.isNull())
            return;
        const Alive alive = this->alive();
        FileDialogRequest request;
        request.fileName = row.text();
        // The filter's pattern is the row's own file name, so the dialog offers only files of that
        // name.
        request.filter = QStringLiteral(" |") + row.text();
        request.flags = 4100; // the file must exist; no read-only box
        // Stored so that a later double-click opens the dialog with the same filter and flags.
        m_dlgFilter = request.filter;
        m_dlgFlags = request.flags;
        const FileDialogAnswer answer = fileDialogService().openFile(request);
        if (!alive || !answer.chosen() || answer.paths.isEmpty())
            return;
        m_window->txtPath->setText(answer.paths.first());
        // A chosen file is saved to the row at once.
        applySavePath();
    });
}

void frmUpload::cmdSavePath_Click() {
    trap([&] { applySavePath(); });
}

void frmUpload::applySavePath() {
    if (!m_window)
        return;
    UploadWindow& w = *m_window;
    const QString path = w.txtPath->text();
    // Only the file name part of the typed path is compared with the row.
    const QString name = baseName(path);
    ListItem row = w.UploadList3->selectedItem();
    // The path must name the row's own file: its name equal to the row's, ignoring case.
    if (!row.isNull() && !name.isEmpty() && row.text().compare(name, Qt::CaseInsensitive) == 0) {
        // A matching name whose file does not exist marks the row not found but leaves its old
        // tag.
        if (QFileInfo(path).isFile()) {
            row.setTag(path);
            row.setSubItemText(QStringLiteral("status"), S(QStringLiteral("DM.Ok")));
        } else {
            row.setSubItemText(QStringLiteral("status"), S(QStringLiteral("DM.FPNotFnd")));
        }
    }
    // Page 4 is marked for rebuilding even when no row changed.
    bPage4Built = false;
    if (VCState()) {
        const QString trimmed = path.trimmed();
        // Every row of pages 1 and 3 with the same name, ignoring case, gets the trimmed path as
        // its working folder, not just the selected row.
        for (KeyedList* list : {w.UploadList1, w.UploadList3})
            for (int i = 0; i < list->count(); ++i) {
                ListItem item = list->itemAt(i);
                if (item.text().compare(name, Qt::CaseInsensitive) == 0 &&
                    item.hasSubItem(QStringLiteral("workingfolder")))
                    item.setSubItemText(QStringLiteral("workingfolder"), trimmed);
            }
    }
}

// ---- page 4 ----

void frmUpload::SetNextNumber(const QString& vNextNumber) {
    trap([&] {
        // The number is stored before the rebuild, because LoadDetailsList puts it into the number
        // box and from there into the first row.
        m_nextNumber = vNextNumber;
        LoadDetailsList();
    });
}

void frmUpload::addDetailsRow(const ListItem& from, const QString& path, bool first,
                              const QString& workingFolder) {
    UploadWindow& w = *m_window;
    const bool checkIn = checkInMode();
    // Copies the source row's name and icon into a new page 4 row whose tag is the file's path.
    ListItem row = w.UploadList4->addItem(QString(), from.text(), QString(), from.smallIcon());
    row.setTag(path);
    const QFileInfo info(path);
    // A path that is not an existing file counts as zero bytes, both in the row and in dTotalSize.
    const double size = info.isFile() ? double(info.size()) : 0.0;
    dTotalSize += size;
    // The size cell shows the formatted size and carries the byte count as its tag.
    row.addSubItem(QStringLiteral("size"), FormatFileSize(size), QString::number(qint64(size)));
    row.addSubItem(QStringLiteral("type"), typeText(from.text(), S(QStringLiteral("DM.File"))));
    // Only the first row gets the number box's text. The others start with an empty number.
    row.addSubItem(QStringLiteral("number"), first ? w.txtNumber->text() : QString());
    // Outside check-in the row has no revision or comment cells, so writeSelectedCell and
    // applyToAll skip those keys for it.
    if (checkIn) {
        row.addSubItem(QStringLiteral("revisionnumber"), QString());
        row.addSubItem(QStringLiteral("revisiondate"), QString());
        row.addSubItem(QStringLiteral("comment"), w.txtComment->text());
    }
    row.addSubItem(QStringLiteral("title"), QString());
    row.addSubItem(QStringLiteral("description"), QString());
    row.addSubItem(QStringLiteral("workingfolder"), workingFolder);
    if (checkIn)
        row.addSubItem(QStringLiteral("preserveredlines"), QString());
}

void frmUpload::LoadDetailsList() {
    // Alive is checked again after setChecked and after each processEvents, because the toggled
    // handler and event processing can close the form.
    const Alive alive = this->alive();
    if (!alive)
        return;
    UploadWindow& w = *m_window;
    KeyedList& list = *w.UploadList4;
    const bool checkIn = checkInMode();
    // The total is rebuilt from zero, since addDetailsRow adds each row's size to it.
    dTotalSize = 0;
    list.clearItems();
    w.chkNextSequentialNumber->setChecked(false);
    if (!alive)
        return;
    // No row is selected after clearItems, so the textChanged this fires writes nothing. The first
    // row then takes the number from the box.
    w.txtNumber->setText(m_nextNumber);
    for (int i = 0; i < w.UploadList1->count(); ++i) {
        const ListItem from = w.UploadList1->itemAt(i);
        // Files from page 1 come first. list.count() == 0 marks the first of them as the row that
        // gets the number.
        addDetailsRow(from, from.tag(), list.count() == 0,
                      cellText(from, QStringLiteral("workingfolder")));
        if (checkIn)
            list.setColumnWidth(QStringLiteral("number"), 0);
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    const QString ok = S(QStringLiteral("DM.Ok"));
    for (int i = 0; i < w.UploadList3->count(); ++i) {
        const ListItem from = w.UploadList3->itemAt(i);
        // Only references whose status reads OK are uploaded. Their working folder is their found
        // path.
        if (cellText(from, QStringLiteral("status")) != ok)
            continue;
        addDetailsRow(from, from.tag(), false, from.tag());
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    // The row the boxes edit until the user picks another.
    if (list.count() > 0)
        list.setSelectedItem(list.itemAt(0));
    // Fewer than six rows, presumably without a scroll bar, get the wider of two column widths.
    const bool few = list.count() < 6;
    if (checkIn) {
        list.setColumnWidth(QStringLiteral("revisiondate"), few ? 2500 : 3250);
        // Every check-in build gets the whole layout and the stored file's data, however
        // long the list.
        completeCheckInLayout();
        lookUpStoredFile();
        if (!alive)
            return;
    } else {
        list.setColumnWidth(QStringLiteral("description"), few ? 3510 : 3250);
    }
    // Panel 2 shows the file count and the total size of all rows.
    w.UploadStatus->setPanelText(2, S(QStringLiteral("DM.FileTotal"), QString::number(list.count()),
                                      FormatFileSize(dTotalSize)));
    if (checkIn)
        w.txtRevNumber->setFocus();
    // Any rebuild of page 4 makes the summary stale.
    bPage5Built = false;
}

// Page 4 as a check-in shows it, prepared when page 3 is first built: the number read-only, the
// comment in the description's row, the revision date set to today.
void frmUpload::prepareCheckInLayout() {
    // The number is shown but not editable in check-in, drawn with the button background to look
    // read-only.
    UploadWindow& w = *m_window;
    w.txtNumber->setReadOnly(true);
    w.txtNumber->setBackgroundRole(QPalette::Button);
    w.txtNumber->setAutoFillBackground(true);
    for (QWidget* hidden : QWidgetList{w.txtTitle, w.lblFileTitle, w.txtDescription, w.lblFileDesc,
                                       w.chkNextSequentialNumber, w.cmdApplyAllTitle})
        hidden->hide();
    // The comment box and its label take the description's place, and the description's apply-all
    // button is swapped for the comment's.
    twips::setTop(w.txtComment, twips::top(w.txtDescription));
    twips::setTop(w.lblComment, twips::top(w.lblFileDesc));
    w.lblComment->setText(S(QStringLiteral("DM.VC.Comment")));
    w.lblComment->show();
    w.txtComment->show();
    w.cmdApplyAllComment->setGeometry(w.cmdApplyAllDesc->geometry());
    w.cmdApplyAllComment->setText(w.cmdApplyAllDesc->text());
    w.cmdApplyAllComment->show();
    w.cmdApplyAllDesc->hide();
    // Today's date is the default revision date. lookUpStoredFile copies it into the selected row.
    w.txtRevDate->setText(FormatShortDate(QDate::currentDate()));
    // The list's columns as a check-in shows them.
    using A = KeyedList::Align;
    KeyedList& list = *w.UploadList4;
    // The columns are replaced as a whole; size, type and number get zero width.
    list.clearColumns();
    list.addColumn(QStringLiteral("name"), S(QStringLiteral("DM.Name")), 2000);
    list.addColumn(QStringLiteral("size"), S(QStringLiteral("DM.Size")), 0, A::Right);
    list.addColumn(QStringLiteral("type"), S(QStringLiteral("DM.Type")), 0);
    list.addColumn(QStringLiteral("number"), S(QStringLiteral("DM.Number")), 0);
    list.addColumn(QStringLiteral("revisionnumber"), S(QStringLiteral("DM.VC.Revision")), 1000);
    list.addColumn(QStringLiteral("revisiondate"), S(QStringLiteral("DM.VC.RevisionDate")), 2500);
    list.addColumn(QStringLiteral("comment"), S(QStringLiteral("DM.VC.Comment")), 2010);
}

// The first check-in build lays the page out in full: under a shorter list one line each for
// number, title, description (read-only), revision number, revision date and comment, the
// keep-redlines box under the comment.
void frmUpload::completeCheckInLayout() {
    // Runs only once per form, even though LoadDetailsList calls it on every check-in build.
    if (m_checkInLayoutDone)
        return;
    m_checkInLayoutDone = true;
    UploadWindow& w = *m_window;
    const std::tuple<QLabel*, QWidget*, QPushButton*> lines[] = {
        {w.lblFileNumber, w.txtNumber, nullptr},
        {w.lblFileTitle, w.txtTitle, nullptr},
        {w.lblFileDesc, w.txtDescription, nullptr},
        {w.lblRevNumber, w.txtRevNumber, w.cmdApplyAllRevNum},
        {w.lblRevDate, w.txtRevDate, w.cmdApplyAllRevDate},
        {w.lblComment, w.txtComment, w.cmdApplyAllComment}};
    const int left = twips::left(w.UploadList4);
    // The labels as wide as the widest needs.
    int labelWidth = 0;
    for (const auto& line : lines)
        labelWidth = qMax(labelWidth, std::get<0>(line)->sizeHint().width() * 15);
    // The 60 added here is the gap between label and box, taken back off each label's width below.
    labelWidth += 60;
    const int boxLeft = left + labelWidth;
    const int buttonWidth = twips::width(w.cmdApplyAllDesc);
    const int buttonLeft = left + twips::width(w.UploadList4) - buttonWidth;
    // The boxes fill the room between the labels and the buttons, leaving 60 before the buttons.
    const int boxWidth = buttonLeft - 60 - boxLeft;
    const int boxHeight = twips::height(w.txtNumber);
    const int step = boxHeight + 65;
    // Seven lines (the six fields and the keep-redlines box) end at the page's bottom margin;
    // the list fills what is left under the instructions.
    int top = twips::height(w.frameWizard[4]) - 120 - 7 * step + 65;
    QLabel* instructions = w.lblInstructions[4];
    // The instructions are given the height their wrapped text needs, at least 255.
    const int textHeight = instructions->heightForWidth(instructions->width()) * 15;
    twips::setHeight(instructions, qMax(255, textHeight));
    const int listTop = twips::top(instructions) + twips::height(instructions) + 60;
    // The list runs from 60 below the instructions to 120 above the first line, and is never less
    // than 300 high.
    twips::move(w.UploadList4, left, listTop, twips::width(w.UploadList4),
                qMax(300, top - 120 - listTop));
    for (const auto& [label, box, button] : lines) {
        // Each label sits 30 lower than its box, so their texts line up.
        twips::move(label, left, top + 30, labelWidth - 60, 255);
        twips::move(box, boxLeft, top, boxWidth, boxHeight);
        label->show();
        box->show();
        if (button) {
            twips::move(button, buttonLeft, top, buttonWidth, boxHeight);
            button->setText(S(QStringLiteral("DM.ApplyAll")));
            button->show();
        }
        top += step;
    }
    // In check-in, number, title and description are shown but never edited.
    for (QLineEdit* readOnly : {w.txtNumber, w.txtTitle, w.txtDescription}) {
        readOnly->setReadOnly(true);
        readOnly->setBackgroundRole(QPalette::Button);
        readOnly->setAutoFillBackground(true);
    }
    // After the loop, top is one step below the comment line, so the check box and its button take
    // the seventh line.
    twips::move(w.chkKeepRedlines, boxLeft, top, boxWidth, boxHeight);
    w.chkKeepRedlines->show();
    // The keep-redlines button stands just under the comment's.
    twips::move(w.cmdApplyAllPresRL, buttonLeft, top, buttonWidth, boxHeight);
    w.cmdApplyAllPresRL->setText(S(QStringLiteral("DM.ApplyAll")));
    w.cmdApplyAllPresRL->show();
}

// The stored file of the first row: its number, title and description from the folder document
// (names compared in code); the last match wins.
void frmUpload::lookUpStoredFile() {
    UploadWindow& w = *m_window;
    // Nothing happens with no rows or no parent form.
    if (w.UploadList4->count() == 0 || !Parent)
        return;
    const QString name = w.UploadList4->itemAt(0).text();
    XmlDocument folder;
    // Names are compared exactly, with case, and every match overwrites the boxes, so the last
    // matching file element decides.
    folder.loadXML(Parent->currentXml());
    const XmlNode root = folder.documentElement();
    if (!root)
        return;
    for (const XmlNode& file : root.elementsByTagName(QStringLiteral("file"))) {
        if (file.attribute(QStringLiteral("Name")) != name)
            continue;
        ListItem row = w.UploadList4->selectedItem();
        // The selected row (row 0 after LoadDetailsList) takes the date box's text.
        if (!row.isNull())
            row.setSubItemText(QStringLiteral("revisiondate"), w.txtRevDate->text());
        // These setText calls fire textChanged, which is how the stored number, title and
        // description reach the selected row's cells.
        w.txtNumber->setText(file.attribute(QStringLiteral("Number")));
        w.txtTitle->setText(file.attribute(QStringLiteral("Title")));
        w.txtDescription->setText(file.attribute(QStringLiteral("Description")));
    }
}

// Writes a box's text into the selected row. Without a selected row nothing is written.
void frmUpload::writeSelectedCell(const QString& key, const QString& text) {
    // Called from each box's textChanged and from the keep-redlines box's toggled signal.
    if (!m_window)
        return;
    ListItem row = m_window->UploadList4->selectedItem();
    // A key the row lacks is ignored, so check-in-only boxes do nothing to rows built without
    // those cells.
    if (row.isNull() || !row.hasSubItem(key))
        return;
    // Unchanged text is skipped, so shown values written back by setText neither change the row
    // nor mark the summary stale.
    if (row.subItemText(key) == text)
        return;
    row.setSubItemText(key, text);
    bPage5Built = false;
}

void frmUpload::UploadList4_ItemClick(const ListItem& item) {
    trap([&] {
        if (!m_window || item.isNull())
            return;
        UploadWindow& w = *m_window;
        KeyedList& list = *w.UploadList4;
        // The selection must move before the boxes are filled. Their textChanged writes into the
        // selected row, and filling them first would copy this row's values into the previous one.
        if (list.selectedItem() != item)
            list.setSelectedItem(item);
        const bool checkIn = checkInMode();
        w.txtNumber->setText(cellText(item, QStringLiteral("number")));
        if (checkIn) {
            w.txtComment->setText(cellText(item, QStringLiteral("comment")));
            w.txtRevNumber->setText(cellText(item, QStringLiteral("revisionnumber")));
            w.txtRevDate->setText(cellText(item, QStringLiteral("revisiondate")));
            w.chkKeepRedlines->setChecked(cellText(item, QStringLiteral("preserveredlines")) ==
                                          QLatin1String("1"));
        }
        // Check-in shows the selected row's title and description too (read-only there).
        w.txtTitle->setText(cellText(item, QStringLiteral("title")));
        w.txtDescription->setText(cellText(item, QStringLiteral("description")));
        const bool firstRow = list.indexOf(item) == 0;
        // Number box states: in check-in it is locked. On rows after the first, with sequential
        // numbering checked, it is locked. On the first row with sequential numbering checked it
        // is read-only but keeps the normal background. Otherwise it is editable.
        const bool locked = checkIn || (!firstRow && w.chkNextSequentialNumber->isChecked());
        w.txtNumber->setReadOnly(locked || (firstRow && w.chkNextSequentialNumber->isChecked()));
        w.txtNumber->setBackgroundRole(locked ? QPalette::Button : QPalette::Base);
        w.txtNumber->setAutoFillBackground(locked);
        // Sequential numbering can be switched only on the first row.
        w.chkNextSequentialNumber->setEnabled(firstRow);
    });
}

void frmUpload::chkNextSequentialNumber_Click() {
    trap([&] {
        if (!m_window)
            return;
        UploadWindow& w = *m_window;
        // Checking puts the next number into the box, which writes it into the selected row
        // through textChanged.
        if (w.chkNextSequentialNumber->isChecked()) {
            w.txtNumber->setText(m_nextNumber);
        } else {
            // Unchecking unlocks the box and selects its text for typing over.
            w.txtNumber->setReadOnly(false);
            w.txtNumber->setBackgroundRole(QPalette::Base);
            w.txtNumber->selectAll();
            w.txtNumber->setFocus();
        }
    });
}

void frmUpload::chkKeepCheckedOut_Click() {
    trap([&] {
        if (!m_window)
            return;
        // The choice is stored on the check-in document's root as "1" or "0". With no root element
        // nothing is stored.
        XmlNode root = oCheckInDoc.documentElement();
        if (root)
            root.setAttribute(QStringLiteral("KeepCheckedOut"),
                              m_window->chkKeepCheckedOut->isChecked() ? QStringLiteral("1")
                                                                       : QStringLiteral("0"));
    });
}

void frmUpload::applyToAll(const QString& buttonName) {
    if (!m_window)
        return;
    UploadWindow& w = *m_window;
    QString location;
    // Only the keep-redlines and revision date buttons pass a location string to trap.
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
            // An invalid date stops here, and no row is changed.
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
            // Any other button name writes nothing.
            return;
        }
        if (!m_window)
            return;
        KeyedList& list = *w.UploadList4;
        // Every row with the cell gets the value, including rows other than the selected one.
        for (int i = 0; i < list.count(); ++i) {
            ListItem row = list.itemAt(i);
            if (row.hasSubItem(key))
                row.setSubItemText(key, value);
        }
        bPage5Built = false;
    });
}

bool frmUpload::CheckDate(const QString& dateText) {
    // Stays false if trap catches an error before the check ends.
    bool valid = false;
    trap(QStringLiteral(" CheckDate() "), [&] {
        // An empty date counts as valid, with no message and no change of focus.
        if (dateText.isEmpty()) {
            valid = true;
            return;
        }
        bool isDate = true;
        try {
            const QDateTime date = CDateLocal(dateText);
            // Only years 1 to 9999 count as dates.
            isDate = date.date().year() >= 1 && date.date().year() <= 9999;
        } catch (const VbError& e) {
            // Only a type mismatch counts as an invalid date. Any other error goes on to trap.
            if (e.number != VbErr::TypeMismatch)
                throw;
            isDate = false;
        }
        // Taken before MsgBox, which runs events while open.
        const Alive alive = this->alive();
        if (!isDate) {
            const QString message = S(QStringLiteral("DM.VC.InvalidDate"));
            MsgBox(message, MsgBoxStyle::vbOKOnly + MsgBoxStyle::vbCritical, message);
            if (alive)
                m_window->txtRevDate->setFocus(Qt::OtherFocusReason);
            return;
        }
        valid = true;
        if (alive)
            TabToNextControl(QStringLiteral("txtRevDate"), 9);
    });
    return valid;
}

// ---- page 5 ----

void frmUpload::MarkAsUploaded(const QString& name) {
    trap([&] {
        // Without a root element nothing is marked.
        const XmlNode root = oXrefDoc.documentElement();
        if (!root)
            return;
        // Names are compared in code, never put into a query.
        for (const char* tag : {"file", "Xref", "Font"})
            for (XmlNode element : root.elementsByTagName(QLatin1String(tag)))
                if (element.attribute(QStringLiteral("Name")) == name)
                    element.setAttribute(QStringLiteral("IsUploaded"), QStringLiteral("True"));
    });
}

// Copies page 4's rows into the summary list and marks each file as uploaded in the reference
// document.
void frmUpload::BuildSummary() {
    const Alive alive = this->alive();
    if (!alive)
        return;
    UploadWindow& w = *m_window;
    KeyedList& summary = *w.UploadList5;
    KeyedList& details = *w.UploadList4;
    trap([&] {
        summary.clearItems();
        if (checkInMode()) {
            // Each on its own; the columns as a check-in shows them, each key once.
            try {
                // The keep-redlines box's state is written into the selected row before copying,
                // so the summary carries it.
                ListItem selected = details.selectedItem();
                if (!selected.isNull())
                    selected.setSubItemText(QStringLiteral("preserveredlines"),
                                            w.chkKeepRedlines->isChecked() ? QStringLiteral("1")
                                                                           : QStringLiteral("0"));
            } catch (const VbError&) {
                // A row without the cell keeps what it has.
            }
            // The columns are replaced only while the list still has a title column. The new set
            // has none, so this runs once.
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
        for (int i = 0; i < details.count(); ++i) {
            const ListItem from = details.itemAt(i);
            ListItem row = summary.addItem(QString(), from.text(), QString(), from.smallIcon());
            row.setTag(from.tag());
            // Each name is marked as uploaded as its row is copied.
            MarkAsUploaded(from.text());
            // Every cell is copied in order with its key, text and tag, so the summary rows match
            // page 4's keys exactly.
            for (int c = 0; c < from.subItemCount(); ++c) {
                const QString key = from.subItemKey(c);
                row.addSubItem(key, from.subItemText(key), from.subItemTag(key));
            }
        }
        // The first details row selected with its values in the boxes, as a click does.
        if (details.count() > 0) {
            // Selecting and then calling the click handler refills the boxes from the first row.
            // Because the selection moves first, their textChanged writes go to that same row.
            const ListItem first = details.itemAt(0);
            details.setSelectedItem(first);
            UploadList4_ItemClick(first);
        }
    });
}
