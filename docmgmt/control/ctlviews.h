#pragma once

#include "platform/forms/imagelist.h"
#include "platform/forms/menus.h"

class QWidget;
class Toolbar;
class KeyedTree;
class KeyedList;
class QPushButton;
class QFrame;

// The control's constituent controls as designed: image lists, toolbars, menus and the views.
// The toolbars' buttons are added at start-up (addToolButtons); everything else exists from
// construction.
struct ControlViews {
    explicit ControlViews(QWidget* owner);

    // The file and view toolbars' buttons, each with the image of its key, and the view toolbar
    // placed right of the file toolbar. Run once, at start-up.
    void addToolButtons();

    ImageList IconList{QSize(16, 16)};
    ImageList LargeIconList{QSize(32, 32)};
    ImageList ViewToolList{QSize(16, 16)};
    ImageList VC{QSize(16, 16)};

    Toolbar* FileTool;
    Toolbar* ViewTool;
    Toolbar* VCTool; // the version-control toolbar, hidden and without buttons until set up
    MenuSet menus;

    KeyedTree* FileTree;
    KeyedList* FileList;
    KeyedList* LinkedFileList;
    QPushButton* cmdAddLink; // above the linked-file band, hidden until a mode shows it
    QPushButton* cmdRemoveLink;
    QFrame* SplitterLine; // stands for the border while it is dragged in the thumbnail view
};

// The room at the right end of the view toolbar that the version-control toolbar lies over,
// twips: the version-control buttons follow the view toolbar's last button.
constexpr int kViewToolRoomTwips = 500;

// Design size of the control, twips.
constexpr int kDesignWidth = 11730;
constexpr int kDesignHeight = 8280;
