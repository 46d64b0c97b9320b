// The control's host members for the version-control and rights commands, each forwarded to
// its part.
#include "docmgmt/control/dossaroctrl.h"

#include "platform/automation/vbconvert.h"

void DossaroCtrl::UpdateOnCheckOut(const QVariant& vData) {
    m_checkInOut.UpdateInOut(vData.toString(), 1);
}

void DossaroCtrl::SetXMLPermissions(const QVariant& vXML) {
    m_rightsCommands.SetXMLPermissions(vXML.toString());
}

void DossaroCtrl::ShowProperties(const QVariant& vXrefs) {
    m_rightsCommands.ShowProperties(vXrefs.toString());
}

void DossaroCtrl::DisplayHistory(const QVariant& vHistory) {
    m_vcWindows.DisplayHistory(vHistory.toString());
}

void DossaroCtrl::DisplayDeletedFiles(const QVariant& vFiles) {
    m_vcWindows.DisplayDeletedFiles(vFiles.toString());
}

void DossaroCtrl::ShowDeletedItems(const QVariant& vItems, const QVariant& vMode) {
    int16_t mode = 0;
    trap(QStringLiteral(" ShowDeletedItems "), [&] { mode = CInt(vMode); });
    m_vcWindows.ShowDeletedItems(vItems.toString(), mode);
}

void DossaroCtrl::RecoverFileError(const QVariant& vFileList) {
    m_vcWindows.RecoverFileError(vFileList.toString());
}

void DossaroCtrl::RefreshAfterRecover(const QVariant& vItems) {
    m_vcWindows.RefreshAfterRecover(vItems.toString());
}

// No trap: without a queue or an array the error goes back to the caller.
void DossaroCtrl::SetFilesToDisplay(const QString& sFileName, const QVariant& arrVersionID) {
    if (!arrVersionID.canConvert<QStringList>())
        raiseError(VbErr::TypeMismatch);
    m_vcWindows.setFilesToDisplay(sFileName, arrVersionID.toStringList());
}

void DossaroCtrl::GetDataForHistoryFile() {
    m_vcWindows.getDataForHistoryFile();
}
