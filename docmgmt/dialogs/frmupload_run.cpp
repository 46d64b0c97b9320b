// The upload wizard's page 5: the summary the upload run works through, and the references
// document's entries marked as their files are uploaded. The run itself is UploadRun's.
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
    m_run.start();
}
