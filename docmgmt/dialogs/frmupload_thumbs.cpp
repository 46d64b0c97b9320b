// The upload wizard's thumbnails: each drawable file's first page as a 100 x 100 JPEG.
#include "connector/iconnector.h"
#include "docmgmt/dialogs/cls_image.h"
#include "docmgmt/dialogs/frmupload.h"
#include "platform/automation/vbarray.h"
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

QString frmUpload::GenerateThumbnail(const QString& path) {
    QString result;
    trap(QStringLiteral(" GenerateThumbnail"), [&] {
        // The thumbnail files go to the internet cache folder; without one, the error is raised
        // before result is set, so the returned path stays empty.
        const QString folder = shell::internetCacheFolder();
        if (folder.isEmpty())
            raiseError(VbErr::PathNotFound);
        const QString name = shell::baseName(path);
        // Each path is the file's base name plus a three-character suffix: ~TN for the JPEG, ~NO
        // for a file that could not be opened. SaveThumbnail strips the suffix again.
        const QString thumbnailPath = shell::joinPath(folder, name + QStringLiteral("~TN"));
        const QString markerPath = shell::joinPath(folder, name + QStringLiteral("~NO"));

        PictureBox bitmap(100, 100);
        // The 100 x 100 box is cleared to background colour 0 before the page is drawn into it.
        bitmap.setBackColor(0);
        bitmap.Cls();
        if (!imageEngine)
            imageEngine = realEngine();
        // The image is held in oFile while drawing, so its RaiseError events reach
        // oErr_RaiseError; it is closed and reset after each file.
        oFile = std::make_shared<cls_Image>(imageEngine);
        connect(oFile.get(), &cls_Image::RaiseError, this,
                [this](const QString& xml) { oErr_RaiseError(xml); });
        // For a file the engine cannot open, the ~NO path is returned without any file being
        // written; UploadThumbnail recognises it by its ending.
        if (!oFile->OpenFile(path, false)) {
            oFile->CloseFile();
            oFile.reset();
            result = markerPath;
            return;
        }
        // Draw is given the whole box: 100 x 100 at top 0, left 0, background 0.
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

int frmUpload::thumbnailRows() const {
    // Once the window is gone, the count cached by AppendThumbnails stands in for the details
    // rows, so storeThumbnail can still tell when the last thumbnail is stored.
    return m_window ? int(m_session.details().size()) : m_thumbRows;
}

void frmUpload::thumbnailStep() {
    if (!m_window)
        return;
    ProgressBar& bar = *m_window->ProgBar;
    // The bar advances one step, never past Max.
    bar.setValue(bar.Max() < bar.Value() + 1 ? bar.Max() : bar.Value() + 1);
}

void frmUpload::AppendThumbnails(const QString& vXML) {
    const Alive alive = this->alive();
    trap(QStringLiteral(" AppendThumbnail"), [&] {
        QString text = vXML;
        // Each literal "chr(*)" in the incoming text becomes an apostrophe before the XML is
        // parsed.
        text.replace(QStringLiteral("chr(*)"), QStringLiteral("'"));
        XmlDocument doc;
        doc.loadXML(text);
        const XmlNode root = doc.documentElement();
        if (!root)
            raiseError(VbErr::ObjectNotSet);
        // Each run starts with no cells, no names and a zero stored count.
        m_thumbCells.clear();
        m_thumbNames.clear();
        m_thumbCount = 0;
        m_thumbRows = thumbnailRows();
        // Only entries that MarkAsUploaded flagged IsUploaded="True" get a thumbnail; the loop
        // stops if a step closed the wizard.
        for (const XmlNode& file : root.childElements()) {
            if (file.attribute(QStringLiteral("IsUploaded")) != QLatin1String("True"))
                continue;
            AppendThumbnail(file.attribute(QStringLiteral("Name")));
            if (!alive)
                return;
        }
    });
}

void frmUpload::AppendThumbnail(const QString& sFile) {
    const Alive alive = this->alive();
    trap(QStringLiteral(" AppendThumbnail"), [&] {
        // A placeholder cell is added first, so the cell count tracks the files handled even when
        // none is made for this one.
        m_thumbCells << QString();
        m_thumbNames << sFile;
        if (!alive)
            return;
        const std::vector<UploadDetailRow>& details = m_session.details();
        int position = 0;
        // The file's 1-based row is found in the details, and events are processed between rows.
        // For example, the third of five rows gives position 3 and "(3 of 5)".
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
            // An empty result leaves the placeholder empty; UploadThumbnail then stores the name
            // with no GUID.
            if (!cell.isEmpty())
                m_thumbCells.last() = cell;
        }
        // When every details row has a cell, the whole set is handed on at once.
        if (m_thumbCells.size() == qsizetype(m_session.details().size())) {
            m_window->UploadStatus->setPanelText(1, QStringLiteral("Uploading Thumbnails..."));
            UploadThumbnail();
        }
    });
}

// Stores the markers and the failed steps at once, then hands the thumbnails to one Connector.
void frmUpload::UploadThumbnail() {
    const Alive alive = this->alive();
    trap(QStringLiteral(" UploadThumbnail"), [&] {
        QStringList upload;
        // The loop works on copies, so that storing, which can unload the wizard, does not change
        // the lists being walked.
        const QStringList cells = m_thumbCells;
        const QStringList names = m_thumbNames;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // An empty cell is stored by name with no GUID, and a ~NO cell is stored through
            // SaveThumbnail with no GUID; only ~TN files are uploaded.
            if (cells[i].isEmpty())
                storeThumbnail(names.value(i), QString()); // a step that made nothing
            else if (cells[i].endsWith(QLatin1String("NO")))
                SaveThumbnail(cells[i], QString());
            else
                upload << cells[i];
        }
        // With nothing to upload, no Connector is made.
        if (upload.isEmpty() || !alive)
            return;
        if (!newConnector)
            raiseError(429, QStringLiteral("ActiveX component can't create object"));
        mThumbConnector = newConnector();
        if (!mThumbConnector)
            raiseError(429, QStringLiteral("ActiveX component can't create object"));
        IConnector* c = mThumbConnector.get();
        // Each uploaded file's path and GUID reach SaveThumbnail; errors name the file that
        // failed.
        connect(c, &IConnector::FileUploaded, this,
                [this](const QString& f, const QString& g) { SaveThumbnail(f, g); });
        connect(c, &IConnector::Error, this,
                [this](int32_t, const QString&, const QString& f) { mThumbConnector_Error(f); });
        c->setChunkSize(settings.ChunkSize);
        c->setIsUsingSSL(settings.IsUsingSSL);
        c->setFiles(QVariant::fromValue(VbStringArray(upload, 1)));
        c->setServerPath(settings.ServerPath);
        c->setProxyPassword(settings.ProxyPassword);
        c->setProxyUser(settings.ProxyUser);
        // The connection settings are set before StartUpload turns true.
        c->setStartUpload(true);
    });
}

// A thumbnail that could not be stored is recorded without one, so the run still finishes.
void frmUpload::mThumbConnector_Error(const QString& sFile) {
    // Only a ~TN path from this run is recorded, with an empty GUID, so m_thumbCount can still
    // reach the row count.
    if (sFile.endsWith(QLatin1String("~TN")) && m_thumbCells.contains(sFile))
        SaveThumbnail(sFile, QString());
}

void frmUpload::SaveThumbnail(const QString& path, const QString& guid) {
    // The base name loses its last three characters, so ".../report~TN" gives "report". qMin keeps
    // names shorter than three characters from being over-chopped.
    storeThumbnail(shell::baseName(path).chopped(qMin<qsizetype>(3, shell::baseName(path).size())),
                   guid);
}

void frmUpload::storeThumbnail(const QString& name, const QString& guid) {
    trap(QStringLiteral(" SaveThumbnail"), [&] {
        // The root is created once; entries are appended across runs, because the document is not
        // cleared here.
        if (oThumbnailsDoc.isEmpty())
            oThumbnailsDoc.appendChild(oThumbnailsDoc.createElement(QStringLiteral("Thumbnails")));
        XmlNode root = oThumbnailsDoc.documentElement();
        // FileID is the value Parent returns for the name and GUID, or 0 without a Parent.
        const int32_t id = Parent ? Parent->addThumbnail(name, guid) : 0;
        XmlNode tn = oThumbnailsDoc.createElement(QStringLiteral("TN"));
        tn.setAttribute(QStringLiteral("FileID"), QString::number(id));
        tn.setAttribute(QStringLiteral("TNGUID"), guid);
        root.appendChild(tn);
        ++m_thumbCount;
        thumbnailStep();
        const int rows = thumbnailRows();
        // Nothing more happens until the count reaches the rows; with three rows, the third store
        // finishes the run.
        if (m_thumbCount != rows)
            return;
        if (m_window) {
            UploadWindow& w = *m_window;
            w.ProgBar->setValue(w.ProgBar->Max());
            // The end-of-run buttons change only when the document holds exactly as many entries
            // as there are rows.
            if (root.childElements().size() == rows) {
                if (w.chkAutoClose->isChecked()) {
                    Unload();
                } else {
                    w.UploadStatus->setPanelText(1, S(QStringLiteral("DM.UpComp")));
                    w.cmdNav[4]->setText(S(QStringLiteral("DM.Done")));
                    w.cmdNav[4]->setEnabled(true);
                }
            }
        }
        // Raised also when the wizard has just unloaded itself.
        if (UpdateThumbnails)
            UpdateThumbnails(oThumbnailsDoc.xml());
    });
}
