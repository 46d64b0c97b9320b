// Host-interface members whose behaviour belongs to the folder, list, command and viewer parts
// of the control. Until each part is in place its members accept their arguments, do nothing and
// return their default result, so that a page calling them meets no failure.
#include "docmgmt/control/dossaroctrl.h"

QVariant DossaroCtrl::XMLLinkedFiles() const {
    return m_xmlLinkedFiles;
}
void DossaroCtrl::setXMLLinkedFiles(const QVariant& value) {
    m_xmlLinkedFiles = value;
}
QVariant DossaroCtrl::UploadedFiles() const {
    return QVariant();
}

void DossaroCtrl::RecoverFileError(const QVariant&) {}
void DossaroCtrl::SetNextNumber(const QVariant&) {}
void DossaroCtrl::OpenWithTessorViewer(const QVariant&, const QVariant&) {}
void DossaroCtrl::OpenFileInTessorViewer(const QVariant&) {}
void DossaroCtrl::SetXMLPermissions(const QVariant&) {}
void DossaroCtrl::ShowProperties(const QVariant&) {}
void DossaroCtrl::CompleteFileDownload(const QVariant&) {}
void DossaroCtrl::DeleteNodesFromUI(const QVariant&) {}
void DossaroCtrl::DeleteFiles(const QVariant&) {}
void DossaroCtrl::GetNextNewFile() {}
void DossaroCtrl::UpdateOnCheckOut(const QVariant&) {}
void DossaroCtrl::CompletePaste(const QVariant&) {}
void DossaroCtrl::DisplayHistory(const QVariant&) {}
void DossaroCtrl::DisplayDeletedFiles(const QVariant&) {}
void DossaroCtrl::ShowDeletedItems(const QVariant&, const QVariant&) {}
void DossaroCtrl::RefreshAfterRecover(const QVariant&) {}
void DossaroCtrl::SetFilesToDisplay(const QString&, const QVariant&) {}
void DossaroCtrl::GetDataForHistoryFile() {}
