// The control's side of the thumbnail view.
#include "docmgmt/control/dossaroctrl.h"

qint32 DossaroCtrl::AddThumbnail(const QString& sFileName, const QString& sGUID) {
    return m_thumbnails->AddThumbnail(sFileName, sGUID);
}
