// The members whose work is built with the viewer's later features (the redline exchange and the
// printing capture). Each accepts its arguments and does nothing yet.
#include "viewer/control/viewerctrl.h"

void ViewerCtrl::SaveRedlines(int32_t) {}

void ViewerCtrl::LoadRedlines(const QString&) {}

void ViewerCtrl::UpdateClientRedlines(const QString&) {}

QImage ViewerCtrl::CreateBitmapPicture(const QImage& picture) {
    QImage copy;
    trap([&] {
        if (picture.isNull())
            raiseError(VbErr::InvalidCall);
        copy = picture.copy();
    });
    return copy;
}
