// The commands on cells meet the thumbnail view here: the version-control and rights commands
// read and mark its cells through the cells port (the item commands are given the view itself).
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/control/itemcommands.h"

void DossaroCtrl::connectThumbnailCommands() {
    m_ports.cells.setOwner(*m_thumbnails);
}

qint32 DossaroCtrl::AddThumbnail(const QString& sFileName, const QString& sGUID) {
    return m_thumbnails->AddThumbnail(sFileName, sGUID);
}
