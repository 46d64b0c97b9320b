/*
 * Tests for UploadSession: how it numbers a kept name against the listed names, how name checks
 * see the folder and the chosen files during nested passes, how chosen files are sorted and
 * removed, which keys detail rows accept, how page two's tree nodes are kept, and how the NewFile
 * XML is built and popped. Each test uses its own session, so no state passes between tests. The
 * helpers fileRow and values build the inputs, and several expected strings follow from what they
 * fill in.
 */
#include "docmgmt/model/uploadsession.h"
#include "platform/automation/vberror.h"

#include <gtest/gtest.h>

namespace test_uploadsession {
namespace {

// Size defaults to 0 for tests that only look at names; two rows with one name also share a path.
UploadFileRow fileRow(const QString& name, double size = 0) {
    UploadFileRow row;
    row.path = QStringLiteral("/tmp/") + name;
    row.name = name;
    row.size = size;
    return row;
}

// A listed name counts when the stem is followed by a parenthesised number, just before a dot when
// the kept name has one, or at the very end when it has none; the suffix is one past the largest
// number. plan.dwg with plan(1).dwg and plan(2).pdf gives (3), since the extension does not
// matter. README with README(1) and README(2).txt gives (2), since the .txt name does not end in
// its number.
TEST(UploadSession, NumbersAKeptNameAfterTheListedNamesOfItsStem) {
    struct Case {
        QString name;
        QStringList listed;
        QString suffix;
        QString shown;
    };
    // The numbers compare as numbers, so 9 and 10 give (11). Gaps are not filled: README(3) alone
    // gives (4).
    const Case cases[] = {
        {"plan.dwg", {"plan.dwg"}, "(1)", "plan(1).dwg"},
        {"plan.dwg", {"plan.dwg", "plan(1).dwg", "plan(2).pdf"}, "(3)", "plan(3).dwg"},
        {"plan.dwg", {"plan(9).dwg", "plan(10).dwg"}, "(11)", "plan(11).dwg"}, // as numbers
        {"plan.dwg", {"plan(x).dwg", "plan(0).dwg", "other(4).dwg"}, "(1)", "plan(1).dwg"},
        {"plan.v2.dwg", {"plan.v2(1).dwg"}, "(2)", "plan.v2(2).dwg"},   // the last dot
        {"README", {"README(1)", "README(2).txt"}, "(2)", "README(2)"}, // no dot: at the end
        {"README", {"README(3)"}, "(4)", "README(4)"},
    };
    for (const Case& c : cases) {
        UploadSession session;
        session.setListedNames(c.listed);
        EXPECT_EQ(session.nextNumberSuffix(c.name), c.suffix) << c.name.toStdString();
        EXPECT_EQ(UploadSession::suffixedName(c.name, c.suffix), c.shown);
    }
}

TEST(UploadSession, NameChecksSeeTheFolderAndTheChosenFilesForOnePass) {
    UploadSession session;
    // The two passes nest; what is read stays until the matching second endPass at the end of the
    // test.
    session.beginPass();
    session.beginPass();
    // A file inside a nested folder, a.txt, also makes its name taken; CurrentUserID is read from
    // the root element.
    session.readFolder(QStringLiteral("<Folder CurrentUserID=\"7\"><file Name=\"Plan.dwg\"/>"
                                      "<folder><file Name=\"a.txt\"/></folder></Folder>"));
    session.setListedNames({QStringLiteral("Plan.dwg")});
    session.addFile(fileRow(QStringLiteral("new.pdf"), 10));
    session.addFile(fileRow(QStringLiteral("new.pdf"), 5));
    struct Case {
        const char* name;
        bool taken;
    };
    // Lookups ignore case but keep the extension: plan.pdf is free although Plan.dwg is taken.
    for (const Case& c : {Case{"PLAN.DWG", true}, Case{"A.TXT", true}, Case{"New.PDF", true},
                          Case{"plan.pdf", false}})
        EXPECT_EQ(session.isNameTaken(QLatin1String(c.name)), c.taken) << c.name;
    EXPECT_EQ(session.folder()->currentUserID, QStringLiteral("7"));
    EXPECT_EQ(session.folder()->files(QStringLiteral("Plan.dwg")).size(), 1);
    EXPECT_TRUE(session.isListed(QStringLiteral("Plan.dwg")));

    // A name counted twice stays taken until both rows go; the sizes sum afresh.
    session.removeFileAt(0);
    // The size-10 row was at index 0; the size-5 row moves up to index 0 and is removed next.
    EXPECT_TRUE(session.hasFileNamed(QStringLiteral("new.pdf")));
    EXPECT_EQ(session.sumOfFileSizes(), 5);
    session.removeFileAt(0);
    EXPECT_FALSE(session.isNameTaken(QStringLiteral("new.pdf")));
    EXPECT_EQ(session.fileNamed(QStringLiteral("new.pdf")), -1);

    // What the pass read goes with the outermost pass only.
    session.endPass();
    // One pass is still open here, so the folder stays.
    EXPECT_NE(session.folder(), nullptr);
    session.endPass();
    // The second endPass closes the outer pass, and the folder, the listed names and the names
    // they made taken all go.
    EXPECT_EQ(session.folder(), nullptr);
    EXPECT_FALSE(session.listedRead());
    EXPECT_FALSE(session.isNameTaken(QStringLiteral("plan.dwg")));
}

TEST(UploadSession, SortsTheChosenFilesStablyIgnoringCase) {
    UploadSession session;
    // The rows start as b, A, c, a at indexes 0 to 3.
    for (const char* name : {"b", "A", "c", "a"})
        session.addFile(fileRow(QLatin1String(name)));
    auto names = [&] {
        QStringList out;
        for (const UploadFileRow& row : session.files())
            out << row.name;
        return out.join(QLatin1Char(','));
    };
    // The answer gives each row's former index in its new order: A(1), a(3), b(0), c(2). A stays
    // before a because equal names keep their order.
    EXPECT_EQ(session.sortFiles({"b", "A", "c", "a"}, true), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(names(), QStringLiteral("A,a,b,c"));
    // Descending over A,a,b,c gives c(3), b(2), A(0), a(1); the tie between A and a keeps its
    // earlier order and is not reversed.
    EXPECT_EQ(session.sortFiles({"A", "a", "b", "c"}, false), (std::vector<int>{3, 2, 0, 1}));
    EXPECT_EQ(names(), QStringLiteral("c,b,A,a"));
}

TEST(UploadSession, DetailRowsCarryTheCheckInKeysOnlyInACheckIn) {
    UploadDetailRow plain, checkIn;
    checkIn.checkIn = true;
    for (const char* key : {"number", "title", "description", "workingfolder"}) {
        EXPECT_TRUE(plain.setValue(QLatin1String(key), QStringLiteral("v"))) << key;
        EXPECT_EQ(plain.value(QLatin1String(key)), QStringLiteral("v")) << key;
    }
    // A plain row refuses the check-in keys and then reads them as empty; a check-in row accepts
    // them.
    for (const char* key : {"revisionnumber", "revisiondate", "comment", "preserveredlines"}) {
        EXPECT_FALSE(plain.setValue(QLatin1String(key), QStringLiteral("v"))) << key;
        EXPECT_EQ(plain.value(QLatin1String(key)), QString()) << key;
        EXPECT_TRUE(checkIn.setValue(QLatin1String(key), QLatin1String(key))) << key;
    }
    // Lower-case keys land in their fields, so revisiondate fills revisionDate.
    EXPECT_EQ(checkIn.revisionDate, QStringLiteral("revisiondate"));
    EXPECT_EQ(checkIn.preserveRedlines, QStringLiteral("preserveredlines"));
    EXPECT_FALSE(plain.setValue(QStringLiteral("size"), QStringLiteral("1")));
}

TEST(UploadSession, KeepsPageTwosNodesWithTheirNamesPathsAndTicks) {
    struct Node {
        const char* name;
        const char* path;
        bool ticked;
        QList<int> namesakes;
    };
    // As a scan adds them: the root, two drawings sharing a reference, a font left unticked.
    const Node nodes[] = {
        {"", "", false, {}},
        {"one.dwg", "/p/one.dwg", true, {}},
        {"base.dwg", "/r/base.dwg|xref", true, {4}},
        {"two.dwg", "/p/two.dwg", true, {}},
        {"base.dwg", "/q/base.dwg|xref", true, {2}},
        {"romans.shx", "/f/romans.shx|font", false, {}},
        {"Base.dwg", "", false, {}}, // names compare exactly
    };
    const int count = int(std::size(nodes));
    UploadSession session;
    for (const Node& n : nodes) {
        const int at = session.addTreeNode(QLatin1String(n.name));
        EXPECT_FALSE(session.treeChecked(at)) << n.name; // added unticked, without a path
        EXPECT_EQ(session.treePaths().value(at), QString()) << n.name;
        // The root and Base.dwg have empty paths in the table, get no setTreePath call, and keep
        // an empty path.
        if (*n.path)
            session.setTreePath(at, QLatin1String(n.path));
        session.setTreeChecked(at, n.ticked);
    }
    ASSERT_EQ(session.treeNames().size(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(session.treeNames()[i], QLatin1String(nodes[i].name)) << i;
        EXPECT_EQ(session.treePaths()[i], QLatin1String(nodes[i].path)) << i;
        EXPECT_EQ(session.treeChecked(i), nodes[i].ticked) << i;
        // Namesakes link equal names both ways: node 2 lists 4 and node 4 lists 2. Base.dwg at 6
        // lists none.
        EXPECT_EQ(session.treeNamesakes(i), nodes[i].namesakes) << i;
    }
    EXPECT_FALSE(session.treeChecked(count)); // a node of no place

    // A new scan starts from an empty tree, and so does a new load.
    session.clearTree();
    EXPECT_TRUE(session.treeNames().isEmpty());
    EXPECT_TRUE(session.treePaths().isEmpty());
    EXPECT_FALSE(session.treeChecked(1));
    EXPECT_EQ(session.addTreeNode(QStringLiteral("x.dwg")), 0);
    session.setTreeChecked(0, true);
    // clear() also empties the tree. The node added again is unticked, even though the one before
    // it was ticked.
    session.clear();
    EXPECT_TRUE(session.treeNames().isEmpty());
    EXPECT_EQ(session.addTreeNode(QStringLiteral("x.dwg")), 0);
    EXPECT_FALSE(session.treeChecked(0));
}

// Slots other than these six stay empty strings, so Number, Title and Description come out empty
// in the XML below.
QStringList values(const QString& name, const QString& guid) {
    QStringList v(uvCount);
    v[uvName] = name;
    v[uvSize] = QStringLiteral("12");
    v[uvType] = QStringLiteral("DWG");
    v[uvGUID] = guid;
    v[uvReplace] = QStringLiteral("1");
    v[uvWorkingFolder] = QStringLiteral("/w");
    return v;
}

TEST(UploadSession, BuildsTheNewFileElementWithReferencesFilledWhenTheBatchIsComplete) {
    XmlDocument refs;
    refs.loadXML(QStringLiteral("<UploadedFiles><file Name=\"plan.dwg\" IsUploaded=\"True\">"
                                "<Xref Name=\"base.dwg\"/><Font Name=\"f.shx\"/></file>"
                                "</UploadedFiles>"));
    UploadBatchContext batch;
    batch.parentFolderID = QStringLiteral("42");
    batch.nextSequentialNumber = true;
    batch.batchSize = 2;
    UploadSession session;
    // With a batch of 2, the first element leaves the batch incomplete, so the call answers false.
    // The references appear as placeholders with ParentID 42, empty fields and IsUploaded False,
    // and the text ends in CRLF.
    EXPECT_FALSE(session.addNewFileElement(values("plan.dwg", "G1"), batch, refs));
    EXPECT_EQ(session.newFileXml(),
              "<NewFile NextSequentialNumber=\"1\"><file Name=\"plan.dwg\" ParentID=\"42\" "
              "Size=\"12\" Type=\"DWG\" GUID=\"G1\" Number=\"\" Title=\"\" Description=\"\" "
              "XrefFile=\"\" IsUploaded=\"True\" Replace=\"1\" WF=\"/w\">"
              "<file Name=\"base.dwg\" ParentID=\"42\" Size=\"\" Type=\"\" GUID=\"\" Number=\"\" "
              "Title=\"\" Description=\"\" IsUploaded=\"False\"/>"
              "<file Name=\"f.shx\" ParentID=\"42\" Size=\"\" Type=\"\" GUID=\"\" Number=\"\" "
              "Title=\"\" Description=\"\" IsUploaded=\"False\"/></file></NewFile>\r\n");
    // The second file is the reference: its placeholder becomes a copy of its element at the
    // end of the drawing's; the font, not in the batch, stays a placeholder.
    EXPECT_TRUE(session.addNewFileElement(values("base.dwg", "G2"), batch, refs));
    XmlDocument doc;
    doc.loadXML(session.newFileXml());
    const QList<XmlNode> files = doc.documentElement().childElements();
    ASSERT_EQ(files.size(), 2);
    // Only the drawing's element has children; base.dwg also has its own element, the second in
    // files.
    const QList<XmlNode> children = files[0].childElements();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0].attribute(QStringLiteral("Name")), QStringLiteral("f.shx"));
    EXPECT_EQ(children[1].attribute(QStringLiteral("GUID")), QStringLiteral("G2"));
    EXPECT_EQ(children[1].attribute(QStringLiteral("IsUploaded")), QStringLiteral("True"));

    // Version control records the check-in's values on each element.
    UploadSession vc;
    batch.versionControl = true;
    batch.uploadMode = 2;
    batch.keepCheckedOut = true;
    // A batch of 1 is complete after its first element, so the call answers true.
    batch.batchSize = 1;
    EXPECT_TRUE(vc.addNewFileElement(values("x.pdf", "G3"), batch, XmlDocument()));
    // UploadMode and KeepCheckedOut come from the batch; the revision fields stay empty here.
    EXPECT_TRUE(vc.newFileXml().contains(
        "VersionNumber=\"1\" RevisionNumber=\"\" RevisionDate=\"\" PreserveRedlines=\"\" "
        "WF=\"/w\" UploadMode=\"2\" Comment=\"\" KeepCheckedOut=\"1\""));
}

TEST(UploadSession, PopsOneFileAtATimeThenAnswersTheWholeElement) {
    UploadSession session;
    const QString whole =
        QStringLiteral("<NewFile A=\"1\"><file Name=\"a\"><file Name=\"r\"/></file>"
                       "<file Name=\"b\"/></NewFile>");
    // The first pop keeps the root's attributes and the first file together with its nested
    // reference.
    UploadSession::Pop pop = session.popFile(whole);
    EXPECT_FALSE(pop.done);
    EXPECT_EQ(pop.text, "<NewFile A=\"1\"><file Name=\"a\"><file Name=\"r\"/></file></NewFile>");
    pop = session.popFile(QString()); // the queue goes on whatever is given
    EXPECT_EQ(pop.text, "<NewFile A=\"1\"><file Name=\"b\"/></NewFile>");
    // After the last file, the pop reports done and gives back the whole text it was first given.
    pop = session.popFile(QString());
    EXPECT_TRUE(pop.done);
    EXPECT_EQ(pop.text, whole);

    // Text that does not parse raises ObjectNotSet instead of giving an answer.
    UploadSession broken;
    try {
        broken.popFile(QStringLiteral("not xml"));
        ADD_FAILURE() << "no error raised";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, VbErr::ObjectNotSet);
    }
}

} // namespace
} // namespace test_uploadsession
