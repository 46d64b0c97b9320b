/*
 * Tests the control's cache-folder and data-file helpers and its text helpers, calling most
 * through the control so failures show as error reports on the fake page. Each test runs a table
 * of cases in a loop, rewriting files in the temporary system directory before every call. A
 * directory created under an expected file's name makes opening or renaming that file fail.
 * Standard-paths test mode is on for the whole test.
 */
#include "controlfixture.h"
#include "docmgmt/control/cachefolder.h"
#include "docmgmt/model/texthelpers.h"
#include "platform/shell/specialfolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace test_cache_folder {
namespace {

// The control's own members over the cache folder and the texts, each under the control's trap:
// the whole control.
class CacheTest : public ControlTest {
protected:
    // Qt's test mode moves standard locations to test directories, so lookups through
    // QStandardPaths do not touch the user's own folders.
    CacheTest() { QStandardPaths::setTestModeEnabled(true); }
    ~CacheTest() override { QStandardPaths::setTestModeEnabled(false); }

    QString sysFile(const QString& name) const { return QDir(systemDir.path()).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(sysFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile f(sysFile(name));
        // "<absent>" tells a missing file apart from an empty one in the expectations.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
};

TEST_F(CacheTest, CachePathFromTheIniFileOrTheInternetCache) {
    const QString internet = shell::internetCacheFolder() + "/";
    EXPECT_TRUE(QDir(internet).exists()) << "made when missing";
    struct Case {
        const char* ini; // nullptr: no file
        QString path;
    };
    // Only the first line counts, CR is dropped and one trailing slash is kept: "/c/x\r\n" gives
    // "/c/x/". An empty first line, as in "" or "\r\nx", or no file falls back to the internet
    // cache.
    const Case cases[] = {
        {"/c/x\nsecond", "/c/x/"}, {"/c/x/", "/c/x/"},  {"/c/x\r\n", "/c/x/"}, {"", internet},
        {"\r\nx", internet},       {nullptr, internet},
    };
    for (const Case& c : cases) {
        // Removed before each case so the previous case's file does not carry over.
        QFile::remove(sysFile("DocMgtCache.ini"));
        if (c.ini)
            write("DocMgtCache.ini", c.ini);
        EXPECT_EQ(ctrl->GetCachePath(), c.path) << (c.ini ? c.ini : "(none)");
    }
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(CacheTest, UnreadableIniFileIsReported) {
    // The result is empty and there is one report, whose description ends with the function's
    // name.
    ASSERT_TRUE(QDir(systemDir.path()).mkdir("DocMgtCache.ini")); // there, but cannot be read
    EXPECT_EQ(ctrl->GetCachePath(), "");
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" Private Function GetCachePath() "));
}

TEST_F(CacheTest, DataFileFixUpMatrix) {
    // With adinit.dat exactly 260531 bytes long, both files stay. At another length ("old", 3
    // bytes), adinit255.dat replaces it and is gone afterwards.
    const QByteArray kept(260531, 'k');
    struct Case {
        const char* name;
        std::optional<QByteArray> current, replacement;
        QByteArray expectCurrent, expectReplacement;
    };
    const Case cases[] = {
        {"no replacement", QByteArray("old"), std::nullopt, "old", "<absent>"},
        {"only the replacement", std::nullopt, QByteArray("new"), "new", "<absent>"},
        {"kept length", kept, QByteArray("new"), kept, "new"},
        {"other length", QByteArray("old"), QByteArray("new"), "new", "<absent>"},
    };
    for (const Case& c : cases) {
        QFile::remove(sysFile("adinit.dat"));
        QFile::remove(sysFile("adinit255.dat"));
        if (c.current)
            write("adinit.dat", *c.current);
        if (c.replacement)
            write("adinit255.dat", *c.replacement);
        ctrl->DataFileFixUp();
        EXPECT_EQ(read("adinit.dat"), c.expectCurrent) << c.name;
        EXPECT_EQ(read("adinit255.dat"), c.expectReplacement) << c.name;
    }
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(CacheTest, FailedReplacementKeepsTheOldFileAndIsReportedOnce) {
    // A replacement that cannot be renamed over the old file, and an old file that cannot be
    // opened: each is one report, and the old file stays.
    write("adinit.dat", "old");
    // A non-empty directory under the replacement's name cannot be renamed over the old file, so
    // "old" stays and one action-11 request is raised.
    ASSERT_TRUE(QDir(systemDir.path()).mkpath("adinit255.dat/inner"));
    ctrl->DataFileFixUp();
    EXPECT_EQ(read("adinit.dat"), "old");
    EXPECT_EQ(page->count(11), 1);
    EXPECT_TRUE(page->errorDescriptions().value(0).endsWith("  "));

    page->clear();
    QDir(sysFile("adinit255.dat")).removeRecursively();
    QFile::remove(sysFile("adinit.dat"));
    write("adinit255.dat", "new");
    // Now the old file is a directory, so the replacement cannot take its place and stays with its
    // body.
    ASSERT_TRUE(QDir(systemDir.path()).mkdir("adinit.dat"));
    ctrl->DataFileFixUp();
    EXPECT_EQ(read("adinit255.dat"), "new");
    EXPECT_EQ(page->count(11), 1);
}

TEST_F(CacheTest, ReadOnlySystemDirectoryIsReportedOnce) {
    write("adinit.dat", "old");
    write("adinit255.dat", "new");
    QFile::setPermissions(systemDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Probes whether the process can still write, then restores the rights before any skip so the
    // temporary directory can be removed.
    const bool writable = QFile(sysFile("probe")).open(QIODevice::WriteOnly);
    ctrl->DataFileFixUp();
    QFile::setPermissions(systemDir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (writable)
        GTEST_SKIP() << "running with rights that write anything";
    EXPECT_EQ(read("adinit.dat"), "old");
    EXPECT_EQ(page->count(11), 1);
}

TEST_F(CacheTest, FileSizeFitTextAndNullToZero) {
    // US English groups thousands with commas: 1024 stays "1,024 B", 1025 becomes KB. 2560 gives
    // "2 KB" and 3584 gives "4 KB", halves going to the even number. The default locale is reset
    // afterwards.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::pair<double, QString> sizes[] = {
        {0, "0 B"},     {1024, "1,024 B"},     {1025, "1 KB"}, {2560, "2 KB"},
        {3584, "4 KB"}, {1048576, "1,024 KB"}, {512, "512 B"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(FormatFileSize(bytes), text) << bytes;
    QLocale::setDefault(QLocale::c());

    // Width 6 keeps 3 characters plus "..."; width 8 left-pads to 8; width 2 returns "" with error
    // number 5 reported.
    EXPECT_EQ(ctrl->FitText("abcdef", 6), "abc...");
    EXPECT_EQ(ctrl->FitText("abcdef", 8), "  abcdef");
    EXPECT_EQ(ctrl->FitText("abcdefgh", 7), "abcd...");
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_EQ(ctrl->FitText("abcdef", 2), "");
    EXPECT_EQ(page->count(11), 1);
    EXPECT_EQ(page->errorNumbers(), QList<int>{5});

    page->clear();
    const std::pair<QVariant, int> values[] = {
        {QVariant(), 0}, {"", 0}, {"x", 0}, {"12", 12}, {"12.5", 12}, {13.5, 14}, {"-3", -3},
    };
    for (const auto& [value, number] : values)
        EXPECT_EQ(ctrl->NullToZero(value), number) << value.toString().toStdString();
    EXPECT_TRUE(page->requests.isEmpty());
    // 3000000000 is outside the 32-bit range, so the result is 0 with one report.
    EXPECT_EQ(ctrl->NullToZero("3000000000"), 0);
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" NullToZero "));
}

TEST(CacheFolder, CacheFileNamesMustBePlain) {
    EXPECT_EQ(cacheFilePath("/c/x/", "A.pdf"), "/c/x/A.pdf");
    // Empty names, "." and "..", a path separator of either kind, or a tab each throw VbError with
    // BadFileName.
    for (const char* bad : {"", ".", "..", "../up", "a/b", "a\\b", "tab\there"}) {
        bool refused = false;
        try {
            cacheFilePath("/c/x/", QString::fromLatin1(bad));
        } catch (const VbError& e) {
            refused = e.number == VbErr::BadFileName;
        }
        EXPECT_TRUE(refused) << bad;
    }
    // A name of 32 hex digits in either case passes; 31 digits or path characters fail.
    EXPECT_TRUE(isServerObjectName("0123456789ABCDEF0123456789abcdef"));
    EXPECT_FALSE(isServerObjectName("0123456789ABCDEF0123456789ABCDE"));
    EXPECT_FALSE(isServerObjectName("../3456789ABCDEF0123456789ABCDEF"));
}

} // namespace
} // namespace test_cache_folder
