/*
 * Builds the dialog fakes, all writing to the factory's single FormLog, and implements the viewer
 * window's registry bookkeeping and the Connector's write queries.
 */
#include "support/fakeseams.h"
#include "platform/automation/vbarray.h"

std::shared_ptr<IUploadForm> FakeDialogFactory::createUploadForm() {
    lastUpload = std::make_shared<FakeUploadForm>("frmUpload", log);
    // Factory settings are copied into each form when it is made, so changing them later affects
    // only forms made afterwards.
    lastUpload->cancelOnAdd = cancelUploadOnAdd;
    return lastUpload;
}
std::shared_ptr<IDownloadForm> FakeDialogFactory::createDownloadForm() {
    lastDownload = std::make_shared<FakeDownloadForm>("frmDownload", log);
    return lastDownload;
}
std::shared_ptr<IDeleteForm> FakeDialogFactory::createDeleteForm() {
    if (!deleteFormAvailable)
        return nullptr;
    lastDelete = std::make_shared<FakeDeleteForm>("frmDelete", log);
    return lastDelete;
}
std::shared_ptr<ILinkForm> FakeDialogFactory::createLinkForm() {
    lastLink = std::make_shared<FakeLinkForm>("frmLink", log);
    lastLink->ok = linkOK;
    lastLink->url = linkURL;
    return lastLink;
}
std::shared_ptr<IProxyForm> FakeDialogFactory::createProxyForm() {
    // The factory keeps no reference to the proxy, permissions, history, deleted-files or
    // properties forms.
    return std::make_shared<FakeProxyForm>("frmProxy", log);
}
std::shared_ptr<IAboutForm> FakeDialogFactory::createAboutForm() {
    lastAbout = std::make_shared<FakeAboutForm>("frmAbout", log);
    return lastAbout;
}
std::shared_ptr<IPermissionsForm> FakeDialogFactory::createPermissionsForm() {
    return std::make_shared<FakePermissionsForm>("frmPermissions", log);
}
std::shared_ptr<IVCHistoryForm> FakeDialogFactory::createHistoryForm() {
    return std::make_shared<FakeHistoryForm>("frmVCHistory", log);
}
std::shared_ptr<IVCDeletedFilesForm> FakeDialogFactory::createDeletedFilesForm() {
    return std::make_shared<FakeDeletedFilesForm>("frmVCDeletedFiles", log);
}
std::shared_ptr<IVCPrompt1> FakeDialogFactory::createVCPrompt1() {
    return nullptr; // the upload wizard makes it, never the control
}
std::shared_ptr<IVCPrompt2> FakeDialogFactory::createVCPrompt2() {
    // The prompt takes a reference to prompt2Answers, so its shows consume the factory's own list.
    lastPrompt2 = std::make_shared<FakeVCPrompt2>("frmVCPrompt2", log, prompt2Answers);
    return lastPrompt2;
}
std::shared_ptr<IPropertiesForm> FakeDialogFactory::createPropertiesForm() {
    return std::make_shared<FakePropertiesForm>("frmProperties", log);
}

FakeViewerWindow::FakeViewerWindow(QString fileId, FormLog& log)
    : m_fileId(std::move(fileId)), m_log(log) {
    formsRegistry().formLoaded(this);
}

FakeViewerWindow::~FakeViewerWindow() {
    formsRegistry().formUnloaded(this);
}

void FakeViewerWindow::unloadForm() {
    // Unloading logs the form name together with the file id, for example "frmViewer:F1", and
    // leaves the registry; destruction leaves it again.
    m_log.unloaded << QStringLiteral("frmViewer:") + m_fileId;
    formsRegistry().formUnloaded(this);
}

QStringList FakeConnector::names() const {
    QStringList result;
    for (const Write& w : writes)
        result << w.name;
    return result;
}

QVariant FakeConnector::last(const QString& name) const {
    // Searches from the newest write; a member that was never written answers an invalid QVariant.
    for (auto it = writes.crbegin(); it != writes.crend(); ++it)
        if (it->name == name)
            return it->value;
    return {};
}

QVariant FakeConnector::entries(const QVariant& value) {
    // A QStringList loses its first entry, so {"", "a", "b"} becomes {"a", "b"}; a VbStringArray
    // is cut with from(1), and any other value is recorded unchanged.
    if (value.canConvert<VbStringArray>() && value.userType() == qMetaTypeId<VbStringArray>())
        return value.value<VbStringArray>().from(1);
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().mid(1);
    return value;
}
