// The upload run: the bodies of the summary's files through one Connector, then one new-file
// element per file handed to the control, one at a time.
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

QString cell(const ListItem& row, const QString& key) {
    return row.hasSubItem(key) ? row.subItemText(key) : QString();
}

// The upper-case extension of a name; empty for a name without a dot.
QString typeOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

// A byte count held as a double, as a whole number ("1536", never "1536.0").
QString wholeNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QString::number(qint64(value)) : text;
}

// The values of a new-file element in the order AddNewFileElement takes them.
enum Value {
    vName,
    vSize,
    vType,
    vGUID,
    vNumber,
    vTitle,
    vDescription,
    vXrefFile,
    vReplace,
    vRevisionNumber,
    vRevisionDate,
    vPreserveRedlines,
    vWorkingFolder,
    vComment,
    vCount
};

} // namespace

void frmUpload::StartUploadRun() {
    if (!m_window)
        return;
    trap([&] {
        UploadWindow& w = *m_window;
        KeyedList& summary = *w.UploadList5;
        if (summary.count() == 0)
            return;
        w.UploadStatus->setPanelText(1, S(QStringLiteral("DM.ProcFile")));
        QStringList files;
        for (int i = 0; i < summary.count(); ++i)
            files << summary.itemAt(i).tag();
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
        w.ProgBar->setMax(roundHalfEven(dTotalSize / chunk) + 3.0 * summary.count());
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
        KeyedList& summary = *w.UploadList5;
        int index = -1;
        for (int i = 0; i < summary.count(); ++i)
            if (summary.itemAt(i).tag() == sFile) {
                index = i;
                break;
            }
        if (index < 0)
            return;
        ListItem row = summary.itemAt(index);
        row.setIcons(QString(), QStringLiteral("check"));
        const bool checkIn = checkInMode();
        const QString name = row.text();
        QStringList values(vCount);
        values[vName] = name;
        values[vSize] = wholeNumber(row.subItemTag(QStringLiteral("size")));
        values[vType] = typeOf(name);
        values[vGUID] = sGUID;
        values[vNumber] = cell(row, QStringLiteral("number"));
        if (checkIn) {
            values[vRevisionNumber] = cell(row, QStringLiteral("revisionnumber"));
            const QString date = cell(row, QStringLiteral("revisiondate"));
            values[vRevisionDate] =
                date.isEmpty() ? QString()
                               : CDateLocal(date).date().toString(QStringLiteral("yyyy-MM-dd"));
            values[vPreserveRedlines] = cell(row, QStringLiteral("preserveredlines"));
        } else {
            values[vTitle] = cell(row, QStringLiteral("title"));
            values[vDescription] = cell(row, QStringLiteral("description"));
        }
        values[vXrefFile] = GetParentFileName(name);
        if (index < w.UploadList4->count())
            values[vWorkingFolder] =
                cell(w.UploadList4->itemAt(index), QStringLiteral("workingfolder"));
        progressStep();
        // The page-1 row of exactly this name (a longer name beginning with it is another file).
        for (int i = 0; i < w.UploadList1->count(); ++i) {
            const ListItem first = w.UploadList1->itemAt(i);
            if (first.text() == name) {
                values[vReplace] = first.hasSubItem(QStringLiteral("replace"))
                                       ? first.subItemTag(QStringLiteral("replace"))
                                       : QString();
                if (checkIn)
                    values[vComment] = cell(row, QStringLiteral("comment"));
                break;
            }
        }
        AddNewFileElement(values);
    });
}

void frmUpload::AddNewFileElement(const QStringList& values) {
    trap([&] {
        if (!m_window)
            return;
        UploadWindow& w = *m_window;
        if (m_newFileDoc.isEmpty()) {
            m_newFileDoc = XmlDocument();
            XmlNode root =
                m_newFileDoc.appendChild(m_newFileDoc.createElement(QStringLiteral("NewFile")));
            root.setAttribute(QStringLiteral("NextSequentialNumber"),
                              w.chkNextSequentialNumber->isChecked() ? QStringLiteral("1")
                                                                     : QStringLiteral("0"));
        }
        XmlNode root = m_newFileDoc.documentElement();
        XmlNode file = m_newFileDoc.createElement(QStringLiteral("file"));
        auto set = [&file](const char* name, const QString& value) {
            file.setAttribute(QLatin1String(name), value);
        };
        set("Name", values[vName]);
        set("ParentID", ParentFolderID);
        set("Size", values[vSize]);
        set("Type", values[vType]);
        set("GUID", values[vGUID]);
        set("Number", values[vNumber]);
        set("Title", values[vTitle]);
        set("Description", values[vDescription]);
        set("XrefFile", values[vXrefFile]);
        set("IsUploaded", QStringLiteral("True"));
        set("Replace", values[vReplace]);
        if (VCState()) {
            set("VersionNumber", QStringLiteral("1"));
            set("RevisionNumber", values[vRevisionNumber]);
            set("RevisionDate", values[vRevisionDate]);
            set("PreserveRedlines", values[vPreserveRedlines]);
            set("WF", values[vWorkingFolder]);
            set("UploadMode", QString::number(UploadMode));
            set("Comment", values[vComment]);
            set("KeepCheckedOut",
                w.chkKeepCheckedOut->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else {
            set("WF", values[vWorkingFolder]);
        }
        root.appendChild(file);

        // A placeholder for each reference of the drawing of this name (compared in code).
        if (const XmlNode refs = oXrefDoc.documentElement())
            for (const XmlNode& drawing : refs.elementsByTagName(QStringLiteral("file")))
                if (drawing.attribute(QStringLiteral("IsUploaded")) == QLatin1String("True") &&
                    drawing.attribute(QStringLiteral("Name")) == values[vName]) {
                    for (const XmlNode& ref : drawing.childElements()) {
                        XmlNode placeholder = m_newFileDoc.createElement(QStringLiteral("file"));
                        placeholder.setAttribute(QStringLiteral("Name"),
                                                 ref.attribute(QStringLiteral("Name")));
                        placeholder.setAttribute(QStringLiteral("ParentID"), ParentFolderID);
                        for (const char* empty :
                             {"Size", "Type", "GUID", "Number", "Title", "Description"})
                            placeholder.setAttribute(QLatin1String(empty), QString());
                        placeholder.setAttribute(QStringLiteral("IsUploaded"),
                                                 QStringLiteral("False"));
                        file.appendChild(placeholder);
                    }
                    break;
                }

        if (root.childElements().size() != w.UploadList5->count())
            return;
        // The batch is complete: each placeholder of a file of the batch becomes a copy of that
        // file's element, without its children, at the end of its parent.
        QList<XmlNode> placeholders, uploaded;
        for (const XmlNode& element : root.elementsByTagName(QStringLiteral("file"))) {
            const QString state = element.attribute(QStringLiteral("IsUploaded"));
            if (state == QLatin1String("False"))
                placeholders << element;
            else if (state == QLatin1String("True"))
                uploaded << element;
        }
        for (XmlNode placeholder : placeholders)
            for (const XmlNode& element : uploaded)
                if (element.attribute(QStringLiteral("Name")) ==
                    placeholder.attribute(QStringLiteral("Name"))) {
                    XmlNode parent = placeholder.parentNode();
                    parent.appendChild(element.cloneNode(false));
                    parent.removeChild(placeholder);
                    break;
                }
        w.UploadStatus->setPanelText(1, S(QStringLiteral("DM.SavingFileData")));
        PopFileToServer(m_newFileDoc.xml());
    });
}

void frmUpload::GetNextNewFile() {
    trap(QStringLiteral(" GetNextNewFile"), [&] { PopFileToServer(QString()); });
}

void frmUpload::PopFileToServer(const QString& sXML) {
    trap(QStringLiteral(" PopFileToServer"), [&] {
        XmlDocument doc;
        if (m_queuedText.isEmpty()) {
            m_fullText = sXML;
            doc.loadXML(sXML);
        } else {
            doc.loadXML(m_queuedText);
        }
        XmlNode root = doc.documentElement();
        if (!root)
            raiseError(VbErr::ObjectNotSet);
        const XmlNode first = root.firstChildElement();
        if (!first) {
            AppendThumbnails(m_fullText);
            return;
        }
        XmlNode copy = root.cloneNode(false);
        copy.appendChild(root.removeChild(first));
        m_queuedText = doc.xml();
        QString text = copy.xml();
        const qsizetype crlf = text.indexOf(QLatin1String("\r\n"));
        if (crlf >= 0)
            text.truncate(crlf);
        if (NewFile)
            NewFile(text);
    });
}

void frmUpload::mConnector_Error(int32_t lNumber, const QString& sDesc, const QString& sFile) {
    trap([&] {
        m_runFailed = true;
        if (!m_window)
            return;
        KeyedList& summary = *m_window->UploadList5;
        for (int i = 0; i < summary.count(); ++i) {
            ListItem row = summary.itemAt(i);
            if (row.tag() != sFile)
                continue;
            row.setText(S(QStringLiteral("DM.FileTransErr"), row.text(),
                          cls_Error::GetErrorDescription(lNumber, sDesc)));
            row.setIcons(QString(), QStringLiteral("error"));
            return;
        }
    });
}
