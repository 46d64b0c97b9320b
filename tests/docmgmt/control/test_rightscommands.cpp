// Permissions, properties, subscribe, comments and the file toolbar's dispatcher. The rights
// commands are built with the list pane, the folder tree, version control and cells of the
// test's own; the file toolbar's dispatch stays on the whole control.
#include "partfixture.h"
#include "vcfixture.h"

#include "docmgmt/control/rightscommands.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"

namespace test_rightscommands {
namespace {

using namespace MsgBoxResult;

// The rights commands with the list pane, the folder tree, version control and the test's
// cells, started from the menus and the file toolbar's commands of the parts.
struct RightsParts : ListTreeParts<VCParts> {
    explicit RightsParts(const ControlServices& services) : ListTreeParts<VCParts>(services) {
        cells.captionEdits = false; // the rights commands edit no caption
    }
    ToolCommands toolCommands;
    // Members are built in declaration order, so toolCommands exists before rights is built from
    // it; the other fields are the parts' shared members.
    RightsCommands rights{{.ctx = ctx,
                           .examined = examined,
                           .focus = focus,
                           .channel = channel,
                           .list = fileList,
                           .selection = shown,
                           .tree = folderTree,
                           .menus = views.menus,
                           .toolCommands = toolCommands}};
};

// The file list's rows and the page's requests, on the list under test.
template <class Base> class RightsFixture : public Base {
protected:
    // fileListView is null until the derived fixture's constructor sets it, so list() and row()
    // must not run earlier.
    KeyedList& list() { return *fileListView; }
    ListItem row(const QString& key) { return list().findItem(key); }
    // Sets every row's selected state: listed keys are selected and all others deselected, so an
    // empty list clears the selection.
    void select(const QStringList& keys) {
        for (int i = 0; i < list().count(); ++i)
            list().itemAt(i).setSelected(keys.contains(list().itemAt(i).key()));
    }
    // Each request as its action number, a space and its data, e.g. "4 Param1=10Param2=file";
    // empty data leaves a trailing space, as in "17 ".
    QStringList requestTexts() const {
        QStringList out;
        for (const FakePage::Request& r : this->page->requests)
            out << QString::number(r.action.toInt()) + " " + r.data;
        return out;
    }

    KeyedList* fileListView = nullptr;
};

// The parts loaded with vcStore and version control on, the root listed, the user named "Me".
class RightsTest : public RightsFixture<PartsTest<RightsParts>> {
protected:
    RightsTest() { fileListView = views.FileList; }

    void loadStore(const QString& xml = vcStore()) {
        lang->SetLanguageStrings(QString::fromLatin1(kVCLanguage));
        parts.switchOn();
        parts.loadReportingNothing(xml);
        ctx.currentUserName = "Me";
    }
    // A reply of the page, as the page channel hands it to the handler its part registered.
    void pageReply(int action, const QString& data) {
        parts.channel.ProcessDataFromServer(action, data);
    }
    void selectTreeNode(const QString& key) {
        KeyedTree& tree = *views.FileTree;
        tree.setCurrentItem(tree.node(key));
    }
    void click(const char* menu) { views.menus.item(menu).Click(); }
    std::shared_ptr<FakePermissionsForm> permissions() {
        // Null if the rights commands hold no form, or one other than the fake; the tests check
        // this with ASSERT_TRUE before use.
        return std::dynamic_pointer_cast<FakePermissionsForm>(parts.rights.permissionsForm());
    }
    std::shared_ptr<FakePropertiesForm> properties() {
        return std::dynamic_pointer_cast<FakePropertiesForm>(parts.rights.propertiesForm());
    }
    XmlNode element(const QString& key) { return ctx.folders.GetXMlNode(key); }
    QString attr(const QString& key, const char* name) {
        return element(key).attribute(QLatin1String(name));
    }
    // The thumbnail view with these cells (key, selected); the current cell is 1-based.
    void thumbnails(const QList<ThumbnailCell>& cellList, int current = 0) {
        parts.style.set(ListView::Thumbnails);
        parts.cells.list(cellList, current);
    }

    // A reference into the parts' cell list, so changes the commands make to the cells show here.
    QList<ThumbnailCell>& cells = parts.cells.listed;
};

// The file toolbar's dispatch of the control: the control loaded as RightsTest loads the parts.
class RightsOnControlTest : public RightsFixture<ControlTest> {
protected:
    RightsOnControlTest() { fileListView = ctrl->views().FileList; }

    // The control's own setters do what RightsTest::loadStore does on the parts: language, version
    // control on, load, user name.
    void loadStore(const QString& xml = vcStore()) {
        ctrl->setXMLLanguage(QString::fromLatin1(kVCLanguage));
        ctrl->setVCState("Yes");
        load(xml);
        ctrl->setCurrentUserName("Me");
    }
};

TEST_F(RightsTest, PermissionsAreAskedForOneItemOfThePaneInUse) {
    loadStore();
    struct Case {
        const char* name;
        const char* pane;
        QStringList rows;
        const char* menu;
        QStringList sent;
        int warnings;
    };
    // Folder 2 is current in the tree while the list shows the root: a list menu asks for its one
    // selected row, the tree and root menus for folder 2; two selected rows send nothing and warn
    // once.
    const Case cases[] = {
        {"a file row", "list", {"FI10"}, "mnuListPermissions", {"4 Param1=10Param2=file"}, 0},
        {"the tree pane", "tree", {"FI10"}, "mnuTreePermissions", {"4 Param1=2Param2=folder"}, 0},
        {"two rows", "list", {"FI10", "FI11"}, "mnuListPermissions", {}, 1},
        {"the root menu", "tree", {}, "mnuRootPermissions", {"4 Param1=2Param2=folder"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and boxes are cleared per case, so each case's expectations see only its own
        // click.
        page->clear();
        forms.msgBox.calls.clear();
        selectTreeNode("ID2");
        parts.fileList.LoadListView("ID1", QString(), 0);
        parts.focus.setActivePane(c.pane);
        select(c.rows);
        click(c.menu);
        EXPECT_EQ(requestTexts(), c.sent);
        ASSERT_EQ(forms.msgBox.calls.size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(forms.msgBox.calls[0].text, "One only");
            EXPECT_EQ(forms.msgBox.calls[0].title, "Document Manager");
            EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbExclamation);
        }
    }
}

TEST_F(RightsTest, APermissionsReplyOpensTheDialogModally) {
    // File 10 gets a ParentAccessType attribute before the load; Me is user 5 in the user list,
    // which the dialog gets as CurrentUserID.
    loadStore(
        vcStore().replace(R"(<file ID="10" ParentID="1" Name="plan.dwg")",
                          R"(<file ID="10" ParentID="1" Name="plan.dwg" ParentAccessType="8192")"));
    ctx.xmlUserList = QString(R"(<UserList><User UserID="5" UserName="Me"/></UserList>)");
    parts.enabling.SetUIState("File", "FI10");
    const QString reply =
        R"(<file ID="10" OwnerName="Me"><Group GroupID="all" AccessType="1"/></file>)";
    // A reply of action 4 opens the permissions dialog modally, with the item's name in the
    // caption and the reply text as its permissions.
    pageReply(4, reply);
    ASSERT_TRUE(permissions());
    EXPECT_EQ(dialogs->log.shown, QStringList{"frmPermissions (modal)"});
    EXPECT_EQ(permissions()->Caption, "Permissions of plan.dwg");
    EXPECT_EQ(permissions()->itemPermissions, reply);
    EXPECT_EQ(permissions()->CurrentUserID, 5);
    EXPECT_EQ(permissions()->CurrentGroupID, 2);
    EXPECT_TRUE(permissions()->VCState);
    EXPECT_TRUE(permissions()->AllowChangePermission);
    // The folder-rights line depends on the examined request, so the expectation follows
    // IsFolderPermissionPrevail rather than a fixed text.
    EXPECT_EQ(permissions()->ShowUserFolderPermission,
              parts.examined.request()->IsFolderPermissionPrevail() ? "Folder rights of Me prevail"
                                                                    : "");
    // An item the folder document does not hold: reported, no dialog.
    page->clear();
    pageReply(4, R"(<file ID="99"/>)");
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" Public Sub SetXMLPermissions "));
    // Only the dialog of the first reply is in the log.
    EXPECT_EQ(dialogs->log.shown.size(), 1);
}

TEST_F(RightsTest, AppliedChangesSetTheUsersMaskEverywhereThenGoToThePage) {
    loadStore();
    pageReply(4, R"(<folder ID="2"/>)");
    auto form = permissions();
    ASSERT_TRUE(form);
    // The page answers 8 while the dialog is still raising its event.
    page->onRequest = [&](const FakePage::Request& r) {
        // Answering 8 from inside the request makes the reply arrive before UpdateSecurity
        // returns; changesCompleted shows it reached the dialog.
        if (r.action.toInt() == 8)
            pageReply(8, "");
    };
    // The User entry's AccessType 15, not any Group's, lands on the element, the list row's tag
    // and the tree node's tag; only the changes text goes to the page as Param1.
    form->UpdateSecurity("<changes/>", R"(<folder ID="2"><Group GroupID="all" AccessType="4095"/>)"
                                       R"(<Group GroupID="2" AccessType="31"/>)"
                                       R"(<Group GroupID="7" AccessType="1"/>)"
                                       R"(<User UserID="5" AccessType="15"/></folder>)");
    EXPECT_EQ(requestTexts(), QStringList{"8 Param1=<changes/>"});
    EXPECT_EQ(attr("ID2", "AccessType"), "15");
    EXPECT_EQ(row("ID2").tag(), "15");
    EXPECT_EQ(KeyedTree::tag(views.FileTree->node("ID2")), "15");
    EXPECT_EQ(form->changesCompleted, 1);
    // A user id that is not a number: nothing changes, nothing is sent.
    page->onRequest = nullptr;
    page->clear();
    form->UpdateSecurity("<c/>", R"(<folder ID="2"><Group GroupID="all" AccessType="1"/>)"
                                 R"(<User UserID="5 or 1=1" AccessType="1"/></folder>)");
    // The non-numeric user id gives one reported error; no action 8 goes out and the 15 set before
    // stays.
    EXPECT_EQ(page->count(8), 0);
    EXPECT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_EQ(attr("ID2", "AccessType"), "15");
}

TEST_F(RightsTest, PropertiesFromTheListFillTheDialogAndSaveTheElement) {
    loadStore();
    ctx.xmlUserList = QString(R"(<UserList><User UserID="5" UserName="Me"/></UserList>)");
    list().setSelectedItem(row("FI15"));
    parts.enabling.SetUIState("File", "FI15");
    // The file menu asks with action 22 for the selected file's id; the reply opens the properties
    // dialog.
    click("mnuFileProperties");
    EXPECT_EQ(requestTexts(), QStringList{"22 Param1=15"});
    pageReply(22, R"(<x FileID="15"/>)");
    ASSERT_TRUE(properties());
    EXPECT_EQ(dialogs->log.shown, QStringList{"frmProperties (modal)"});
    FileProperties& p = properties()->properties;
    EXPECT_EQ(p.FileName, "old.dwg");
    // The file's owner is 0, shown as upload user Admin; the parent folder shows as Root.
    EXPECT_EQ(p.UploadUser, "Admin") << "owner 0";
    EXPECT_EQ(p.Key, "FI15");
    EXPECT_EQ(p.PicIndex, "0");
    EXPECT_EQ(p.ParentFolder, "Root");
    EXPECT_TRUE(p.IsCheckedOut);
    EXPECT_EQ(p.XMLXrefs, R"(<x FileID="15"/>)");
    EXPECT_TRUE(properties()->disabledBoxes.isEmpty());
    page->clear();
    p.Title = "New title";
    p.RevNumber = "C";
    p.RevDate = "2024-05-06";
    // Saving sends the whole updated element as action 2 and writes the title and revision number
    // into the row's columns and the revision date onto the element.
    properties()->SaveProperties();
    ASSERT_EQ(page->requests.size(), 1);
    EXPECT_EQ(page->requests[0].action.toInt(), 2);
    EXPECT_EQ(page->requests[0].data, element("FI15").xml());
    EXPECT_TRUE(page->requests[0].data.contains(R"(Title="New title")"));
    EXPECT_EQ(row("FI15").subItemText("title"), "New title");
    EXPECT_EQ(row("FI15").subItemText("RevisionNumber"), "C");
    EXPECT_EQ(attr("FI15", "RevisionDate"), "2024-05-06");
}

TEST_F(RightsTest, PropertiesRefuseAnIdThatIsNotANumberAndLockBoxesWithoutTheRight) {
    loadStore(vcStore().replace(
        R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)",
        R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)"
        R"(<file ID="16" ParentID="1" Name="locked.pdf" Type="pdf" )"
        R"(OwnerID="9" AccessType="1" UserID="9" IsUploaded="True" )"
        R"(Title="" Description="" Size="1" UploadDate="" Number="" )"
        R"(RevisionNumber="" VersionNumber="1" FileStatus="ACTIVE" CheckedOutTo="" )"
        R"(CheckedOutToUserID="" GUID="G16" TNGUID=""/>)"));
    // A FileID that is not a number opens no dialog and is reported once as an error of
    // ShowProperties.
    pageReply(22, R"(<x FileID="1 or 1=1"/>)");
    EXPECT_TRUE(dialogs->log.shown.isEmpty()) << "no dialog";
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" Public Sub ShowProperties "));
    parts.enabling.SetUIState("File", "FI16");
    pageReply(22, R"(<x FileID="16"/>)");
    ASSERT_TRUE(properties());
    // File 16, owned by user 9 with AccessType 1, gets these six boxes disabled and no upload
    // user.
    EXPECT_EQ(properties()->disabledBoxes,
              (QStringList{"txtName", "txtNumber", "txtTitle", "txtDescription", "txtRevNumber",
                           "txtRevDate"}));
    EXPECT_EQ(properties()->properties.UploadUser, "");
}

TEST_F(RightsTest, PropertiesOfACellKeepTheWholeNameBehindAShortCaption) {
    loadStore();
    // One selected cell for file 10 whose caption has spaces around the name; current cell 1.
    thumbnails({{"FI10", "plan.dwg", " plan.dwg ", true}}, 1);
    pageReply(22, R"(<x FileID="10"/>)");
    ASSERT_TRUE(properties());
    // The file name comes from the cell's full name, not its caption, and the picture index is "1"
    // here, where the list row gave "0".
    EXPECT_EQ(properties()->properties.FileName, "plan.dwg");
    EXPECT_EQ(properties()->properties.PicIndex, "1");
    page->clear();
    properties()->properties.FileName = "abcdefghijklmnopqrst";
    properties()->SaveProperties();
    // Worked example: the 20-letter name is kept whole as fullName and in the document, while the
    // caption keeps its first 13 letters plus "...", 16 characters.
    EXPECT_EQ(cells[0].caption, "abcdefghijklm...");
    EXPECT_EQ(cells[0].fullName, "abcdefghijklmnopqrst");
    EXPECT_EQ(attr("FI10", "Name"), "abcdefghijklmnopqrst");
    EXPECT_EQ(page->count(2), 1);
    // A web link shows no size and no version values.
    thumbnails({{"FI13", "site", "site", true}}, 1);
    pageReply(22, R"(<x FileID="13"/>)");
    EXPECT_EQ(properties()->properties.Size, "");
}

TEST_F(RightsTest, SubscribeAndComments) {
    loadStore();
    selectTreeNode("ID3");
    parts.focus.setActivePane("tree");
    // The subscribe question names folder 3, B, and takes the Yes answer; action 18 then carries
    // id 3.
    forms.msgBox.answers = {vbYes};
    click("mnuTreeSubscribe");
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Subscribe to B?");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Subscribe");
    EXPECT_EQ(requestTexts(), QStringList{"18 Param1=3"});
    page->clear();
    parts.focus.setActivePane("list");
    list().setSelectedItem(row("FI10"));
    // From the list, with file 10 selected, a No answer sends nothing.
    forms.msgBox.answers = {vbNo};
    click("mnuTreeSubscribe");
    EXPECT_TRUE(page->requests.isEmpty());

    // Comments ask with action 19 for the selected file; a selected folder row sends nothing.
    click("mnuFileComments");
    EXPECT_EQ(requestTexts(), QStringList{"19 Param1=10"});
    page->clear();
    list().setSelectedItem(row("ID2"));
    click("mnuFileComments");
    EXPECT_TRUE(page->requests.isEmpty()) << "a folder has no comments";
    // With the rows cleared and the thumbnail view on, the first selected cell, FI10, is asked
    // for; with no selected cell nothing is sent and no error is reported.
    list().clearItems();
    thumbnails({{"FI11", "", "", false}, {"FI10", "", "", true}, {"FI15", "", "", true}});
    click("mnuFileComments");
    EXPECT_EQ(requestTexts(), QStringList{"19 Param1=10"});
    page->clear();
    thumbnails({{"FI11", "", "", false}});
    click("mnuFileComments");
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// The file toolbar's dispatcher. Each command's issue adds its row here.
TEST_F(RightsOnControlTest, TheFileToolbarDispatchesByKey) {
    loadStore();
    list().setSelectedItem(row("FI10"));
    ctrl->paneFocus().setActivePane("list");
    select({"FI10"});
    struct Row {
        const char* key;
        QStringList sent;
        QStringList shown;
    };
    // Each key is clicked: refresh sends 17 with empty data, featurepermissions asks for root
    // folder 1, permissions and properties for selected file 10, about opens the modal about box,
    // and an unknown key does nothing.
    const Row table[] = {
        {"refresh", {"17 "}, {}},
        {"featurepermissions", {"4 Param1=1Param2=folder"}, {}},
        {"permissions", {"4 Param1=10Param2=file"}, {}},
        {"properties", {"22 Param1=10"}, {}},
        {"about", {}, {"frmAbout (modal)"}},
        {"no-such-key", {}, {}},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.key);
        page->clear();
        // Requests and shown dialogs are cleared per row, so each row sees only its own click.
        dialogs->log.shown.clear();
        // "featurepermissions" and unknown keys have no button of their own: a page may add one.
        Toolbar& tool = *ctrl->views().FileTool;
        ToolButton* button = tool.findButton(r.key);
        // A missing button is added, so every key in the table is clicked.
        if (!button)
            button = &tool.addButton(r.key, ToolButton::Style::Default, {});
        // The toolbar's ButtonClick signal is emitted directly, with the found or added button.
        emit tool.ButtonClick(button);
        EXPECT_EQ(requestTexts(), r.sent);
        EXPECT_EQ(dialogs->log.shown, r.shown);
    }
}

} // namespace
} // namespace test_rightscommands
