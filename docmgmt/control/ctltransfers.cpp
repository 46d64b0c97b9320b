// The control's host members for the transfers, each forwarded to the transfer part that
// serves it.
#include "docmgmt/control/dossaroctrl.h"

#include "platform/automation/vbarray.h"

namespace {

// Reads a string list from a variant. When it holds exactly a VbStringArray, its items are taken.
// Any other value goes through QVariant's own string-list conversion, which yields an empty list
// for values it cannot convert.
QStringList stringsOf(const QVariant& value) {
    if (value.canConvert<VbStringArray>() && value.userType() == qMetaTypeId<VbStringArray>())
        return value.value<VbStringArray>().items;
    return value.toStringList();
}

} // namespace

void DossaroCtrl::SetNextNumber(const QVariant& vNextNumber) {
    m_transfers.uploads.SetNextNumber(vNextNumber);
}

void DossaroCtrl::GetNextNewFile() {
    m_transfers.uploads.GetNextNewFile();
}

// An empty list of uploaded names comes back as a null variant rather than as an empty array.
QVariant DossaroCtrl::UploadedFiles() const {
    const QStringList names = m_transfers.uploads.uploadedFiles();
    return names.isEmpty() ? QVariant::fromValue(nullptr)
                           : QVariant::fromValue(VbStringArray(names, 1));
}

qint32 DossaroCtrl::AddThumbnail(const QString& sFileName, const QString& sGUID) {
    return m_transfers.uploads.addThumbnail(sFileName, sGUID);
}

void DossaroCtrl::CompleteFileDownload(const QVariant& vXML) {
    m_transfers.downloads.CompleteFileDownload(vXML);
}

void DossaroCtrl::OpenWithTessorViewer(const QVariant& vVersionID, const QVariant& IsHistory,
                                       const QString& itemKey) {
    m_transfers.viewerOpen.OpenWithTessorViewer(vVersionID, IsHistory, itemKey);
}

void DossaroCtrl::OpenFileInTessorViewer(const QVariant& vXML) {
    m_transfers.viewerOpen.OpenFileInTessorViewer(vXML);
}

// The files may arrive as a VbStringArray or as anything QVariant turns into a string list;
// stringsOf accepts both.
void DossaroCtrl::DeleteFiles(const QVariant& arrFiles) {
    m_transfers.deletion.deleteFiles(stringsOf(arrFiles));
}
