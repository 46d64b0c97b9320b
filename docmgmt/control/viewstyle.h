#pragma once

// The file list's view styles (eListViewState).
struct ListView {
    enum State { LargeIcons = 1, SmallIcons = 2, List = 3, Report = 4, Thumbnails = 5 };
};

// The view style the file list shows, as the view menus choose it (the details view at start).
// The views read it, and the selection (ShownItems), which alone tells the commands whether
// the list's rows or the thumbnail view's cells are the items they act on.
class ViewStyle {
public:
    ListView::State current() const { return m_current; }
    bool thumbnails() const { return m_current == ListView::Thumbnails; }
    void set(ListView::State style) { m_current = style; }

private:
    ListView::State m_current = ListView::Report;
};
