/*
 * Installs the host's services first, then builds a ViewerCtrl over realEngine() as a child of
 * parent.
 */
#include "viewer/control/viewerlib.h"
#include "platform/forms/formsservices.h"
#include "viewer/control/viewerctrl.h"

extern "C" IViewerControl* createViewerControl(QWidget* parent, FormsServices* services) {
    useFormsServices(services);
    return new ViewerCtrl(realEngine(), parent);
}
