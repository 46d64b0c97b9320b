#include "docmgmt/control/thumbnailcells.h"

#include "docmgmt/control/dossaroctrl.h"

ThumbnailCells& DossaroCtrl::thumbnailCells() {
    return m_thumbnails->view();
}
