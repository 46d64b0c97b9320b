#pragma once

#include <QPoint>

class DossaroCtrl;
class ListItem;

// The file list's pointer and key handling: presses and releases with the pop-ups, the pointer
// shapes, the keys (F2, Del, Ctrl+A, Enter) and select-all.
class ListHandlers {
public:
    explicit ListHandlers(DossaroCtrl& ctrl);

    void FileList_MouseDown(int button, int shift, float x, float y);
    void FileList_MouseUp(int button, int shift, float x, float y);
    void FileList_Click();
    void FileList_ItemClick(const ListItem& item);
    void FileList_MouseMove(int button, int shift, float x, float y);
    void FileList_KeyDown(int keyCode, int shift);
    // Ctrl+A in the list, a cell or the pane.
    void SelectAll();

    // The pointer record's flags (shared with the tree through the context's last button).
    bool pressPending() const { return m_pressPending; }
    bool emptySpace() const { return m_emptySpace; }

private:
    void popup(const char* menu);
    bool selectionHasCheckedOut() const;

    DossaroCtrl& m_ctrl;
    bool m_pressPending = false;
    bool m_emptySpace = false;
    bool m_releasePending = false; // a press whose release has not been handled
    QPoint m_last;                 // the last press or release, whole twips
};
