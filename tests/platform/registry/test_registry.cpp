/*
 * Exercises two registry stores through the same create, open, set, query and close calls.
 * SettingsRegistryStore is pointed at a temporary directory, and each check is made both through
 * the store and through QSettings or the files it leaves. MemoryRegistryStore is checked for
 * handles, case-blind key names, injected failures and its log of value writes. writeValue and
 * readValue each hold a key open for a single call and close it only when the open or create
 * worked.
 */
#include "platform/registry/memoryregistrystore.h"
#include "platform/registry/settingsregistrystore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_registry {
namespace {

const QString kOrg = QStringLiteral("Quorvane Project Systems");
const QString kApp = QStringLiteral("Tessor Manager WebSite");
// kKey is Software, then kOrg, then kApp; the settings test expects it to land in QSettings(kOrg,
// kApp).
const QString kKey = QStringLiteral("Software\\Quorvane Project Systems\\Tessor Manager WebSite");

// Registry text data carries its terminating NUL, so sz("x") is the two bytes 'x' and '\0', and
// sz("") is a single '\0'.
QByteArray sz(const char* text) {
    return QByteArray(text) + '\0';
}

// Writes one value through a created key, as the registry utilities do.
int32_t writeValue(RegistryStore& store, int32_t root, const QString& key, const QString& name,
                   int32_t type, const QByteArray& data) {
    int32_t h = 0;
    int32_t code = store.createKey(root, key, h);
    // A failed create returns its own code and leaves no handle to close; otherwise the setValue
    // code is returned after the close.
    if (code == reg::ERROR_SUCCESS) {
        code = store.setValue(h, name, type, data);
        store.closeKey(h);
    }
    return code;
}

// Reads one value of an existing key.
int32_t readValue(RegistryStore& store, int32_t root, const QString& key, const QString& name,
                  int32_t& type, QByteArray& data) {
    int32_t h = 0;
    int32_t code = store.openKey(root, key, h);
    // Opening an existing key, not creating it, lets a read of an absent key fail without a side
    // effect.
    if (code == reg::ERROR_SUCCESS) {
        code = store.queryValue(h, name, &type, &data);
        store.closeKey(h);
    }
    return code;
}

// Includes hidden files and walks subdirectories, so any file a store leaves anywhere under the
// directory is found.
QStringList filesBelow(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Sends native user-scope settings into the temporary directory before any store call, so
        // nothing reaches the real user settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }
    QTemporaryDir m_dir;
    SettingsRegistryStore m_store;
};

TEST_F(SettingsStoreTest, LoginNameMapsOneToOneOntoTheApplicationSettings) {
    ASSERT_EQ(writeValue(m_store, reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Login Name"),
                         reg::REG_SZ, QStringLiteral("zoë").toUtf8() + '\0'),
              reg::ERROR_SUCCESS);

    // The key maps to the file <dir>/<kOrg>/<kApp>.conf.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(kOrg + QStringLiteral("/") + kApp + ".conf")));
    QSettings settings(kOrg, kApp);
    // The stored UTF-8 bytes with their NUL are seen by QSettings as a plain string, without the
    // NUL.
    EXPECT_EQ(settings.value(QStringLiteral("Login Name")), QVariant(QStringLiteral("zoë")));

    int32_t type = 0;
    QByteArray data;
    ASSERT_EQ(
        readValue(m_store, reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Login Name"), type, data),
        reg::ERROR_SUCCESS);
    EXPECT_EQ(type, reg::REG_SZ);
    // Reading back gives REG_SZ and the same bytes, trailing NUL included.
    EXPECT_EQ(data, QStringLiteral("zoë").toUtf8() + '\0');
}

TEST_F(SettingsStoreTest, DeeperKeysAreGroupsAndOnlyExistingKeysOpen) {
    const QString deep = kKey + QStringLiteral("\\Sub\\Deeper");
    int32_t h = 0;
    // Opening a key that was never written fails, and the check below requires that it leaves no
    // file behind.
    EXPECT_EQ(m_store.openKey(reg::HKEY_CURRENT_USER, kKey, h), reg::ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(filesBelow(m_dir.path()).isEmpty()) << "an open must create nothing";

    ASSERT_EQ(writeValue(m_store, reg::HKEY_CURRENT_USER, deep, QStringLiteral("v"), reg::REG_SZ,
                         sz("x")),
              reg::ERROR_SUCCESS);
    QSettings settings(kOrg, kApp);
    // Each subkey below the application key becomes a QSettings group, so Sub\Deeper plus value v
    // reads as "Sub/Deeper/v".
    EXPECT_EQ(settings.value(QStringLiteral("Sub/Deeper/v")).toString(), QStringLiteral("x"));

    // Writing the deep key makes every key above it openable too, down from the application key.
    for (const QString& key : {kKey, kKey + QStringLiteral("\\Sub"), deep}) {
        EXPECT_EQ(m_store.openKey(reg::HKEY_CURRENT_USER, key, h), reg::ERROR_SUCCESS)
            << key.toStdString();
        m_store.closeKey(h);
    }
    EXPECT_EQ(m_store.openKey(reg::HKEY_CURRENT_USER, kKey + QStringLiteral("\\Missing"), h),
              reg::ERROR_FILE_NOT_FOUND);
    int32_t type = 0;
    QByteArray data;
    // An absent value under a key that exists gives the same not-found code as an absent key.
    EXPECT_EQ(
        readValue(m_store, reg::HKEY_CURRENT_USER, deep, QStringLiteral("absent"), type, data),
        reg::ERROR_FILE_NOT_FOUND);
}

TEST_F(SettingsStoreTest, ValuesOfOtherTypesReadBackAsNotText) {
    ASSERT_EQ(writeValue(m_store, reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Bytes"),
                         reg::REG_BINARY, QByteArray("\x01\x02", 2)),
              reg::ERROR_SUCCESS);
    int32_t type = 0;
    QByteArray data;
    ASSERT_EQ(readValue(m_store, reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Bytes"), type, data),
              reg::ERROR_SUCCESS);
    // Only the bytes are pinned; the type just has to differ from REG_SZ.
    EXPECT_NE(type, reg::REG_SZ);
    EXPECT_EQ(data, QByteArray("\x01\x02", 2));
}

TEST_F(SettingsStoreTest, RefusesWhatItCannotHoldAndWritesNothing) {
    struct Case {
        int32_t root;
        QString key;
        QString name;
    };
    // Refused, in order: a classes-root key, a Software key with only one name below it, a key
    // outside Software, and a value name containing '/', which QSettings would read as a group
    // separator.
    const Case cases[] = {
        {reg::HKEY_CLASSES_ROOT,
         QStringLiteral("CLSID\\{9397BA91-4F75-4ABA-B3EA-D9A354465FF8}\\Implemented "
                        "Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"),
         QStringLiteral("Done")},
        {reg::HKEY_CURRENT_USER, QStringLiteral("Software\\OnlyOrg"), QStringLiteral("v")},
        {reg::HKEY_CURRENT_USER, QStringLiteral("Environment\\A\\B"), QStringLiteral("v")},
        {reg::HKEY_CURRENT_USER, kKey, QStringLiteral("a/b")},
    };
    for (const Case& c : cases) {
        // Both the write and a later open must fail for every case.
        EXPECT_NE(writeValue(m_store, c.root, c.key, c.name, reg::REG_SZ, sz("")),
                  reg::ERROR_SUCCESS)
            << c.key.toStdString();
        int32_t h = 0;
        EXPECT_NE(m_store.openKey(c.root, c.key, h), reg::ERROR_SUCCESS) << c.key.toStdString();
    }
    // Refused writes must leave no file at all; the message lists any that were left.
    EXPECT_TRUE(filesBelow(m_dir.path()).isEmpty())
        << filesBelow(m_dir.path()).join(", ").toStdString();
}

TEST(MemoryStoreTest, KeysOpenOnlyWhenPresentAndCreateEveryMissingKey) {
    MemoryRegistryStore store;
    // Opening a missing path fails and creates none of its parents.
    int32_t h = 0;
    EXPECT_EQ(store.openKey(reg::HKEY_CURRENT_USER, QStringLiteral("A\\B"), h),
              reg::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(store.hasKey(RegistryRoot::CurrentUser, QStringLiteral("A")));

    ASSERT_EQ(store.createKey(reg::HKEY_CURRENT_USER, QStringLiteral("A\\B\\C"), h),
              reg::ERROR_SUCCESS);
    // One create makes each missing level (A, A\B and A\B\C); names match in any case, and each
    // root keeps its own keys.
    EXPECT_TRUE(store.hasKey(RegistryRoot::CurrentUser, QStringLiteral("A")));
    EXPECT_TRUE(store.hasKey(RegistryRoot::CurrentUser, QStringLiteral("a\\b")));
    EXPECT_FALSE(store.hasKey(RegistryRoot::ClassesRoot, QStringLiteral("A")));

    // A key opened below an open key; names compare without regard to case.
    int32_t below = 0;
    // Relative to handle h, "D" names A\B\C\D, which the upper-case lookup below finds as a\b\c\d.
    ASSERT_EQ(store.createKey(h, QStringLiteral("D"), below), reg::ERROR_SUCCESS);
    ASSERT_EQ(
        store.setValue(below, QStringLiteral("Name"), reg::REG_DWORD, QByteArray("\x05\0\0\0", 4)),
        reg::ERROR_SUCCESS);
    const auto stored = store.value(RegistryRoot::CurrentUser, QStringLiteral("a\\b\\c\\d"),
                                    QStringLiteral("NAME"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, reg::REG_DWORD);

    // After a close the handle is dead: a set and a second close both give ERROR_INVALID_HANDLE.
    EXPECT_EQ(store.closeKey(below), reg::ERROR_SUCCESS);
    EXPECT_EQ(store.setValue(below, QStringLiteral("Name"), reg::REG_SZ, sz("x")),
              reg::ERROR_INVALID_HANDLE);
    EXPECT_EQ(store.closeKey(below), reg::ERROR_INVALID_HANDLE);
}

TEST(MemoryStoreTest, InjectedFailuresChangeNothingAndWritesAreRecorded) {
    MemoryRegistryStore store;
    // put seeds the value directly; the log checked at the end holds one entry, so this seeding is
    // not recorded there.
    store.put(RegistryRoot::CurrentUser, QStringLiteral("K"), QStringLiteral("v"),
              {reg::REG_SZ, sz("old")});

    // The create succeeds, but setValue returns the injected code and the stored value stays
    // "old".
    store.failWith(MemoryRegistryStore::Operation::Write, reg::ERROR_ACCESS_DENIED);
    EXPECT_EQ(writeValue(store, reg::HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v"),
                         reg::REG_SZ, sz("new")),
              reg::ERROR_ACCESS_DENIED);
    store.failWith(MemoryRegistryStore::Operation::Create, reg::ERROR_ACCESS_DENIED);
    // With creates refused, no part of X\Y comes into being under the classes root.
    EXPECT_EQ(writeValue(store, reg::HKEY_CLASSES_ROOT, QStringLiteral("X\\Y"), QStringLiteral("v"),
                         reg::REG_SZ, sz("")),
              reg::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(store.hasKey(RegistryRoot::ClassesRoot, QStringLiteral("X")));

    // Any code can be injected; the read hands 1234 back unchanged.
    store.failWith(MemoryRegistryStore::Operation::Read, 1234);
    int32_t type = 0;
    QByteArray data;
    EXPECT_EQ(readValue(store, reg::HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v"),
                        type, data),
              1234);

    // With failures cleared, the read works and shows that the refused write left "old" in place.
    store.clearFailures();
    ASSERT_EQ(readValue(store, reg::HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v"),
                        type, data),
              reg::ERROR_SUCCESS);
    EXPECT_EQ(data, sz("old"));

    // Refused value writes are logged with their result code, while the refused create never
    // reached setValue.
    ASSERT_EQ(store.writes().size(), 1) << "the refused create never reached a value write";
    EXPECT_EQ(store.writes()[0].keyPath, QStringLiteral("K"));
    EXPECT_EQ(store.writes()[0].value.data, sz("new"));
    EXPECT_EQ(store.writes()[0].result, reg::ERROR_ACCESS_DENIED);
}

} // namespace
} // namespace test_registry
