#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/model/selection.h"

#include <QString>

class ExaminedItem;
class NodeUpdates;
class ReplyTable;
class VersionControl;
struct ControlContext;
class XmlNode;

// Check-out, undo and check-in: the three version-control commands, and the replies that
// apply them to the folder document, the list rows and the thumbnails.
//
// "Checked out to the acting user" means the file's "CheckedOutToUserID" is the session's
// "CurrentUserID"; a check-out reply records that user. The server stays the authority.
class CheckInOut final {
public:
    // The other parts the commands call, each made before them.
    struct Parts {
        ControlContext& ctx;
        ExaminedItem& examined;
        // Holds the pending elements and server object names a check-out collects.
        NodeUpdates& nodeUpdates;
        // Lists a folder again.
        ListPane& list;
        // The items the commands act on: the selected cells, or the selected rows, which the
        // commands mark.
        Selection& selection;
        // The download of the copies a check-out needs and the check-in's upload wizard.
        Downloads& downloads;
        UploadStart& upload;
        // What the transfers tell: a download's completion (a check-out request kept while no
        // check-out runs is let go) and an upload reply's check-in.
        Notifier<>& downloadCompleted;
        Notifier<const QString&>& checkedIn;
        ReplyTable& replies;
        VersionControl& versionControl;
    };

    // All but the notifiers, the replies and version control are only stored. Registers replies
    // 23, 26 and 34 in replies and the commands "CheckOutNodes", "UndoCheckOut" and "CheckIn" in
    // the version-control command table.
    explicit CheckInOut(const Parts& parts);

    void CheckOutNodes();
    void UndoCheckOut();
    void CheckIn();
    // Reply 23 (iMode 1, checked out) and reply 26 (iMode 2, undone).
    void UpdateInOut(const QString& vData, int iMode);
    // The "CheckedIn" element of an upload reply.
    void UpdateCheckIn(const QString& sXML);
    // Reply 34, the downloaded files: once the copies a check-out needed are there, the
    // check-out request kept for them is sent (23) and let go; with none kept it does nothing.
    void downloadedFiles();

    // The check-out request kept while the copies it needs download ("" when none is kept).
    QString pendingCheckOut() const { return m_pendingCheckOut; }
    // Keeps request until the copies are there (replacing one kept before).
    void keepCheckOut(const QString& request) { m_pendingCheckOut = request; }
    // Lets a kept request go unsent.
    void dropPendingCheckOut() { m_pendingCheckOut.clear(); }

    // Set by the first check-out question and never reset.
    bool CheckOutStarted() const { return m_checkOutStarted; }

    // Whether the element is checked out to the session's user.
    bool checkedOutToSessionUser(const XmlNode& element) const;

private:
    ControlContext& m_ctx;
    ExaminedItem& m_examined;
    NodeUpdates& m_nodeUpdates;
    ListPane& m_list;
    Downloads& m_downloads;
    UploadStart& m_upload;
    Selection& m_selection;
    ListRowAccess& m_listRows; // the selection's list rows
    bool m_checkOutStarted = false;
    QString m_pendingCheckOut;
};
