#pragma once

#include <QString>

class ControlLayout;
class ExaminedItem;
class ListViewLook;
class MenuSet;
class Toolbar;
class ListPane;
class ThumbnailPart;
class QWidget;
class VersionUpdates;
class ViewStyle;
struct ControlContext;

// The view toolbar's drop-downs, the switch of the view mode from either view menu, and the
// column menu's items.
class ViewMenus {
public:
    // The widgets the menus work on: the view toolbar and its menus, the file toolbar (its
    // "find" button and pointer moves).
    struct Widgets {
        Toolbar& viewTool;
        Toolbar& fileTool;
        MenuSet& menus;
    };

    // The constructor connects the toolbars and menus of widgets. Menus pop up over
    // surface, the control's widget; a pointer move releases layout's view buttons; a new view
    // mode is kept in style, shown in the file list's style (look), lists the folder again
    // through list and updates version control through updates; leaving the thumbnail view under
    // version control takes the marks off thumbnails (null without a thumbnail view). The column
    // items show and hide look's columns. Every reference is only stored.
    struct Parts {
        ControlContext& ctx;
        const ExaminedItem& examined;
        QWidget& surface;
        Widgets widgets;
        ViewStyle& style;
        ControlLayout& layout;
        ListPane& list;
        ListViewLook& look;
        VersionUpdates& updates;
        ThumbnailPart* thumbnails;
    };

    explicit ViewMenus(const Parts& parts);

    // A click of a view toolbar button (now pressed or released).
    void ViewTool_ButtonClick(const QString& key);
    // View entry index (1..5) chosen from the list's menu (fromToolMenu false) or the toolbar's.
    void chooseView(int index, bool fromToolMenu);
    // A column item chosen: flips its check mark and shows or hides its column.
    void chooseColumn(const QString& itemName);

private:
    ControlContext& m_ctx;
    const ExaminedItem& m_examined;
    QWidget& m_surface;
    Toolbar& m_viewTool;
    Toolbar& m_fileTool;
    MenuSet& m_menus;
    ViewStyle& m_style;
    ControlLayout& m_layout;
    ListPane& m_list;
    ListViewLook& m_look;
    VersionUpdates& m_updates;
    ThumbnailPart* m_thumbnails;
};
