// Captions: menu captions, tool tips, column texts and the link buttons, from the page's
// language, as version control and the display mode allow. The captions are built on widgets of
// their own; the display mode comes from a load, so that case builds them over the layout.
#include "docmgmt/control/controlcaptions.h"
#include "partfixture.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

#include <QPushButton>

namespace test_captions {
namespace {

// Every key the captions use, each with the text "<key>!" so a test sees which key gave a text.
const QStringList kKeys = {"DM.PermsEllipsis",
                           "DM.Rename",
                           "DM.Cut",
                           "DM.Paste",
                           "DM.Delete",
                           "DM.Subscribe",
                           "DM.MnuUpload",
                           "DM.MnuAddWebLink",
                           "DM.MnuView",
                           "DM.LgIcons",
                           "DM.SmIcons",
                           "DM.List",
                           "DM.Details",
                           "DM.Thumbnails",
                           "DM.MnuNew",
                           "DM.MnuFolder",
                           "DM.MnuOpen",
                           "DM.MnuOpenTessor",
                           "DM.MnuOpenWindows",
                           "DM.DownloadEllipsis",
                           "DM.Comments",
                           "DM.Props",
                           "DM.Name",
                           "DM.Number",
                           "DM.Title",
                           "DM.Desc",
                           "DM.Size",
                           "DM.Type",
                           "DM.UploadDate",
                           "DM.VC.Revision",
                           "DM.VC.CheckedOutTo",
                           "DM.VC.ViewDeleted",
                           "DM.VC.CheckOut",
                           "DM.VC.CheckIn",
                           "DM.VC.History",
                           "DM.VC.Undo",
                           "DM.VC.VersionControl",
                           "DM.Search",
                           "DM.Refresh",
                           "DM.NewFolder",
                           "DM.AddWebLink",
                           "DM.Upload",
                           "DM.Perms",
                           "DM.Download",
                           "DM.OpenTessor",
                           "DM.OpenWindows",
                           "DM.AboutDM",
                           "DM.SelCols",
                           "DM.ChgView",
                           "DM.Add",
                           "DM.Remove"};

// Builds the language document for SetLanguageStrings, with one element per key in kKeys named
// after the key and holding the key plus "!" in v; keys in without are left out so a test can make
// them missing. For example, language({"DM.Cut"}) gives every element except the one for DM.Cut.
QString language(const QStringList& without = {}) {
    QString xml = "<Lang>";
    // The pattern uses %1 twice, so one arg fills both the element name and its value.
    for (const QString& key : kKeys)
        if (!without.contains(key))
            xml += QString("<%1 v=\"%1!\"/>").arg(key);
    // The document is always closed, so an empty kKeys or a without that names every key still
    // gives a well-formed <Lang></Lang>.
    return xml + "</Lang>";
}

// Builds a one-folder load document for the layout, the folder the session user's IDs 5 and 3 are
// read from. A null mode leaves out the Mode attribute, which is the first case of the
// display-mode test; any other mode, such as "2", gives Mode="2".
QString folderXml(const QString& mode) {
    // The raw strings keep the attribute quotes unescaped; the two pieces join into one tag, and
    // the mode attribute, when there is one, goes at its end.
    return QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                   R"(CurrentUserID="5" CurrentGroupID="3" %1/>)")
        .arg(mode.isNull() ? QString() : QString("Mode=\"%1\"").arg(mode));
}

// Menu item, expected key.
const QList<QPair<QString, QString>> kMenuKeys = {{"mnuRootPermissions", "DM.PermsEllipsis"},
                                                  {"mnuTreePermissions", "DM.PermsEllipsis"},
                                                  {"mnuListPermissions", "DM.PermsEllipsis"},
                                                  {"mnuRootRename", "DM.Rename"},
                                                  {"mnuRename", "DM.Rename"},
                                                  {"mnuFileRename", "DM.Rename"},
                                                  {"mnuCut", "DM.Cut"},
                                                  {"mnuFileCut", "DM.Cut"},
                                                  {"mnuPaste", "DM.Paste"},
                                                  {"mnuListPaste", "DM.Paste"},
                                                  {"mnuDelete", "DM.Delete"},
                                                  {"mnuFileDelete", "DM.Delete"},
                                                  {"mnuTreeSubscribe", "DM.Subscribe"},
                                                  {"mnuUpload", "DM.MnuUpload"},
                                                  {"mnuLink", "DM.MnuAddWebLink"},
                                                  {"mnuView", "DM.MnuView"},
                                                  {"mnuViewItem(1)", "DM.LgIcons"},
                                                  {"mnuToolViewItem(1)", "DM.LgIcons"},
                                                  {"mnuViewItem(2)", "DM.SmIcons"},
                                                  {"mnuToolViewItem(2)", "DM.SmIcons"},
                                                  {"mnuViewItem(3)", "DM.List"},
                                                  {"mnuToolViewItem(3)", "DM.List"},
                                                  {"mnuViewItem(4)", "DM.Details"},
                                                  {"mnuToolViewItem(4)", "DM.Details"},
                                                  {"mnuViewItem(5)", "DM.Thumbnails"},
                                                  {"mnuToolViewItem(5)", "DM.Thumbnails"},
                                                  {"mnuNew", "DM.MnuNew"},
                                                  {"mnuFolder", "DM.MnuFolder"},
                                                  {"mnuOpen", "DM.MnuOpen"},
                                                  {"mnuOpenWithTessor", "DM.MnuOpenTessor"},
                                                  {"mnuOpenWithNative", "DM.MnuOpenWindows"},
                                                  {"mnuFileDownload", "DM.DownloadEllipsis"},
                                                  {"mnuFileComments", "DM.Comments"},
                                                  {"mnuFileProperties", "DM.Props"},
                                                  {"mnuColName", "DM.Name"},
                                                  {"mnuColNumber", "DM.Number"},
                                                  {"mnuColTitle", "DM.Title"},
                                                  {"mnuColDescription", "DM.Desc"},
                                                  {"mnuColSize", "DM.Size"},
                                                  {"mnuColType", "DM.Type"},
                                                  {"mnuColUploadDate", "DM.UploadDate"}};

// Column key on the file lists, with the expected key of its text. These are the same seven keys
// as the mnuCol menu items above.
const QList<QPair<QString, QString>> kColumnKeys = {{"Name", "DM.Name"},
                                                    {"Number", "DM.Number"},
                                                    {"Title", "DM.Title"},
                                                    {"Description", "DM.Desc"},
                                                    {"Size", "DM.Size"},
                                                    {"Type", "DM.Type"},
                                                    {"UploadDate", "DM.UploadDate"}};

// FileTool button, expected key.
const QList<QPair<QString, QString>> kEditingTips = {{"refresh", "DM.Refresh"},
                                                     {"newfolder", "DM.NewFolder"},
                                                     {"addurllink", "DM.AddWebLink"},
                                                     {"upload", "DM.Upload"},
                                                     {"cut", "DM.Cut"},
                                                     {"paste", "DM.Paste"},
                                                     {"delete", "DM.Delete"},
                                                     {"permissions", "DM.Perms"},
                                                     {"properties", "DM.Props"}};
// FileTool buttons whose tool tips are set in every display mode, unlike kEditingTips, whose
// buttons the display-mode test finds missing in mode 2.
const QList<QPair<QString, QString>> kAlwaysTips = {{"download", "DM.Download"},
                                                    {"tessorviewer", "DM.OpenTessor"},
                                                    {"nativeviewer", "DM.OpenWindows"},
                                                    {"about", "DM.AboutDM"}};

// The captions are built over the fixture's own ctx and views. A test sets ctx or adds parts to
// the views, loads a language on lang, calls SetLanguage and then reads the texts back from the
// views.
class CaptionsTest : public PartsTest<> {
protected:
    // As a member, this is made before the test body runs, so the vcOn flag and the toolbars a
    // test sets up afterwards are seen only when SetLanguage is called.
    ControlCaptions captions{{.ctx = ctx, .views = views}};
    ControlViews& v = views;
    // Reads a FileTool tool tip through button(), which the tests use for buttons that must exist;
    // findButton is used where a button may be gone.
    QString tip(const char* button) { return v.FileTool->button(button).toolTipText(); }
    // The version-control toolbar and columns as the version-control set-up leaves them.
    void versionControlOn() {
        // Only the flag is set here; the buttons and columns below are what the version-control
        // step of SetLanguage works on.
        ctx.vcOn = true;
        // These five buttons are the ones the version-control step gives tool tips to; without
        // them the step fails, as the error test shows.
        for (const char* key : {"checkout", "checkin", "undo", "history", "viewdeleted"})
            v.VCTool->addButton(key);
        // Each column starts with the text "old" and width 1000, so a test can tell which texts
        // SetLanguage replaced; GUID and User have no caption key and keep "old".
        for (const char* key : {"Name", "Revision", "Title", "Description", "Size", "Type",
                                "UploadDate", "Number", "CheckedOutTo", "GUID", "User"})
            v.FileList->addColumn(key, "old", 1000);
    }
};

// Checks that each menu caption, tool tip and link-button text carries the "!" text of its own
// key, so no two places share the wrong key.
TEST_F(CaptionsTest, EveryTextComesFromItsKey) {
    // Only the language is loaded here; the texts change only once SetLanguage is called.
    lang->SetLanguageStrings(language());
    // Loading the language applies nothing by itself.
    EXPECT_EQ(v.menus.item("mnuCut").caption(), "Cut");
    // SetLanguage is what applies the texts; the assertion above shows that the design caption
    // "Cut" was still in place before this call.
    captions.SetLanguage();
    for (const auto& [menu, key] : kMenuKeys)
        EXPECT_EQ(v.menus.item(menu).caption(), key + "!") << menu.toStdString();
    // The two tip tables are joined, so all thirteen FileTool buttons are checked with one loop.
    for (const auto& [button, key] : kEditingTips + kAlwaysTips)
        EXPECT_EQ(tip(button.toUtf8()), key + "!") << button.toStdString();
    // The fixture loads no folder, so the display mode is unset, and the find tip is set just as
    // it is for mode 0.
    EXPECT_EQ(tip("find"), "DM.Search!"); // no display mode yet counts as 0
    // The ViewTool buttons and the link buttons are set in steps of their own, which are checked
    // apart from the FileTool.
    EXPECT_EQ(v.ViewTool->button("selectcolumns").toolTipText(), "DM.SelCols!");
    EXPECT_EQ(v.ViewTool->button("view").toolTipText(), "DM.ChgView!");
    EXPECT_EQ(v.cmdAddLink->text(), "DM.Add!");
    EXPECT_EQ(v.cmdRemoveLink->text(), "DM.Remove!");
    // Version control is off: its menus keep their design captions and stay hidden.
    EXPECT_EQ(v.menus.item("mnuVCCheckOut").caption(), "Check Out");
    EXPECT_FALSE(v.menus.item("mnuFileRevision").visible());
    // SetLanguage reports failures on the page, so an empty list here means that every step ran
    // without error.
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// No language is loaded, so every lookup gives an empty text and not the key; even design captions
// such as "Cut" are overwritten with "". Compare this with a key missing from a loaded language in
// the next test.
TEST_F(CaptionsTest, BeforeAnyLanguageEveryTextIsEmpty) {
    captions.SetLanguage();
    for (const auto& [menu, key] : kMenuKeys)
        EXPECT_EQ(v.menus.item(menu).caption(), "") << menu.toStdString();
    for (const auto& [button, key] : kEditingTips + kAlwaysTips)
        EXPECT_EQ(tip(button.toUtf8()), "") << button.toStdString();
    // Both lists are checked, because without version control the columns are made on each list.
    for (KeyedList* list : {v.FileList, v.LinkedFileList})
        for (const auto& [column, key] : kColumnKeys)
            EXPECT_EQ(list->columnText(column), "") << column.toStdString();
    EXPECT_EQ(v.cmdAddLink->text(), "");
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// A key absent from a loaded language comes back as the key itself. Only the texts that use that
// key change; DM.Paste, which is still present, keeps its "!" text.
TEST_F(CaptionsTest, AMissingKeyShowsTheKey) {
    lang->SetLanguageStrings(language({"DM.Cut"}));
    captions.SetLanguage();
    EXPECT_EQ(v.menus.item("mnuCut").caption(), "DM.Cut");
    EXPECT_EQ(v.menus.item("mnuFileCut").caption(), "DM.Cut");
    EXPECT_EQ(tip("cut"), "DM.Cut");
    EXPECT_EQ(tip("paste"), "DM.Paste!");
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// Without version control, SetLanguage makes nine columns in a fixed order on both lists: seven
// take their text from keys, and GUID and User take fixed texts with width 0.
TEST_F(CaptionsTest, WithoutVersionControlTheColumnsAreMadeOnBothLists) {
    lang->SetLanguageStrings(language());
    captions.SetLanguage();
    const QList<std::tuple<QString, QString, int>> expected = {
        {"Name", "DM.Name!", 2500},
        {"Number", "DM.Number!", 1500},
        {"Title", "DM.Title!", 1500},
        {"Description", "DM.Desc!", 1500},
        {"Size", "DM.Size!", 1000},
        {"Type", "DM.Type!", 1500},
        {"UploadDate", "DM.UploadDate!", 2000},
        {"GUID", "Thumbnail", 0},
        {"User", "User", 0}};
    for (KeyedList* list : {v.FileList, v.LinkedFileList}) {
        QStringList keys;
        for (const auto& [key, text, width] : expected) {
            keys << key;
            EXPECT_EQ(list->columnText(key), text) << key.toStdString();
            EXPECT_EQ(list->columnWidth(key), width) << key.toStdString();
        }
        // The keys are compared as a list, so a column out of order, missing or made twice fails
        // here.
        EXPECT_EQ(list->columnKeys(), keys);
    }
    // A second run finds the columns there and only sets their texts again.
    lang->SetLanguageStrings(language({"DM.Name"}));
    captions.SetLanguage();
    EXPECT_EQ(v.FileList->columnKeys().size(), 9);
    EXPECT_EQ(v.LinkedFileList->columnText("Name"), "DM.Name");
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// With version control on, no columns are made. FileList already has a Name column, so it gets its
// texts, including Revision and CheckedOutTo. LinkedFileList has only Other, so it is left exactly
// as it was.
TEST_F(CaptionsTest, WithVersionControlOnlyListsWithANameColumnGetTexts) {
    versionControlOn();
    // Other is an existing column without a Name column beside it; its kept text and the unchanged
    // key list show that the list was skipped as a whole.
    v.LinkedFileList->addColumn("Other", "kept", 1000);
    lang->SetLanguageStrings(language());
    captions.SetLanguage();
    EXPECT_EQ(v.FileList->columnText("Name"), "DM.Name!");
    EXPECT_EQ(v.FileList->columnText("Revision"), "DM.VC.Revision!");
    EXPECT_EQ(v.FileList->columnText("CheckedOutTo"), "DM.VC.CheckedOutTo!");
    // GUID has no caption key, so the "old" text set up earlier survives.
    EXPECT_EQ(v.FileList->columnText("GUID"), "old");
    EXPECT_EQ(v.LinkedFileList->columnKeys(), QStringList{"Other"});
    EXPECT_EQ(v.LinkedFileList->columnText("Other"), "kept");
    // With version control on, the Revision and CheckedOutTo menu items become visible and
    // checked, where they were hidden while it was off.
    for (const char* item : {"mnuFileRevision", "mnuFileCheckedOutTo"}) {
        EXPECT_TRUE(v.menus.item(item).visible()) << item;
        EXPECT_TRUE(v.menus.item(item).checked()) << item;
    }
    // Each version-control menu item and toolbar button shares one key; both ViewDeleted menu
    // items use the viewdeleted button's text.
    const QList<std::tuple<QString, QString, QString>> vc = {
        {"mnuVCViewDeleted", "viewdeleted", "DM.VC.ViewDeleted!"},
        {"mnuRootViewDeleted", "viewdeleted", "DM.VC.ViewDeleted!"},
        {"mnuVCCheckOut", "checkout", "DM.VC.CheckOut!"},
        {"mnuVCCheckIn", "checkin", "DM.VC.CheckIn!"},
        {"mnuVCHistory", "history", "DM.VC.History!"},
        {"mnuVCUndo", "undo", "DM.VC.Undo!"}};
    for (const auto& [menu, button, text] : vc) {
        EXPECT_EQ(v.menus.item(menu).caption(), text);
        EXPECT_EQ(v.VCTool->button(button).toolTipText(), text);
    }
    EXPECT_EQ(v.menus.item("mnuVCMain").caption(), "DM.VC.VersionControl!");
    // The later steps ran.
    EXPECT_EQ(tip("find"), "DM.Search!");
    EXPECT_EQ(v.cmdRemoveLink->text(), "DM.Remove!");
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// The vcOn flag is set without versionControlOn, so the version-control toolbar has none of its
// buttons. Step 2 then fails, exactly one error is recorded naming the step, and no later step
// runs.
TEST_F(CaptionsTest, AnErrorStopsTheRestAndNamesItsStep) {
    // Version control on, but its toolbar was never set up: the tool tips of step 2 fail.
    ctx.vcOn = true;
    lang->SetLanguageStrings(language());
    captions.SetLanguage();
    const QStringList errors = page->errorDescriptions();
    ASSERT_EQ(errors.size(), 1);
    // The description ends with the method name and the step number, so a failure can be traced to
    // its step.
    EXPECT_TRUE(errors[0].endsWith(" SetLanguage 2")) << errors[0].toStdString();
    EXPECT_EQ(v.menus.item("mnuCut").caption(), "DM.Cut!"); // step 1 ran
    // Step 6 never ran, so these texts keep what they had before the call, which in the fixture is
    // empty.
    EXPECT_EQ(tip("download"), "");                         // step 6 did not
    EXPECT_EQ(v.cmdAddLink->text(), "");
}

// Cases by display mode. A null mode and "0" set the find tip and the editing tips. "1" and "3"
// set only the editing tips. "2" sets neither, and the editing buttons do not exist then. The tips
// in kAlwaysTips and the link texts are set in every mode.
TEST_F(CaptionsTest, TheDisplayModeDecidesWhichToolTipsAreSet) {
    struct Case {
        QString mode;
        bool find;
        bool editing;
    };
    const Case cases[] = {{QString(), true, true},
                          {"0", true, true},
                          {"1", false, true},
                          {"2", false, false},
                          {"3", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        // The layout applies the load's display mode; the captions are made over its core.
        LayoutParts modeParts(services);
        ControlCaptions modeCaptions{{.ctx = modeParts.ctx, .views = modeParts.views}};
        // The reference points at the page that modeParts owns, so its errors can be read after
        // SetLanguage.
        std::unique_ptr<FakePage>& watcher = modeParts.page;
        // The folder is loaded before SetLanguage, so the display mode from the load is known when
        // the tool tips are chosen.
        modeParts.load(folderXml(c.mode));
        modeParts.lang->SetLanguageStrings(language());
        modeCaptions.SetLanguage();
        Toolbar* tool = modeParts.views.FileTool;
        EXPECT_EQ(tool->button("find").toolTipText(), c.find ? "DM.Search!" : "");
        for (const auto& [button, key] : kEditingTips) {
            // In mode 2 the editing buttons are gone and nothing fails on them.
            if (!c.editing)
                EXPECT_EQ(tool->findButton(button), nullptr) << button.toStdString();
            else
                EXPECT_EQ(tool->button(button).toolTipText(), key + "!") << button.toStdString();
        }
        for (const auto& [button, key] : kAlwaysTips)
            EXPECT_EQ(tool->button(button).toolTipText(), key + "!") << button.toStdString();
        EXPECT_EQ(modeParts.views.cmdAddLink->text(), "DM.Add!");
        // The joined errors are printed on failure, so a failing mode shows which step went wrong.
        EXPECT_TRUE(watcher->errorDescriptions().isEmpty())
            << watcher->errorDescriptions().join("|").toStdString();
    }
}

} // namespace
} // namespace test_captions
