// The control's host members for the linked-file band, forwarded to it.
#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/toolbar.h"

QVariant DossaroCtrl::XMLLinkedFiles() const {
    return m_links.XMLLinkedFiles();
}

void DossaroCtrl::setXMLLinkedFiles(const QVariant& value) {
    m_links.setXMLLinkedFiles(value);
}
