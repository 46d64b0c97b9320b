// The viewer windows' calls into the control and the routing of markup answers.
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/model/replyreaders.h"
#include "platform/automation/vbconvert.h"

// Each relay turns the variant into text and hands it to m_viewerWindows, which does the trapping
// and raises the page actions.
void DossaroCtrl::mViewerForm_SendRedlinesToServer(const QVariant& vXML) {
    m_viewerWindows.sendRedlines(vXML.toString());
}

void DossaroCtrl::mViewerForm_DeleteRedlines(const QVariant& vXML) {
    m_viewerWindows.deleteRedlines(vXML.toString());
}

void DossaroCtrl::OpenTessorViewer() {
    m_viewerWindows.viewerOpened();
}

void DossaroCtrl::CloseTessorViewer(const QString& sIndex) {
    m_viewerWindows.closeWindow(sIndex);
}

void DossaroCtrl::UpdateClientRedlines(const QVariant& vXML) {
    m_viewerWindows.UpdateClientRedlines(vXML.toString());
}

// Returns the value that valueAfterName finds after sSearchItem in vXMLData.
QVariant DossaroCtrl::GetHwndFromXMLStr(const QString& vXMLData, const QString& sSearchItem) {
    return valueAfterName(vXMLData, sSearchItem);
}
