// Captions: every text the control shows on its own surface, from the page's language.
#include "docmgmt/control/dossaroctrl.h"

void DossaroCtrl::SetLanguageStrings() {
    SetLanguage();
}

void DossaroCtrl::SetLanguage() {}
