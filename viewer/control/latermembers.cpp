// The members whose work is built with the viewer's later features (the redline exchange). Each
// accepts its arguments and does nothing yet.
#include "viewer/control/viewerctrl.h"

void ViewerCtrl::SaveRedlines(int32_t) {}

void ViewerCtrl::LoadRedlines(const QString&) {}

void ViewerCtrl::UpdateClientRedlines(const QString&) {}
