#pragma once

#include <QtGlobal>
#include <array>

class CornerGrip;
class IRedlineLayer;
class LinePicture;
class PagePicture;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;
class Toolbar;

// The viewer control's child widgets, by their names in the window. Made by the control's
// constructor (viewerwindow.cpp), which owns them as their parent; its parts (navigation, pen,
// markup tools, dialogs, printing) are handed the ones they work on, and hosts' dumps and tests
// read them through ViewerCtrl::views().
struct ViewerViews {
    Toolbar* MainToolbar = nullptr;
    Toolbar* SubToolbar = nullptr;
    QLineEdit* txtCurPage = nullptr;
    QLineEdit* txtTotPages = nullptr;
    QLineEdit* txtTotPagesBack = nullptr;
    QLineEdit* txtColour = nullptr;
    QPushButton* cmdColour = nullptr;
    LinePicture* imgLineWidth = nullptr;
    QPushButton* cmdLineWidth = nullptr;
    LinePicture* imgLineWidthDrop = nullptr;
    std::array<QLabel*, 7> lblLineWidth{};
    PagePicture* Viewer = nullptr;
    IRedlineLayer* RedLine = nullptr;
    QScrollBar* HScroll = nullptr;
    QScrollBar* VScroll = nullptr;
    CornerGrip* CornerImage = nullptr;
    QWidget* Picture1 = nullptr;
};

// The "Hand", "Zoom" and "Red" keys shown unpressed and the drop-down closed; the tool stays.
// Errors go to the caller's trap.
void releaseToolButtons(const ViewerViews& views);
