// The control's host members for the delete and the paste, each forwarded to its item commands
// (which wire themselves to the tree, the list, the toolbar and the page's replies).
#include "docmgmt/control/dossaroctrl.h"

void DossaroCtrl::DeleteNodesFromUI(const QVariant& vXML) {
    m_deleteCommands.DeleteNodesFromUI(vXML.toString());
}

void DossaroCtrl::CompletePaste(const QVariant& vXML) {
    m_cutPasteCommands.CompletePaste(vXML.toString());
}
