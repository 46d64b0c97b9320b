// The control's side of rename, delete, cut and paste: the item commands wired to the tree,
// the list, the toolbar and the page's replies, and the deletion of stored objects through the
// delete dialog.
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

namespace {

QStringList stringsOf(const QVariant& value) {
    if (value.canConvert<VbStringArray>() && value.userType() == qMetaTypeId<VbStringArray>())
        return value.value<VbStringArray>().items;
    return value.toStringList();
}

} // namespace

void DossaroCtrl::setupItemCommands() {
    // The thumbnail view's cells are connected once the view exists (connectThumbnailCommands).
    CommandTransfers& transfers = *this;
    m_itemCommands = std::make_unique<ItemCommands>(m_ctx, m_enabling, *m_nodeUpdates, m_fileList,
                                                    *m_folderTree, transfers, m_links, m_services);
    m_ports.edits.setOwner(*m_itemCommands);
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

// The delete dialog deletes the objects on the server and unloads itself; only server object
// names go to it.
void DossaroCtrl::DeleteFiles(const QVariant& arrFiles) {
    trap(QStringLiteral("  "), [&] {
        QStringList guids;
        for (const QString& name : stringsOf(arrFiles)) {
            if (isServerObjectName(name))
                guids.append(name);
            else
                qCWarning(lcStore, "dropped a name that is no server object name");
        }
        if (guids.isEmpty())
            return;
        std::shared_ptr<IDeleteForm> form =
            m_services.dialogs ? m_services.dialogs->createDeleteForm() : nullptr;
        if (!form)
            raiseError(VbErr::CantCreate);
        m_channel.holdDeleteForm(form);
        form->settings.IsUsingSSL = m_ctx.folders.session().IsUsingSSL;
        form->settings.LanguageObject = m_ctx.lang;
        form->GUIDs = guids;
        form->progressMax = int32_t(guids.size());
        form->settings.ServerPath = m_ctx.serverPath;
        form->settings.ProxyPassword = m_ctx.proxyPassword;
        form->settings.ProxyUser = m_ctx.proxyUser;
        form->DeleteFiles();
    });
}
