// The commands on cells meet the thumbnail view here: the version-control, rights and item
// commands read and mark its cells, and its cells start the delete and the rename.
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/control/itemcommands.h"
#include "docmgmt/control/thumbview.h"

void DossaroCtrl::connectThumbnailCommands() {
    m_ports.cells.setOwner(*this);
    m_itemCommands->setThumbnailCells(*this);

    m_thumbnails->commands.deleteSelectedItems = [this] { m_itemCommands->DeleteSelectedItems(); };
    m_thumbnails->commands.editLabel = [this](const QString& newName, const QString& key,
                                              int listMode, const QString& oldName) {
        m_itemCommands->EditLabel(newName, key, listMode, oldName);
    };
}

QList<ThumbnailCell> DossaroCtrl::cells() const {
    return m_thumbnails->view().cells();
}

int DossaroCtrl::currentCellIndex() const {
    return m_thumbnails->view().grid().currentCellIndex();
}

void DossaroCtrl::setCellCaption(int index, const QString& caption, const QString& fullName) {
    ThumbnailView& view = m_thumbnails->view();
    if (index < 1 || index > view.grid().count())
        return;
    view.grid().cell(index).caption = caption;
    view.grid().cell(index).fullName = fullName;
    view.repaintCell(index);
}

void DossaroCtrl::setCutMarked(int index, bool marked) {
    m_thumbnails->view().setCutMarked(index, marked);
}

void DossaroCtrl::beginCaptionEdit() {
    m_thumbnails->BeginCaptionEdit(m_thumbnails->view().grid().currentCellIndex(), 0);
}
