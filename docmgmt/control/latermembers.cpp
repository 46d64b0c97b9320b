// Host-interface members whose behaviour belongs to the folder, list, command and viewer parts
// of the control. Until each part is in place its members accept their arguments, do nothing and
// return their default result, so that a page calling them meets no failure.
#include "docmgmt/control/dossaroctrl.h"

void DossaroCtrl::OpenWithTessorViewer(const QVariant&, const QVariant&) {}
void DossaroCtrl::OpenFileInTessorViewer(const QVariant&) {}
