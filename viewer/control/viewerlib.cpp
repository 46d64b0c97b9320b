#include "viewer/control/viewerlib.h"
#include "viewer/control/viewerctrl.h"

extern "C" IViewerControl* createViewerControl(QWidget* parent) {
    return new ViewerCtrl(realEngine(), parent);
}
