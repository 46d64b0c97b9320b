#pragma once

#include "viewer/control/showhidelist.h"

// The redline users dialog: one row per owner of the markups (key = contact id, text = the name
// the owner's first markup gives), checked while that owner's markups are shown.
class frmRedlineUsers : public ShowHideListForm {
    Q_OBJECT
public:
    frmRedlineUsers();
    KeyedList* UserList() { return list(); }

signals:
    void ShowUserRedlines(const QString& key);
    void HideUserRedlines(const QString& key);

protected:
    void Form_Load() override;
    void rowChanged(const ListItem& row, bool checked) override;
};
