// The demo site's answers on earlier versions, deleted files and permissions (actions 4, 8, 24,
// 27 to 31 and the check-in form of 5) on a small store: the replies of the main paths, each
// refusal leaving every store file as it was, and what the store holds afterwards.
#include "tools/demo-site/demosite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_demo_site_versions {
namespace {

// Builds a small document store in a temporary directory from XML templates whose GUID slots are
// filled with 32-character strings of one repeated character, loads a DemoSite on it, and drives
// it through answer() with numbered actions. Each test checks the reply code and text, then
// re-reads the store files through stored() to see what was written. The refusal test compares the
// four store files byte for byte with a copy taken before any request. Restarts are checked by
// loading a second DemoSite on the same directory. One test calls SetUp() again for each case so
// that every case starts from the same store.
QString guid(char c) {
    return QString(32, QLatin1Char(c));
}
// Each GUID repeats a different character, so no two bodies share a name. GNew gets a body in
// SetUp but GMissing never does, which is what the check-in test relies on for a body that did not
// arrive.
const QString G10 = guid('A'), G11 = guid('B'), G12 = guid('C'), GV1 = guid('1'), GV2 = guid('2'),
              GV12 = guid('3'), GD20 = guid('4'), GD21 = guid('5'), GD22 = guid('6'),
              GNew = guid('D'), GMissing = guid('E');

// Root 1 with folder 2 "Open" (every right: plan.dxf 10 at version 3, checked out to the current
// user 2, and notes.pdf 11) and folder 3 "Closed" (read and list only: secret.pdf 12, list
// only). File 10 has versions 1 and 2 kept; folder 2 has two deleted files, one named like 11.
const char* const kFolders =
    R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" OwnerID="1" CurrentUserID="2" )"
    R"(CurrentGroupID="1">)"
    R"(<folder ID="2" Name="Open" ParentID="1" AccessType="4095" OwnerID="1">)"
    R"(<file ID="10" ParentID="2" Name="plan.dxf" Type="dxf" GUID="%1" TNGUID="" Size="5" )"
    R"(Number="N-10" Title="Plan" UploadDate="2024-03-01 10:00:00" UserID="3" OwnerID="3" )"
    R"(AccessType="4095" IsUploaded="True" XRefID="" VersionNumber="3" RevisionNumber="C" )"
    R"(RevisionDate="2024-03-01" FileStatus="CHECKEDOUT" CheckedOutTo="Mara" )"
    R"(CheckedOutToUserID="2" WF="/w" IsFileLinked="0"/>)"
    R"(<file ID="11" ParentID="2" Name="notes.pdf" Type="pdf" GUID="%2" TNGUID="" Size="5" )"
    R"(Number="" Title="" UploadDate="" UserID="2" OwnerID="2" AccessType="4095" )"
    R"(IsUploaded="True" XRefID="" VersionNumber="1" FileStatus="ACTIVE" CheckedOutTo="" )"
    R"(CheckedOutToUserID="" WF=""/>)"
    R"(</folder>)"
    R"(<folder ID="3" Name="Closed" ParentID="1" AccessType="3" OwnerID="1">)"
    R"(<file ID="12" ParentID="3" Name="secret.pdf" Type="pdf" GUID="%3" TNGUID="" Size="5" )"
    R"(Number="" Title="" UploadDate="" UserID="1" OwnerID="1" AccessType="2" )"
    R"(IsUploaded="True" XRefID="" VersionNumber="2" FileStatus="CHECKEDOUT" CheckedOutTo="" )"
    R"(CheckedOutToUserID="2" WF=""/>)"
    R"(</folder></folder>)";

// The history of file 10 holds only versions 1 and 2, oldest first. Version 3 lives in
// folders.xml, and the history reply is expected to put it first, followed by these in reverse
// order. File 12's single version carries no attributes beyond UserID.
const char* const kHistory =
    R"(<history><file ID="10">)"
    R"(<Version VersionNumber="1" GUID="%1" UserID="3" UploadDate="2024-01-01 09:00:00" )"
    R"(Number="N-10" RevisionNumber="A" RevisionDate="2024-01-01" Comment="First" TNGUID="" )"
    R"(FileSize="5" IsLinked="0"/>)"
    R"(<Version VersionNumber="2" GUID="%2" UserID="2" UploadDate="2024-02-01 09:00:00" )"
    R"(Number="N-10" RevisionNumber="B" RevisionDate="2024-02-01" Comment="Second" TNGUID="" )"
    R"(FileSize="5" IsLinked="1"/>)"
    R"(</file><file ID="12"><Version VersionNumber="1" GUID="%3" UserID="1"/></file></history>)";

// Deleted files are grouped by the folder they came from. File 20's name differs from the active
// notes.pdf only in letter case, and the recover test expects that to be reported as a conflict.
const char* const kDeleted =
    R"(<deleted><folder ID="2">)"
    R"(<file ID="20" ParentID="2" Name="NOTES.pdf" Type="pdf" GUID="%1" AccessType="4095"/>)"
    R"(<file ID="21" ParentID="2" Name="old.pdf" Type="pdf" GUID="%2" AccessType="4095"/>)"
    R"(</folder><folder ID="3">)"
    R"(<file ID="22" ParentID="3" Name="x.pdf" Type="pdf" GUID="%3" AccessType="3"/>)"
    R"(</folder></deleted>)";

// Folder 2 has no element here, so the permissions test expects it to show the root's entries.
// Folder 3 adds an entry for user 3 alone, on top of its group entries.
const char* const kPermissions =
    R"(<permissions>)"
    R"(<folder ID="1"><Group GroupID="all" AccessType="3"/><Group GroupID="1" AccessType="4095"/>)"
    R"(</folder>)"
    R"(<folder ID="3"><Group GroupID="all" AccessType="3"/><Group GroupID="1" AccessType="3"/>)"
    R"(<User UserID="3" AccessType="4095"/></folder>)"
    R"(</permissions>)";

// User 2 is the current user named in folders.xml and belongs to group 1. Replies turn UserIDs and
// GroupIDs into these names, e.g. UserID 3 in the history becomes UserName="Tom".
const char* const kUsers =
    R"(<UserList><User UserID="1" UserName="Admin" ContactID="C-1" UsersGroup="1"/>)"
    R"(<User UserID="2" UserName="Mara" ContactID="C-2" UsersGroup="1"/>)"
    R"(<User UserID="3" UserName="Tom" ContactID="C-3" UsersGroup="2"/>)"
    R"(<Group GroupID="1" GroupName="Design"/><Group GroupID="2" GroupName="Builders"/>)"
    R"(</UserList>)";

// These are the files the refusal test snapshots. users.xml, language.xml, demo-site.json and the
// bodies are not compared.
const char* const kStoreFiles[] = {"folders.xml", "history.xml", "deleted.xml", "permissions.xml"};

class DemoSiteVersionsTest : public ::testing::Test {
protected:
    // Every template GUID gets the 5-byte body "12345", matching the Size="5" attributes. An
    // ASSERT inside write() only leaves write(), but gtest still marks the test failed.
    void SetUp() override {
        const QDir d(store.path());
        write("folders.xml", QString::fromLatin1(kFolders).arg(G10, G11, G12).toUtf8());
        write("history.xml", QString::fromLatin1(kHistory).arg(GV1, GV2, GV12).toUtf8());
        write("deleted.xml", QString::fromLatin1(kDeleted).arg(GD20, GD21, GD22).toUtf8());
        write("permissions.xml", kPermissions);
        write("users.xml", kUsers);
        write("language.xml", "<Language/>");
        write("demo-site.json", R"({"VCState": "Yes"})");
        ASSERT_TRUE(d.mkpath("bodies"));
        for (const QString& g : {G10, G11, G12, GV1, GV2, GV12, GD20, GD21, GD22})
            write("bodies/" + g, "12345");
        // "version 4" is 9 bytes long: the Size="9" that checkIn() sends and the size the check-in
        // test expects to be stored.
        write("bodies/" + GNew, "version 4");
        QString error;
        // load() is given the error pointer so that a failed load prints its reason. Because SetUp
        // can run twice in one test, this also reloads the same DemoSite object.
        ASSERT_TRUE(site.load(store.path(), &error)) << error.toStdString();
    }
    // Opening with WriteOnly replaces any earlier contents, so a second SetUp rewrites each file
    // from its template. The file is closed when f goes out of scope.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(store.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as an empty array, so a store file that disappeared would
    // show up as a mismatch rather than an error.
    QByteArray read(const QString& name) const {
        QFile f(QDir(store.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool hasBody(const QString& g) const {
        return QFile::exists(QDir(store.path()).filePath("bodies/" + g));
    }
    // The element of a kind and id in one of the store files, as stored now.
    XmlNode stored(const QString& file, const QString& kind, const QString& id) {
        // The file is parsed again on every call, so the node reflects the store after the latest
        // request. A null XmlNode means no element of that kind has the ID, which tests check with
        // isNull().
        m_read.loadXML(QString::fromUtf8(read(file)));
        for (const XmlNode& e : m_read.getElementsByTagName(kind))
            if (e.attribute("ID") == id)
                return e;
        return XmlNode();
    }
    // EXPECT rather than ASSERT lets a table loop carry on after one bad case. A missing reply
    // becomes a default Reply, so the caller's field checks fail instead of dereferencing an empty
    // optional.
    demosite::Reply ask(int action, const QString& request) {
        const demosite::Answer a = site.answer(action, request);
        EXPECT_TRUE(a.answered) << action;
        EXPECT_TRUE(a.reply.has_value()) << action;
        return a.reply.value_or(demosite::Reply{});
    }

    QTemporaryDir store;
    demosite::DemoSite site;
    XmlDocument m_read;
};

// Builds the action 5 request as the check-in form sends it. Arguments fill %1 to %6 by number,
// not by where they appear: parent, name, GUID, KeepCheckedOut, revision, revision date. Size is
// fixed at 9 to match GNew's body. The default "0" checks the file in without keeping it out.
QString checkIn(const QString& parent, const QString& name, const QString& g,
                const QString& keep = "0", const QString& revision = "D",
                const QString& revisionDate = "2024-04-01") {
    return QString("Param1=<NewFile NextSequentialNumber=\"0\"><file Name=\"%2\" ParentID=\"%1\" "
                   "Size=\"9\" Type=\"dxf\" GUID=\"%3\" Number=\"N-10\" Title=\"Plan\" "
                   "Description=\"\" XrefFile=\"\" IsUploaded=\"True\" Replace=\"\" "
                   "VersionNumber=\"1\" RevisionNumber=\"%5\" RevisionDate=\"%6\" "
                   "PreserveRedlines=\"0\" WF=\"/w\" UploadMode=\"1\" Comment=\"Fourth\" "
                   "KeepCheckedOut=\"%4\"/></NewFile>\r\n")
        .arg(parent, name, g, keep, revision, revisionDate);
}

// Every case must answer code -1 with an Error ID 1 reply and must leave the store untouched. The
// ids with trailing text check that only a whole number is accepted. 4294967306 is 2^32 + 10, so
// an id cut to 32 bits would become file 10. A mask of 65536 is one past the largest 16-bit value.
TEST_F(DemoSiteVersionsTest, RefusalsAreServerErrorsAndChangeNothing) {
    const struct {
        const char* what;
        int action;
        QString request;
    } cases[] = {
        {"history of an unknown file", 27, "FI99"},
        {"history of a folder key", 27, "ID2"},
        {"history id with more after it", 27, "FI10 or 1=1"},
        {"history without the right", 27, "FI12"},
        {"delete of the current version", 28,
         R"(<File Complete="1" ID="10"><Version Number="3"/></File>)"},
        {"delete of an unknown version", 28,
         R"(<File Complete="1" ID="10"><Version Number="7"/></File>)"},
        {"delete of a version not a number", 28,
         R"(<File Complete="1" ID="10"><Version Number="1 or 1"/></File>)"},
        {"delete of versions without the right", 28,
         R"(<File Complete="1" ID="12"><Version Number="1"/></File>)"},
        {"delete text that does not parse", 28, "<File"},
        {"open of an unknown version", 31, "Param1=10Param2=9"},
        {"open of a version without the right", 31, "Param1=12Param2=1"},
        {"open of a version id beyond 32 bits", 31, "Param1=4294967306Param2=1"},
        {"deleted files of an unknown folder", 24, "99"},
        {"deleted files of a folder key", 24, "ID2"},
        {"recover without the right", 30,
         R"(<Recover FolderID = "3"><File Name="x.pdf" Overwrite="0" ID="22"/></Recover>)"},
        {"recover of another folder's file", 30,
         R"(<Recover FolderID = "2"><File Name="x.pdf" Overwrite="0" ID="22"/></Recover>)"},
        {"recover of an active file", 30,
         R"(<Recover FolderID = "2"><File Name="notes.pdf" Overwrite="1" ID="11"/></Recover>)"},
        {"recover id not a number", 30,
         R"(<Recover FolderID = "2"><File Name="old.pdf" Overwrite="0" ID="21 or 1=1"/></Recover>)"},
        {"purge without the right", 29,
         R"(<DeletedNodes FolderID = "3"><file DeletionMode="1" ID="22"/></DeletedNodes>)"},
        {"purge of a file not deleted", 29,
         R"(<DeletedNodes FolderID = "2"><file DeletionMode="1" ID="11"/></DeletedNodes>)"},
        {"permissions of an unknown item", 4, "Param1=99Param2=folder"},
        {"permissions of another kind", 4, "Param1=2Param2=user"},
        {"permissions without the right to read them", 4, "Param1=12Param2=file"},
        {"change without the right", 8,
         R"(Param1=<folder ID="3" OwnerID="1" Propagate="False"><User UserID="2" AccessType="4095" ForDeletion="False"/></folder>)"},
        {"change for an unknown user", 8,
         R"(Param1=<folder ID="2" OwnerID="1" Propagate="False"><User UserID="99" AccessType="15" ForDeletion="False"/></folder>)"},
        {"change for an unknown group", 8,
         R"(Param1=<folder ID="2" OwnerID="1" Propagate="False"><Group GroupID="9" AccessType="15" ForDeletion="False"/></folder>)"},
        {"change with a mask not a number", 8,
         R"(Param1=<folder ID="2" OwnerID="1" Propagate="False"><User UserID="3" AccessType="15 or 1" ForDeletion="False"/></folder>)"},
        {"change with a mask out of range", 8,
         R"(Param1=<folder ID="2" OwnerID="1" Propagate="False"><User UserID="3" AccessType="65536" ForDeletion="False"/></folder>)"},
        {"change of something else", 8,
         R"(Param1=<folder ID="2" OwnerID="1"><Owner UserID="3"/></folder>)"},
        {"check-in of a file not checked out", 5, checkIn("2", "notes.pdf", GNew)},
        {"check-in of an unknown file", 5, checkIn("2", "nothing.dxf", GNew)},
        {"check-in whose body did not arrive", 5, checkIn("2", "plan.dxf", GMissing)},
        {"check-in without the right", 5, checkIn("3", "secret.pdf", GNew)},
    };
    // The snapshot is taken before the first request, so a change by any case shows up in the
    // final comparison.
    QList<QByteArray> before;
    for (const char* name : kStoreFiles)
        before << read(name);
    // SCOPED_TRACE adds the case's description to any failure reported inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const demosite::Reply r = ask(c.action, c.request);
        EXPECT_EQ(r.code, -1) << r.data.toStdString();
        EXPECT_TRUE(r.data.startsWith("<Error ID=\"1\">")) << r.data.toStdString();
    }
    // Compared after all cases, so a refusal that writes and a later one that writes back the same
    // bytes would not be caught. The check is only on the final state.
    for (int i = 0; i < int(std::size(kStoreFiles)); ++i)
        EXPECT_EQ(read(kStoreFiles[i]), before[i]) << kStoreFiles[i];
    // Refused version deletions, recoveries and purges must not remove the bodies of kept versions
    // or deleted files.
    for (const QString& g : {GV1, GV2, GD20, GD21, GD22})
        EXPECT_TRUE(hasBody(g));
}

// The current version is built from folders.xml: UserID 3 becomes Tom, IsFileLinked gives
// IsLinked, and Comment is empty because the stored file has none. Versions 2 and 1 follow from
// history.xml.
TEST_F(DemoSiteVersionsTest, HistoryListsNewestFirstOpensAVersionAndDeletesEarlierOnes) {
    demosite::Reply r = ask(27, "FI10");
    EXPECT_EQ(r.code, 27);
    EXPECT_EQ(
        r.data,
        QString(
            R"(<VersionHistory FileName="plan.dxf" ID="10">)"
            R"(<Item GUID="%1" VersionNumber="3" UserName="Tom" )"
            R"(UploadDate="2024-03-01 10:00:00" Number="N-10" RevisionNumber="C" )"
            R"(RevisionDate="2024-03-01" Comment="" TNGUID="" FileSize="5" IsLinked="0"/>)"
            R"(<Item GUID="%2" VersionNumber="2" UserName="Mara" )"
            R"(UploadDate="2024-02-01 09:00:00" Number="N-10" RevisionNumber="B" )"
            R"(RevisionDate="2024-02-01" Comment="Second" TNGUID="" FileSize="5" IsLinked="1"/>)"
            R"(<Item GUID="%3" VersionNumber="1" UserName="Tom" )"
            R"(UploadDate="2024-01-01 09:00:00" Number="N-10" RevisionNumber="A" )"
            R"(RevisionDate="2024-01-01" Comment="First" TNGUID="" FileSize="5" IsLinked="0"/>)"
            R"(</VersionHistory>)")
            .arg(G10, GV2, GV1));

    // An earlier version opens with its own body; the current one with the file's.
    r = ask(31, "Param1=10Param2=2");
    // Version 2's reply names its own body GV2, while the file-level fields stay those of file 10.
    EXPECT_EQ(r.code, 31);
    EXPECT_TRUE(r.data.startsWith(
        QString(R"(<OpenFile VersionNumber="2" FileName="plan.dxf" FileGUID="%1" FileID="10" )"
                R"(UserName="Tom" ContactID="C-2")")
            .arg(GV2)))
        << r.data.toStdString();
    // Version 3 is the current one, so it opens with the file's own GUID G10 rather than anything
    // from the history.
    EXPECT_TRUE(ask(31, "Param1=10Param2=3").data.contains("FileGUID=\"" + G10 + "\""));

    // Deleting version 1 answers the shorter history; the body is left for the control to
    // delete from the web server.
    r = ask(28, R"(<File Complete="1" ID="10"><Version Number="1"/></File>)");
    // The reply is the history without version 1, in the same newest-first order as action 27.
    EXPECT_EQ(r.code, 28);
    EXPECT_TRUE(r.data.contains("VersionNumber=\"3\""));
    EXPECT_TRUE(r.data.contains("VersionNumber=\"2\""));
    EXPECT_FALSE(r.data.contains("VersionNumber=\"1\""));
    EXPECT_TRUE(hasBody(GV1));
    // A fresh DemoSite reads only the store, so an identical history shows the deletion was
    // written to history.xml.
    demosite::DemoSite again;
    ASSERT_TRUE(again.load(store.path()));
    EXPECT_EQ(again.answer(27, "FI10").reply->data, r.data) << "kept across a restart";
}

// After the check-in, file 10 in folders.xml must carry version 4, GNew's GUID and size, be ACTIVE
// and released, and name user 2 (the current user) as its uploader.
TEST_F(DemoSiteVersionsTest, CheckInMakesANewVersionAndKeepsTheOldOneInTheHistory) {
    const demosite::Reply r = ask(5, checkIn("2", "plan.dxf", GNew));
    EXPECT_EQ(r.code, 5);
    // The reply embeds the stored file and its new UploadDate. Both are read back from the store
    // because the date is set when the check-in happens and cannot be written into the
    // expectation.
    const XmlNode file = stored("folders.xml", "file", "10");
    ASSERT_FALSE(file.isNull());
    const QString date = file.attribute("UploadDate");
    EXPECT_EQ(r.data, QString(R"(<StoreReply Replace="False" Mode="1">)"
                              R"(<NewFile NextSequentialNumber="0">%1</NewFile>)"
                              R"(<CheckedIn KeepCheckedOut="0"><file ID="10" UploadDate="%2" )"
                              R"(NextVersion="4" RevisionNumber="D" GUID="%3" TNGUID="" Size="9"/>)"
                              R"(</CheckedIn></StoreReply>)")
                          .arg(file.xml(), date, GNew));
    // The new date must differ from version 3's upload date.
    EXPECT_NE(date, "2024-03-01 10:00:00");
    EXPECT_EQ(file.attribute("VersionNumber"), "4");
    EXPECT_EQ(file.attribute("GUID"), GNew);
    EXPECT_EQ(file.attribute("Size"), "9") << "the body's size";
    EXPECT_EQ(file.attribute("FileStatus"), "ACTIVE");
    EXPECT_EQ(file.attribute("CheckedOutToUserID"), "");
    EXPECT_EQ(file.attribute("UserID"), "2");

    // The replaced version 3 (body G10) now sits in the history behind version 4 (body GNew), and
    // the check-in's comment is attached to version 4.
    const QString history = ask(27, "FI10").data;
    for (const char* v : {"4", "3", "2", "1"})
        EXPECT_TRUE(history.contains(QString("VersionNumber=\"%1\"").arg(v))) << v;
    EXPECT_LT(history.indexOf("GUID=\"" + GNew), history.indexOf("GUID=\"" + G10))
        << "the version checked in comes first, the one it replaced next";
    EXPECT_TRUE(history.contains("Comment=\"Fourth\""));
    // The user holds the file no more: a second check-in is refused.
    EXPECT_EQ(ask(5, checkIn("2", "plan.dxf", GNew)).code, -1);
}

// The wizard leaves the revision empty to keep the current one: the reply, the stored file and
// the history keep it, and its date unless the check-in gives a date; a new revision takes the
// date given, even an empty one. The version replaced keeps its own revision in the history.
TEST_F(DemoSiteVersionsTest, CheckInWithoutARevisionKeepsTheCurrentOne) {
    // Each row gives the revision and date sent with the check-in and the ones that must be kept.
    // For example, an empty revision with date 2024-04-02 keeps revision C but takes the new date,
    // while revision D with no date stores an empty date.
    const struct {
        const char* what;
        QString revision, date;
        QString keptRevision, keptDate;
    } cases[] = {
        {"no revision, no date", "", "", "C", "2024-03-01"},
        {"no revision, a date", "", "2024-04-02", "C", "2024-04-02"},
        {"a revision without a date", "D", "", "D", ""},
        {"a revision and a date", "D", "2024-04-02", "D", "2024-04-02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp rewrites every store file and the GNew body and reloads site, so earlier cases'
        // check-ins leave no trace.
        SetUp(); // a fresh store: file 10 at revision C of 2024-03-01, checked out
        const demosite::Reply r = ask(5, checkIn("2", "plan.dxf", GNew, "0", c.revision, c.date));
        ASSERT_EQ(r.code, 5) << r.data.toStdString();
        EXPECT_TRUE(
            r.data.contains(QString(R"(NextVersion="4" RevisionNumber="%1" )").arg(c.keptRevision)))
            << r.data.toStdString();
        const XmlNode file = stored("folders.xml", "file", "10");
        EXPECT_EQ(file.attribute("RevisionNumber"), c.keptRevision);
        EXPECT_EQ(file.attribute("RevisionDate"), c.keptDate);
        // The reply must hold the stored file's XML unchanged, including the revision fields
        // chosen above.
        EXPECT_TRUE(r.data.contains(file.xml())) << "the stored file goes back as it is stored";

        // Reading the history after a restart shows that version 4's entry, with user 2's name
        // Mara and the stored upload date, was written to history.xml.
        demosite::DemoSite restarted;
        ASSERT_TRUE(restarted.load(store.path()));
        const QString history = restarted.answer(27, "FI10").reply->data;
        EXPECT_TRUE(history.contains(
            QString(R"(VersionNumber="4" UserName="Mara" UploadDate="%1" Number="N-10" )"
                    R"(RevisionNumber="%2" RevisionDate="%3" )")
                .arg(file.attribute("UploadDate"), c.keptRevision, c.keptDate)))
            << history.toStdString();
        // Whatever the case, version 3's entry keeps revision C of 2024-03-01 and Tom as its
        // uploader.
        EXPECT_TRUE(history.contains(R"(VersionNumber="3" UserName="Tom" )"
                                     R"(UploadDate="2024-03-01 10:00:00" Number="N-10" )"
                                     R"(RevisionNumber="C" RevisionDate="2024-03-01" )"))
            << history.toStdString();
    }
}

TEST_F(DemoSiteVersionsTest, DeletedFilesAreListedRecoveredWithTheirConflictsAndPurged) {
    // Only folder 2's deleted files are listed, in stored order; x.pdf belongs to folder 3 and
    // does not appear.
    demosite::Reply r = ask(24, "2");
    EXPECT_EQ(r.code, 24);
    EXPECT_EQ(r.data, R"(<DeletedFileList FolderID="2"><File FileName="NOTES.pdf" ID="20" )"
                      R"(AccessType="4095"/><File FileName="old.pdf" ID="21" AccessType="4095"/>)"
                      R"(</DeletedFileList>)");

    // 21 comes back; 20 is named like the active 11, so it is a conflict to ask about.
    r = ask(30, R"(<Recover FolderID = "2"><File Name="NOTES.pdf" Overwrite="0" ID="20"/>)"
                R"(<File Name="old.pdf" Overwrite="0" ID="21"/></Recover>)");
    EXPECT_EQ(r.code, 30);
    // The recovered file must be stored inside folder 2 again, under its old ID.
    const XmlNode back = stored("folders.xml", "file", "21");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.parentNode().attribute("ID"), "2");
    // The reply lists the recovered file's stored XML, asks for folder key ID2 to be reloaded, and
    // returns the unresolved entry for file 20 unchanged, so the user can be asked about it.
    EXPECT_EQ(r.data, QString(R"(<Recovered><Show><folder ID="2"/></Show><Items>%1</Items>)"
                              R"(<Reload><folder ID="ID2"/></Reload><Conflicts>)"
                              R"(<Recover FolderID="2"><File Name="NOTES.pdf" Overwrite="0" )"
                              R"(ID="20"/></Recover></Conflicts></Recovered>)")
                          .arg(back.xml()));

    // Overwriting: 20 takes 11's place, and 11 goes to the deleted files.
    r = ask(30,
            R"(<Recover FolderID = "2"><File Name="NOTES.pdf" Overwrite="1" ID="20"/></Recover>)");
    EXPECT_EQ(r.code, 30);
    EXPECT_FALSE(stored("folders.xml", "file", "20").isNull());
    EXPECT_TRUE(stored("folders.xml", "file", "11").isNull());
    // File 11 is listed under its own lowercase name, and file 20 is no longer among the deleted
    // files.
    EXPECT_EQ(ask(24, "2").data, R"(<DeletedFileList FolderID="2"><File FileName="notes.pdf" )"
                                 R"(ID="11" AccessType="4095"/></DeletedFileList>)");

    // A purge names the bodies the control is to delete.
    r = ask(29, R"(<DeletedNodes FolderID = "2"><file DeletionMode="1" ID="11"/></DeletedNodes>)");
    // The purge returns G11, the body of file 11, and afterwards folder 2 has no deleted files
    // left.
    EXPECT_EQ(r.code, 29);
    EXPECT_EQ(r.data,
              QString(R"(<PurgedFiles FolderID="2"><File FileGUID="%1"/></PurgedFiles>)").arg(G11));
    EXPECT_EQ(ask(24, "2").data, R"(<DeletedFileList FolderID="2"/>)");

    // Deleting with mode "0" puts a file among the deleted ones; mode "1" destroys it.
    ask(1, R"(Param1=<DeletedNodes><file ID="20" DeletionMode="0"/></DeletedNodes>)");
    ask(1, R"(Param1=<DeletedNodes><file ID="21" DeletionMode="1"/></DeletedNodes>)");
    EXPECT_EQ(ask(24, "2").data, R"(<DeletedFileList FolderID="2"><File FileName="NOTES.pdf" )"
                                 R"(ID="20" AccessType="4095"/></DeletedFileList>)");
}

TEST_F(DemoSiteVersionsTest, PermissionsAreAnsweredAndChangesReachTheItemsMask) {
    // Folder 2 has no entries of its own: it shows those of the root.
    demosite::Reply r = ask(4, "Param1=2Param2=folder");
    // Group "all" is shown as "All users", group 1 takes its name from users.xml, and OwnerID 1 is
    // shown as Admin.
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.data, R"(<folder ID="2" OwnerID="1" OwnerName="Admin" OwnerGroup="1">)"
                      R"(<Group GroupID="all" Name="All users" AccessType="3"/>)"
                      R"(<Group GroupID="1" Name="Design" AccessType="4095"/></folder>)");
    // Folder 3's own user entry comes back with Tom's name and his group from users.xml.
    r = ask(4, "Param1=3Param2=folder");
    EXPECT_TRUE(r.data.endsWith(R"(<User UserID="3" Name="Tom" AccessType="4095" )"
                                R"(UsersGroup="2"/></folder>)"))
        << r.data.toStdString();

    // Without propagation only the folder changes; the user's own entry wins over the group.
    r = ask(8, R"(Param1=<folder ID="2" OwnerID="1" Propagate="False"><User UserID="2" )"
               R"(Name="Mara" AccessType="143" UsersGroup="1" ForDeletion="False"/></folder>)");
    // A successful change answers an empty reply. The folder's stored mask becomes 143, user 2's
    // own entry rather than group 1's 4095, and file 10 keeps 4095 because Propagate is False.
    EXPECT_EQ(r.code, 8);
    EXPECT_EQ(r.data, "");
    EXPECT_EQ(stored("folders.xml", "folder", "2").attribute("AccessType"), "143");
    EXPECT_EQ(stored("folders.xml", "file", "10").attribute("AccessType"), "4095");

    // With propagation the files follow; removing the user's entry leaves the group's mask.
    ask(8, R"(Param1=<folder ID="2" OwnerID="1" Propagate="True"><Group GroupID="1" )"
           R"(Name="Design" AccessType="159" ForDeletion="False"/><User UserID="2" Name="Mara" )"
           R"(AccessType="143" UsersGroup="1" ForDeletion="True"/></folder>)");
    // With the user entry removed, user 2's mask is group 1's 159, written to the folder and to
    // both of its files.
    for (const char* id : {"10", "11"})
        EXPECT_EQ(stored("folders.xml", "file", id).attribute("AccessType"), "159") << id;
    EXPECT_EQ(stored("folders.xml", "folder", "2").attribute("AccessType"), "159");
    // The rights come from the store: a user who gave the change right away is refused next.
    ask(8, R"(Param1=<folder ID="2" OwnerID="1" Propagate="False"><Group GroupID="1" )"
           R"(Name="Design" AccessType="15" ForDeletion="False"/></folder>)");
    // After group 1 is cut to 15, user 2 works with that mask taken from the store, and this
    // request to raise it back to 4095 is refused.
    EXPECT_EQ(ask(8, R"(Param1=<folder ID="2" OwnerID="1" Propagate="False"><Group GroupID="1" )"
                     R"(Name="Design" AccessType="4095" ForDeletion="False"/></folder>)")
                  .code,
              -1);
    // File 10's owner is Tom of group 2. Group 1 shows 159, the value propagated earlier, not the
    // 15 set later without propagation.
    EXPECT_EQ(ask(4, "Param1=10Param2=file").data,
              R"(<file ID="10" OwnerID="3" OwnerName="Tom" OwnerGroup="2">)"
              R"(<Group GroupID="all" Name="All users" AccessType="3"/>)"
              R"(<Group GroupID="1" Name="Design" AccessType="159"/></file>)");
}

} // namespace
} // namespace test_demo_site_versions
