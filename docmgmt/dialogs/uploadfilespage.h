#pragma once

#include "docmgmt/dialogs/uploadformpart.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class UploadNameCheck;
struct UploadFileRow;

// The upload wizard's page 1: the files chosen through the open-file dialog, dropped as files
// and folders, or picked for a check-in, with the remove button, the column sort, the tool tips
// and the status totals. It owns the sort (on, key, order) and whether a check-in dialog was
// cancelled; the rows themselves are the session's. It is given the session, the window (page 1,
// the frame's texts, Next), the check-in list and the name check every chosen name goes through.
//
// frmUpload owns one and calls it from its public members of page 1 (cmdAdd_Click, AddFile,
// UploadList1_Drop, cmdRemove_Click, UploadList1_ColumnClick) and the list's mouse moves;
// reset() at load. The name check removes a replaced row through removeRowAt.
class UploadFilesPage : UploadFormPart {
public:
    UploadFilesPage(UploadFormLink& form, UploadSession& session,
                    const QPointer<UploadWindow>& window, UploadCheckIn& checkIn,
                    UploadNameCheck& names);

    // Load: no sort, nothing cancelled.
    void reset();
    // A check-in dialog was cancelled: the wizard unloads after the pass.
    bool cancelled() const { return m_cancel; }

    // The body of Add, inside the form's trap, the window loaded.
    void add();
    QString AddFile(const QString& path, QVariant& replace, bool& nameChecked, QString& suffix);
    void UploadList1_Drop(const QStringList& paths);
    void cmdRemove_Click();
    void UploadList1_ColumnClick(const QString& columnKey);
    void UploadList1_MouseMove(int button, float x, float y);
    void removeRowAt(int index);

private:
    void adaptFrame();
    void runCheckInDialogs();
    void addRow(const QString& path, const QString& displayName, double size,
                const QString& replace);
    QString fileCellText(const UploadFileRow& row, const QString& columnKey) const;
    void refreshStatus();
    void sortRows();
    void pagesChanged();

    UploadCheckIn& m_checkIn;
    UploadNameCheck& m_names;
    bool m_cancel = false;
    bool m_sortOn = false;
    bool m_sortDescending = false;
    QString m_sortKey;
};
