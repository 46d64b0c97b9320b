/*
 * Pins the rules of the shell path helpers: which names count as a single plain file name, the
 * 32-hex-digit form of server object names, joining a directory and a name with one slash, and
 * taking the part after the last slash.
 */
#include "platform/shell/paths.h"

#include <QChar>
#include <gtest/gtest.h>

namespace test_paths {
namespace {

TEST(Paths, OnlyPlainNamesPass) {
    // Spaces, a colon after other text, leading dots and non-ASCII letters are all accepted.
    for (const QString& good : {QString("a.txt"), QString("meeting 10:30.pdf"), QString(".profile"),
                                QString("..x"), QString("über.dwg")})
        EXPECT_TRUE(shell::isPlainFileName(good)) << good.toStdString();
    // Rejected: empty, "." and "..", any slash or backslash, a drive-letter prefix, and control
    // characters including NUL and DEL.
    for (const QString& bad :
         {QString(""), QString("."), QString(".."), QString("../x.txt"), QString("a/b.txt"),
          QString("..\\..\\x"), QString("/home/u/.profile"), QString("C:x.txt"),
          QString("c") + QChar(7) + "d", QString("a") + QChar(0) + "b", QString("a") + QChar(0x7f)})
        EXPECT_FALSE(shell::isPlainFileName(bad)) << bad.toStdString();
}

TEST(Paths, ServerObjectNamesAreThirtyTwoHexDigits) {
    // Exactly 32 hex digits in either case; 31 characters, a non-hex 'G' or path characters fail.
    EXPECT_TRUE(shell::isServerObjectName("0123456789ABCDEF0123456789abcdef"));
    EXPECT_FALSE(shell::isServerObjectName("0123456789ABCDEF0123456789ABCDE"));
    EXPECT_FALSE(shell::isServerObjectName("0123456789ABCDEF0123456789ABCDEG"));
    EXPECT_FALSE(shell::isServerObjectName("../3456789ABCDEF0123456789ABCDEF"));
}

TEST(Paths, JoinAndBaseName) {
    EXPECT_EQ(shell::joinPath("/a/b/", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(shell::joinPath("/a/b", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(shell::baseName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(shell::baseName("c.txt"), "c.txt");
    // A trailing slash leaves an empty base name.
    EXPECT_EQ(shell::baseName("/a/b/"), "");
}

} // namespace
} // namespace test_paths
