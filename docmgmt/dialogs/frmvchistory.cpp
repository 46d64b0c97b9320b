/*
 * Shows the version history of one file and raises the requests to view, download or delete
 * versions. DisplayItems parses the history into m_history, settles any earlier delete request
 * against it, and, once the window is loaded, rebuilds a list with one row per version; hidden
 * columns carry each version's GUID, size and linked flag. The toolbar, the hidden popup menu and
 * a double-click all call View, Download and Delete, whose enabled states setCommandStates derives
 * from the selection and from m_rights. Delete records the versions it asks to remove in
 * m_pendingDeletes; the next history that no longer lists them passes their GUIDs to
 * Parent->deleteFiles. The window can be resized, and Form_Resize keeps the comment column filling
 * the spare width.
 */
#include "docmgmt/dialogs/frmvchistory.h"
#include "docmgmt/model/permrequest.h"

#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/themeicons.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <QEvent>
#include <QLabel>
#include <QSet>

namespace {

const QString kGuid = QStringLiteral("guid");
const QString kVersion = QStringLiteral("version");

QString generalDate(const QString& text, const QLocale& locale) {
    // The text is read as a date using the window's locale, then formatted as a general date in
    // that locale.
    return FormatGeneralDate(CDate(text, locale), locale);
}

} // namespace

frmVCHistory::frmVCHistory() : DialogForm(QStringLiteral("frmVCHistory")) {}

frmVCHistory::~frmVCHistory() = default;

QString frmVCHistory::text(const QString& key) const {
    return LanguageObject ? LanguageObject->GetString(key) : QString();
}

void frmVCHistory::buildWindow() {
    FormDialog* w = window();
    // Unlike the fixed dialogs, this window is resizable and has minimise and maximise buttons.
    w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    w->setWindowIcon(themeIcon(QStringLiteral("document-open-recent-symbolic")));
    twips::setWidth(w, 7710);
    twips::setHeight(w, 2715);

    m_imageList1 = std::make_unique<ImageList>();
    addThemeImages(*m_imageList1, {{"view", "document-open-symbolic"},
                                   {"get", "document-save-symbolic"},
                                   {"delete", "edit-delete-symbolic"}});
    m_imageList2 = std::make_unique<ImageList>();
    addThemeImages(*m_imageList2, {{"file", "text-x-generic"}});

    m_tools = new Toolbar(w);
    m_tools->setObjectName(QStringLiteral("tblTools"));
    m_tools->setImageList(m_imageList1.get());
    m_lblFileName = new QLabel(w);
    m_lblFileName->setObjectName(QStringLiteral("lblFileName"));
    // The label is 1 x 195 twips; Form_Resize uses its height to place the list's top edge.
    twips::move(m_lblFileName, 0, 100, 1, 195);
    m_lblFileName->lower(); // stays empty, under the toolbar
    m_list = new KeyedList(w);
    m_list->setObjectName(QStringLiteral("lstHistoryItems"));
    m_list->setImageLists(m_imageList2.get(), m_imageList2.get());
    m_list->setMultiSelect(true);

    m_menus = std::make_unique<MenuSet>();
    setFormMenus(w, m_menus.get());
    // mnuPopup is an invisible top-level menu holding the three commands; it appears only as the
    // right-click popup.
    m_menus->add(QString(), QStringLiteral("mnuPopup"));
    m_menus->item(QStringLiteral("mnuPopup")).setVisible(false);
    m_menus->add(QStringLiteral("mnuPopup"), QStringLiteral("mnuView"));
    m_menus->add(QStringLiteral("mnuPopup"), QStringLiteral("mnuGetVersion"));
    m_menus->add(QStringLiteral("mnuPopup"), QStringLiteral("mnuDelete"));

    // Toolbar buttons are dispatched by key to the same three actions the menu items call.
    connect(m_tools, &Toolbar::ButtonClick, this, [this](ToolButton* button) {
        const QString key = button->key();
        if (key == QLatin1String("view"))
            View();
        else if (key == QLatin1String("get"))
            Download();
        else if (key == QLatin1String("delete"))
            Delete();
    });
    connect(&m_menus->item(QStringLiteral("mnuView")), &MenuItem::Click, this, [this] { View(); });
    connect(&m_menus->item(QStringLiteral("mnuGetVersion")), &MenuItem::Click, this,
            [this] { Download(); });
    connect(&m_menus->item(QStringLiteral("mnuDelete")), &MenuItem::Click, this,
            [this] { Delete(); });
    connect(m_list, &KeyedList::Click, this, [this] { lstHistoryItems_Click(); });
    connect(m_list, &KeyedList::DblClick, this, [this] { View(); });
    connect(m_list, &KeyedList::MouseUp, this,
            [this](int button, int, float x, float y) { lstHistoryItems_MouseUp(button, x, y); });
    // The window's resize events are caught by eventFilter and passed to Form_Resize.
    w->installEventFilter(this);
    w->onCloseBox = [this] { Unload(); };
    w->onEscape = [this] { Unload(); }; // a window without a Cancel button: Escape closes it
}

void frmVCHistory::takeRights() {
    m_rightsKey = ItemKey;
    // Without a Parent, m_rights is null, and setCommandStates then disables all three commands.
    m_rights = Parent ? Parent->permissionsFor(ItemKey) : nullptr;
}

void frmVCHistory::connectEvents(const EventSink& sink) {
    // GetVersion passes the version's GUID and its size as read from the hidden size column.
    GetVersion = [sink](const QString& sItem, double dblSize) {
        sink(QStringLiteral("GetVersion"), {sItem, dblSize});
    };
    DeleteFromHistory = [sink](const QString& sItem) {
        sink(QStringLiteral("DeleteFromHistory"), {sItem});
    };
}

bool frmVCHistory::eventFilter(QObject* watched, QEvent* event) {
    if (watched == formWindow() && event->type() == QEvent::Resize)
        Form_Resize();
    // The event is still passed on to DialogForm after the resize handling.
    return DialogForm::eventFilter(watched, event);
}

void frmVCHistory::Form_Load() {
    buildWindow();
    // The rights are read before setCommandStates runs below.
    takeRights();
    m_tools->addButton(QStringLiteral("view"), ToolButton::Style::Default, QStringLiteral("view"))
        .setToolTipText(text(QStringLiteral("DM.MnuView")));
    m_tools->addButton(QStringLiteral("get"), ToolButton::Style::Default, QStringLiteral("get"))
        .setToolTipText(text(QStringLiteral("DM.VC.Get")));
    m_tools
        ->addButton(QStringLiteral("delete"), ToolButton::Style::Default, QStringLiteral("delete"))
        .setToolTipText(text(QStringLiteral("DM.Delete")));
    formWindow()->setWindowTitle(text(QStringLiteral("DM.VC.History")));
    // The fixed English "View" is the menu's own caption.
    m_menus->item(QStringLiteral("mnuView")).setCaption(QStringLiteral("View"));
    m_menus->item(QStringLiteral("mnuGetVersion")).setCaption(text(QStringLiteral("DM.VC.Get")));
    m_menus->item(QStringLiteral("mnuDelete")).setCaption(text(QStringLiteral("DM.Delete")));
    // The list is still empty here, so only the rights decide the three states.
    setCommandStates();
    Form_Resize();
}

void frmVCHistory::Show(bool modal) {
    showWindow(modal);
}

void frmVCHistory::Unload() {
    unloadWindow();
}

void frmVCHistory::Form_Unload() {
    m_tools = nullptr;
    m_lblFileName = nullptr;
    m_list = nullptr;
}

// Each command is enabled when its right on the window's own file allows it and no selected row
// forbids it: a selected version without its file forbids all three, the newest version (the
// first row) forbids Delete.
void frmVCHistory::setCommandStates() {
    if (!isLoaded())
        return;
    bool view = true;
    bool get = true;
    bool del = true;
    for (int i = 0; i < m_list->count(); ++i) {
        const ListItem row = m_list->itemAt(i);
        if (!row.selected())
            continue;
        // A blank or whitespace-only GUID counts as a version without its file.
        if (trimBlanks(row.subItemText(kGuid)).isEmpty())
            view = get = del = false;
        if (i == 0)
            del = false;
    }
    // For example, rights that allow opening and downloading but not deleting leave View and Get
    // enabled and Delete disabled, whatever is selected.
    view = view && m_rights && m_rights->CanOpenFiles();
    get = get && m_rights && m_rights->CanDownload();
    del = del && m_rights && m_rights->CanDelete();
    m_tools->button(QStringLiteral("view")).setEnabled(view);
    m_tools->button(QStringLiteral("get")).setEnabled(get);
    m_tools->button(QStringLiteral("delete")).setEnabled(del);
    m_menus->item(QStringLiteral("mnuView")).setEnabled(view);
    m_menus->item(QStringLiteral("mnuGetVersion")).setEnabled(get);
    m_menus->item(QStringLiteral("mnuDelete")).setEnabled(del);
}

void frmVCHistory::DisplayItems(const QString& sHistory) {
    trap([&] {
        // The rights follow ItemKey whenever it has changed since they were last read.
        if (ItemKey != m_rightsKey)
            takeRights();
        VersionHistory history = readVersionHistory(sHistory);
        if (!history.parsed) {
            // A failed parse clears m_history before raising, so the error skips the pending
            // deletes and the list refill.
            m_history = VersionHistory();
            raiseError(VbErr::ObjectNotSet);
        }
        m_history = std::move(history);
        // Pending deletes are settled before the isLoaded check, so they are sent even when the
        // window is closed.
        deleteAcceptedVersions();
        if (!isLoaded())
            return; // the window was closed: the object keeps the text, nothing is shown
        fillList();
    });
    // This runs outside trap, so the command states are refreshed even after an error.
    setCommandStates();
}

void frmVCHistory::fillList() {
    // Every row is made before the list changes, so a date that cannot be read leaves the
    // caption and the list as they were.
    QList<ListRowData> rows;
    rows.reserve(m_history.versions.size());
    const QString fileOK = text(QStringLiteral("DM.VC.FileOK"));
    const QString fileError = text(QStringLiteral("DM.VC.FileError"));
    for (const HistoryVersion& v : m_history.versions) {
        ListRowData row;
        // Unlike the commands, this test does not trim the GUID, so a whitespace-only GUID still
        // gets the file icon.
        const bool hasFile = !v.guid.isEmpty();
        row.smallIcon = hasFile ? QStringLiteral("file") : QString();
        row.toolTip = hasFile ? fileOK : fileError;
        row.foreColor = 0; // black
        row.subItems = {
            {kVersion, v.versionNumber, {}},
            {QStringLiteral("user"), v.userName, {}},
            {QStringLiteral("date"), generalDate(v.uploadDate, locale), {}},
            {QStringLiteral("number"), v.number, {}},
            {QStringLiteral("revisionnumber"),
             v.revisionNumber.isEmpty() ? QStringLiteral(" ") : v.revisionNumber,
             {}},
            {QStringLiteral("revisiondate"),
             v.revisionDate.isEmpty() ? QStringLiteral(" ") : generalDate(v.revisionDate, locale),
             {}},
            {QStringLiteral("comment"), v.comment, {}},
            {kGuid, v.guid, {}},
            {QStringLiteral("tnguid"), v.tnguid, {}},
            {QStringLiteral("state"), QStringLiteral("1"), {}},
            {QStringLiteral("size"), v.fileSize, {}},
            {QStringLiteral("linked"), v.isLinked, {}},
        };
        rows.append(std::move(row));
    }

    // The list is emptied only after every row is made, starting here.
    formWindow()->setWindowTitle(text(QStringLiteral("DM.VC.History")) + QStringLiteral("    ") +
                                 text(QStringLiteral("DM.FileName")) + QStringLiteral(": ") +
                                 m_history.fileName);
    using Align = KeyedList::Align;
    m_list->clearItems();
    m_list->clearColumns();
    m_list->addColumn(QStringLiteral("file"), QString(), 300);
    m_list->addColumn(kVersion, text(QStringLiteral("DM.VC.Version")), 1000, Align::Center);
    m_list->addColumn(QStringLiteral("user"), text(QStringLiteral("Server.HTMLUser")), 1500);
    m_list->addColumn(QStringLiteral("date"), text(QStringLiteral("DM.UploadDate")), 2000);
    m_list->addColumn(QStringLiteral("number"), text(QStringLiteral("DM.Number")), 1000);
    m_list->addColumn(QStringLiteral("revisionnumber"), text(QStringLiteral("DM.VC.Revision")),
                      1000, Align::Right);
    m_list->addColumn(QStringLiteral("revisiondate"), text(QStringLiteral("DM.VC.RevisionDate")),
                      1500, Align::Right);
    m_list->addColumn(QStringLiteral("comment"), text(QStringLiteral("DM.VC.Comment")), 4000);
    // These zero-width columns hold the values the commands read back from each row.
    for (const char* hidden : {"guid", "tnguid", "state", "size", "linked"})
        m_list->addColumn(QString::fromLatin1(hidden), QString(), 0);
    m_list->addItems(rows);
    // The comment column is resized to the new list.
    Form_Resize();
}

void frmVCHistory::deleteAcceptedVersions() {
    // With nothing pending there is nothing to settle.
    if (m_pendingDeletes.isEmpty())
        return;
    QSet<QString> listed;
    for (const HistoryVersion& v : m_history.versions)
        listed.insert(trimBlanks(v.versionNumber));
    QStringList guids;
    // A pending version that the new history no longer lists has been removed, so its GUID is
    // deleted; one still listed is dropped without deleting. For example, with (3, g3) and (4, g4)
    // pending and versions 1, 2 and 4 listed, only g3 goes to deleteFiles. Both entries leave the
    // list either way.
    for (const auto& [version, guid] : m_pendingDeletes)
        if (!listed.contains(version) && !trimBlanks(guid).isEmpty())
            guids << guid;
    m_pendingDeletes.clear();
    if (!guids.isEmpty() && Parent)
        Parent->deleteFiles(guids);
}

void frmVCHistory::View() {
    trap([&] {
        if (!isLoaded() || !Parent)
            return;
        QStringList versions;
        for (int i = 0; i < m_list->count(); ++i) {
            const ListItem row = m_list->itemAt(i);
            // Only selected rows with a file are viewed, identified by trimmed version number.
            if (row.selected() && !trimBlanks(row.subItemText(kGuid)).isEmpty())
                versions << trimBlanks(row.subItemText(kVersion));
        }
        if (versions.isEmpty())
            return;
        // Parent is told the versions before it fetches their data.
        Parent->setFilesToDisplay(m_history.fileName, versions);
        Parent->getDataForHistoryFile();
    });
}

void frmVCHistory::Download() {
    trap([&] {
        if (!isLoaded() || !Parent)
            return;
        // Download acts on the first selected row only.
        const QList<ListItem> selected = m_list->selectedItems();
        if (selected.isEmpty())
            return;
        const ListItem row = selected.first();
        const QString guid = row.subItemText(kGuid);
        if (trimBlanks(guid).isEmpty())
            return; // a version without its file has nothing to download
        const double size = CDbl(row.subItemText(QStringLiteral("size")));
        // Parent records the version being fetched before GetVersion is raised.
        Parent->setFilesToDisplay(m_history.fileName, {trimBlanks(row.subItemText(kVersion))});
        if (GetVersion)
            GetVersion(guid, size);
    });
}

void frmVCHistory::Delete() {
    trap([&] {
        if (!isLoaded())
            return;
        QList<QPair<QString, QString>> collected; // (version number as it stands, GUID)
        for (int i = 0; i < m_list->count(); ++i) {
            const ListItem row = m_list->itemAt(i);
            if (!row.selected())
                continue;
            // One linked row among the selection stops the whole delete.
            if (row.subItemText(QStringLiteral("linked")) == QLatin1String("1")) {
                const QString message = text(QStringLiteral("DM.VC.FileIsLinked"));
                MsgBox(message, MsgBoxStyle::vbOKOnly + MsgBoxStyle::vbCritical, message);
                return;
            }
            // The first row is the newest version, which cannot be deleted.
            if (i == 0) {
                const QString message = text(QStringLiteral("DM.VC.CannotDeleteFirst"));
                MsgBox(message, MsgBoxStyle::vbOKOnly + MsgBoxStyle::vbInformation, message);
                return;
            }
            collected.append({row.subItemText(kVersion), row.subItemText(kGuid)});
        }
        if (collected.isEmpty())
            return;
        // A selection of exactly two versions whose first is version 1 ends here without a
        // message.
        if (collected.size() == 2 && trimBlanks(collected.first().first) == QLatin1String("1"))
            return;
        const ListItem current = m_list->selectedItem();
        // The delete also stops when the list's selected item is the first row.
        if (!current.isNull() && m_list->indexOf(current) == 0)
            return;

        const QString crlf = QStringLiteral("\r\n");
        const int answer =
            MsgBox(text(QStringLiteral("DM.VC.DeleteHistory1")) + crlf + crlf +
                       text(QStringLiteral("DM.VC.DeleteHistory2")) + crlf +
                       text(QStringLiteral("DM.VC.DeleteHistory3")),
                   MsgBoxStyle::vbYesNoCancel + MsgBoxStyle::vbQuestion,
                   text(QStringLiteral("DM.FileName")) + QStringLiteral(": ") + m_history.fileName);
        // Yes and No both go on, and the answer is passed to historyDeleteRequest as a flag; only
        // Cancel stops.
        if (answer == MsgBoxResult::vbCancel)
            return;
        QStringList versions;
        for (const auto& [version, guid] : collected) {
            versions << version;
            // Versions are stored trimmed so that they match the trimmed numbers
            // deleteAcceptedVersions compares them with.
            m_pendingDeletes.append({trimBlanks(version), guid});
        }
        const QString request =
            historyDeleteRequest(answer == MsgBoxResult::vbYes, m_history.id, versions);
        if (DeleteFromHistory)
            DeleteFromHistory(request);
    });
}

void frmVCHistory::lstHistoryItems_Click() {
    trap([&] { setCommandStates(); });
}

void frmVCHistory::lstHistoryItems_MouseUp(int button, float x, float y) {
    // Only button 2 opens the popup, after the command states are refreshed for the current
    // selection.
    if (button != 2 || !isLoaded())
        return;
    lstHistoryItems_Click();
    if (isLoaded())
        popupMenuService().popupMenu(m_menus->item(QStringLiteral("mnuPopup")), m_list, int(x),
                                     int(y));
}

void frmVCHistory::Form_Resize() {
    trap([&] {
        QWidget* w = formWindow();
        if (!w)
            return;
        const int width = twips::width(w);
        const int height = twips::height(w);
        // The list's top edge sits 160 twips below the label: 195 + 160 = 355.
        const int top = twips::height(m_lblFileName) + 160;
        // A window 125 twips wide or less, or 820 twips high or less, gives the list zero width or
        // zero height. A 7710 x 2715 window gives a list of 7710 x 2360.
        twips::move(m_list, 0, top, width > 125 ? width : 0, height > 820 ? height - top : 0);
        const QStringList keys = m_list->columnKeys();
        // The list has no columns until the first history is shown.
        if (!keys.contains(QStringLiteral("comment")))
            return;
        int all = 0;
        for (const QString& key : keys)
            all += m_list->columnWidth(key);
        const int others = all - m_list->columnWidth(QStringLiteral("comment"));
        const int listWidth = twips::width(m_list);
        // The comment column takes the width left over from the other columns, less 120 twips. The
        // visible columns other than comment add up to 8300, so a list 12000 wide gets a comment
        // column of 3580, while at 7710 the column keeps its 4000.
        if (listWidth > others + 120)
            m_list->setColumnWidth(QStringLiteral("comment"), listWidth - others - 120);
    });
}
