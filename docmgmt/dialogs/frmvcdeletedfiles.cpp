/*
 * Shows one folder's deleted files and turns the selected rows into recover or purge requests.
 * DisplayItems parses the reply into m_files and, once the window is loaded, rebuilds the list:
 * the file name is visible, while the id and access value sit in hidden columns. Recover sends the
 * selected names and ids through RecoverFiles. Purge asks for confirmation, deselects rows the
 * access check refuses, then sends the remaining ids through PurgeFiles. m_rights follows ItemKey
 * and is reread whenever the key differs from m_rightsKey.
 */
#include "docmgmt/dialogs/frmvcdeletedfiles.h"
#include "docmgmt/model/permrequest.h"

#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/themeicons.h"
#include "platform/forms/twips.h"

#include <QPushButton>

namespace {
const QString kFileID = QStringLiteral("fileid");
const QString kAccess = QStringLiteral("access");
const QString kFile = QStringLiteral("file");
} // namespace

frmVCDeletedFiles::frmVCDeletedFiles() : DialogForm(QStringLiteral("frmVCDeletedFiles")) {}

frmVCDeletedFiles::~frmVCDeletedFiles() = default;

QString frmVCDeletedFiles::text(const QString& key) const {
    // Returns an empty string when no language object is set.
    return LanguageObject ? LanguageObject->GetString(key) : QString();
}

void frmVCDeletedFiles::buildWindow() {
    FormDialog* w = window();
    // Fixed single border, with an icon, without minimise and maximise buttons.
    w->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    w->setWindowIcon(themeIcon(QStringLiteral("user-trash-symbolic")));
    twips::setWidth(w, 3750);
    twips::setHeight(w, 2010);
    w->setFixedSize(w->size());

    m_list = new KeyedList(w);
    m_list->setObjectName(QStringLiteral("lstDeletedFiles"));
    m_list->setMultiSelect(true);
    twips::move(m_list, 60, 60, 2400, 1890);
    // The three buttons share one column, 435 twips apart.
    auto button = [w](const char* name, int top) {
        auto* b = new QPushButton(w);
        b->setObjectName(QString::fromLatin1(name));
        twips::move(b, 2550, top, 1110, 375);
        return b;
    };
    m_recover = button("cmdRecover", 60);
    m_purge = button("cmdPurge", 495);
    m_cancel = button("cmdCancel", 930);

    connect(m_recover, &QPushButton::clicked, this, [this] { cmdRecover_Click(); });
    connect(m_purge, &QPushButton::clicked, this, [this] { cmdPurge_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(m_list, &KeyedList::ColumnClick, this, [this] { lstDeletedFiles_ColumnClick(); });
    w->onCloseBox = [this] { Unload(); };
    w->onEscape = [this] { cmdCancel_Click(); };
}

void frmVCDeletedFiles::takeRights() {
    m_rightsKey = ItemKey;
    // Without a Parent, m_rights is null and both buttons are disabled.
    m_rights = Parent ? Parent->permissionsFor(ItemKey) : nullptr;
    // Before load, only the rights are stored; Form_Load calls this again to set the buttons.
    if (isLoaded()) {
        const bool canDelete = m_rights && m_rights->CanDelete();
        m_purge->setEnabled(canDelete);
        m_recover->setEnabled(canDelete);
    }
}

void frmVCDeletedFiles::connectEvents(const EventSink& sink) {
    RecoverFiles = [sink](const QString& v) { sink(QStringLiteral("RecoverFiles"), {v}); };
    PurgeFiles = [sink](const QString& v) { sink(QStringLiteral("PurgeFiles"), {v}); };
}

void frmVCDeletedFiles::Form_Load() {
    buildWindow();
    formWindow()->setWindowTitle(text(QStringLiteral("DM.VC.ViewDeleted")));
    m_purge->setText(text(QStringLiteral("DM.VC.Purge")));
    m_recover->setText(text(QStringLiteral("DM.VC.Recover")));
    m_cancel->setText(text(QStringLiteral("DM.Cancel")));
    takeRights();
}

void frmVCDeletedFiles::Show(bool modal) {
    showWindow(modal);
}

void frmVCDeletedFiles::Unload() {
    unloadWindow();
}

void frmVCDeletedFiles::Form_Unload() {
    m_list = nullptr;
    m_recover = m_purge = m_cancel = nullptr;
}

// The mode argument is ignored.
void frmVCDeletedFiles::DisplayItems(const QString& vItems, int16_t) {
    trap([&] {
        if (ItemKey != m_rightsKey)
            takeRights();
        // Every mode lists the reply the same way.
        m_files = readDeletedFileList(vItems);
        // Form_Load does not fill the list, so items given before load stay in m_files until a
        // later DisplayItems shows them.
        if (!isLoaded())
            return;
        // The list is rebuilt from whatever the parse returned before a failed parse raises its
        // error.
        fillList();
        if (!m_files.parsed)
            raiseError(VbErr::ObjectNotSet);
    });
}

void frmVCDeletedFiles::fillList() {
    using Align = KeyedList::Align;
    m_list->clearItems();
    m_list->clearColumns();
    // Only the name column is visible; id and access have zero width and hold values the commands
    // read back.
    m_list->addColumn(kFile, text(QStringLiteral("DM.FileName")), 2260);
    m_list->addColumn(kFileID, QString(), 0, Align::Center);
    m_list->addColumn(kAccess, QString(), 0, Align::Center);
    QList<ListRowData> rows;
    rows.reserve(m_files.files.size());
    for (const DeletedFile& file : m_files.files) {
        ListRowData row;
        row.text = file.fileName;
        row.subItems = {{kFileID, file.id, {}}, {kAccess, file.accessType, {}}};
        rows.append(std::move(row));
    }
    m_list->addItems(rows);
    // A sort order chosen by a header click is reapplied after each refill.
    if (m_sorted)
        m_list->sortItems(kFile, !m_descending);
}

void frmVCDeletedFiles::cmdRecover_Click() {
    trap([&] {
        // An empty list sends nothing.
        if (!isLoaded() || m_list->count() == 0)
            return;
        QList<RecoverEntry> files;
        for (int i = 0; i < m_list->count(); ++i) {
            const ListItem row = m_list->itemAt(i);
            if (row.selected())
                files.append({row.text(), row.subItemText(kFileID)});
        }
        const QString request = recoverRequest(m_files.folderID, files);
        if (RecoverFiles)
            RecoverFiles(request);
    });
}

void frmVCDeletedFiles::cmdPurge_Click() {
    trap([&] {
        if (!isLoaded() || m_list->count() == 0)
            return;
        const QString confirm = text(QStringLiteral("DM.VC.ConfirmPurge"));
        // Only Yes goes on. The window can be closed while the box is open, so isLoaded is checked
        // again.
        if (MsgBox(confirm, MsgBoxStyle::vbYesNoCancel + MsgBoxStyle::vbInformation, confirm) !=
                MsgBoxResult::vbYes ||
            !isLoaded())
            return;
        // ItemKey may have changed since the rights were last read.
        if (ItemKey != m_rightsKey)
            takeRights();
        // When the folder's permission prevails, no row is checked individually.
        const bool prevails = m_rights && m_rights->IsFolderPermissionPrevail();
        const QString deny = text(QStringLiteral("DM.VC.DenyPurge"));
        for (int i = 0; i < m_list->count(); ++i) {
            ListItem row = m_list->itemAt(i);
            if (!row.selected() || prevails)
                continue;
            // A row whose access value has the 64 bit clear is reported and deselected; for
            // example, "71" passes (71 & 64 = 64) and "7" does not.
            if ((CLng(row.subItemText(kAccess)) & 64) == 0) {
                MsgBox(deny + row.text(), MsgBoxStyle::vbOKOnly + MsgBoxStyle::vbCritical, deny);
                if (!isLoaded())
                    return;
                row.setSelected(false);
            }
        }
        // The ids are gathered after the deselection, so only rows that passed the check are
        // purged.
        QStringList ids;
        for (int i = 0; i < m_list->count(); ++i) {
            const ListItem row = m_list->itemAt(i);
            if (row.selected())
                ids << row.subItemText(kFileID);
        }
        const QString request = purgeRequest(m_files.folderID, ids);
        if (PurgeFiles)
            PurgeFiles(request);
    });
}

void frmVCDeletedFiles::cmdCancel_Click() {
    Unload();
}

void frmVCDeletedFiles::lstDeletedFiles_ColumnClick() {
    if (!isLoaded())
        return;
    // The first header click sets m_descending to true; each later click flips it.
    m_descending = !m_sorted || !m_descending;
    m_sorted = true;
    m_list->sortItems(kFile, !m_descending);
}
