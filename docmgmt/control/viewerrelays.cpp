// The viewer windows' calls into the control and the routing of markup answers.
#include "docmgmt/control/dossaroctrl.h"
#include "platform/automation/vbconvert.h"

void DossaroCtrl::mViewerForm_SendRedlinesToServer(const QVariant& vXML) {
    trap(QStringLiteral(" mViewerForm_SendRedlinesToServer "),
         [&] { raiseAction(12, QStringLiteral("Param1=") + vXML.toString()); });
}

void DossaroCtrl::mViewerForm_DeleteRedlines(const QVariant& vXML) {
    trap(QStringLiteral(" mViewerForm_DeleteRedlines "), [&] { raiseAction(14, vXML.toString()); });
}

void DossaroCtrl::OpenTessorViewer() {
    trap(QStringLiteral(" OpenTessorViewer "), [&] { raiseAction(20, QString()); });
}

void DossaroCtrl::CloseTessorViewer(const QString& sIndex) {
    trap(QStringLiteral(" CloseTessorViewer "), [&] {
        if (!sIndex.isEmpty())
            m_viewerWindows.remove(sIndex);
        raiseAction(21, QString());
    });
}

void DossaroCtrl::UpdateClientRedlines(const QVariant& vXML) {
    m_viewerWindows.UpdateClientRedlines(vXML.toString());
}

QVariant DossaroCtrl::GetHwndFromXMLStr(const QString& vXMLData, const QString& sSearchItem) {
    return valueAfterName(vXMLData, sSearchItem);
}
