// The upload run shown in the wizard's window, and the thumbnails it asks for: each drawable
// file's first page as a 100 x 100 JPEG.
#include "docmgmt/dialogs/uploadrunwindow.h"
#include "connector/iconnector.h"
#include "docmgmt/dialogs/cls_image.h"
#include "docmgmt/dialogs/transferforms.h"
#include "docmgmt/dialogs/uploadreferencetree.h"
#include "docmgmt/dialogs/uploadwindow.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/statuspanels.h"
#include "platform/gdi/picturebox.h"
#include "platform/shell/paths.h"
#include "platform/shell/specialfolders.h"

#include <QCheckBox>
#include <QPushButton>

// m_run is declared last, so the other members are initialized before it receives *this. The
// engine pointer is held by reference, so GenerateThumbnail's assignment to it writes through to
// the caller's pointer.
UploadRunWindow::UploadRunWindow(UploadFormLink& form, UploadSession& session,
                                 const QPointer<UploadWindow>& window, const IUploadForm& request,
                                 UploadReferenceTree& tree, const ConnectorFactory& newConnector,
                                 std::shared_ptr<IConnector>& connector,
                                 std::shared_ptr<IConnector>& thumbConnector,
                                 std::shared_ptr<Engine>& imageEngine)
    : UploadFormPart(form, session, window), m_request(request), m_tree(tree),
      m_newConnector(newConnector), m_imageEngine(imageEngine),
      m_run(form, *this, session, connector, thumbConnector) {}

// ---- what the run asks of the form ----

UploadRunRequest UploadRunWindow::request() const {
    // This takes a snapshot of the form's settings and target folder at each call; a request
    // already taken does not see later changes to the form.
    UploadRunRequest r;
    r.serverPath = m_request.settings.ServerPath;
    r.proxyUser = m_request.settings.ProxyUser;
    r.proxyPassword = m_request.settings.ProxyPassword;
    r.usingSSL = m_request.settings.IsUsingSSL;
    r.chunkSize = m_request.settings.ChunkSize;
    r.parentFolderID = m_request.ParentFolderID;
    r.uploadMode = m_request.UploadMode;
    return r;
}

std::shared_ptr<IConnector> UploadRunWindow::newConnector() {
    // An empty factory gives no Connector, instead of calling an empty std::function, which would
    // throw bad_function_call.
    return m_newConnector ? m_newConnector() : nullptr;
}

QString UploadRunWindow::parentFileName(const QString& name) {
    return m_tree.GetParentFileName(name);
}

const XmlDocument& UploadRunWindow::references() const {
    // as_const picks the const overload of xrefDoc, so the run gets page 2's document read-only.
    return std::as_const(m_tree).xrefDoc();
}

void UploadRunWindow::newFile(const QString& xml) {
    // The form's callbacks are optional; an unset one makes this call, and updateThumbnails below,
    // do nothing.
    if (m_request.NewFile)
        m_request.NewFile(xml);
}

void UploadRunWindow::updateThumbnails(const QString& xml) {
    if (m_request.UpdateThumbnails)
        m_request.UpdateThumbnails(xml);
}

int32_t UploadRunWindow::addThumbnail(const QString& name, const QString& guid) {
    // Without a parent object the result is 0.
    return m_request.Parent ? m_request.Parent->addThumbnail(name, guid) : 0;
}

QObject* UploadRunWindow::window() const {
    return m_window.data();
}

UploadRunView* UploadRunWindow::view() {
    // m_window is a QPointer, which becomes null when the window is destroyed; the run then gets
    // no view.
    return m_window ? this : nullptr;
}

// ---- the window as the run shows itself ----

int UploadRunWindow::summaryRowsShown() const {
    return m_window->UploadList5->count();
}

void UploadRunWindow::setStatus(const QString& text) {
    // Panel 1 is the wide status panel, taking everything except the 2100 twips of panel 2.
    m_window->UploadStatus->setPanelText(1, text);
}

double UploadRunWindow::progressValue() const {
    return m_window->ProgBar->Value();
}

double UploadRunWindow::progressMax() const {
    return m_window->ProgBar->Max();
}

void UploadRunWindow::setProgressValue(double value) {
    m_window->ProgBar->setValue(value);
}

void UploadRunWindow::setProgressMax(double max) {
    m_window->ProgBar->setMax(max);
}

void UploadRunWindow::showUploaded(int row) {
    // The "check" icon here and "error" below are keys of the wizard's image list.
    m_window->UploadList5->itemAt(row).setIcons(QString(), QStringLiteral("check"));
}

void UploadRunWindow::showFailed(int row, const QString& text) {
    ListItem item = m_window->UploadList5->itemAt(row);
    item.setText(text);
    item.setIcons(QString(), QStringLiteral("error"));
}

bool UploadRunWindow::nextSequentialNumber() const {
    return m_window->chkNextSequentialNumber->isChecked();
}

bool UploadRunWindow::keepCheckedOut() const {
    return m_window->chkKeepCheckedOut->isChecked();
}

bool UploadRunWindow::autoClose() const {
    return m_window->chkAutoClose->isChecked();
}

void UploadRunWindow::showDone(const QString& caption) {
    // cmdNav[4] is the Upload button; it gets the new caption and is enabled again.
    m_window->cmdNav[4]->setText(caption);
    m_window->cmdNav[4]->setEnabled(true);
}

// ---- thumbnails ----

QString UploadRunWindow::GenerateThumbnail(const QString& path) {
    QString result;
    trap(QStringLiteral(" GenerateThumbnail"), [&] {
        const QString folder = shell::internetCacheFolder();
        // Without a cache folder the error is raised and the result stays empty.
        if (folder.isEmpty())
            raiseError(VbErr::PathNotFound);
        const QString name = shell::baseName(path);
        // Both paths derive from the base name: a base name N gives "N~TN" for the image and
        // "N~NO" for the marker, both in the cache folder.
        const QString thumbnailPath = shell::joinPath(folder, name + QStringLiteral("~TN"));
        const QString markerPath = shell::joinPath(folder, name + QStringLiteral("~NO"));

        // The 100 x 100 canvas is cleared to black first, so whatever the drawing does not cover
        // stays black.
        PictureBox bitmap(100, 100);
        bitmap.setBackColor(0);
        bitmap.Cls();
        // The engine is filled on first use; through the reference this also sets the caller's
        // pointer, so later calls reuse the same engine.
        if (!m_imageEngine)
            m_imageEngine = realEngine();
        oFile = std::make_shared<cls_Image>(m_imageEngine);
        QObject::connect(oFile.get(), &cls_Image::RaiseError, m_form.context(),
                         [this](const QString& xml) { m_form.relayError(xml); });
        // A file the engine cannot open writes nothing and returns the marker path instead of the
        // thumbnail's.
        if (!oFile->OpenFile(path, false)) {
            oFile->CloseFile();
            oFile.reset();
            result = markerPath;
            return;
        }
        int32_t width = 100, height = 100, top = 0, left = 0, background = 0;
        oFile->Draw(&bitmap, width, height, top, left, background);
        oFile->CloseFile();
        oFile.reset();
        // The name has no extension, so the format is named.
        if (!bitmap.image().save(thumbnailPath, "JPEG", 75))
            raiseError(VbErr::FileAccess);
        result = thumbnailPath;
    });
    return result;
}
