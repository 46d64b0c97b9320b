/*
 * Checks CDate, which reads text as a QDateTime under a given locale, and FormatGeneralDate, which
 * writes one back. ISO forms with or without time, seconds, milliseconds or surrounding spaces
 * parse, as do year-first slashed forms, US month-first forms and the German dotted form.
 * Impossible or blank texts raise a VbError numbered TypeMismatch. Formatting leaves out a
 * midnight time, and its text parses back to the same value.
 */
#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"

#include <gtest/gtest.h>

namespace test_vbdate {
namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

TEST(VbDate, ReadsTheFormsTheServerAndTheLocaleWrite) {
    struct Case {
        const char* text;
        QDateTime expected;
    };
    const QDateTime tenAm(QDate(2024, 1, 2), QTime(10, 0));
    const QDateTime midnight(QDate(2024, 1, 2), QTime(0, 0));
    // A date without a time reads as midnight, and both 12- and 24-hour times are read in the
    // month-first form.
    const Case cases[] = {
        {"2024-01-02", midnight},
        {"2024-01-02 10:00", tenAm},
        {"  2024-01-02T10:00:00  ", tenAm},
        {"2024-01-02 10:00:05.250", QDateTime(QDate(2024, 1, 2), QTime(10, 0, 5, 250))},
        {"2024/1/2 10:00", tenAm},
        {"1/2/2024 10:00:00 AM", tenAm},
        {"1/2/2024 22:00", QDateTime(QDate(2024, 1, 2), QTime(22, 0))},
        {"1/2/2024", midnight},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDate(c.text, kUs), c.expected) << c.text;
    // Under German the day comes first, so 02.01 is the second of January, like 1/2 under US.
    EXPECT_EQ(CDate("02.01.2024 10:00:00", kGerman), tenAm) << "the locale's general date";
}

TEST(VbDate, TextsThatAreNoDateRaiseTypeMismatch) {
    // 2024-02-30 fails because February has no 30th, and 32/1/2024 fails because there is no month
    // or day 32.
    for (const char* text :
         {"", "   ", "yesterday", "2024-13-40", "2024-02-30 10:00", "32/1/2024"}) {
        try {
            CDate(text, kUs);
            // Reached only when CDate returned instead of throwing.
            ADD_FAILURE() << "no error for " << text;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, VbErr::TypeMismatch) << text;
        }
    }
}

TEST(VbDate, GeneralDateLeavesOutMidnightAndRoundTrips) {
    const QDateTime afternoon(QDate(2024, 1, 2), QTime(15, 4, 5));
    EXPECT_EQ(FormatGeneralDate(afternoon, kUs), "1/2/2024 3:04:05 PM");
    EXPECT_EQ(FormatGeneralDate(QDateTime(QDate(2024, 1, 2), QTime(0, 0)), kUs), "1/2/2024");
    EXPECT_EQ(FormatGeneralDate(afternoon, kGerman), "02.01.2024 15:04:05");
    // The C locale is checked as well.
    for (const QLocale& locale : {kUs, kGerman, QLocale::c()})
        EXPECT_EQ(CDate(FormatGeneralDate(afternoon, locale), locale), afternoon)
            << locale.name().toStdString();
}

} // namespace
} // namespace test_vbdate
