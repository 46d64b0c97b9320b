/*
 * Tests the version-control history window, the deleted-files window and the user-list reader.
 * Each window is opened through a helper that gives it the language object, a FakeVCWindowHost as
 * parent, and callbacks that log each outgoing request into events. The host answers item lookups
 * from its items map by key and records the calls made to it; FakeForms scripts message-box
 * answers and pop-up choices and records what was shown. Each test selects rows, calls the form's
 * handlers directly, then compares the command states, host.calls, events and the recorded message
 * boxes.
 */
#include "docmgmt/dialogs/frmvcdeletedfiles.h"
#include "docmgmt/dialogs/frmvchistory.h"
#include "docmgmt/dialogs/vclists.h"

#include "kit/cls_language.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/xml/xmldom.h"
#include "support/fakeforms.h"
#include "support/fakeseams.h"
#include "support/qtapp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace test_vcwindows {
namespace {

// Joins the lines of the delete confirmation, which the delete test rebuilds exactly.
const QString kCrLf = QStringLiteral("\r\n");

// The ID 17 here matches the host item FI17 that openHistory uses as its ItemKey.
QString history(const QString& items) {
    return QStringLiteral(R"(<VersionHistory FileName="plan.dwg" ID="17">%1</VersionHistory>)")
        .arg(items);
}

// Comment and TNGUID come from the version, so version "3" gives Comment="c3" and TNGUID="T3"; the
// defaults make an ordinary, unlinked row with a 1536 file size.
QString item(const char* version, const char* guid, const char* date = "2024-03-05 14:30:00",
             const char* revision = "B", const char* size = "1536", const char* linked = "0") {
    return QStringLiteral(
               R"(<Item GUID="%1" VersionNumber="%2" UserName="ann" UploadDate="%3" Number="P-1" )"
               R"(RevisionNumber="%4" RevisionDate="2024-03-01" Comment="c%2" TNGUID="T%2" )"
               R"(FileSize="%5" IsLinked="%6"/>)")
        .arg(QString::fromLatin1(guid), QString::fromLatin1(version), QString::fromLatin1(date),
             QString::fromLatin1(revision), QString::fromLatin1(size), QString::fromLatin1(linked));
}

// Versions 4, 3, 2, 1; version 2 has lost its file.
const QString kFourVersions =
    history(item("4", "G4") + item("3", "G3", "2024-03-05", "") + item("2", "") + item("1", "G1"));

// The history test expects every command on with the first access value and every command off with
// the second.
const QString kFullFile = QStringLiteral(R"(<file ID="17" ParentID="5" AccessType="4095"/>)");
const QString kNoRightsFile = QStringLiteral(R"(<file ID="17" ParentID="5" AccessType="1"/>)");

// The escaped ampersand checks that names are read unescaped and written escaped again; the purge
// test expects b.dwg, with its smaller access value, to be refused.
const QString kDeleted = QStringLiteral(
    R"(<DeletedFileList FolderID="5"><File FileName="A&amp;B.dwg" ID="31" AccessType="4095"/>)"
    R"(<File FileName="b.dwg" ID="32" AccessType="7"/></DeletedFileList>)");

class VCWindowsTest : public ::testing::Test {
protected:
    // Folder 5 is the folder named in kDeleted; folder 6 has a different access value and is used
    // where the folder's rights prevail over each file's.
    void SetUp() override {
        qtApp();
        host.items.insert("FI17", kFullFile);
        host.items.insert("ID5",
                          QStringLiteral(R"(<folder ID="5" ParentID="1" AccessType="4095"/>)"));
        host.items.insert("ID6",
                          QStringLiteral(R"(<folder ID="6" ParentID="1" AccessType="12287"/>)"));
    }

    // A fixed US English locale makes the date texts predictable, e.g. "2024-03-05 14:30:00" shows
    // as "3/5/2024 2:30:00 PM".
    std::shared_ptr<frmVCHistory> openHistory(const QString& text = kFourVersions) {
        auto form = std::make_shared<frmVCHistory>();
        form->LanguageObject = lang;
        form->Parent = &host;
        form->ItemKey = QStringLiteral("FI17");
        form->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // Both callbacks only log, so a test sees each request as text in events.
        form->DeleteFromHistory = [this](const QString& request) {
            events << "DeleteFromHistory " + request;
        };
        form->GetVersion = [this](const QString& guid, double size) {
            events << QStringLiteral("GetVersion %1 %2").arg(guid).arg(size);
        };
        form->Show(false);
        form->DisplayItems(text);
        return form;
    }

    // The key picks the folder whose rights the window reads; keys without a host item are tested
    // too.
    std::shared_ptr<frmVCDeletedFiles> openDeleted(const QString& key = "ID5") {
        auto form = std::make_shared<frmVCDeletedFiles>();
        form->LanguageObject = lang;
        form->Parent = &host;
        form->ItemKey = key;
        form->RecoverFiles = [this](const QString& r) { events << "RecoverFiles " + r; };
        form->PurgeFiles = [this](const QString& r) { events << "PurgeFiles " + r; };
        form->Show(false);
        form->DisplayItems(kDeleted, 0);
        return form;
    }

    // Rows are selected in the order given; the first gets 0 and the rest 2. Delete's checks
    // depend on that order, e.g. {1, 0} against {0, 1}.
    static void selectRows(KeyedList* list, std::initializer_list<int> rows) {
        list->clearSelection();
        bool first = true;
        for (int row : rows) {
            list->setSelectedItem(list->itemAt(row), first ? 0 : 2);
            first = false;
        }
    }

    // Returns six digits: the view, get and delete toolbar buttons, then the matching menu items;
    // "110110" means view and get on, delete off, in both places.
    static QString states(frmVCHistory& form) {
        QString out;
        for (const char* key : {"view", "get", "delete"})
            out += form.tblTools()->button(key).enabled() ? '1' : '0';
        for (const char* name : {"mnuView", "mnuGetVersion", "mnuDelete"})
            out += form.menus()->item(name).enabled() ? '1' : '0';
        return out;
    }

    FakeForms forms;
    FakeVCWindowHost host;
    std::shared_ptr<cls_Language> lang = std::make_shared<cls_Language>();
    QStringList events;
};

TEST_F(VCWindowsTest, TheHistoryListsEveryVersion) {
    auto form = openHistory();
    // The test shows DisplayItems called again on the same form does not add to the caption.
    const QString caption =
        lang->GetString("DM.VC.History") + "    " + lang->GetString("DM.FileName") + ": plan.dwg";
    EXPECT_EQ(form->formWindow()->windowTitle(), caption);
    form->DisplayItems(kFourVersions);
    EXPECT_EQ(form->formWindow()->windowTitle(), caption);

    KeyedList* list = form->lstHistoryItems();
    const QStringList keys = {"file",           "version",      "user",    "date", "number",
                              "revisionnumber", "revisiondate", "comment", "guid", "tnguid",
                              "state",          "size",         "linked"};
    EXPECT_EQ(list->columnKeys(), keys);
    // A width of -1 marks the comment column as not checked; the hidden data columns are expected
    // at width 0.
    const int widths[] = {300, 1000, 1500, 2000, 1000, 1000, 1500, -1, 0, 0, 0, 0, 0};
    for (int i = 0; i < keys.size(); ++i)
        if (widths[i] >= 0) {
            EXPECT_EQ(list->columnWidth(keys[i]), widths[i]) << keys[i].toStdString();
        }
    ASSERT_EQ(list->count(), 4);
    const ListItem first = list->itemAt(0);
    // The first column carries only the icon; the version number sits in the first sub-item.
    EXPECT_EQ(first.text(), "");
    EXPECT_EQ(first.smallIcon(), "file");
    EXPECT_EQ(first.toolTipText(), lang->GetString("DM.VC.FileOK"));
    EXPECT_EQ(first.subItemKey(0), "version");
    EXPECT_EQ(first.subItemText("date"), "3/5/2024 2:30:00 PM");
    EXPECT_EQ(first.subItemText("revisiondate"), "3/1/2024");
    EXPECT_EQ(first.subItemText("state"), "1");
    EXPECT_EQ(list->itemAt(1).subItemText("date"), "3/5/2024");
    // An empty revision number is shown as one space.
    EXPECT_EQ(list->itemAt(1).subItemText("revisionnumber"), " ");
    // Version 2, whose GUID is empty, gets no icon and the error tooltip.
    EXPECT_EQ(list->itemAt(2).smallIcon(), "");
    EXPECT_EQ(list->itemAt(2).toolTipText(), lang->GetString("DM.VC.FileError"));

    // A text that does not parse, or a date that cannot be read, changes nothing shown.
    form->DisplayItems(QStringLiteral("<VersionHistory"));
    // The date "yesterday" cannot be read, so this history is dropped and version 9 is never
    // listed.
    form->DisplayItems(history(item("9", "G9", "yesterday")));
    EXPECT_EQ(form->formWindow()->windowTitle(), caption);
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(form->menus()->item("mnuView").caption(), "View");
}

TEST_F(VCWindowsTest, HistoryCommandsNeedTheRowAndTheFilesOwnRight) {
    auto form = openHistory();
    // The rights are asked for when the window opens, before anything else.
    EXPECT_EQ(host.calls.value(0), "permissionsFor FI17");
    EXPECT_EQ(states(*form), "111111");
    KeyedList* list = form->lstHistoryItems();
    struct Case {
        std::initializer_list<int> rows;
        const char* states;
    } cases[] = {{{1}, "111111"}, {{0, 1}, "110110"}, {{1, 2}, "000000"}, {{3}, "111111"}};
    for (const Case& c : cases) {
        selectRows(list, c.rows);
        form->lstHistoryItems_Click();
        EXPECT_EQ(states(*form), c.states);
    }

    // The file's own rights, whatever the control examines meanwhile.
    host.items.insert("FI17", kNoRightsFile);
    host.permissionsFor("FI99");
    selectRows(list, {1});
    form->lstHistoryItems_Click();
    EXPECT_EQ(states(*form), "111111");
    auto denied = openHistory();
    EXPECT_EQ(states(*denied), "000000");
}

TEST_F(VCWindowsTest, TheRightButtonShowsThePopUpAfterSettingTheStates) {
    auto form = openHistory();
    selectRows(form->lstHistoryItems(), {0});
    forms.popupMenu.choices = {"mnuView"};
    // Button 2 is the right button; the states are set before the pop-up, and the chosen mnuView
    // shows version 4, the version in row 0.
    form->lstHistoryItems_MouseUp(2, 300, 450);
    ASSERT_EQ(forms.popupMenu.popups.size(), 1);
    EXPECT_EQ(forms.popupMenu.popups[0].menu, "mnuPopup");
    EXPECT_EQ(forms.popupMenu.popups[0].chosen, "mnuView");
    EXPECT_EQ(states(*form), "110110");
    EXPECT_TRUE(host.calls.contains("setFilesToDisplay plan.dwg [4]"));
    // Any other button shows no pop-up.
    form->lstHistoryItems_MouseUp(1, 300, 450);
    EXPECT_EQ(forms.popupMenu.popups.size(), 1);
}

TEST_F(VCWindowsTest, ViewAndDownloadTakeVersionsWithTheirFiles) {
    auto form = openHistory();
    KeyedList* list = form->lstHistoryItems();
    host.calls.clear();
    selectRows(list, {1, 2});
    // Of rows 1 and 2 only version 3 is passed, since version 2 has no file.
    form->View();
    EXPECT_EQ(host.calls, QStringList({"setFilesToDisplay plan.dwg [3]", "getDataForHistoryFile"}));

    host.calls.clear();
    form->Download();
    EXPECT_EQ(host.calls, QStringList({"setFilesToDisplay plan.dwg [3]"}));
    // Download passes the GUID and the file size of each version it fetches.
    EXPECT_EQ(events, QStringList({"GetVersion G3 1536"}));

    // Nothing selected, the version without its file first, a size that is no number: nothing.
    host.calls.clear();
    events.clear();
    list->clearSelection();
    form->View();
    form->Download();
    // The file-less version is selected first here, and this Download also sends nothing.
    selectRows(list, {2, 3});
    form->Download();
    auto oddSize =
        openHistory(history(item("4", "G4") + item("3", "G3", "2024-03-05", "B", "big")));
    host.calls.clear();
    selectRows(oddSize->lstHistoryItems(), {1});
    oddSize->Download();
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(events.isEmpty());
    // The size "big" cannot be read as a number; the error is kept in oErr, not thrown.
    EXPECT_NE(oddSize->oErr, nullptr); // trapped
}

TEST_F(VCWindowsTest, DeleteAsksSendsTheRequestAndDeletesBodiesOnlyOnceAccepted) {
    auto form = openHistory();
    KeyedList* list = form->lstHistoryItems();
    selectRows(list, {1, 3});
    // With No the request is still sent, with Complete="0"; Yes gives Complete="1", and Cancel
    // sends nothing.
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    form->Delete();
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, lang->GetString("DM.VC.DeleteHistory1") + kCrLf + kCrLf +
                                              lang->GetString("DM.VC.DeleteHistory2") + kCrLf +
                                              lang->GetString("DM.VC.DeleteHistory3"));
    EXPECT_EQ(forms.msgBox.calls[0].title, lang->GetString("DM.FileName") + ": plan.dwg");
    // Buttons 3 and icon 32 are the message-box values the form is expected to pass.
    EXPECT_EQ(forms.msgBox.calls[0].buttons, 3);
    EXPECT_EQ(forms.msgBox.calls[0].icon, 32);
    // Versions appear in the request in selection order, 3 then 1.
    EXPECT_EQ(events, QStringList({R"(DeleteFromHistory <File Complete="0" ID="17">)"
                                   R"(<Version Number="3"/><Version Number="1"/></File>)"}));
    // Bodies are deleted only after a later history no longer lists the versions.
    EXPECT_TRUE(host.deleted.isEmpty());

    // The page refuses: still listed, nothing deleted.
    form->DisplayItems(kFourVersions);
    EXPECT_TRUE(host.deleted.isEmpty());

    // Asked again with Yes, and accepted: both bodies go, in list order.
    selectRows(list, {1, 3});
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    form->Delete();
    EXPECT_TRUE(events.last().contains(R"(Complete="1")"));
    form->DisplayItems(history(item("4", "G4") + item("2", "")));
    // Both GUIDs go in one host call, in the order they were listed.
    EXPECT_EQ(host.deleted, QList<QStringList>({{"G3", "G1"}}));

    // A version without its file leaves the history but passes no GUID.
    form->DisplayItems(kFourVersions);
    selectRows(list, {2});
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    form->Delete();
    form->DisplayItems(history(item("4", "G4") + item("3", "G3") + item("1", "G1")));
    // Version 2's removal adds no second delete call to the host.
    EXPECT_EQ(host.deleted.size(), 1);

    // Cancel sends nothing.
    events.clear();
    selectRows(list, {1});
    forms.msgBox.answers = {MsgBoxResult::vbCancel};
    form->Delete();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(VCWindowsTest, DeleteRefusesTheNewestAndLinkedVersionsAndStopsSilentlyOnOddSelections) {
    auto form =
        openHistory(history(item("4", "G4") + item("3", "G3") +
                            item("2", "G2", "2024-03-05", "B", "1536", "1") + item("1", "G1")));
    KeyedList* list = form->lstHistoryItems();
    // Row 0, the newest version, refuses the whole delete even though it is selected second.
    selectRows(list, {1, 0});
    form->Delete();
    selectRows(list, {2});
    form->Delete();
    ASSERT_EQ(forms.msgBox.calls.size(), 2);
    const QString first = lang->GetString("DM.VC.CannotDeleteFirst");
    const QString linked = lang->GetString("DM.VC.FileIsLinked");
    EXPECT_EQ(forms.msgBox.calls[0].text, first);
    EXPECT_EQ(forms.msgBox.calls[0].title, first);
    // The buttons and icon are checked as a sum: 64 for the newest-version box and 16 for the
    // linked one.
    EXPECT_EQ(forms.msgBox.calls[0].buttons + forms.msgBox.calls[0].icon, 64);
    EXPECT_EQ(forms.msgBox.calls[1].text, linked);
    EXPECT_EQ(forms.msgBox.calls[1].title, linked);
    EXPECT_EQ(forms.msgBox.calls[1].buttons + forms.msgBox.calls[1].icon, 16);

    // Silent: nothing selected; two rows with version 1 first; the first row current.
    auto odd = openHistory(history(item("4", "G4") + item("1", "G1") + item("3", "G3")));
    KeyedList* oddList = odd->lstHistoryItems();
    oddList->clearSelection();
    odd->Delete();
    selectRows(oddList, {1, 2});
    odd->Delete();
    selectRows(oddList, {2});
    // Row 0 is made current through the selection call and then unselected, so it is current
    // without being selected.
    oddList->setSelectedItem(oddList->itemAt(0), 2);
    oddList->itemAt(0).setSelected(false);
    odd->Delete();
    EXPECT_EQ(forms.msgBox.calls.size(), 2);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(VCWindowsTest, AHistoryForAClosedWindowIsKeptWithoutReopeningIt) {
    auto form = openHistory();
    selectRows(form->lstHistoryItems(), {1});
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    form->Delete();
    // The window is unloaded while its delete is still pending.
    form->Unload();
    form->DisplayItems(history(item("4", "G4")));
    EXPECT_FALSE(form->isLoaded());
    // The later history still settles the pending delete of G3.
    EXPECT_EQ(host.deleted, QList<QStringList>({{"G3"}}));
}

// The history has no Cancel button: Escape closes it as its close box does.
TEST_F(VCWindowsTest, EscapeClosesTheHistory) {
    auto form = openHistory();
    ASSERT_TRUE(form->isLoaded());
    // A plain Escape press, with no modifiers, sent straight to the window.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form->formWindow(), &press);
    EXPECT_FALSE(form->isLoaded());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(VCWindowsTest, RecoverWritesTheSelectedFiles) {
    auto form = openDeleted();
    KeyedList* list = form->lstDeletedFiles();
    EXPECT_EQ(form->formWindow()->windowTitle(), lang->GetString("DM.VC.ViewDeleted"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemAt(0).text(), "A&B.dwg");
    EXPECT_EQ(list->columnKeys(), QStringList({"file", "fileid", "access"}));
    selectRows(list, {0, 1});
    form->cmdRecover_Click();
    list->clearSelection();
    form->cmdRecover_Click();
    // Even with nothing selected, Recover sends an empty Recover element for the folder.
    EXPECT_EQ(events, QStringList({R"(RecoverFiles <Recover FolderID = "5">)"
                                   R"(<File Name="A&amp;B.dwg" Overwrite="0" ID="31"/>)"
                                   R"(<File Name="b.dwg" Overwrite="0" ID="32"/></Recover>)",
                                   R"(RecoverFiles <Recover FolderID = "5"></Recover>)"}));
    XmlDocument check;
    // mid(13) drops the 13-character "RecoverFiles " prefix, leaving the request XML to parse.
    EXPECT_TRUE(check.loadXML(events[0].mid(13)));

    // A list text that does not parse empties the rows but keeps all three columns.
    form->DisplayItems(QStringLiteral("<DeletedFileList FolderID="), 0);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->columnKeys().size(), 3);
    form->cmdRecover_Click();
    form->cmdPurge_Click();
    // With no rows at all, neither Recover nor Purge sends a request or shows a message box.
    EXPECT_EQ(events.size(), 2);
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
}

TEST_F(VCWindowsTest, PurgeChecksEachFilesDeleteRightUnlessTheFoldersPrevail) {
    auto form = openDeleted();
    KeyedList* list = form->lstDeletedFiles();
    auto* purge = form->formWindow()->findChild<QPushButton*>("cmdPurge");
    auto* recover = form->formWindow()->findChild<QPushButton*>("cmdRecover");
    EXPECT_TRUE(purge->isEnabled());
    EXPECT_TRUE(recover->isEnabled());
    selectRows(list, {0, 1});
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    form->cmdPurge_Click();
    const QString confirm = lang->GetString("DM.VC.ConfirmPurge");
    const QString deny = lang->GetString("DM.VC.DenyPurge");
    ASSERT_EQ(forms.msgBox.calls.size(), 2);
    EXPECT_EQ(forms.msgBox.calls[0].text, confirm);
    EXPECT_EQ(forms.msgBox.calls[0].title, confirm);
    // The confirmation uses buttons 3 plus icon 64; each refused file then gets its own box with
    // icon 16.
    EXPECT_EQ(forms.msgBox.calls[0].buttons + forms.msgBox.calls[0].icon, 3 + 64);
    EXPECT_EQ(forms.msgBox.calls[1].text, deny + "b.dwg");
    EXPECT_EQ(forms.msgBox.calls[1].title, deny);
    EXPECT_EQ(forms.msgBox.calls[1].buttons + forms.msgBox.calls[1].icon, 16);
    // A refused file is unselected and left out of the request.
    EXPECT_FALSE(list->itemAt(1).selected());
    EXPECT_EQ(events, QStringList({R"(PurgeFiles <DeletedNodes FolderID = "5">)"
                                   R"(<file DeletionMode="1" ID="31"/></DeletedNodes>)"}));

    // No and Cancel send nothing.
    for (int answer : {MsgBoxResult::vbNo, MsgBoxResult::vbCancel}) {
        forms.msgBox.answers = {answer};
        form->cmdPurge_Click();
    }
    EXPECT_EQ(events.size(), 1);

    // The window reused for a folder whose rights prevail takes that folder's rights.
    form->ItemKey = "ID6";
    // The FolderID in the request still comes from the list text, "5", not from ItemKey.
    form->DisplayItems(kDeleted, 0);
    EXPECT_EQ(host.calls.last(), "permissionsFor ID6");
    selectRows(list, {0, 1});
    forms.msgBox.calls.clear();
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    form->cmdPurge_Click();
    // With the folder's rights in force, only the confirmation is shown and both files are purged.
    EXPECT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(events.last(), R"(PurgeFiles <DeletedNodes FolderID = "5">)"
                             R"(<file DeletionMode="1" ID="31"/><file DeletionMode="1" ID="32"/>)"
                             R"(</DeletedNodes>)");

    // An access text that is no number ends Purge without a request.
    form->ItemKey = "ID5";
    // Only b.dwg's access text is replaced, so only selecting that row hits the bad number.
    form->DisplayItems(QString(kDeleted).replace(R"(AccessType="7")", R"(AccessType="seven")"), 0);
    selectRows(list, {1});
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    form->cmdPurge_Click();
    EXPECT_EQ(events.size(), 2);
    EXPECT_NE(form->oErr, nullptr); // trapped

    // Without the delete right on the folder both buttons are off.
    host.items.insert("ID7", QStringLiteral(R"(<folder ID="7" ParentID="1" AccessType="3"/>)"));
    auto denied = openDeleted("ID7");
    EXPECT_FALSE(denied->formWindow()->findChild<QPushButton*>("cmdPurge")->isEnabled());
    EXPECT_FALSE(denied->formWindow()->findChild<QPushButton*>("cmdRecover")->isEnabled());
    // A key the host does not know leaves Purge off as well.
    auto unknown = openDeleted("ID404");
    EXPECT_FALSE(unknown->formWindow()->findChild<QPushButton*>("cmdPurge")->isEnabled());
}

TEST_F(VCWindowsTest, AHeaderClickTogglesTheNameSort) {
    auto form = openDeleted();
    KeyedList* list = form->lstDeletedFiles();
    // The selection follows its item when the order changes, so A&B is still selected in row 1
    // after the sort.
    list->setSelectedItem(list->itemAt(0)); // A&B
    // The first click sorts the names in descending order, putting b.dwg before A&B.dwg; the
    // second click puts them back.
    form->lstDeletedFiles_ColumnClick();
    EXPECT_EQ(list->itemAt(0).text(), "b.dwg");
    EXPECT_TRUE(list->itemAt(1).selected());
    form->lstDeletedFiles_ColumnClick();
    EXPECT_EQ(list->itemAt(0).text(), "A&B.dwg");
    form->cmdCancel_Click();
    EXPECT_FALSE(form->isLoaded());
}

TEST(VCLists, TheUserListReaderSkipsOnlyTheExactAdmin) {
    // Only user 4, named exactly "Admin", is left out; "admin" and "Admin " with a trailing space
    // are kept.
    const QList<UserCandidate> users = readUserList(QStringLiteral(
        R"(<UserList><User UserID="2" UserName="admin" UsersGroup="1"/>)"
        R"(<User UserID="3" UserName="Admin " UsersGroup="1"/><User UserID="4" UserName="Admin"/>)"
        R"(<Group GroupID="5" GroupName="G"/></UserList>)"));
    QStringList keys;
    for (const UserCandidate& u : users)
        keys << u.key + "=" + u.text;
    // Groups come before users, with keys made from the kind and the ID, e.g. group 5 gives
    // "group5".
    EXPECT_EQ(keys, QStringList({"group5=G", "user2=admin", "user3=Admin "}));
    // An empty text gives an empty list.
    EXPECT_TRUE(readUserList(QString()).isEmpty());
}

} // namespace
} // namespace test_vcwindows
