// The upload wizard's upload run and thumbnail run: the bodies of the summary's files through
// one Connector, the session's new-file element handed to the control one file at a time, then
// each drawable file's first page as a 100 x 100 JPEG through a second Connector.
#include "docmgmt/dialogs/uploadrun.h"
#include "connector/iconnector.h"
#include "docmgmt/dialogs/cls_image.h"
#include "docmgmt/dialogs/transferforms.h"
#include "docmgmt/dialogs/uploadreferencetree.h"
#include "docmgmt/dialogs/uploadwindow.h"
#include "docmgmt/model/uploadsession.h"
#include "kit/cls_error.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/statuspanels.h"
#include "platform/gdi/picturebox.h"
#include "platform/shell/paths.h"
#include "platform/shell/specialfolders.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <cmath>

namespace {

// The upper-case extension of a name; empty for a name without a dot.
QString typeOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

} // namespace

UploadRun::UploadRun(UploadFormLink& form, UploadSession& session,
                     const QPointer<UploadWindow>& window, const IUploadForm& request,
                     UploadReferenceTree& tree, const ConnectorFactory& newConnector,
                     std::shared_ptr<IConnector>& connector,
                     std::shared_ptr<IConnector>& thumbConnector,
                     std::shared_ptr<Engine>& imageEngine)
    : UploadFormPart(form, session, window), m_request(request), m_tree(tree),
      m_newConnector(newConnector), m_connector(connector), m_thumbConnector(thumbConnector),
      m_imageEngine(imageEngine) {}

void UploadRun::reset() {
    m_runFailed = false;
    m_thumbCells.clear();
    m_thumbNames.clear();
    m_thumbCount = m_thumbRows = 0;
}

// ---- the upload run ----

void UploadRun::start() {
    if (!m_window)
        return;
    trap([&] {
        UploadWindow& w = *m_window;
        // Nothing shown on the summary, nothing to upload.
        const std::vector<UploadDetailRow>& summary = m_session.summary();
        if (summary.empty() || w.UploadList5->count() == 0)
            return;
        w.UploadStatus->setPanelText(1, S(QStringLiteral("DM.ProcFile")));
        QStringList files;
        for (const UploadDetailRow& row : summary)
            files << row.path;
        if (!m_newConnector)
            raiseError(429, QStringLiteral("ActiveX component can't create object"));
        m_connector = m_newConnector();
        if (!m_connector)
            raiseError(429, QStringLiteral("ActiveX component can't create object"));
        IConnector* c = m_connector.get();
        QObject::connect(
            c, &IConnector::FileUploaded, m_form.context(),
            [this](const QString& f, const QString& g) { mConnector_FileUploaded(f, g); });
        QObject::connect(c, &IConnector::KiloByteCompleted, m_form.context(),
                         [this] { mConnector_KiloByteCompleted(); });
        QObject::connect(
            c, &IConnector::Error, m_form.context(),
            [this](int32_t n, const QString& d, const QString& f) { mConnector_Error(n, d, f); });
        const double chunk =
            m_request.settings.ChunkSize > 0 ? m_request.settings.ChunkSize : 10000;
        w.ProgBar->setValue(0);
        w.ProgBar->setMax(roundHalfEven(m_session.totalSize() / chunk) +
                          3.0 * double(summary.size()));
        c->setChunkSize(m_request.settings.ChunkSize);
        c->setIsUsingSSL(m_request.settings.IsUsingSSL);
        c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
        c->setServerPath(m_request.settings.ServerPath);
        c->setProxyPassword(m_request.settings.ProxyPassword);
        c->setProxyUser(m_request.settings.ProxyUser);
        c->setStartUpload(true);
    });
}

void UploadRun::mConnector_KiloByteCompleted() {
    trap([&] { progressStep(); });
}

void UploadRun::progressStep() {
    if (m_runFailed || !m_window)
        return;
    UploadWindow& w = *m_window;
    ProgressBar& bar = *w.ProgBar;
    if (bar.Max() < bar.Value() + 1)
        bar.setValue(bar.Max());
    else
        bar.setValue(bar.Value() + 1);
    if (bar.Value() < bar.Max()) {
        const double percent = roundHalfEven(bar.Value() / bar.Max() * 100.0);
        w.UploadStatus->setPanelText(
            1, S(QStringLiteral("DM.UploadPC"), QString::number(qint64(percent))) +
                   QStringLiteral("%"));
    }
}

void UploadRun::mConnector_FileUploaded(const QString& sFile, const QString& sGUID) {
    trap(QStringLiteral(" :mConnector_FileUploaded"), [&] {
        if (m_runFailed || !m_window)
            return;
        UploadWindow& w = *m_window;
        const int index = m_session.summaryOf(sFile);
        if (index < 0)
            return;
        UploadDetailRow& row = m_session.summaryRow(index);
        row.state = UploadDetailRow::State::Uploaded;
        w.UploadList5->itemAt(index).setIcons(QString(), QStringLiteral("check"));
        const bool checkIn = m_form.checkInMode();
        const QString name = row.name;
        QStringList values(uvCount);
        values[uvName] = name;
        values[uvSize] = QString::number(qint64(row.size));
        values[uvType] = typeOf(name);
        values[uvGUID] = sGUID;
        values[uvNumber] = row.number;
        if (checkIn) {
            values[uvRevisionNumber] = row.value(QStringLiteral("revisionnumber"));
            const QString date = row.value(QStringLiteral("revisiondate"));
            values[uvRevisionDate] =
                date.isEmpty() ? QString()
                               : CDateLocal(date).date().toString(QStringLiteral("yyyy-MM-dd"));
            values[uvPreserveRedlines] = row.value(QStringLiteral("preserveredlines"));
        } else {
            values[uvTitle] = row.title;
            values[uvDescription] = row.description;
        }
        values[uvXrefFile] = m_tree.GetParentFileName(name);
        if (size_t(index) < m_session.details().size())
            values[uvWorkingFolder] = m_session.details()[size_t(index)].workingFolder;
        const QString comment = row.value(QStringLiteral("comment"));
        progressStep();
        // The page-1 row of exactly this name (a longer name beginning with it is another file).
        if (const int first = m_session.fileNamed(name); first >= 0) {
            values[uvReplace] = m_session.files()[size_t(first)].replace;
            if (checkIn)
                values[uvComment] = comment;
        }
        AddNewFileElement(values);
    });
}

void UploadRun::AddNewFileElement(const QStringList& values) {
    trap([&] {
        if (!m_window)
            return;
        UploadWindow& w = *m_window;
        UploadBatchContext batch;
        batch.parentFolderID = m_request.ParentFolderID;
        batch.nextSequentialNumber = w.chkNextSequentialNumber->isChecked();
        batch.versionControl = m_form.versionControl();
        batch.uploadMode = m_request.UploadMode;
        batch.keepCheckedOut = w.chkKeepCheckedOut->isChecked();
        batch.batchSize = int(m_session.summary().size());
        if (!m_session.addNewFileElement(values, batch, m_tree.xrefDoc()))
            return;
        w.UploadStatus->setPanelText(1, S(QStringLiteral("DM.SavingFileData")));
        PopFileToServer(m_session.newFileXml());
    });
}

void UploadRun::GetNextNewFile() {
    trap(QStringLiteral(" GetNextNewFile"), [&] { PopFileToServer(QString()); });
}

void UploadRun::PopFileToServer(const QString& sXML) {
    trap(QStringLiteral(" PopFileToServer"), [&] {
        const UploadSession::Pop pop = m_session.popFile(sXML);
        if (pop.done)
            AppendThumbnails(pop.text);
        else if (m_request.NewFile)
            m_request.NewFile(pop.text);
    });
}

void UploadRun::mConnector_Error(int32_t lNumber, const QString& sDesc, const QString& sFile) {
    trap([&] {
        m_runFailed = true;
        if (!m_window)
            return;
        const int index = m_session.summaryOf(sFile);
        if (index < 0)
            return;
        UploadDetailRow& row = m_session.summaryRow(index);
        row.state = UploadDetailRow::State::Failed;
        row.name = S(QStringLiteral("DM.FileTransErr"), row.name,
                     cls_Error::GetErrorDescription(lNumber, sDesc));
        ListItem item = m_window->UploadList5->itemAt(index);
        item.setText(row.name);
        item.setIcons(QString(), QStringLiteral("error"));
    });
}

// ---- thumbnails ----

QString UploadRun::GenerateThumbnail(const QString& path) {
    QString result;
    trap(QStringLiteral(" GenerateThumbnail"), [&] {
        const QString folder = shell::internetCacheFolder();
        if (folder.isEmpty())
            raiseError(VbErr::PathNotFound);
        const QString name = shell::baseName(path);
        const QString thumbnailPath = shell::joinPath(folder, name + QStringLiteral("~TN"));
        const QString markerPath = shell::joinPath(folder, name + QStringLiteral("~NO"));

        PictureBox bitmap(100, 100);
        bitmap.setBackColor(0);
        bitmap.Cls();
        if (!m_imageEngine)
            m_imageEngine = realEngine();
        oFile = std::make_shared<cls_Image>(m_imageEngine);
        QObject::connect(oFile.get(), &cls_Image::RaiseError, m_form.context(),
                         [this](const QString& xml) { m_form.relayError(xml); });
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

// ---- the thumbnail run ----

int UploadRun::thumbnailRows() const {
    return m_window ? int(m_session.details().size()) : m_thumbRows;
}

void UploadRun::thumbnailStep() {
    if (!m_window)
        return;
    ProgressBar& bar = *m_window->ProgBar;
    bar.setValue(bar.Max() < bar.Value() + 1 ? bar.Max() : bar.Value() + 1);
}

void UploadRun::AppendThumbnails(const QString& vXML) {
    const Alive alive = this->alive();
    trap(QStringLiteral(" AppendThumbnail"), [&] {
        QString text = vXML;
        text.replace(QStringLiteral("chr(*)"), QStringLiteral("'"));
        XmlDocument doc;
        doc.loadXML(text);
        const XmlNode root = doc.documentElement();
        if (!root)
            raiseError(VbErr::ObjectNotSet);
        m_thumbCells.clear();
        m_thumbNames.clear();
        m_thumbCount = 0;
        m_thumbRows = thumbnailRows();
        for (const XmlNode& file : root.childElements()) {
            if (file.attribute(QStringLiteral("IsUploaded")) != QLatin1String("True"))
                continue;
            AppendThumbnail(file.attribute(QStringLiteral("Name")));
            if (!alive)
                return;
        }
    });
}

void UploadRun::AppendThumbnail(const QString& sFile) {
    const Alive alive = this->alive();
    trap(QStringLiteral(" AppendThumbnail"), [&] {
        m_thumbCells << QString();
        m_thumbNames << sFile;
        if (!alive)
            return;
        const std::vector<UploadDetailRow>& details = m_session.details();
        int position = 0;
        for (size_t i = 0; i < details.size(); ++i) {
            if (details[i].name == sFile) {
                position = int(i) + 1;
                break;
            }
            QCoreApplication::processEvents();
            if (!alive)
                return;
        }
        if (position > 0) {
            thumbnailStep();
            m_window->UploadStatus->setPanelText(
                1, S(QStringLiteral("DM.CreateThumb")) +
                       QStringLiteral("   (%1 of %2)").arg(position).arg(details.size()));
            const QString cell = GenerateThumbnail(m_session.details()[size_t(position - 1)].path);
            if (!alive)
                return;
            if (!cell.isEmpty())
                m_thumbCells.last() = cell;
        }
        if (m_thumbCells.size() == qsizetype(m_session.details().size())) {
            m_window->UploadStatus->setPanelText(1, QStringLiteral("Uploading Thumbnails..."));
            UploadThumbnail();
        }
    });
}

// Stores the markers and the failed steps at once, then hands the thumbnails to one Connector.
void UploadRun::UploadThumbnail() {
    const Alive alive = this->alive();
    trap(QStringLiteral(" UploadThumbnail"), [&] {
        QStringList upload;
        const QStringList cells = m_thumbCells;
        const QStringList names = m_thumbNames;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (cells[i].isEmpty())
                storeThumbnail(names.value(i), QString()); // a step that made nothing
            else if (cells[i].endsWith(QLatin1String("NO")))
                SaveThumbnail(cells[i], QString());
            else
                upload << cells[i];
        }
        if (upload.isEmpty() || !alive)
            return;
        if (!m_newConnector)
            raiseError(429, QStringLiteral("ActiveX component can't create object"));
        m_thumbConnector = m_newConnector();
        if (!m_thumbConnector)
            raiseError(429, QStringLiteral("ActiveX component can't create object"));
        IConnector* c = m_thumbConnector.get();
        QObject::connect(c, &IConnector::FileUploaded, m_form.context(),
                         [this](const QString& f, const QString& g) { SaveThumbnail(f, g); });
        QObject::connect(
            c, &IConnector::Error, m_form.context(),
            [this](int32_t, const QString&, const QString& f) { mThumbConnector_Error(f); });
        c->setChunkSize(m_request.settings.ChunkSize);
        c->setIsUsingSSL(m_request.settings.IsUsingSSL);
        c->setFiles(QVariant::fromValue(VbStringArray(upload, 1)));
        c->setServerPath(m_request.settings.ServerPath);
        c->setProxyPassword(m_request.settings.ProxyPassword);
        c->setProxyUser(m_request.settings.ProxyUser);
        c->setStartUpload(true);
    });
}

// A thumbnail that could not be stored is recorded without one, so the run still finishes.
void UploadRun::mThumbConnector_Error(const QString& sFile) {
    if (sFile.endsWith(QLatin1String("~TN")) && m_thumbCells.contains(sFile))
        SaveThumbnail(sFile, QString());
}

void UploadRun::SaveThumbnail(const QString& path, const QString& guid) {
    storeThumbnail(shell::baseName(path).chopped(qMin<qsizetype>(3, shell::baseName(path).size())),
                   guid);
}

void UploadRun::storeThumbnail(const QString& name, const QString& guid) {
    trap(QStringLiteral(" SaveThumbnail"), [&] {
        if (oThumbnailsDoc.isEmpty())
            oThumbnailsDoc.appendChild(oThumbnailsDoc.createElement(QStringLiteral("Thumbnails")));
        XmlNode root = oThumbnailsDoc.documentElement();
        const int32_t id = m_request.Parent ? m_request.Parent->addThumbnail(name, guid) : 0;
        XmlNode tn = oThumbnailsDoc.createElement(QStringLiteral("TN"));
        tn.setAttribute(QStringLiteral("FileID"), QString::number(id));
        tn.setAttribute(QStringLiteral("TNGUID"), guid);
        root.appendChild(tn);
        ++m_thumbCount;
        thumbnailStep();
        const int rows = thumbnailRows();
        if (m_thumbCount != rows)
            return;
        if (m_window) {
            UploadWindow& w = *m_window;
            w.ProgBar->setValue(w.ProgBar->Max());
            if (root.childElements().size() == rows) {
                if (w.chkAutoClose->isChecked()) {
                    m_form.unload();
                } else {
                    w.UploadStatus->setPanelText(1, S(QStringLiteral("DM.UpComp")));
                    w.cmdNav[4]->setText(S(QStringLiteral("DM.Done")));
                    w.cmdNav[4]->setEnabled(true);
                }
            }
        }
        // Raised also when the wizard has just unloaded itself.
        if (m_request.UpdateThumbnails)
            m_request.UpdateThumbnails(oThumbnailsDoc.xml());
    });
}
