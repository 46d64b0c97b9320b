// The control's wiring of the linked-file band, the web-link command and the find pane.
#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/toolbar.h"

void DossaroCtrl::setupLinksAndFind() {
    m_links.setup();
    connect(&m_views.menus.item(QStringLiteral("mnuLink")), &MenuItem::Click, this,
            [this] { trap(QStringLiteral("  "), [&] { m_links.AddWebLinkCommand(); }); });
    m_fileToolCommands.insert(QStringLiteral("addurllink"),
                              [this] { m_links.AddWebLinkCommand(); });
    m_fileToolCommands.insert(QStringLiteral("find"), [this] { m_find.DisplayFindUI(); });
    // The found items.
    m_find.registerReplies(m_channel.replies());
}

QVariant DossaroCtrl::XMLLinkedFiles() const {
    return m_links.XMLLinkedFiles();
}

void DossaroCtrl::setXMLLinkedFiles(const QVariant& value) {
    m_links.setXMLLinkedFiles(value);
}
