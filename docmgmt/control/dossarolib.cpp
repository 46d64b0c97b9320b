#include "docmgmt/control/dossarolib.h"
#include "docmgmt/control/dossaroctrl.h"

extern "C" QWidget* createDossaroCtrl(QWidget* parent) {
    return new DossaroCtrl(parent);
}
