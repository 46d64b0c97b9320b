// The control's replies from the page and its host members that reach the page channel.
#include "docmgmt/control/dossaroctrl.h"
#include "platform/automation/vbconvert.h"

void DossaroCtrl::registerOwnReplies() {
    // A whole new folder document, read as the xml property reads one.
    auto reloadAll = [this](const QString& data) { setXml(data); };
    m_channel.replies().setHandler(7, reloadAll);
    m_channel.replies().setHandler(17, reloadAll);
    // A sub-tree of the folder document, read as the xmlSubTree property reads one.
    m_channel.replies().setHandler(3, [this](const QString& data) { setXmlSubTree(data); });
}

void DossaroCtrl::ProcessDataFromServer(const QVariant& vActionCode, const QVariant& vActionData) {
    m_channel.ProcessDataFromServer(vActionCode, vActionData);
}

void DossaroCtrl::setErrorOnServer(const QVariant& value) {
    m_channel.showServerError(value.toString());
}

void DossaroCtrl::mViewerForm_RaiseError(const QVariant& vXML) {
    m_viewerWindows.viewerError(vXML.toString());
}
