#pragma once

#include <QPoint>

class CommandEnabling;
class PaneFocus;
class ControlLayout;
class ListItem;
class QWidget;
class ThumbnailPart;
struct CommandPorts;
struct ControlContext;

// The file list's pointer and key handling: presses and releases with the pop-ups, the pointer
// shapes, the keys (F2, Del, Ctrl+A, Enter) and select-all.
class ListHandlers {
public:
    // The list is the context's FileList; the constructor connects its events. A press examines
    // through enabling, a move follows the border drag of layout, the thumbnail view's cells
    // are deselected or selected in thumbnails, the keys open through ports.open and delete
    // through ports.edits, and menus pop up over surface, the control's widget. Every reference
    // is only stored.
    ListHandlers(ControlContext& ctx, PaneFocus& focus, QWidget& surface, CommandEnabling& enabling,
                 ControlLayout& layout, ThumbnailPart& thumbnails, CommandPorts& ports);

    void FileList_MouseDown(int button, int shift, float x, float y);
    void FileList_MouseUp(int button, int shift, float x, float y);
    void FileList_Click();
    void FileList_ItemClick(const ListItem& clicked);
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
    PaneFocus& m_focus;
    QWidget& m_surface;
    CommandEnabling& m_enabling;
    ControlLayout& m_layout;
    ThumbnailPart& m_thumbnails;
    CommandPorts& m_ports;
    bool m_pressPending = false;
    bool m_emptySpace = false;
    bool m_releasePending = false; // a press whose release has not been handled
    QPoint m_last;                 // the last press or release, whole twips
};
