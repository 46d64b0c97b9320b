/*
 * Checks the markup collection: positions counted from 1 keep the order of adding, bad positions
 * throw a VbError to the caller, and errors raised by held markups are relayed through the
 * collection. named builds markups told apart by their RedlineID. fail makes a markup raise an
 * error of its own. errorOf turns a thrown VbError into its number, so a call can be compared with
 * an expected code.
 */
#include "modelsupport.h"
#include "platform/automation/vberror.h"
#include "viewer/model/col_markups.h"

#include <gtest/gtest.h>

namespace test_collection {
namespace {

// Each call builds a fresh markup, so two names never share one object.
std::shared_ptr<cls_MarkUp> named(const char* id) {
    auto m = std::make_shared<cls_MarkUp>();
    m->setRedlineID(QString::fromLatin1(id));
    return m;
}

// Makes the markup report an error of its own: a freehand line without points is not written.
void fail(cls_MarkUp& m) {
    m.setMarkUpType(MarkUpTypes::FreeHand);
    m.ConvertToXMLNode();
}

// Gives the number of a VbError the call throws, or 0 when it returns; any other exception passes
// through.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const VbError& e) {
        return e.number;
    }
    return 0;
}

TEST(Markups, KeepsTheOrderOfAdding) {
    col_Markups markups;
    auto a = named("A"), b = named("B"), c = named("C");
    EXPECT_EQ(markups.Add(a), a);
    markups.Add(b);
    markups.Add(c);
    EXPECT_EQ(markups.Item(2), b);
    // Removing position 1 moves B down from 2 to 1.
    markups.Remove(1);
    EXPECT_EQ(markups.Item(1), b);
    EXPECT_EQ(markups.Count(), 2);
    // The same markup can be added again and is then walked at two positions.
    markups.Add(b);
    QStringList walk;
    for (const auto& m : markups)
        walk << m->RedlineID();
    EXPECT_EQ(walk, (QStringList{"B", "C", "B"}));
}

TEST(Markups, BadPositionsRaiseInTheCaller) {
    col_Markups markups;
    markups.Add(named("A"));
    // Position 0, one past the end, a negative, a non-numeric text and an empty variant each throw
    // InvalidCall.
    for (const QVariant& index :
         {QVariant(0), QVariant(2), QVariant(-1), QVariant("A"), QVariant()})
        EXPECT_EQ(errorOf([&] { markups.Item(index); }), VbErr::InvalidCall)
            << index.toString().toStdString();
    EXPECT_EQ(errorOf([&] { markups.Remove(2); }), VbErr::InvalidCall);
    // A numeric text is read as a position.
    EXPECT_EQ(markups.Item(QStringLiteral("1"))->RedlineID(), QStringLiteral("A"));
    EXPECT_EQ(markups.Count(), 1);
}

TEST(Markups, RelaysEveryMarkupItHoldsOncePerReport) {
    col_Markups markups;
    ErrorSpy relayed(markups);
    auto a = named("A"), b = named("B"), c = named("C");
    markups.Add(a);
    markups.Add(b);
    markups.Add(c);
    ErrorSpy own(*a);
    fail(*a);
    fail(*b);
    fail(*c);
    ASSERT_EQ(relayed.xml.size(), 3);
    EXPECT_EQ(relayed.xml.first(), own.xml.first());

    // Held twice: still one relay per report, until no position holds it.
    markups.Add(a);
    // The order is now B, C, A: A is still held once, at 3, so its next report is still relayed.
    markups.Remove(1);
    fail(*a);
    EXPECT_EQ(relayed.xml.size(), 4);
    // This removes A's last position, so its later reports are not relayed.
    markups.Remove(3);
    fail(*a);
    EXPECT_EQ(relayed.xml.size(), 4);

    // Removed: no longer heard; the others still are.
    markups.Remove(1);
    fail(*b);
    fail(*c);
    // Only C's report is added: B was at position 1.
    EXPECT_EQ(relayed.xml.size(), 5);
}

} // namespace
} // namespace test_collection
