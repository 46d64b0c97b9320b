/*
 * Tests NodeUpdates, which applies server replies to the folder document, the file list, the
 * folder tree and the page channel: new folders, added and replacing uploads, and recovered nodes.
 * A fixture wires NodeUpdates to fakes that record calls as strings. Page logs raised actions as
 * "action:data" and turns a VbError thrown in a trapped body into an error line. One Sides object
 * stands for the list pane, tree pane and rules, and FakeRows holds the list's rows. Later tests
 * drive the same updates through real list and tree parts, checking cache deletions on disk, and
 * through the whole control.
 */
#include "controlfixture.h"
#include "partfixture.h"

#include "docmgmt/control/formsmessagebox.h"
#include "docmgmt/model/nodeupdates.h"
#include "docmgmt/model/replytable.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "support/fakeforms.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_nodeupdates {
namespace {

// Each parsed document is appended to a static list kept for the whole test run, so the returned
// element stays attached to a live document after the call; callers copy, merge or replace it into
// the folder document.
XmlNode parse(const QString& text) {
    static QList<XmlDocument> keep;
    keep.append(XmlDocument());
    keep.last().loadXML(text);
    return keep.last().documentElement();
}

// A list as the node updates see it: rows with keys, texts and sub-items.
class FakeRows : public FileListRows {
public:
    struct Row {
        QString key, text;
        QMap<QString, QPair<QString, QString>> subItems; // key -> (text, tag)
    };
    QList<Row> rows;
    QStringList thumbnailNames; // shown instead of the rows' texts when not empty
    // -1 means no selection, for which selectedKey returns a null string.
    int selected = -1;
    QList<int> editsStarted;
    QStringList rebuilt; // keys of the rows built again, with the element's "Title"
    int repaints = 0;

    int count() const override { return int(rows.size()); }
    QString text(int r) const override { return rows[r].text; }
    QString key(int r) const override { return rows[r].key; }
    bool hasSubItems(int r) const override { return !rows[r].subItems.isEmpty(); }
    QString subItemText(int r, const QString& k) const override {
        return rows[r].subItems.value(k).first;
    }
    QString subItemTag(int r, const QString& k) const override {
        return rows[r].subItems.value(k).second;
    }
    // Lets a test make the names the updates check for clashes differ from the rows' texts, as the
    // thumbnail view's cells can.
    QStringList shownNames() const override {
        if (!thumbnailNames.isEmpty())
            return thumbnailNames;
        QStringList names;
        for (const Row& r : rows)
            names << r.text;
        return names;
    }
    void removeRow(int r) override { rows.removeAt(r); }
    // The tag is dropped; the row goes last with no sub-items and its index is returned, so the
    // caller can select it and start an edit.
    int addFolderRow(const QString& k, const QString& t, const QString&) override {
        rows.append({k, t, {}});
        return int(rows.size()) - 1;
    }
    void setText(int r, const QString& t) override { rows[r].text = t; }
    void selectAndFocus(int r) override { selected = r; }
    QString selectedKey() const override { return selected >= 0 ? rows[selected].key : QString(); }
    void startLabelEdit(int r) override { editsStarted << r; }
    // Rekeys the row from the element's ID and logs key:Title, so a test sees which element each
    // row was rebuilt from.
    void rebuildFileRow(int r, const XmlNode& file) override {
        rows[r].key = ItemKey::file(file.attribute("ID"));
        rebuilt << rows[r].key + ":" + file.attribute("Title");
    }
    void repaint() override { ++repaints; }

    // The "guid" sub-item carries the GUID as text and the TNGUID as tag; a replacing upload reads
    // both from the row, as the pending GUIDs in the tests below show.
    static Row file(const QString& id, const QString& name, const QString& guid,
                    const QString& tnguid) {
        return {ItemKey::file(id), name, {{"guid", {guid, tnguid}}, {"title", {"", ""}}}};
    }
};

// Root folder 1 carries the session's user and group; folder 2 has full AccessType, folder 3 has
// AccessType 0 and name B, and file 10 has both a GUID and a TNGUID.
const char* const kF0 =
    R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" CurrentGroupID="3">)"
    R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
    R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)"
    R"(<file ID="10" Name="plan.dwg" ParentID="1" Type="dwg" GUID="G10" TNGUID="T10"/>)"
    R"(</folder>)";

// A one-file NewFile reply for ID 20; extra attributes are spliced into the file element, and
// tests swap others by string replace, e.g. the name to force a clash or the ID to 010.
QString newFile(const QString& attributes) {
    return R"(<NewFile><file Name="n.pdf" ID="20" Type="pdf" Number="" Title="" Description="" )"
           R"(UploadDate="2024-01-02 10:00" IsUploaded="True" OwnerID="5" Size="10" GUID="G20" )" +
           attributes + "/></NewFile>";
}

// The node updates with the list, the tree and the rules recorded.
class NodeUpdatesTest : public ::testing::Test {
protected:
    // Runs before each test and again per case in looping tests; it clears the record lists and
    // rebuilds the folders and NodeUpdates, but leaves rows, listTag, thumbnails and vc as they
    // are, so those tests set rows again.
    void SetUp() override {
        for (QStringList* recorded : {&sent, &reloads, &errors, &cacheDeleted, &examined, &tree})
            recorded->clear();
        folders = FolderDocument();
        XmlDocument parsed;
        parsed.loadXML(kF0);
        folders.readSessionAttributes(parsed.documentElement());
        folders.loadRoot(parsed);
        // The single Sides object serves as list, tree and rules.
        updates = std::make_unique<NodeUpdates>(NodeUpdates::Parts{.folders = folders,
                                                                   .page = page,
                                                                   .replies = replies,
                                                                   .list = sides,
                                                                   .tree = sides,
                                                                   .rules = sides,
                                                                   .box = box});
    }
    // Names come in the element's order, so tests can check the order attributes are written in.
    QStringList attributeNames(const XmlNode& e) const {
        QStringList names;
        for (const auto& [name, value] : e.attributes())
            names << name;
        return names;
    }

    // The page: requests as "action:data", errors as their description and location.
    struct Page final : PageChannel {
        explicit Page(NodeUpdatesTest& test) : t(test) {}
        void raiseAction(int16_t a, const QString& d) override {
            t.sent << QString::number(a) + ":" + d;
        }
        void raiseActionValue(int16_t a, const QVariant& d) override {
            raiseAction(a, d.toString());
        }
        // Runs the body; a VbError becomes its description followed by the location in errors and
        // a false result, while any other exception passes through.
        bool trap(const QString& location, const std::function<void()>& body) override {
            try {
                body();
                return true;
            } catch (const VbError& e) {
                t.errors << e.description + location;
                return false;
            }
        }
        NodeUpdatesTest& t;
    };

    // The list, the tree and the rules, each call recorded.
    struct Sides final : ListPane, TreePane, NodeUpdateRules {
        explicit Sides(NodeUpdatesTest& test) : t(test) {}
        QString listTag() const override { return t.listTag; }
        FileListRows& rows() override { return t.rows; }
        void LoadListView(const QString& key) override { t.reloads << key; }
        void setListTag(const QString& key) override { t.listTag = key; }
        bool thumbnailView() const override { return t.thumbnails; }
        void setActivePaneList() override { t.pane = "list"; }
        void addTreeFolder(const QString& parent, const QString& key, const QString& text,
                           const QString& tag) override {
            t.tree << parent + ">" + key + ":" + text + ":" + tag;
        }
        void setTreeText(const QString& key, const QString& text) override {
            t.tree << key + "=" + text;
        }
        bool versionControlOn() const override { return t.vc; }
        // Returns the key, or key(arg) when an argument is given, so expected texts show which
        // strings were fetched, e.g. DM.PermFldr(B).
        QString GetString(const QString& key, const QString& arg) const override {
            return arg.isNull() ? key : key + "(" + arg + ")";
        }
        // Only the one key in allowedFolder may receive a new folder.
        bool canCreateFolderIn(const QString& key) const override { return key == t.allowedFolder; }
        void SetUIState(const QString& kind, const QString& key) override {
            t.examined << kind + " " + key;
        }
        void deleteCacheFile(const QString& name) override { t.cacheDeleted << name; }
        NodeUpdatesTest& t;
    };

    FakeForms forms;
    FormsMessageBox box;
    Page page{*this};
    ReplyTable replies; // the page's replies, where the updates register theirs
    Sides sides{*this};
    FolderDocument folders;
    FakeRows rows;
    std::unique_ptr<NodeUpdates> updates;
    // The listed folder starts as the root, ID1.
    QString listTag = "ID1";
    QString allowedFolder = "ID2";
    QString pane;
    bool thumbnails = false;
    bool vc = false;
    QStringList sent, reloads, errors, cacheDeleted, examined, tree;
};

// ID2 passes the create rule: one action 6 goes out with the folder's number and the list pane
// becomes active. ID3 fails it: nothing is sent and one box is built from GetString keys, naming
// folder B.
TEST_F(NodeUpdatesTest, NewFolderRequestNeedsTheCreateRightOnTheListedFolder) {
    listTag = "ID2";
    updates->RequestNewFolder();
    EXPECT_EQ(sent, QStringList({"6:Param1=2"}));
    EXPECT_EQ(pane, "list");
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());

    sent.clear();
    listTag = "ID3";
    updates->RequestNewFolder();
    EXPECT_TRUE(sent.isEmpty());
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "DM.PermFldr(B).\r\n\r\nDM.AccDeny");
    EXPECT_EQ(forms.msgBox.calls[0].title, "DM.PermDen");
    EXPECT_EQ(forms.msgBox.calls[0].icon, 16);
}

// Rows already hold "New", so the folder becomes "New (2)". It is added to the tree under the
// listed folder with its AccessType as tag and renamed there. It is appended as row 2, selected
// and put into label edit, then sent once as action 2 with an empty OldName. Finally it is placed
// under the root and passed to SetUIState.
TEST_F(NodeUpdatesTest, ANewFolderGetsAUniqueNameAndIsSentOnce) {
    rows.rows = {{"ID2", "New", {}}, {"FI10", "plan.dwg", {{"guid", {"", ""}}}}};
    updates->AddNewFolder(R"(<folder ID="9" Name="New" AccessType="4095"/>)");
    EXPECT_EQ(tree, QStringList({"ID1>ID9:New (2):4095", "ID9=New (2)"}));
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(rows.rows[2].key, "ID9");
    EXPECT_EQ(rows.rows[2].text, "New (2)");
    EXPECT_EQ(rows.selected, 2);
    EXPECT_EQ(rows.editsStarted, QList<int>({2}));
    EXPECT_EQ(sent,
              QStringList({R"x(2:<folder ID="9" Name="New (2)" AccessType="4095" OldName=""/>)x"}));
    EXPECT_EQ(folders.GetXMlNode("ID9").parentNode(), folders.root());
    EXPECT_EQ(examined, QStringList({"Folder ID9"}));
    EXPECT_TRUE(errors.isEmpty());

    // Another "New" while "New (2)" is listed too; in the thumbnail view the cells' names
    // count and the list is loaded again instead of a label edit.
    sent.clear();
    rows.editsStarted.clear();
    // Rows and cells now both hold "New" and "New (2)", giving "New (3)".
    thumbnails = true;
    rows.thumbnailNames = {"New", "New (2)"};
    updates->AddNewFolder(R"(<folder ID="12" Name="New" AccessType="4095"/>)");
    EXPECT_EQ(folders.GetXMlNode("ID12").attribute("Name"), "New (3)");
    EXPECT_TRUE(rows.editsStarted.isEmpty());
    EXPECT_EQ(reloads, QStringList({"ID1"}));
    EXPECT_TRUE(folders.indexAgreesWithScan());
}

// With no extra attributes the reply yields "". Missing attributes are filled: ParentID 1 matches
// the listed folder, TNGUID is empty, VersionNumber is 1 and FileStatus is ACTIVE, all in one
// fixed order. The list is reloaded once.
TEST_F(NodeUpdatesTest, AStoredFileIsInsertedWithItsAttributesInOrder) {
    EXPECT_EQ(updates->AddFile(newFile("")), "");
    const XmlNode f = folders.GetXMlNode("FI20");
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f.parentNode(), folders.root());
    EXPECT_EQ(attributeNames(f).join(","),
              "Name,ID,ParentID,Type,AccessType,Number,Title,Description,UploadDate,UserID,"
              "IsUploaded,XRefID,OwnerID,Size,GUID,TNGUID,VersionNumber,WF,RevisionNumber,"
              "RevisionDate,FileStatus,CheckedOutTo,CheckedOutToUserID");
    EXPECT_EQ(
        f.xml(),
        R"(<file Name="n.pdf" ID="20" ParentID="1" Type="pdf" AccessType="4095" Number="" )"
        R"(Title="" Description="" UploadDate="2024-01-02 10:00" UserID="5" IsUploaded="True" )"
        R"(XRefID="" OwnerID="5" Size="10" GUID="G20" TNGUID="" VersionNumber="1" WF="" )"
        R"(RevisionNumber="" RevisionDate="" FileStatus="ACTIVE" CheckedOutTo="" )"
        R"(CheckedOutToUserID=""/>)");
    EXPECT_EQ(reloads, QStringList({"ID1"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(NodeUpdatesTest, VersionsAndWebLinks) {
    // With version control on, the reply's VersionNumber, WF and RevisionDate are kept.
    vc = true;
    updates->AddFile(
        newFile(R"(VersionNumber="3" WF="/w" RevisionNumber="B" RevisionDate="2024-02-03")"));
    const XmlNode versioned = folders.GetXMlNode("FI20");
    EXPECT_EQ(versioned.attribute("VersionNumber"), "3");
    EXPECT_EQ(versioned.attribute("WF"), "/w");
    EXPECT_EQ(versioned.attribute("RevisionDate"), "2024-02-03");

    // A URL reply with no Size, GUID or TNGUID gets Size 0, an empty GUID and no TNGUID attribute,
    // yet still VersionNumber 1 and FileStatus ACTIVE.
    updates->AddFile(
        R"(<NewFile><file Name="http://x" ID="21" Type="URL" Number="" Title="" )"
        R"(Description="" UploadDate="2024-01-02 10:00" IsUploaded="True" OwnerID="5"/></NewFile>)");
    const XmlNode link = folders.GetXMlNode("FI21");
    EXPECT_EQ(link.attribute("Size"), "0");
    EXPECT_EQ(link.attribute("GUID"), "");
    EXPECT_FALSE(link.hasAttribute("TNGUID"));
    EXPECT_EQ(link.attribute("VersionNumber"), "1");
    EXPECT_EQ(link.attribute("FileStatus"), "ACTIVE");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(NodeUpdatesTest, ANameClashReplacesOnlyWhenAsked) {
    struct Case {
        QString replace;
        bool replaced;
    };
    // Replace "1" and "True" replace, while "False" and no attribute do not; every case reloads
    // the list once.
    const Case cases[] = {{R"(Replace="1")", true},
                          {R"(Replace="True")", true},
                          {R"(Replace="False")", false},
                          {"", false}};
    for (const Case& c : cases) {
        SetUp();
        rows.rows = {FakeRows::file("10", "plan.dwg", "G10", "T10")};
        const QString result =
            updates->AddFile(newFile(c.replace).replace(R"(Name="n.pdf")", R"(Name="plan.dwg")"));
        SCOPED_TRACE(c.replace.toStdString());
        EXPECT_EQ(reloads.size(), 1);
        // Without replacing, the clashing reply is dropped: nothing is inserted, the row is kept
        // and the result is empty.
        if (!c.replaced) {
            EXPECT_EQ(result, "");
            EXPECT_TRUE(folders.GetXMlNode("FI20").isNull());
            EXPECT_EQ(rows.rows.size(), 1);
            continue;
        }
        // Replacing returns the old ID as DeletedNodes ending in CRLF and deletes the cached
        // copies named by the file's name and GUID. It queues the GUID and TNGUID from the row's
        // sub-item, along with the old element, and removes the row.
        EXPECT_EQ(result, "<DeletedNodes><file ID=\"10\"/></DeletedNodes>\r\n");
        EXPECT_EQ(cacheDeleted, QStringList({"plan.dwg", "G10"}));
        EXPECT_EQ(updates->PendingGUIDs, QStringList({"G10", "T10"}));
        ASSERT_EQ(updates->PendingNodes.size(), 1);
        EXPECT_EQ(updates->PendingNodes[0], folders.GetXMlNode("FI10"));
        EXPECT_TRUE(rows.rows.isEmpty());
        // The old file stays in the document beside the new one until the delete reply.
        EXPECT_FALSE(folders.GetXMlNode("FI10").isNull());
        EXPECT_FALSE(folders.GetXMlNode("FI20").isNull());
    }
}

TEST_F(NodeUpdatesTest, TheNewVersionsIdReplacesTheElementHoldingIt) {
    rows.rows = {FakeRows::file("10", "plan.dwg", "G10", "")};
    updates->AddFile(newFile(R"(Replace="1")")
                         .replace(R"(Name="n.pdf")", R"(Name="plan.dwg")")
                         .replace(R"(ID="20")", R"(ID="010")"));
    // "010" is the number 10: the old element leaves at once, the new one holds the id.
    ASSERT_EQ(folders.document().getElementsByTagName("file").size(), 1);
    EXPECT_EQ(folders.GetXMlNode("FI010").attribute("Name"), "plan.dwg");
    EXPECT_TRUE(folders.indexAgreesWithScan());
}

TEST_F(NodeUpdatesTest, NothingIsInsertedForARefusedOrIncompleteReply) {
    rows.rows = {FakeRows::file("10", "Plan.dwg", "", "")};
    struct Case {
        QString reply;
        bool inserted;
        bool reloaded;
        QString error; // the end of the reported text, or ""
    };
    // A not-uploaded file is skipped but the list is reloaded. A missing Title, an empty reply and
    // an empty NewFile each report an error located at AddFile, with no reload. A date without a
    // time still inserts, and a name differing only in case inserts without replacing.
    const Case cases[] = {
        {newFile("").replace(R"(IsUploaded="True")", R"(IsUploaded="False")"), false, true, ""},
        {newFile("").replace(R"(Title="" )", ""), false, false, " AddFile "},
        {newFile("").replace(R"(UploadDate="2024-01-02 10:00")", R"(UploadDate="2024-01-02")"),
         true, true, ""},
        {newFile(R"(Replace="1")").replace(R"(Name="n.pdf")", R"(Name="plan.dwg")"), true, true,
         ""},
        {"", false, false, " AddFile "},
        {"<NewFile/>", false, false, " AddFile "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        SetUp();
        rows.rows = {FakeRows::file("10", "Plan.dwg", "", "")};
        EXPECT_EQ(updates->AddFile(c.reply), "");
        EXPECT_EQ(!folders.GetXMlNode("FI20").isNull(), c.inserted);
        EXPECT_EQ(reloads.size(), c.reloaded ? 1 : 0);
        EXPECT_EQ(errors.size(), c.error.isEmpty() ? 0 : 1);
        if (!c.error.isEmpty() && !errors.isEmpty()) {
            EXPECT_TRUE(errors[0].endsWith(c.error));
        }
        EXPECT_EQ(rows.rows.size(), 1); // "plan.dwg" is not "Plan.dwg"
    }
}

TEST_F(NodeUpdatesTest, SeveralStoredFilesKeepEveryReplacedName) {
    // Three rows with GUIDs; FI11 is added to the document as well, while FI12 is not in it.
    rows.rows = {FakeRows::file("10", "a.pdf", "GA", "TA"), FakeRows::file("11", "b.pdf", "GB", ""),
                 FakeRows::file("12", "c.pdf", "GC", "")};
    folders.appendCopy(folders.root(), parse(R"(<file ID="11" Name="b.pdf" ParentID="1"/>)"));
    const QString file =
        R"(<file Name="%1" ID="%2" Type="pdf" Number="" Title="" Description="" )"
        R"(UploadDate="2024-01-02 10:00" IsUploaded="True" OwnerID="5" Size="1" GUID="N%2" %3/>)";
    // One batch: a and b ask to replace with "True", c asks with "1", and d has no clash.
    const QString result = updates->AddFiles(
        "<Files>" + file.arg("a.pdf", "30", R"(Replace="True")") +
        file.arg("b.pdf", "31", R"(Replace="True")") + file.arg("c.pdf", "32", R"(Replace="1")") +
        file.arg("d.pdf", "33", "") + "</Files>");
    // Only a and b replace, and their IDs return together. Pending GUIDs follow row order, keeping
    // b's empty TNGUID. d gets the shorter attribute list without version fields, and the list
    // reloads once for the whole batch.
    EXPECT_EQ(result, "<DeletedNodes><file ID=\"10\"/><file ID=\"11\"/></DeletedNodes>\r\n");
    EXPECT_EQ(updates->PendingGUIDs, QStringList({"GA", "TA", "GB", ""}));
    EXPECT_EQ(updates->PendingNodes.size(), 2);
    EXPECT_EQ(rows.rows.size(), 3); // rows stay until the list is loaded again
    EXPECT_FALSE(folders.GetXMlNode("FI30").isNull());
    EXPECT_TRUE(folders.GetXMlNode("FI32").isNull()); // only "True" replaces here
    EXPECT_EQ(attributeNames(folders.GetXMlNode("FI33")).join(","),
              "Name,ID,ParentID,Type,AccessType,Number,Title,Description,UploadDate,UserID,"
              "IsUploaded,XRefID,OwnerID,Size,GUID,TNGUID");
    EXPECT_EQ(reloads, QStringList({"ID1"}));
}

TEST_F(NodeUpdatesTest, ARecoveredFileReplacesItsNamesakeInItsOwnFolderOnly) {
    // Folder 2 gets its own plan.dwg, ID 15, and FI10 is swapped for an element carrying every
    // copied attribute.
    XmlDocument reply;
    reply.loadXML(
        R"(<folder ID="2"><file Name="plan.dwg" ID="15" ParentID="2" Type="dwg" Title="other"/></folder>)");
    folders.mergeChildren(folders.GetXMlNode("ID2"), reply.documentElement());
    rows.rows = {FakeRows::file("10", "plan.dwg", "G10", "")};
    // Every attribute the recovery copies, on both sides.
    const QString all =
        R"(Name="plan.dwg" ID="%1" ParentID="1" Type="dwg" AccessType="4095" Number="" )"
        R"(Title="%2" Description="" UploadDate="d" UserID="5" IsUploaded="True" XRefID="" )"
        R"(OwnerID="5" GUID="G" TNGUID="" WF="" RevisionNumber="" VersionNumber="2" )"
        R"(FileStatus="ACTIVE" CheckedOutTo="" CheckedOutToUserID="")";
    folders.replaceElement(parse(QString("<file %1/>").arg(all.arg("10", "old"))),
                           folders.GetXMlNode("FI10"));

    // The recovered file replaces the plan.dwg with the same ParentID, keeps the root as parent,
    // rebuilds the row to FI16 and repaints once; folder 2's namesake is untouched.
    updates->ReplaceNode(QString("<file %1/>").arg(all.arg("16", "recovered")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    EXPECT_EQ(folders.GetXMlNode("FI16").attribute("Title"), "recovered");
    EXPECT_EQ(folders.GetXMlNode("FI16").parentNode(), folders.root());
    EXPECT_EQ(folders.GetXMlNode("FI15").attribute("Title"), "other"); // the other folder's file
    EXPECT_TRUE(folders.GetXMlNode("FI10").isNull());
    EXPECT_EQ(rows.rebuilt, QStringList({"FI16:recovered"}));
    EXPECT_EQ(rows.repaints, 1);
    EXPECT_TRUE(folders.indexAgreesWithScan());

    // A name found nowhere is appended under the root.
    updates->ReplaceNode(R"(<file Name="gone.pdf" ID="40" ParentID="2"/>)");
    EXPECT_EQ(folders.GetXMlNode("FI40").parentNode(), folders.root());
    // A replacement takes the place of its namesake.
    updates->ReplaceNode(
        R"(<Replacement Name="plan.dwg" ID="17"><file Name="plan.dwg" ID="17" ParentID="1"/></Replacement>)");
    // The Replacement wrapper's inner file replaces FI16, the current plan.dwg, under the root.
    EXPECT_TRUE(folders.GetXMlNode("FI16").isNull());
    EXPECT_EQ(folders.GetXMlNode("FI17").parentNode(), folders.root());
    EXPECT_TRUE(folders.indexAgreesWithScan());
}

// The node updates over the list pane and the folder tree, under the control's rules (the
// tree layer's).
using NodeUpdateParts = ListTreeParts<ListPaneParts>;

using NodeUpdatesPartsTest = PartsTest<NodeUpdateParts>;

// Over the parts: the reply to action 6 through the page channel, and the cached copies a
// replacing upload removes under the control's rules.
TEST_F(NodeUpdatesPartsTest, RepliesReachTheNodeUpdatesAndCacheNamesStayInsideTheCache) {
    QTemporaryDir cache, outside;
    ASSERT_TRUE(cache.isValid() && outside.isValid());
    QFile ini(systemDir.filePath("DocMgtCache.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The ini's first line names the cache folder, here with a trailing slash and CRLF.
    ini.write(cache.path().toUtf8() + "/\r\n");
    ini.close();
    // Cached copies for FI10: one by name, one by GUID.
    for (const QString& name : {QString("plan.dwg"), QString("G10")})
        QFile(cache.filePath(name)).open(QIODevice::WriteOnly);
    // The escaping file name resolved against the cache folder.
    const QString victim =
        QDir(cache.path()).filePath("../" + QFileInfo(outside.path()).fileName() + "/x");
    QFile(outside.filePath("x")).open(QIODevice::WriteOnly);

    QList<QPair<int, QString>> sent;
    parts.raised = [&](const QVariant& a, const QVariant& d) {
        sent.append({a.toInt(), d.toString()});
    };
    // Clears the callback before the locals it captures go out of scope.
    const auto forget = qScopeGuard([&] { parts.raised = nullptr; });
    // The file as a listing reads it: the list pane shows the folder.
    parts.loadReportingNothing(QString(kF0).replace(
        R"(TNGUID="T10"/>)", R"(TNGUID="T10" AccessType="4095" IsUploaded="True" Number="" )"
                             R"(Title="" Description="" Size="1" UploadDate="" UserID="5"/>)"));
    // The listing needs a file's full attributes, so FI10 gets them; the three rows are folders 2
    // and 3 and the file.
    EXPECT_EQ(views.FileList->count(), 3);
    // Beside it, a file whose name leads out of the cache folder, listed as the list pane lists
    // it.
    ctx.folders.appendCopy(
        ctx.folders.root(),
        parse(QString(R"(<file ID="11" Name="../%1/x" ParentID="1" Type="" GUID="" TNGUID="" )"
                      R"(AccessType="4095" IsUploaded="True" Number="" Title="" Description="" )"
                      R"(Size="1" UploadDate="" UserID="5"/>)")
                  .arg(QFileInfo(outside.path()).fileName())));
    parts.fileList.LoadListView("ID1");
    KeyedList& view = *views.FileList;
    ASSERT_FALSE(view.findItem("FI11").isNull());

    // The reply to action 6 reaches AddNewFolder: one action 2 goes out, the tree gains ID9 and
    // the list's last row is ID9.
    parts.channel.ProcessDataFromServer(6, R"(<folder ID="9" Name="New" AccessType="4095"/>)");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].first, 2);
    EXPECT_NE(views.FileTree->findNode("ID9"), nullptr);
    EXPECT_EQ(view.itemAt(view.count() - 1).key(), "ID9");

    // Replacing plan.dwg deletes both cached copies from disk.
    const QString replaced = parts.nodeUpdates.AddFile(
        newFile(R"(Replace="1")").replace(R"(Name="n.pdf")", R"(Name="plan.dwg")"));
    EXPECT_FALSE(replaced.isEmpty());
    EXPECT_FALSE(QFile::exists(cache.filePath("plan.dwg")));
    EXPECT_FALSE(QFile::exists(cache.filePath("G10")));
    // Replacing FI11, whose name leads out of the cache folder, leaves the outside file in place
    // under both paths.
    parts.nodeUpdates.AddFile(
        newFile(R"(Replace="1")")
            .replace(R"(Name="n.pdf")", QString(R"(Name="%1")").arg(view.findItem("FI11").text())));
    EXPECT_TRUE(QFile::exists(outside.filePath("x")));
    EXPECT_TRUE(QFile::exists(victim));
}

using NodeUpdatesOnControlTest = ControlTest;

// The page's routes into the node updates through the control: the host's AddFile and the reply
// to action 6.
TEST_F(NodeUpdatesOnControlTest, TheHostsAddFileAndTheNewFolderReplyReachTheNodeUpdates) {
    // The control loads the listing as in the parts test. AddFile through the host inserts FI20
    // under the root with a row, and ProcessDataFromServer(6) adds folder ID9 to the tree and list
    // with no page error.
    load(QString(kF0).replace(R"(TNGUID="T10"/>)",
                              R"(TNGUID="T10" AccessType="4095" IsUploaded="True" Number="" )"
                              R"(Title="" Description="" Size="1" UploadDate="" UserID="5"/>)"));
    KeyedList& list = *ctrl->views().FileList;
    ASSERT_EQ(list.count(), 3);

    EXPECT_EQ(ctrl->AddFile(newFile("")), "");
    EXPECT_EQ(ctrl->folders().GetXMlNode("FI20").parentNode(), ctrl->folders().root());
    EXPECT_FALSE(list.findItem("FI20").isNull());

    ctrl->ProcessDataFromServer(6, R"(<folder ID="9" Name="New" AccessType="4095"/>)");
    EXPECT_NE(ctrl->views().FileTree->findNode("ID9"), nullptr);
    EXPECT_FALSE(list.findItem("ID9").isNull());
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

} // namespace
} // namespace test_nodeupdates
