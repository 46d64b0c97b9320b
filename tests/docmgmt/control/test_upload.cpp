// The upload commands: the right tested on the listed folder, the wizard's members in the order
// they are set, a check-in, the wizard's events and the page's replies handed back to it. The
// upload is built over the parts it is made with in the control; the toolbar's button, the store
// reply's effects on the parts made after the upload and the host's list of uploaded files stay
// on the whole control.
#include "vcparts.h"

#include "platform/automation/vbarray.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"

namespace test_upload {
namespace {

// The refusal message is built from these strings: PermUp with %1 replaced by the listed folder's
// name, then a blank line, then AccDeny (see the refusal test).
constexpr char kUploadLanguage[] =
    "<Lang><DM.JqDocMgt v=\"Document Manager\"/><DM.PermDen v=\"Denied\"/>"
    "<DM.PermUp v=\"You may not upload to %1\"/><DM.AccDeny v=\"Ask the owner\"/></Lang>";

// A stored file element of the root, as the store reply carries it.
QString stored(const QString& id, const QString& name, const QString& replace = "0") {
    // Replace defaults to "0". Passing "1" or "True" sets up the replace cases of the store-reply
    // test.
    return listable(
        QString(R"(<file ID="%1" ParentID="1" Name="%2" Type="dwg" GUID="N%1" )"
                R"(TNGUID="" AccessType="4095" FileStatus="ACTIVE" Replace="%3" )"
                R"(CheckedOutTo="" CheckedOutToUserID="" OwnerID="5" WF="" RevisionDate=""/>)")
            .arg(id, name, replace),
        true);
}

// Drives the upload commands over the parts they are built from, without the whole control.
class UploadTest : public VCPartTest {
protected:
    // Version control switched on or off, as the host's VCState switches it.
    void setVCState(bool on) {
        // The flag is set first, then InitVC is called so version control acts on the new value.
        ctx.vcOn = on;
        parts.versionControl.InitVC();
    }
    // The store under version control or not, the root listed.
    void loadUploadStore(bool versionControl) {
        // This only switches version control on. Tests that also need it off call setVCState
        // themselves.
        if (versionControl)
            setVCState(true);
        lang->SetLanguageStrings(QString::fromLatin1(kUploadLanguage));
        load(vcStore());
        // The user name is set after the store is loaded.
        ctx.currentUserName = "Me";
    }
    std::shared_ptr<FakeUploadForm> wizard() { return dialogs->lastUpload; }
    // A shortcut to the parts' upload commands, which every UploadTest drives.
    UploadCommands& uploads = parts.uploads;
};

// Loads the same store through the control's own setters (VCState as "Yes", the language text, the
// user name). Toolbar, store-reply and UploadedFiles checks run here.
class UploadOnControlTest : public VCTest {
protected:
    // The store under version control or not, the root listed.
    void loadUploadStore(bool versionControl) {
        if (versionControl)
            ctrl->setVCState("Yes");
        ctrl->setXMLLanguage(QString::fromLatin1(kUploadLanguage));
        load(vcStore());
        ctrl->setCurrentUserName("Me");
    }
    std::shared_ptr<FakeUploadForm> wizard() { return dialogs->lastUpload; }
};

// Asserts the upload right is judged on the listed folder, not on the item examined last.
TEST_F(UploadTest, TheListedFolderDecidesTheRightAndIsNamedInTheRefusal) {
    loadUploadStore(false);
    // This lists folder ID3, whose name B appears in the refusal.
    parts.fileList.LoadListView("ID3");
    // The item examined last (a file of the root) may be uploaded to; the listed folder not.
    parts.enabling.SetUIState("File", "FI10");
    // The examined file may be uploaded to, yet the upload is still refused below.
    ASSERT_TRUE(parts.examined.request()->CanUpload());
    uploads.BeginUpload(QString());
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    // %1 becomes B, and "\r\n\r\n" joins PermUp to AccDeny.
    EXPECT_EQ(forms.msgBox.calls[0].text, "You may not upload to B\r\n\r\nAsk the owner");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Denied");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
    // The refusal stops before any wizard is made or any request is sent.
    EXPECT_EQ(wizard(), nullptr);
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(UploadOnControlTest, WizardMembersAreSetInOrderAndItIsShownModeless) {
    loadUploadStore(false);
    ctrl->setServerPath("127.0.0.1/docstore/");
    ctrl->setProxyUser("pu");
    ctrl->setProxyPassword("pp");
    // The upload button is made enabled and visible before it is clicked.
    ctrl->views().FileTool->findButton("upload")->setEnabled(true);
    ctrl->views().FileTool->findButton("upload")->setVisible(true);
    ctrl->views().FileTool->clickButton("upload");
    ASSERT_NE(wizard(), nullptr);
    const QString folder = ctrl->folders().GetXMlNode("ID1").xml();
    // The wizard records its member values at each step. At "centre" the values are still
    // defaults: an empty server path, no folder, and Proxy "/". At "show" the server path,
    // ParentFolderID 1, the root folder's XML as PermLevel and "pu/pp" as the proxy have all been
    // set.
    EXPECT_EQ(wizard()->steps,
              (QStringList{"centre Parent=set ChunkSize=10000 SSL=0 Language=set ServerPath= "
                           "ParentFolderID= IsOwner=0 IsAdmin=0 PermLevel= Proxy=/ UploadMode=0",
                           "show Parent=set ChunkSize=10000 SSL=0 Language=set "
                           "ServerPath=127.0.0.1/docstore/ ParentFolderID=1 IsOwner=0 IsAdmin=0 "
                           "PermLevel=" +
                               folder + " Proxy=pu/pp UploadMode=0"}));
    // The shown log has exactly one entry, frmUpload.
    EXPECT_EQ(dialogs->log.shown, QStringList{"frmUpload"});
    EXPECT_EQ(wizard()->UploadMode, 0);
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(UploadTest, CheckInAddsItsListAndASecondUploadOnlyRaisesTheFirst) {
    struct Case {
        const char* name;
        bool versionControl;
        bool cancel;
        int mode;
        QStringList afterShow;
        bool wizardKept;
    };
    // Check-in runs in mode 1: it fills the check-in list, clicks cmdAdd, then disables cmdAdd. If
    // the add is cancelled, the wizard is not kept. Without version control, mode 0 has no steps
    // after show.
    const Case cases[] = {
        {"check-in", true, false, 1, {"CheckInList", "cmdAdd_Click", "cmdAdd enabled=0"}, true},
        {"cancelled check-in", true, true, 1, {"CheckInList", "cmdAdd_Click"}, false},
        {"list without version control", false, false, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unloading the forms makes each case build a new wizard instead of raising the one
        // before.
        formsRegistry().unloadAll();
        page->clear();
        // This also switches version control off for the last case, which loadUploadStore alone
        // cannot do.
        setVCState(c.versionControl);
        loadUploadStore(c.versionControl);
        dialogs->cancelUploadOnAdd = c.cancel;
        uploads.BeginUpload("<CheckIn KeepCheckedOut=\"0\"><file ID=\"11\"/></CheckIn>");
        ASSERT_NE(wizard(), nullptr);
        EXPECT_EQ(wizard()->UploadMode, c.mode);
        // mid(2) skips the centre and show steps, leaving only what came after show.
        EXPECT_EQ(wizard()->steps.mid(2), c.afterShow);
        // Clearing here means only GetNextNewFile's requests and errors are counted.
        page->clear();
        uploads.GetNextNewFile();
        EXPECT_EQ(wizard()->nextFileCalls, c.wizardKept ? 1 : 0);
        if (c.wizardKept) {
            EXPECT_TRUE(page->requests.isEmpty());
        } else {
            // With the wizard gone, GetNextNewFile reports one error instead of asking for a file.
            ASSERT_EQ(page->errorDescriptions().size(), 1);
            EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" GetNextNewFile "));
        }
    }
    // The check-in wizard is still loaded: a second upload brings it forward and makes none.
    const auto first = wizard();
    // first is the wizard from the last case, which is still loaded, so this upload only brings it
    // to the front.
    uploads.BeginUpload(QString());
    EXPECT_EQ(wizard(), first);
    EXPECT_EQ(first->broughtToFront, 1);
}

TEST_F(UploadTest, WizardEventsBecomeRequestsAndThumbnailsReloadTheList) {
    loadUploadStore(false);
    uploads.BeginUpload(QString());
    auto form = wizard();
    ASSERT_NE(form, nullptr);
    // GetNextNumber sends action 16 with empty data. The page's reply "42" and a direct
    // SetNextNumber(43) both reach the wizard, in that order.
    form->GetNextNumber();
    serverReply(16, "42");
    uploads.SetNextNumber(QVariant(43));
    EXPECT_EQ(form->nextNumbers, (QStringList{"42", "43"}));
    // NewFile's text is sent as action 5 with a "Param1=" prefix, and RaiseError's text is sent as
    // action 11 unchanged.
    form->NewFile("<NewFile NextSequentialNumber=\"1\"><file Name=\"a.pdf\"/></NewFile>");
    form->RaiseError("<Error><Number>5</Number></Error>");

    // A thumbnail text without its line break is reported and sends nothing.
    views.FileList->removeItem("FI10");
    // Without "\r\n", the text is reported as an error (an action-11 request) and neither sent nor
    // reloaded.
    form->UpdateThumbnails("<Thumbnails><TN FileID=\"10\" TNGUID=\"T\"/></Thumbnails>");
    EXPECT_TRUE(views.FileList->findItem("FI10").isNull());
    // The part before "\r\n" is sent as action 9, and the list is listed again, bringing FI10
    // back.
    form->UpdateThumbnails("<Thumbnails><TN FileID=\"10\" TNGUID=\"T\"/></Thumbnails>\r\nrest");
    EXPECT_FALSE(views.FileList->findItem("FI10").isNull()) << "the list is listed anew";

    // The five requests, in order, are 16, 5, the RaiseError 11, the error report's 11, and 9.
    ASSERT_EQ(page->requests.size(), 5);
    EXPECT_EQ(page->requests[0].action.toInt(), 16);
    EXPECT_EQ(page->requests[0].data, "");
    EXPECT_EQ(page->requests[1].action.toInt(), 5);
    EXPECT_EQ(page->requests[1].data,
              "Param1=<NewFile NextSequentialNumber=\"1\"><file Name=\"a.pdf\"/></NewFile>");
    EXPECT_EQ(page->requests[2].action.toInt(), 11);
    EXPECT_EQ(page->requests[2].data, "<Error><Number>5</Number></Error>");
    EXPECT_EQ(page->requests[3].action.toInt(), 11);
    ASSERT_EQ(page->errorDescriptions().size(), 2);
    EXPECT_TRUE(page->errorDescriptions()[1].endsWith("mUploadForm_UpdateThumbnails  "))
        << page->errorDescriptions()[1].toStdString();
    EXPECT_EQ(page->requests[4].action.toInt(), 9);
    EXPECT_EQ(page->requests[4].data, "<Thumbnails><TN FileID=\"10\" TNGUID=\"T\"/></Thumbnails>");
}

TEST_F(UploadOnControlTest, StoreRepliesSettleReplacedFilesAndAskForTheNextFile) {
    struct Case {
        const char* name;
        bool versionControl;
        QString reply;
        QStringList requests; // other than errors: the action and the text's first element
        QString error;        // the location of the one error reported, if any
        int nextFiles;
        bool planRowKept;
    };
    // Without version control, a replace asks the page to delete (action 1). Under version
    // control, it removes the plan.dwg row at once. A missing check-in element or Replace
    // attribute is reported, and only a missing Replace stops the call for the next file.
    const Case cases[] = {
        {"replace without version control asks the page to delete",
         false,
         "<R Replace=\"1\" Mode=\"0\"><NewFile>" + stored("30", "plan.dwg", "1") + "</NewFile></R>",
         {"1 Param1=<DeletedNodes>"},
         "",
         1,
         true},
        {"replace under version control removes the row at once",
         true,
         "<R Replace=\"True\"><NewFile>" + stored("30", "plan.dwg", "True") + "</NewFile></R>",
         {},
         "",
         1,
         false},
        {"a check-in reply without its element is reported and goes on",
         true,
         "<R Replace=\"0\" Mode=\"1\"><NewFile>" + stored("31", "new.dwg") + "</NewFile></R>",
         {},
         " Private Sub UpdateCheckIn ",
         1,
         true},
        {"a reply without Replace stops the chain",
         false,
         "<R><NewFile>" + stored("32", "other.dwg") + "</NewFile></R>",
         {},
         " UpdateNewFile ",
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        formsRegistry().unloadAll();
        page->clear();
        ctrl->setVCState(c.versionControl ? "Yes" : "No");
        loadUploadStore(c.versionControl);
        ctrl->uploads().BeginUpload(QString());
        ASSERT_NE(wizard(), nullptr);
        // Clearing after BeginUpload leaves only the reply's effects to count.
        page->clear();
        // Action 5 is the one NewFile sends, so this is the store's reply to a new file.
        ctrl->ProcessDataFromServer(5, c.reply);
        QStringList seen;
        // Action 11 requests are error reports and are checked separately below. Other requests
        // are kept as their action and their text up to its first '>', for example "1
        // Param1=<DeletedNodes>".
        for (const FakePage::Request& r : page->requests)
            if (r.action.toString() != "11")
                seen << r.action.toString() + " " + r.data.left(r.data.indexOf('>') + 1);
        EXPECT_EQ(seen, c.requests);
        if (!c.requests.isEmpty()) {
            // The action code is carried as a QString, not a number.
            EXPECT_EQ(page->requests[0].action.typeId(), QMetaType::QString) << "code as text";
        }
        const QStringList errors = page->errorDescriptions();
        if (c.error.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(";").toStdString();
        } else {
            ASSERT_EQ(errors.size(), 1) << errors.join(";").toStdString();
            // Each case's error is matched by the end of its description, which names the place
            // the error was raised.
            EXPECT_TRUE(errors[0].endsWith(c.error)) << errors[0].toStdString();
        }
        EXPECT_EQ(wizard()->nextFileCalls, c.nextFiles);
        // Only the version-control replace removes the plan.dwg row.
        EXPECT_EQ(!ctrl->views().FileList->findItem("FI10").isNull(), c.planRowKept);
    }
}

TEST_F(UploadOnControlTest, UploadedFilesNamesTheListedFilesOnly) {
    loadUploadStore(false);
    const QVariant names = ctrl->UploadedFiles();
    // The names come back as a VB string array whose lower bound is 1.
    ASSERT_TRUE(names.canConvert<VbStringArray>());
    const VbStringArray array = names.value<VbStringArray>();
    EXPECT_EQ(array.lowerBound, 1);
    // The names follow the list's row order, and the folder row is not included.
    EXPECT_EQ(array.items, (QStringList{"plan.dwg", "mine.dwg", "theirs.dwg", "old.dwg", "site"}));

    ctrl->LoadListView("ID3"); // an empty folder
    // An empty folder gives a null QVariant, not an invalid one; the next line tells the two
    // apart.
    EXPECT_TRUE(ctrl->UploadedFiles().isNull());
    EXPECT_TRUE(ctrl->UploadedFiles().isValid()) << "Null, not Empty";

    // In the thumbnail view, the full name is used rather than the shortened caption "plan...",
    // and folder A is still left out.
    viewCells({{"ID2", "A", "A", false},
               {"FI10", "plan...", "plan of the whole site.dwg", false},
               {"FI11", "mine.dwg", "mine.dwg", true}});
    EXPECT_EQ(ctrl->UploadedFiles().value<VbStringArray>().items,
              (QStringList{"plan of the whole site.dwg", "mine.dwg"}));
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

} // namespace
} // namespace test_upload
