// The members whose work is built with the viewer's later features (the printing capture).
#include "viewer/control/viewerctrl.h"

QImage ViewerCtrl::CreateBitmapPicture(const QImage& picture) {
    QImage copy;
    trap([&] {
        if (picture.isNull())
            raiseError(VbErr::InvalidCall);
        copy = picture.copy();
    });
    return copy;
}
