// The file list: listing a folder's sub-folders and files, and sorting them by a column.
#include "docmgmt/control/dossaroctrl.h"

void DossaroCtrl::setupFileList() {}

void DossaroCtrl::FileList_ItemClick(const ListItem&) {}

void DossaroCtrl::LoadListView(const QString&, const QString&, qint16) {}

void DossaroCtrl::QuickSortNodes(const QVariant&, qint32, qint32, const QString&, qint16) {}
