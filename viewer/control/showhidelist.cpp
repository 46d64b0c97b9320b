/*
 * Builds and drives the list dialog shared by the users and layers dialogs. loadList lays out a
 * checkable report list and three buttons, then wires the list's check, click and double-click
 * signals and the buttons to handlers that all end in rowChanged. The row clicked last is kept in
 * m_SelectedItem, so a double click acts on it rather than on whatever the double-click signal
 * would name.
 */
#include "viewer/control/showhidelist.h"

#include <QPushButton>

KeyedList* ShowHideListForm::list() {
    // The dialog is loaded first; until loadList has run, m_list is still nullptr.
    window();
    return m_list;
}

void ShowHideListForm::loadList(const Layout& layout) {
    setClientSize(5205, 2190);
    m_list = add<KeyedList>(layout.list, 0, 0, 3735, 2175);
    m_list->setView(KeyedList::View::Report);
    m_list->setCheckboxes(true);
    // Cleared on each load, so a double click before any row click does nothing.
    m_SelectedItem = ListItem();
    auto* cmdShowAll = add<QPushButton>("cmdShowAll", 3810, layout.buttonTop, 1335, 312);
    auto* cmdHideAll = add<QPushButton>("cmdHideAll", 3810, layout.buttonTop + 360, 1335, 312);
    auto* cmdClose = add<QPushButton>("cmdClose", 3810, layout.closeTop, 1335, 312);
    // With autoDefault off, Enter does not press whichever of these buttons has the focus.
    for (QPushButton* b : {cmdShowAll, cmdHideAll, cmdClose})
        b->setAutoDefault(false);
    cmdShowAll->setText(text(m_language, QStringLiteral("DM.ShowAll")));
    cmdHideAll->setText(text(m_language, QStringLiteral("DM.HideAll")));
    cmdClose->setText(text(m_language, QStringLiteral("DM.Close")));
    connect(m_list, &KeyedList::ItemCheck, this, &ShowHideListForm::list_ItemCheck);
    connect(m_list, &KeyedList::ItemClick, this,
            [this](const ListItem& row) { m_SelectedItem = row; });
    connect(m_list, &KeyedList::DblClick, this, &ShowHideListForm::list_DblClick);
    connect(cmdShowAll, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(cmdHideAll, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { unload(); });
}

void ShowHideListForm::list_ItemCheck(const ListItem& row) {
    rowChanged(row, row.checked());
}

void ShowHideListForm::list_DblClick() {
    // The remembered row may have left the list since it was clicked; indexOf below 0 skips it.
    if (m_SelectedItem.isNull() || m_list->indexOf(m_SelectedItem) < 0)
        return;
    // The box is flipped here and reported directly, with the new state.
    m_SelectedItem.setChecked(!m_SelectedItem.checked());
    rowChanged(m_SelectedItem, m_SelectedItem.checked());
}

void ShowHideListForm::setAll(bool checked) {
    // Every row is reported, also one already in the wanted state.
    for (int i = 0; i < m_list->count(); ++i) {
        ListItem row = m_list->itemAt(i);
        row.setChecked(checked);
        rowChanged(row, checked);
    }
}
