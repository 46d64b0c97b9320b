// Host-interface members whose behaviour belongs to the folder, list, command and viewer parts
// of the control. Until each part is in place its members accept their arguments, do nothing and
// return their default result, so that a page calling them meets no failure.
#include "docmgmt/control/dossaroctrl.h"

QVariant DossaroCtrl::UploadedFiles() const {
    return QVariant();
}

void DossaroCtrl::SetNextNumber(const QVariant&) {}
void DossaroCtrl::CompleteFileDownload(const QVariant&) {}
void DossaroCtrl::GetNextNewFile() {}
void DossaroCtrl::ExecuteFile(const QString&, bool) {}
