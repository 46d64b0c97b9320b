/*
 * Edits one item's permissions through a cls_Permissions model and two KeyedLists.
 * SetItemPermissions fills the model; Show loads the window, where Form_Load adds the rights rows
 * that suit the item type and VCState, then one row per permission entry. Each entry's rights live
 * on its users row as a decimal mask in the "item" sub-item. A check change applies the dependency
 * rules between rights, stores the new mask on the selected row and rebuilds the whole model from
 * the users list. ApplyChanges requires someone to keep bit 128, asks folders about propagation
 * and raises UpdateSecurity, while the timer animates the status text until ChangesCompleted.
 */
#include "docmgmt/dialogs/frmpermissions.h"
#include "docmgmt/model/permissions.h"

#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/cursors.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/themeicons.h"
#include "platform/forms/twips.h"
#include "platform/xml/xmldom.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Sub-item keys on each users row: "item" holds the mask as text, "owner" and "isadmin" hold kTrue
// or kFalse.
const QString kItem = QStringLiteral("item");
const QString kOwner = QStringLiteral("owner");
const QString kIsAdmin = QStringLiteral("isadmin");
const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

// The rights rows in their order: bit, language keys of the text, and on which kinds of item
// they stand (folder or file, with version control or without).
struct RightRow {
    int bit;
    const char* text;
    const char* text2; // after " / ", or null
    // One flag per kind of item; addRightsRows reads the one matching the item type and VCState.
    bool folderVC, folder, fileVC, file;
};
// Table order is display order, not bit order: 2048 follows 64, and 128 comes near the end.
constexpr RightRow kRightRows[] = {
    {1, "DM.PermsRead", nullptr, true, true, true, true},
    {2, "DM.PermsList", nullptr, true, true, false, false},
    {4, "DM.Download", nullptr, true, true, true, true},
    {8, "DM.PermsOpen", nullptr, true, true, true, true},
    {16, "DM.PermsRedline", nullptr, true, true, true, true},
    {32, "DM.Upload", nullptr, true, true, false, false},
    {64, "DM.Delete", "DM.VC.Purge", true, true, true, true},
    {2048, "DM.PermNewFolder", nullptr, true, true, false, false},
    {256, "DM.VC.CheckIn", "DM.VC.CheckOut", true, false, true, false},
    {1024, "DM.VC.PermHistory", nullptr, true, false, true, false},
    {128, "DM.PermsChg", nullptr, true, true, true, true},
    {8192, "DM.FolderPermsPrevail", nullptr, true, true, false, false},
};

// Key of a rights row: the bit followed by 'C', so 256 gives "256C".
QString rightKey(int bit) {
    return QString::number(bit) + QLatin1Char('C');
}

// The bit that leads a rights row's key ("256C" gives 256).
int rightBit(const QString& key) {
    // Drops the last character whatever it is, so a key must end in the suffix rightKey adds.
    return key.left(key.size() - 1).toInt();
}

} // namespace

// The model is made here, so SetItemPermissions can fill it before any window exists.
frmPermissions::frmPermissions()
    : DialogForm(QStringLiteral("frmPermissions")), m_perms(std::make_unique<cls_Permissions>()) {}

frmPermissions::~frmPermissions() {
    // The picker is held by a shared pointer; clearing its callback and parent stops it calling
    // back into a destroyed form.
    if (mUserListForm) {
        mUserListForm->Unloaded = nullptr;
        mUserListForm->Parent = nullptr;
    }
}

QString frmPermissions::text(const QString& key) const {
    // Without a language object every caption text is empty.
    return LanguageObject ? LanguageObject->GetString(key) : QString();
}

void frmPermissions::oErr_RaiseError(const QString& sXML) {
    if (RaiseError)
        RaiseError(sXML);
}

void frmPermissions::SetItemPermissions(const QString& sXML) {
    trap([&] {
        m_perms->setCurrentUser(CurrentUserID);
        m_perms->setCurrentGroup(CurrentGroupID);
        m_perms->SetItemPermissions(sXML);
    });
}

void frmPermissions::connectEvents(const EventSink& sink) {
    UpdateSecurity = [sink](const QString& vXMLChanges, const QString& vXMLEntire) {
        sink(QStringLiteral("UpdateSecurity"), {vXMLChanges, vXMLEntire});
    };
    RaiseError = [sink](const QString& sXML) { sink(QStringLiteral("RaiseError"), {sXML}); };
}

bool frmPermissions::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the form window drive the layout; every event still goes on to the base
    // filter.
    if (watched == formWindow() && event->type() == QEvent::Resize)
        Form_Resize();
    return DialogForm::eventFilter(watched, event);
}

void frmPermissions::buildWindow() {
    FormDialog* w = window();
    w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    w->setWindowIcon(themeIcon(QStringLiteral("dialog-password-symbolic")));

    // The "user" and "group" keys here are the smallIcon names that LoadUsers gives the rows.
    m_iconList = std::make_unique<ImageList>();
    addThemeImages(*m_iconList, {{"user", "avatar-default"}, {"group", "system-users-symbolic"}});

    auto label = [w](const char* name, int left, int top, int width, int height) {
        auto* l = new QLabel(w);
        l->setObjectName(QString::fromLatin1(name));
        twips::move(l, left, top, width, height);
        return l;
    };
    // Every button is 1095 by 375 twips; the parent is passed because OK, Cancel and Apply sit on
    // the bottom strip.
    auto button = [](QWidget* parent, const char* name, int left, int top) {
        auto* b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        twips::move(b, left, top, 1095, 375);
        return b;
    };
    m_lblName = label("lblName", 1350, 105, 2000, 210);
    m_users = new KeyedList(w);
    m_users->setObjectName(QStringLiteral("lvUsers"));
    twips::move(m_users, 1320, 315, 2985, 3720);
    m_add = button(w, "cmdAdd", 120, 315);
    m_remove = button(w, "cmdRemove", 120, 810);
    m_lblPermissions = label("lblPermissions", 4350, 105, 2835, 210);
    m_rights = new KeyedList(w);
    m_rights->setObjectName(QStringLiteral("lvPermissions"));
    twips::move(m_rights, 4350, 330, 2835, 3690);
    // Bottom strip with the status label and three buttons; Form_Resize pins it, 555 twips high,
    // to the window's bottom.
    m_strip = new QWidget(w);
    m_strip->setObjectName(QStringLiteral("Picture1"));
    m_lblUpdating = new QLabel(m_strip);
    m_lblUpdating->setObjectName(QStringLiteral("lblUpdatingPerms"));
    m_lblUpdating->setWordWrap(true);
    twips::move(m_lblUpdating, 120, 90, 3435, 435);
    m_ok = button(m_strip, "cmdOK", 3690, 150);
    m_cancel = button(m_strip, "cmdCancel", 4905, 150);
    m_apply = button(m_strip, "cmdApply", 6105, 150);
    // Apply stays disabled until HandleIfChangeExist finds changes in the model.
    m_apply->setEnabled(false);

    m_users->setImageLists(m_iconList.get(), m_iconList.get());
    m_users->setHeaderVisible(false);
    // Multi-select lets Remove delete several rows at once.
    m_users->setMultiSelect(true);
    m_rights->setHeaderVisible(false);
    m_rights->setCheckboxes(true);
    // The rights list never keeps the focus or a selection: the users list takes both.
    m_rights->shownView()->setSelectionMode(QAbstractItemView::NoSelection);
    m_rights->shownView()->setFocusPolicy(Qt::NoFocus);

    m_timer = new QTimer(w);
    m_timer->setObjectName(QStringLiteral("tmrPerm"));
    // Ticks every 100 ms to animate the status text while an update runs.
    m_timer->setInterval(100);

    connect(m_users, &KeyedList::ItemClick, this, [this] { lvUsers_ItemClick(); });
    connect(m_rights, &KeyedList::ItemCheck, this,
            [this](const ListItem& item) { lvPermissions_ItemCheck(item); });
    // A click in the rights list hands the focus back to the users list and drops any selection
    // there.
    connect(m_rights, &KeyedList::MouseDown, this, [this] {
        m_users->setFocus();
        m_rights->clearSelection();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(m_timer, &QTimer::timeout, this, [this] { tmrPerm_Timer(); });
    // The filter passes the window's Resize events to Form_Resize.
    w->installEventFilter(this);
    w->onActivate = [this] { Form_Activate(); };
    // The close box and Escape act as Cancel: the window unloads and unapplied edits are not sent.
    w->onCloseBox = [this] { cmdCancel_Click(); };
    w->onEscape = [this] { cmdCancel_Click(); };
}

void frmPermissions::Form_Load() {
    buildWindow();
    trap([&] {
        FormDialog* w = window();
        const QSize screen = twips::screenSize();
        // The window is centred at 7380 by 4650 twips, clamped to 0 on small screens (width 14400
        // gives left 3510). bSizing keeps Form_Resize out of this move, so its 5085 minimum height
        // is not applied here.
        bSizing = true;
        twips::move(w, qMax(0, (screen.width() - 7380) / 2), qMax(0, (screen.height() - 4650) / 2),
                    7380, 4650);
        bSizing = false;

        // The item type must be read before addRightsRows, which picks its rows by it.
        m_itemType = m_perms->mItemPermCollection.ItemType;
        addRightsRows();
        LoadUsers();
        setEditable(AllowChangePermission);
        // The first entry is selected and shown, so the rights list starts out filled.
        if (m_users->count() > 0) {
            const ListItem first = m_users->itemAt(0);
            showRights(first);
            m_users->setSelectedItem(first);
        }
        bUpdating = false;
        bClosing = false;
        m_timer->start();
    });
}

void frmPermissions::addRightsRows() {
    // Matched without case; any other type leaves the rights list with its column but no rows.
    const bool folder = m_itemType.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0;
    const bool file = m_itemType.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
    m_rights->addColumn(QStringLiteral("right"), QString(), twips::width(m_rights) - 70);
    if (!folder && !file)
        return;
    for (const RightRow& row : kRightRows) {
        // For a file with VCState the fileVC rows appear: Read, Download, Open, Redline,
        // Delete/Purge, CheckIn/CheckOut, History and Chg, 8 rows in all.
        const bool present =
            folder ? (VCState ? row.folderVC : row.folder) : (VCState ? row.fileVC : row.file);
        if (!present)
            continue;
        QString caption = QStringLiteral("  ") + text(QString::fromLatin1(row.text));
        if (row.text2)
            caption += QStringLiteral(" / ") + text(QString::fromLatin1(row.text2));
        m_rights->addItem(rightKey(row.bit), caption);
    }
}

void frmPermissions::LoadUsers() {
    const col_Permissions& items = m_perms->mItemPermCollection;
    // The model's full access level, as text, replaces the mask of the owner's row and of user
    // "1".
    const QString full = QString::number(m_perms->FullAccessLevel());
    m_users->addColumn(QStringLiteral("name"), QString(), twips::width(m_users) - 70);
    QList<ListRowData> rows;
    rows.reserve(items.Count());
    for (const auto& entry : items) {
        ListRowData row;
        QString mask = QString::number(entry->AccessType);
        bool owner = false;
        bool admin = false;
        // Row keys come in three forms, "all", "group" plus GroupID and "user" plus UserID;
        // UpadateCollection parses these prefixes back.
        if (entry->PermType == QLatin1String("Group")) {
            row.smallIcon = QStringLiteral("group");
            if (entry->GroupID == QLatin1String("all")) {
                row.key = QStringLiteral("all");
                row.text = text(QStringLiteral("DM.AllUsr"));
            } else {
                row.key = QStringLiteral("group") + entry->GroupID;
                row.text = entry->Name;
            }
        } else {
            row.smallIcon = QStringLiteral("user");
            row.key = QStringLiteral("user") + entry->UserID;
            row.text = entry->Name;
            // The owner's row gets the owner label and the full mask; its owner flag makes it
            // read-only in showRights and keeps it through Remove.
            if (entry->UserID == items.OwnerID) {
                row.text += QStringLiteral("  ") + text(QStringLiteral("DM.Owner"));
                owner = true;
                mask = full;
            }
            // User "1" gets the full mask and the isadmin flag, which makes it read-only; Remove
            // checks only the owner flag.
            if (entry->UserID == QLatin1String("1")) {
                admin = true;
                mask = full;
            }
        }
        row.subItems = {{kItem, mask, QString()},
                        {kOwner, owner ? kTrue : kFalse, QString()},
                        {kIsAdmin, admin ? kTrue : kFalse, QString()}};
        rows.append(std::move(row));
    }
    m_users->addItems(rows);
}

void frmPermissions::setEditable(bool on) {
    m_add->setEnabled(on);
    m_remove->setEnabled(on);
    m_rights->setEnabled(on);
    QAbstractItemView* view = m_rights->shownView();
    QPalette palette = view->palette();
    // When off, the rights background takes the style's Button colour in place of Base.
    palette.setColor(QPalette::Base, view->style()->standardPalette().color(on ? QPalette::Base
                                                                               : QPalette::Button));
    view->setPalette(palette);
}

void frmPermissions::showRights(const ListItem& row) {
    // The rights are editable only for rows that are neither admin nor owner, and only when
    // AllowChangePermission is set.
    const bool editable = row.subItemText(kIsAdmin) != kTrue && row.subItemText(kOwner) != kTrue &&
                          AllowChangePermission;
    setEditable(editable);
    // Each rights row is ticked when its bit is in the mask: mask 13 ticks Read (1), Download (4)
    // and Open (8).
    const int16_t mask = CInt(row.subItemText(kItem));
    for (int i = 0; i < m_rights->count(); ++i) {
        ListItem right = m_rights->itemAt(i);
        right.setChecked((mask & rightBit(right.key())) != 0);
    }
}

void frmPermissions::Form_Activate() {
    trap([&] {
        if (!isLoaded())
            return;
        m_lblName->setText(text(QStringLiteral("DM.Name")));
        m_add->setText(text(QStringLiteral("DM.AddEllipses")));
        m_remove->setText(text(QStringLiteral("DM.Remove")));
        m_lblPermissions->setText(text(QStringLiteral("DM.Perms")));
        m_ok->setText(text(QStringLiteral("DM.Ok")));
        m_cancel->setText(text(QStringLiteral("DM.Cancel")));
        m_apply->setText(text(QStringLiteral("DM.Apply")));
        m_lblUpdating->setText(ShowUserFolderPermission);
        // The first activation records the base caption, to which HandleIfChangeExist adds or
        // removes " *".
        if (sFormCaption.isEmpty())
            sFormCaption = formWindow()->windowTitle();
        m_users->setFocus();
    });
}

void frmPermissions::Form_Resize() {
    QWidget* w = formWindow();
    // Skipped while bSizing is set, while minimized, or when no window exists.
    if (!w || bSizing || w->isMinimized())
        return;
    if (twips::width(w) < 7380 || twips::height(w) < 5085) {
        bSizing = true; // the resize below comes back here
        twips::move(w, twips::left(w), twips::top(w), 7380, 5085);
        bSizing = false;
    }
    const int width = twips::width(w);
    const int height = twips::height(w);
    // Lists end 10 twips above the strip. The rights list keeps its width 100 twips from the right
    // edge, and the users list takes the rest: width 9000 puts the rights at 6065 and leaves the
    // users 4645 wide.
    twips::move(m_strip, 0, height - 555, width, 555);
    const int bottom = height - 555 - 10;
    twips::setHeight(m_users, qMax(0, bottom - twips::top(m_users)));
    twips::setHeight(m_rights, qMax(0, bottom - twips::top(m_rights)));
    const int rightsLeft = width - 100 - twips::width(m_rights);
    twips::setLeft(m_rights, rightsLeft);
    twips::setLeft(m_lblPermissions, rightsLeft);
    twips::setWidth(m_users, qMax(0, rightsLeft - 100 - twips::left(m_users)));
    m_users->setColumnWidth(QStringLiteral("name"), twips::width(m_users) - 70);
}

void frmPermissions::lvUsers_ItemClick() {
    trap([&] {
        if (!isLoaded())
            return;
        const ListItem row = m_users->selectedItem();
        // A click that leaves no selection keeps the rights as they were.
        if (!row.isNull())
            showRights(row);
    });
}

bool frmPermissions::CheckPermExists(const QString& sKey) {
    bool exists = false;
    // Returns false when the lookup fails inside trap.
    trap(QStringLiteral(" CheckPermExists"), [&] { exists = !m_rights->findItem(sKey).isNull(); });
    return exists;
}

void frmPermissions::lvPermissions_ItemCheck(const ListItem& item) {
    trap(QStringLiteral(" lvPermissions_ItemClick()"), [&] {
        if (!isLoaded())
            return;
        // Ticking a right also ticks what it needs, and unticking one clears what needs it.
        // Ticking Redline (16) ticks List (2) and Open (8); unticking List clears 4, 8, 16, 32, 64
        // and 2048, plus 256 and 1024 under VCState. Rows absent for this item are skipped by
        // CheckPermExists.
        const bool ticked = item.checked();
        const int bit = rightBit(item.key());
        auto set = [this](int target, bool on) {
            const QString key = rightKey(target);
            if (!CheckPermExists(key))
                return;
            ListItem row = m_rights->item(key);
            if (row.checked() != on)
                row.setChecked(on); // set by code: no rule runs for it
        };
        if (ticked) {
            switch (bit) {
            case 4:
            case 8:
            case 32:
            case 64:
            case 2048:
            case 256:
            case 1024:
                set(2, true);
                break;
            case 16:
                set(2, true);
                set(8, true);
                break;
            case 128:
                set(1, true);
                break;
            default:
                break;
            }
        } else if (bit == 1) {
            set(128, false);
        } else if (bit == 2) {
            for (int b : {4, 8, 16, 32, 64, 2048})
                set(b, false);
            if (VCState) {
                set(256, false);
                set(1024, false);
            }
        } else if (bit == 8) {
            set(16, false);
        }

        // The mask sums the ticked bits, and CheckIn (256) adds 512 as well: Read, List and
        // CheckIn give 1+2+256+512 = 771.
        int32_t mask = 0;
        for (int i = 0; i < m_rights->count(); ++i) {
            const ListItem right = m_rights->itemAt(i);
            if (!right.checked())
                continue;
            const int b = rightBit(right.key());
            mask += b;
            if (b == 256)
                mask += 512;
        }
        ListItem user = m_users->selectedItem();
        if (!user.isNull())
            user.setSubItemText(kItem, QString::number(mask));
        m_rights->clearSelection();
        UpadateCollection();
    });
}

void frmPermissions::UpadateCollection() {
    trap(QStringLiteral(" UpadateCollection"), [&] {
        if (!isLoaded())
            return;
        // The model is cleared and refilled from every users row in list order, so the list is the
        // source of the model's entries.
        m_perms->ItemCollectionClear();
        const QString group = QStringLiteral("Group");
        const QString user = QStringLiteral("User");
        for (int i = 0; i < m_users->count(); ++i) {
            const ListItem row = m_users->itemAt(i);
            const QString key = row.key();
            const int16_t mask = CInt(row.subItemText(kItem));
            // "all" is tested before "group". mid(5) strips "group" and mid(4) strips "user"; a
            // tag starting "usersgroup" gives the user's group after its first 10 characters.
            if (key.startsWith(QLatin1String("all"))) {
                m_perms->ItemCollectionInsert(mask, QString(), QStringLiteral("all"), QString(),
                                              QString(), group, QString());
            } else if (key.contains(QLatin1String("group"))) {
                m_perms->ItemCollectionInsert(mask, row.text(), key.mid(5), QString(), QString(),
                                              group, QString());
            } else {
                const QString tag = row.tag();
                const QString usersGroup =
                    tag.startsWith(QLatin1String("usersgroup")) ? tag.mid(10) : QString();
                m_perms->ItemCollectionInsert(mask, row.text(), QString(), key.mid(4), usersGroup,
                                              user, QString());
            }
        }
        HandleIfChangeExist();
    });
}

void frmPermissions::HandleIfChangeExist() {
    trap(QStringLiteral(" HandleIfChangeExist"), [&] {
        if (!isLoaded())
            return;
        // bChangesPending is what ApplyChanges later reads to decide whether anything must be
        // sent.
        const bool changed = m_perms->HasChanged();
        bChangesPending = changed;
        setCaption(changed ? sFormCaption + QStringLiteral(" *") : sFormCaption);
        m_apply->setEnabled(changed);
    });
}

void frmPermissions::setCaption(const QString& caption) {
    if (isLoaded())
        formWindow()->setWindowTitle(caption);
}

void frmPermissions::cmdAdd_Click() {
    trap([&] {
        if (!isLoaded())
            return;
        // An earlier picker is detached first, so its late close cannot run this dialog's Add
        // continuation.
        if (mUserListForm) {
            mUserListForm->Unloaded = nullptr;
            mUserListForm->Parent = nullptr;
        }
        auto picker = std::make_shared<frmUserList>();
        mUserListForm = picker;
        picker->LanguageObject = LanguageObject;
        picker->Parent = this;
        picker->XMLUserList = XMLUserList;
        picker->RaiseError = [this](const QString& sXML) { oErr_RaiseError(sXML); };
        // The rest of Add runs when the picker closes: at the end of a modal show, or later
        // where the show returns at once (a scripted host).
        picker->Unloaded = [this] {
            trap([&] {
                if (!isLoaded())
                    return;
                // After the picker closes, the selected row's rights are shown again and the model
                // is rebuilt to take in rows added through appendUserRow.
                const ListItem row = m_users->selectedItem();
                if (!row.isNull())
                    showRights(row);
                UpadateCollection();
            });
        };
        picker->Show(true);
    });
}

void frmPermissions::cmdRemove_Click() {
    trap([&] {
        if (!isLoaded())
            return;
        // Walks backwards so removals do not shift rows still to be visited; selected owner rows
        // stay.
        for (int i = m_users->count() - 1; i >= 0; --i) {
            const ListItem row = m_users->itemAt(i);
            if (row.selected() && row.subItemText(kOwner) != kTrue)
                m_users->removeItemAt(i);
        }
        // The current row may be gone or unselected; the first still-selected row is used then,
        // and with none the rights list keeps its contents.
        ListItem row = m_users->selectedItem();
        if (row.isNull() || !row.selected()) {
            const QList<ListItem> selected = m_users->selectedItems();
            row = selected.isEmpty() ? ListItem() : selected.first();
        }
        if (!row.isNull())
            showRights(row);
        UpadateCollection();
    });
}

bool frmPermissions::hasUserRow(const QString& key) const {
    // Always false while the window is not loaded.
    return isLoaded() && !m_users->findItem(key).isNull();
}

void frmPermissions::appendUserRow(const QString& key, const QString& text, const QString& tag,
                                   const QString& icon, const QString& item, bool isAdmin) {
    if (!isLoaded())
        return;
    // A new row is never the owner; its mask text and admin flag come from the caller.
    ListItem row = m_users->addItem(key, text, QString(), icon);
    row.setTag(tag);
    row.addSubItem(kItem, item);
    row.addSubItem(kOwner, kFalse);
    row.addSubItem(kIsAdmin, isAdmin ? kTrue : kFalse);
}

void frmPermissions::enableApply() {
    if (isLoaded())
        m_apply->setEnabled(true);
}

bool frmPermissions::ApplyChanges() {
    // The result is true only when nothing is pending, which lets OK close at once; a sent or
    // stopped apply returns false.
    bool result = false;
    m_sent = false;
    trap([&] {
        if (!isLoaded())
            return;
        if (!bChangesPending) {
            result = true;
            return;
        }
        // At least one row must keep bit 128; otherwise a message shows, nothing is sent and
        // m_sent stays false.
        bool keeper = false;
        for (int i = 0; i < m_users->count() && !keeper; ++i)
            keeper = (CInt(m_users->itemAt(i).subItemText(kItem)) & 128) != 0;
        if (!keeper) {
            MsgBox(text(QStringLiteral("DM.OneUsrGrpChg")),
                   MsgBoxStyle::vbOKOnly + MsgBoxStyle::vbInformation,
                   text(QStringLiteral("DM.ConfPermChange")));
            return;
        }
        XmlDocument changes;
        changes.loadXML(m_perms->ExtractChanges());
        XmlNode root = changes.documentElement();
        // A changes document without a root element raises an error, which trap handles.
        if (root.isNull())
            raiseError(VbErr::ObjectNotSet);
        QString propagate = QStringLiteral("False");
        // Only folders ask about propagation: Yes sends "True" and starts the updating text, No
        // sends "False", Cancel sends nothing. The hourglass shows for Yes and No.
        if (m_itemType.compare(QLatin1String("FOLDER"), Qt::CaseInsensitive) == 0) {
            const QString crlf = QStringLiteral("\r\n");
            const int answer =
                MsgBox(LanguageObject ? LanguageObject->GetString(QStringLiteral("DM.Propagate"),
                                                                  crlf + crlf, crlf)
                                      : QString(),
                       MsgBoxStyle::vbYesNoCancel + MsgBoxStyle::vbQuestion,
                       text(QStringLiteral("DM.ConfPermChange")));
            // The modal message box can outlast the window, so loading is checked again.
            if (answer == MsgBoxResult::vbCancel || !isLoaded())
                return;
            setMousePointer(formWindow(), MousePointer::Hourglass);
            if (answer == MsgBoxResult::vbYes) {
                propagate = QStringLiteral("True");
                bUpdating = true;
            }
        }
        root.setAttribute(QStringLiteral("Propagate"), propagate);
        m_perms->ReInitializePermissions();
        // Rebuilding after the model's reinitialisation refreshes the caption mark and Apply
        // through HandleIfChangeExist.
        UpadateCollection();
        // Set before raising, because the handler may answer through ChangesCompleted before it
        // returns.
        m_sent = true;
        if (UpdateSecurity)
            UpdateSecurity(root.xml(), m_perms->ItemPermissions());
    });
    return result;
}

void frmPermissions::cmdOK_Click() {
    trap([&] {
        if (!isLoaded())
            return;
        // Set before applying, so a ChangesCompleted that arrives during UpdateSecurity closes the
        // window.
        bClosing = true;
        const bool closeNow = ApplyChanges();
        if (!isLoaded())
            return; // the page's answer came inside UpdateSecurity and closed the dialog
        if (closeNow)
            Unload();
        else if (!m_sent)
            bClosing = false; // nothing went out: no later answer may close the dialog
    });
}

void frmPermissions::cmdApply_Click() {
    trap([&] {
        if (!isLoaded())
            return;
        // Apply leaves bClosing as it is, so ChangesCompleted after an Apply resets the state
        // without closing unless an earlier OK is still waiting.
        ApplyChanges();
        if (isLoaded())
            m_users->setFocus();
    });
}

void frmPermissions::cmdCancel_Click() {
    trap([&] { Unload(); });
}

void frmPermissions::tmrPerm_Timer() {
    trap([&] {
        if (!isLoaded())
            return;
        // When idle the label shows ShowUserFolderPermission; while updating it shows the waiting
        // text with growing dots.
        if (!bUpdating) {
            m_lblUpdating->setText(ShowUserFolderPermission);
            return;
        }
        const QString waiting = text(QStringLiteral("DM.UpdatingPerms"));
        if (m_lblUpdating->text().isEmpty()) {
            m_lblUpdating->setText(waiting);
        } else if (++m_dots <= 10) {
            m_lblUpdating->setText(m_lblUpdating->text() + QLatin1Char('.'));
        } else {
            m_dots = 0;
            m_lblUpdating->setText(waiting);
        }
    });
}

void frmPermissions::ChangesCompleted() {
    trap([&] {
        // Cleared even when the window is already gone.
        bUpdating = false;
        if (!isLoaded())
            return;
        setMousePointer(formWindow(), MousePointer::Default);
        if (bClosing)
            Unload();
    });
}

void frmPermissions::Show(bool modal) {
    Load();
    // Caption is used only while no base caption is recorded; Form_Activate then records it before
    // the window shows.
    if (!Caption.isEmpty() && sFormCaption.isEmpty())
        formWindow()->setWindowTitle(Caption);
    Form_Activate();
    showWindow(modal);
}

void frmPermissions::Unload() {
    unloadWindow();
}

void frmPermissions::Form_Unload() {
    // The picker's callback is cleared before unloading it, so Add's continuation does not run on
    // a dialog being torn down.
    if (mUserListForm) {
        mUserListForm->Unloaded = nullptr;
        mUserListForm->Unload();
    }
    // The timer stops and the widget pointers are nulled, while the model and the picker pointer
    // stay.
    m_timer->stop();
    m_users = m_rights = nullptr;
    m_lblName = m_lblPermissions = m_lblUpdating = nullptr;
    m_strip = nullptr;
    m_add = m_remove = m_ok = m_cancel = m_apply = nullptr;
    m_timer = nullptr;
}
