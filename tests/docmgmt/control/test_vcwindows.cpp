// The history and deleted-files windows: opening them, their requests and replies, the history
// version queue, recover and purge. The windows' part is built over the parts it is made with in
// the control.
#include "vcparts.h"

#include "docmgmt/control/vcwindows.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/msgbox.h"

#include <optional>

namespace test_vcwindows {
namespace {

using namespace MsgBoxResult;

class VCWindowsTest : public VCPartTest {
protected:
    // The windows' part under test, once per test, with the fakes given in place of the list
    // pane, the download, the deletion and the history open.
    VCWindows& build(const PartFakes& fakes = {}) {
        built.emplace(VCWindows::Parts{.ctx = ctx,
                                       .nodeUpdates = parts.nodeUpdates,
                                       .list = listFor(fakes),
                                       .selection = parts.shown,
                                       .downloads = downloadsFor(fakes),
                                       .deletion = deletionFor(fakes),
                                       .history = historyFor(fakes),
                                       .historyOpenEnded = parts.viewerOpen.historyOpenEnded,
                                       .tree = parts.folderTree,
                                       .replies = parts.channel.replies(),
                                       .versionControl = parts.versionControl});
        return *built;
    }
    VCWindows& vcWindows() { return *built; }
    // Version control switched on starts the windows' queue, as the control's VCState does.
    void loadStore(const QString& xml = vcStore()) {
        VCPartTest::loadStore(xml);
        vcWindows().startHistoryQueue();
    }
    std::shared_ptr<FakeHistoryForm> history() {
        return std::dynamic_pointer_cast<FakeHistoryForm>(vcWindows().historyForm());
    }
    std::shared_ptr<FakeDeletedFilesForm> deleted() {
        return std::dynamic_pointer_cast<FakeDeletedFilesForm>(vcWindows().deletedFilesForm());
    }
    void selectTreeNode(const QString& key) {
        KeyedTree& tree = *views.FileTree;
        tree.setCurrentItem(tree.node(key));
    }

    std::optional<VCWindows> built;
};

TEST_F(VCWindowsTest, OneHistoryWindowForTheCurrentFile) {
    DownloadRecorder downloads(parts.downloads);
    build({.downloads = &downloads});
    loadStore();
    select({"FI10"});
    list().setSelectedItem(row("FI10"));
    runVCCommand("VCHistory");
    EXPECT_EQ(requestTexts(), QStringList{"27 FI10"});
    ASSERT_TRUE(history());
    EXPECT_EQ(history()->ItemKey, "FI10");
    EXPECT_EQ(dialogs->log.shown, QStringList{"frmVCHistory"}) << "modeless";
    // Again while it is open: nothing new, nothing sent.
    const auto first = history();
    runVCCommand("VCHistory");
    EXPECT_EQ(history(), first);
    EXPECT_EQ(page->count(27), 1);
    serverReply(27, "<History/>");
    serverReply(28, "<History2/>");
    EXPECT_EQ(history()->displayed, (QStringList{"<History/>", "<History2/>"}));
    // Its events: a version's download and a deletion passed on as written.
    history()->GetVersion("G3", 1536);
    EXPECT_EQ(downloads.calls, QStringList{"G3|1536|0"});
    const QString text = R"(<File Complete="0" ID="10"><Version Number="2"/></File>)";
    history()->DeleteFromHistory(text);
    EXPECT_EQ(page->requests.last().action.toInt(), 28);
    EXPECT_EQ(page->requests.last().data, text);
    // The history window asks for the history file's rights through the control.
    EXPECT_TRUE(history()->Parent->permissionsFor("FI10")->CanVCHistory());
}

TEST_F(VCWindowsTest, TheHistoryCommandInTheThumbnailViewSendsTheCurrentCell) {
    build();
    loadStore();
    thumbnails({{"FI10", "", "", true}, {"FI11", "", "", true}}, 2);
    runVCCommand("VCHistory");
    EXPECT_EQ(requestTexts(), QStringList{"27 FI11"});
}

TEST_F(VCWindowsTest, RepliesWithoutAWindowAreReportedNotCrashed) {
    build();
    loadStore();
    for (int code : {24, 27, 28}) {
        page->clear();
        serverReply(code, "<x/>");
        EXPECT_EQ(page->errorNumbers(), QList<int>{91}) << code;
    }
    page->clear();
    vcWindows().ShowDeletedItems("<x/>", 0);
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" ShowDeletedItems "));
}

TEST_F(VCWindowsTest, TheQueueOpensOneVersionAtATimeForTheHistorysFile) {
    QStringList versions;
    struct OpenRecorder : HistoryOpenFake {
        using HistoryOpenFake::HistoryOpenFake;
        void openVersion(const QString& x) override { opened << x; }
        QStringList opened;
    } recorder(parts.viewerOpen);
    VCWindows& windows = build({.history = &recorder});
    // Before version control there is no queue: the caller gets the error.
    EXPECT_THROW(windows.setFilesToDisplay("plan.dwg", {"3"}), VbError);
    loadStore();
    select({"FI10"});
    list().setSelectedItem(row("FI10"));
    runVCCommand("VCHistory");
    page->clear();
    select({});
    IVCWindowHost& host = windows;
    host.setFilesToDisplay("plan.dwg", {"3", "", "1"});
    host.getDataForHistoryFile();
    EXPECT_TRUE(row("FI10").selected()) << "the history's file is selected by name";
    EXPECT_EQ(requestTexts(), QStringList{"31 Param1=10Param2=3"});
    // A reply 34 with nothing pending leaves the queue alone.
    serverReply(34, "");
    EXPECT_EQ(page->count(31), 1);
    // The list moves to folder A. The reply to 31 goes to the open step; the queue waits until
    // the open step reports that open's end, and version 1 is then for file 10 still.
    parts.fileList.LoadListView("ID2");
    const QStringList& opened = recorder.opened;
    serverReply(31, "<OpenFile v=\"3\"/>");
    EXPECT_EQ(opened, QStringList{"<OpenFile v=\"3\"/>"});
    EXPECT_EQ(page->count(31), 1) << "the open of version 3 has not ended";
    // The open step reports the end of an open to the history windows, as the viewer does.
    auto ended = [&] { parts.viewerOpen.historyOpenEnded(); };
    ended();
    EXPECT_EQ(requestTexts(), (QStringList{"31 Param1=10Param2=3", "31 Param1=10Param2=1"}));
    serverReply(31, "<OpenFile v=\"1\"/>");
    ended();
    EXPECT_EQ(page->count(31), 2) << "the queue is empty";
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(VCWindowsTest, AVersionDownloadTakesTheHistorysFileAndOneQueuedVersion) {
    VCWindows& windows = build();
    loadStore();
    select({"FI10"});
    list().setSelectedItem(row("FI10"));
    runVCCommand("VCHistory");
    windows.setFilesToDisplay("plan.dwg", {"2", "3"});
    EXPECT_EQ(windows.historyItemKey(), "FI10");
    EXPECT_EQ(windows.historyFileName(), "plan.dwg");
    // The list moves on; the version is still the history's file's.
    select({"FI11"});
    forms.folderPicker.answers = {"/work/here"};
    history()->GetVersion("GH", 99);
    EXPECT_EQ(requestTexts().last(), R"(33 <DownloadedFiles><File GUID="G10"/></DownloadedFiles>)");
    ASSERT_TRUE(windows.historyQueue());
    EXPECT_EQ(*windows.historyQueue(), QStringList{"3"});
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(VCWindowsTest, OneDeletedFilesWindowFollowsTheFolderAskedFor) {
    build();
    loadStore();
    selectTreeNode("ID2");
    runVCCommand("ViewDeletedItems");
    EXPECT_EQ(requestTexts(), QStringList{"24 2"});
    const auto first = deleted();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ItemKey, "ID2");
    selectTreeNode("ID3");
    runVCCommand("ViewDeletedItems");
    EXPECT_EQ(deleted(), first) << "the loaded window is reused";
    EXPECT_EQ(first->ItemKey, "ID3");
    EXPECT_EQ(requestTexts(), (QStringList{"24 2", "24 3"}));
    EXPECT_EQ(dialogs->log.shown, QStringList{"frmVCDeletedFiles"});
    serverReply(24, "<Files FolderID=\"3\"/>");
    EXPECT_EQ(first->displayed, QStringList{"<Files FolderID=\"3\"/>"});
    first->RecoverFiles("<Recover FolderID = \"3\"/>");
    first->PurgeFiles("<DeletedNodes FolderID = \"3\"/>");
    EXPECT_EQ(requestTexts().mid(2), (QStringList{"30 <Recover FolderID = \"3\"/>",
                                                  "29 <DeletedNodes FolderID = \"3\"/>"}));
    // The page shows items in it once it was made; a closed window is shown again.
    first->Unload();
    vcWindows().ShowDeletedItems("<Files/>", 1);
    EXPECT_EQ(dialogs->log.shown.size(), 2);
    EXPECT_EQ(first->displayed.last(), "<Files/>");
}

TEST_F(VCWindowsTest, APurgeReplyDeletesTheBodiesThenAsksAgain) {
    struct DeleteRecorder : DeletionFake {
        using DeletionFake::DeletionFake;
        void deleteFiles(const QStringList& names) override { batches << names; }
        QList<QStringList> batches;
    } recorder(parts.deletion);
    build({.deletion = &recorder});
    loadStore();
    const QList<QStringList>& batches = recorder.batches;
    serverReply(
        29,
        R"(<r FolderID="2"><File FileGUID="GA"/><File FileGUID="GB"/><File FileGUID="GC"/></r>)");
    EXPECT_EQ(batches, (QList<QStringList>{{"GA", "GB", "GC"}}));
    EXPECT_EQ(requestTexts(), QStringList{"24 2"});
    page->clear();
    serverReply(29, R"(<r FolderID="2"/>)");
    EXPECT_EQ(batches.size(), 1);
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" PurgeFiles "));
    EXPECT_EQ(page->count(24), 0);
}

TEST_F(VCWindowsTest, ARecoverReplyPlacesReloadsAsksThenRequests) {
    QStringList steps;
    struct StepRecorder : ListFake {
        StepRecorder(ListPane& owner, QStringList& steps) : ListFake(owner), steps(steps) {}
        void LoadListView(const QString& key) override { steps << "load " + key; }
        QStringList& steps;
    } recorder(parts.fileList, steps);
    VCWindows& windows = build({.list = &recorder});
    loadStore();
    page->onRequest = [&](const FakePage::Request& r) { steps << "send " + r.action.toString(); };
    forms.msgBox.answers = {vbYes, vbNo};
    const QString reply =
        R"(<r><a><f ID="2"/></a>)"
        R"(<b><file ID="30" ParentID="2" Name="back.pdf" Type="pdf" AccessType="4095"/></b>)"
        R"(<c><f ID="ID2"/><f ID="7"/></c>)"
        R"(<d><Recover FolderID = "2"><File Name="x.pdf" Overwrite="0" ID="31"/>)"
        R"(<File Name="y.pdf" Overwrite="0" ID="32"/></Recover></d></r>)";
    serverReply(30, reply);
    EXPECT_TRUE(page->errorDescriptions().isEmpty())
        << page->errorDescriptions().join("|").toStdString();
    EXPECT_FALSE(element("FI30").isNull()) << "the recovered file is placed";
    ASSERT_EQ(forms.msgBox.calls.size(), 2);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Overwrite x.pdf?");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbQuestion);
    EXPECT_EQ(steps, (QStringList{"load ID2", "load ID7", "send 30", "send 24"}));
    ASSERT_EQ(page->requests.size(), 2);
    EXPECT_EQ(page->requests[0].data,
              "<Recover FolderID=\"2\"><File Name=\"x.pdf\" Overwrite=\"1\" ID=\"31\"/></Recover>");
    EXPECT_EQ(page->requests[1].data, "2");
    // All declined: nothing sent for the conflicts.
    page->clear();
    forms.msgBox.answers = {vbNo, vbNo};
    windows.RecoverFileError(
        R"(<Recover FolderID = "2"><File Name="x" Overwrite="0" ID="1"/><File Name="y" Overwrite="0" ID="2"/></Recover>)");
    EXPECT_TRUE(page->requests.isEmpty());
    // A folder named neither by key nor by number ends the handling before any request.
    page->clear();
    serverReply(30, R"(<r><a><f ID="2"/></a><b/><c><f ID="x7"/></c><d/></r>)");
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" RecoverFiles "));
    EXPECT_EQ(page->count(24), 0);
}

TEST_F(VCWindowsTest, RefreshAfterRecoverAppendsTheItemAndListsItsFolder) {
    build();
    loadStore();
    vcWindows().RefreshAfterRecover(R"(<file ID="40" ParentID="2" Name="new.pdf" Type="pdf"/>)");
    EXPECT_FALSE(element("FI40").isNull());
    EXPECT_EQ(list().tag(), "ID2");
    EXPECT_TRUE(ctx.folders.indexAgreesWithScan());
}

TEST_F(VCWindowsTest, PermissionsForAnItemAreItsOwnWhateverWasExaminedLast) {
    build();
    loadStore(
        vcStore().replace(R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)",
                          R"(<folder ID="3" Name="B" ParentID="1" AccessType="0" OwnerID="9"/>)"));
    parts.enabling.SetUIState("Folder", "ID3");
    const auto file = vcWindows().permissionsFor("FI10");
    EXPECT_TRUE(file->CanVCHistory());
    EXPECT_TRUE(file->CanDelete());
    const auto none = vcWindows().permissionsFor("FI99");
    EXPECT_FALSE(none->CanVCHistory());
    EXPECT_FALSE(none->CanDelete());
    EXPECT_FALSE(vcWindows().permissionsFor("ID3")->CanDelete());
}

} // namespace
} // namespace test_vcwindows
