/*
 * Runs the user and group picker. Form_Load builds a fixed window and fills the candidates list
 * with an all-users row, followed by the rows readUserList makes from XMLUserList. Add and a
 * double-click copy candidates into the selections list. On OK, each selection whose key Parent's
 * users list lacks is appended to it, Parent's Apply is enabled and the dialog unloads. Each
 * handler checks isLoaded first, because Form_Unload clears the widget pointers.
 */
#include "docmgmt/dialogs/frmuserlist.h"
#include "docmgmt/dialogs/vclists.h"

#include "platform/forms/themeicons.h"

#include "kit/cls_language.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/twips.h"

#include <QPushButton>
#include <QSet>

namespace {
const QString kKeyAll = QStringLiteral("all");
} // namespace

frmUserList::frmUserList() : DialogForm(QStringLiteral("frmUserList")) {}

frmUserList::~frmUserList() = default;

QString frmUserList::text(const QString& key) const {
    // With no language object every caption is an empty string.
    return LanguageObject ? LanguageObject->GetString(key) : QString();
}

void frmUserList::oErr_RaiseError(const QString& sXML) {
    if (RaiseError)
        RaiseError(sXML);
}

void frmUserList::connectEvents(const EventSink& sink) {
    // The sink gets the event name and the XML as its only argument.
    RaiseError = [sink](const QString& sXML) { sink(QStringLiteral("RaiseError"), {sXML}); };
}

void frmUserList::buildWindow() {
    FormDialog* w = window();
    // A fixed dialog without minimise and maximise buttons and without a taskbar button.
    w->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint);
    w->setWindowIcon(themeIcon(QStringLiteral("system-users-symbolic")));
    twips::setWidth(w, 6255);
    twips::setHeight(w, 4800);
    w->setFixedSize(w->size());

    m_icons = std::make_unique<ImageList>();
    // Both lists share one image list, so a row's icon key can be "user" or "group".
    addThemeImages(*m_icons, {{"user", "avatar-default"}, {"group", "system-users-symbolic"}});

    m_candidates = new KeyedList(w);
    m_candidates->setObjectName(QStringLiteral("lvUsersAndGroups"));
    twips::move(m_candidates, 120, 120, 6015, 2055);
    m_add = new QPushButton(w);
    m_add->setObjectName(QStringLiteral("cmdAdd"));
    twips::move(m_add, 120, 2280, 1215, 375);
    m_selections = new KeyedList(w);
    m_selections->setObjectName(QStringLiteral("lvSelections"));
    twips::move(m_selections, 120, 2760, 6015, 1455);
    m_ok = new QPushButton(w);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    twips::move(m_ok, 3600, 4320, 1215, 375);
    m_cancel = new QPushButton(w);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    twips::move(m_cancel, 4920, 4320, 1215, 375);

    for (KeyedList* list : {m_candidates, m_selections})
        list->setImageLists(m_icons.get(), m_icons.get());
    m_selections->setHeaderVisible(false);

    connect(m_add, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(m_candidates, &KeyedList::DblClick, this, [this] { lvUsersAndGroups_DblClick(); });
    connect(m_candidates, &KeyedList::ColumnClick, this,
            [this] { lvUsersAndGroups_ColumnClick(); });
    // The title-bar close unloads, while Escape goes through Cancel.
    w->onCloseBox = [this] { Unload(); };
    w->onEscape = [this] { cmdCancel_Click(); };
}

void frmUserList::Form_Load() {
    buildWindow();
    trap([&] {
        FormDialog* w = window();
        w->setWindowTitle(text(QStringLiteral("DM.SelUG")));
        m_add->setText(text(QStringLiteral("DM.Add")));
        m_ok->setText(text(QStringLiteral("DM.Ok")));
        m_cancel->setText(text(QStringLiteral("DM.Cancel")));
        // Each list's single column fills its list, less 350 twips.
        m_candidates->addColumn(QStringLiteral("name"), text(QStringLiteral("DM.Name")),
                                twips::width(m_candidates) - 350);
        m_selections->addColumn(QStringLiteral("name"), QString(),
                                twips::width(m_selections) - 350);

        const QList<UserCandidate> candidates = readUserList(XMLUserList);
        QList<ListRowData> rows;
        rows.reserve(candidates.size() + 1);
        ListRowData all;
        // The all-users row comes first, under its own key, so a repeat of that key in the User
        // list is dropped below.
        all.key = kKeyAll;
        all.text = text(QStringLiteral("DM.AllUsr"));
        all.smallIcon = QStringLiteral("group");
        rows.append(std::move(all));
        for (const UserCandidate& c : candidates) {
            ListRowData row;
            row.key = c.key;
            row.text = c.text;
            row.smallIcon = c.icon;
            row.tag = c.tag;
            rows.append(std::move(row));
        }
        // Keys repeated in the User list keep their first row; addItems stops at a repeat.
        QSet<QString> seen;
        QList<ListRowData> unique;
        unique.reserve(rows.size());
        for (ListRowData& row : rows)
            if (!seen.contains(row.key)) {
                seen.insert(row.key);
                unique.append(std::move(row));
            }
        m_candidates->addItems(unique);
    });
}

void frmUserList::Show(bool modal) {
    showWindow(modal);
}

void frmUserList::Unload() {
    // Without this guard, a second Unload would raise Unloaded again for the same load.
    if (!isLoaded())
        return;
    unloadWindow();
    if (Unloaded)
        Unloaded();
}

void frmUserList::Form_Unload() {
    // Widgets go with the window, so the pointers are nulled; handlers check isLoaded before using
    // them.
    m_candidates = m_selections = nullptr;
    m_add = m_ok = m_cancel = nullptr;
}

void frmUserList::AddSelection(int candidateIndex) {
    trap([&] {
        ListItem candidate = m_candidates->itemAt(candidateIndex);
        const QString name = candidate.text();
        // A repeat is detected by display text, not by key, so two candidates with the same name
        // add only one selection.
        for (int i = 0; i < m_selections->count(); ++i)
            if (m_selections->itemAt(i).text() == name)
                return;
        ListItem picked =
            m_selections->addItem(candidate.key(), name, QString(), candidate.smallIcon());
        // The tag is copied so that OK can pass it on to Parent.
        picked.setTag(candidate.tag());
    });
}

void frmUserList::cmdAdd_Click() {
    trap([&] {
        if (!isLoaded())
            return;
        // Every selected candidate is added, in list order.
        for (int i = 0; i < m_candidates->count(); ++i)
            if (m_candidates->itemAt(i).selected())
                AddSelection(i);
    });
}

void frmUserList::lvUsersAndGroups_DblClick() {
    trap([&] {
        if (!isLoaded())
            return;
        const ListItem current = m_candidates->selectedItem();
        // The current item is added only when it is also selected.
        if (!current.isNull() && current.selected())
            AddSelection(m_candidates->indexOf(current));
    });
}

void frmUserList::lvUsersAndGroups_ColumnClick() {
    trap([&] {
        if (!isLoaded())
            return;
        // The first header click sets m_descending to true; every later click flips it.
        m_descending = !m_sorted || !m_descending;
        m_sorted = true;
        m_candidates->sortItems(QStringLiteral("name"), !m_descending);
    });
}

void frmUserList::cmdOK_Click() {
    const bool done = trap([&] {
        // Without a Parent, OK adds nothing but still closes.
        if (!isLoaded() || !Parent)
            return;
        for (int i = 0; i < m_selections->count(); ++i) {
            const ListItem picked = m_selections->itemAt(i);
            const QString key = picked.key();
            // A key already in Parent's list is skipped, so OK never appends a row twice.
            if (Parent->hasUserRow(key))
                continue;
            // A key of "all" or one containing "group" gets the group icon; every row gets "4095"
            // as its item, and isAdmin is true only for the key "user1".
            const bool group = key == kKeyAll || key.contains(QLatin1String("group"));
            Parent->appendUserRow(key, picked.text(), picked.tag(),
                                  group ? QStringLiteral("group") : QStringLiteral("user"),
                                  QStringLiteral("4095"), key == QLatin1String("user1"));
        }
        Parent->enableApply();
    });
    // trap reports failure when the body raised an error, and then the dialog stays open.
    if (done)
        Unload();
}

void frmUserList::cmdCancel_Click() {
    trap([&] { Unload(); });
}
