/*
 * Exercises frmPermissions. It loads an item's permission XML into a users list and shows the
 * selected entry's mask as ticked rights rows. Tick rules run on the user's toggles, and changes
 * go out through UpdateSecurity until ChangesCompleted answers. The fixture opens a new dialog
 * with fixed settings and a user list, records each UpdateSecurity call and RaiseError report, and
 * can answer a change from inside the event. Tests select rows and toggle boxes by bit, then read
 * masks, ticks, the caption's asterisk, the Apply button and the scripted message boxes. The user
 * picker is driven from inside the fake modal show, and layout is checked in twips.
 */
#include "docmgmt/dialogs/frmpermissions.h"

#include "kit/cls_language.h"
#include "platform/forms/cursors.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/twips.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace test_frmpermissions {
namespace {

// Line breaks passed into the propagation question.
const QString kCrLf = QStringLiteral("\r\n");

// Owned by Ann (user 7) in group 2, with entries for everyone, the Staff group, Ann and Bob; Bob's
// mask of 7 is the one most tests edit.
const QString kAnnsFolder = QStringLiteral(
    R"(<folder ID="12" OwnerID="7" OwnerName="Ann" OwnerGroup="2">)"
    R"(<Group GroupID="all" AccessType="3"/><Group GroupID="2" Name="Staff" AccessType="15"/>)"
    R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/>)"
    R"(<User UserID="8" Name="Bob" AccessType="7" UsersGroup="2"/></folder>)");

// The users and groups the picker builds its candidates from.
const QString kUserList =
    QStringLiteral(R"(<UserList><User UserID="1" UserName="Root" UsersGroup="1"/>)"
                   R"(<User UserID="9" UserName="Cy" UsersGroup="3"/>)"
                   R"(<User UserID="10" UserName="Admin" UsersGroup="1"/>)"
                   R"(<Group GroupID="3" GroupName="Guests"/></UserList>)");

// An item of that type whose only user is Bob, with this mask (and no owner).
QString bobsItem(const QString& type, int mask) {
    // The root element name is the item type, which decides the rights rows; the owner attributes
    // are left empty.
    return QStringLiteral(R"(<%1 ID="12" OwnerID="" OwnerName="" OwnerGroup="">)"
                          R"(<User UserID="8" Name="Bob" AccessType="%2" UsersGroup="2"/></%1>)")
        .arg(type)
        .arg(mask);
}

// The dialog as the control opens it, with the fakes of the forms services installed.
class PermissionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        // Only DM.Propagate is given a text, whose %1 and %2 take the line breaks the apply test
        // passes; other texts are compared through GetString.
        lang->SetLanguageStrings(QStringLiteral(
            R"(<Lang><DM.Propagate v="Pass the change on?%1To every file%2and folder"/></Lang>)"));
    }

    // Builds a new dialog on each call, so a test can open several in turn. The settings and the
    // item XML go in first, then the caption, then the modal show.
    void open(const QString& itemXML, bool vc = true, bool allow = true) {
        dlg = std::make_shared<frmPermissions>();
        dlg->ShowUserFolderPermission = QString();
        dlg->VCState = vc;
        dlg->AllowChangePermission = allow;
        dlg->LanguageObject = lang;
        dlg->XMLUserList = kUserList;
        // The current user is Bob (8), in group 2.
        dlg->CurrentUserID = 8;
        dlg->CurrentGroupID = 2;
        dlg->SetItemPermissions(itemXML);
        dlg->Caption = QStringLiteral("Permissions: plans");
        // Records the caption at the moment of sending, the change XML and the entire text. With
        // answerAtOnce, the page's answer comes back inside the event itself.
        dlg->UpdateSecurity = [this](const QString& changes, const QString& entire) {
            captionAtEvent = caption();
            sent << changes;
            entireTexts << entire;
            if (answerAtOnce)
                dlg->ChangesCompleted();
        };
        dlg->RaiseError = [this](const QString& xml) { errors << xml; };
        // The fake forms service records this show; the dialog stays loaded and the test goes on.
        dlg->Show(true);
    }

    // A pending change appends a space and an asterisk to this title.
    QString caption() const { return dlg->formWindow()->windowTitle(); }
    ListItem user(const QString& key) const { return dlg->lvUsers()->item(key); }
    // The item subitem holds the entry's mask as decimal text.
    QString mask(const QString& key) const { return user(key).subItemText("item"); }
    // shift goes straight to the selection, and the remove test passes 2 to add rows to it. The
    // click handler then runs, as a mouse click would, to show that row's rights.
    void select(const QString& key, int shift = 0) {
        dlg->lvUsers()->setSelectedItem(user(key), shift);
        dlg->lvUsers_ItemClick();
    }
    // The user's toggle of a rights row's box.
    void toggle(int bit) {
        // Rights rows are keyed by their bit followed by C; toggleCheck acts as the user's tick,
        // which is what fires the rules.
        dlg->lvPermissions()->toggleCheck(dlg->lvPermissions()->item(QString::number(bit) + "C"));
    }
    QStringList rightsKeys() const {
        QStringList keys;
        for (int i = 0; i < dlg->lvPermissions()->count(); ++i)
            keys << dlg->lvPermissions()->itemAt(i).key();
        return keys;
    }
    // Keys of the ticked rows, in display order.
    QStringList ticked() const {
        QStringList keys;
        for (int i = 0; i < dlg->lvPermissions()->count(); ++i)
            if (dlg->lvPermissions()->itemAt(i).checked())
                keys << dlg->lvPermissions()->itemAt(i).key();
        return keys;
    }
    QPushButton* button(const char* name) const {
        return dlg->formWindow()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The waiting label the timer writes.
    QString status() const {
        return dlg->formWindow()->findChild<QLabel*>(QStringLiteral("lblUpdatingPerms"))->text();
    }

    FakeForms forms;
    std::shared_ptr<cls_Language> lang = std::make_shared<cls_Language>();
    std::shared_ptr<frmPermissions> dlg;
    QStringList sent, entireTexts, errors;
    QString captionAtEvent;
    // When set, UpdateSecurity calls ChangesCompleted before returning.
    bool answerAtOnce = false;
};

TEST_F(PermissionsTest, LoadListsTheEntriesAndShowsTheFirstRowsRights) {
    open(kAnnsFolder);
    KeyedList* users = dlg->lvUsers();
    ASSERT_EQ(users->count(), 4);
    struct Row {
        const char *key, *text, *icon, *item, *owner, *admin;
    };
    // The owner's row text is the name, two spaces and the owner word.
    const QString owner = QStringLiteral("Ann  ") + lang->GetString("DM.Owner");
    const QString all = lang->GetString("DM.AllUsr");
    // The everyone row is keyed all, groups are keyed group plus ID, users user plus ID, and item
    // holds the mask as loaded.
    const Row rows[] = {{"all", "", "group", "3", "false", "false"},
                        {"group2", "Staff", "group", "15", "false", "false"},
                        {"user7", "", "user", "4095", "true", "false"},
                        {"user8", "Bob", "user", "7", "false", "false"}};
    for (int i = 0; i < 4; ++i) {
        const ListItem row = users->itemAt(i);
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(row.key(), rows[i].key);
        EXPECT_EQ(row.text(), i == 0 ? all : i == 2 ? owner : QString::fromLatin1(rows[i].text));
        EXPECT_EQ(row.smallIcon(), rows[i].icon);
        EXPECT_EQ(row.subItemText("item"), rows[i].item);
        EXPECT_EQ(row.subItemText("owner"), rows[i].owner);
        EXPECT_EQ(row.subItemText("isadmin"), rows[i].admin);
    }
    // The first row ("all", 3) is shown and selected; the ticks of the load ran no rule.
    EXPECT_EQ(users->selectedItem().key(), "all");
    EXPECT_TRUE(users->selectedItem().selected());
    // 3 = 1 + 2, so rows 1C and 2C are ticked.
    EXPECT_EQ(ticked(), QStringList({"1C", "2C"}));
    EXPECT_EQ(caption(), "Permissions: plans");
    EXPECT_FALSE(button("cmdApply")->isEnabled());
    EXPECT_EQ(button("cmdAdd")->text(), lang->GetString("DM.AddEllipses"));
    // The seventh rights row joins two labels under one box.
    EXPECT_EQ(dlg->lvPermissions()->itemAt(6).text(),
              "  " + lang->GetString("DM.Delete") + " / " + lang->GetString("DM.VC.Purge"));
    // The open made exactly one show, and it was modal.
    EXPECT_EQ(forms.dialogs.shows.size(), 1);
    EXPECT_TRUE(forms.dialogs.shows[0].modal);
}

TEST_F(PermissionsTest, TheAdministratorsRowShowsFullAccessAndIsReadOnly) {
    // Root is given mask 3 in the item XML.
    open(
        QStringLiteral(R"(<folder ID="12" OwnerID="7" OwnerName="Ann" OwnerGroup="2">)"
                       R"(<User UserID="1" Name="Root" AccessType="3" UsersGroup="1"/></folder>)"));
    // Yet its row shows 4095 and is flagged as an administrator.
    EXPECT_EQ(mask("user1"), "4095");
    EXPECT_EQ(user("user1").subItemText("isadmin"), "true");
    EXPECT_EQ(mask("user7"), "4095"); // the owner, added by the permission set
    // The administrator's row and the owner's row both leave the rights list, Add and Remove
    // disabled.
    select("user1");
    EXPECT_FALSE(dlg->lvPermissions()->isEnabled());
    EXPECT_FALSE(button("cmdAdd")->isEnabled());
    EXPECT_FALSE(button("cmdRemove")->isEnabled());
    select("user7");
    EXPECT_FALSE(dlg->lvPermissions()->isEnabled());
}

TEST_F(PermissionsTest, TheRightsRowsFollowTheItemTypeAndVersionControl) {
    // A folder with version control has twelve rows, with 2048 placed before 256 and 1024; without
    // version control 256 and 1024 go. A file has no 2, 32, 2048 or 8192 rows. Type names match in
    // any case, and an unknown type gets no rows.
    struct Case {
        const char* root;
        bool vc;
        QStringList keys;
    } cases[] = {
        {"folder",
         true,
         {"1C", "2C", "4C", "8C", "16C", "32C", "64C", "2048C", "256C", "1024C", "128C", "8192C"}},
        {"Folder", false, {"1C", "2C", "4C", "8C", "16C", "32C", "64C", "2048C", "128C", "8192C"}},
        {"file", true, {"1C", "4C", "8C", "16C", "64C", "256C", "1024C", "128C"}},
        {"FILE", false, {"1C", "4C", "8C", "16C", "64C", "128C"}},
        {"drawer", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        open(bobsItem(QString::fromLatin1(c.root), 7), c.vc);
        EXPECT_EQ(rightsKeys(), c.keys);
    }
    // The last open was the unknown type, so its list stays empty.
    EXPECT_EQ(dlg->lvPermissions()->count(), 0);
}

TEST_F(PermissionsTest, WithoutTheRightToChangeNothingCanBeEdited) {
    // allow is false: even the everyone row and Bob's row are read only.
    open(kAnnsFolder, true, false);
    for (const char* key : {"all", "user8"}) {
        select(key);
        EXPECT_FALSE(dlg->lvPermissions()->isEnabled()) << key;
        EXPECT_FALSE(button("cmdAdd")->isEnabled()) << key;
        EXPECT_FALSE(button("cmdRemove")->isEnabled()) << key;
    }
}

TEST_F(PermissionsTest, TheTickRulesRunOnTheUsersTogglesOnly) {
    // Each case loads Bob alone at start, selects him, toggles bit, then reads his mask and ticks.
    // Adding 16 to 7 gives 31, because ticking 16 also ticks 8. On a file there is no 2 row, so 7
    // counts as 5 and the same toggle gives 29. Ticking 256 adds the unshown 512: 7 + 256 + 512 =
    // 775. Unticking 2 from 4095 leaves 129, read and change permissions only. Unticking 1 also
    // unticks 128, giving 3966. Unticking 8 also unticks 16, giving 4071.
    struct Case {
        const char* label;
        const char* type;
        bool vc;
        int start;
        int bit;
        int mask;           // Bob's mask afterwards
        QStringList ticked; // the rows ticked afterwards
    } cases[] = {
        {"redline ticks list and open", "folder", true, 7, 16, 31, {"1C", "2C", "4C", "8C", "16C"}},
        {"on a file only open", "file", true, 7, 16, 29, {"1C", "4C", "8C", "16C"}},
        {"check-in ticks list and takes 512",
         "folder",
         true,
         7,
         256,
         775,
         {"1C", "2C", "4C", "256C"}},
        {"change permissions ticks read", "folder", false, 2, 128, 131, {"1C", "2C", "128C"}},
        {"untick list unticks what needs it", "folder", true, 4095, 2, 129, {"1C", "128C"}},
        {"untick list without version control",
         "folder",
         false,
         2303 | 8192,
         2,
         8321,
         {"1C", "128C", "8192C"}},
        {"untick read unticks change permissions",
         "folder",
         true,
         4095,
         1,
         3966,
         {"2C", "4C", "8C", "16C", "32C", "64C", "2048C", "256C", "1024C"}},
        {"untick open unticks redline",
         "folder",
         true,
         4095,
         8,
         4071,
         {"1C", "2C", "4C", "32C", "64C", "2048C", "256C", "1024C", "128C"}},
        {"untick of an unnamed row",
         "folder",
         true,
         4095,
         64,
         4031,
         {"1C", "2C", "4C", "8C", "16C", "32C", "2048C", "256C", "1024C", "128C"}},
        {"all ticked, folder with vc", "folder", true, 4094, 1, 4095, {}},
        {"all ticked with prevail", "folder", true, 12286, 1, 12287, {}},
        {"all ticked, folder without vc", "folder", false, 4094, 1, 2303, {}},
        {"all ticked, file with vc", "file", true, 4094, 1, 2013, {}},
        {"all ticked, file without vc", "file", false, 4094, 1, 221, {}},
        {"a full file entry at its first edit", "file", true, 4095, 64, 1949, {}},
    };
    // The all-ticked cases rebuild the whole mask from the rows the type shows. For a folder with
    // version control 4094 + 1 gives 4095, or 12287 when 8192 was set; without version control it
    // is 2303, with no 256, 512 or 1024. A file gives 2013 (no 2, 32 or 2048), or 221 without
    // version control. A full file entry unticking 64 gives 2013 - 64 = 1949.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        open(bobsItem(QString::fromLatin1(c.type), c.start), c.vc);
        select("user8");
        toggle(c.bit);
        EXPECT_EQ(mask("user8").toInt(), c.mask);
        // Cases with an empty list skip the tick check.
        if (!c.ticked.isEmpty()) {
            EXPECT_EQ(ticked(), c.ticked);
        }
        // A toggle never leaves a rights row selected.
        EXPECT_TRUE(dlg->lvPermissions()->selectedItems().isEmpty());
    }
}

TEST_F(PermissionsTest, TicksSetByCodeRunNoRule) {
    open(bobsItem("folder", 519)); // 512 without 256: the check-in row shows unticked
    select("user8");
    // Selecting Bob only shows his ticks: 256 stays unticked, the mask stays 519 and nothing is
    // marked pending.
    EXPECT_EQ(ticked(), QStringList({"1C", "2C", "4C"}));
    EXPECT_EQ(mask("user8"), "519");
    EXPECT_EQ(caption(), "Permissions: plans");
    EXPECT_FALSE(button("cmdApply")->isEnabled());
}

TEST_F(PermissionsTest, RemoveNeverTakesTheOwnersRow) {
    open(kAnnsFolder);
    // Everyone is selected first, and the other three rows are added with shift 2.
    select("all");
    for (const char* key : {"group2", "user7", "user8"})
        dlg->lvUsers()->setSelectedItem(user(key), 2);
    dlg->cmdRemove_Click();
    // The owner's row survives while the three others go, and the caption marks the change.
    ASSERT_EQ(dlg->lvUsers()->count(), 1);
    EXPECT_EQ(dlg->lvUsers()->itemAt(0).key(), "user7");
    EXPECT_EQ(caption(), "Permissions: plans *");
}

TEST_F(PermissionsTest, TheCaptionAndApplyShowTheRealDifference) {
    // A file loaded at 7 shows no 2 row.
    open(bobsItem("file", 7));
    select("user8");
    toggle(16); // 1 + 4 + 8 + 16
    EXPECT_EQ(caption(), "Permissions: plans *");
    EXPECT_TRUE(button("cmdApply")->isEnabled());
    toggle(16);
    toggle(8); // back to 1 + 4: the file shows no list row, so the mask is 5, not 7
    EXPECT_EQ(mask("user8"), "5");
    // 5 differs from the loaded 7, so the change stays marked.
    EXPECT_EQ(caption(), "Permissions: plans *");

    // On a folder the same steps come back to the loaded 7: no asterisk, and Apply is disabled
    // again.
    open(kAnnsFolder);
    select("user8");
    toggle(16);
    EXPECT_EQ(caption(), "Permissions: plans *");
    toggle(16);
    toggle(8);
    EXPECT_EQ(mask("user8"), "7");
    EXPECT_EQ(caption(), "Permissions: plans");
    EXPECT_FALSE(button("cmdApply")->isEnabled());

    // After Apply the compare is against the applied state: undoing is a change again.
    toggle(16);
    // Answering no to the folder question still sends, and the applied state becomes the new base
    // for the compare.
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    dlg->cmdApply_Click();
    EXPECT_EQ(sent.size(), 1);
    EXPECT_EQ(caption(), "Permissions: plans");
    toggle(16);
    toggle(8);
    EXPECT_EQ(caption(), "Permissions: plans *");
    EXPECT_TRUE(button("cmdApply")->isEnabled());
}

TEST_F(PermissionsTest, ApplyOnAFolderAsksWhetherTheChangeReachesItsContents) {
    // Only the changed entry is sent, with Propagate True for the Yes answer and ForDeletion
    // False.
    const QString changesYes = QStringLiteral(
        R"(<folder ID="12" OwnerID="7" Propagate="True">)"
        R"(<User UserID="8" Name="Bob" AccessType="31" UsersGroup="" ForDeletion="False"/></folder>)");
    open(kAnnsFolder);
    select("user8");
    toggle(16);
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    dlg->cmdApply_Click();
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    // The question's two placeholders take two CR LF pairs and one CR LF.
    EXPECT_EQ(forms.msgBox.calls[0].text, lang->GetString("DM.Propagate", kCrLf + kCrLf, kCrLf));
    EXPECT_EQ(forms.msgBox.calls[0].title, lang->GetString("DM.ConfPermChange"));
    EXPECT_EQ(forms.msgBox.calls[0].buttons, 3);
    EXPECT_EQ(forms.msgBox.calls[0].icon, 32);
    ASSERT_EQ(sent, QStringList{changesYes});
    // The entire text ends without a CR LF and starts with the folder element, without its owner
    // name.
    EXPECT_FALSE(entireTexts[0].endsWith(kCrLf));
    EXPECT_TRUE(entireTexts[0].startsWith(R"(<folder ID="12" OwnerID="7">)"));
    // The caption was already cleared by the time UpdateSecurity ran.
    EXPECT_EQ(captionAtEvent, "Permissions: plans");
    // The hourglass stays until the page answers; after a Yes, the timer meanwhile writes the
    // waiting text.
    EXPECT_EQ(mousePointer(dlg->formWindow()), MousePointer::Hourglass);
    dlg->tmrPerm_Timer();
    EXPECT_EQ(status(), lang->GetString("DM.UpdatingPerms"));
    dlg->ChangesCompleted();
    EXPECT_EQ(mousePointer(dlg->formWindow()), MousePointer::Default);
    // The answer to an Apply leaves the dialog loaded.
    EXPECT_TRUE(dlg->isLoaded());

    // No: "False", the hourglass, no waiting text.
    toggle(16);
    // No sends Propagate False; the hourglass still shows, but the timer writes nothing.
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    dlg->cmdApply_Click();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[1].contains(R"(Propagate="False")"));
    EXPECT_EQ(mousePointer(dlg->formWindow()), MousePointer::Hourglass);
    dlg->tmrPerm_Timer();
    EXPECT_EQ(status(), "");

    // Cancel: nothing sent, the edit kept.
    toggle(16);
    // Cancel sends nothing and keeps the pending mark.
    forms.msgBox.answers = {MsgBoxResult::vbCancel};
    dlg->cmdApply_Click();
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(caption(), "Permissions: plans *");
}

TEST_F(PermissionsTest, ApplyOnAFileAsksNothing) {
    // The file item is given Ann as owner.
    open(bobsItem("file", 7)
             .replace(R"(OwnerID="")", R"(OwnerID="7")")
             .replace(R"(OwnerName="")", R"(OwnerName="Ann")"));
    select("user8");
    toggle(16);
    // No message box is scripted and none is shown; the change goes with Propagate False and
    // without the hourglass.
    dlg->cmdApply_Click();
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(R"(Propagate="False")"));
    EXPECT_EQ(mousePointer(dlg->formWindow()), MousePointer::Default);
}

TEST_F(PermissionsTest, SomeEntryMustKeepTheRightToChangePermissions) {
    // Bob is the only entry, and his 7 lacks 128, so after the toggle no entry can change
    // permissions.
    open(bobsItem("folder", 7));
    select("user8");
    toggle(16);
    // OK is stopped by an information box, buttons 0 and icon 64, before anything is sent.
    dlg->cmdOK_Click();
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, lang->GetString("DM.OneUsrGrpChg"));
    EXPECT_EQ(forms.msgBox.calls[0].title, lang->GetString("DM.ConfPermChange"));
    EXPECT_EQ(forms.msgBox.calls[0].buttons, 0);
    EXPECT_EQ(forms.msgBox.calls[0].icon, 64);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(dlg->isLoaded());

    // The stopped OK no longer marks the dialog for closing: a later Apply's answer keeps it.
    toggle(128);
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    dlg->cmdApply_Click();
    ASSERT_EQ(sent.size(), 1);
    // The answer to that Apply leaves the dialog open.
    dlg->ChangesCompleted();
    EXPECT_TRUE(dlg->isLoaded());
}

TEST_F(PermissionsTest, OkClosesAtOnceOrWhenThePageAnswers) {
    open(kAnnsFolder);
    // With nothing pending, OK unloads at once and sends nothing.
    dlg->cmdOK_Click(); // nothing pending
    EXPECT_FALSE(dlg->isLoaded());
    EXPECT_TRUE(sent.isEmpty());

    // The page answers inside UpdateSecurity: the dialog unloads there, OK does nothing more.
    open(kAnnsFolder);
    answerAtOnce = true;
    select("user8");
    toggle(16);
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    // Yes to the folder question sends, and the immediate answer unloads the dialog inside
    // UpdateSecurity; OK then shows nothing more and raises no error.
    dlg->cmdOK_Click();
    EXPECT_EQ(sent.size(), 1);
    EXPECT_FALSE(dlg->isLoaded());
    EXPECT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_TRUE(errors.isEmpty());

    // An OK stopped at the folder question keeps the dialog open after a later Apply's answer.
    open(kAnnsFolder);
    answerAtOnce = false;
    select("user8");
    toggle(16);
    // OK is cancelled at the folder question; the later Apply then takes the No answer.
    forms.msgBox.answers = {MsgBoxResult::vbCancel, MsgBoxResult::vbNo};
    dlg->cmdOK_Click();
    EXPECT_TRUE(dlg->isLoaded());
    dlg->cmdApply_Click();
    dlg->ChangesCompleted();
    EXPECT_TRUE(dlg->isLoaded());

    // An OK that sent waits for the answer, which closes the dialog.
    toggle(16);
    // This OK sends after No and keeps the dialog loaded until ChangesCompleted.
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    dlg->cmdOK_Click();
    EXPECT_TRUE(dlg->isLoaded());
    dlg->ChangesCompleted();
    EXPECT_FALSE(dlg->isLoaded());

    open(kAnnsFolder);
    dlg->cmdCancel_Click();
    EXPECT_FALSE(dlg->isLoaded());
    // sent is kept across opens: one entry from the immediate answer, one from the Apply, one from
    // the last OK; Cancel adds none.
    EXPECT_EQ(sent.size(), 3);
}

TEST_F(PermissionsTest, TheWaitingTextCountsDotsInACycleOfEleven) {
    // The timer text has eleven states: bare, then one to ten dots, then bare again.
    open(kAnnsFolder);
    select("user8");
    toggle(16);
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    dlg->cmdApply_Click();
    const QString waiting = lang->GetString("DM.UpdatingPerms");
    QStringList shown;
    for (int i = 0; i < 13; ++i) {
        dlg->tmrPerm_Timer();
        shown << status();
    }
    EXPECT_EQ(shown[0], waiting);
    for (int dots = 1; dots <= 10; ++dots)
        EXPECT_EQ(shown[dots], waiting + QString(dots, '.'));
    // Tick 11 wraps to the bare text, and tick 12 starts the dots again.
    EXPECT_EQ(shown[11], waiting);
    EXPECT_EQ(shown[12], waiting + ".");
    dlg->ChangesCompleted();
    // Once the changes are completed, a set ShowUserFolderPermission is what the timer writes.
    dlg->ShowUserFolderPermission = QStringLiteral("The folder's rights prevail");
    dlg->tmrPerm_Timer();
    EXPECT_EQ(status(), "The folder's rights prevail");

    // The counter is kept between waits (it stands at 1).
    dlg->ShowUserFolderPermission.clear();
    dlg->tmrPerm_Timer();
    toggle(16);
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    dlg->cmdApply_Click();
    // The new wait shows the bare text, nine more ticks reach nine dots, and the tenth wraps. That
    // is one short of a fresh cycle, because the count carried over.
    dlg->tmrPerm_Timer();
    EXPECT_EQ(status(), waiting);
    for (int i = 0; i < 9; ++i)
        dlg->tmrPerm_Timer();
    EXPECT_EQ(status(), waiting + QString(9, '.'));
    dlg->tmrPerm_Timer();
    EXPECT_EQ(status(), waiting);
}

TEST_F(PermissionsTest, ThePickerOffersTheUserListAndAddsThePicks) {
    open(kAnnsFolder);
    select("user8");
    QStringList candidates, candidateTags;
    // Runs while the picker's modal show is open, reading its candidates and making the picks.
    forms.dialogs.onModal = [&](QWidget*) {
        frmUserList* picker = dlg->userListForm();
        KeyedList* list = picker->lvUsersAndGroups();
        for (int i = 0; i < list->count(); ++i) {
            candidates << list->itemAt(i).key() + "=" + list->itemAt(i).text();
            candidateTags << list->itemAt(i).tag();
        }
        EXPECT_EQ(picker->formWindow()->windowTitle(), lang->GetString("DM.SelUG"));
        // Cy twice (Add, then a double-click), Root, and "all", which the dialog has already.
        list->setSelectedItem(list->item("user9"));
        picker->cmdAdd_Click();
        picker->lvUsersAndGroups_DblClick();
        list->setSelectedItem(list->item("user1"));
        list->setSelectedItem(list->item("all"), 2);
        picker->cmdAdd_Click();
        // Cy added twice, Root and everyone still make three selections.
        EXPECT_EQ(picker->lvSelections()->count(), 3);
        // Each column click reverses the sort.
        picker->lvUsersAndGroups_ColumnClick();
        EXPECT_EQ(list->itemAt(0).key(), "user1"); // descending: Root first
        picker->lvUsersAndGroups_ColumnClick();
        EXPECT_EQ(list->itemAt(0).key(), "user9"); // ascending: Cy first
        picker->cmdOK_Click();
        return 0;
    };
    dlg->cmdAdd_Click();
    // Admin, user 10, is not offered; each user's tag names its users group, and groups carry
    // none.
    EXPECT_EQ(candidates, QStringList({"all=" + lang->GetString("DM.AllUsr"), "group3=Guests",
                                       "user1=Root", "user9=Cy"}));
    EXPECT_EQ(candidateTags, QStringList({"", "", "usersgroup1", "usersgroup3"}));
    // 4 + Cy + Root = 6: everyone is not added a second time.
    ASSERT_EQ(dlg->lvUsers()->count(), 6);
    // A picked entry starts at 4095.
    EXPECT_EQ(mask("user9"), "4095");
    EXPECT_EQ(user("user9").subItemText("owner"), "false");
    EXPECT_EQ(user("user9").subItemText("isadmin"), "false");
    EXPECT_EQ(user("user9").smallIcon(), "user");
    EXPECT_EQ(user("user1").subItemText("isadmin"), "true");
    EXPECT_FALSE(dlg->userListForm()->isLoaded());
    EXPECT_EQ(caption(), "Permissions: plans *");
    EXPECT_TRUE(button("cmdApply")->isEnabled());

    // Apply sends the new entries, with each users group taken from the user list.
    dlg->cmdApply_Click();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(
        R"(<User UserID="9" Name="Cy" AccessType="4095" UsersGroup="3" ForDeletion="False"/>)"))
        << sent[0].toStdString();
    EXPECT_TRUE(sent[0].contains(R"(<User UserID="1" Name="Root" AccessType="4095")"));
}

TEST_F(PermissionsTest, ThePickerWithoutAUserListOffersAllUsersAndCancelAddsNothing) {
    open(kAnnsFolder);
    // With this unreadable user list, the picker offers a single row.
    dlg->XMLUserList = QStringLiteral("<UserList");
    int offered = -1;
    forms.dialogs.onModal = [&](QWidget*) {
        frmUserList* picker = dlg->userListForm();
        offered = picker->lvUsersAndGroups()->count();
        picker->lvUsersAndGroups()->setSelectedItem(picker->lvUsersAndGroups()->itemAt(0));
        picker->cmdAdd_Click();
        // Cancel discards the Add: four entries and no asterisk.
        picker->cmdCancel_Click();
        return 0;
    };
    dlg->cmdAdd_Click();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(dlg->lvUsers()->count(), 4);
    EXPECT_EQ(caption(), "Permissions: plans");
}

TEST_F(PermissionsTest, TrappedFailuresReachThePageWithTheirPlace) {
    // Bob's mask does not fit 16 bits: the rebuild fails on his row.
    open(bobsItem("folder", 40000)
             .replace(R"(UserID="8")", R"(UserID="18")")
             .replace(R"(<User )", R"(<Group GroupID="all" AccessType="3"/><User )"));
    // Toggling 4 on everyone's row rebuilds the collection, and Bob's 40000, past the signed
    // 16-bit limit of 32767, makes it fail; the report carries number 6 and the place
    // UpadateCollection.
    toggle(4); // on "all", the selected row
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("<Number>6</Number>"));
    EXPECT_TRUE(errors[0].contains(" UpadateCollection</Description>")) << errors[0].toStdString();

    // A users row without its mask: the tick handler itself fails.
    open(kAnnsFolder);
    // A row added by hand has no mask subitem. It is selected without ItemClick, so the toggle
    // handler itself fails and names lvPermissions_ItemClick.
    dlg->lvUsers()->setSelectedItem(dlg->lvUsers()->addItem("user99", "Nobody"));
    errors.clear();
    toggle(4);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(" lvPermissions_ItemClick()</Description>"))
        << errors[0].toStdString();
}

TEST_F(PermissionsTest, ResizingKeepsTheMinimumAndTheListsBesideEachOther) {
    // Geometry is kept in whole pixels: each figure is right within one (15 twips).
    open(kAnnsFolder);
    QWidget* w = dlg->formWindow();
    KeyedList* users = dlg->lvUsers();
    KeyedList* rights = dlg->lvPermissions();
    twips::setWidth(w, 9000);
    twips::setHeight(w, 6000);
    dlg->Form_Resize();
    // At 9000 by 6000 twips, the rights list keeps its 2835 width and sits 100 from the right
    // edge, at left 6065; the users list fills the space up to 100 before it.
    EXPECT_NEAR(twips::left(rights), 9000 - 100 - 2835, 15);
    EXPECT_NEAR(twips::width(rights), 2835, 15);
    EXPECT_NEAR(twips::width(users), twips::left(rights) - 100 - twips::left(users), 15);
    EXPECT_NEAR(twips::top(users) + twips::height(users), 6000 - 555 - 10, 15);
    // Both lists end 555 + 10 twips above the bottom.
    EXPECT_NEAR(twips::top(rights) + twips::height(rights), 6000 - 555 - 10, 15);

    twips::setWidth(w, 9000);
    twips::setHeight(w, 3000); // too low: both sides go back to the minimum
    dlg->Form_Resize();
    // Width 9000 was wide enough, yet it is reset too: 7380 by 5085, with the rights list at 7380
    // - 100 - 2835 = 4445.
    EXPECT_NEAR(twips::width(w), 7380, 15);
    EXPECT_NEAR(twips::height(w), 5085, 15);
    EXPECT_NEAR(twips::left(rights), 7380 - 100 - 2835, 15);
}

} // namespace
} // namespace test_frmpermissions
