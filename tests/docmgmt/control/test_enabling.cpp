// Command enabling: the states of the menu items, the file toolbar and the link buttons that a
// selection gives, and the permission object it leaves loaded. The part is built on its own
// collaborators, loaded as a full load leaves them (the display mode applied by the layout).
#include "controlfixture.h"
#include "docmgmt/model/permrequest.h"
#include "partfixture.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

#include <QMap>
#include <QPushButton>

namespace test_enabling {
namespace {

// A store: the root (ID1) with folder A (ID2, full rights), file FI10 (a PDF), the web link FI11
// and, last, folder P (ID3) whose rights prevail and whose file FI30 carries the folder's mask
// (the first file below a folder may give the folder's mask, so P comes after the root's files).
// %1: extra root attributes; %2: the mask of FI10.
QString store(const QString& rootAttributes = QString(), const QString& fileMask = "4095") {
    return listable(
        QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                R"(CurrentUserID="5" CurrentGroupID="3" %1>)"
                R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
                R"(<file ID="10" Name="plan.pdf" ParentID="1" Type="pdf" AccessType="%2"/>)"
                R"(<file ID="11" Name="site" ParentID="1" Type="URL" AccessType="4095"/>)"
                R"(<folder ID="3" Name="P" ParentID="1" AccessType="8192">)"
                R"(<file ID="30" Name="in.pdf" ParentID="3" Type="pdf" AccessType="4095" )"
                R"(ParentAccessType="8196"/></folder>)"
                R"(</folder>)")
            .arg(rootAttributes, fileMask));
}

// The version-control updates the part asks for, as the test sees them.
class SeenVersionUpdates final : public VersionUpdates {
public:
    void SetVCUI(int16_t mode, const QString& type) override {
        if (seen)
            seen(mode, type);
    }
    std::function<void(int16_t mode, const QString& type)> seen;
};

// The command enabling part with the panes' collaborators, over the layout that applies a
// load's display mode; the test sees its version-control updates (and the layout's).
struct EnablingParts : PaneParts {
    explicit EnablingParts(const ControlServices& services) : PaneParts(services) {
        passOn = &versions;
        enabling.versionUpdate.connect(
            [this](int16_t mode, const QString& type) { versions.SetVCUI(mode, type); });
    }
    SeenVersionUpdates versions;
};

// The command enabling part, built on its own collaborators.
class EnablingTest : public PartTest {
protected:
    EnablingTest() { buildParts(); }
    // The part and its collaborators; built again for a store loaded anew.
    void buildParts() {
        parts = std::make_unique<EnablingParts>(services);
        page = parts->page.get();
        versions = &parts->versions;
        enabling = &parts->enabling;
    }
    // A full load as the part sees it (the session, the display mode, the document, the
    // permission object made) that must report nothing; the page's record starts afresh after it.
    void load(const QString& xml) {
        parts->load(xml);
        parts->examined.ensure();
        for (const QString& description : page->errorDescriptions())
            ADD_FAILURE() << description.toStdString();
        page->clear();
    }
    void select(const QString& nodeName, const QString& key) {
        enabling->SetUIState(nodeName, key);
    }
    ControlViews& views() { return parts->views; }
    std::shared_ptr<cls_PermRequest> permissionObject() { return parts->examined.request(); }
    std::unique_ptr<EnablingParts> parts;
    FakePage* page = nullptr;
    SeenVersionUpdates* versions = nullptr;
    CommandEnabling* enabling = nullptr;
    bool menu(const char* name) { return views().menus.item(name).enabled(); }
    ToolButton& button(const char* key) { return views().FileTool->button(key); }
    // Every enabled state the command enabling may touch.
    QMap<QString, bool> states() {
        QMap<QString, bool> m;
        for (MenuItem* item : views().menus.all())
            m.insert("menu " + item->name(), item->enabled());
        for (ToolButton* b : views().FileTool->buttons())
            m.insert("button " + b->key(), b->enabled());
        m.insert("cmdAddLink", views().cmdAddLink->isEnabled());
        m.insert("cmdRemoveLink", views().cmdRemoveLink->isEnabled());
        return m;
    }
    // The state the last selection chose, from the items only that state switches on.
    QString stateName() {
        if (menu("mnuRootRename"))
            return "Root";
        if (menu("mnuTreePermissions"))
            return "Folder";
        if (menu("mnuFileProperties"))
            return "File";
        return "Other";
    }
};

TEST_F(EnablingTest, AnEmptyKeyChangesNothingNotEvenThePermissionObject) {
    load(store());
    select("File", "FI10");
    const auto before = states();
    ASSERT_EQ(permissionObject()->Name(), "plan.pdf");
    for (const char* node : {"TreeRoot", "Folder", "File", "ThumbNail"})
        select(node, "");
    EXPECT_EQ(states(), before);
    EXPECT_EQ(permissionObject()->Name(), "plan.pdf");
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(EnablingTest, TheKindGivesTheStateAndTheVersionControlCall) {
    struct Case {
        const char* node;
        const char* key;
        const char* state;
        QList<QPair<int, QString>> calls;
    };
    const Case cases[] = {
        {"ThumbNail", "FI10", "File", {{4, "pdf"}}},
        {"thumbnail", "ID2", "Folder", {{4, ""}}},
        {"File", "FI10", "File", {{1, "pdf"}}},
        {"FILE", "FI11", "File", {{1, "URL"}}},
        {"Folder", "ID2", "Folder", {{2, ""}}},
        {"TreeRoot", "ID1", "Root", {{2, ""}}},
        {"ThumbNail", "ID1", "Root", {{2, ""}}},
        {"TreeRoot", "ID2", "Root", {{2, ""}}},
        {"Cell", "FI10", "Other", {}},
    };
    load(store());
    QList<QPair<int, QString>> calls;
    versions->seen = [&](int16_t mode, const QString& type) { calls.append({mode, type}); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.key);
        calls.clear();
        select(c.node, c.key);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(stateName(), c.state);
        EXPECT_EQ(permissionObject()->Name(),
                  parts->ctx.folders.GetXMlNode(c.key).attribute("Name"));
    }
}

// The version-control step runs after the file toolbar for the root and a folder, before it for
// a file: seen by the "properties" button at the time of the call.
TEST_F(EnablingTest, TheToolbarIsSetAfterTheVersionControlStepOnlyForFiles) {
    load(store());
    QList<bool> propertiesAtCall;
    versions->seen = [&](int16_t, const QString&) {
        propertiesAtCall << button("properties").enabled();
    };
    select("TreeRoot", "ID1"); // properties off
    select("File", "FI10");    // still off at the call, on after it
    EXPECT_TRUE(button("properties").enabled());
    select("Folder", "ID2"); // already off at the call
    EXPECT_EQ(propertiesAtCall, QList<bool>({false, false, false}));
}

TEST_F(EnablingTest, TheTopFolderGivenAsFolderIsTheRoot) {
    load(store());
    select("File", "FI10");
    ASSERT_TRUE(button("download").enabled());
    ASSERT_TRUE(menu("mnuFileCut"));
    select("Folder", "ID1");
    EXPECT_EQ(stateName(), "Root");
    EXPECT_TRUE(menu("mnuRootRename"));
    EXPECT_TRUE(menu("mnuRootPermissions"));
    EXPECT_FALSE(menu("mnuCut"));
    EXPECT_FALSE(menu("mnuFileCut"));
    EXPECT_FALSE(button("download").enabled());
    EXPECT_FALSE(button("tessorviewer").enabled());
    EXPECT_TRUE(button("refresh").enabled());
    EXPECT_TRUE(button("newfolder").enabled());
}

TEST_F(EnablingTest, AWebLinkIsNeverOpenedInTheViewerNorDownloaded) {
    struct Case {
        const char* rootAttributes;
        const char* key;
        bool viewer, download, native;
    };
    const Case cases[] = {
        {"", "FI11", false, false, true},                            // every type allowed
        {R"(AllowedNative="pdf;URL")", "FI11", false, false, false}, // a link has no extension
        {R"(VNQZ="1")", "FI11", false, false, false},
        {R"(AllowedNative="pdf")", "FI10", true, true, true},
        {R"(AllowedNative="dwg")", "FI10", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rootAttributes) + " " + c.key);
        load(store(c.rootAttributes));
        select("File", c.key);
        EXPECT_TRUE(menu("mnuOpen"));
        EXPECT_EQ(menu("mnuOpenWithTessor"), c.viewer);
        EXPECT_EQ(menu("mnuFileDownload"), c.download);
        EXPECT_EQ(menu("mnuOpenWithNative"), c.native);
        EXPECT_EQ(button("tessorviewer").enabled(), c.viewer);
        EXPECT_EQ(button("download").enabled(), c.download);
        EXPECT_EQ(button("nativeviewer").enabled(), c.native);
    }
}

TEST_F(EnablingTest, AnAdministratorPassesEveryRightButGetsNoComments) {
    load(store({}, "0"));
    for (const bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "user");
        parts->ctx.isAdmin = admin;
        select("File", "FI10");
        for (const char* item : {"mnuOpen", "mnuOpenWithTessor", "mnuFileDownload", "mnuFileRename",
                                 "mnuFileDelete", "mnuFileCut", "mnuListPermissions"})
            EXPECT_EQ(menu(item), admin) << item;
        EXPECT_EQ(menu("mnuFileComments"), !admin);
        EXPECT_TRUE(menu("mnuFileProperties"));
        EXPECT_EQ(button("cut").enabled(), admin);
        EXPECT_EQ(button("permissions").enabled(), admin);
    }
}

// The permission object reads a file together with its folder: here the folder's rights
// prevail and its mask comes from the file's "ParentAccessType" (download only).
TEST_F(EnablingTest, AFilesRightsComeFromItsPrevailingFolder) {
    load(store());
    select("File", "FI30");
    EXPECT_TRUE(permissionObject()->IsFolderPermissionPrevail());
    EXPECT_TRUE(menu("mnuFileDownload"));
    EXPECT_FALSE(menu("mnuFileDelete"));
    EXPECT_FALSE(menu("mnuOpen"));
}

TEST_F(EnablingTest, ClipboardAndDisplayModeDecidePasteAndFind) {
    struct Case {
        const char* mode; // root "Mode" attribute, or none
        bool clipboard;
        bool pasteOnFile, pasteOnFolder, findOnItems, uploadButtonOnFolder;
    };
    const Case cases[] = {
        {"", true, true, true, true, true},
        {R"(Mode="1")", true, true, true, false, true},
        {R"(Mode="2")", true, false, true, false, false},
        {R"(Mode="3")", true, true, true, false, true},
        {"", false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.clipboard ? " clipboard" : " empty"));
        // The display mode is taken from the first load that carries one: parts per case.
        buildParts();
        parts->cut.ClipBoard = c.clipboard ? std::make_shared<col_ClipBoard>() : nullptr;
        load(store(c.mode));

        select("File", "FI10");
        EXPECT_EQ(menu("mnuPaste"), c.pasteOnFile);
        EXPECT_EQ(button("find").enabled(), c.findOnItems);
        button("find").setEnabled(true);
        // Mode 2 removes the editing buttons at the load; the enabling then skips them.
        ToolButton* upload = views().FileTool->findButton("upload");
        EXPECT_EQ(upload != nullptr, c.uploadButtonOnFolder);
        if (upload)
            upload->setEnabled(false);
        select("Folder", "ID2");
        EXPECT_EQ(menu("mnuPaste"), c.pasteOnFolder);
        EXPECT_EQ(menu("mnuListPaste"), c.pasteOnFolder);
        EXPECT_EQ(button("find").enabled(), c.findOnItems);
        if (upload) {
            EXPECT_TRUE(upload->enabled());
        }
        // The root leaves "find" as it was.
        for (const bool find : {true, false}) {
            button("find").setEnabled(find);
            select("TreeRoot", "ID1");
            EXPECT_EQ(button("find").enabled(), find);
        }
        EXPECT_EQ(menu("mnuPaste"), c.clipboard);
        EXPECT_TRUE(page->requests.isEmpty());
    }
}

TEST_F(EnablingTest, LinkButtonsReadTheirRootAttributeAsANumber) {
    struct Case {
        const char* attributes;
        bool add, remove;
    };
    const Case cases[] = {
        {R"(CanAddLink="1" CanRemoveLink="0")", true, false},
        {R"(CanAddLink="0" CanRemoveLink="2")", false, true},
        {R"(CanAddLink="True" CanRemoveLink="True")", false, false},
        {R"(CanAddLink="-1" CanRemoveLink=" 1 ")", true, true},
        {R"(CanAddLink="0.5" CanRemoveLink="&amp;H10")", true, true},
        {R"(CanAddLink="" CanRemoveLink="x1")", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        load(store(c.attributes));
        views().cmdAddLink->setEnabled(!c.add);
        views().cmdRemoveLink->setEnabled(!c.remove);
        select("Folder", "ID2");
        EXPECT_EQ(views().cmdAddLink->isEnabled(), c.add);
        EXPECT_EQ(views().cmdRemoveLink->isEnabled(), c.remove);
        select("TreeRoot", "ID1");
        EXPECT_EQ(views().cmdAddLink->isEnabled(), c.add);
        // A file leaves them as they were.
        views().cmdAddLink->setEnabled(!c.add);
        select("File", "FI10");
        EXPECT_EQ(views().cmdAddLink->isEnabled(), !c.add);
    }
}

TEST_F(EnablingTest, AKeyNamingNoElementIsReportedAndChangesNothing) {
    load(store());
    select("File", "FI10");
    const auto before = states();
    for (const char* key : {"FI99", "ID99", "XX1"}) {
        SCOPED_TRACE(key);
        page->clear();
        select("Folder", key);
        ASSERT_EQ(page->errorDescriptions().size(), 1);
        EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" SetUIState "))
            << page->errorDescriptions()[0].toStdString();
        EXPECT_EQ(states(), before);
        EXPECT_EQ(permissionObject()->Name(), "plan.pdf");
    }
}

} // namespace
} // namespace test_enabling
