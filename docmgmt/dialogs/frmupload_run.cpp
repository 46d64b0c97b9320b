// The upload wizard's page 5 and the upload run: the summary, the bodies of its files through
// one Connector, then the session's new-file element handed to the control one file at a time.
#include "connector/iconnector.h"
#include "docmgmt/dialogs/frmupload.h"
#include "kit/cls_error.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/statuspanels.h"

#include <QCheckBox>
#include <cmath>

namespace {

// Halves to even, as every conversion of a fraction to a whole number here.
double roundHalfEven(double value) {
    return std::nearbyint(value);
}

// The upper-case extension of a name; empty for a name without a dot.
QString typeOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

} // namespace

// ---- page 5 ----

void frmUpload::MarkAsUploaded(const QString& name) {
    trap([&] {
        const XmlNode root = oXrefDoc.documentElement();
        if (!root)
            return;
        // Names are compared in code, never put into a query.
        for (const char* tag : {"file", "Xref", "Font"})
            for (XmlNode element : root.elementsByTagName(QLatin1String(tag)))
                if (element.attribute(QStringLiteral("Name")) == name)
                    element.setAttribute(QStringLiteral("IsUploaded"), QStringLiteral("True"));
    });
}

void frmUpload::BuildSummary() {
    const Alive alive = this->alive();
    if (!alive)
        return;
    UploadWindow& w = *m_window;
    KeyedList& summary = *w.UploadList5;
    KeyedList& details = *w.UploadList4;
    trap([&] {
        summary.clearItems();
        m_session.clearSummary();
        if (checkInMode()) {
            // Each on its own; the columns as a check-in shows them, each key once.
            // A row without the value keeps what it has.
            const int selected = details.indexOf(details.selectedItem());
            if (selected >= 0 && size_t(selected) < m_session.details().size())
                setDetail(selected, QStringLiteral("preserveredlines"),
                          w.chkKeepRedlines->isChecked() ? QStringLiteral("1")
                                                         : QStringLiteral("0"));
            if (summary.columnKeys().contains(QStringLiteral("title"))) {
                using A = KeyedList::Align;
                summary.clearColumns();
                summary.addColumn(QStringLiteral("name"), S(QStringLiteral("DM.Name")), 2000);
                summary.addColumn(QStringLiteral("size"), S(QStringLiteral("DM.Size")), 1000,
                                  A::Right);
                summary.addColumn(QStringLiteral("type"), S(QStringLiteral("DM.Type")), 1000);
                summary.addColumn(QStringLiteral("number"), S(QStringLiteral("DM.Number")), 0);
                summary.addColumn(QStringLiteral("revisionnumber"),
                                  S(QStringLiteral("DM.VC.Revision")), 1000);
                summary.addColumn(QStringLiteral("revisiondate"),
                                  S(QStringLiteral("DM.VC.RevisionDate")), 1500);
                summary.addColumn(QStringLiteral("comment"), S(QStringLiteral("DM.VC.Comment")),
                                  1200);
                summary.addColumn(QStringLiteral("preserveredlines"), QString(), 0);
            }
        }
        m_session.takeSummary();
        for (const UploadDetailRow& row : m_session.summary()) {
            showDetail(summary, row);
            MarkAsUploaded(row.name);
        }
        // The first details row selected with its values in the boxes, as a click does.
        if (details.count() > 0) {
            const ListItem first = details.itemAt(0);
            details.setSelectedItem(first);
            UploadList4_ItemClick(first);
        }
    });
}

// ---- the upload run ----

void frmUpload::StartUploadRun() {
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
        if (!newConnector)
            raiseError(429, QStringLiteral("ActiveX component can't create object"));
        mConnector = newConnector();
        if (!mConnector)
            raiseError(429, QStringLiteral("ActiveX component can't create object"));
        IConnector* c = mConnector.get();
        connect(c, &IConnector::FileUploaded, this,
                [this](const QString& f, const QString& g) { mConnector_FileUploaded(f, g); });
        connect(c, &IConnector::KiloByteCompleted, this,
                [this] { mConnector_KiloByteCompleted(); });
        connect(c, &IConnector::Error, this, [this](int32_t n, const QString& d, const QString& f) {
            mConnector_Error(n, d, f);
        });
        const double chunk = settings.ChunkSize > 0 ? settings.ChunkSize : 10000;
        w.ProgBar->setValue(0);
        w.ProgBar->setMax(roundHalfEven(m_session.totalSize() / chunk) +
                          3.0 * double(summary.size()));
        c->setChunkSize(settings.ChunkSize);
        c->setIsUsingSSL(settings.IsUsingSSL);
        c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
        c->setServerPath(settings.ServerPath);
        c->setProxyPassword(settings.ProxyPassword);
        c->setProxyUser(settings.ProxyUser);
        c->setStartUpload(true);
    });
}

void frmUpload::mConnector_KiloByteCompleted() {
    trap([&] { progressStep(); });
}

void frmUpload::progressStep() {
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

void frmUpload::mConnector_FileUploaded(const QString& sFile, const QString& sGUID) {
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
        const bool checkIn = checkInMode();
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
        values[uvXrefFile] = GetParentFileName(name);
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

void frmUpload::AddNewFileElement(const QStringList& values) {
    trap([&] {
        if (!m_window)
            return;
        UploadWindow& w = *m_window;
        UploadBatchContext batch;
        batch.parentFolderID = ParentFolderID;
        batch.nextSequentialNumber = w.chkNextSequentialNumber->isChecked();
        batch.versionControl = VCState();
        batch.uploadMode = UploadMode;
        batch.keepCheckedOut = w.chkKeepCheckedOut->isChecked();
        batch.batchSize = int(m_session.summary().size());
        if (!m_session.addNewFileElement(values, batch, oXrefDoc))
            return;
        w.UploadStatus->setPanelText(1, S(QStringLiteral("DM.SavingFileData")));
        PopFileToServer(m_session.newFileXml());
    });
}

void frmUpload::GetNextNewFile() {
    trap(QStringLiteral(" GetNextNewFile"), [&] { PopFileToServer(QString()); });
}

void frmUpload::PopFileToServer(const QString& sXML) {
    trap(QStringLiteral(" PopFileToServer"), [&] {
        const UploadSession::Pop pop = m_session.popFile(sXML);
        if (pop.done)
            AppendThumbnails(pop.text);
        else if (NewFile)
            NewFile(pop.text);
    });
}

void frmUpload::mConnector_Error(int32_t lNumber, const QString& sDesc, const QString& sFile) {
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
