#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates as the automation world reads and writes them.

// A date text read tolerantly: ISO forms ("2024-01-02", "2024-01-02 10:00", "2024-01-02T10:00:05",
// with or without seconds and fractions), "yyyy/M/d" with an optional time, the US form
// "M/d/yyyy" with an optional 12- or 24-hour time, and the given locale's short date with an
// optional time. A text without a time is midnight. Blanks around the text are ignored. A text
// that is no date raises VbError 13 (type mismatch).
QDateTime CDate(const QString& text, const QLocale& locale = QLocale());

// The general date format: the locale's short date (years written with four digits) followed by
// a blank and its long time without a time zone; the time is left out when it is midnight.
QString FormatGeneralDate(const QDateTime& value, const QLocale& locale = QLocale());

// The short date format of the regional settings: the locale's short date with years written
// with four digits (the general date's date part).
QString FormatShortDate(const QDate& date, const QLocale& locale = QLocale());

// A date the user typed, read by the regional settings: the locale's short date (four- or
// two-digit years, 00-29 meaning 20xx and 30-99 19xx; day and month in the locale's order), with
// an optional time, its long date, and the ISO forms. Blanks around the text are ignored. A
// text that is no date raises VbError 13 (type mismatch).
QDateTime CDateLocal(const QString& text, const QLocale& locale = QLocale());
