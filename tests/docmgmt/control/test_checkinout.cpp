// Check-out, undo and check-in: the commands' questions and requests, and the replies applied to
// the folder document, the rows and the thumbnails. The check-in/out is built over the parts it
// is made with in the control.
#include "vcparts.h"

#include "docmgmt/control/checkinout.h"
#include "platform/forms/msgbox.h"

#include <optional>

namespace test_checkinout {
namespace {

using namespace MsgBoxResult;

// Runs the check-in/out against the version-control fixture's store and fakes. build() has to be
// called once before checkInOut() or pending(), since both read built.
class CheckInOutTest : public VCPartTest {
protected:
    // The check-in/out under test, once per test, with the fakes given in place of the list pane,
    // the download and the upload.
    CheckInOut& build(const PartFakes& fakes = {}) {
        // Any fake given in fakes takes the place of the list pane, the download or the upload;
        // every other part, and the events and replies, come from the fixture's parts, so
        // serverReply and the transfer events reach this object.
        built.emplace(CheckInOut::Parts{.ctx = ctx,
                                        .examined = parts.examined,
                                        .nodeUpdates = parts.nodeUpdates,
                                        .list = listFor(fakes),
                                        .selection = parts.shown,
                                        .downloads = downloadsFor(fakes),
                                        .upload = uploadFor(fakes),
                                        .downloadCompleted = parts.downloads.downloadCompleted,
                                        .checkedIn = parts.uploads.checkedIn,
                                        .replies = parts.channel.replies(),
                                        .versionControl = parts.versionControl});
        return *built;
    }
    CheckInOut& checkInOut() { return *built; }
    // Runs the same command the control's version-control menu would, so the selection and the
    // question go through the normal path.
    void checkOut() { runVCCommand("CheckOutNodes"); }
    QString pending() { return checkInOut().pendingCheckOut(); }

    // The object sits in an optional so that each test can make it with its own fakes after the
    // store is loaded.
    std::optional<CheckInOut> built;
};

// One question is asked per check-out. No sends request 23 at once. Yes starts a download of the
// selection and holds the request until the page answers 34, but only if the download started.
// Cancel sends nothing. CheckOutStarted is true after each of the three answers.
TEST_F(CheckInOutTest, CheckOutAsksOnceAndSendsWhatTheAnswerSays) {
    loadStore();
    const QString request = "<CheckOutNodes><file ID=\"10\"/></CheckOutNodes>\r\n";
    struct Case {
        const char* name;
        int answer;
        bool downloadStarts;
        QStringList now;       // requests at once
        QStringList after34;   // requests after the page answers 34
        QStringList downloads; // DownloadSelectedItems calls
    };
    const Case cases[] = {
        {"no sends at once", vbNo, true, {"23 " + request}, {}, {}},
        {"yes waits for the copies", vbYes, true, {}, {"23 " + request}, {"|-1|1"}},
        {"yes without a download keeps nothing", vbYes, false, {}, {}, {"|-1|1"}},
        {"cancel sends nothing ever", vbCancel, true, {}, {}, {}},
    };
    DownloadRecorder downloads(parts.downloads);
    build({.downloads = &downloads});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a case could leave behind is cleared here, including any kept request, so
        // each case starts from nothing.
        downloads.calls.clear();
        downloads.starts = c.downloadStarts;
        checkInOut().dropPendingCheckOut();
        page->clear();
        forms.msgBox.calls.clear();
        forms.msgBox.answers = {c.answer};
        // FI11 is already checked out, so the command deselects it and the request names only file
        // 10.
        select({"FI10", "FI11"});
        checkOut();
        EXPECT_FALSE(row("FI11").selected()) << "a checked-out row is left out";
        EXPECT_TRUE(row("FI10").selected());
        ASSERT_EQ(forms.msgBox.calls.size(), 1);
        EXPECT_EQ(forms.msgBox.calls[0].text, "Download a copy? ");
        EXPECT_EQ(forms.msgBox.calls[0].title, "Copy?");
        EXPECT_EQ(forms.msgBox.calls[0].buttons, MsgBoxStyle::vbYesNoCancel);
        EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbQuestion);
        EXPECT_EQ(requestTexts(), c.now);
        EXPECT_EQ(downloads.calls, c.downloads);
        page->clear();
        // Reply 34 is what releases a request held for the copies; in the other cases nothing is
        // held, so nothing is sent.
        serverReply(34, "");
        EXPECT_EQ(requestTexts(), c.after34);
        EXPECT_TRUE(checkInOut().CheckOutStarted());
    }
    // The check-outs leave G10 among the pending GUIDs of the node updates.
    EXPECT_TRUE(parts.nodeUpdates.PendingGUIDs.contains("G10"));
}

// If every selected file is already checked out, nothing is asked, an empty CheckOutNodes request
// is sent and CheckOutStarted stays false. A folder in the selection stops the command with no
// question and no request, even when a file is selected too.
TEST_F(CheckInOutTest, CheckOutOfNothingSendsAnEmptyRequestAndAFolderStopsIt) {
    loadStore();
    build();
    select({"FI11", "FI15"});
    checkOut();
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    EXPECT_EQ(requestTexts(), QStringList{"23 <CheckOutNodes/>\r\n"});
    EXPECT_FALSE(checkInOut().CheckOutStarted());
    page->clear();
    select({"ID2", "FI10"});
    checkOut();
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    EXPECT_TRUE(page->requests.isEmpty());
}

// The edited store gives file 10 another owner and AccessType 1. The refusal is a critical message
// that names the file and has a blank title, and nothing is sent or kept.
TEST_F(CheckInOutTest, CheckOutWithoutTheRightIsRefusedByName) {
    loadStore(vcStore().replace(
        R"(<file ID="10" ParentID="1" Name="plan.dwg" Type="dwg" GUID="G10" TNGUID="T10" OwnerID="5" AccessType="4095")",
        R"(<file ID="10" ParentID="1" Name="plan.dwg" Type="dwg" GUID="G10" TNGUID="T10" OwnerID="9" AccessType="1")"));
    build();
    select({"FI10"});
    checkOut();
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "You may not check out plan.dwg.\r\n\r\nDenied");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
    EXPECT_EQ(forms.msgBox.calls[0].title, "");
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_TRUE(pending().isEmpty());
}

// The rows are cleared, so the selection is taken from the thumbnail cells; only FI10's cell is
// selected. The answer No sends the request at once.
TEST_F(CheckInOutTest, CheckOutInTheThumbnailViewTakesTheSelectedCells) {
    loadStore();
    build();
    list().clearItems();
    thumbnails({{"FI10", "", "", true}, {"FI11", "", "", false}, {"ID2", "", "", false}});
    forms.msgBox.answers = {vbNo};
    checkOut();
    EXPECT_EQ(requestTexts(),
              QStringList{"23 <CheckOutNodes><file ID=\"10\"/></CheckOutNodes>\r\n"});
}

// Reply 23 marks each file as checked out to the session user, with ID 5 shown as "Me", and
// updates the row's icons and text. File 20 has no row, but its element is still updated, and the
// folder index still agrees with a scan.
TEST_F(CheckInOutTest, ACheckOutReplyRecordsTheSessionUserEvenWithoutARow) {
    loadStore();
    build();
    serverReply(23, R"(<x><file ID="10" WF="/w"/><file ID="20" WF="/a"/></x>)");
    EXPECT_TRUE(page->errorDescriptions().isEmpty())
        << page->errorDescriptions().join("|").toStdString();
    EXPECT_EQ(attr("FI10", "FileStatus"), "CHECKEDOUT");
    EXPECT_EQ(attr("FI10", "CheckedOutTo"), "Me");
    EXPECT_EQ(attr("FI10", "CheckedOutToUserID"), "5");
    EXPECT_EQ(attr("FI10", "WF"), "/w");
    EXPECT_EQ(row("FI10").icon(), "largefilecheckedout");
    EXPECT_EQ(row("FI10").smallIcon(), "filecheckedout");
    EXPECT_EQ(row("FI10").subItemText("CheckedOutTo"), "Me");
    // a.pdf lies in folder A, which is not listed: its element follows the server all the same.
    EXPECT_EQ(attr("FI20", "FileStatus"), "CHECKEDOUT");
    EXPECT_EQ(attr("FI20", "CheckedOutToUserID"), "5");
    EXPECT_TRUE(ctx.folders.indexAgreesWithScan());
}

// Undo takes only the session user's check-outs, files 11 and 15, and a non-file such as ID2 is
// never sent. An administrator also sends file 12. A No answer sends nothing and leaves the kept
// request in place.
TEST_F(CheckInOutTest, UndoTakesOnlyTheSessionUsersCheckOutsUnlessAdministrator) {
    loadStore();
    build();
    struct Case {
        bool admin;
        int answer;
        QStringList sent;
    };
    const Case cases[] = {
        {false, vbYes, {"26 <Undo><file ID=\"11\"/><file ID=\"15\"/></Undo>\r\n"}},
        {true, vbYes, {"26 <Undo><file ID=\"11\"/><file ID=\"12\"/><file ID=\"15\"/></Undo>\r\n"}},
        {false, vbNo, {}},
    };
    for (const Case& c : cases) {
        page->clear();
        ctx.isAdmin = c.admin;
        // A request is kept before each case, so the pending check can show that a Yes drops it.
        checkInOut().keepCheckOut("<CheckOutNodes/>");
        forms.msgBox.calls.clear();
        forms.msgBox.answers = {c.answer};
        select({"FI11", "FI12", "FI15", "ID2"});
        runVCCommand("UndoCheckOut");
        ASSERT_EQ(forms.msgBox.calls.size(), 1);
        EXPECT_EQ(forms.msgBox.calls[0].text, "Undo?");
        EXPECT_EQ(forms.msgBox.calls[0].title, "Undo");
        EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbInformation);
        EXPECT_EQ(requestTexts(), c.sent);
        EXPECT_EQ(pending().isEmpty(), c.answer == vbYes) << "a kept check-out goes with the undo";
    }
    // Another user's check-out alone: the question, then an empty request.
    page->clear();
    ctx.isAdmin = false;
    forms.msgBox.answers = {vbYes};
    select({"FI12"});
    runVCCommand("UndoCheckOut");
    EXPECT_EQ(requestTexts(), QStringList{"26 <Undo/>\r\n"});
}

// Reply 26 restores each file to ACTIVE and clears its check-out fields. The icon follows the
// file's version, so FI15 gets the version icon and FI11 the plain one. An empty reply records a
// single error.
TEST_F(CheckInOutTest, AnUndoReplyRestoresTheIconsByVersion) {
    loadStore();
    build();
    serverReply(26, R"(<x><file ID="15"/><file ID="11"/></x>)");
    EXPECT_EQ(row("FI15").icon(), "largefileversion");
    EXPECT_EQ(row("FI15").smallIcon(), "fileversion");
    EXPECT_EQ(row("FI11").icon(), "file");
    EXPECT_EQ(row("FI15").subItemText("CheckedOutTo"), "");
    for (const char* key : {"FI15", "FI11"}) {
        EXPECT_EQ(attr(key, "FileStatus"), "ACTIVE");
        EXPECT_EQ(attr(key, "CheckedOutTo"), "");
        EXPECT_EQ(attr(key, "CheckedOutToUserID"), "");
    }
    page->clear();
    serverReply(26, "");
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].startsWith("UnDoCheckOut failed"));
}

// In the thumbnail view, a check-out reply reloads the listed folder ID1 once, however many of its
// files it names. A file of another folder causes no reload, and the rows are not touched.
TEST_F(CheckInOutTest, ThumbnailRepliesReloadTheListedFolderOnceAndOnlyWhenItChanged) {
    loadStore();
    thumbnails({});
    ListingRecorder listing(parts.fileList);
    build({.list = &listing});
    const QStringList& loads = listing.loads;
    serverReply(23, R"(<x><file ID="20" WF="/a"/></x>)");
    EXPECT_TRUE(loads.isEmpty()) << "a file of another folder leaves the view alone";
    EXPECT_EQ(attr("FI20", "FileStatus"), "CHECKEDOUT");
    serverReply(23, R"(<x><file ID="10" WF="/w"/><file ID="11" WF="/w"/></x>)");
    EXPECT_EQ(loads, QStringList{"ID1"}) << "the listed folder, once";
    EXPECT_EQ(row("FI10").icon(), "file") << "rows belong to the other views";
}

// Of the three selected files, only the session user's check-out, file 11, goes to the upload
// wizard, with UploadMode 1 written both into the CheckIn document and onto its element. If
// nothing qualifies, there is neither a wizard nor a message.
TEST_F(CheckInOutTest, CheckInHandsTheSessionUsersCheckOutsToTheWizard) {
    loadStore();
    struct UploadRecorder : UploadStartFake {
        using UploadStartFake::UploadStartFake;
        void BeginUpload(const QString& l) override { uploads << l; }
        QStringList uploads;
    } recorder(parts.uploads);
    build({.upload = &recorder});
    QStringList& uploads = recorder.uploads;
    select({"FI11", "FI12", "FI10"});
    runVCCommand("CheckIn");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads[0].startsWith("<CheckIn KeepCheckedOut=\"0\"><file ID=\"11\""));
    EXPECT_TRUE(uploads[0].endsWith("UploadMode=\"1\"/></CheckIn>")) << uploads[0].toStdString();
    EXPECT_EQ(uploads[0].count("<file "), 1);
    EXPECT_EQ(attr("FI11", "UploadMode"), "1");
    EXPECT_FALSE(element("FI12").hasAttribute("UploadMode"));
    // Nothing qualifying: no wizard, no message.
    uploads.clear();
    select({"FI12"});
    runVCCommand("CheckIn");
    EXPECT_TRUE(uploads.isEmpty());
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    // The administrator in the thumbnail view may check in any selected file.
    ctx.isAdmin = true;
    // The administrator's check-in here takes file 10 from the thumbnail cells, which the
    // non-administrator case above left out.
    thumbnails({{"FI10", "", "", true}});
    runVCCommand("CheckIn");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads[0].contains("<file ID=\"10\""));
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// UpdateCheckIn with KeepCheckedOut 1 sets the version and revision, but the file stays checked
// out and keeps its size. With KeepCheckedOut 0, the file becomes ACTIVE with the new GUID, date
// and size, and the kept request is dropped. A reply without a file records a single error.
TEST_F(CheckInOutTest, ACheckInReplyUpdatesVersionAndStateAsKept) {
    const QString reply =
        R"(<CheckedIn KeepCheckedOut="%1"><file ID="11" UploadDate="2024-02-03" NextVersion="2" )"
        R"(RevisionNumber="B" GUID="GN" TNGUID="TN" Size="19545"/></CheckedIn>)";
    loadStore();
    build();
    const QString size = attr("FI11", "Size");
    const QString sizeText = row("FI11").subItemText("size");
    ASSERT_NE(size, "19545");
    checkInOut().UpdateCheckIn(reply.arg(1));
    EXPECT_EQ(attr("FI11", "VersionNumber"), "2");
    // Kept checked out, the file keeps its body, and so its size.
    EXPECT_EQ(attr("FI11", "Size"), size);
    EXPECT_EQ(row("FI11").subItemText("size"), sizeText);
    EXPECT_EQ(attr("FI11", "FileStatus"), "CHECKEDOUT");
    EXPECT_EQ(row("FI11").smallIcon(), "filecheckedout");
    EXPECT_EQ(row("FI11").subItemText("RevisionNumber"), "B");

    checkInOut().keepCheckOut("<CheckOutNodes/>");
    checkInOut().UpdateCheckIn(reply.arg(0));
    EXPECT_EQ(attr("FI11", "FileStatus"), "ACTIVE");
    EXPECT_EQ(attr("FI11", "CheckedOutToUserID"), "");
    EXPECT_EQ(attr("FI11", "GUID"), "GN");
    EXPECT_EQ(attr("FI11", "UploadDate"), "2024-02-03");
    EXPECT_EQ(row("FI11").subItemText("date"), "2024-02-03");
    EXPECT_EQ(row("FI11").icon(), "file");
    // The new body's size reaches the folder document and the row alike.
    EXPECT_EQ(attr("FI11", "Size"), "19545");
    // The row shows the new size as 19 KB, while its tag keeps the byte count 19545.
    EXPECT_EQ(row("FI11").subItemText("size"), "19 KB");
    EXPECT_EQ(row("FI11").subItemTag("size"), "19545");
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(page->errorDescriptions().isEmpty());

    checkInOut().UpdateCheckIn("<CheckedIn KeepCheckedOut=\"0\"/>");
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" Private Sub UpdateCheckIn "));
}

// A completed download sends a kept request only while no check-out was started; once one was, the
// request waits. The upload's checkedIn event is handled just as UpdateCheckIn is.
TEST_F(CheckInOutTest, TheTransfersEventsSettleTheKeptCheckOutAndRecordACheckIn) {
    loadStore();
    build();
    // What the download and the upload tell.
    struct {
        Notifier<>& downloadCompleted;
        Notifier<const QString&>& checkedIn;
    } events{parts.downloads.downloadCompleted, parts.uploads.checkedIn};
    // A completed download lets a kept request go while no check-out was asked; once one was,
    // the request waits for its copies.
    checkInOut().keepCheckOut("<CheckOutNodes/>");
    events.downloadCompleted();
    EXPECT_TRUE(pending().isEmpty());
    // Cancel still marks the check-out as started, as the first test shows, so it serves here to
    // start one without sending anything.
    forms.msgBox.answers = {vbCancel};
    select({"FI10"});
    checkOut();
    ASSERT_TRUE(checkInOut().CheckOutStarted());
    checkInOut().keepCheckOut("<CheckOutNodes/>");
    events.downloadCompleted();
    EXPECT_EQ(pending(), "<CheckOutNodes/>");
    // An upload reply's check-in is recorded as the check-in/out's own reply handling does.
    events.checkedIn(R"(<CheckedIn KeepCheckedOut="1"><file ID="11" UploadDate="" )"
                     R"(NextVersion="4" RevisionNumber="C" GUID="" TNGUID=""/></CheckedIn>)");
    EXPECT_EQ(attr("FI11", "VersionNumber"), "4");
    EXPECT_EQ(row("FI11").subItemText("RevisionNumber"), "C");
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

} // namespace
} // namespace test_checkinout
