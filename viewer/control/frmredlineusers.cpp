/*
 * Lists redline users in the shared show/hide list. A check change emits ShowUserRedlines or
 * HideUserRedlines with the row key unchanged.
 */
#include "viewer/control/frmredlineusers.h"

#include "kit/cls_language.h"

frmRedlineUsers::frmRedlineUsers() : ShowHideListForm(QStringLiteral("frmRedlineUsers")) {}

void frmRedlineUsers::Form_Load() {
    loadList({"UserList", 60, 1800});
    window()->setWindowTitle(text(m_language, QStringLiteral("DM.ShowHideRed")));
    // One column, as wide as the list less 70 twips.
    list()->addColumn(QStringLiteral("Name"),
                      QStringLiteral("   ") + text(m_language, QStringLiteral("DM.Name")),
                      3735 - 70);
}

void frmRedlineUsers::rowChanged(const ListItem& row, bool checked) {
    const QString key = row.key();
    if (checked)
        emit ShowUserRedlines(key);
    else
        emit HideUserRedlines(key);
}
