#pragma once

class IViewerControl;
class QWidget;

// The entry point of the Viewer library: a new viewer control over the real document engine,
// its widget a child of parent (reach it with dynamic_cast<QWidget*>). The caller owns the
// control; deleting it destroys the widget. The library's forms services (message boxes, the
// dialog runner, pop-up menus) are the process's: when the host already has them (the Dossaro
// library, or an executable that exports its own), the library's calls bind to that one copy,
// so a host's scripted services answer the viewer's boxes too.
extern "C" IViewerControl* createViewerControl(QWidget* parent);
