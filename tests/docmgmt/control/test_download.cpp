// The download command and the download dialog's events: the batch and its records, the folder
// choice, rights and names refused, a history version, progress on the opened row and the
// completion of each use. The download is built over the parts it is made with in the control,
// with the opens that follow its fetched bodies.
#include "vcparts.h"

#include "docmgmt/control/vcwindows.h"

#include "platform/automation/filesize.h"
#include "platform/forms/msgbox.h"
#include "support/fakeshell.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>

namespace test_download {
namespace {

// Language strings loaded before each store, with each %1 filled by the control: "Folder for %1
// files" becomes "Folder for 2 files" for two selected files, and DM.PermDown with mine.dwg is
// followed by a blank line and DM.AccDeny to make the refusal text.
constexpr char kDownloadLanguage[] =
    "<Lang><DM.JqDocMgt v=\"Document Manager\"/><DM.PermDen v=\"Denied\"/>"
    "<DM.PermDown v=\"You may not download %1\"/><DM.AccDeny v=\"Ask the owner\"/>"
    "<DM.LocalDownFile v=\"Folder for the file\"/><DM.LocalDown v=\"Folder for %1 files\"/>"
    "<DM.VC.ChangeWF v=\"Make it the working folder?\"/><DM.From v=\"from %1\"/>"
    "<DM.FileNotFound v=\"File not found\"/><DM.ErrOpenFile2 v=\"Cannot open\"/></Lang>";

// A 32-character object GUID used both as the fetched body's file name in the cache and,
// lower-cased, as an item name that must never be copied to.
const QString kBody = QStringLiteral("0123456789abcdef0123456789ABCDEF");

class DownloadTest : public VCPartTest {
protected:
    // vcStore with plan.dwg 2560 bytes, the other files 1 byte; version control as asked.
    void loadDownloadStore(bool versionControl, QString xml = vcStore(R"(Size="2560")")) {
        // The flag is set before InitVC and the language before the load, so the case's
        // version-control state and the texts above are in place when the store loads.
        ctx.vcOn = versionControl;
        parts.versionControl.InitVC();
        lang->SetLanguageStrings(QString::fromLatin1(kDownloadLanguage));
        load(xml);
    }
    DownloadCommands& downloads = parts.downloads;
    // The last download form the fake dialogs made; it stays nullptr while no download has built
    // one.
    std::shared_ptr<FakeDownloadForm> dialog() { return dialogs->lastDownload; }
    // Reads one string member from each item through a pointer to member, in list order, so a
    // whole list compares as one QStringList.
    QStringList texts(const QList<DownloadItem>& items, QString DownloadItem::*member) {
        QStringList out;
        for (const DownloadItem& item : items)
            out << item.*member;
        return out;
    }
};

TEST_F(DownloadTest, TheBatchGoesToThePageAndTheDialog) {
    struct Case {
        const char* name;
        bool versionControl;
        int16_t mode;
        int answer; // to the working-folder question, when asked
        QStringList requests;
        int questions;
    };
    // The page request number 33 followed by its data: one record for each selected file's GUID,
    // in selection order.
    const QString downloaded =
        R"(33 <DownloadedFiles><File GUID="G10"/><File GUID="G11"/></DownloadedFiles>)";
    // With version control on, a record numbered 32 goes first; mode 1 asks about the working
    // folder, and only a Yes fills that record with each file's path under the chosen folder.
    const Case cases[] = {
        {"without version control", false, 0, 0, {downloaded}, 0},
        {"version control: the empty record first",
         true,
         0,
         0,
         {"32 Param1=<Files/>", downloaded},
         0},
        {"check-out copies, working folder changed",
         true,
         1,
         MsgBoxResult::vbYes,
         {R"(32 Param1=<Files><File FileID="10" Path="/work/here/plan.dwg"/>)"
          R"(<File FileID="11" Path="/work/here/mine.dwg"/></Files>)",
          downloaded},
         1},
        {"check-out copies, working folder kept",
         true,
         1,
         MsgBoxResult::vbNo,
         {"32 Param1=<Files/>", downloaded},
         1},
    };
    // The picker, the message boxes and, at the end of each round, the page are reset, so each
    // case sees only its own titles, questions and requests.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadDownloadStore(c.versionControl);
        select({"FI10", "FI11"});
        forms.folderPicker.answers = {"/work/here"};
        forms.folderPicker.titles.clear();
        forms.msgBox.calls.clear();
        forms.msgBox.answers = {c.answer};
        EXPECT_TRUE(downloads.DownloadSelectedItems(c.mode));
        EXPECT_EQ(requestTexts(), c.requests);
        EXPECT_EQ(forms.folderPicker.titles, QStringList{"Folder for 2 files"});
        EXPECT_EQ(forms.msgBox.calls.size(), c.questions);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(texts(dialog()->list, &DownloadItem::text),
                  (QStringList{"plan.dwg", "mine.dwg"}));
        EXPECT_EQ(texts(dialog()->list, &DownloadItem::tag), (QStringList{"G10", "G11"}));
        EXPECT_EQ(texts(dialog()->list, &DownloadItem::size),
                  (QStringList{row("FI10").subItemText("size"), row("FI11").subItemText("size")}));
        // 2560 bytes of plan.dwg plus 1 byte of mine.dwg.
        EXPECT_EQ(dialog()->lTotalSize, 2561);
        // The chosen folder "/work/here" comes back with a trailing slash.
        EXPECT_EQ(dialog()->sDownloadPath, "/work/here/");
        EXPECT_EQ(dialog()->settings.ChunkSize, 10000);
        EXPECT_FALSE(dialog()->bOpenFileTessor || dialog()->bOpenFileNative);
        // The dialog is shown only once the page answers the request; see the answer test below.
        EXPECT_TRUE(dialogs->log.shown.isEmpty()) << "shown only on the page's answer";
        page->clear();
    }
}

TEST_F(DownloadTest, NothingStartsWithoutFilesFolderOrRight) {
    QString xml = vcStore(R"(Size="2560")");
    // mine.dwg becomes owned by user 0 with mask 2, so the current user 5 loses the right to
    // download it.
    xml.replace(R"(Name="mine.dwg" Type="dwg" GUID="G11" TNGUID="" OwnerID="5" AccessType="4095")",
                R"(Name="mine.dwg" Type="dwg" GUID="G11" TNGUID="" OwnerID="0" AccessType="2")");
    loadDownloadStore(false, xml);

    // An empty selection stops before the folder picker is asked.
    select({});
    EXPECT_FALSE(downloads.DownloadSelectedItems(0));
    EXPECT_TRUE(forms.folderPicker.titles.isEmpty());

    // The picker has no answer queued, so it cancels and the command fails with no request.
    select({"FI10"});
    EXPECT_FALSE(downloads.DownloadSelectedItems(0)) << "the picker cancels";
    EXPECT_EQ(forms.folderPicker.titles, QStringList{"Folder for the file"});

    // The refusal comes before the picker: the picker's title count stays at one.
    select({"FI10", "FI11"});
    EXPECT_FALSE(downloads.DownloadSelectedItems(0));
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "You may not download mine.dwg.\r\n\r\nAsk the owner");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Denied");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
    EXPECT_EQ(forms.folderPicker.titles.size(), 1);

    // The list's current row is examined too: its refusal names the listed folder.
    views.FileList->setSelectedItem(row("FI11"));
    select({"FI10"});
    EXPECT_FALSE(downloads.DownloadSelectedItems(0));
    ASSERT_EQ(forms.msgBox.calls.size(), 2);
    EXPECT_EQ(forms.msgBox.calls[1].text, "You may not download from Root.\r\n\r\nAsk the owner");
    EXPECT_EQ(forms.folderPicker.titles.size(), 1);
    // None of the refused attempts reached the page or built a dialog.
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DownloadTest, TheThumbnailViewIsReadThroughItsCells) {
    loadDownloadStore(false);
    // Each cell gives a key, the shown text, the full name and whether it is selected: the
    // truncated "plan..." still downloads as plan.dwg, the folder A adds nothing, and FI11 is left
    // out as unselected.
    thumbnails({{"ID2", "A", "A", true},
                {"FI10", "plan...", "plan.dwg", true},
                {"FI11", "mine.dwg", "mine.dwg", false}});
    forms.folderPicker.answers = {"/work/here"};
    EXPECT_TRUE(downloads.DownloadSelectedItems(0));
    EXPECT_EQ(forms.folderPicker.titles, QStringList{"Folder for the file"});
    EXPECT_EQ(requestTexts(),
              QStringList{R"(33 <DownloadedFiles><File GUID="G10"/></DownloadedFiles>)"});
    ASSERT_EQ(dialog()->list.size(), 1);
    EXPECT_EQ(dialog()->list[0].text, "plan.dwg");
    EXPECT_EQ(dialog()->list[0].tag, "G10");
    // The size column uses the same formatting as the list for 2560 bytes.
    EXPECT_EQ(dialog()->list[0].size, FormatFileSize(2560));
    EXPECT_EQ(dialog()->list[0].type, "dwg");
    EXPECT_EQ(dialog()->lTotalSize, 2560);
}

TEST_F(DownloadTest, ANameThatIsNoPlainFileNameIsLeftOutAndReported) {
    QString xml = vcStore(R"(Size="2560")");
    // FI12's name becomes a path, so that file is dropped and reported while plan.dwg still goes
    // ahead.
    xml.replace(R"(Name="theirs.dwg")", R"(Name="../evil")");
    loadDownloadStore(false, xml);
    select({"FI10", "FI12"});
    forms.folderPicker.answers = {"/work/here"};
    EXPECT_TRUE(downloads.DownloadSelectedItems(0));
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    // The report ends with the name of the procedure that raised it.
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" Private Sub DownloadSelectedItems "));
    // The dropped file is not counted: the picker asks for a single file.
    EXPECT_EQ(forms.folderPicker.titles, QStringList{"Folder for the file"});
    EXPECT_EQ(texts(dialog()->list, &DownloadItem::text), QStringList{"plan.dwg"});
    EXPECT_EQ(page->requests.last().data,
              R"(<DownloadedFiles><File GUID="G10"/></DownloadedFiles>)");
}

// The history windows hold plan.dwg with the versions "2" and "3"; asking for version GH of 99
// bytes downloads plan.dwg under GH, while the page record still names the file's own GUID G10.
TEST_F(DownloadTest, AHistoryVersionFetchesExactlyTheHistoryFile) {
    // The history windows, which record the history's file, ask for its versions' downloads
    // and take the versions downloaded off their queue.
    VCWindows windows{{.ctx = ctx,
                       .nodeUpdates = parts.nodeUpdates,
                       .list = parts.fileList,
                       .selection = parts.shown,
                       .downloads = downloads,
                       .deletion = parts.deletion,
                       .history = parts.viewerOpen,
                       .historyOpenEnded = parts.viewerOpen.historyOpenEnded,
                       .tree = parts.folderTree,
                       .replies = parts.channel.replies(),
                       .versionControl = parts.versionControl}};
    loadDownloadStore(true);
    windows.startHistoryQueue();
    windows.setFilesToDisplay("plan.dwg", QStringList{"2", "3"});
    select({"FI11", "FI12"});
    forms.folderPicker.answers = {"/work/here"};
    EXPECT_TRUE(windows.getVersion("GH", 99).started);
    ASSERT_NE(dialog(), nullptr);
    ASSERT_EQ(dialog()->list.size(), 1);
    EXPECT_EQ(dialog()->list[0].text, "plan.dwg");
    EXPECT_EQ(dialog()->list[0].tag, "GH");
    // The given size appears as its number's text, while the total still comes from plan.dwg's
    // row.
    EXPECT_EQ(dialog()->list[0].size, "99");
    EXPECT_EQ(dialog()->lTotalSize, 2560);
    EXPECT_EQ(requestTexts().last(), R"(33 <DownloadedFiles><File GUID="G10"/></DownloadedFiles>)");
    ASSERT_TRUE(windows.historyQueue());
    // The version fetched takes "2" off the front of the queue.
    EXPECT_EQ(*windows.historyQueue(), QStringList{"3"});
    EXPECT_TRUE(row("FI11").selected()) << "the user's selection is left alone";

    // A user download neither selects by name nor takes from the queue.
    select({"FI11"});
    forms.folderPicker.answers = {"/work/here"};
    // A later user download leaves the queue and the row selection as they were.
    EXPECT_TRUE(downloads.DownloadSelectedItems(0));
    EXPECT_EQ(*windows.historyQueue(), QStringList{"3"});
    EXPECT_FALSE(row("FI10").selected());
}

TEST_F(DownloadTest, ThePageAnswerStartsTheDialogShownOnlyForAUserDownload) {
    // No dialog yet: nothing.
    downloads.CompleteFileDownload("<DownloadedFiles/>");
    EXPECT_TRUE(dialogs->log.shown.isEmpty());

    loadDownloadStore(false);
    struct Case {
        const char* name;
        QString answer;
        bool starts;
        QStringList shown;
        QString openFile;
    };
    const QString open = R"(<OpenFile FileGUID=")" + kBody + R"("/>)";
    // startResult says whether the dialog accepts the start; the dialog shows modally only when it
    // starts for a plain download answer, while an OpenFile answer is kept in XMLOpenFile and
    // stays hidden.
    const Case cases[] = {
        {"user download", "<DownloadedFiles/>", true, {"frmDownload (modal)"}, ""},
        {"refused overwrite", "<DownloadedFiles/>", false, {}, ""},
        {"open reply stays hidden", open, true, {}, open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select({"FI10"});
        forms.folderPicker.answers = {"/work/here"};
        dialogs->log.shown.clear();
        ASSERT_TRUE(downloads.DownloadSelectedItems(0));
        dialog()->startResult = c.starts;
        // Delivers the page's answer to request 33, as the page would after the batch.
        serverReply(33, c.answer);
        EXPECT_EQ(dialogs->log.shown, c.shown);
        EXPECT_EQ(dialog()->XMLOpenFile, c.openFile);
    }
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(DownloadTest, ProgressShowsOnTheOpenedRowAndCompletionEndsEachUse) {
    loadDownloadStore(false);
    select({"FI10", "FI11"});
    forms.folderPicker.answers = {"/work/here"};
    ASSERT_TRUE(downloads.DownloadSelectedItems(0));
    auto form = dialog();

    // A user download changes no row text; its completion names every fetched object.
    form->ChunkCompleted(5, 2);
    EXPECT_EQ(row("FI10").text(), "plan.dwg");
    page->clear();
    // Completion sends record 34 naming each fetched GUID and unloads the form.
    form->DownloadComplete("k");
    EXPECT_EQ(
        requestTexts(),
        QStringList{R"(34 <FileToRemove><File GUID="G10"/><File GUID="G11"/></FileToRemove>)"});
    EXPECT_EQ(dialogs->log.unloaded, QStringList{"frmDownload"});

    // The same dialog used for an open: the current row shows the percentage, halves to even.
    form->bOpenFileTessor = true;
    form->XMLOpenFile = R"(<OpenFile FileGUID=")" + kBody + R"(" FileName="plan.dwg"/>)";
    views.FileList->setSelectedItem(row("FI10"));
    // The percentage is done chunks over total chunks, rounded half to even: 2 of 5 is 40, 1 of 8
    // is 12.5 shown as 12, 3 of 8 is 37.5 shown as 38; the name is followed by two spaces and " -
    // ".
    const std::pair<std::pair<int, int>, const char*> steps[] = {
        {{5, 2}, "plan.dwg  - 40%"},
        {{5, 3}, "plan.dwg  - 60%"},
        {{8, 1}, "plan.dwg  - 12%"},
        {{8, 3}, "plan.dwg  - 38%"},
    };
    for (const auto& [chunks, text] : steps) {
        form->ChunkCompleted(int16_t(chunks.first), int16_t(chunks.second));
        EXPECT_EQ(row("FI10").text(), text);
    }
    // A piece that leaves the percentage as it was does not touch the row.
    int changes = 0;
    const QMetaObject::Connection counting =
        QObject::connect(views.FileList->shownView()->model(), &QAbstractItemModel::dataChanged,
                         [&changes] { ++changes; });
    // 300 of 800 is 37.5, which rounds to 38 again, so no dataChanged fires; 4 of 8 gives 50 and
    // exactly one change.
    form->ChunkCompleted(800, 300);
    EXPECT_EQ(row("FI10").text(), "plan.dwg  - 38%");
    EXPECT_EQ(changes, 0);
    form->ChunkCompleted(8, 4);
    EXPECT_EQ(row("FI10").text(), "plan.dwg  - 50%");
    EXPECT_EQ(changes, 1);
    QObject::disconnect(counting);
    page->clear();
    form->DownloadComplete("k");
    // Completion restores the plain name on the row.
    EXPECT_EQ(row("FI10").text(), "plan.dwg");
    // The open step (tested with the viewer's open) refuses this bare reply; the completion
    // still names the body it fetched.
    const QStringList sent = requestTexts();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), "34 <FileToRemove><File GUID=\"" + kBody + "\"/></FileToRemove>");
}

TEST_F(DownloadTest, ADownloadForTheProgramIsCopiedUnderItsPlainNameWithoutRequest) {
    loadDownloadStore(false);
    QTemporaryDir cache;
    FakeShell shell;
    struct Case {
        const char* name;
        QString itemName;
        bool copied;
    };
    const Case cases[] = {
        {"plain name", "plan.dwg", true},
        {"a second open replaces the copy", "plan.dwg", true},
        {"a path is refused", "../plan.dwg", false},
        {"an object name is never a copy target", kBody.toLower(), false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        QFile body(cache.filePath(kBody));
        ASSERT_TRUE(body.open(QIODevice::WriteOnly | QIODevice::Truncate));
        body.write("body " + QByteArray::number(round));
        body.close();
        select({"FI10"});
        forms.folderPicker.answers = {"/work/here"};
        ASSERT_TRUE(downloads.DownloadSelectedItems(0));
        auto form = dialog();
        form->bOpenFileNative = true;
        form->sDownloadPath = cache.path() + "/";
        // The item is built with kBody twice and the case's name last; the body file under kBody
        // is what gets copied.
        form->list = {DownloadItem{"", kBody, kBody, "", "", c.itemName}};
        page->clear();
        forms.msgBox.calls.clear();
        form->DownloadComplete("k");
        EXPECT_TRUE(page->requests.isEmpty()) << "no record for the program's open";
        QFile copy(cache.filePath(c.itemName));
        if (c.copied) {
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), "body " + QByteArray::number(round));
            // The copy carries no execute bits for owner, group or others.
            EXPECT_EQ(copy.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther),
                      QFile::Permissions());
            EXPECT_TRUE(forms.msgBox.calls.isEmpty());
            ASSERT_FALSE(shell.calls.isEmpty());
            // The host's shell is asked to open the copy by its full path.
            EXPECT_EQ(shell.calls.last(), (FakeShell::Call{"file", cache.filePath(c.itemName)}));
        } else {
            ASSERT_EQ(forms.msgBox.calls.size(), 1);
            // A refused name sends no shell call and shows "File not found" as a critical box.
            EXPECT_EQ(forms.msgBox.calls[0].text, "File not found");
            EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
        }
    }
    // The refused "../plan.dwg" left nothing outside the cache folder.
    EXPECT_FALSE(QFile::exists(QDir(cache.path()).absoluteFilePath("../plan.dwg")));
}

} // namespace
} // namespace test_download
