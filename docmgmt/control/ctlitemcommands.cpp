// The control's host members for rename, delete, cut and paste, each forwarded to the item
// commands (which wire themselves to the tree, the list, the toolbar and the page's replies).
#include "docmgmt/control/dossaroctrl.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/itemcommands.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"

#include <QFile>
#include <QFileInfo>

void DossaroCtrl::DeleteNodesFromUI(const QVariant& vXML) {
    m_itemCommands.DeleteNodesFromUI(vXML.toString());
}

void DossaroCtrl::CompletePaste(const QVariant& vXML) {
    m_itemCommands.CompletePaste(vXML.toString());
}
