// Command enabling: which menu items, toolbar buttons and link buttons the selection allows.
#include "docmgmt/control/dossaroctrl.h"

void DossaroCtrl::SetUIState(const QString& sNodeName, const QString& sKey) {
    if (sKey.isEmpty())
        return;
    examineItem(sNodeName, sKey);
}
