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
    trap(QStringLiteral(" UpdateClientRedlines "), [&] {
        const QString text = vXML.toString();
        XmlDocument doc;
        if (!doc.loadXML(text))
            raiseError(VbErr::ObjectNotSet);
        const XmlNode root = doc.documentElement();
        if (!root.hasAttribute(QStringLiteral("FileID")))
            return;
        const QString fileId = root.attribute(QStringLiteral("FileID"));
        for (const auto& window : m_viewerWindows.windows())
            if (window->FileID() == fileId)
                window->UpdateClientRedlines(text);
    });
}

QVariant DossaroCtrl::GetHwndFromXMLStr(const QString& vXMLData, const QString& sSearchItem) {
    // Positions are 16-bit in the original: a position beyond that, or no closing quote, gives "".
    const qsizetype found = vXMLData.indexOf(sSearchItem);
    if (found < 0)
        return QString();
    const qsizetype start = found + sSearchItem.size() + 1;
    const qsizetype end = start <= vXMLData.size() ? vXMLData.indexOf(QLatin1Char('"'), start) : -1;
    if (end < 0 || end + 1 > 32767)
        return QString();
    return vXMLData.mid(start, end - start);
}
