// The version-control and rights commands as the control offers them: the command tables'
// entries, the parts' page replies, the host members, and the transfers and history open they
// reach through the control.
#include "docmgmt/control/dossaroctrl.h"

#include "platform/automation/vbconvert.h"

void DossaroCtrl::setupVersionCommands() {
    VersionControl& vc = m_versionControl;
    vc.setCommand(QStringLiteral("CheckOutNodes"), [this] { m_checkInOut.CheckOutNodes(); });
    vc.setCommand(QStringLiteral("UndoCheckOut"), [this] { m_checkInOut.UndoCheckOut(); });
    vc.setCommand(QStringLiteral("CheckIn"), [this] { m_checkInOut.CheckIn(); });
    vc.setCommand(QStringLiteral("VCHistory"), [this] { m_vcWindows.VCHistory(); });
    vc.setCommand(QStringLiteral("ViewDeletedItems"), [this] { m_vcWindows.ViewDeletedItems(); });

    m_fileToolCommands.insert(QStringLiteral("permissions"),
                              [this] { m_rightsCommands.ShowPermissions(); });
    m_fileToolCommands.insert(QStringLiteral("featurepermissions"),
                              [this] { m_rightsCommands.featurePermissions(); });
    m_fileToolCommands.insert(QStringLiteral("properties"),
                              [this] { m_rightsCommands.RequestProperties(); });
    m_rightsCommands.setup();

    m_rightsCommands.registerReplies(m_channel.replies());
    m_checkInOut.registerReplies(m_channel.replies());
    m_vcWindows.registerReplies(m_channel.replies());
}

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
