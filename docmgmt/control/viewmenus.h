#pragma once

#include <QString>

class DossaroCtrl;

// The view toolbar's drop-downs, the switch of the view mode from either view menu, and the
// column menu's items.
class ViewMenus {
public:
    explicit ViewMenus(DossaroCtrl& ctrl);

    // A click of a view toolbar button (now pressed or released).
    void ViewTool_ButtonClick(const QString& key);
    // View entry index (1..5) chosen from the list's menu (fromToolMenu false) or the toolbar's.
    void chooseView(int index, bool fromToolMenu);
    // A column item chosen: flips its check mark and shows or hides its column.
    void chooseColumn(const QString& itemName);
    // Width of a column item's column when shown, twips (0 for an unknown item).
    static int shownWidth(const QString& itemName);

private:
    DossaroCtrl& m_ctrl;
};
