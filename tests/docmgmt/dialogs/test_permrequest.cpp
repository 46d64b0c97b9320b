/*
 * Tests cls_PermRequest by loading a fixture folder document once, picking elements by their ID
 * attribute, and feeding each item's XML to SetItemPermissions, with the holding folder's XML as
 * well when the item is a file. answeredRights folds the twelve Can* answers into one bit mask, so
 * each row states its rights as a single number. expectAnswers checks that mask together with the
 * owner, full access, permission and prevail flags. Parameterised suites cover readable items,
 * reads that fail, and holding folders that cannot be read. The last tests check the basPermHelper
 * functions HasRight, MakeKey and PermissionFromName directly.
 */
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "docstore_paths.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"

#include <QFile>
#include <gtest/gtest.h>

namespace test_permrequest {
namespace {

using namespace basPermHelper;

// The folder document the control would hold: current user 3, group 2.
const XmlDocument& folderDocument() {
    // The lambda runs only on the first call, so all tests share one parsed document. A missing or
    // unparsable fixture is recorded as a failure, but the document is still returned, and every
    // later lookup then fails in elementById.
    static const XmlDocument doc = [] {
        QFile file(
            QStringLiteral(DOCSTORE_SOURCE_DIR "/tests/docmgmt/dialogs/fixtures/folders.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        XmlDocument d;
        EXPECT_TRUE(d.loadXML(QString::fromUtf8(file.readAll())));
        return d;
    }();
    return doc;
}

XmlNode elementById(const QString& id) {
    // The "*" name selects every element; the first whose ID matches is returned, so a duplicate
    // ID in the fixture would resolve to the earlier element in document order.
    for (const XmlNode& node : folderDocument().getElementsByTagName(QStringLiteral("*"))) {
        if (node.attribute(QStringLiteral("ID")) == id)
            return node;
    }
    // ADD_FAILURE marks the test failed but lets it go on with an empty node, so one bad ID does
    // not abort the remaining checks of a row.
    ADD_FAILURE() << "no element " << id.toStdString();
    return XmlNode();
}

// The answers of a request in one value: the rights answered True as a mask of their bits.
int32_t answeredRights(const cls_PermRequest& r) {
    // Each pair ties a right's bit to the member that answers it. Because bits are ORed, order
    // does not matter: a request answering True only for CanReadPermissions and CanDownload yields
    // permReadPermissions | permDownload.
    const std::pair<int32_t, bool (cls_PermRequest::*)() const> rights[] = {
        {permReadPermissions, &cls_PermRequest::CanReadPermissions},
        {permList, &cls_PermRequest::CanListContents},
        {permDownload, &cls_PermRequest::CanDownload},
        {permOpen, &cls_PermRequest::CanOpenFiles},
        {permRedline, &cls_PermRequest::CanRedline},
        {permUpload, &cls_PermRequest::CanUpload},
        {permDelete, &cls_PermRequest::CanDelete},
        {permChangePermissions, &cls_PermRequest::CanChangePermissions},
        {permVCCheckOut, &cls_PermRequest::CanVCCheckOut},
        {permVCCheckIn, &cls_PermRequest::CanVCCheckIn},
        {permVCHistory, &cls_PermRequest::CanVCHistory},
        {permCreateFolder, &cls_PermRequest::CanCreateFolder},
    };
    int32_t mask = 0;
    // (r.*answer)() calls the stored member function pointer on r.
    for (const auto& [bit, answer] : rights) {
        if ((r.*answer)())
            mask |= bit;
    }
    return mask;
}

// The field order matches the brace initialisers in the rows: the rights mask, then IsOwner,
// HasFullAccess, HasPermission and IsFolderPermissionPrevail.
struct Answers {
    int32_t rights;
    bool owner, full, has, prevail;
};

void expectAnswers(const cls_PermRequest& r, const Answers& a) {
    EXPECT_EQ(answeredRights(r), a.rights);
    EXPECT_EQ(r.IsOwner(), a.owner);
    EXPECT_EQ(r.HasFullAccess(), a.full);
    EXPECT_EQ(r.HasPermission(), a.has);
    EXPECT_EQ(r.IsFolderPermissionPrevail(), a.prevail);
}

// Reads an element of the folder document as the control does: a file together with the
// folder that holds it, a folder alone.
void readItem(cls_PermRequest& r, const QString& id, QString* parentOut = nullptr) {
    const XmlNode item = elementById(id);
    // parent stays empty for anything that is not a file, so folders are read with no holding
    // folder text.
    QString parent;
    if (item.nodeName() == QLatin1String("file"))
        parent = item.parentNode().xml();
    // parentOut lets a test see the parent text after SetItemPermissions, which takes it by
    // reference and may rewrite it.
    r.SetItemPermissions(item.xml(), parent);
    if (parentOut)
        *parentOut = parent;
}

// These are the rights the rows expect on top of a prevailing folder's mask when a file is read
// under it. For example, FolderPrevailsReadOnly expects permReadPermissions plus these three.
constexpr int32_t kOwnOnly = permList | permUpload | permCreateFolder;
// All answers are false and the mask is 0, which is what a failed read must leave behind.
constexpr Answers kNothing{0, false, false, false, false};

TEST(PermRequest, NewRequestAnswersFromEveryBit) {
    cls_PermRequest r;
    // A fresh request answers every right True, and also HasPermission and
    // IsFolderPermissionPrevail, yet it is neither owner nor full access.
    expectAnswers(r, {permFullAccess, false, false, true, true});
    EXPECT_EQ(r.ParentID(), QString());
    EXPECT_EQ(r.Name(), QString());
}

// One item read consists of the current user, the element's ID in the fixture, the expected
// answers, and the expected ParentID and Name. PrintTo prints only the label, so a failure names
// its row.
struct ItemRow {
    const char* label;
    int32_t user;
    const char* id;
    Answers answers;
    const char* parentID;
    const char* name;
    friend void PrintTo(const ItemRow& row, std::ostream* os) { *os << row.label; }
};

class ItemRights : public testing::TestWithParam<ItemRow> {};

TEST_P(ItemRights, AnswersForTheItem) {
    const ItemRow& row = GetParam();
    cls_PermRequest r;
    r.setCurrentUser(row.user);
    // The group is 2 for every row, matching the group the fixture is written for.
    r.setCurrentGroup(2);
    readItem(r, QString::fromLatin1(row.id));
    // oErr is tested as a boolean; false means the read reported no error.
    EXPECT_FALSE(r.oErr);
    expectAnswers(r, row.answers);
    EXPECT_EQ(r.ParentID(), QString::fromLatin1(row.parentID));
    EXPECT_EQ(r.Name(), QString::fromUtf8(row.name));
}

// The lambda at the end turns each label into the test name, so labels must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    PermRequest, ItemRights,
    testing::Values(
        ItemRow{"TopFolder", 3, "1", {4095, false, true, true, false}, "0", "Projects"},
        ItemRow{"PrevailingFolderOfOtherOwner",
                3,
                "5",
                {4095, false, true, true, true},
                "1",
                "Prevails"},
        // The owner holds exactly the twelve rights: the prevail flag is dropped.
        ItemRow{
            "OwnedFolderLosesPrevailFlag", 3, "6", {4095, true, true, true, false}, "1", "Owned"},
        ItemRow{"EmptyOwnerIdIsNoOwner", 0, "7", {37, false, false, true, false}, "1", ""},
        ItemRow{"AbsentOwnerIdIsNoOwner", 0, "8", {37, false, false, true, false}, "1", ""},
        // 4096 is no right: 8191 is no full access, and 4096 alone is no permission.
        ItemRow{
            "NoFullAccessWithBit4096", 3, "9", {4095, false, false, true, false}, "1", "Bit 4096"},
        ItemRow{
            "Bit4096IsNoPermission", 3, "10", {0, false, false, false, false}, "1", "Only 4096"},
        // The folder's mask comes from the file's ParentAccessType (8193: read permissions).
        ItemRow{"FolderPrevailsReadOnly",
                3,
                "21",
                {permReadPermissions | kOwnOnly, false, false, true, true},
                "20",
                "a.dwg"},
        ItemRow{"FolderPrevailsDownloadOnly",
                3,
                "31",
                {permDownload | kOwnOnly, false, false, true, true},
                "30",
                "b.pdf"},
        // Owning a file in a folder whose rights prevail gives the folder's answers.
        ItemRow{"OwnerOfFileInPrevailingFolder",
                3,
                "41",
                {permReadPermissions | permDownload | kOwnOnly, false, false, true, true},
                "40",
                "mine.pdf"},
        // Bit 8192 on a file is no claim; 12287 is still full access.
        ItemRow{"FileCannotClaimPrevail",
                3,
                "51",
                {4095, false, true, true, false},
                "50",
                "flagged.txt"},
        ItemRow{
            "OwnedFileInPlainFolder", 3, "52", {4095, true, true, true, false}, "50", "mine.txt"},
        // The folder is owned, so its own rights no longer prevail: the file stands alone.
        ItemRow{"OwnedFolderDoesNotGovernFiles",
                3,
                "61",
                {permReadPermissions | permDownload | permUpload, false, false, true, false},
                "60",
                "c.dwg"},
        // Owner ids beyond 16 bits.
        ItemRow{
            "WideOwnerIdOfFolder", 70000, "70", {4095, true, true, true, false}, "1", "Wide ids"},
        ItemRow{"WideOwnerIdOfFile", 40000, "71", {4095, true, true, true, false}, "70", "d.dwg"}),
    [](const testing::TestParamInfo<ItemRow>& info) { return info.param.label; });

// File 21's parent text comes back rewritten with AccessType 8193 and still ID 20. Reading the
// rewritten text again gives the same rights and prevail flag and leaves the text unchanged, so
// the rewrite is stable.
TEST(PermRequest, ParentAccessTypeIsWrittenBackAndReadsTheSame) {
    cls_PermRequest r;
    r.setCurrentUser(3);
    QString parent;
    readItem(r, QStringLiteral("21"), &parent);
    XmlDocument rewritten;
    // ASSERT stops here if the rewritten text no longer parses, since the attribute checks that
    // follow would be meaningless.
    ASSERT_TRUE(rewritten.loadXML(parent));
    EXPECT_EQ(rewritten.documentElement().attribute(QStringLiteral("AccessType")),
              QStringLiteral("8193"));
    EXPECT_EQ(rewritten.documentElement().attribute(QStringLiteral("ID")), QStringLiteral("20"));

    cls_PermRequest again;
    again.setCurrentUser(3);
    QString parentAgain = parent;
    // A copy is passed, so any further rewrite can be compared with the first one.
    again.SetItemPermissions(elementById(QStringLiteral("21")).xml(), parentAgain);
    EXPECT_EQ(answeredRights(again), answeredRights(r));
    EXPECT_TRUE(again.IsFolderPermissionPrevail());
    EXPECT_EQ(parentAgain, parent);
}

// File 51 has no ParentAccessType, so the holder's text must come back exactly as given.
TEST(PermRequest, ParentTextIsLeftAloneWithoutParentAccessType) {
    cls_PermRequest r;
    r.setCurrentUser(3);
    const QString holder = elementById(QStringLiteral("50")).xml();
    QString parent = holder;
    r.SetItemPermissions(elementById(QStringLiteral("51")).xml(), parent);
    EXPECT_EQ(parent, holder);
}

// Parent text made only of whitespace counts as no holding folder. File 21 then answers from its
// own mask, with full access and no prevail, unlike the FolderPrevailsReadOnly row.
TEST(PermRequest, FileWithoutParentTextUsesItsOwnMask) {
    cls_PermRequest r;
    r.setCurrentUser(3);
    QString parent = QStringLiteral("  \r\n");
    r.SetItemPermissions(elementById(QStringLiteral("21")).xml(), parent);
    expectAnswers(r, {4095, false, true, true, false});
}

// A read that fails grants nothing, whatever the request answered before.
struct FailureRow {
    const char* label;
    // The text is passed straight to SetItemPermissions; it is not looked up in the fixture.
    const char* xml;
    friend void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.label; }
};

class FailedRead : public testing::TestWithParam<FailureRow> {};

TEST_P(FailedRead, GrantsNothing) {
    // Each failure follows a successful read, so the test shows that a failure clears earlier
    // answers. That matters because a fresh request answers every right True.
    for (const char* before :
         {"1", "21"}) { // a full-access folder; a file under a prevailing folder
        cls_PermRequest r;
        r.setCurrentUser(3);
        readItem(r, QString::fromLatin1(before));
        ASSERT_TRUE(r.HasPermission());
        // A readable holding folder is passed, so the failure comes from the item text alone.
        QString parent = elementById(QStringLiteral("20")).xml();
        ASSERT_FALSE(r.oErr);
        r.SetItemPermissions(QString::fromLatin1(GetParam().xml), parent);
        EXPECT_TRUE(r.oErr); // reported to the request's own error object only
        expectAnswers(r, kNothing);
        EXPECT_EQ(r.ParentID(), QString());
        EXPECT_EQ(r.Name(), QString());
    }
}

// TextDoesNotParse lacks its closing "/>", and 3000000000 is above 2147483647, the largest
// int32_t.
INSTANTIATE_TEST_SUITE_P(
    PermRequest, FailedRead,
    testing::Values(
        FailureRow{"MaskBeyond16Bits",
                   R"(<file ID="2" ParentID="1" Name="x" AccessType="32768"/>)"},
        FailureRow{"MaskNotANumber", R"(<file ID="2" ParentID="1" Name="x" AccessType="abc"/>)"},
        FailureRow{"MaskMissing", R"(<file ID="2" ParentID="1" Name="x"/>)"},
        FailureRow{"ParentIdMissing", R"(<file ID="2" Name="x" AccessType="4095"/>)"},
        FailureRow{"OwnerIdNotANumber",
                   R"(<file ID="2" ParentID="1" Name="x" AccessType="4095" OwnerID="x"/>)"},
        FailureRow{"OwnerIdBeyond32Bits",
                   R"(<file ID="2" ParentID="1" AccessType="4095" OwnerID="3000000000"/>)"},
        FailureRow{"TextDoesNotParse", R"(<file ID="2" ParentID="1" AccessType="4095")"},
        FailureRow{"EmptyText", ""}),
    [](const testing::TestParamInfo<FailureRow>& info) { return info.param.label; });

// A holding folder that cannot be read governs nothing: the file answers from its own mask.
class UnreadableFolder : public testing::TestWithParam<FailureRow> {};

// File 9 with mask 37 must answer exactly as if no folder text were given: same rights, no
// prevail.
TEST_P(UnreadableFolder, FileStandsOnItsOwnMask) {
    cls_PermRequest r;
    r.setCurrentUser(3);
    QString parent = QString::fromLatin1(GetParam().xml);
    r.SetItemPermissions(QStringLiteral(R"(<file ID="9" ParentID="5" AccessType="37"/>)"), parent);
    expectAnswers(r, {37, false, false, true, false});
}

INSTANTIATE_TEST_SUITE_P(
    PermRequest, UnreadableFolder,
    testing::Values(FailureRow{"DoesNotParse", R"(<folder ID="5" ParentID="0" AccessType="12287")"},
                    FailureRow{"MaskNotANumber",
                               R"(<folder ID="5" ParentID="0" AccessType="abc"/>)"},
                    FailureRow{"ParentIdMissing", R"(<folder ID="5" AccessType="12287"/>)"}),
    [](const testing::TestParamInfo<FailureRow>& info) { return info.param.label; });

// An administrator or owner gets the right whatever its value. Otherwise the value is converted as
// a Boolean, so the string "True" grants and 0 does not.
TEST(PermHelper, HasRight) {
    struct Row {
        bool admin, owner;
        QVariant right;
        bool expected;
    };
    const Row rows[] = {
        {false, false, false, false},
        {true, false, false, true},
        {false, true, false, true},
        {false, false, true, true},
        {false, false, QVariant(QStringLiteral("True")), true},
        {false, false, QVariant(0), false},
    };
    // The failure message streams the row's inputs so the failing row can be identified.
    for (const Row& row : rows)
        EXPECT_EQ(HasRight(row.admin, row.owner, row.right), row.expected)
            << row.admin << row.owner << row.right.toString().toStdString();
    // A right that is no Boolean is the caller's error; administrators never get there.
    EXPECT_THROW(HasRight(false, false, QStringLiteral("maybe")), VbError);
    // The administrator row returns before the value is converted, so "maybe" raises nothing here.
    EXPECT_TRUE(HasRight(true, false, QStringLiteral("maybe")));
}

// The prefix is "FI" when the node name is "file" in any case, and "ID" for any other name. The id
// is appended as text, so an empty variant adds nothing and a list gives an empty key.
TEST(PermHelper, MakeKey) {
    struct Row {
        QVariant id;
        const char* nodeName;
        const char* key;
    };
    const Row rows[] = {
        {QStringLiteral("5"), "file", "FI5"},
        {QStringLiteral("5"), "Folder", "ID5"},
        {7, "File", "FI7"},
        {7, "folder", "ID7"},
        {7, "TreeRoot", "ID7"},
        {QVariant(), "file", "FI"},
        {QVariantList{1, 2}, "file", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MakeKey(row.id, QString::fromLatin1(row.nodeName)), QString::fromLatin1(row.key))
            << row.nodeName << " " << row.key;
}

// Lookup is case-sensitive ("permlist" gives -1), and an empty or unknown name also gives -1.
TEST(PermHelper, PermissionFromName) {
    const std::pair<const char*, int32_t> rows[] = {
        {"permList", 2},
        {"permlist", -1},
        {"permnone", 0},
        {"permVCHistory", 1024},
        {"permFolderPermissionPrevail", 8192},
        {"", -1},
    };
    for (const auto& [name, value] : rows)
        EXPECT_EQ(PermissionFromName(QString::fromLatin1(name)), value) << name;
}

} // namespace
} // namespace test_permrequest
