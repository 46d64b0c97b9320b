// The demo site's answers on the upload, download and open roads (actions 5, 9, 13, 16, 32, 33)
// on a small store: the replies of the main paths, each refusal leaving the store as it was, and
// what the store holds afterwards.
#include "tools/demo-site/demosite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_demo_site_transfers {
namespace {

// Fixed GUIDs: the first three name the stored files' bodies, GNew has a body but no record, and
// GMissing has neither.
const QString G10 = QStringLiteral("A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0");
const QString G11 = QStringLiteral("B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1");
const QString G12 = QStringLiteral("C2C2C2C2C2C2C2C2C2C2C2C2C2C2C2C2");
const QString GNew = QStringLiteral("D3D3D3D3D3D3D3D3D3D3D3D3D3D3D3D3");
const QString GMissing = QStringLiteral("E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4E4");

// Root 1 with folder 2 "Open" (every right, files 10 and 11, 10 naming 11 as its reference) and
// folder 3 "Closed" (read and list only, file 12). The current user is 2, not an owner.
const char* const kFolders =
    R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" OwnerID="1" CurrentUserID="2">)"
    R"(<folder ID="2" Name="Open" ParentID="1" AccessType="4095" OwnerID="1">)"
    R"(<file ID="10" ParentID="2" Name="plan.dxf" Type="dxf" GUID="%1" TNGUID="" Size="5" )"
    R"(Number="RL-G-0007" Title="Plan" Description="" UploadDate="2024-01-01 10:00:00" UserID="3" )"
    R"(OwnerID="3" AccessType="4095" IsUploaded="True" XRefID="11" VersionNumber="1" WF=""/>)"
    R"(<file ID="11" ParentID="2" Name="title's block.dxf" Type="dxf" GUID="%2" TNGUID="" Size="5" )"
    R"(Number="" Title="" Description="" UploadDate="" UserID="2" OwnerID="2" AccessType="4095" )"
    R"(IsUploaded="True" XRefID="" VersionNumber="1" WF=""/>)"
    R"(</folder>)"
    R"(<folder ID="3" Name="Closed" ParentID="1" AccessType="3" OwnerID="1">)"
    R"(<file ID="12" ParentID="3" Name="secret.pdf" Type="pdf" GUID="%3" TNGUID="" Size="5" )"
    R"(Number="" Title="" Description="" UploadDate="" UserID="1" OwnerID="1" AccessType="3" )"
    R"(IsUploaded="True" XRefID="" VersionNumber="1" WF=""/>)"
    R"(</folder></folder>)";

// Lists users by ID with their names and contact IDs; the open reply takes both from here.
const char* const kUsers = R"(<UserList><User UserID="2" UserName="Mara" ContactID="C-2"/>)"
                           R"(<User UserID="3" UserName="Tom" ContactID="C-3"/></UserList>)";

// Each test starts from a small handwritten store written to a temporary directory and loaded into
// the site. The helpers reread folders.xml from disk, so checks see what the site wrote.
class DemoSiteTransfersTest : public ::testing::Test {
protected:
    void SetUp() override { writeStore(false); }

    // Rewrites the store files and reloads the site, so a call in the middle of a test resets the
    // records; the flag only switches VCState in demo-site.json. Files this helper does not write,
    // such as redlines.xml, stay where they are.
    void writeStore(bool versionControl) {
        const QDir d(store.path());
        // arg fills %1 to %3 in order with the GUIDs of files 10, 11 and 12.
        write("folders.xml", QString::fromLatin1(kFolders).arg(G10, G11, G12).toUtf8());
        write("users.xml", kUsers);
        write("language.xml", "<Language/>");
        write("demo-site.json", versionControl ? R"({"VCState": "Yes"})" : R"({"VCState": "No"})");
        ASSERT_TRUE(d.mkpath("bodies"));
        // Bodies that arrived: the stored files' and the new upload's (7 bytes).
        for (const QString& g : {G10, G11, G12})
            write("bodies/" + g, "12345");
        // The upload body is seven bytes, the size a new record must take whatever the request
        // says; the stored bodies' five bytes match Size="5".
        write("bodies/" + GNew, "content");
        QString error;
        // The error text is printed if the load fails.
        ASSERT_TRUE(site.load(store.path(), &error)) << error.toStdString();
    }
    // The ASSERT here only returns from this helper, so a failed open lets the calling test carry
    // on.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(store.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns raw bytes, so checks can compare the store before and after, byte for byte.
    QByteArray storeBytes() const {
        QFile f(QDir(store.path()).filePath("folders.xml"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Reparses the store into m_read on each call and returns the first file with that ID, or a
    // null node.
    XmlNode stored(const QString& id) {
        m_read.loadXML(QString::fromUtf8(storeBytes()));
        for (const XmlNode& e : m_read.getElementsByTagName("file"))
            if (e.attribute("ID") == id)
                return e;
        return XmlNode();
    }
    // Counts exact, case-sensitive name matches across every file element.
    int filesNamed(const QString& name) {
        m_read.loadXML(QString::fromUtf8(storeBytes()));
        int n = 0;
        for (const XmlNode& e : m_read.getElementsByTagName("file"))
            n += e.attribute("Name") == name;
        return n;
    }

    QTemporaryDir store;
    demosite::DemoSite site;
    XmlDocument m_read;
};

// Builds an action 5 request. The placeholders appear out of order in the text, but arg fills them
// by number, so the parent goes to %1 and next to %5. Size 999999 differs from every body's size,
// which lets a test see which size gets stored.
QString newFile(const QString& parent, const QString& name, const QString& guid,
                const QString& replace, const QString& next = "0") {
    return QString("Param1=<NewFile NextSequentialNumber=\"%5\"><file Name=\"%2\" ParentID=\"%1\" "
                   "Size=\"999999\" Type=\"pdf\" GUID=\"%3\" Number=\"N-1\" Title=\"T\" "
                   "Description=\"D\" XrefFile=\"\" IsUploaded=\"True\" Replace=\"%4\" "
                   "WF=\"\"/></NewFile>\r\n")
        .arg(parent, name, guid, replace, next);
}

TEST_F(DemoSiteTransfersTest, RefusalsAreServerErrorsAndChangeNothing) {
    // Built here so the echo check at the end can compare the reply with it.
    const QString openReply = QString("<OpenFile VersionNumber=\"1\" FileName=\"plan.dxf\" "
                                      "FileGUID=\"%1\" FileID=\"10\"/>")
                                  .arg(G10);
    // Each case names what gets the request refused. The 32-bit cases use 2^32+2 and 2^32+10,
    // which would land on folder 2 and file 10 if cut to 32 bits. PLAN.dxf clashes with plan.dxf,
    // so names are compared without regard to case.
    const struct {
        const char* what;
        int action;
        QString request;
    } cases[] = {
        {"unknown folder", 5, newFile("99", "new.pdf", GNew, "False")},
        {"folder id beyond 32 bits", 5, newFile("4294967298", "new.pdf", GNew, "False")},
        {"no upload right", 5, newFile("3", "new.pdf", GNew, "False")},
        {"body not arrived", 5, newFile("2", "new.pdf", GMissing, "False")},
        {"object name not hex", 5, newFile("2", "new.pdf", "../../folders.xml", "False")},
        {"name with a slash", 5, newFile("2", "a/b.pdf", GNew, "False")},
        {"name ..", 5, newFile("2", "..", GNew, "False")},
        {"clash without Replace", 5, newFile("2", "PLAN.dxf", GNew, "False")},
        {"not a new file", 5, "Param1=<NewFile"},
        {"download of a body the user may not fetch", 33,
         QString("<DownloadedFiles><File GUID=\"%1\"/><File GUID=\"%2\"/></DownloadedFiles>")
             .arg(G10, G12)},
        {"download of an unknown body", 33,
         QString("<DownloadedFiles><File GUID=\"%1\"/></DownloadedFiles>").arg(GMissing)},
        {"download of a path", 33, "<DownloadedFiles><File GUID=\"../x\"/></DownloadedFiles>"},
        {"download text that does not parse", 33, "<DownloadedFiles>"},
        {"open of an unknown file", 13, "Param1=99Param2=1"},
        {"open without the right", 13, "Param1=12Param2=1"},
        {"open id beyond 32 bits", 13, "Param1=4294967306Param2=1"},
        {"open request with more after it", 13, "Param1=10Param2=1 OR 1=1"},
    };
    // Snapshot taken before any case runs; every refusal must leave the store unchanged.
    const QByteArray before = storeBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const demosite::Answer a = site.answer(c.action, c.request);
        ASSERT_TRUE(a.reply.has_value());
        EXPECT_EQ(a.reply->code, -1);
        // Every refusal is a single line that opens with an Error element whose ID is "1".
        EXPECT_TRUE(a.reply->data.startsWith("<Error ID=\"1\">")) << a.reply->data.toStdString();
        EXPECT_FALSE(a.reply->data.contains('\n'));
    }
    EXPECT_EQ(storeBytes(), before);
    // An open reply handed back is echoed whole, so that the download stays hidden.
    const demosite::Answer echo = site.answer(33, openReply + "\r\n");
    ASSERT_TRUE(echo.reply.has_value());
    EXPECT_EQ(echo.reply->code, 33);
    EXPECT_EQ(echo.reply->data, openReply);
}

TEST_F(DemoSiteTransfersTest, NewFileIsStoredWithTheBodysSizeAndTheStoresFields) {
    // Parent 2 with the next-number flag set; the new record takes ID 13, one past the highest
    // stored ID, 12.
    const demosite::Answer a = site.answer(5, newFile("2", "new.pdf", GNew, "False", "1"));
    ASSERT_TRUE(a.reply.has_value());
    EXPECT_EQ(a.reply->code, 5);
    const XmlNode file = stored("13");
    ASSERT_FALSE(file.isNull());
    // The reply wraps the stored record's own XML, so the reply and the store must agree attribute
    // for attribute.
    EXPECT_EQ(a.reply->data, "<StoreReply Replace=\"False\" Mode=\"0\"><NewFile>" + file.xml() +
                                 "</NewFile></StoreReply>");
    EXPECT_EQ(file.parentNode().attribute("ID"), "2");
    EXPECT_EQ(file.attribute("Size"), "7") << "the body's size, not the request's";
    EXPECT_EQ(file.attribute("GUID"), GNew);
    // Derived from file 10's RL-G-0007, the only such number stored, plus one.
    EXPECT_EQ(file.attribute("Number"), "RL-G-0008") << "the store's next number";
    EXPECT_EQ(file.attribute("UserID"), "2");
    EXPECT_EQ(file.attribute("OwnerID"), "2");
    EXPECT_EQ(file.attribute("AccessType"), "4095");
    EXPECT_EQ(file.attribute("IsUploaded"), "True");
    EXPECT_EQ(file.attribute("FileStatus"), "ACTIVE");
    EXPECT_EQ(file.attribute("VersionNumber"), "1");
    EXPECT_FALSE(file.attribute("UploadDate").isEmpty());
    for (const char* attribute :
         {"Name", "ID", "Type", "Number", "Title", "Description", "UploadDate", "IsUploaded",
          "OwnerID", "Size", "GUID", "VersionNumber", "WF", "RevisionNumber", "RevisionDate"})
        EXPECT_TRUE(file.hasAttribute(attribute)) << attribute;

    // Action 16 counts on from the number just given; the request's own number is kept when
    // the next-number box is off.
    const demosite::Answer next = site.answer(16, "");
    // Action 16 with an empty request gives the number after RL-G-0008.
    ASSERT_TRUE(next.reply.has_value());
    EXPECT_EQ(next.reply->code, 16);
    EXPECT_EQ(next.reply->data, "RL-G-0009");
    // With the next-number flag at its default "0", the request's N-1 is kept, and the record
    // takes ID 14.
    site.answer(5, newFile("2", "other.pdf", GNew, "False"));
    EXPECT_EQ(stored("14").attribute("Number"), "N-1");
    // The wizard writes the extension in capitals; the store keeps its one spelling, so the
    // Type column does not show "pdf File" beside "PDF File".
    site.answer(5,
                newFile("2", "third.pdf", GNew, "False").replace("Type=\"pdf\"", "Type=\"PDF\""));
    // This third upload takes ID 15.
    EXPECT_EQ(stored("15").attribute("Type"), "pdf");

    // The store survives a restart.
    demosite::DemoSite again;
    // A new site loading the same directory must see the first upload.
    ASSERT_TRUE(again.load(store.path()));
    EXPECT_TRUE(again.storeXml().contains("Name=\"new.pdf\""));
}

TEST_F(DemoSiteTransfersTest, NameClashWithReplaceFollowsVersionControl) {
    // Off: reply Replace "1", the old record stays until action 1.
    demosite::Answer a = site.answer(5, newFile("2", "plan.dxf", GNew, "1"));
    ASSERT_TRUE(a.reply.has_value());
    EXPECT_TRUE(a.reply->data.startsWith("<StoreReply Replace=\"1\" Mode=\"0\"><NewFile><file "));
    EXPECT_EQ(filesNamed("plan.dxf"), 2);
    EXPECT_FALSE(stored("10").isNull());

    // On: the new record takes the old one's version + 1 and the old one leaves the list.
    writeStore(true);
    a = site.answer(5, newFile("2", "plan.dxf", GNew, "True"));
    ASSERT_TRUE(a.reply.has_value());
    EXPECT_TRUE(a.reply->data.startsWith("<StoreReply Replace=\"True\" Mode=\"0\">"));
    EXPECT_EQ(filesNamed("plan.dxf"), 1);
    EXPECT_TRUE(stored("10").isNull());
    // File 10's VersionNumber of 1, plus one.
    EXPECT_EQ(stored("13").attribute("VersionNumber"), "2");
}

TEST_F(DemoSiteTransfersTest, OpenReplyNamesTheFileItsReferencesAndItsMarkups) {
    // UserName is that of file 10's UserID 3, while ContactID is the current user's C-2. The file
    // named by XRefID 11 follows as an Xref, with the apostrophe in its name written as chr(*).
    const QString expected =
        QString("<OpenFile VersionNumber=\"1\" FileName=\"plan.dxf\" FileGUID=\"%1\" FileID=\"10\" "
                "UserName=\"Tom\" ContactID=\"C-2\"><Xref FileName=\"titlechr(*)s block.dxf\" "
                "FileGUID=\"%2\"/></OpenFile>")
            .arg(G10, G11);
    // The request gives the file ID after Param1= and the version after Param2=.
    demosite::Answer a = site.answer(13, "Param1=10Param2=1");
    ASSERT_TRUE(a.reply.has_value());
    EXPECT_EQ(a.reply->code, 13);
    EXPECT_EQ(a.reply->data, expected);

    // Stored markups follow the references.
    write("redlines.xml", "<redlines><file ID=\"10\"><Redline RedlineID=\"7\" ContactID=\"C-3\"/>"
                          "</file></redlines>");
    // The markups only appear once a reload has read redlines.xml.
    ASSERT_TRUE(site.load(store.path()));
    a = site.answer(13, "Param1=10Param2=1");
    ASSERT_TRUE(a.reply.has_value());
    // The stored Redline is placed after the Xref, just before the closing tag.
    EXPECT_EQ(a.reply->data,
              QString(expected).replace("</OpenFile>",
                                        "<Redline RedlineID=\"7\" ContactID=\"C-3\"/></OpenFile>"));

    // With version control only the current version opens here.
    writeStore(true);
    // File 10's stored version is 1, so asking for version 2 is refused with -1.
    a = site.answer(13, "Param1=10Param2=2");
    ASSERT_TRUE(a.reply.has_value());
    EXPECT_EQ(a.reply->code, -1);
    a = site.answer(13, "Param1=10Param2=1");
    ASSERT_TRUE(a.reply.has_value());
    EXPECT_EQ(a.reply->code, 13);
}

TEST_F(DemoSiteTransfersTest, DownloadListIsEchoedWhenEveryBodyMayBeFetched) {
    const QString list =
        QString("<DownloadedFiles><File GUID=\"%1\"/><File GUID=\"%2\"/></DownloadedFiles>")
            .arg(G10, G11.toLower());
    const demosite::Answer a = site.answer(33, list + "\r\n");
    ASSERT_TRUE(a.reply.has_value());
    EXPECT_EQ(a.reply->code, 33);
    EXPECT_EQ(a.reply->data, list);
}

TEST_F(DemoSiteTransfersTest, ThumbnailsAndWorkingFoldersAreKeptForKnownFilesOnly) {
    const QString thumbnails =
        QString(
            "<Thumbnails><TN FileID=\"10\" TNGUID=\"%1\"/><TN FileID=\"99\" TNGUID=\"%1\"/>"
            "<TN FileID=\"11\" TNGUID=\"%2\"/><TN FileID=\"12\" TNGUID=\"../x\"/></Thumbnails>\r\n")
            .arg(GNew, GMissing);
    // Action 9 is handled without a reply; each TN entry is applied or skipped on its own, rather
    // than the whole list being refused.
    demosite::Answer a = site.answer(9, thumbnails);
    EXPECT_FALSE(a.reply.has_value());
    EXPECT_TRUE(a.answered);
    // File 10 takes GNew, whose body exists; the entry for unknown file 99 is dropped.
    EXPECT_EQ(stored("10").attribute("TNGUID"), GNew);
    EXPECT_EQ(stored("11").attribute("TNGUID"), "") << "its body never arrived";
    // File 12 keeps its empty TNGUID; the TNGUID sent for it is a path.
    EXPECT_EQ(stored("12").attribute("TNGUID"), "");

    // Action 32 records working-folder paths. The non-numeric and unknown file IDs are skipped,
    // and the known file's path is kept.
    a = site.answer(32, "Param1=<Files><File FileID=\"10\" Path=\"/home/m/work/plan.dxf\"/>"
                        "<File FileID=\"x\" Path=\"/tmp/y\"/><File FileID=\"98\" Path=\"/z\"/>"
                        "</Files>");
    EXPECT_FALSE(a.reply.has_value());
    EXPECT_TRUE(a.answered);
    EXPECT_EQ(stored("10").attribute("WF"), "/home/m/work/plan.dxf");
    // File 11 was not in the list and keeps its empty WF.
    EXPECT_EQ(stored("11").attribute("WF"), "");
}

} // namespace
} // namespace test_demo_site_transfers
