/*
 * Tests the registry helpers against an in-memory store that each test installs through
 * setRegistryStore. The tests cover reading text values, creating keys and values on write, and
 * the message boxes shown when an access fails. The fixture installs its own store in the
 * constructor and resets the pointer to null in the destructor. Fake forms record message box
 * calls instead of showing them, so tests can check how many boxes appeared and with which title,
 * text, icon and buttons.
 */
#include "login/registryutils.h"
#include "platform/registry/memoryregistrystore.h"
#include "support/fakeforms.h"

#include <gtest/gtest.h>

namespace test_registryutils {
namespace {

using namespace RegistryUtils;

const QString kKey = QStringLiteral("Software\\Quorvane Project Systems\\Tessor Manager WebSite");
const QString kName = QStringLiteral("Login Name");

class RegistryUtilsTest : public ::testing::Test {
protected:
    RegistryUtilsTest() { setRegistryStore(&m_store); }
    ~RegistryUtilsTest() override { setRegistryStore(nullptr); }

    MemoryRegistryStore m_store;
    FakeForms m_forms;
    // Binds to the recorder inside m_forms; it is declared after m_forms, so it refers to a member
    // that is already constructed.
    const FakeMsgBox& m_boxes = m_forms.msgBox;
};

TEST_F(RegistryUtilsTest, ReadsTextValuesUpToTheFirstNul) {
    struct Case {
        const char* what;
        std::optional<RegistryValue> stored;
        bool ok;
        QString result;
    };
    const QString unchanged = QStringLiteral("as passed");
    // The byte lengths include the terminator: "ann" with length 4 stores a, n, n and NUL, and
    // "ab\0cd" with length 6 keeps all six bytes, so a read that stops at the first NUL yields
    // "ab". A DWORD value still reports success but leaves the result as passed.
    const Case cases[] = {
        {"text", RegistryValue{reg::REG_SZ, QByteArray("ann", 4)}, true, QStringLiteral("ann")},
        {"NUL inside", RegistryValue{reg::REG_SZ, QByteArray("ab\0cd", 6)}, true,
         QStringLiteral("ab")},
        {"no NUL at all", RegistryValue{reg::REG_SZ, QByteArray("xyz")}, true,
         QStringLiteral("xyz")},
        {"empty", RegistryValue{reg::REG_SZ, QByteArray("", 1)}, true, QString()},
        {"UTF-8", RegistryValue{reg::REG_SZ, QStringLiteral("zoë").toUtf8() + '\0'}, true,
         QStringLiteral("zoë")},
        {"DWORD", RegistryValue{reg::REG_DWORD, QByteArray("\x05\0\0\0", 4)}, true, unchanged},
        {"missing value", std::nullopt, false, unchanged},
    };
    for (const Case& c : cases) {
        MemoryRegistryStore store;
        setRegistryStore(&store);
        if (c.stored)
            store.put(RegistryRoot::CurrentUser, kKey, kName, *c.stored);
        else
            store.put(RegistryRoot::CurrentUser, kKey, QStringLiteral("Other"), {});
        // The result starts as a sentinel, so a case can tell "left untouched" from "set to
        // empty"; the empty case expects QString() to replace it.
        QString result = unchanged;
        // An empty title means failures must stay silent, which the message box check after the
        // loop confirms.
        EXPECT_EQ(GetRegistryString(kKey, kName, result, QString()), c.ok) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        // Puts the fixture store back before the local store is destroyed at the end of the
        // iteration, so the helpers never keep a pointer to it.
        setRegistryStore(&m_store);
    }
    EXPECT_TRUE(m_boxes.calls.isEmpty());
}

TEST_F(RegistryUtilsTest, ReadingAMissingKeyCreatesNothing) {
    QString result = QStringLiteral("x");
    EXPECT_FALSE(ReadRegistryValue(reg::HKEY_CLASSES_ROOT, QStringLiteral("A\\B"),
                                   QStringLiteral("v"), result));
    EXPECT_EQ(result, QStringLiteral("x"));
    // Not even the parent "A" is created, so a failed read leaves the store as it was.
    EXPECT_FALSE(m_store.hasKey(RegistryRoot::ClassesRoot, QStringLiteral("A")));
}

TEST_F(RegistryUtilsTest, WritesCreateEveryMissingKeyAndStoreTextWithItsNul) {
    // An empty QString is written as REG_SZ holding only a NUL, and the parents "A" and "A\\B" are
    // created on the way.
    ASSERT_TRUE(WriteRegistryValue(reg::HKEY_CLASSES_ROOT, QStringLiteral("A\\B\\C"),
                                   QStringLiteral("Done"), QString()));
    EXPECT_TRUE(m_store.hasKey(RegistryRoot::ClassesRoot, QStringLiteral("A")));
    EXPECT_TRUE(m_store.hasKey(RegistryRoot::ClassesRoot, QStringLiteral("A\\B")));
    EXPECT_EQ(
        m_store.value(RegistryRoot::ClassesRoot, QStringLiteral("A\\B\\C"), QStringLiteral("Done")),
        (RegistryValue{reg::REG_SZ, QByteArray("", 1)}));

    // The saved text lands under the current-user root as UTF-8 followed by one NUL; a title is
    // passed, yet success shows no box.
    ASSERT_TRUE(SaveRegistryString(kKey, kName, QStringLiteral("zoë"), QStringLiteral("T")));
    EXPECT_EQ(m_store.value(RegistryRoot::CurrentUser, kKey, kName),
              (RegistryValue{reg::REG_SZ, QStringLiteral("zoë").toUtf8() + '\0'}));
    EXPECT_TRUE(m_boxes.calls.isEmpty()) << "success shows nothing, title or not";
}

TEST_F(RegistryUtilsTest, FailuresTellTheUserOnlyWhenATitleIsGiven) {
    m_store.put(RegistryRoot::CurrentUser, kKey, kName, {reg::REG_SZ, QByteArray("ann", 4)});
    // The value exists, but both reads and writes are made to fail, so only the failure paths run.
    m_store.failWith(MemoryRegistryStore::Operation::Read, reg::ERROR_ACCESS_DENIED);
    m_store.failWith(MemoryRegistryStore::Operation::Write, reg::ERROR_ACCESS_DENIED);

    QString result = QStringLiteral("before");
    EXPECT_FALSE(GetRegistryString(kKey, kName, result, QString()));
    EXPECT_FALSE(SaveRegistryString(kKey, kName, QStringLiteral("bob"), QString()));
    EXPECT_TRUE(m_boxes.calls.isEmpty());

    EXPECT_FALSE(GetRegistryString(kKey, kName, result, QStringLiteral("Log on")));
    EXPECT_FALSE(SaveRegistryString(kKey, kName, QStringLiteral("bob"), QStringLiteral("Save")));
    ASSERT_EQ(m_boxes.calls.size(), 2);
    for (const FakeMsgBox::Call& call : m_boxes.calls) {
        EXPECT_EQ(call.icon, MsgBoxStyle::vbCritical);
        EXPECT_EQ(call.buttons, MsgBoxStyle::vbOKOnly);
    }
    EXPECT_EQ(m_boxes.calls[0].title, QStringLiteral("Log on"));
    // Each message is a fixed prefix, the root name, the key, the value name and a last line: for
    // a read, the result's earlier contents "before"; for a save, the text being saved.
    EXPECT_EQ(m_boxes.calls[0].text,
              QStringLiteral("Error: Could not get from Registry: \nHKEY_CURRENT_USER\n") + kKey +
                  QStringLiteral("\nLogin Name\nbefore"));
    EXPECT_EQ(m_boxes.calls[1].title, QStringLiteral("Save"));
    EXPECT_EQ(m_boxes.calls[1].text,
              QStringLiteral("Error: Could not save to Registry: \nHKEY_CURRENT_USER\n") + kKey +
                  QStringLiteral("\nLogin Name\nbob"));

    EXPECT_EQ(result, QStringLiteral("before"));
    // Failures are cleared so the value can be read back, showing that the failed save left "ann"
    // in place.
    m_store.clearFailures();
    EXPECT_EQ(m_store.value(RegistryRoot::CurrentUser, kKey, kName),
              (RegistryValue{reg::REG_SZ, QByteArray("ann", 4)}))
        << "a failed write changes nothing";
}

} // namespace
} // namespace test_registryutils
