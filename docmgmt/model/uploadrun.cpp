// The upload wizard's upload run and thumbnail run: the bodies of the summary's files through
// one Connector, the session's new-file element handed to the control one file at a time, then
// each drawable file's thumbnail through a second Connector.
#include "docmgmt/model/uploadrun.h"
#include "connector/iconnector.h"
#include "kit/cls_error.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"
#include "platform/shell/paths.h"

#include <QCoreApplication>

namespace {

// The upper-case extension of a name; empty for a name without a dot.
QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // For example, "a.b.dwg" gives "DWG"; a name ending in a dot gives empty.
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

} // namespace

// The thumbnails document survives this; clearThumbnails empties it separately.
void UploadRun::reset() {
    m_runFailed = false;
    m_thumbCells.clear();
    m_thumbNames.clear();
    m_thumbCount = m_thumbRows = 0;
}

std::shared_ptr<IConnector> UploadRun::makeConnector() {
    std::shared_ptr<IConnector> connector = m_link.newConnector();
    // The error is 429 when the link has no Connector to give.
    if (!connector)
        raiseError(429, QStringLiteral("ActiveX component can't create object"));
    return connector;
}

// The request's settings, the files (from index 1) and the start, in the order the Connector
// takes them.
void UploadRun::sendFiles(IConnector& connector, const QStringList& files) const {
    // The request is read once, so all of one send's settings come from the same snapshot;
    // setStartUpload comes last, after every setting and the files.
    const UploadRunRequest request = m_link.request();
    connector.setChunkSize(request.chunkSize);
    connector.setIsUsingSSL(request.usingSSL);
    connector.setFiles(QVariant::fromValue(VbStringArray(files, 1)));
    connector.setServerPath(request.serverPath);
    connector.setProxyPassword(request.proxyPassword);
    connector.setProxyUser(request.proxyUser);
    connector.setStartUpload(true);
}

// ---- the upload run ----

void UploadRun::start() {
    // Without a loaded window, nothing starts and nothing is trapped.
    if (!m_link.view())
        return;
    trap([&] {
        UploadRunView& view = *m_link.view();
        // Nothing shown on the summary, nothing to upload.
        const std::vector<UploadDetailRow>& summary = m_session.summary();
        // A page showing no rows also stops the run, even when the session has a summary.
        if (summary.empty() || view.summaryRowsShown() == 0)
            return;
        view.setStatus(S(QStringLiteral("DM.ProcFile")));
        QStringList files;
        for (const UploadDetailRow& row : summary)
            files << row.path;
        m_connector = makeConnector();
        IConnector* c = m_connector.get();
        QObject::connect(
            c, &IConnector::FileUploaded, m_wizard.context(),
            [this](const QString& f, const QString& g) { mConnector_FileUploaded(f, g); });
        QObject::connect(c, &IConnector::KiloByteCompleted, m_wizard.context(),
                         [this] { mConnector_KiloByteCompleted(); });
        QObject::connect(
            c, &IConnector::Error, m_wizard.context(),
            [this](int32_t n, const QString& d, const QString& f) { mConnector_Error(n, d, f); });
        const int32_t chunkSize = m_link.request().chunkSize;
        // A chunk size of 0 or below falls back to 10000 for the progress estimate only; the
        // Connector still gets the request's value.
        const double chunk = chunkSize > 0 ? chunkSize : 10000;
        view.setProgressValue(0);
        // For example, 25000 bytes in 10000-byte chunks gives 2.5, which rounds to 2; with two
        // files the maximum is 2 + 6 = 8. The 3 per file leave room for the steps of
        // mConnector_FileUploaded, AppendThumbnail and storeThumbnail.
        view.setProgressMax(roundHalfEven(m_session.totalSize() / chunk) +
                            3.0 * double(summary.size()));
        sendFiles(*c, files);
    });
}

void UploadRun::mConnector_KiloByteCompleted() {
    trap([&] { progressStep(); });
}

void UploadRun::progressStep() {
    // After any Connector error, the bar stops moving for the rest of the run.
    if (m_runFailed || !m_link.view())
        return;
    stepProgress();
    UploadRunView& view = *m_link.view();
    // For example, 3 of 8 gives 37.5, which rounds to 38%. At the maximum, the last percentage
    // shown stays.
    if (view.progressValue() < view.progressMax()) {
        const double percent = roundHalfEven(view.progressValue() / view.progressMax() * 100.0);
        view.setStatus(S(QStringLiteral("DM.UploadPC"), QString::number(qint64(percent))) +
                       QStringLiteral("%"));
    }
}

void UploadRun::mConnector_FileUploaded(const QString& sFile, const QString& sGUID) {
    trap(QStringLiteral(" :mConnector_FileUploaded"), [&] {
        UploadRunView* view = m_link.view();
        if (m_runFailed || !view)
            return;
        const int index = m_session.summaryOf(sFile);
        // A file the summary doesn't know is ignored and takes no progress step.
        if (index < 0)
            return;
        UploadDetailRow& row = m_session.summaryRow(index);
        row.state = UploadDetailRow::State::Uploaded;
        view->showUploaded(index);
        const bool checkIn = m_wizard.checkInMode();
        const QString name = row.name;
        // Each uv* slot not set below stays an empty string.
        QStringList values(uvCount);
        values[uvName] = name;
        values[uvSize] = QString::number(qint64(row.size));
        values[uvType] = extensionOf(name);
        values[uvGUID] = sGUID;
        values[uvNumber] = row.number;
        if (checkIn) {
            values[uvRevisionNumber] = row.value(QStringLiteral("revisionnumber"));
            const QString date = row.value(QStringLiteral("revisiondate"));
            // The revision date is parsed in local form and passed on as yyyy-MM-dd; an empty one
            // stays empty.
            values[uvRevisionDate] =
                date.isEmpty() ? QString()
                               : CDateLocal(date).date().toString(QStringLiteral("yyyy-MM-dd"));
            values[uvPreserveRedlines] = row.value(QStringLiteral("preserveredlines"));
        } else {
            values[uvTitle] = row.title;
            values[uvDescription] = row.description;
        }
        values[uvXrefFile] = m_link.parentFileName(name);
        // details may be shorter than the summary; then the working folder stays empty.
        if (size_t(index) < m_session.details().size())
            values[uvWorkingFolder] = m_session.details()[size_t(index)].workingFolder;
        const QString comment = row.value(QStringLiteral("comment"));
        // The step comes before the element is built, so it counts even when the session declines
        // the element.
        progressStep();
        // The page-1 row of exactly this name (a longer name beginning with it is another file).
        if (const int first = m_session.fileNamed(name); first >= 0) {
            // Replace, and the comment in check-in mode, are set only when page 1 has the file;
            // otherwise they stay empty.
            values[uvReplace] = m_session.files()[size_t(first)].replace;
            if (checkIn)
                values[uvComment] = comment;
        }
        AddNewFileElement(values);
    });
}

void UploadRun::AddNewFileElement(const QStringList& values) {
    trap([&] {
        UploadRunView* view = m_link.view();
        if (!view)
            return;
        const UploadRunRequest request = m_link.request();
        UploadBatchContext batch;
        batch.parentFolderID = request.parentFolderID;
        batch.nextSequentialNumber = view->nextSequentialNumber();
        batch.versionControl = m_wizard.versionControl();
        batch.uploadMode = request.uploadMode;
        batch.keepCheckedOut = view->keepCheckedOut();
        batch.batchSize = int(m_session.summary().size());
        // When the session declines the element, nothing is popped or sent from here.
        if (!m_session.addNewFileElement(values, batch, m_link.references()))
            return;
        view->setStatus(S(QStringLiteral("DM.SavingFileData")));
        PopFileToServer(m_session.newFileXml());
    });
}

void UploadRun::GetNextNewFile() {
    // Empty XML pops the next queued file without adding one.
    trap(QStringLiteral(" GetNextNewFile"), [&] { PopFileToServer(QString()); });
}

void UploadRun::PopFileToServer(const QString& sXML) {
    trap(QStringLiteral(" PopFileToServer"), [&] {
        // popFile gives either the next file's text for NewFile or, once the queue is done, the
        // files list that starts the thumbnail run.
        const UploadSession::Pop pop = m_session.popFile(sXML);
        if (pop.done)
            AppendThumbnails(pop.text);
        else
            m_link.newFile(pop.text);
    });
}

void UploadRun::mConnector_Error(int32_t lNumber, const QString& sDesc, const QString& sFile) {
    trap([&] {
        // The failed flag is set before any check, so even an error for an unknown file stops
        // later progress and FileUploaded handling.
        m_runFailed = true;
        UploadRunView* view = m_link.view();
        if (!view)
            return;
        const int index = m_session.summaryOf(sFile);
        if (index < 0)
            return;
        UploadDetailRow& row = m_session.summaryRow(index);
        row.state = UploadDetailRow::State::Failed;
        row.name = S(QStringLiteral("DM.FileTransErr"), row.name,
                     cls_Error::GetErrorDescription(lNumber, sDesc));
        view->showFailed(index, row.name);
    });
}

// ---- the thumbnail run ----

int UploadRun::thumbnailRows() const {
    // While loaded, this is the current details count; otherwise it is the count saved when
    // AppendThumbnails began.
    return m_link.window() ? int(m_session.details().size()) : m_thumbRows;
}

// One step of the progress bar, never beyond its end.
void UploadRun::stepProgress() {
    UploadRunView* view = m_link.view();
    if (!view)
        return;
    const double max = view->progressMax();
    // The value is clamped to the maximum because setProgressValue raises 380 above it.
    view->setProgressValue(max < view->progressValue() + 1 ? max : view->progressValue() + 1);
}

void UploadRun::AppendThumbnails(const QString& vXML) {
    // The window is captured before anything can yield, so each step can tell whether the wizard
    // was unloaded meanwhile.
    const Alive alive = this->alive();
    trap(QStringLiteral(" AppendThumbnail"), [&] {
        QString text = vXML;
        text.replace(QStringLiteral("chr(*)"), QStringLiteral("'"));
        XmlDocument doc;
        doc.loadXML(text);
        const XmlNode root = doc.documentElement();
        // Text with no document element raises 91 before any thumbnail state is touched.
        if (!root)
            raiseError(VbErr::ObjectNotSet);
        // Each list starts the steps, names and stored count afresh.
        m_thumbCells.clear();
        m_thumbNames.clear();
        m_thumbCount = 0;
        m_thumbRows = thumbnailRows();
        for (const XmlNode& file : root.childElements()) {
            // Only files whose IsUploaded is exactly "True" get a step.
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
        // A placeholder is added first, so every call counts toward the completion check below,
        // even for a file missing from details or a failed thumbnail.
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
            // Events are processed for each non-matching row, so the wizard may unload mid-search;
            // alive is checked after each.
            QCoreApplication::processEvents();
            if (!alive)
                return;
        }
        if (position > 0) {
            stepProgress();
            m_link.view()->setStatus(
                S(QStringLiteral("DM.CreateThumb")) +
                QStringLiteral("   (%1 of %2)").arg(position).arg(details.size()));
            const QString cell =
                m_link.makeThumbnail(m_session.details()[size_t(position - 1)].path);
            // Making the thumbnail can also yield, so the window is checked again before the
            // result is kept.
            if (!alive)
                return;
            // An empty result keeps the empty placeholder; that step is stored later by name
            // without a GUID.
            if (!cell.isEmpty())
                m_thumbCells.last() = cell;
        }
        // The upload starts only once there is one step per details row.
        if (m_thumbCells.size() == qsizetype(m_session.details().size())) {
            m_link.view()->setStatus(QStringLiteral("Uploading Thumbnails..."));
            UploadThumbnail();
        }
    });
}

// Stores the markers and the failed steps at once, then hands the thumbnails to one Connector.
void UploadRun::UploadThumbnail() {
    const Alive alive = this->alive();
    trap(QStringLiteral(" UploadThumbnail"), [&] {
        QStringList upload;
        // Copies are used because storing raises events that may reset the members while this loop
        // runs.
        const QStringList cells = m_thumbCells;
        const QStringList names = m_thumbNames;
        // An empty cell is stored by its file name, a cell ending in "NO" through SaveThumbnail,
        // both without a GUID; only the rest are uploaded.
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (cells[i].isEmpty())
                storeThumbnail(names.value(i), QString()); // a step that made nothing
            else if (cells[i].endsWith(QLatin1String("NO")))
                SaveThumbnail(cells[i], QString());
            else
                upload << cells[i];
        }
        // With nothing to upload, no Connector is made; the stores above may already have finished
        // the run.
        if (upload.isEmpty() || !alive)
            return;
        m_thumbConnector = makeConnector();
        IConnector* c = m_thumbConnector.get();
        QObject::connect(c, &IConnector::FileUploaded, m_wizard.context(),
                         [this](const QString& f, const QString& g) { SaveThumbnail(f, g); });
        QObject::connect(
            c, &IConnector::Error, m_wizard.context(),
            [this](int32_t, const QString&, const QString& f) { mThumbConnector_Error(f); });
        sendFiles(*c, upload);
    });
}

// A thumbnail that could not be stored is recorded without one, so the run still finishes.
void UploadRun::mThumbConnector_Error(const QString& sFile) {
    // Only a "~TN" path among this run's cells is recorded; any other error is ignored.
    if (sFile.endsWith(QLatin1String("~TN")) && m_thumbCells.contains(sFile))
        SaveThumbnail(sFile, QString());
}

void UploadRun::SaveThumbnail(const QString& path, const QString& guid) {
    const QString base = shell::baseName(path);
    // The last three characters of the base name are dropped; a base name shorter than three gives
    // an empty name.
    storeThumbnail(base.chopped(qMin<qsizetype>(3, base.size())), guid);
}

void UploadRun::storeThumbnail(const QString& name, const QString& guid) {
    trap(QStringLiteral(" SaveThumbnail"), [&] {
        // After clearThumbnails, the first store creates the Thumbnails root.
        if (oThumbnailsDoc.isEmpty())
            oThumbnailsDoc.appendChild(oThumbnailsDoc.createElement(QStringLiteral("Thumbnails")));
        XmlNode root = oThumbnailsDoc.documentElement();
        // The id from addThumbnail is written as FileID; it is 0 without a host.
        const int32_t id = m_link.addThumbnail(name, guid);
        XmlNode tn = oThumbnailsDoc.createElement(QStringLiteral("TN"));
        tn.setAttribute(QStringLiteral("FileID"), QString::number(id));
        tn.setAttribute(QStringLiteral("TNGUID"), guid);
        root.appendChild(tn);
        ++m_thumbCount;
        stepProgress();
        const int rows = thumbnailRows();
        // The run completes only when the count equals the rows exactly.
        if (m_thumbCount != rows)
            return;
        if (UploadRunView* view = m_link.view()) {
            view->setProgressValue(view->progressMax());
            // Done is shown only when the document holds exactly one TN per row; autoClose unloads
            // the wizard instead.
            if (root.childElements().size() == rows) {
                if (view->autoClose()) {
                    m_wizard.unload();
                } else {
                    view->setStatus(S(QStringLiteral("DM.UpComp")));
                    view->showDone(S(QStringLiteral("DM.Done")));
                }
            }
        }
        // Raised also when the wizard has just unloaded itself.
        m_link.updateThumbnails(oThumbnailsDoc.xml());
    });
}
