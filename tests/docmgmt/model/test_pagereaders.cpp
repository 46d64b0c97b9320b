/*
 * Tests the readers that turn server reply pages into plain values: permission replies and
 * security answers, open-file and download-error answers, found items, linked files, recovered
 * items and user entries. Text that does not parse raises a VbError, which errorOf turns into its
 * number. The list readers instead stop at the first item that fails its checks, keeping the items
 * read before it along with the error. The last test holds xpathNumber to the XPath comparison it
 * stands for.
 */
#include "docmgmt/model/pagereaders.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace test_pagereaders {
namespace {

// The error number a reader raised, 0 when it returned.
int32_t errorOf(const std::function<void()>& read) {
    // Only VbError is caught; any other exception escapes and fails the test.
    try {
        read();
    } catch (const VbError& e) {
        return e.number;
    }
    return 0;
}

TEST(PageReaders, PermissionsReplyAndAnswerNameTheirItem) {
    const struct {
        const char* text;
        bool replyFile;  // reply 4: only "file" is a file
        bool answerFile; // the form's answer: "file" in any case
    } cases[] = {
        {"<file ID=\"10\"/>", true, true},
        {"<FILE ID=\"10\"/>", false, true},
        {"<folder ID=\"10\"/>", false, false},
        {"<x ID=\"10\"/>", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QLatin1String(c.text);
        // Reading the same text twice also shows the reader keeps no state between calls.
        EXPECT_EQ(readPermissionsReply(text).file, c.replyFile) << c.text;
        EXPECT_EQ(readPermissionsReply(text).id, "10") << c.text;
        EXPECT_EQ(readSecurityAnswer(text).file, c.answerFile) << c.text;
    }
    // Empty text, an unclosed element and text that is no XML all raise ObjectNotSet from both
    // readers.
    for (const char* bad : {"", "<file ID=\"10\">", "ID=10"}) {
        EXPECT_EQ(errorOf([&] { readPermissionsReply(QLatin1String(bad)); }), VbErr::ObjectNotSet)
            << bad;
        EXPECT_EQ(errorOf([&] { readSecurityAnswer(QLatin1String(bad)); }), VbErr::ObjectNotSet)
            << bad;
    }
}

TEST(PageReaders, SecurityMasksGoEveryoneGroupThenUser) {
    const SecurityAnswer a = readSecurityAnswer(QStringLiteral(
        "<folder ID=\"5\"><User UserID=\"7\" AccessType=\"u7\"/><Group GroupID=\"2\" "
        "AccessType=\"g2\"/><Group GroupID=\"x\" AccessType=\"gx\"/><Group GroupID=\"all\" "
        "AccessType=\"all\"/><User UserID=\" 8 \" AccessType=\"u8\"/></folder>"));
    // Everyone's mask comes first, then the mask of the matching group, then the user's. The group
    // "x" matches neither 2 nor 3, and " 8 " matches user 8 despite its spaces.
    EXPECT_EQ(securityMasks(a, 7, 2), (QStringList{"all", "g2", "u7"}));
    EXPECT_EQ(securityMasks(a, 8, 3), (QStringList{"all", "u8"}));
    EXPECT_EQ(securityMasks(a, 9, 9), (QStringList{"all"}));
    // A user id that is not a number is refused, whoever asks.
    const SecurityAnswer bad = readSecurityAnswer(QStringLiteral(
        "<file ID=\"5\"><User UserID=\"7\" AccessType=\"u7\"/><User UserID=\"7 or 1\"/></file>"));
    // The unreadable user id fails the whole call, even though the entry for user 7 before it
    // matches.
    EXPECT_EQ(errorOf([&] { securityMasks(bad, 7, 2); }), VbErr::TypeMismatch);
}

TEST(PageReaders, DownloadAnswersAndErrors) {
    EXPECT_TRUE(isOpenFileAnswer(QStringLiteral("<OpenFile FileID=\"1\"/>")));
    EXPECT_FALSE(isOpenFileAnswer(QStringLiteral("OpenFile")));
    EXPECT_FALSE(isOpenFileAnswer(QStringLiteral("<Download/>")));
    // The object comes from the FileGUID attribute; text that does not parse gives an empty string
    // instead of an error.
    EXPECT_EQ(openFileObject(QStringLiteral("<OpenFile FileGUID=\"chr(*)G1\" Name=\"a\"/>")),
              "'G1");
    EXPECT_EQ(openFileObject(QStringLiteral("<OpenFile FileGUID=\"G1\"")), "");

    using K = DownloadError::Kind;
    const struct {
        const char* text;
        K kind;
        const char* description;
    } cases[] = {
        {"<Error><N>404</N><Description>gone</Description></Error>", K::NotOnServer, ""},
        {"<Error><N>407</N><Description>proxy</Description></Error>", K::ProxyRefused, "proxy"},
        {"<Error><N>407</N></Error>", K::ProxyRefused, ""},
        {"<Error>407</Error>", K::ProxyRefused, ""},
        {"<Error><N>500</N></Error>", K::Other, ""},
        {"407", K::Other, ""},
    };
    for (const auto& c : cases) {
        const DownloadError e = readDownloadError(QLatin1String(c.text));
        EXPECT_EQ(e.kind, c.kind) << c.text;
        EXPECT_EQ(e.description, QLatin1String(c.description)) << c.text;
    }
}

TEST(PageReaders, FoundItemsStopAtTheFirstIncompleteItem) {
    const FoundItems found = readFoundItems(QStringLiteral(
        "<F Total=\"3\"><Item ItemType=\"2\" ItemName=\"chr(*)a\" StringPath=\"/\" IDPath=\"/1\" "
        "ID=\"10\" ItemID=\"F10\"/><Item ItemType=\"1\" ItemName=\"b\" StringPath=\"/\" "
        "IDPath=\"/1\" ID=\"4\"/><Item ItemType=\"2\" ItemName=\"c\" StringPath=\"/\" "
        "IDPath=\"/1\" ID=\"5\" ItemID=\"F5\"/></F>"));
    // The second item lacks ItemID, so reading stops there and the complete third item is never
    // read.
    ASSERT_EQ(found.items.size(), 1);
    EXPECT_EQ(found.items[0].name, "'a");
    EXPECT_EQ(found.items[0].itemId, "F10");
    ASSERT_TRUE(found.error);
    EXPECT_EQ(found.error->number, VbErr::InvalidUseOfNull);
    // Total is kept as the page's text, not counted from the items read.
    EXPECT_EQ(found.total, "3");
    EXPECT_FALSE(found.left);

    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<Sort/>")));
    // A parsed document can be passed too; a root with no items gives an empty list and no error.
    const FoundItems none = readFoundItems(doc);
    EXPECT_TRUE(none.items.isEmpty());
    EXPECT_FALSE(none.error);
    // Text that does not parse is thrown as ObjectNotSet, not recorded in the result.
    for (const char* bad : {"", "0", "<F>"})
        EXPECT_EQ(errorOf([&] { readFoundItems(QLatin1String(bad)); }), VbErr::ObjectNotSet) << bad;
}

TEST(PageReaders, LinkedFilesStopAtTheFirstFileThatFailsItsChecks) {
    const QString web =
        QStringLiteral("<file ID=\"11\" Name=\"http://x/\" AccessType=\"1\" Type=\"URL\"/>");
    const QString plain = QStringLiteral(
        "<file ID=\"10\" Name=\"a.pdf\" AccessType=\"255\" Type=\"pdf\" Size=\"1234\" TNGUID=\"\" "
        "GUID=\"G\"/>");
    const QString versioned = QStringLiteral(
        "<file ID=\"12\" Name=\"b.pdf\" AccessType=\"255\" Type=\"pdf\" Size=\"5\" TNGUID=\"T\" "
        "GUID=\"G2\" RevisionNumber=\"B\" Title=\"t\" Description=\"d\" UploadDate=\"u\" "
        "Number=\"N\"/>");
    const struct {
        QString files;
        bool vc;
        qsizetype read;
        int32_t error;
    } cases[] = {
        {web + plain + versioned, false, 3, 0},
        {web + plain + versioned, true, 1, VbErr::InvalidUseOfNull}, // the plain file's revision
        {web + versioned, true, 2, 0},
        {versioned +
             QStringLiteral("<file ID=\"13\" Name=\"c\" AccessType=\"1\" Type=\"pdf\" "
                            "Size=\"big\" TNGUID=\"\" GUID=\"\"/>") +
             web,
         false, 1, VbErr::TypeMismatch},
        {QStringLiteral("<file ID=\"13\" Name=\"c\" AccessType=\"1\"/>") + web, false, 0,
         VbErr::InvalidUseOfNull},
    };
    for (const auto& c : cases) {
        const LinkedFileList linked =
            readLinkedFiles(QStringLiteral("<L>") + c.files + QStringLiteral("</L>"), c.vc);
        EXPECT_EQ(linked.files.size(), c.read) << c.files.toStdString();
        EXPECT_EQ(linked.error ? linked.error->number : 0, c.error) << c.files.toStdString();
    }
    const LinkedFileList both =
        readLinkedFiles(QStringLiteral("<L>") + web + versioned + QStringLiteral("</L>"), true);
    ASSERT_EQ(both.files.size(), 2);
    EXPECT_TRUE(both.files[0].webLink);
    EXPECT_TRUE(both.files[0].guid.isEmpty());
    // Size is read as a double, so "5" comes out as 5.0.
    EXPECT_EQ(both.files[1].bytes, 5.0);
    EXPECT_EQ(both.files[1].revision, "B");
    EXPECT_EQ(both.files[1].tnGuid, "T");
    // An unclosed list gives no files rather than an error.
    EXPECT_TRUE(readLinkedFiles(QStringLiteral("<L>") + web, false).files.isEmpty());
}

TEST(PageReaders, RecoveredItemKeepsItsElement) {
    const RecoveredItem r =
        readRecoveredItem(QStringLiteral("<file ID=\"21\" ParentID=\"4\" Name=\"r.pdf\"/>"));
    // The recovered element is kept as a document of its own, next to its ParentID.
    EXPECT_EQ(r.parentId, "4");
    EXPECT_EQ(r.item.documentElement().attribute(QStringLiteral("Name")), "r.pdf");
    EXPECT_EQ(errorOf([] { readRecoveredItem(QStringLiteral("<file")); }), VbErr::ObjectNotSet);
}

TEST(PageReaders, UserEntriesTellWhereEachUserStands) {
    // Every User element is returned in document order, wherever it stands, except "p:User", whose
    // name is not "User". inUserList holds when the parent is a UserList, so 8 inside x and 9
    // outside any list are not in one. onListPath needs that path with no namespace on either
    // element.
    const QList<UserEntry> users = readUserEntries(QStringLiteral(
        "<Users><UserList><User UserID=\"7\" UserName=\"ann\"/><x><User UserID=\"8\"/></x>"
        "</UserList><User UserID=\"9\" UserName=\"carl\"/><UserList xmlns=\"urn:x\"><User "
        "UserID=\"10\"/></UserList><UserList><User UserID=\"11\" UserName=\"dan\"/></UserList>"
        "<UserList xmlns:p=\"urn:p\"><p:User UserID=\"12\"/><User xmlns=\"urn:y\" "
        "UserID=\"13\"/></UserList></Users>"));
    // "p:User" is no "User"; a "User" of a namespace, or in a "UserList" of one, is in a user
    // list but off the path.
    const struct {
        const char* id;
        bool inList;
        bool onPath;
    } expected[] = {{"7", true, true},   {"8", false, false}, {"9", false, false},
                    {"10", true, false}, {"11", true, true},  {"13", true, false}};
    ASSERT_EQ(users.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < users.size(); ++i) {
        EXPECT_EQ(users[i].id, QLatin1String(expected[i].id)) << i;
        EXPECT_EQ(users[i].inUserList, expected[i].inList) << expected[i].id;
        EXPECT_EQ(users[i].onListPath, expected[i].onPath) << expected[i].id;
    }
    EXPECT_EQ(users[0].name, "ann");
    EXPECT_EQ(users[2].name, "carl");
    // Unlike the other readers, text that does not parse gives an empty list instead of raising.
    EXPECT_TRUE(readUserEntries(QStringLiteral("<UserList><User UserID=\"7\">")).isEmpty());
    EXPECT_TRUE(readUserEntries(QString()).isEmpty());
}

// The user name of the page-host reads ids as XPath compares them: xpathNumber agrees with the
// path it stands for.
TEST(PageReaders, XPathNumberReadsIdsAsTheQueryDid) {
    // "+7", "7e0", "0x7", "7 or 1", "" and "1e3" are not numbers to XPath 1.0, so they must equal
    // no n: "1e3" must not give 1000, and "7." and " 7 " must give 7.
    for (const char* id : {"7", " 7 ", "7.0", "07", "-7", "+7", "7e0", "0x7", "7 or 1", "", "7.",
                           ".7", "2147483648", "1e3"}) {
        for (const int32_t n : {7, -7, 0, 1000}) {
            XmlDocument doc;
            ASSERT_TRUE(doc.loadXML(QStringLiteral("<UserList><User UserID=\"%1\"/></UserList>")
                                        .arg(QLatin1String(id))));
            const bool selected =
                !doc.selectSingleNode(QStringLiteral("//UserList/User[@UserID = %1]").arg(n))
                     .isNull();
            EXPECT_EQ(xpathNumber(QLatin1String(id)) == double(n), selected) << id << " " << n;
        }
    }
}

} // namespace
} // namespace test_pagereaders
