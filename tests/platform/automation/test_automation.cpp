#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

#include <gtest/gtest.h>

namespace {

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const VbError& e) {
        return e.number;
    }
    return 0;
}

TEST(Automation, RoundsHalfToEven) {
    const std::pair<double, double> cases[] = {{2.5, 2},   {3.5, 4},    {-2.5, -2}, {10.5, 10},
                                               {11.5, 12}, {0.4999, 0}, {-0.5, -0}, {1.6, 2}};
    for (auto [in, out] : cases)
        EXPECT_EQ(roundHalfEven(in), out) << in;
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CLng(3.5), 4);
    EXPECT_EQ(CInt(QStringLiteral(" 11.5 ")), 12);
}

TEST(Automation, IntegerConversionsRaiseOverflowAndMismatch) {
    struct Case {
        std::function<void()> call;
        int error;
    } cases[] = {
        {[] { CInt(40000.0); }, VbErr::Overflow},
        {[] { CInt(-32768.6); }, VbErr::Overflow},
        {[] { CInt(32767.4); }, 0},
        {[] { CLng(2147483647.5); }, VbErr::Overflow},
        {[] { CLng(2147483647.0); }, 0},
        {[] { CInt(QStringLiteral("40000")); }, VbErr::Overflow},
        {[] { CInt(QStringLiteral("17a")); }, VbErr::TypeMismatch},
        {[] { CLng(QString()); }, VbErr::TypeMismatch},
        {[] { CDbl(QStringLiteral("abc")); }, VbErr::TypeMismatch},
        {[] { CLng(QVariant(QStringLiteral("x"))); }, VbErr::TypeMismatch},
        {[] { CLng(QVariant()); }, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(errorOf(cases[i].call), cases[i].error) << "case " << i;
    try {
        CInt(40000.0);
    } catch (const VbError& e) {
        EXPECT_EQ(e.description, QStringLiteral("Overflow"));
    }
}

TEST(Automation, IsNumericAcceptsBlanksSignsAndForms) {
    const std::pair<const char*, bool> cases[] = {
        {" 17 ", true}, {"17a", false}, {"", false},    {"  ", false},   {"-3.25", true},
        {"+4", true},   {"1e3", true},  {"&H1F", true}, {"True", false}, {"1.2.3", false}};
    for (auto [text, numeric] : cases)
        EXPECT_EQ(IsNumeric(QString::fromLatin1(text)), numeric) << text;
    EXPECT_TRUE(IsNumeric(QVariant(12)));
    EXPECT_FALSE(IsNumeric(QVariant(QStringLiteral("x"))));
}

TEST(Automation, ValReadsTheLeadingNumber) {
    const std::pair<const char*, double> cases[] = {
        {"0True", 0},   {"01", 1},      {" 1 2 3", 123}, {"12abc", 12}, {"-3.5x", -3.5},
        {"abc", 0},     {"", 0},        {"1.5e2", 150},  {"2e", 2},     {"&H1F", 31},
        {"&HFFFF", -1}, {"1.2.3", 1.2}, {".5", 0.5}};
    for (auto [text, value] : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(text)), value) << text;
}

TEST(Automation, ChrStarBecomesApostrophe) {
    EXPECT_EQ(replaceChrStar(QStringLiteral("Oschr(*)a")), QStringLiteral("Os'a"));
    EXPECT_EQ(replaceChrStar(QStringLiteral("chr(*)chr(*)")), QStringLiteral("''"));
    EXPECT_EQ(replaceChrStar(QStringLiteral("CHR(*)")), QStringLiteral("CHR(*)"));
}

TEST(Automation, ColourValuesAndTwips) {
    EXPECT_EQ(RGB(255, 0, 0), 255u);
    EXPECT_EQ(twipsToPixels(150), 10);
    EXPECT_EQ(twipsToPixels(7.5 * 15), 8); // 7.5 px rounds to even
    EXPECT_EQ(pixelsToTwips(10), 150);
}

TEST(Automation, NumberTextHasFifteenDigitsAndLocaleSeparator) {
    EXPECT_EQ(CStr(1.5, QLocale::c()), QStringLiteral("1.5"));
    EXPECT_EQ(CStr(1.5, QLocale(QLocale::German)), QStringLiteral("1,5"));
    EXPECT_EQ(CStr(1 / 1.1, QLocale::c()), QStringLiteral("0.909090909090909"));
    EXPECT_EQ(CStr(2, QLocale::c()), QStringLiteral("2"));
    EXPECT_EQ(CStr(1e20, QLocale::c()), QStringLiteral("1E+20"));
}

} // namespace
