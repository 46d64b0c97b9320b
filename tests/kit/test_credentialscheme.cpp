// The credential scrambler shared with the site: round trips, keying by session, the field
// format and the reordering.
#include "kit/credentialscheme.h"

#include <gtest/gtest.h>

namespace test_credentialscheme {
namespace {

// Test constants, other than the defaults, so that nothing here depends on them.
CredentialScheme testScheme(CredentialScheme::FoldLead lead = CredentialScheme::FoldLead::Back) {
    // Non-default values, so the assertions do not depend on the default constants.
    CredentialScheme s;
    s.sessionAddend = 123456;
    s.characterMultiplier = 3;
    s.pieceWidth = 3;
    s.foldLead = lead;
    return s;
}

struct Pair {
    QString user, password;
};

Pair unscramble(const QString& text, const QString& session, const CredentialScheme& s) {
    Pair p;
    UnscrambleCredentials(p.user, p.password, text, session, s);
    return p;
}

TEST(CredentialSchemeTest, RoundTripsUnderTheSameSession) {
    struct Case {
        const char* user;
        const char* password;
        const char* session;
    };
    const Case cases[] = {
        {"u", "p", "77"},
        {"proxyuser", "s3cr3t!", "77"},
        {"", "", "77"},
        {"anne", "pw", "x"},       // not a number: 0 in both directions
        {"Jürgen", "€uro", "-12"}, // Windows-1252 characters above 127
        {"a|b", "1234567", "2147483647"},
    };
    // Every case runs under both fold leads.
    for (const auto lead : {CredentialScheme::FoldLead::Front, CredentialScheme::FoldLead::Back})
        for (const Case& c : cases) {
            const CredentialScheme s = testScheme(lead);
            const QString user = QString::fromUtf8(c.user);
            const QString password = QString::fromUtf8(c.password);
            // The session is read as Latin-1; "x" is not a number, and "2147483647" is the largest
            // 32-bit value.
            const QString session = QString::fromLatin1(c.session);
            const Pair back =
                unscramble(ScrambleCredentials(user, password, session, s), session, s);
            EXPECT_EQ(back.user, user) << c.user << " " << c.session;
            EXPECT_EQ(back.password, password) << c.user << " " << c.session;
        }
}

TEST(CredentialSchemeTest, TheSessionKeysTheText) {
    const CredentialScheme s = testScheme();
    const QString a = ScrambleCredentials("user", "password", "77", s);
    const QString b = ScrambleCredentials("user", "password", "78", s);
    EXPECT_NE(a, b);
    const Pair wrong = unscramble(a, "78", s);
    // Unscrambling under the wrong session may recover one field by chance, but never both.
    EXPECT_FALSE(wrong.user == "user" && wrong.password == "password");
    // A session that is not a number counts as 0.
    EXPECT_EQ(ScrambleCredentials("user", "password", "x", s),
              ScrambleCredentials("user", "password", "0", s));
}

TEST(CredentialSchemeTest, FieldsAreCodesPlusKeyDigitTimesMultiplierPadded) {
    const CredentialScheme s = testScheme();
    // Session 0: key number 123456, even, digits in written order; "~" (126) takes digit 1.
    const QString empty = ScrambleCredentials("", "", "0", s);
    // Empty credentials unfold to a single field, 381, which holds the ~ separator; at three
    // digits it fills pieceWidth 3 without padding.
    EXPECT_EQ(UnfoldString(empty, s), QString("381|"));
    // Folding the unfolded text gives the scrambled text back, so the two functions are inverses
    // here.
    EXPECT_EQ(empty, FoldString("381|", s));
    // A value wider than the field keeps all its digits and still reads back.
    CredentialScheme narrow = s;
    narrow.pieceWidth = 1;
    narrow.characterMultiplier = 9;
    // With width 1 and multiplier 9, the field comes out as 1107, four digits, wider than its
    // width and not cut.
    const QString wide = ScrambleCredentials("ÿ", "z", "0", narrow);
    EXPECT_TRUE(UnfoldString(wide, narrow).startsWith("1107|"))
        << UnfoldString(wide, narrow).toStdString();
    const Pair back = unscramble(wide, "0", narrow);
    EXPECT_EQ(back.user, QString("ÿ"));
    EXPECT_EQ(back.password, QString("z"));
}

TEST(CredentialSchemeTest, APasswordHoldingTildeDoesNotSurvive) {
    const CredentialScheme s = testScheme();
    // "~" ends the password when reading, so a password that contains it cannot come back whole.
    const Pair back = unscramble(ScrambleCredentials("u", "a~b", "77", s), "77", s);
    EXPECT_FALSE(back.user == "u" && back.password == "a~b");
}

TEST(CredentialSchemeTest, DamagedTextsGiveCredentialsNeverAFailure) {
    const CredentialScheme s = testScheme();
    // Empty, separator-only, overlong-number and negative texts must all yield credentials without
    // throwing.
    for (const char* text : {"", "|", "abc", "99999999999999999999|1|", "|||~", "-5|"}) {
        const Pair p = unscramble(QString::fromLatin1(text), "77", s);
        // The bound only requires damaged input to give short results, at most 8 characters in
        // all.
        EXPECT_LE(p.user.size() + p.password.size(), 8) << text;
    }
}

TEST(CredentialSchemeTest, UnfoldUndoesFoldForEveryLength) {
    for (const auto lead : {CredentialScheme::FoldLead::Front, CredentialScheme::FoldLead::Back}) {
        const CredentialScheme s = testScheme(lead);
        for (int n = 0; n < 12; ++n) {
            QString text;
            for (int i = 0; i < n; ++i)
                text += QChar('a' + i);
            EXPECT_EQ(UnfoldString(FoldString(text, s), s), text);
            // Only texts longer than two characters must be changed by folding; shorter ones may
            // fold to themselves.
            if (n > 2) {
                EXPECT_NE(FoldString(text, s), text);
            }
        }
    }
}

TEST(CredentialSchemeTest, PadLeftPadsAndNeverCuts) {
    EXPECT_EQ(PadLeft("7", '0', 3), QString("007"));
    // Text longer than the width comes back unchanged; it is never cut.
    EXPECT_EQ(PadLeft("1234", '0', 3), QString("1234"));
    EXPECT_EQ(PadLeft("", '0', 2), QString("00"));
}

TEST(CredentialSchemeTest, CodePageCharactersRoundTrip) {
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(windows1252Code(windows1252Char(code)), code) << code;
    // Codes outside 0 to 255 map to '?'.
    EXPECT_EQ(windows1252Char(256), QChar('?'));
    EXPECT_EQ(windows1252Char(-1), QChar('?'));
}

} // namespace
} // namespace test_credentialscheme
