// The control's replies from the page and its host members that reach the page channel.
#include "docmgmt/control/dossaroctrl.h"
#include "platform/automation/vbconvert.h"

void DossaroCtrl::registerReplies() {
    auto reloadAll = [this](const QString& data) { setXml(data); };
    m_channel.replies().setHandler(7, reloadAll);
    m_channel.replies().setHandler(17, reloadAll);
    m_channel.replies().setHandler(-1, [this](const QString& data) { setErrorOnServer(data); });
    m_channel.replies().setHandler(12, [this](const QString& data) { replyRedlinesSaved(data); });
    m_channel.replies().setHandler(14, [this](const QString& data) { UpdateClientRedlines(data); });
    m_channel.replies().setHandler(34, [this](const QString& data) { replyDownloadedFiles(data); });
}

void DossaroCtrl::ProcessDataFromServer(const QVariant& vActionCode, const QVariant& vActionData) {
    m_channel.ProcessDataFromServer(vActionCode, vActionData);
}

void DossaroCtrl::replyRedlinesSaved(const QString& data) {
    if (data.contains(QLatin1String("CloseViewer=\"1\""))) {
        const QString handle = GetHwndFromXMLStr(data, QStringLiteral("frmViewerHnd=")).toString();
        if (IsNumeric(handle))
            m_viewerWindows.remove(handle);
        raiseAction(21, QString());
    } else if (data != QLatin1String("1")) {
        UpdateClientRedlines(data);
    }
}

void DossaroCtrl::replyDownloadedFiles(const QString&) {
    if (m_versionControl.pendingCheckOut().isEmpty())
        return;
    const QString request = m_versionControl.pendingCheckOut();
    m_versionControl.pendingCheckOut().clear();
    raiseAction(23, request);
}

void DossaroCtrl::setErrorOnServer(const QVariant& value) {
    m_channel.showServerError(value.toString());
}

void DossaroCtrl::mViewerForm_RaiseError(const QVariant& vXML) {
    raiseAction(11, vXML.toString());
}
