#pragma once

#include "docmgmt/control/commandports.h"

#include <QPoint>

class CommandEnabling;
class ExaminedItem;
class PaneFocus;
class ControlLayout;
class FileListPane;
class MenuSet;
class QWidget;
class ThumbnailPart;
class TreeQueries;
class ViewStyle;
struct ControlContext;

// The file list's pointer and key handling: presses and releases with the pop-ups, the pointer
// shapes, the keys (F2, Del, Ctrl+A, Enter) and select-all.
class ListHandlers {
public:
    // The constructor follows list's pointer and keys, and reads and changes its rows through
    // it. A press examines through enabling, a move follows the border drag of layout, the
    // thumbnail view's cells are deselected or selected in thumbnails, the keys open through
    // viewer and open and delete through deletes, and menus pop up over surface, the control's
    // widget. A press on the listed folder or a folder row selects its node through tree; in the
    // thumbnail view (style) Ctrl+A selects the cells. Every reference is only stored.
    struct Parts {
        ControlContext& ctx;
        const ExaminedItem& examined;
        PaneFocus& focus;
        QWidget& surface;
        FileListPane& list;
        TreeQueries& tree;
        MenuSet& menus;
        const ViewStyle& style;
        CommandEnabling& enabling;
        ControlLayout& layout;
        ThumbnailPart& thumbnails;
        ViewerStart& viewer;
        FileOpen& open;
        ItemDelete& deletes;
    };

    explicit ListHandlers(const Parts& parts);

    void FileList_MouseDown(int button, int shift, float x, float y);
    void FileList_MouseUp(int button, int shift, float x, float y);
    void FileList_Click();
    // A click on the list's row (-1: none).
    void FileList_ItemClick(int row);
    void FileList_MouseMove(int button, int shift, float x, float y);
    void FileList_KeyDown(int keyCode, int shift);
    // Ctrl+A in the list, a cell or the pane.
    void SelectAll();

    // The pointer record's flags (shared with the tree through the context's last button).
    bool pressPending() const { return m_pressPending; }

private:
    void popup(const char* menu);
    bool selectionHasCheckedOut() const;

    ControlContext& m_ctx;
    const ExaminedItem& m_examined;
    PaneFocus& m_focus;
    QWidget& m_surface;
    FileListPane& m_list;
    TreeQueries& m_tree;
    MenuSet& m_menus;
    const ViewStyle& m_style;
    CommandEnabling& m_enabling;
    ControlLayout& m_layout;
    ThumbnailPart& m_thumbnails;
    ViewerStart& m_viewer;
    FileOpen& m_open;
    ItemDelete& m_deletes;
    bool m_pressPending = false;
    bool m_emptySpace = false;
    bool m_releasePending = false; // a press whose release has not been handled
    QPoint m_last;                 // the last press or release, whole twips
};
