/*
 * Tests the conversion and error helpers: rounding half to even, integer conversions that raise
 * overflow and type-mismatch VbErrors, IsNumeric and Val parsing, number-to-text, colours and
 * twips, and the standard error texts. errorOf runs a callable and turns a thrown VbError into its
 * number. The last test also scans the source tree and checks that every error number raised on
 * its own has a text in the test's table.
 */
#include "docstore_paths.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

namespace test_automation {
namespace {

// Returns 0 when nothing is thrown; exceptions other than VbError are not caught and reach the
// test framework.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const VbError& e) {
        return e.number;
    }
    return 0;
}

TEST(Automation, RoundsHalfToEven) {
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 10.5 gives 10, 11.5 gives 12.
    // Non-ties round normally, so 1.6 gives 2 and 0.4999 gives 0, and -0.5 gives -0, which
    // compares equal to 0.
    const std::pair<double, double> cases[] = {{2.5, 2},   {3.5, 4},    {-2.5, -2}, {10.5, 10},
                                               {11.5, 12}, {0.4999, 0}, {-0.5, -0}, {1.6, 2}};
    for (auto [in, out] : cases)
        EXPECT_EQ(roundHalfEven(in), out) << in;
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CLng(3.5), 4);
    // String input is trimmed, parsed and then rounded half to even, so " 11.5 " becomes 12.
    EXPECT_EQ(CInt(QStringLiteral(" 11.5 ")), 12);
}

TEST(Automation, IntegerConversionsRaiseOverflowAndMismatch) {
    // The range is checked after rounding: -32768.6 rounds to -32769 and overflows, 32767.4 rounds
    // to 32767 and passes, 2147483647.5 rounds to the even 2147483648 and overflows. An empty
    // string is a type mismatch, while an empty QVariant converts without an error.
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
        // The raised error carries the standard text for its number as its description.
        EXPECT_EQ(e.description, QStringLiteral("Overflow"));
    }
}

TEST(Automation, IsNumericAcceptsBlanksSignsAndForms) {
    // Blanks around a number are ignored, but empty or all-blank text is not numeric. Signs,
    // exponents and the "&H" hex form are accepted, while "True" and a second decimal point are
    // not.
    const std::pair<const char*, bool> cases[] = {
        {" 17 ", true}, {"17a", false}, {"", false},    {"  ", false},   {"-3.25", true},
        {"+4", true},   {"1e3", true},  {"&H1F", true}, {"True", false}, {"1.2.3", false}};
    for (auto [text, numeric] : cases)
        EXPECT_EQ(IsNumeric(QString::fromLatin1(text)), numeric) << text;
    EXPECT_TRUE(IsNumeric(QVariant(12)));
    EXPECT_FALSE(IsNumeric(QVariant(QStringLiteral("x"))));
}

TEST(Automation, ValReadsTheLeadingNumber) {
    // Val skips blanks even between digits (" 1 2 3" gives 123) and stops at the first character
    // it cannot use: "2e" gives 2 and "1.2.3" gives 1.2. "&HFFFF" reads as 16-bit hex, giving -1.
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
    // Only the lower-case form is replaced.
    EXPECT_EQ(replaceChrStar(QStringLiteral("CHR(*)")), QStringLiteral("CHR(*)"));
}

TEST(Automation, ColourValuesAndTwips) {
    // Red sits in the low byte, so pure red is 255.
    EXPECT_EQ(RGB(255, 0, 0), 255u);
    // 15 twips make one pixel: 150 twips give 10 pixels and back.
    EXPECT_EQ(twipsToPixels(150), 10);
    EXPECT_EQ(twipsToPixels(7.5 * 15), 8); // 7.5 px rounds to even
    EXPECT_EQ(pixelsToTwips(10), 150);
}

TEST(Automation, NumberTextHasFifteenDigitsAndLocaleSeparator) {
    // The decimal separator comes from the locale passed in; 1/1.1 is cut to 15 significant
    // digits, and 1e20 is written in E notation.
    EXPECT_EQ(CStr(1.5, QLocale::c()), QStringLiteral("1.5"));
    EXPECT_EQ(CStr(1.5, QLocale(QLocale::German)), QStringLiteral("1,5"));
    EXPECT_EQ(CStr(1 / 1.1, QLocale::c()), QStringLiteral("0.909090909090909"));
    EXPECT_EQ(CStr(2, QLocale::c()), QStringLiteral("2"));
    EXPECT_EQ(CStr(1e20, QLocale::c()), QStringLiteral("1E+20"));
}

// Every run-time error number the system raises carries its own standard text.
TEST(Automation, RaisedNumbersCarryTheirOwnText) {
    const struct {
        int32_t number;
        const char* text;
    } table[] = {
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {55, "File already open"},
        {58, "File already exists"},
        {70, "Permission denied"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {94, "Invalid use of Null"},
        {380, "Invalid property value"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {457, "This key is already associated with an element of this collection"},
        {35601, "Element not found"},
        {35602, "Key is not unique in collection"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(vbErrorText(row.number), QString::fromLatin1(row.text)) << row.number;
        EXPECT_EQ(VbError(row.number).description, QString::fromLatin1(row.text)) << row.number;
    }
    EXPECT_EQ(vbErrorText(1234), "Application-defined or object-defined error");

    // The numbers the code raises with their standard text (raiseError with a number alone,
    // written out or as a named constant) are all in the table above.
    std::set<int32_t> known;
    // The numbers that have a known text, used below to check each number found in the sources.
    for (const auto& row : table)
        known.insert(row.number);
    QHash<QString, int32_t> constants;
    QStringList sources;
    for (const char* folder : {"platform", "kit", "transfer", "connector", "docmgmt", "viewer",
                               "layer", "login", "tools"}) {
        QDirIterator it(QStringLiteral(DOCSTORE_SOURCE_DIR "/") + QLatin1String(folder),
                        {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                sources << QString::fromUtf8(file.readAll());
        }
    }
    // A wrong source path fails here instead of passing with nothing scanned.
    ASSERT_GT(sources.size(), 50);
    // Collects integer constants by name across all sources, so a call raising a named constant
    // can be resolved to its number.
    const QRegularExpression constant(
        QStringLiteral(R"(constexpr\s+int(?:32_t)?\s+(\w+)\s*=\s*(-?\d+)\s*;)"));
    for (const QString& text : sources)
        for (const auto& m : constant.globalMatch(text))
            constants.insert(m.captured(1), m.captured(2).toInt());
    // Matches raiseError with exactly one argument that is a number or a name, possibly qualified;
    // the qualifier is dropped before the name is looked up.
    const QRegularExpression raised(QStringLiteral(R"(raiseError\(\s*([\w:]+)\s*\))"));
    int seen = 0;
    for (const QString& text : sources) {
        for (const auto& m : raised.globalMatch(text)) {
            const QString what = m.captured(1).section(QStringLiteral("::"), -1);
            bool isNumber = false;
            int32_t number = what.toInt(&isNumber);
            if (!isNumber) {
                if (!constants.contains(what))
                    continue; // a variable: raised with the text it was given
                number = constants.value(what);
            }
            ++seen;
            EXPECT_TRUE(known.count(number)) << what.toStdString() << " = " << number;
        }
    }
    // More than 20 resolved calls show the scan found real raise sites.
    EXPECT_GT(seen, 20);
}

} // namespace
} // namespace test_automation
