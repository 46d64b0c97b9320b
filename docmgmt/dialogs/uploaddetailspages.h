#pragma once

#include "docmgmt/dialogs/uploadformpart.h"

#include <QStringList>

#include <optional>

class IUploadForm;
class KeyedList;
class ListItem;
class UploadNameCheck;
class UploadReferenceTree;
struct UploadDetailRow;
struct UploadReferenceRow;

// The upload wizard's pages 3 to 5 as the user edits them: the references not found with their
// drawings (page 3, the browse and save-path buttons), the document details of each file (page
// 4: the boxes, the apply-to-all buttons, the number, the check-in columns) and the summary
// (page 5) with the references document's entries marked as uploaded. It owns page 4's next
// number as the control gave it, the common dialog's last filter, and whether page 3 prepared
// page 4's layout in this window; the rows themselves are the session's. It is given the
// session, the window (pages 3 to 5, page 2's tree, page 1's working folders), page 2's nodes and
// references document, the name check (a reference already in the folder), the form's host (the
// stored file of a check-in) and the check-in list (its keep-checked-out mark).
//
// frmUpload owns one and calls it: its page builders (BuildMissingReferences, BuildSummary), its
// public members of these pages, and the control events the form connects (boxes, checks and
// buttons of pages 3 and 4). reset() at load.
class UploadDetailsPages : UploadFormPart {
public:
    UploadDetailsPages(UploadFormLink& form, UploadSession& session,
                       const QPointer<UploadWindow>& window, UploadReferenceTree& tree,
                       UploadNameCheck& names, const IUploadForm& request, UploadCheckIn& checkIn);

    // Load: the pages of the new window start afresh.
    void reset();

    // Page 3
    void BuildMissingReferences();
    QStringList candidateFolders() const;
    void UploadList3_ItemClick(const ListItem& item);
    void UploadList3_DblClick();
    void cmdBrowse_Click();
    void cmdSavePath_Click();
    // Page 4
    void SetNextNumber(const QString& vNextNumber);
    QString nextNumber() const { return m_nextNumber; }
    void UploadList4_ItemClick(const ListItem& item);
    bool CheckDate(const QString& dateText);
    void applyToAll(const QString& buttonName);
    void writeSelectedCell(const QString& key, const QString& text);
    void chkNextSequentialNumber_Click();
    void chkKeepCheckedOut_Click();
    // Page 5
    void BuildSummary();
    void MarkAsUploaded(const QString& name);

private:
    // The name of the reference row selected on page 3; none without a window or a selection.
    std::optional<QString> selectedReferenceName() const;
    void applySavePath();
    void LoadDetailsList();
    void addDetailsRow(const QString& name, const QString& icon, const QString& path, bool first,
                       const QString& workingFolder);
    void showReference(ListItem& item, const UploadReferenceRow& row);
    void showDetail(KeyedList& list, const UploadDetailRow& row);
    QString referenceStatus(const UploadReferenceRow& row) const;
    bool setDetail(int index, const QString& key, const QString& text);
    void lookUpStoredFile();

    UploadReferenceTree& m_tree;
    UploadNameCheck& m_names;
    const IUploadForm& m_request;
    UploadCheckIn& m_checkIn;
    // Page 3: its first build in this window prepared page 4; the common dialog's last filter.
    bool m_page3Prepared = false;
    bool m_checkInLayoutDone = false;
    QString m_dlgFilter;
    int m_dlgFlags = 0;
    // Page 4: the next sequential number as SetNextNumber gave it.
    QString m_nextNumber;
};
