// The control's side of the folder tree: the full load, the sub-tree reply and what the tree
// asks of the control around it.
#include "docmgmt/control/dossaroctrl.h"

#include "docmgmt/model/permhelper.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

void DossaroCtrl::AddNewFolder(const QVariant& vXML) {
    m_tree.nodeUpdates.AddNewFolder(vXML.toString());
}
QString DossaroCtrl::AddFile(const QVariant& vXML) {
    return m_tree.nodeUpdates.AddFile(vXML.toString());
}
QString DossaroCtrl::AddFiles(const QVariant& vXML) {
    return m_tree.nodeUpdates.AddFiles(vXML.toString());
}
void DossaroCtrl::ReplaceNode(const QVariant& vItem) {
    m_tree.nodeUpdates.ReplaceNode(vItem.toString());
}

void DossaroCtrl::RefreshData() {
    m_tree.folderTree.RefreshData(m_xml);
}

void DossaroCtrl::setXmlSubTree(const QString& value) {
    trap(QStringLiteral("  "), [&] {
        m_xmlSubTree = replaceChrStar(value);
        emit PropertyChanged(QStringLiteral("xmlSubTree"));
        m_tree.folderTree.xmlSubTree(m_xmlSubTree);
    });
}
