#pragma once

class MenuSet;
class QWidget;
class Toolbar;
class cls_Language;
struct ViewerViews;

// The viewer window's layout tables: its child widgets with their names and design places (in
// twips), the main toolbar's keys, the pop-up menu's items, and their language captions and
// tool tips. Called by ViewerCtrl as it is built (viewerwindow.cpp) and shown; the widgets are
// the control's children, the menus and toolbar its own.

// Makes every child of `control` with its name and first look (the redline layer inside the
// page picture); fills views.
void buildViewerWidgets(QWidget& control, ViewerViews& views);
// The design positions and sizes of the children, in twips.
void placeViewerWidgets(const ViewerViews& views);
// The main toolbar's keys, in their order, and the pop-up menu's items under their parents.
void addViewerToolbarButtons(Toolbar& bar);
void buildViewerMenus(MenuSet& menus);
// The menus' captions and the toolbar's tool tips in the language given (at show).
void captionViewerCommands(MenuSet& menus, Toolbar& bar, cls_Language& lang);
