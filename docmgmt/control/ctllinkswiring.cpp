// The control's wiring of the linked-file band, the web-link command and the find pane.
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "platform/forms/toolbar.h"

LinkedFiles::Hooks DossaroCtrl::linkHooks() {
    LinkedFiles::Hooks hooks;
    hooks.thumbnailCells = [this]() -> ThumbnailCells& { return thumbnailCells(); };
    hooks.newLinkForm = [this]() -> std::shared_ptr<ILinkForm> {
        if (!m_services.dialogs)
            return nullptr;
        m_channel.holdLinkForm(m_services.dialogs->createLinkForm());
        return m_channel.linkForm();
    };
    hooks.addFile = [this](const QString& xml) { return AddFile(xml); };
    hooks.deleteNodesFromUI = [this](const QString& xml) { DeleteNodesFromUI(xml); };
    hooks.getNextNewFile = [this] { GetNextNewFile(); };
    hooks.raiseActionText = [this](const QString& action, const QString& data) {
        raiseActionText(action, data);
    };
    hooks.updateCheckIn = [this](const QString& checkedIn) { UpdateCheckIn(checkedIn); };
    return hooks;
}

FindPane::Hooks DossaroCtrl::findHooks() {
    FindPane::Hooks hooks;
    hooks.findPressed = [this] {
        const ToolButton* find = m_views.FileTool->findButton(QStringLiteral("find"));
        return find && find->value();
    };
    hooks.nodeClick = [this](QTreeWidgetItem* node) { m_folderTree->FileTree_NodeClick(node); };
    hooks.raiseVariant = [this](int16_t action, const QVariant& data) {
        emit SendDataToServer(QVariant::fromValue<qint16>(action), data);
    };
    return hooks;
}

void DossaroCtrl::setupLinksAndFind() {
    m_links.setup();
    m_fileList.setFindNavigationStep([this] { m_find.resumeWalk(); });
    connect(&m_views.menus.item(QStringLiteral("mnuLink")), &MenuItem::Click, this,
            [this] { trap(QStringLiteral("  "), [&] { m_links.AddWebLinkCommand(); }); });
    m_fileToolCommands.insert(QStringLiteral("addurllink"),
                              [this] { m_links.AddWebLinkCommand(); });
    m_fileToolCommands.insert(QStringLiteral("find"), [this] { m_find.DisplayFindUI(); });
    // The store reply's web-link path; the upload adds its own steps to the same handler.
    if (!m_channel.replies().hasHandler(5))
        m_channel.replies().setHandler(
            5, [this](const QString& data) { m_links.UpdateNewFile(data); });
    for (int code : {35, 36})
        m_channel.replies().setHandler(
            code, [this](const QString& data) { m_find.DisplayFoundItems(data, 0); });
}

QVariant DossaroCtrl::XMLLinkedFiles() const {
    return m_links.XMLLinkedFiles();
}

void DossaroCtrl::setXMLLinkedFiles(const QVariant& value) {
    m_links.setXMLLinkedFiles(value);
}
