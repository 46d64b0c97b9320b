/*
 * Tests the parts of the login token: StringUtils::PadLeft, windows1252Code, FoldString,
 * sessionDigits and BuildLoginToken, plus reading a LoginTokenScheme from environment variables.
 * FoldString reorders characters by a permutation fixed by the text's length alone. unfold relies
 * on that: it folds a probe of distinct characters and reads where each lands, so the token tests
 * can compare tokens in their unfolded form, where the '|'-separated pieces can be read.
 */
#include "login/logintoken.h"
#include "login/stringutils.h"
#include "login/windows1252.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace test_login_token {
namespace {

using FoldLead = LoginTokenScheme::FoldLead;

// Builds a scheme from explicit values, so the tests do not depend on the environment.
LoginTokenScheme scheme(int32_t addend, int32_t multiplier, int16_t width,
                        FoldLead lead = FoldLead::Front) {
    LoginTokenScheme s;
    s.sessionAddend = addend;
    s.characterMultiplier = multiplier;
    s.pieceWidth = width;
    s.foldLead = lead;
    return s;
}

// A text of n distinct characters.
QString distinct(qsizetype n) {
    // Characters start at U+0100, so each character's code minus 0x100 is its index.
    QString text;
    for (qsizetype i = 0; i < n; ++i)
        text += QChar(char16_t(0x100 + i));
    return text;
}

// The inverse of FoldString for texts of this length, found by folding distinct characters.
QString unfold(const QString& folded, const LoginTokenScheme& s) {
    // Position i of the fold holds the character from index probe[i] - 0x100, so writing folded[i]
    // back to that index undoes the fold; for length 5 with Front the indices are 0, 4, 1, 3, 2.
    const QString probe = FoldString(distinct(folded.size()), s);
    // Presizing the string keeps every indexed write below in range.
    QString text(folded.size(), QChar());
    for (qsizetype i = 0; i < probe.size(); ++i)
        text[probe[i].unicode() - 0x100] = folded[i];
    return text;
}

TEST(StringUtilsTest, PadLeftFillsInFrontAndNeverCuts) {
    struct Case {
        const char* text;
        int16_t width;
        const char* padded;
    };
    // A sign gets zeros in front of it like any other character, and a text already at or over the
    // width, or a width of 0, comes back unchanged.
    const Case cases[] = {
        {"931", 4, "0931"},  {"-5", 4, "00-5"}, {"12345", 4, "12345"},
        {"1234", 4, "1234"}, {"", 3, "000"},    {"7", 0, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtils::PadLeft(QString::fromLatin1(c.text), QLatin1Char('0'), c.width),
                  QString::fromLatin1(c.padded))
            << c.text << " to " << c.width;
}

TEST(Windows1252Test, CodesOfTheSitesCodePage) {
    struct Case {
        char16_t unit;
        int16_t code;
    };
    // Latin-1 characters keep their codes, characters the code page places in 128 to 159 map
    // there, and 0x81 and 0x9D pass through as themselves. A character with no code gives 63:
    // U+0080, whose slot the code page gives to the euro sign, anything outside the code page, and
    // a lone surrogate.
    const Case cases[] = {
        {u'A', 65},    {u'~', 126},   {0x00E9, 233}, {0x00FF, 255}, {0x00A0, 160},
        {0x20AC, 128}, {0x0178, 159}, {0x2122, 153}, {0x0081, 129}, {0x009D, 157},
        {0x0080, 63},  {0x0100, 63},  {0x4E2D, 63},  {0xD83D, 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windows1252Code(QChar(c.unit)), c.code) << std::hex << int(c.unit);
}

TEST(FoldStringTest, IsAPermutationThatDependsOnlyOnTheLength) {
    for (FoldLead lead : {FoldLead::Front, FoldLead::Back}) {
        const LoginTokenScheme s = scheme(482917, 7, 4, lead);
        for (qsizetype n = 0; n <= 50; ++n) {
            const QString text = distinct(n);
            // Sorting the result back into the ascending distinct text proves that nothing was
            // lost or repeated.
            const QString folded = FoldString(text, s);
            ASSERT_EQ(folded.size(), n);
            QString sorted = folded;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, text) << "length " << n;
            EXPECT_EQ(unfold(folded, s), text) << "length " << n;

            // Another text of that length moves the same way.
            QString other;
            for (qsizetype i = 0; i < n; ++i)
                other += QChar(char16_t(u'a' + (i * 7) % 26));
            const QString otherFolded = FoldString(other, s);
            for (qsizetype i = 0; i < n; ++i)
                EXPECT_EQ(otherFolded[i], other[folded[i].unicode() - 0x100]);
        }
    }
}

TEST(FoldStringTest, InterleavesFromBothEnds) {
    const LoginTokenScheme front = scheme(482917, 7, 4, FoldLead::Front);
    const LoginTokenScheme back = scheme(482917, 7, 4, FoldLead::Back);
    // Front takes the first, then the last, then the second and so on, so "abcde" becomes a, e, b,
    // d, c; Back starts from the last character.
    EXPECT_EQ(FoldString(QStringLiteral("abcde"), front), QStringLiteral("aebdc"));
    EXPECT_EQ(FoldString(QStringLiteral("abcdef"), front), QStringLiteral("afbecd"));
    EXPECT_EQ(FoldString(QStringLiteral("abcde"), back), QStringLiteral("eadbc"));
    EXPECT_EQ(FoldString(QString(), front), QString());
}

TEST(LoginTokenTest, SessionDigits) {
    const LoginTokenScheme s; // addend 482917, odd
    // The session counts 0, so the digits are those of 482917 itself, read last to first because
    // the sum is odd.
    const QList<int> addendOnly = {7, 1, 9, 2, 8, 4};
    struct Case {
        const char* sessionID;
        QList<int> digits;
    };
    const Case cases[] = {
        {"", addendOnly},
        {"abc", addendOnly},
        {"99999999999", addendOnly},                    // out of the 32-bit range counts 0
        {"1", {4, 8, 2, 9, 1, 8}},                      // 482918 is even: first to last
        {" 12 ", {9, 2, 9, 2, 8, 4}},                   // 482929 is odd: last to first
        {"12.5", {9, 2, 9, 2, 8, 4}},                   // read as CLng reads it: 12
        {"&H10", {3, 3, 9, 2, 8, 4}},                   // 16
        {"2147483640", {2, 1, 4, 7, 4, 8, 3, 6, 4, 0}}, // the sum overflows: n unchanged, even
        {"-2000000", {3, 8, 0, 7, 1, 5, 1, 0}},         // -1517083, odd; "-" counts 0
        {"-482918", {1, 0}},                            // -1, odd
    };
    for (const Case& c : cases)
        EXPECT_EQ(sessionDigits(QString::fromLatin1(c.sessionID), s), c.digits) << c.sessionID;
}

TEST(LoginTokenTest, BuildsOnePiecePerCharacterOfTheCombinedText) {
    struct Case {
        const char* what;
        LoginTokenScheme s;
        QString user;
        QString password;
        QString sessionID;
        QString raw; // before the last fold
    };
    const QString nineteenA(19, QLatin1Char('a'));
    // Each piece is (character code + session digit) * multiplier, padded with zeros in front to
    // the piece width and followed by '|'; in the second case "~" gives (126 + 1) * 2 = 254 and
    // each 'a' gives 194, or 196 where the digit 1 comes round again.
    const Case cases[] = {
        // (126 + 7) * 7 = 931: the combined text is "~" alone.
        {"empty name and password", LoginTokenScheme{}, QString(), QString(), QString(),
         QStringLiteral("0931|")},
        // Digits 1,0,0,0,0,0 of 100000 are reused from the start every six characters.
        {"digits reused cyclically", scheme(100000, 2, 4), nineteenA, QString(),
         QStringLiteral("0"),
         QStringLiteral("0254|0194|0194|0194|0194|0194|0196|0194|0194|0194|0194|0194|0196|0194|"
                        "0194|0194|0194|0194|0196|0194|")},
        // (255 + 1) * 9 = 2304 is wider than the piece width and stays whole.
        {"long pieces stay whole", scheme(100000, 9, 3), QString(), QStringLiteral("ÿ"), QString(),
         QStringLiteral("2304|1134|")},
        // The password comes first, folded, then "~", then the folded name; codes are
        // Windows-1252 ("€" is 128, "é" 233).
        {"order and code page", scheme(100000, 1, 1), QStringLiteral("éa"), QStringLiteral("€xy"),
         QStringLiteral("0"), QStringLiteral("129|121|120|126|233|97|")},
    };
    for (const Case& c : cases) {
        const QString token = BuildLoginToken(c.user, c.password, c.sessionID, c.s);
        // Tokens are compared after undoing the final fold, where the pieces can be read in order.
        EXPECT_EQ(unfold(token, c.s), c.raw) << c.what;
    }
    // The fixed fold order of the defaults, as the site reads it.
    EXPECT_EQ(BuildLoginToken(QString(), QString(), QString(), LoginTokenScheme{}),
              QStringLiteral("0|913"));
}

TEST(LoginTokenTest, SchemeSettingsComeFromTheEnvironment) {
    struct Case {
        const char* what;
        const char* values[4]; // addend, multiplier, piece width, fold lead; null: unset
        int32_t addend;
        int32_t multiplier;
        int16_t width;
        FoldLead lead;
    };
    const Case cases[] = {
        {"defaults", {nullptr, nullptr, nullptr, nullptr}, 482917, 7, 4, FoldLead::Front},
        {"all set", {"123456", "3", "6", "back"}, 123456, 3, 6, FoldLead::Back},
        // Values outside the scheme's forms keep the defaults.
        {"invalid", {"12345", "10", "x", "middle"}, 482917, 7, 4, FoldLead::Front},
    };
    const char* names[] = {"DOCSTORE_LOGIN_SESSION_ADDEND", "DOCSTORE_LOGIN_MULTIPLIER",
                           "DOCSTORE_LOGIN_PIECE_WIDTH", "DOCSTORE_LOGIN_FOLD_LEAD"};
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            c.values[i] ? qputenv(names[i], c.values[i]) : qunsetenv(names[i]);
        const LoginTokenScheme s = LoginTokenScheme::fromEnvironment();
        EXPECT_EQ(s.sessionAddend, c.addend) << c.what;
        EXPECT_EQ(s.characterMultiplier, c.multiplier) << c.what;
        EXPECT_EQ(s.pieceWidth, c.width) << c.what;
        EXPECT_EQ(s.foldLead, c.lead) << c.what;
    }
    // Clearing the variables afterwards leaves the defaults for any later reader of the
    // environment.
    for (const char* name : names)
        qunsetenv(name);
}

} // namespace
} // namespace test_login_token
