// The demo site's answers to delete (1 and 25), move (10) and rename clashes (2), and the
// whole loop through page-host: rename, cut and paste, delete, then a restart; and the linked-file
// band of the image-link mode driven through page-host.
#include "tools/demo-site/demosite.h"

#include "support/demostore.h"
#include "support/pagehostrun.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace test_demo_site_items {
namespace {

// Each test starts from a fresh copy of the sample store in a temporary directory, loaded into the
// site. The helpers read folders.xml back from disk, so every check sees what the site wrote
// rather than what it holds in memory.
class DemoSiteItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Asserting in SetUp stops the test at once if the sample cannot be copied or loaded, so
        // no test runs against a half-made store.
        ASSERT_TRUE(demostore::copySample(store.path()));
        ASSERT_TRUE(site.load(store.path()));
    }
    // Reads folders.xml anew on each call. EXPECT is used rather than ASSERT because gtest's
    // ASSERT macros only work in functions returning void. On failure this returns an empty
    // document, and the caller's lookups come back null.
    XmlDocument stored() const {
        QFile file(QDir(store.path()).filePath("folders.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        XmlDocument doc;
        EXPECT_TRUE(doc.loadXML(QString::fromUtf8(file.readAll())));
        return doc;
    }
    // Scans every element with the given tag name in turn; the first one with a matching ID wins.
    // A null node means there is no such item, which the tests use as proof of removal.
    XmlNode byId(const XmlDocument& doc, const QString& kind, const QString& id) const {
        for (const XmlNode& e : doc.getElementsByTagName(kind))
            if (e.attribute("ID") == id)
                return e;
        return XmlNode();
    }
    // A folder the user may change holding at least two files the user may delete, with no
    // sub-folders.
    XmlNode writableLeafFolder(const XmlDocument& doc, int skip = 0) const {
        // Folders are tried in document order, and skip picks the (skip+1)th one that qualifies.
        // With skip 1, the first match turns skip to 0 and is passed over; the second match finds
        // 0 and is returned.
        for (const XmlNode& f : doc.getElementsByTagName("folder")) {
            int files = 0;
            bool leaf = true;
            for (const XmlNode& c : f.childElements()) {
                // Any non-file child makes the folder not a leaf. A folder with no children stays
                // a leaf here but then fails the count of two below.
                leaf = leaf && c.nodeName() == "file";
                // Counts children whose AccessType has bit 64 set, which the comment above treats
                // as the right to delete.
                files += (c.attribute("AccessType").toInt() & 64) != 0;
            }
            // Because of short-circuiting, skip is only decremented for folders that already
            // passed the other checks, so it counts qualifying folders only.
            if (leaf && files >= 2 && (f.attribute("AccessType").toInt() & 64) && skip-- == 0)
                return f;
        }
        return XmlNode();
    }
    XmlNode readOnlyFile(const XmlDocument& doc) const {
        // The current user's ID sits on the root element. A file that lacks bit 64 but is owned by
        // that user is passed over, so the chosen file fails on both counts.
        const QString user = doc.documentElement().attribute("CurrentUserID");
        for (const XmlNode& f : doc.getElementsByTagName("file"))
            if (!(f.attribute("AccessType").toInt() & 64) && f.attribute("OwnerID") != user)
                return f;
        return XmlNode();
    }

    // Handed to page-host as its system directory; only the tests that run page-host use it.
    QTemporaryDir systemDir;
    QTemporaryDir store;
    // Loaded in SetUp; a test that changes the store's display mode must load it again for the
    // change to apply.
    demosite::DemoSite site;
};

TEST_F(DemoSiteItemsTest, DeleteRemovesTheItemsAndEchoesTheirMode) {
    // The snapshot is a separate parse, so nodes taken from it keep their attributes and children
    // after the store changes; the folder check at the end relies on this.
    const XmlDocument before = stored();
    const XmlNode folder = writableLeafFolder(before);
    ASSERT_FALSE(folder.isNull());
    const XmlNode file = folder.firstChildElement("file");
    // Action 1 takes the raw request text with its Param1= prefix and trailing CRLF. The reply
    // drops both and adds the file's Name and TNGUID from the store to the echoed item.
    const demosite::Answer a = site.answer(
        1, QString("Param1=<DeletedNodes><file ID=\"%1\" GUID=\"%2\" DeletionMode=\"0\"/>"
                   "</DeletedNodes>\r\n")
               .arg(file.attribute("ID"), file.attribute("GUID")));
    ASSERT_TRUE(a.reply.has_value());
    // On success the reply code repeats the action number.
    EXPECT_EQ(a.reply->code, 1);
    EXPECT_EQ(a.reply->data,
              QString("<DeletedNodes><file ID=\"%1\" Name=\"%2\" GUID=\"%3\" TNGUID=\"%4\" "
                      "DeletionMode=\"0\"/></DeletedNodes>")
                  .arg(file.attribute("ID"), file.attribute("Name"), file.attribute("GUID"),
                       file.attribute("TNGUID")));
    // Checked on disk: the record must be gone from folders.xml, not only from the site's memory.
    EXPECT_TRUE(byId(stored(), "file", file.attribute("ID")).isNull());

    // A folder goes with everything it holds.
    const demosite::Answer f =
        site.answer(1, QString("Param1=<DeletedNodes><folder ID=\"%1\"/></DeletedNodes>\r\n")
                           .arg(folder.attribute("ID")));
    ASSERT_TRUE(f.reply.has_value());
    EXPECT_EQ(f.reply->code, 1);
    const XmlDocument after = stored();
    EXPECT_TRUE(byId(after, "folder", folder.attribute("ID")).isNull());
    // The children come from the earlier snapshot, since the deleted folder can no longer be read
    // from the store.
    for (const XmlNode& c : folder.childElements())
        EXPECT_TRUE(byId(after, "file", c.attribute("ID")).isNull());
}

TEST_F(DemoSiteItemsTest, ARefusedItemCarriesAnErrorAndNothingIsDeleted) {
    const XmlDocument before = stored();
    const XmlNode readOnly = readOnlyFile(before);
    const XmlNode writable = writableLeafFolder(before).firstChildElement("file");
    ASSERT_FALSE(readOnly.isNull() || writable.isNull());
    // The writable file is listed before the refused one. The unchanged store at the end therefore
    // shows that refusing a later item also keeps the earlier one.
    const demosite::Answer a =
        site.answer(1, QString("Param1=<DeletedNodes><file ID=\"%1\"/><file ID=\"%2\"/>"
                               "</DeletedNodes>\r\n")
                           .arg(writable.attribute("ID"), readOnly.attribute("ID")));
    ASSERT_TRUE(a.reply.has_value());
    // A refusal inside the list still gets code 1; the error rides on the refused item in the data
    // rather than in the code.
    EXPECT_EQ(a.reply->code, 1);
    EXPECT_TRUE(
        a.reply->data.contains(QString("<file ID=\"%1\" Name=\"%2\"")
                                   .arg(readOnly.attribute("ID"), readOnly.attribute("Name"))));
    EXPECT_TRUE(a.reply->data.contains("Error=\"Access denied\""));
    // The writable file is still stored: one refused item stops the whole request.
    EXPECT_FALSE(byId(stored(), "file", writable.attribute("ID")).isNull());
}

// A file another file names as its reference, or one of the page's linked set, and a folder
// holding one, come back with IsLinked="1" and nothing of the request is deleted.
TEST_F(DemoSiteItemsTest, LinkedItemsAreNamedAndNotDeleted) {
    const XmlDocument before = stored();
    XmlNode titleBlock;
    // The loop does not break, so if several files carry this name, the last one in document order
    // is used.
    for (const XmlNode& f : before.getElementsByTagName("file"))
        if (f.attribute("Name") == "Title Block.dxf")
            titleBlock = f;
    ASSERT_FALSE(titleBlock.isNull());
    const XmlNode folder = writableLeafFolder(before);
    ASSERT_FALSE(folder.isNull());
    const XmlNode loose = folder.firstChildElement("file");
    // Sends action 1 with the given items. A missing reply yields an empty string, so the contains
    // checks fail instead of dereferencing an empty optional.
    const auto remove = [&](const QString& nodes) {
        const demosite::Answer a =
            site.answer(1, "Param1=<DeletedNodes>" + nodes + "</DeletedNodes>\r\n");
        EXPECT_TRUE(a.reply.has_value());
        return a.reply ? a.reply->data : QString();
    };
    // The unlinked file goes first. Only the referenced file must be flagged, and neither file may
    // be deleted.
    const QString byReference = remove(QString("<file ID=\"%1\"/><file ID=\"%2\"/>")
                                           .arg(loose.attribute("ID"), titleBlock.attribute("ID")));
    EXPECT_TRUE(byReference.contains(
        QString("<file ID=\"%1\" Name=\"Title Block.dxf\"").arg(titleBlock.attribute("ID"))));
    // Exactly one IsLinked flag: the plain file in the same request is not marked, though it is
    // kept as well.
    EXPECT_EQ(byReference.count("IsLinked=\"1\""), 1) << byReference.toStdString();
    EXPECT_FALSE(byId(stored(), "file", titleBlock.attribute("ID")).isNull());
    EXPECT_FALSE(byId(stored(), "file", loose.attribute("ID")).isNull());

    // Linked by the page (action 15): the file, and the folder that holds it.
    EXPECT_TRUE(site.answer(15, QString("<LinkedFiles LinkMode=\"0\"><file ID=\"%1\"/>"
                                        "</LinkedFiles>")
                                    .arg(loose.attribute("ID")))
                    .answered);
    // Once the same plain file is in the page's linked set, it comes back flagged when deleted on
    // its own.
    EXPECT_TRUE(
        remove(QString("<file ID=\"%1\"/>").arg(loose.attribute("ID"))).contains("IsLinked=\"1\""));
    // Deleting the folder that holds the linked file names the folder itself in the reply, and the
    // folder stays stored.
    const QString byFolder = remove(QString("<folder ID=\"%1\"/>").arg(folder.attribute("ID")));
    EXPECT_TRUE(byFolder.contains(QString("<folder ID=\"%1\"").arg(folder.attribute("ID"))))
        << byFolder.toStdString();
    EXPECT_TRUE(byFolder.contains("IsLinked=\"1\""));
    EXPECT_FALSE(byId(stored(), "folder", folder.attribute("ID")).isNull());
}

TEST_F(DemoSiteItemsTest, MoveChangesTheParentAndNamesTheReplacedFiles) {
    const XmlDocument before = stored();
    // Two different qualifying folders are used: the first as source and the second (skip 1) as
    // target, each holding a file.
    const XmlNode source = writableLeafFolder(before);
    const XmlNode target = writableLeafFolder(before, 1);
    ASSERT_FALSE(source.isNull() || target.isNull());
    const XmlNode moved = source.firstChildElement("file");
    const XmlNode replaced = target.firstChildElement("file");
    // FileToDelete names a target file that the moved file replaces; the reply echoes the target
    // folder with only that list.
    const demosite::Answer a =
        site.answer(10, QString("Param1=<folder ID=\"%1\"><file ID=\"%2\"/>"
                                "<FileToDelete ID=\"%3\" GUID=\"%4\"/></folder>")
                            .arg(target.attribute("ID"), moved.attribute("ID"),
                                 replaced.attribute("ID"), replaced.attribute("GUID")));
    ASSERT_TRUE(a.reply.has_value());
    EXPECT_EQ(a.reply->code, 10);
    EXPECT_EQ(a.reply->data, QString("<folder ID=\"%1\"><FileToDelete ID=\"%2\" GUID=\"%3\"/>"
                                     "</folder>")
                                 .arg(target.attribute("ID"), replaced.attribute("ID"),
                                      replaced.attribute("GUID")));
    XmlDocument after = stored();
    const XmlNode now = byId(after, "file", moved.attribute("ID"));
    // The move changes both the ParentID attribute and the record's place in the XML tree.
    EXPECT_EQ(now.attribute("ParentID"), target.attribute("ID"));
    EXPECT_EQ(now.parentNode().attribute("ID"), target.attribute("ID"));
    EXPECT_FALSE(byId(after, "file", replaced.attribute("ID")).isNull()) << "until action 25";

    // Action 25 takes its list without the Param1= prefix or CRLF; its reply uses code 25 and
    // starts with the deleted item.
    const demosite::Answer d =
        site.answer(25, QString("<DeletedNodes><file ID=\"%1\" GUID=\"%2\"/></DeletedNodes>")
                            .arg(replaced.attribute("ID"), replaced.attribute("GUID")));
    ASSERT_TRUE(d.reply.has_value());
    EXPECT_EQ(d.reply->code, 25);
    EXPECT_TRUE(d.reply->data.startsWith("<DeletedNodes><file ID=\"" + replaced.attribute("ID")));
    EXPECT_TRUE(byId(stored(), "file", replaced.attribute("ID")).isNull());
}

TEST_F(DemoSiteItemsTest, ARenameToASiblingsNameIsRefused) {
    const XmlDocument before = stored();
    const XmlNode folder = writableLeafFolder(before);
    // The helper picks folders with only file children, so every element here is a file.
    const QList<XmlNode> files = folder.childElements();
    ASSERT_GE(files.size(), 2);
    // Renames the first file to the second file's name, with an empty OldName in the request.
    const demosite::Answer file =
        site.answer(2, QString("<file ID=\"%1\" Name=\"%2\" OldName=\"\"/>")
                           .arg(files[0].attribute("ID"), files[1].attribute("Name")));
    ASSERT_TRUE(file.reply.has_value());
    EXPECT_EQ(file.reply->code, 2);
    // The reply carries the requested name, fills OldName with the stored name, and adds the
    // parent folder's ID and the file's AccessType.
    EXPECT_EQ(
        file.reply->data,
        QString("<file ID=\"%1\" Name=\"%2\" OldName=\"%3\" ParentID=\"%4\" AccessType=\"%5\"/>")
            .arg(files[0].attribute("ID"), files[1].attribute("Name"), files[0].attribute("Name"),
                 folder.attribute("ID"), files[0].attribute("AccessType")));
    // Finds the first other folder under the same parent in the XML tree; the rename below borrows
    // its name.
    const XmlNode sibling = [&] {
        for (const XmlNode& f : folder.parentNode().childElements())
            if (f.nodeName() == "folder" && !(f == folder))
                return f;
        return XmlNode();
    }();
    ASSERT_FALSE(sibling.isNull());
    const demosite::Answer f =
        site.answer(2, QString("<folder ID=\"%1\" Name=\"%2\"/>")
                           .arg(folder.attribute("ID"), sibling.attribute("Name")));
    ASSERT_TRUE(f.reply.has_value());
    // A refused folder rename is recognised by this fixed AccessType value at the end of the
    // reply, and the stored name stays as it was.
    EXPECT_TRUE(f.reply->data.endsWith("AccessType=\"99999\"/>"));
    EXPECT_EQ(byId(stored(), "folder", folder.attribute("ID")).attribute("Name"),
              folder.attribute("Name"));
}

TEST_F(DemoSiteItemsTest, IdsThatAreNoStoredItemsAreRefused) {
    const XmlDocument before = stored();
    const XmlNode folder = writableLeafFolder(before);
    const QString file = folder.firstChildElement("file").attribute("ID");
    // The raw bytes are kept so the end of the test can check, byte for byte, that no request in
    // the list wrote to the store.
    QFile f(QDir(store.path()).filePath("folders.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // Each case differs from an accepted request in one point. The points are: a non-numeric or
    // unknown ID, a real file ID sent to action 1 without its Param1= prefix, a hex-looking or
    // dash ID, or a folder moved into itself.
    const struct {
        int action;
        QString request;
    } cases[] = {
        {1, "Param1=<DeletedNodes><file ID=\"1 or 1=1\"/></DeletedNodes>"},
        {1, "Param1=<DeletedNodes><file ID=\"999999\"/></DeletedNodes>"},
        {1, "<DeletedNodes><file ID=\"" + file + "\"/></DeletedNodes>"},
        {25, "<DeletedNodes><folder ID=\"x\"/></DeletedNodes>"},
        {10, "Param1=<folder ID=\"abc\"><file ID=\"" + file + "\"/></folder>"},
        {10, "Param1=<folder ID=\"" + folder.attribute("ID") + "\"><file ID=\"0x1\"/></folder>"},
        {10,
         "Param1=<folder ID=\"" + folder.attribute("ID") + "\"><FileToDelete ID=\"-\"/></folder>"},
        // A folder into itself.
        {10, "Param1=<folder ID=\"" + folder.attribute("ID") + "\"><folder ID=\"" +
                 folder.attribute("ID") + "\"/></folder>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        const demosite::Answer a = site.answer(c.action, c.request);
        ASSERT_TRUE(a.reply.has_value());
        // Every case, including well-formed but unknown IDs, is answered with code -1 rather than
        // left unanswered.
        EXPECT_EQ(a.reply->code, -1);
    }
    // The same QFile is reopened after being closed; equal bytes show that none of the refusals
    // wrote to the store.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// The user's round through page-host on the sample store: a folder and a file renamed in
// place, a file cut and pasted into another folder, a file deleted (recoverably, through the
// delete prompt); the store keeps every change across a restart.
TEST_F(DemoSiteItemsTest, RenameMoveAndDeleteSurviveARestart) {
    const XmlDocument before = stored();
    // Only direct children of the root element are collected, and only those with the bit 64
    // right.
    QList<XmlNode> tops;
    for (const XmlNode& f : before.documentElement().childElements())
        if (f.nodeName() == "folder" && (f.attribute("AccessType").toInt() & 64))
            tops << f;
    ASSERT_GE(tops.size(), 3);
    // The first top folder with three plain files the user may delete is A.
    QList<XmlNode> files;
    // The loop stops at the first top folder with three plain files (not URL, not checked out,
    // deletable) and moves that folder to the front; the others keep their order. For example,
    // with the match at index 2 the list becomes [2, 0, 1, ...]. B is then the first other folder,
    // and the renamed folder is the second.
    for (int t = 0; t < tops.size() && files.size() < 3; ++t) {
        files.clear();
        for (const XmlNode& f : tops[t].childElements())
            if (f.nodeName() == "file" && f.attribute("Type") != "URL" &&
                f.attribute("CheckedOutTo").isEmpty() && (f.attribute("AccessType").toInt() & 64))
                files << f;
        if (files.size() >= 3)
            tops.move(t, 0);
    }
    ASSERT_GE(files.size(), 3);
    // The tree keys folders as "ID" plus the ID, and the file list keys files as "FI" plus the ID.
    // The commands below and the dumps both use these keys.
    const QString a = "ID" + tops[0].attribute("ID");
    const QString b = "ID" + tops[1].attribute("ID");
    const QString renamedFolder = "ID" + tops[2].attribute("ID");
    const auto fi = [&](int i) { return "FI" + files[i].attribute("ID"); };
    // The commands run in order. They rename a tree folder, rename a file in A, cut file 1 and
    // dump the clipboard, then paste into B. They then go back to A and select file 2. The delete
    // prompt's answer is set before the delete button that raises it, and a final list dump
    // follows.
    const HostRun run = runPageHost(
        {
            QString(
                R"({"gesture": "edit", "target": "tree", "key": "%1", "text": "Renamed folder"})")
                .arg(renamedFolder),
            QString(R"({"gesture": "click", "key": "%1"})").arg(a),
            QString(R"({"gesture": "edit", "target": "list", "key": "%1", "text": "renamed.pdf"})")
                .arg(fi(0)),
            QString(R"({"gesture": "click", "list": "FileList", "key": "%1"})").arg(fi(1)),
            R"({"gesture": "toolbar", "button": "cut"})",
            R"({"dump": "clipboard"})",
            QString(R"({"gesture": "click", "key": "%1"})").arg(b),
            R"({"gesture": "toolbar", "button": "paste"})",
            QString(R"({"gesture": "click", "key": "%1"})").arg(a),
            QString(R"({"gesture": "click", "list": "FileList", "key": "%1"})").arg(fi(2)),
            R"({"prompt": {"result": 6, "mode": 0}})",
            R"({"gesture": "toolbar", "button": "delete"})",
            R"({"dump": "list"})",
        },
        systemDir.path(), store.path(), {"-"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.events("Error").isEmpty());
    EXPECT_TRUE(run.events("NotAnswered").isEmpty());
    QList<bool> started;
    for (const QJsonObject& e : run.events("edit"))
        started << e.value("started").toBool();
    // Both in-place edits, the tree's then the list's, must report that they started.
    EXPECT_EQ(started, QList<bool>({true, true}));
    QList<int> actions;
    // Actions 3 and 25 are left out, 25 because it only comes when the moved file replaced
    // another. What remains must be two renames, one move and one delete, in that order.
    for (const QJsonObject& e : run.events("SendDataToServer"))
        if (e.value("action").toInt() != 3 && e.value("action").toInt() != 25)
            actions << e.value("action").toInt(); // (25 when the moved file replaced another)
    EXPECT_EQ(actions, QList<int>({2, 2, 10, 1}));
    ASSERT_EQ(run.dumps("clipboard").size(), 1);
    const QJsonArray cut =
        run.dumps("clipboard")[0].value("clipboard").toObject().value("items").toArray();
    ASSERT_EQ(cut.size(), 1);
    // The cut holds just the selected file, identified by its list key.
    EXPECT_EQ(cut[0].toObject().value("KeyID").toString(), fi(1));

    const XmlDocument after = stored();
    EXPECT_EQ(byId(after, "folder", tops[2].attribute("ID")).attribute("Name"), "Renamed folder");
    EXPECT_EQ(byId(after, "file", files[0].attribute("ID")).attribute("Name"), "renamed.pdf");
    EXPECT_EQ(byId(after, "file", files[1].attribute("ID")).attribute("ParentID"),
              tops[1].attribute("ID"));
    // The deleted file must be gone from the store file itself.
    EXPECT_TRUE(byId(after, "file", files[2].attribute("ID")).isNull());

    // A restart shows the store as it was left.
    const HostRun again = runPageHost({QString(R"({"gesture": "click", "key": "%1"})").arg(a),
                                       R"({"dump": "list"})", R"({"dump": "tree"})"},
                                      systemDir.path(), store.path(), {"-"});
    ASSERT_EQ(again.dumps("list").size(), 1);
    QStringList rows;
    for (const QJsonValue& r : again.dumps("list")[0].value("rows").toArray())
        rows << r.toObject().value("key").toString() + "|" + r.toObject().value("text").toString();
    EXPECT_TRUE(rows.contains(fi(0) + "|renamed.pdf"));
    // The trailing "|" keeps a key such as FI1 from matching FI12 in the joined rows.
    EXPECT_FALSE(rows.join(",").contains(fi(1) + "|"));
    EXPECT_FALSE(rows.join(",").contains(fi(2) + "|"));
    bool folderShown = false;
    // The renamed folder must appear in the tree under its old key with the new text.
    for (const QJsonValue& n : again.dumps("tree")[0].value("nodes").toArray())
        folderShown = folderShown || (n.toObject().value("key").toString() == renamedFolder &&
                                      n.toObject().value("text").toString() == "Renamed folder");
    EXPECT_TRUE(folderShown);
}

// The image-link mode: the band's Add and Remove follow the linked set as it changes (the page
// gives the folder XML anew when action 15 changes the band's rights), so an image is removed,
// another added and removed again without a reload; the band's dates given by the page read as
// the list shows them. In the other modes a changed set brings no reload.
TEST_F(DemoSiteItemsTest, ImageLinkModeBandFollowsTheLinkedSet) {
    // Display mode 3 is written into the store and the site is reloaded, so linkedFileIds reflects
    // that mode.
    ASSERT_TRUE(demosite::setDisplayMode(store.path(), 3));
    ASSERT_TRUE(site.load(store.path()));
    const QList<qint64> linked = site.linkedFileIds();
    ASSERT_EQ(linked.size(), 1) << "the sample's first picture";
    const XmlDocument doc = stored();
    const XmlNode first = byId(doc, "file", QString::number(linked[0]));
    // The loop does not break, so the last other picture in the folder wins. Names are matched by
    // extension, ignoring case.
    XmlNode second;
    for (const XmlNode& f : first.parentNode().childElements())
        if (f.nodeName() == "file" && !(f == first) &&
            QRegularExpression("\\.(jpe?g|png|gif)$", QRegularExpression::CaseInsensitiveOption)
                .match(f.attribute("Name"))
                .hasMatch())
            second = f;
    ASSERT_FALSE(second.isNull()) << "another picture in the first one's folder";
    // The tree clicks from the root's child down to the pictures' folder.
    QStringList open;
    // Walks up from the pictures' folder, stops at the root (ParentID "0"), and prepends each
    // click so they run top-down. For a chain Root > P > Q, the list becomes click P, then click
    // Q.
    for (XmlNode f = first.parentNode(); !f.isNull() && f.attribute("ParentID") != "0";
         f = f.parentNode())
        open.prepend(QString(R"({"gesture": "click", "key": "ID%1"})").arg(f.attribute("ID")));
    const QString firstKey = "FI" + first.attribute("ID"),
                  secondKey = "FI" + second.attribute("ID");
    // Builds a plain click (shift 0) on a key in the named list control.
    auto click = [](const char* list, const QString& key) {
        return QString(R"({"gesture": "click", "list": "%1", "key": "%2", "shift": 0})")
            .arg(QLatin1String(list), key);
    };
    const QString commands = R"({"dump": "commands"})";
    const QString band = R"({"dump": "list", "list": "LinkedFileList"})";
    const QString list = R"({"dump": "list", "list": "FileList"})";
    const QString add = R"({"gesture": "button", "name": "cmdAddLink"})";
    const QString remove = R"({"gesture": "button", "name": "cmdRemoveLink"})";
    // The sequence: dump the buttons and the band. Open the folder path and dump the file list.
    // Remove the first picture from the band and dump. Open the path again, add the second picture
    // from the file list and dump. Finally remove that picture from the band and dump.
    const HostRun run = runPageHost(
        QStringList{commands, band} + open +
            QStringList{list, click("LinkedFileList", firstKey), remove, commands, band} + open +
            QStringList{click("FileList", secondKey), add, commands, band,
                        click("LinkedFileList", secondKey), remove, commands, band},
        systemDir.path(), store.path(), {"-"});
    EXPECT_EQ(run.exitCode, 0);
    // Any output line that carries an error fails the test and prints its text.
    for (const QJsonObject& o : run.lines)
        EXPECT_FALSE(o.contains("error")) << o.value("error").toString().toStdString();
    EXPECT_TRUE(run.events("Error").isEmpty());
    EXPECT_TRUE(run.events("PageBox").isEmpty());

    // Add and Remove as each dump found them: at the start, after Remove, Add and Remove.
    QList<QPair<bool, bool>> buttons;
    // There is one entry per commands dump, four in all; each dump must show exactly two link
    // buttons, with Add first.
    for (const QJsonObject& d : run.dumps("commands")) {
        const QJsonArray b = d.value("linkButtons").toArray();
        ASSERT_EQ(b.size(), 2);
        EXPECT_EQ(b[0].toObject().value("name").toString(), "cmdAddLink");
        buttons << qMakePair(b[0].toObject().value("enabled").toBool(),
                             b[1].toObject().value("enabled").toBool());
    }
    // With one picture linked, Add is off and Remove is on; with the band empty, the reverse. The
    // four dumps alternate between these two states.
    EXPECT_EQ(buttons, (QList<QPair<bool, bool>>{
                           {false, true}, {true, false}, {false, true}, {true, false}}));
    // Maps each row key to the text of its date sub-item.
    auto rows = [](const QJsonObject& dump) {
        QMap<QString, QString> dates;
        for (const QJsonValue& r : dump.value("rows").toArray())
            dates.insert(r.toObject().value("key").toString(), r.toObject()
                                                                   .value("subItems")
                                                                   .toObject()
                                                                   .value("date")
                                                                   .toObject()
                                                                   .value("text")
                                                                   .toString());
        return dates;
    };
    const QList<QJsonObject> lists = run.dumps("list");
    // There are five list dumps, in order: the band at the start, the file list, then the band
    // after Remove, after Add, and after the second Remove.
    ASSERT_EQ(lists.size(), 5);
    ASSERT_EQ(rows(lists[0]).keys(), QStringList{firstKey});
    EXPECT_FALSE(rows(lists[0]).value(firstKey).isEmpty());
    // The band's date for the first picture must read exactly as the file list shows it.
    EXPECT_EQ(rows(lists[0]).value(firstKey), rows(lists[1]).value(firstKey))
        << "the band's date as the list's";
    EXPECT_TRUE(rows(lists[2]).isEmpty());
    EXPECT_EQ(rows(lists[3]).keys(), QStringList{secondKey});
    EXPECT_TRUE(rows(lists[4]).isEmpty());
    // Collects the trimmed data of each action 15 sent, compared as one joined string so that a
    // failure prints the whole sequence.
    QStringList sets;
    for (const QJsonObject& e : run.events("SendDataToServer"))
        if (e.value("action").toInt() == 15)
            sets << e.value("data").toString().trimmed();
    EXPECT_EQ(sets.join('\n').toStdString(),
              QStringList({R"(<LinkedFiles LinkMode="1"/>)",
                           QString(R"(<LinkedFiles LinkMode="0"><file ID="%1"/></LinkedFiles>)")
                               .arg(second.attribute("ID")),
                           R"(<LinkedFiles LinkMode="1"/>)"})
                  .join('\n')
                  .toStdString());

    // Straight from the store: a set that changes the rights is answered with the full load,
    // one that does not (another mode) with nothing.
    demosite::DemoSite mode3;
    // A fresh site reads the store as page-host left it, with the band empty.
    ASSERT_TRUE(mode3.load(store.path()));
    const demosite::Answer added =
        mode3.answer(15, QString(R"(<LinkedFiles LinkMode="0"><file ID="%1"/></LinkedFiles>)")
                             .arg(first.attribute("ID")));
    ASSERT_TRUE(added.reply);
    // A set that changes the band's rights is answered with code 17 and exactly the full load,
    // whose rights now allow Remove only.
    EXPECT_EQ(added.reply->code, 17);
    EXPECT_EQ(added.reply->data, mode3.fullLoad());
    EXPECT_TRUE(added.reply->data.contains(R"(CanAddLink="0" CanRemoveLink="1")"));
    // In mode 1, with a new site, the same kind of set is handled with no reply at all.
    ASSERT_TRUE(demosite::setDisplayMode(store.path(), 1));
    demosite::DemoSite mode1;
    ASSERT_TRUE(mode1.load(store.path()));
    const demosite::Answer kept = mode1.answer(15, R"(<LinkedFiles LinkMode="1"/>)");
    EXPECT_TRUE(kept.answered);
    EXPECT_FALSE(kept.reply);
}

} // namespace
} // namespace test_demo_site_items
