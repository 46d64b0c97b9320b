// The page channel: the replies' rules and the relays of the control's page entry. The rules, the
// viewer windows' replies and the transfer dialogs' errors are built on the parts alone; the
// control's own replies, its members and properties, and the relays that cross its parts stay on
// the whole control.
#include "controlfixture.h"
#include "partfixture.h"
#include "vcparts.h"

#include "docmgmt/control/viewerwindows.h"
#include "platform/forms/cursors.h"

namespace test_page_channel {
namespace {

using Requests = QList<std::pair<int, QString>>;

// Flattens each recorded request into its action as an int and its data, so a test can compare the
// whole exchange with one literal list; an action that is not numeric becomes 0.
Requests plain(const FakePage& page) {
    Requests result;
    for (const FakePage::Request& r : page.requests)
        result.append({r.action.toInt(), r.data});
    return result;
}

// The page channel over a fake page, as every part is made with it.
using PageChannelTest = PartsTest<>;

// The viewer windows with the page channel whose replies they take.
struct ViewerParts : PartCore {
    using PartCore::PartCore;
    // The windows take the channel both as the page they talk to and as the reply table they
    // register on. That way, replies handed to the channel reach them. The PartCore base is built
    // before this member, so the channel it names already exists here.
    ViewerWindows viewerWindows{{.page = channel, .replies = channel.replies()}};
};
using ViewerRepliesTest = PartsTest<ViewerParts>;

// The texts the download's errors show.
const char* const kTransferLanguage =
    "<Lang><DM.ErrOpenFile2 v=\"Cannot open\"/>"
    "<DM.FileNotOnServer v=\"Not on the server.%1Ask the owner.\"/>"
    "<DM.CantOpenFile v=\"The file cannot be opened.\"/></Lang>";

// The upload and the download, which hold the transfer dialogs, with the page channel that
// relays their errors.
using TransferFormsTest = PartsTest<TransferParts>;

// The folder reply keeps only what comes before the first CRLF. Its code may be text or
// fractional: the code is rounded half-to-even before a handler is looked up, and a code that is
// not numeric finds none.
TEST_F(ControlTest, FolderReplyKeepsTheFirstLineAndAcceptsNumericTextCodes) {
    struct Case {
        QVariant code;
        QString data;
        QString xml; // expected xml afterwards ("" = unchanged)
    };
    // The rows run in order on one control, so each row's expected xml is whatever the rows before
    // it left. The last three rows expect the third row's xml because their codes (20, 18 after
    // rounding, and "abc") reach no handler.
    const Case cases[] = {
        {17, "<folder ID=\"1\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>\r\nmore",
         "<folder ID=\"1\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>"},
        {"17", "<folder ID=\"2\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>",
         "<folder ID=\"2\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>"},
        {7, "<folder ID=\"3\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>\n<!--second-->",
         "<folder ID=\"3\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>\n<!--second-->"}, // a lone LF
                                                                                        // is no cut
        {20.5, "<folder ID=\"4\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>",
         "<folder ID=\"3\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>\n<!--second-->"}, // 20 has no
                                                                                        // handler
        {17.5, "<folder ID=\"5\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>",
         "<folder ID=\"3\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>\n<!--second-->"}, // halves to
                                                                                        // even: 18
        {"abc", "<folder ID=\"6\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>",
         "<folder ID=\"3\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>\n<!--second-->"},
    };
    for (const Case& c : cases) {
        // The code goes in as a QVariant, so turning "17", 20.5 or "abc" into a handler code is
        // the channel's work, not the test's.
        ctrl->ProcessDataFromServer(c.code, c.data);
        EXPECT_EQ(ctrl->xml(), c.xml) << c.code.toString().toStdString();
    }
    // Setting the folder xml sends nothing back to the page.
    EXPECT_TRUE(page->requests.isEmpty());

    QStringList got;
    // A handler of the test's own on code 12 shows which code a fractional reply lands on.
    ctrl->replies().setHandler(12, [&](const QString& d) { got << d; });
    ctrl->ProcessDataFromServer(12.5, "twelve"); // 12.5 rounds to 12
    EXPECT_EQ(got, QStringList{"twelve"});
}

// Each rule sits between a reply and its handler: some codes have no rule at all, and some rules
// refuse data such as "1" that the handler would not accept.
TEST_F(PageChannelTest, ReplyRulesDecideWhichHandlersRun) {
    QStringList calls;
    // Only codes with a rule get a handler. Of this list, per the table checked below, those are
    // 1, 13, 14 and 31.
    for (int code : {1, 9, 11, 13, 14, 15, 18, 19, 20, 21, 31, 32, 37})
        if (ReplyTable::ruleOf(code))
            parts.channel.replies().setHandler(code, [&calls, code](const QString& d) {
                calls << QString::number(code) + ":" + d;
            });
    // Every code gets the bare data "1". The codes without a rule reach nothing, and the rules of
    // 13 and 14 hold this data back, so only 31 runs.
    for (int code : {13, 14, 31, 9, 11, 15, 18, 19, 20, 21, 32, 37, 99})
        parts.channel.ProcessDataFromServer(code, "1");
    EXPECT_EQ(calls, QStringList{"31:1"});
    // The same code 13 with xml data passes its rule.
    parts.channel.ProcessDataFromServer(13, "<OpenFile/>");
    EXPECT_EQ(calls.last(), "13:<OpenFile/>");
    EXPECT_TRUE(page->requests.isEmpty());
    QList<int> handled;
    for (const ReplyTable::Rule& rule : ReplyTable::rules())
        handled << rule.code;
    // The table's codes in their stored order, with -1 first. Codes 9, 11, 15, 18 to 21, 32 and 37
    // have no rule.
    EXPECT_EQ(handled, (QList<int>{-1, 1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 13, 14, 16, 17,
                                   22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 36}));

    // Reply 2 with empty data means nothing to undo.
    parts.channel.replies().setHandler(2, [&](const QString& d) { calls << "2:" + d; });
    // Code 2 with empty data adds nothing to the calls; the reply with a file does.
    parts.channel.ProcessDataFromServer(2, "");
    parts.channel.ProcessDataFromServer(2, "<file ID=\"3\"/>");
    EXPECT_EQ(calls.last(), "2:<file ID=\"3\"/>");
    // Three calls: the 31 and 13 calls above, plus one for the non-empty reply 2.
    EXPECT_EQ(calls.size(), 3);
}

// Each part registers its codes when the control is built: a code of the table without a handler
// would drop the page's reply without a word.
TEST_F(ControlTest, TheBuiltControlHandlesEveryCodeOfTheTable) {
    // Without this guard, an empty table would let the loop below pass while checking nothing.
    ASSERT_FALSE(ReplyTable::rules().empty());
    for (const ReplyTable::Rule& rule : ReplyTable::rules())
        EXPECT_TRUE(ctrl->replies().hasHandler(rule.code))
            << rule.code << " (" << rule.handler << ")";
    // Code 9 has no rule, and no part handles it either.
    EXPECT_FALSE(ctrl->replies().hasHandler(9));
}

TEST_F(ViewerRepliesTest, RedlineSaveAnswerClosesTheNamedViewerWindow) {
    // The windows still open are unloaded when the fixture ends: their log must outlive the test
    // body.
    FormLog& log = dialogs->log;
    // Window a shows file 100 and window b file 200; they are added under the handles 42 and 43.
    auto a = std::make_shared<FakeViewerWindow>("100", log);
    auto b = std::make_shared<FakeViewerWindow>("200", log);
    parts.viewerWindows.add("42", a);
    parts.viewerWindows.add("43", b);

    // A handle that is not numeric still sends action 21 to the page, but it closes no window.
    parts.channel.ProcessDataFromServer(12, "<x CloseViewer=\"1\" frmViewerHnd=\"abc\"/>");
    EXPECT_EQ(plain(*page), (Requests{{21, ""}}));
    EXPECT_EQ(parts.viewerWindows.count(), 2);

    page->clear();
    // Handle 42 names window a: it is removed and 21 is sent. The close answer is not handed to a
    // as redlines.
    parts.channel.ProcessDataFromServer(
        12, "<x FileID=\"100\" CloseViewer=\"1\" frmViewerHnd=\"42\"/>");
    EXPECT_EQ(plain(*page), (Requests{{21, ""}}));
    EXPECT_FALSE(parts.viewerWindows.contains("42"));
    EXPECT_TRUE(a->redlines.isEmpty());

    // A numeric handle that is no open window: an error, and no 21.
    page->clear();
    // After that close, 42 is numeric but names no open window.
    parts.channel.ProcessDataFromServer(12, "<x CloseViewer=\"1\" frmViewerHnd=\"42\"/>");
    EXPECT_EQ(page->count(21), 0);
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    // The trapped error's description ends with the place it was trapped in, set between spaces.
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" ProcessDataFromServer "));

    // Without CloseViewer the answer goes to the windows of its file.
    page->clear();
    // With CloseViewer="0", the save answer goes to every window showing FileID 200, which here is
    // b alone.
    const QString save = "<SaveRedLines FileID=\"200\" CloseViewer=\"0\" frmViewerHnd=\"-1\"/>";
    parts.channel.ProcessDataFromServer(12, save);
    // A bare "1" names no file, so it is not among b's redlines.
    parts.channel.ProcessDataFromServer(12, "1");
    parts.channel.ProcessDataFromServer(14, "<RedLines FileID=\"200\"/>");
    EXPECT_EQ(b->redlines, (QStringList{save, "<RedLines FileID=\"200\"/>"}));
    // Handing answers to the windows sends nothing back to the page.
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(PageChannelTest, EmptyUndoAndPurgeRepliesAreErrors) {
    bool undone = false;
    parts.channel.replies().setHandler(26, [&](const QString&) { undone = true; });
    parts.channel.ProcessDataFromServer(26, "");
    // Only the text before the CRLF counts, so this purge reply is empty too. Its error has no
    // name before " failed".
    parts.channel.ProcessDataFromServer(29, "\r\nignored");
    EXPECT_FALSE(undone);
    EXPECT_EQ(page->errorDescriptions(), (QStringList{"UnDoCheckOut failed ProcessDataFromServer ",
                                                      " failed ProcessDataFromServer "}));
    // Both errors carry the number 99999.
    EXPECT_EQ(page->errorNumbers(), (QList<int>{99999, 99999}));
    // Each error request carries its action as a 16-bit QVariant, matching the int16_t actions of
    // the channel.
    for (const FakePage::Request& r : page->requests)
        EXPECT_EQ(r.action.typeId(), QMetaType::Short);
    parts.channel.ProcessDataFromServer(26, "<Undo/>");
    EXPECT_TRUE(undone);
}

// A reply 34 sends action 23 only while a check-out is kept pending, and it clears that pending
// check-out once sent.
TEST_F(ControlTest, DownloadedFilesAnswerSendsThePendingCheckOut) {
    ctrl->vcWindows().startHistoryQueue();
    ctrl->vcWindows().setFilesToDisplay("plan.pdf", {"2", "3"});
    // Nothing is pending yet, so nothing is sent.
    ctrl->ProcessDataFromServer(34, "<FileToRemove/>");
    EXPECT_TRUE(page->requests.isEmpty());

    ctrl->checkInOut().keepCheckOut("<CheckOutNodes/>");
    ctrl->ProcessDataFromServer(34, "<FileToRemove/>");
    EXPECT_EQ(plain(*page), (Requests{{23, "<CheckOutNodes/>"}}));
    EXPECT_TRUE(ctrl->checkInOut().pendingCheckOut().isEmpty());
}

// Only an error with ID 1 shows a box. Errors that cannot be read, and errors with no ID, are
// trapped on the page instead.
TEST_F(ControlTest, ServerErrorShowsABoxOnlyForIdOne) {
    ctrl->setXMLLanguage(kLanguage);
    // This is the Qt property route. The one box the test expects, "Error: T", comes from this ID
    // 1 error.
    ctrl->setProperty("ErrorOnServer", "<Error ID=\"1\">T</Error>");
    // Reply -1 carries a server error too; its ID 0 shows nothing.
    ctrl->ProcessDataFromServer(-1, "<Error ID=\"0\">zero</Error>");
    ctrl->setErrorOnServer("<Error ID=\"2\">two</Error>");
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Error: T");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Document Manager");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
    EXPECT_EQ(forms.msgBox.calls[0].buttons, MsgBoxStyle::vbOKOnly);
    EXPECT_TRUE(page->requests.isEmpty());

    // Text that is not xml, a root other than Error, and an Error without an ID each end up as one
    // trapped error, not a box.
    for (const char* bad : {"no xml", "<Other ID=\"1\"/>", "<Error>no id</Error>"})
        ctrl->setErrorOnServer(QString::fromLatin1(bad));
    EXPECT_EQ(forms.msgBox.calls.size(), 1);
    ASSERT_EQ(page->errorDescriptions().size(), 3);
    for (const QString& d : page->errorDescriptions())
        EXPECT_TRUE(d.endsWith("  ")) << d.toStdString();
}

// A download's errors are shown to the user and never sent to the page. The title and texts come
// from the language strings.
TEST_F(TransferFormsTest, DownloadErrorsShowAWarningAndSendNothing) {
    lang->SetLanguageStrings(kTransferLanguage);
    // The download holds the dialog, so the dialog's RaiseError reaches the download, not the
    // page.
    parts.downloads.holdDownloadForm(dialogs->createDownloadForm());
    struct Case {
        const char* xml;
        QString text;
    };
    // 404 shows the FileNotOnServer text with %1 replaced by two CRLFs. 407 shows the error's own
    // description, with its xml entities decoded. Any other number, and any text that is not xml,
    // falls back to CantOpenFile.
    const Case cases[] = {
        {"<Error><Number>404</Number><Description>x</Description></Error>",
         "Not on the server.\r\n\r\nAsk the owner."},
        {"<Error><Number>407</Number><Description>Proxy &amp; auth</Description></Error>",
         "Proxy & auth"},
        {"<Error><Number>500</Number><Description>x</Description></Error>",
         "The file cannot be opened."},
        {"not xml", "The file cannot be opened."},
    };
    for (const Case& c : cases)
        dialogs->lastDownload->RaiseError(QString::fromLatin1(c.xml));
    ASSERT_EQ(forms.msgBox.calls.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(forms.msgBox.calls[i].text, cases[i].text);
        EXPECT_EQ(forms.msgBox.calls[i].title, "Cannot open");
        EXPECT_EQ(forms.msgBox.calls[i].icon, MsgBoxStyle::vbExclamation);
    }
    EXPECT_TRUE(page->requests.isEmpty());
}

// Upload, link and viewer errors go to the page as action 11 with the error xml untouched.
TEST_F(ControlTest, DialogAndViewerErrorsReachThePageUnchanged) {
    const QString error = "<Error><Number>5</Number><Description>d</Description></Error>";
    auto upload = dialogs->createUploadForm();
    auto link = dialogs->createLinkForm();
    ctrl->uploads().holdUploadForm(upload);
    ctrl->channel().holdLinkForm(link);
    upload->RaiseError(error);
    link->RaiseError(error);
    // The viewer relay is reached by name through Qt's meta-object system, so it must stay a slot
    // or be invokable.
    QMetaObject::invokeMethod(ctrl.get(), "mViewerForm_RaiseError", Q_ARG(QVariant, error));
    EXPECT_EQ(plain(*page), (Requests{{11, error}, {11, error}, {11, error}}));
}

// The transfer dialogs are held by the upload and the download: an upload's error goes to the page,
// a download's is the user's (shown, never sent, and the pointer is the default again).
TEST_F(TransferFormsTest, HeldTransferFormsRelayTheirErrors) {
    // The upload and the download are handled differently: an upload's error is sent to the page,
    // while a download's error is shown to the user and only resets the mouse pointer.
    lang->SetLanguageStrings(kTransferLanguage);
    const QString error = "<Error><Number>5</Number><Description>d</Description></Error>";
    auto upload = dialogs->createUploadForm();
    parts.uploads.holdUploadForm(upload);
    EXPECT_EQ(parts.uploads.uploadForm(), upload);
    upload->RaiseError(error);
    EXPECT_EQ(plain(*page), (Requests{{11, error}}));

    parts.downloads.holdDownloadForm(dialogs->createDownloadForm());
    // The hourglass is set first, so the reset to Default after the download's error can be seen.
    setMousePointer(&surface, MousePointer::Hourglass);
    dialogs->lastDownload->RaiseError(
        "<Error><Number>500</Number><Description>x</Description></Error>");
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "The file cannot be opened.");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Cannot open");
    EXPECT_EQ(mousePointer(&surface), MousePointer::Default);
    // The single request is still the upload's 11; the download's error added nothing.
    EXPECT_EQ(page->requests.size(), 1);

    // Passing nullptr releases the held upload dialog.
    parts.uploads.holdUploadForm(nullptr);
    EXPECT_EQ(parts.uploads.uploadForm(), nullptr);
}

TEST_F(ControlTest, ViewerRelaysAndWindowClosing) {
    // A log local to the body is enough here: the window's handle is closed within the body.
    FormLog log;
    ctrl->viewerWindows().add("7", std::make_shared<FakeViewerWindow>("1", log));
    // Saved redlines go out as action 12 with "Param1=" put before them. Deleted ones go out as
    // action 14 unchanged.
    ctrl->mViewerForm_SendRedlinesToServer("<SaveRedLines/>");
    ctrl->mViewerForm_DeleteRedlines("<RedLines/>");
    ctrl->OpenTessorViewer();
    ctrl->CloseTessorViewer("7");
    // An empty handle still sends 21, unlike a numeric handle that names no open window.
    ctrl->CloseTessorViewer("");
    EXPECT_EQ(
        plain(*page),
        (Requests{
            {12, "Param1=<SaveRedLines/>"}, {14, "<RedLines/>"}, {20, ""}, {21, ""}, {21, ""}}));
    page->clear();
    ctrl->CloseTessorViewer("7"); // gone already: an error, no 21
    EXPECT_EQ(page->count(21), 0);
    EXPECT_TRUE(page->errorDescriptions().value(0).endsWith(" CloseTessorViewer "));
}

// The handle is the text between the quotes after the name. Empty quotes, a quote that never
// closes, a missing name, or a name at the very end all give an empty result.
TEST_F(ControlTest, HandleAfterANameInAText) {
    struct Case {
        QString text, name, result;
    };
    const Case cases[] = {
        {"<a CloseViewer=\"1\" frmViewerHnd=\"42\"/>", "frmViewerHnd=", "42"},
        {"<a frmViewerHnd=\"\"/>", "frmViewerHnd=", ""},
        {"<a frmViewerHnd=\"42/>", "frmViewerHnd=", ""},
        {"<a/>", "frmViewerHnd=", ""},
        {"frmViewerHnd=", "frmViewerHnd=", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ctrl->GetHwndFromXMLStr(c.text, c.name).toString(), c.result)
            << c.text.toStdString();
    // A name placed after 32800 characters is not found.
    const QString far = QString(32800, 'x') + "frmViewerHnd=\"9\"";
    EXPECT_EQ(ctrl->GetHwndFromXMLStr(far, "frmViewerHnd=").toString(), "");
}

} // namespace
} // namespace test_page_channel
