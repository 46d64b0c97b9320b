#pragma once

#include <QtGlobal>

class FormsServices;
class IViewerControl;
class QWidget;

// The entry point of the Viewer library, its only exported symbol: a new viewer control over the
// real document engine, its widget a child of parent (reach it with dynamic_cast<QWidget*>). The
// caller owns the control; deleting it destroys the widget. The library keeps its own copy of
// the layers under it; the control asks the user (message boxes, the dialog runner, pop-up
// menus, the printer dialog) through the host's services (null: the library's Qt ones). The set
// is in force for the library's code from this call until the next, and must outlive the
// controls made with it.
extern "C" Q_DECL_EXPORT IViewerControl* createViewerControl(QWidget* parent,
                                                             FormsServices* services);
