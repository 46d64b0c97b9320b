/*
 * Checks the readers that turn server reply text into typed values. Each case feeds one reply
 * string to a reader and checks either the fields it returns or the VB error number it raises.
 * errorOf runs a reader inside a lambda and turns a thrown VbError into its number, with 0 meaning
 * the reader returned, so good and bad inputs can share one table. Some fields are checked
 * strictly: ids that must be 32-bit integers, and GUIDs and names that end up in paths or keys.
 * Other replies are read leniently and give empty lists or nullopt instead of errors.
 */
#include "docmgmt/model/replyreaders.h"
#include "platform/automation/vberror.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_replyreaders {
namespace {

// The error number a reader raised, 0 when it returned.
int32_t errorOf(const std::function<void()>& read) {
    // Only VbError is caught. Any other exception escapes and fails the test, so a reader that
    // throws something unexpected is never counted as a success or as a known error.
    try {
        read();
    } catch (const VbError& e) {
        return e.number;
    }
    // Reaching here means the reader returned normally, and the tables expect 0 for every input a
    // reader should accept.
    return 0;
}

// Two 32-character GUID-shaped values, one in upper case and one in lower case, used wherever a
// reader keeps or checks a GUID.
const QString kG1 = QStringLiteral("A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0");
const QString kG2 = QStringLiteral("b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1");

// strictInt32 and requireInt32 agree on every input. Surrounding spaces are accepted, but a value
// past 2147483647, trailing text, a hex prefix, a decimal point and empty text are all rejected.
TEST(ReplyReaders, IdsAreStrict32BitIntegers) {
    const struct {
        const char* text;
        std::optional<int32_t> id;
    } cases[] = {
        {"10", 10},
        {" 7 ", 7},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"1 or 1=1", std::nullopt},
        {"10'", std::nullopt},
        {"0x10", std::nullopt},
        {"1.0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Streaming c.text labels a failure with the input that caused it; the loops below use the
        // same pattern.
        EXPECT_EQ(strictInt32(QLatin1String(c.text)), c.id) << c.text;
        // c.id ? 0 : TypeMismatch ties the two readers together. For example, "2147483648" gives
        // nullopt from strictInt32, so requireInt32 must raise TypeMismatch on it.
        EXPECT_EQ(errorOf([&] { requireInt32(QLatin1String(c.text)); }),
                  c.id ? 0 : VbErr::TypeMismatch)
            << c.text;
    }
}

// Only the root's FileID is read, not the nested Xref FileID="4". The value 4294967306 is 2^32 +
// 10, so a reader that truncated to 32 bits would wrongly read 10; it must raise TypeMismatch
// instead, as must missing, unclosed, empty and non-XML replies.
TEST(ReplyReaders, PropertiesReplyNamesItsFileByNumber) {
    EXPECT_EQ(
        readPropertiesReply(QStringLiteral("<x FileID=\"10\"><Xref FileID=\"4\"/></x>")).fileId,
        10);
    for (const char* bad : {"<x FileID=\"1 or 1=1\"/>", "<x FileID=\"4294967306\"/>", "<x/>",
                            "<x FileID=\"10\"", "", "FileID=10"})
        EXPECT_EQ(errorOf([&] { readPropertiesReply(QLatin1String(bad)); }), VbErr::TypeMismatch)
            << bad;
}

// Only lower-case file elements count, at any depth and in document order: the one inside y is
// found and File is skipped. A missing WF reads as an empty string, and malformed or non-XML text
// gives an empty list rather than an error.
TEST(ReplyReaders, CheckOutReplyListsEveryFileInOrder) {
    const QList<CheckOutFile> files = readCheckOutReply(QStringLiteral(
        "<x><file ID=\"10\" WF=\"/w\"/><y><file ID=\"12\"/></y><File ID=\"9\"/></x>"));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].id, "10");
    EXPECT_EQ(files[0].wf, "/w");
    EXPECT_EQ(files[1].id, "12");
    EXPECT_EQ(files[1].wf, "");
    for (const char* nothing : {"", "<x/>", "<x><file ID=\"10\"/>", "file ID=10"})
        EXPECT_TRUE(readCheckOutReply(QLatin1String(nothing)).isEmpty()) << nothing;
}

// When the reply holds several file elements, the fields come from the last one. Here that gives
// ID 10 and NextVersion 2, not the first file's 9 and 7.
TEST(ReplyReaders, CheckedInTakesTheLastFile) {
    const CheckedIn c = readCheckedIn(QStringLiteral(
        "<CheckedIn KeepCheckedOut=\"0\"><file ID=\"9\" NextVersion=\"7\"/><file ID=\"10\" "
        "UploadDate=\"2024-02-03\" NextVersion=\"2\" RevisionNumber=\"B\" GUID=\"G2\" "
        "TNGUID=\"T2\"/></CheckedIn>"));
    EXPECT_FALSE(c.keepCheckedOut);
    EXPECT_EQ(c.id, "10");
    EXPECT_EQ(c.uploadDate, "2024-02-03");
    EXPECT_EQ(c.nextVersion, "2");
    EXPECT_EQ(c.revisionNumber, "B");
    EXPECT_EQ(c.guid, "G2");
    EXPECT_EQ(c.tnGuid, "T2");
    EXPECT_TRUE(readCheckedIn(
                    QStringLiteral("<CheckedIn KeepCheckedOut=\"1\"><file ID=\"10\"/></CheckedIn>"))
                    .keepCheckedOut);

    // A reply that is missing, unclosed or has no file raises ObjectNotSet. KeepCheckedOut must be
    // numeric ("yes" gives TypeMismatch) and not too large (99999 gives Overflow).
    const struct {
        const char* text;
        int32_t error;
    } bad[] = {
        {"", VbErr::ObjectNotSet},
        {"<CheckedIn KeepCheckedOut=\"0\"><file ID=\"10\">", VbErr::ObjectNotSet},
        {"<CheckedIn KeepCheckedOut=\"0\"/>", VbErr::ObjectNotSet},
        {"<CheckedIn KeepCheckedOut=\"yes\"><file ID=\"10\"/></CheckedIn>", VbErr::TypeMismatch},
        {"<CheckedIn KeepCheckedOut=\"99999\"><file ID=\"10\"/></CheckedIn>", VbErr::Overflow},
    };
    for (const auto& c : bad)
        EXPECT_EQ(errorOf([&] { readCheckedIn(QLatin1String(c.text)); }), c.error) << c.text;
}

// Only File elements spelled with exactly that case count. A File without FileGUID adds an empty
// string so positions are kept. No File element, only lower-case ones, empty text or unclosed XML
// all raise SubscriptRange.
TEST(ReplyReaders, PurgeReplyNeedsItsFiles) {
    const PurgeReply p = readPurgeReply(QStringLiteral(
        "<r FolderID=\"2\"><File FileGUID=\"GA\"/><File FileGUID=\"GB\"/><File/></r>"));
    EXPECT_EQ(p.folderId, "2");
    EXPECT_EQ(p.fileGuids, QStringList({"GA", "GB", ""}));
    for (const char* bad : {"<r FolderID=\"2\"/>", "<r FolderID=\"2\"><file FileGUID=\"GA\"/></r>",
                            "", "<r><File FileGUID=\"GA\">"})
        EXPECT_EQ(errorOf([&] { readPurgeReply(QLatin1String(bad)); }), VbErr::SubscriptRange)
            << bad;
}

// The root's children are read by position, whatever their names: the first holds the shown
// folder, the second the recovered items, the third the folders to reload and the fourth the
// conflicts. A reload ID without the ID prefix gets one, so 7 becomes ID7, while ID8 stays as it
// is.
TEST(ReplyReaders, RecoverReplyTakesFolderKeysOrBareIds) {
    const RecoverReply r = readRecoverReply(
        QStringLiteral("<r><s><f ID=\"2\"/></s><items><file ID=\"10\" Name=\"a\"/><folder "
                       "ID=\"4\"/></items><reload><f ID=\"7\"/><f ID=\"ID8\"/></reload>"
                       "<conflicts><Files><File Name=\"b\"/></Files></conflicts></r>"));
    EXPECT_EQ(r.shownFolderId, "2");
    ASSERT_EQ(r.recovered.size(), 2);
    // Recovered items and conflicts are kept as each element's own XML text, so each entry starts
    // with its tag.
    EXPECT_TRUE(r.recovered[0].startsWith("<file ID=\"10\""));
    EXPECT_EQ(r.reloadKeys, QStringList({"ID7", "ID8"}));
    EXPECT_FALSE(r.refusedFolder);
    ASSERT_EQ(r.conflicts.size(), 1);
    EXPECT_TRUE(r.conflicts[0].startsWith("<Files>"));

    // A folder named otherwise ends the keys: those before it are still listed again.
    for (const char* refused : {"ID7x", "../7", "", "7 or 1=1", "FI7"}) {
        // Each refused value is HTML-escaped before it goes into the attribute, so the reply stays
        // well-formed. The empty value and the FI prefix are refused just like the path-like and
        // trailing-text values.
        const RecoverReply x = readRecoverReply(
            QStringLiteral(
                "<r><s/><i/><reload><f ID=\"7\"/><f ID=\"%1\"/><f ID=\"9\"/></reload><c/></r>")
                .arg(QString::fromLatin1(refused).toHtmlEscaped()));
        EXPECT_TRUE(x.refusedFolder) << refused;
        EXPECT_EQ(x.reloadKeys, QStringList({"ID7"})) << refused;
        EXPECT_FALSE(x.shownFolderId);
    }
    // Fewer than four children, or an unclosed root, raises ObjectNotSet.
    for (const char* bad : {"", "<r/>", "<r><a/><b/><c/></r>", "<r><a/><b/><c/><d/>"})
        EXPECT_EQ(errorOf([&] { readRecoverReply(QLatin1String(bad)); }), VbErr::ObjectNotSet)
            << bad;
}

// The first Error element decides the outcome. Its ID must be exactly "1", with no spaces, and
// only then is the text of all Error elements joined ("a" then "b" gives "ab"). If the first has
// ID 2, nothing is shown even when a later one has ID 1. A first Error without an ID raises
// InvalidUseOfNull, and no Error element raises ObjectNotSet.
TEST(ReplyReaders, AServerErrorIsShownOnlyForIdOne) {
    const struct {
        const char* text;
        std::optional<QString> shown;
        int32_t error;
    } cases[] = {
        {"<Error ID=\"1\">Disk full</Error>", "Disk full", 0},
        {"<r><Error ID=\"1\">a</Error><Error>b</Error></r>", "ab", 0},
        {"<Error ID=\"0\">zero</Error>", std::nullopt, 0},
        {"<Error ID=\" 1\">spaced</Error>", std::nullopt, 0},
        {"<r><Error ID=\"2\"/><Error ID=\"1\">later</Error></r>", std::nullopt, 0},
        {"<Error>no id</Error>", std::nullopt, VbErr::InvalidUseOfNull},
        {"<Other ID=\"1\"/>", std::nullopt, VbErr::ObjectNotSet},
        {"no xml", std::nullopt, VbErr::ObjectNotSet},
        {"", std::nullopt, VbErr::ObjectNotSet},
    };
    for (const auto& c : cases) {
        std::optional<QString> shown;
        // shown is assigned inside the lambda, so when the reader throws it stays nullopt, which
        // is what those cases expect.
        EXPECT_EQ(errorOf([&] { shown = readServerError(QLatin1String(c.text)); }), c.error)
            << c.text;
        EXPECT_EQ(shown, c.shown) << c.text;
    }
}

// ID and ParentID must pass the strict 32-bit check, which allows surrounding spaces, yet the ID
// is kept exactly as sent (" 10"). file tells a file element from a folder one.
// folderElementRenamed is set only for a folder element that carries AccessType; its value 99999
// raises no error here.
TEST(ReplyReaders, ARenameRefusalNamesItsItemByCheckedIds) {
    const RenameRefusal file = readRenameRefusal(QStringLiteral(
        "<file ID=\" 10\" ParentID=\"2\" Name=\"b.dwg\" OldName=\"a.dwg\" AccessType=\"99999\"/>"));
    EXPECT_TRUE(file.file);
    EXPECT_EQ(file.id, " 10"); // kept as given
    EXPECT_EQ(file.parentId, "2");
    EXPECT_EQ(file.oldName, "a.dwg");
    EXPECT_EQ(file.name, "b.dwg");
    EXPECT_FALSE(file.folderElementRenamed);
    const RenameRefusal folder =
        readRenameRefusal(QStringLiteral("<folder ID=\"6\" ParentID=\"2\" AccessType=\"99999\"/>"));
    EXPECT_FALSE(folder.file);
    EXPECT_TRUE(folder.folderElementRenamed);
    EXPECT_FALSE(readRenameRefusal(QStringLiteral("<folder ID=\"6\" ParentID=\"2\"/>"))
                     .folderElementRenamed);
    // Empty or non-XML text raises ObjectNotSet. A missing, non-numeric, path-like or overflowing
    // ID or ParentID raises TypeMismatch.
    const struct {
        const char* text;
        int32_t error;
    } bad[] = {
        {"", VbErr::ObjectNotSet},
        {"not xml", VbErr::ObjectNotSet},
        {"<file ParentID=\"2\"/>", VbErr::TypeMismatch},
        {"<file ID=\"1 or 1=1\" ParentID=\"2\"/>", VbErr::TypeMismatch},
        {"<file ID=\"3\" ParentID=\"../2\"/>", VbErr::TypeMismatch},
        {"<file ID=\"3\" ParentID=\"99999999999\"/>", VbErr::TypeMismatch},
    };
    for (const auto& c : bad)
        EXPECT_EQ(errorOf([&] { readRenameRefusal(QLatin1String(c.text)); }), c.error) << c.text;
}

// Only FileToDelete elements with exactly that case are collected, at any depth and in order.
// Other elements are skipped and a missing GUID reads as empty. Malformed or empty text gives an
// empty list, not an error.
TEST(ReplyReaders, APasteReplyListsTheReplacedFiles) {
    const QList<ReplacedFile> files =
        readPasteReply(QStringLiteral("<r><FileToDelete ID=\"12\" GUID=\"%1\"/><Other ID=\"1\"/>"
                                      "<x><FileToDelete ID=\"13\"/></x></r>")
                           .arg(kG1));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].id, "12");
    EXPECT_EQ(files[0].guid, kG1);
    EXPECT_EQ(files[1].id, "13");
    EXPECT_EQ(files[1].guid, "");
    for (const char* none : {"", "<x/>", "<FileToDelete", "<r><filetodelete ID=\"1\"/></r>"})
        EXPECT_TRUE(readPasteReply(QLatin1String(none)).isEmpty()) << none;
}

// Each case pairs one reply with the expected stop, the ids no longer pending, the refused item's
// name and whether items were found. A linked root stops before any item is read, so holdsItems
// stays false. Otherwise the first linked or refused file or folder decides the stop. An item
// carrying IsLinked="0", or an empty Error, does not stop the scan.
TEST(ReplyReaders, ADeleteReplyStopsForTheFirstLinkOrRefusal) {
    using Stop = DeleteReply::Stop;
    const struct {
        const char* text;
        Stop stop;
        QStringList unpended;
        QString refusedName;
        bool holdsItems;
    } cases[] = {
        {"<r IsLinked=\"1\"><file ID=\"3\" Error=\"e\"/></r>", Stop::LinkedRoot, {}, "", false},
        {"<DeletedNodes/>", Stop::None, {}, "", false},
        {"<r><file ID=\"3\"/><file ID=\"4\" IsLinked=\"1\"/><file ID=\"5\" Error=\"e\"/></r>",
         Stop::LinkedFile,
         {"4"},
         "",
         true},
        {"<r><file ID=\"5\" Name=\"a\" Error=\"e\"/></r>", Stop::RefusedFile, {"5"}, "a", true},
        {"<r><file ID=\"5\" IsLinked=\"0\" Error=\"e\"/><file ID=\"6\" Error=\"\"/></r>",
         Stop::None,
         {},
         "",
         true},
        // Linked folders are noted up to the first folder with an error of its own.
        {"<r><folder ID=\"7\" IsLinked=\"1\"/><folder ID=\"8\" Error=\"e\" Name=\"F\"/>"
         "<folder ID=\"9\" IsLinked=\"1\"/></r>",
         Stop::LinkedFolder,
         {"7"},
         "",
         true},
        {"<r><folder ID=\"7\" IsLinked=\"0\" Error=\"e\"/><folder ID=\"8\" Error=\"e\" "
         "Name=\"F\"/></r>",
         Stop::RefusedFolder,
         {},
         "F",
         true},
        {"<r><folder ID=\"8\" Error=\"\"/><folder ID=\"9\" IsLinked=\"1\"/></r>",
         Stop::None,
         {},
         "",
         true},
        // The root's own attributes are not a folder's refusal.
        {"<folder Error=\"e\" Name=\"Root\"><file ID=\"1\"/></folder>", Stop::None, {}, "", true},
    };
    for (const auto& c : cases) {
        const DeleteReply r = readDeleteReply(QLatin1String(c.text));
        EXPECT_EQ(r.stop, c.stop) << c.text;
        EXPECT_EQ(r.unpendedIds, c.unpended) << c.text;
        EXPECT_EQ(r.refusedName, c.refusedName) << c.text;
        EXPECT_EQ(r.holdsItems, c.holdsItems) << c.text;
    }

    // Every file, stop or not: its id when it has one, whether it is destroyed, its objects.
    const DeleteReply r = readDeleteReply(
        QStringLiteral("<r IsLinked=\"1\"><file ID=\"3\" GUID=\"%1\" TNGUID=\"%2\" "
                       "DeletionMode=\"2\"/><file GUID=\"\" TNGUID=\"%2\" DeletionMode=\"0\"/>"
                       "<x><file ID=\"\"/></x></r>")
            .arg(kG1, kG2));
    // files lists every file element at any depth, even though the linked root stops the reply. An
    // absent ID is nullopt while an empty one is kept as "". DeletionMode 2 marks a file destroyed
    // and 0 does not. objects holds the non-empty GUID and TNGUID in that order, so the second
    // file keeps only kG2.
    ASSERT_EQ(r.files.size(), 3);
    EXPECT_EQ(r.files[0].id, "3");
    EXPECT_TRUE(r.files[0].destroyed);
    EXPECT_EQ(r.files[0].objects, (QStringList{kG1, kG2}));
    EXPECT_EQ(r.files[1].id, std::nullopt);
    EXPECT_FALSE(r.files[1].destroyed);
    EXPECT_EQ(r.files[1].objects, QStringList{kG2});
    EXPECT_EQ(r.files[2].id, "");
    EXPECT_FALSE(r.files[2].destroyed);
    EXPECT_TRUE(r.files[2].objects.isEmpty());

    // Empty, non-XML and unclosed text each raise ObjectNotSet.
    for (const char* bad : {"", "x", "<r>"})
        EXPECT_EQ(errorOf([&] { readDeleteReply(QLatin1String(bad)); }), VbErr::ObjectNotSet)
            << bad;
}

// The answer is searched as text rather than parsed. CloseViewer="1" gives CloseViewer. The exact
// text "1" gives Nothing, but a leading space already makes it Redlines, and anything else is
// Redlines too. A handle comes back only for CloseViewer with a quoted numeric frmViewerHnd;
// letters or a missing closing quote give none.
TEST(ReplyReaders, ARedlineSaveAnswerClosesAWindowByNumberOrCarriesRedlines) {
    using Kind = RedlineSaveAnswer::Kind;
    const struct {
        const char* text;
        Kind kind;
        std::optional<QString> handle;
    } cases[] = {
        {"<x CloseViewer=\"1\" frmViewerHnd=\"42\"/>", Kind::CloseViewer, "42"},
        {"<x CloseViewer=\"1\" frmViewerHnd=\"abc\"/>", Kind::CloseViewer, std::nullopt},
        {"<x CloseViewer=\"1\" frmViewerHnd=\"42/>", Kind::CloseViewer, std::nullopt},
        {"<x CloseViewer=\"1\"/>", Kind::CloseViewer, std::nullopt},
        {"<x CloseViewer=\"0\" frmViewerHnd=\"42\"/>", Kind::Redlines, std::nullopt},
        {"1", Kind::Nothing, std::nullopt},
        {" 1", Kind::Redlines, std::nullopt},
        {"", Kind::Redlines, std::nullopt},
    };
    for (const auto& c : cases) {
        const RedlineSaveAnswer a = readRedlineSaveAnswer(QLatin1String(c.text));
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(a.handle, c.handle) << c.text;
    }
    // A handle past the 16-bit positions a page's text is searched in is no handle.
    EXPECT_EQ(
        readRedlineSaveAnswer(QString(32800, 'x') + "CloseViewer=\"1\" frmViewerHnd=\"9\"").handle,
        std::nullopt);

    // FileID is read only from the Redlines root. An empty value is returned as "", an attribute
    // only on a child gives nullopt, and text that is not closed XML raises ObjectNotSet.
    EXPECT_EQ(readRedlinesFileId(QStringLiteral("<Redlines FileID=\"100\"><r/></Redlines>")),
              "100");
    EXPECT_EQ(readRedlinesFileId(QStringLiteral("<Redlines FileID=\"\"/>")), "");
    EXPECT_EQ(readRedlinesFileId(QStringLiteral("<Redlines><x FileID=\"1\"/></Redlines>")),
              std::nullopt);
    for (const char* bad : {"", "1", "<Redlines FileID=\"1\">"})
        EXPECT_EQ(errorOf([&] { readRedlinesFileId(QLatin1String(bad)); }), VbErr::ObjectNotSet)
            << bad;
}

// readRecoverConflict lists the Name of each File child in order, "" when absent, and skips other
// elements. writeRecoverRequest pairs the answers with the File elements by position. It drops
// each declined file, sets Overwrite="1" on each kept one and leaves other elements in place. When
// no file is kept the result is nullopt, so no request is sent.
TEST(ReplyReaders, RecoverConflictAsksPerFileAndKeepsTheOverwrittenOnes) {
    const QString conflict =
        QStringLiteral("<Recover FolderID=\"2\"><File Name=\"x.pdf\" Overwrite=\"0\" ID=\"1\"/>"
                       "<Other/><File ID=\"2\"/><File Name=\"z\" ID=\"3\"/></Recover>");
    EXPECT_EQ(readRecoverConflict(conflict), (QStringList{"x.pdf", "", "z"}));
    const struct {
        QList<bool> overwrite;
        std::optional<QString> request;
    } cases[] = {
        {{true, false, true},
         "<Recover FolderID=\"2\"><File Name=\"x.pdf\" Overwrite=\"1\" ID=\"1\"/><Other/>"
         "<File Name=\"z\" ID=\"3\" Overwrite=\"1\"/></Recover>"},
        // Missing answers are "no".
        {{false, true},
         "<Recover FolderID=\"2\"><Other/><File ID=\"2\" Overwrite=\"1\"/></Recover>"},
        {{false, false, false}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeRecoverRequest(conflict, c.overwrite), c.request) << c.overwrite.size();

    // A file inside a declined one leaves with it.
    EXPECT_EQ(writeRecoverRequest(QStringLiteral("<R><File Name=\"a\"><File Name=\"b\"/>"
                                                 "</File><File Name=\"c\"/></R>"),
                                  {false, true, true}),
              "<R><File Name=\"c\" Overwrite=\"1\"/></R>");
    // Lower-case file elements are not conflicts, so the list is empty rather than an error.
    EXPECT_TRUE(readRecoverConflict(QStringLiteral("<R><file Name=\"a\"/></R>")).isEmpty());
    // Empty, unclosed, non-XML and two-root text raise ObjectNotSet from both functions.
    for (const char* bad : {"", "<R>", "File", "<R/><S/>"}) {
        EXPECT_EQ(errorOf([&] { readRecoverConflict(QLatin1String(bad)); }), VbErr::ObjectNotSet)
            << bad;
        EXPECT_EQ(errorOf([&] { writeRecoverRequest(QLatin1String(bad), {true}); }),
                  VbErr::ObjectNotSet)
            << bad;
    }
}

// Wraps root attributes and child XML in an OpenFile element, so each case below changes one part
// of an otherwise valid reply.
QString openFile(const QString& root, const QString& children = QString()) {
    return QStringLiteral("<OpenFile %1>%2</OpenFile>").arg(root, children);
}

// Fields that become paths or keys are checked strictly. VersionNumber and FileID must be plain
// digits with no sign, space or leading zero, and not too large. GUIDs must be exactly 32 hex
// digits. Xref names may not be empty, "..", a relative path or a GUID-shaped name.
TEST(ReplyReaders, OpenFileReplyChecksWhatBecomesAPathOrAKey) {
    const QString good = QStringLiteral("VersionNumber=\"2\" FileGUID=\"%1\" FileID=\"10\" "
                                        "FileName=\"plan chr(*)A.dxf\" UserName=\"ann\" "
                                        "ContactID=\"C1\"")
                             .arg(kG1);
    const OpenFileReply r = readOpenFileReply(openFile(
        good, QStringLiteral("<Xrefs><Xref FileName=\"title.dxf\" FileGUID=\"%1\"/></Xrefs>"
                             "<XrefFile FileName=\"gone.dxf\"/>")
                  .arg(kG2)));
    EXPECT_EQ(r.versionNumber, "2");
    EXPECT_EQ(r.fileGuid, kG1);
    EXPECT_EQ(r.fileId, "10");
    // The sequence chr(*) in FileName is read back as an apostrophe, as the expected value shows.
    EXPECT_EQ(r.fileName, "plan 'A.dxf");
    EXPECT_EQ(r.userName, "ann");
    EXPECT_EQ(r.contactId, "C1");
    ASSERT_EQ(r.xrefs.size(), 1);
    EXPECT_EQ(r.xrefs[0].name, "title.dxf");
    EXPECT_EQ(r.xrefs[0].guid, kG2);
    EXPECT_EQ(r.missingXrefs, QStringList({"gone.dxf"}));

    // Builds only the three checked root attributes, so each bad case below varies exactly one of
    // them.
    const auto root = [&](const char* version, const QString& guid, const char* id) {
        return QStringLiteral("VersionNumber=\"%1\" FileGUID=\"%2\" FileID=\"%3\"")
            .arg(QLatin1String(version), guid, QLatin1String(id));
    };
    const QString ok = root("1", kG1, "10");
    const auto xref = [](const QString& name, const QString& guid) {
        return QStringLiteral("<Xref FileName=\"%1\" FileGUID=\"%2\"/>").arg(name, guid);
    };
    // ObjectNotSet means a missing, misnamed or truncated OpenFile root. TypeMismatch means bad
    // version or id text. BadFileName covers GUIDs and xref names. InvalidUseOfNull means an Xref
    // lacks a name or GUID, or an XrefFile lacks a name.
    const struct {
        QString text;
        int32_t error;
    } bad[] = {
        {"", VbErr::ObjectNotSet},
        {"<Open " + ok + "/>", VbErr::ObjectNotSet},
        {openFile(ok).chopped(3), VbErr::ObjectNotSet},
        {openFile(root("", kG1, "10")), VbErr::TypeMismatch},
        {openFile(root("1.5", kG1, "10")), VbErr::TypeMismatch},
        {openFile(root("-1", kG1, "10")), VbErr::TypeMismatch},
        {openFile(root("1234567890", kG1, "10")), VbErr::TypeMismatch},
        {openFile(root("1", kG1.left(31), "10")), VbErr::BadFileName},
        {openFile(root("1", "../../" + kG1.left(26), "10")), VbErr::BadFileName},
        {openFile(root("1", kG1.left(31) + "G", "10")), VbErr::BadFileName},
        {openFile(root("1", kG1, "1 or 1=1")), VbErr::TypeMismatch},
        {openFile(root("1", kG1, "010")), VbErr::TypeMismatch},
        {openFile(root("1", kG1, " 10")), VbErr::TypeMismatch},
        {openFile(root("1", kG1, "4294967306")), VbErr::TypeMismatch},
        {openFile(root("1", kG1, "")), VbErr::TypeMismatch},
        {openFile(ok, "<Xref FileName=\"a.dxf\"/>"), VbErr::InvalidUseOfNull},
        {openFile(ok, "<Xref FileGUID=\"" + kG2 + "\"/>"), VbErr::InvalidUseOfNull},
        {openFile(ok, xref("../a.dxf", kG2)), VbErr::BadFileName},
        {openFile(ok, xref("", kG2)), VbErr::BadFileName},
        {openFile(ok, xref("..", kG2)), VbErr::BadFileName},
        {openFile(ok, xref(kG1, kG2)), VbErr::BadFileName}, // would stand for another body
        {openFile(ok, xref("a.dxf", "a.dxf")), VbErr::BadFileName},
        {openFile(ok, "<XrefFile/>"), VbErr::InvalidUseOfNull},
    };
    for (const auto& c : bad)
        EXPECT_EQ(errorOf([&] { readOpenFileReply(c.text); }), c.error) << c.text.toStdString();
}

// storedText is non-empty only when a NewFile or NewFiles child exists. replace is the raw Replace
// attribute, nullopt when absent. replacedFiles needs a new-file child together with Replace 1 or
// True. webLink follows any file of Type URL. checkedIn is the raw CheckedIn XML: empty for Mode 1
// without one, nullopt otherwise.
TEST(ReplyReaders, StoreReplyOfANewFile) {
    const struct {
        const char* text;
        bool stored;
        std::optional<QString> replace;
        bool replacedFiles;
        bool webLink;
        std::optional<QString> checkedIn;
    } cases[] = {
        {"<r Replace=\"1\"><NewFiles><file Type=\"URL\"/></NewFiles></r>", true, "1", true, true,
         std::nullopt},
        {"<r Replace=\"True\"><NewFile><file Type=\"dxf\"/></NewFile></r>", true, "True", true,
         false, std::nullopt},
        {"<r Replace=\"true\"><Other><file Type=\"URL\"/></Other></r>", false, "true", false, true,
         std::nullopt},
        {"<r Replace=\"0\" Mode=\"1\"><NewFile/></r>", true, "0", false, false, QString()},
        {"<r Replace=\"0\" Mode=\"1\"><NewFile/><CheckedIn KeepCheckedOut=\"1\"/></r>", true, "0",
         false, false, "<CheckedIn KeepCheckedOut=\"1\"/>"},
        {"<r Mode=\"2\"/>", false, std::nullopt, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const StoreReply r = readStoreReply(QLatin1String(c.text));
        EXPECT_EQ(!r.storedText.isEmpty(), c.stored) << c.text;
        EXPECT_EQ(r.replace, c.replace) << c.text;
        EXPECT_EQ(r.replacedFiles, c.replacedFiles) << c.text;
        EXPECT_EQ(r.webLink, c.webLink) << c.text;
        EXPECT_EQ(r.checkedIn, c.checkedIn) << c.text;
    }
    // An unclosed reply raises ObjectNotSet.
    EXPECT_EQ(errorOf([] { readStoreReply(QStringLiteral("<r Replace=\"1\">")); }),
              VbErr::ObjectNotSet);
}

// The request is cut at the first CR LF pair, and a leading CR LF gives an empty request. Text
// with no CR LF, or with only a bare LF or CR, raises InvalidCall.
TEST(ReplyReaders, ThumbnailsRequestEndsAtTheFirstLineBreak) {
    EXPECT_EQ(cutThumbnailsRequest(QStringLiteral("<T/>\r\n<U/>\r\n")), "<T/>");
    EXPECT_EQ(cutThumbnailsRequest(QStringLiteral("\r\n")), "");
    for (const char* bad : {"", "<T/>", "<T/>\n", "<T/>\r"})
        EXPECT_EQ(errorOf([&] { cutThumbnailsRequest(QLatin1String(bad)); }), VbErr::InvalidCall)
            << bad;
}

} // namespace
} // namespace test_replyreaders
