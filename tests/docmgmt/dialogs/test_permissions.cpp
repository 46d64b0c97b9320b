/*
 * Checks cls_Permissions, which loads an item's permission XML, derives the current user's levels
 * and ownership from it and, after the dialog's rows are inserted, writes the differences from the
 * loaded baseline as change XML; and col_Permissions, its keyed collection. Tests set the current
 * user and group first, since the levels depend on them, then load with SetItemPermissions and may
 * replace the entries through insert before calling ExtractChanges. Parameterized suites run
 * tables of XML against expected levels (Levels), change texts (Changes) and failing loads
 * (FailedLoad), each generated test named by its row's label.
 */
#include "docmgmt/model/permissions.h"
#include "platform/automation/vberror.h"

#include <functional>
#include <gtest/gtest.h>

namespace test_permissions {
namespace {

// The document of the dialog's examples: owner 7 with a User entry of its own.
const QString kAnnsFolder = QStringLiteral(
    R"(<folder ID="12" OwnerID="7" OwnerName="Ann" OwnerGroup="2">)"
    R"(<Group GroupID="all" AccessType="3"/><Group GroupID="2" Name="Staff" AccessType="15"/>)"
    R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/>)"
    R"(<User UserID="8" Name="Bob" AccessType="7" UsersGroup="2"/></folder>)");

// One row of the permissions dialog's users list, as it inserts it.
struct Entry {
    // Either "Group" or "User"; insert passes id as a group id only for "Group" and as a user id
    // otherwise.
    const char* permType;
    const char* id;
    const char* name;
    int32_t accessType;
    // Empty unless given, as in every group row and in the two Bob rows of
    // TwoCurrentEntriesOfOneUser, which then write UsersGroup="".
    const char* usersGroup = "";
};

// Replaces the collection's entries with the given rows in order, as the dialog does before
// changes are extracted; the last argument passed is always an empty string.
void insert(cls_Permissions& p, const std::vector<Entry>& entries) {
    p.ItemCollectionClear();
    for (const Entry& e : entries) {
        const bool group = QLatin1String(e.permType) == QLatin1String("Group");
        p.ItemCollectionInsert(
            e.accessType, QString::fromUtf8(e.name), group ? QString::fromLatin1(e.id) : QString(),
            group ? QString() : QString::fromLatin1(e.id), QString::fromLatin1(e.usersGroup),
            QString::fromLatin1(e.permType), QString());
    }
}

// The entries of Ann's folder as the dialog rebuilds them.
const std::vector<Entry> kAnnsEntries = {
    {"Group", "all", "", 3},
    {"Group", "2", "Staff", 15},
    {"User", "7", "Ann", 4095, "2"},
    {"User", "8", "Bob", 7, "2"},
};

// Renders each entry as PermType:id:Name:AccessType:UsersGroup:KeyID joined by spaces, taking
// UserID for User entries and GroupID otherwise; e.g. an owner entry with no key reads
// User:8:Bob:4095:2:. The arg calls are split because the int must fill %4 between the two groups
// of strings.
QString entriesOf(const cls_Permissions& p) {
    QStringList out;
    for (const auto& item : p.mItemPermCollection)
        out << QStringLiteral("%1:%2:%3:%4:%5:%6")
                   .arg(item->PermType,
                        item->PermType == QLatin1String("User") ? item->UserID : item->GroupID,
                        item->Name)
                   .arg(item->AccessType)
                   .arg(item->UsersGroup, item->KeyID);
    return out.join(QLatin1Char(' '));
}

// One expectation for user 8 in group 2: the level from the matching entries alone, the effective
// level, whether the user owns the item, and whether they may change permissions.
struct LevelRow {
    const char* label;
    const char* xml;
    int32_t itemLevel, level;
    bool owner, canChange;
    friend void PrintTo(const LevelRow& row, std::ostream* os) { *os << row.label; }
};

class Levels : public testing::TestWithParam<LevelRow> {};

// Current user 8 in group 2.
TEST_P(Levels, OfTheCurrentUser) {
    const LevelRow& row = GetParam();
    cls_Permissions p;
    p.setCurrentUser(8);
    p.setCurrentGroup(2);
    p.SetItemPermissions(QString::fromLatin1(row.xml));
    EXPECT_EQ(p.ItemPermLevel(), row.itemLevel);
    EXPECT_EQ(p.PermLevel(), row.level);
    EXPECT_EQ(p.IsOwner(), row.owner);
    EXPECT_EQ(p.CanChangePermissions(), row.canChange);
    // Loading keeps the text exactly as given as the baseline.
    EXPECT_EQ(p.InitialItemPermissions(), QString::fromLatin1(row.xml));
}

// Rows pin the precedence: a named group beats "all" in either order (15 over 3), the user's own
// entry beats its group even with a lower mask (1 over 4095), and owning the item lifts only the
// effective level, to 4095, while the item level stays 15. With no matching entry both levels are
// -1. In WideIdsAndMasks only group 2 applies, giving 128, and permissions may be changed without
// ownership.
INSTANTIATE_TEST_SUITE_P(
    Permissions, Levels,
    testing::Values(
        LevelRow{"GroupOverAll",
                 R"(<folder ID="12" OwnerID=""><Group GroupID="all" AccessType="3"/>)"
                 R"(<Group GroupID="2" Name="Staff" AccessType="15"/></folder>)",
                 15, 15, false, false},
        LevelRow{"GroupOverAllInEitherOrder",
                 R"(<folder ID="12" OwnerID=""><Group GroupID="2" Name="Staff" AccessType="15"/>)"
                 R"(<Group GroupID="all" AccessType="3"/></folder>)",
                 15, 15, false, false},
        LevelRow{"OnlyAll",
                 R"(<folder ID="12" OwnerID=""><Group GroupID="all" AccessType="3"/></folder>)", 3,
                 3, false, false},
        // Nothing applies: no rights, not every bit.
        LevelRow{"NothingApplies",
                 R"(<file ID="12" OwnerID=""><Group GroupID="4" Name="Guests" AccessType="4095"/>)"
                 R"(<User UserID="9" Name="Eve" AccessType="4095" UsersGroup="4"/></file>)",
                 -1, -1, false, false},
        LevelRow{
            "OwnUserEntryOverGroup",
            R"(<folder ID="12" OwnerID=""><User UserID="8" Name="Bob" AccessType="1" UsersGroup="2"/>)"
            R"(<Group GroupID="2" Name="Staff" AccessType="4095"/></folder>)",
            1, 1, false, false},
        LevelRow{"OwnerHasFullLevel",
                 R"(<folder ID="12" OwnerID="8" OwnerName="Bob" OwnerGroup="2">)"
                 R"(<Group GroupID="2" Name="Staff" AccessType="15"/></folder>)",
                 15, 4095, true, true},
        // Masks beyond 16 bits are fine on entries that do not apply; ids are 32-bit.
        LevelRow{
            "WideIdsAndMasks",
            R"(<folder ID="12" OwnerID="70000" OwnerName="Max" OwnerGroup="70001">)"
            R"(<Group GroupID="2" Name="Staff" AccessType="128"/><Group GroupID="all" AccessType="70000"/>)"
            R"(<User UserID="40000" Name="Wid" AccessType="99999" UsersGroup="70001"/></folder>)",
            128, 128, false, true}),
    [](const testing::TestParamInfo<LevelRow>& info) { return info.param.label; });

TEST(Permissions, OwnerEntryIsAddedAfterTheUsers) {
    cls_Permissions p;
    p.setCurrentUser(8);
    p.setCurrentGroup(2);
    p.SetItemPermissions(
        QStringLiteral(R"(<folder ID="12" OwnerID="8" OwnerName="Bob" OwnerGroup="2">)"
                       R"(<User UserID="5" Name="Cy" AccessType="7" UsersGroup="3"/>)"
                       R"(<Group GroupID="2" Name="Staff" AccessType="15"/></folder>)"));
    // Groups come first though Cy's user entry precedes Staff in the text, and the owner entry,
    // built from OwnerID, OwnerName and OwnerGroup with mask 4095, is added last.
    EXPECT_EQ(entriesOf(p), QStringLiteral("Group:2:Staff:15:: User:5:Cy:7:3: User:8:Bob:4095:2:"));
    EXPECT_EQ(p.mItemPermCollection.ID, QStringLiteral("12"));
    EXPECT_EQ(p.mItemPermCollection.OwnerID, QStringLiteral("8"));
    EXPECT_EQ(p.mItemPermCollection.ItemType, QStringLiteral("folder"));

    // A second load without clearing appends.
    p.SetItemPermissions(QStringLiteral(
        R"(<file ID="13" OwnerID="5"><User UserID="5" Name="Cy" AccessType="1" UsersGroup="3"/></file>)"));
    // The second item's entry is appended after the first item's three, while ItemType follows the
    // latest load.
    EXPECT_EQ(entriesOf(p), QStringLiteral("Group:2:Staff:15:: User:5:Cy:7:3: User:8:Bob:4095:2: "
                                           "User:5:Cy:1:3:"));
    EXPECT_EQ(p.mItemPermCollection.ItemType, QStringLiteral("file"));
    // The owner flag, once set, stays.
    EXPECT_TRUE(p.IsOwner());
}

TEST(Permissions, WritesTheEntriesAndTheirChanges) {
    cls_Permissions p;
    p.setCurrentUser(8);
    p.setCurrentGroup(2);
    p.SetItemPermissions(kAnnsFolder);
    const QString written = QStringLiteral(
        R"(<folder ID="12" OwnerID="7"><Group GroupID="all" Name="" AccessType="3"/>)"
        R"(<Group GroupID="2" Name="Staff" AccessType="15"/>)"
        R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/>)"
        R"(<User UserID="8" Name="Bob" AccessType="7" UsersGroup="2"/></folder>)");
    // The written text keeps only ID and OwnerID on the root, dropping OwnerName and OwnerGroup,
    // and gives the "all" group an empty Name attribute.
    EXPECT_EQ(p.ItemPermissions(), written);

    insert(p, kAnnsEntries);
    // Starts true so the check proves ExtractChanges resets it when nothing differs.
    bool changed = true;
    // Reinserting the loaded rows unchanged yields just the root element.
    EXPECT_EQ(p.ExtractChanges(&changed), QStringLiteral(R"(<folder ID="12" OwnerID="7"/>)"));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(p.HasChanged());

    // Removes Bob and raises Staff from 15 to 31: the removal is written with ForDeletion="True",
    // the change with "False", and Bob's line comes before Staff's although Staff precedes Bob in
    // the loaded text.
    insert(p,
           {{"Group", "all", "", 3}, {"Group", "2", "Staff", 31}, {"User", "7", "Ann", 4095, "2"}});
    EXPECT_EQ(
        p.ExtractChanges(&changed),
        QStringLiteral(
            R"(<folder ID="12" OwnerID="7">)"
            R"(<User UserID="8" Name="Bob" AccessType="7" UsersGroup="2" ForDeletion="True"/>)"
            R"(<Group GroupID="2" Name="Staff" AccessType="31" ForDeletion="False"/></folder>)"));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(p.HasChanged());

    // Makes the current entries the new baseline, so the same comparison finds nothing.
    p.ReInitializePermissions();
    EXPECT_EQ(p.InitialItemPermissions(), p.ItemPermissions());
    EXPECT_EQ(p.ExtractChanges(&changed), QStringLiteral(R"(<folder ID="12" OwnerID="7"/>)"));
    EXPECT_FALSE(changed);
}

// Every loaded text is folder 12 owned by 7, since the expected root is built with those values.
struct ChangeRow {
    const char* label;
    const char* loaded;
    std::vector<Entry> current;
    const char* changes; // the children of the PermissionChanges root
    friend void PrintTo(const ChangeRow& row, std::ostream* os) { *os << row.label; }
};

class Changes : public testing::TestWithParam<ChangeRow> {};

TEST_P(Changes, AgainstTheLoadedState) {
    const ChangeRow& row = GetParam();
    cls_Permissions p;
    p.setCurrentUser(8);
    p.setCurrentGroup(2);
    p.SetItemPermissions(QString::fromLatin1(row.loaded));
    insert(p, row.current);
    // Starts false so a row with children proves ExtractChanges sets it.
    bool changed = false;
    const QString text = p.ExtractChanges(&changed);
    const QString children = QString::fromLatin1(row.changes);
    // With no changed entries the root is written as an empty element.
    const QString expected =
        children.isEmpty()
            ? QStringLiteral(R"(<folder ID="12" OwnerID="7"/>)")
            : QStringLiteral(R"(<folder ID="12" OwnerID="7">%1</folder>)").arg(children);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(changed, !children.isEmpty());
    EXPECT_EQ(p.HasChanged(), !children.isEmpty());
}

// Rows show what is written: each current entry whose mask differs from its loaded one, each
// loaded entry no longer present (ForDeletion="True") and each new one, as with Bob, Cy and Dan,
// where Dan comes last though inserted first. Two current rows for one user are both written.
// Masks and ids compare as text, so "07" differs from 7, while a changed Name or UsersGroup alone
// is no change. An owner entry the load added is new relative to the loaded text.
INSTANTIATE_TEST_SUITE_P(
    Permissions, Changes,
    testing::Values(
        ChangeRow{
            "NewUserAfterChangedAndRemovedUsers",
            R"(<folder ID="12" OwnerID="7"><User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/>)"
            R"(<User UserID="8" Name="Bob" AccessType="7" UsersGroup="2"/>)"
            R"(<User UserID="5" Name="Cy" AccessType="1" UsersGroup="3"/></folder>)",
            {{"User", "9", "Dan", 4095, "4"},
             {"User", "7", "Ann", 4095, "2"},
             {"User", "8", "Bob", 15, "2"}},
            R"(<User UserID="8" Name="Bob" AccessType="15" UsersGroup="2" ForDeletion="False"/>)"
            R"(<User UserID="5" Name="Cy" AccessType="1" UsersGroup="3" ForDeletion="True"/>)"
            R"(<User UserID="9" Name="Dan" AccessType="4095" UsersGroup="4" ForDeletion="False"/>)"},
        ChangeRow{
            "TwoCurrentEntriesOfOneUser",
            R"(<folder ID="12" OwnerID="7"><User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/>)"
            R"(<User UserID="8" Name="Bob" AccessType="7" UsersGroup="2"/></folder>)",
            {{"User", "7", "Ann", 4095, "2"}, {"User", "8", "Bob", 1}, {"User", "8", "Bob", 3}},
            R"(<User UserID="8" Name="Bob" AccessType="1" UsersGroup="" ForDeletion="False"/>)"
            R"(<User UserID="8" Name="Bob" AccessType="3" UsersGroup="" ForDeletion="False"/>)"},
        // Masks compare as texts.
        ChangeRow{"LeadingZeroCounts",
                  R"(<folder ID="12" OwnerID="7"><Group GroupID="2" Name="Staff" AccessType="07"/>)"
                  R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/></folder>)",
                  {{"Group", "2", "Staff", 7}, {"User", "7", "Ann", 4095, "2"}},
                  R"(<Group GroupID="2" Name="Staff" AccessType="7" ForDeletion="False"/>)"},
        ChangeRow{"NameOrGroupAloneIsNoChange",
                  R"(<folder ID="12" OwnerID="7"><Group GroupID="2" Name="Staff" AccessType="15"/>)"
                  R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/></folder>)",
                  {{"Group", "2", "Team", 15}, {"User", "7", "Ann  (Owner)", 4095, ""}},
                  ""},
        // Ids compare as texts too: "07" is another user than "7".
        ChangeRow{
            "IdsCompareAsTexts",
            R"(<folder ID="12" OwnerID="7"><User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/></folder>)",
            {{"User", "07", "Ann", 4095, "2"}},
            R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2" ForDeletion="True"/>)"
            R"(<User UserID="07" Name="Ann" AccessType="4095" UsersGroup="2" ForDeletion="False"/>)"},
        // The owner entry that the load added is new to the loaded text.
        ChangeRow{
            "AddedOwnerEntryIsNew",
            R"(<folder ID="12" OwnerID="7" OwnerName="Ann" OwnerGroup="2"><Group GroupID="all" AccessType="3"/></folder>)",
            {{"Group", "all", "", 3}, {"User", "7", "Ann", 4095, "2"}},
            R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2" ForDeletion="False"/>)"}),
    [](const testing::TestParamInfo<ChangeRow>& info) { return info.param.label; });

TEST(Permissions, OwnerEntryCountsAsNewUntilReinitialized) {
    cls_Permissions p;
    p.setCurrentUser(7);
    p.SetItemPermissions(QStringLiteral(
        R"(<folder ID="12" OwnerID="7" OwnerName="Ann" OwnerGroup="2"><Group GroupID="all" AccessType="3"/></folder>)"));
    // The owner entry the load adds from OwnerName and OwnerGroup is not in the loaded text, so
    // the item counts as changed straight after loading.
    EXPECT_TRUE(p.HasChanged());
    p.ReInitializePermissions();
    EXPECT_FALSE(p.HasChanged());
}

TEST(Permissions, NothingToCompareBeforeAnItemWasRead) {
    cls_Permissions p;
    bool changed = true;
    // Before any load there is no baseline: ExtractChanges returns an empty string, not even a
    // root, and clears the flag.
    EXPECT_EQ(p.ExtractChanges(&changed), QString());
    EXPECT_FALSE(changed);
    EXPECT_FALSE(p.HasChanged());
    EXPECT_EQ(p.ItemPermissions(), QString());
}

// A load that fails keeps what was added before the failure, the level it had reached and
// the earlier baseline and level.
struct FailedLoadRow {
    const char* label;
    const char* xml;
    const char* entriesAfter; // entries added by the failed load
    int32_t itemLevel;
    friend void PrintTo(const FailedLoadRow& row, std::ostream* os) { *os << row.label; }
};

class FailedLoad : public testing::TestWithParam<FailedLoadRow> {};

TEST_P(FailedLoad, KeepsTheEarlierState) {
    const FailedLoadRow& row = GetParam();
    cls_Permissions p;
    p.setCurrentUser(8);
    p.setCurrentGroup(2);
    p.SetItemPermissions(kAnnsFolder);
    // Bob's own User entry in Ann's folder gives 7.
    ASSERT_EQ(p.PermLevel(), 7);
    const QString before = entriesOf(p);
    // The failing load below returns normally and reports through oErr, which must be clear after
    // this good one.
    ASSERT_FALSE(p.oErr);
    p.SetItemPermissions(QString::fromLatin1(row.xml));
    EXPECT_TRUE(p.oErr);
    const QString added = QString::fromLatin1(row.entriesAfter);
    EXPECT_EQ(entriesOf(p), added.isEmpty() ? before : before + QLatin1Char(' ') + added);
    // The item level restarts with each load: DoesNotParse gives -1 though the first load reached
    // 7, while PermLevel keeps that 7.
    EXPECT_EQ(p.ItemPermLevel(), row.itemLevel);
    EXPECT_EQ(p.PermLevel(), 7);
    EXPECT_FALSE(p.IsOwner());
    EXPECT_EQ(p.InitialItemPermissions(), kAnnsFolder);
}

// Rows trace how far a load gets before failing: UserWithoutUsersGroup adds Staff and Cy, reaching
// level 15 from Staff, before Bob's entry lacks UsersGroup; NamedGroupWithoutName adds "all" at 3
// before group 2 lacks a Name. A mask beyond 16 bits fails only on an entry that applies, as Bob's
// 40000 here, unlike the unmatched 99999 in WideIdsAndMasks. OwnerIdNotANumber still adds its
// owner entry before failing, with level -1.
INSTANTIATE_TEST_SUITE_P(
    Permissions, FailedLoad,
    testing::Values(
        FailedLoadRow{"DoesNotParse", R"(<folder ID="12" OwnerID="">)", "", -1},
        FailedLoadRow{"NoOwnerId",
                      R"(<folder ID="12"><Group GroupID="all" AccessType="3"/></folder>)", "", -1},
        FailedLoadRow{
            "UserWithoutUsersGroup",
            R"(<folder ID="12" OwnerID=""><Group GroupID="2" Name="Staff" AccessType="15"/>)"
            R"(<User UserID="5" Name="Cy" AccessType="1" UsersGroup="3"/>)"
            R"(<User UserID="8" Name="Bob" AccessType="1"/></folder>)",
            "Group:2:Staff:15:: User:5:Cy:1:3:", 15},
        FailedLoadRow{
            "NamedGroupWithoutName",
            R"(<folder ID="12" OwnerID=""><Group GroupID="all" AccessType="3"/><Group GroupID="2" AccessType="15"/></folder>)",
            "Group:all::3::", 3},
        FailedLoadRow{
            "MaskNotANumber",
            R"(<folder ID="12" OwnerID=""><Group GroupID="5" Name="Other" AccessType="x"/></folder>)",
            "", -1},
        FailedLoadRow{
            "AppliedMaskBeyond16Bits",
            R"(<folder ID="12" OwnerID=""><User UserID="8" Name="Bob" AccessType="40000" UsersGroup="2"/></folder>)",
            "", -1},
        FailedLoadRow{
            "GroupIdNotANumber",
            R"(<folder ID="12" OwnerID=""><Group GroupID="staff" Name="Staff" AccessType="15"/></folder>)",
            "", -1},
        FailedLoadRow{
            "OwnerEntryWithoutOwnerName",
            R"(<folder ID="12" OwnerID="5" OwnerGroup="2"><Group GroupID="2" Name="Staff" AccessType="15"/></folder>)",
            "Group:2:Staff:15::", 15},
        FailedLoadRow{"OwnerIdNotANumber",
                      R"(<folder ID="12" OwnerID="x" OwnerName="X" OwnerGroup="2"></folder>)",
                      "User:x:X:4095:2:", -1}),
    [](const testing::TestParamInfo<FailedLoadRow>& info) { return info.param.label; });

TEST(PermCollection, KeysIndexesAndSharedEntries) {
    col_Permissions c;
    c.Add(1, QString(), QStringLiteral("a"), QString(), QStringLiteral("1"), QStringLiteral("User"),
          QString(), QStringLiteral("k1"));
    c.Add(2, QString(), QStringLiteral("b"));
    EXPECT_EQ(c.Count(), 2);
    // Keys match without regard to case: "K1" finds the entry added as "k1".
    EXPECT_EQ(c.Item(QStringLiteral("K1"))->Name, QStringLiteral("a"));
    // Numeric indexes start at 1.
    EXPECT_EQ(c.Item(2)->AccessType, 2);
    const auto first = c.Item(1);
    c.Remove(QStringLiteral("k1"));
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(first->Name, QStringLiteral("a")); // still held by the caller
    // Removing shifts later entries down, so index 1 now yields "b".
    EXPECT_EQ(c.Item(1)->Name, QStringLiteral("b"));

    // Each lambda must throw VbError with the number at the same position in numbers: 9 for index
    // 0 and for Remove(2) when one entry remains, 5 for the removed key, 457 for a repeated key. A
    // lambda that returns records a failure and the loop goes on.
    const std::pair<const char*, std::function<void()>> errors[] = {
        {"index 0", [&] { c.Item(0); }},
        {"index past the end", [&] { c.Remove(2); }},
        {"unknown key", [&] { c.Item(QStringLiteral("k1")); }},
        {"key twice",
         [&] {
             // This Add succeeds, so the error comes from the next one, whose key differs only in
             // case.
             c.Add(0, {}, {}, {}, {}, {}, {}, QStringLiteral("k2"));
             c.Add(0, {}, {}, {}, {}, {}, {}, QStringLiteral("K2"));
         }},
    };
    const int32_t numbers[] = {9, 9, 5, 457};
    for (std::size_t i = 0; i < std::size(errors); ++i) {
        try {
            errors[i].second();
            ADD_FAILURE() << errors[i].first << ": no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, numbers[i]) << errors[i].first;
        }
    }
}

} // namespace
} // namespace test_permissions
