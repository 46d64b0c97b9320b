// The control's side of rename, delete, cut and paste: the item commands wired to the tree,
// the list, the toolbar and the page's replies.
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

void DossaroCtrl::setupItemCommands() {
    m_itemCommands->setup();

    m_itemCommands->registerReplies(m_channel.replies());
    m_fileToolCommands.insert(QStringLiteral("cut"),
                              [this] { m_itemCommands->CutSelectedItems(); });
    m_fileToolCommands.insert(QStringLiteral("paste"),
                              [this] { m_itemCommands->PasteSelectedItems(); });
    m_fileToolCommands.insert(QStringLiteral("delete"),
                              [this] { m_itemCommands->DeleteSelectedItems(); });
    m_fileToolCommands.insert(QStringLiteral("rename"),
                              [this] { m_itemCommands->RenameSelectedItem(); });
}

void DossaroCtrl::DeleteNodesFromUI(const QVariant& vXML) {
    m_itemCommands->DeleteNodesFromUI(vXML.toString());
}

void DossaroCtrl::CompletePaste(const QVariant& vXML) {
    m_itemCommands->CompletePaste(vXML.toString());
}
