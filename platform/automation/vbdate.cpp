/*
 * Reads and writes dates for the automation layer. The writers and CDateLocal take the locale's
 * date and time patterns from one per-thread cache. CDate and CDateLocal first try a quick reader
 * for the server's fixed ISO forms, then loop over Qt's pattern parsers and take the first valid
 * result. Each reader raises type mismatch when nothing fits.
 */
#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"

#include <QHash>

#include <array>

namespace {

// The patterns of the general date format, defined here only: both the writer and the reader
// (which accepts what the writer wrote) take them from this function.
struct GeneralDatePattern {
    QString date;
    QString time;
};

GeneralDatePattern makeGeneralDatePattern(const QLocale& locale) {
    QString date = locale.dateFormat(QLocale::ShortFormat);
    // Two-digit years are widened, so "dd/MM/yy" becomes "dd/MM/yyyy"; a pattern that already
    // holds "yyyy" is left alone so it cannot grow to eight y's.
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString time = locale.timeFormat(QLocale::LongFormat);
    // No time zone in a shown date: drop the designator and the blank before it.
    time.remove(QLatin1Char('t'));
    return {date, time.trimmed()};
}

// The locale's formats are looked up once per locale in use, not once per date.
GeneralDatePattern generalDatePattern(const QLocale& locale) {
    // The cache starts for the C locale and is rebuilt only when another locale is asked for;
    // because it is per thread, it needs no lock.
    thread_local QLocale cachedLocale = QLocale::c();
    thread_local GeneralDatePattern cached = makeGeneralDatePattern(QLocale::c());
    if (!(locale == cachedLocale)) {
        cachedLocale = locale;
        cached = makeGeneralDatePattern(locale);
    }
    return cached;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm" and "yyyy-MM-dd HH:mm:ss" (blank or "T"), the forms the
// server writes, read without the general parser; an invalid result leaves the text to it.
QDateTime parseIsoQuickly(const QString& t) {
    auto digits = [&](qsizetype at, qsizetype count) {
        int n = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const qsizetype size = t.size();
    // The size is checked before any index is read. A non-digit makes digits() return -1, which
    // makes the date or time invalid, so "2024-0a-01" falls through to the general parser.
    if ((size != 10 && size != 16 && size != 19) || t[4] != u'-' || t[7] != u'-')
        return {};
    const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
    if (size == 10)
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    if ((t[10] != u' ' && t[10] != u'T') || t[13] != u':' || (size == 19 && t[16] != u':'))
        return {};
    const QTime time(digits(11, 2), digits(14, 2), size == 19 ? digits(17, 2) : 0);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime parseWith(const QString& text, const QString& pattern, const QLocale& locale) {
    return locale.toDateTime(text, pattern);
}

} // namespace

QDateTime CDate(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (QDateTime quick = parseIsoQuickly(t); quick.isValid())
        return quick;
    if (!t.isEmpty()) {
        QString iso = t;
        // Qt's ISO reader wants "T" between date and time, so "2024-01-02 10:00:05.123" is retried
        // with "T" at index 10. A result carrying an offset or UTC is turned into local time.
        if (iso.size() > 10 && iso[10] == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        for (Qt::DateFormat f : {Qt::ISODateWithMs, Qt::ISODate}) {
            const QDateTime dt = QDateTime::fromString(iso, f);
            if (dt.isValid())
                return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
        }
        if (const QDate d = QDate::fromString(t, Qt::ISODate); d.isValid())
            return QDateTime(d, QTime(0, 0));

        // These patterns are read in the C locale, so the AM/PM markers are the English ones
        // whatever the user's settings.
        static const std::array<const char*, 10> kFixed = {
            "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm",    "yyyy/M/d",      "M/d/yyyy h:mm:ss AP",
            "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy",
            "yyyy-M-d H:mm:ss", "yyyy-M-d H:mm"};
        const QLocale c = QLocale::c();
        for (const char* pattern : kFixed) {
            QDateTime dt = parseWith(t, QLatin1String(pattern), c);
            if (dt.isValid())
                return dt;
        }
        const GeneralDatePattern general = generalDatePattern(locale);
        // Last come the locale's own forms, general date with and without its time first, so a
        // text written by FormatGeneralDate reads back.
        for (const QString& pattern : {general.date + QLatin1Char(' ') + general.time, general.date,
                                       locale.dateTimeFormat(QLocale::ShortFormat),
                                       locale.dateFormat(QLocale::ShortFormat)}) {
            QDateTime dt = parseWith(t, pattern, locale);
            if (dt.isValid())
                return dt;
        }
    }
    raiseError(VbErr::TypeMismatch);
}

QString FormatGeneralDate(const QDateTime& value, const QLocale& locale) {
    const GeneralDatePattern general = generalDatePattern(locale);
    // Listings write many dates of few days: the texts of days and times are kept per locale.
    thread_local QLocale cachedLocale = QLocale::c();
    thread_local QHash<QDate, QString> days;
    thread_local QHash<QTime, QString> times;
    // Both caches are dropped on a locale change and once either holds more than 4096 entries,
    // which bounds their memory in long listings.
    if (!(locale == cachedLocale) || days.size() > 4096 || times.size() > 4096) {
        cachedLocale = locale;
        days.clear();
        times.clear();
    }
    auto day = days.find(value.date());
    if (day == days.end())
        day = days.insert(value.date(), locale.toString(value.date(), general.date));
    // A midnight value writes the cached day text alone, with no time part.
    if (value.time() == QTime(0, 0))
        return *day;
    auto time = times.find(value.time());
    if (time == times.end())
        time = times.insert(value.time(), locale.toString(value.time(), general.time));
    return *day + QLatin1Char(' ') + *time;
}

QString FormatShortDate(const QDate& date, const QLocale& locale) {
    return locale.toString(date, generalDatePattern(locale).date);
}

QDateTime CDateLocal(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (QDateTime quick = parseIsoQuickly(t); quick.isValid())
        return quick;
    const GeneralDatePattern general = generalDatePattern(locale);
    QString twoDigit = general.date;
    twoDigit.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    const QString longDate = locale.dateFormat(QLocale::LongFormat);
    for (const QString& pattern :
         {general.date, general.date + QLatin1Char(' ') + general.time,
          general.date + QLatin1Char(' ') + locale.timeFormat(QLocale::ShortFormat), twoDigit,
          longDate, QStringLiteral("d MMMM yyyy"), QStringLiteral("MMMM d, yyyy"),
          QStringLiteral("d MMM yyyy"), QStringLiteral("MMM d, yyyy"), QStringLiteral("yyyy-M-d"),
          QStringLiteral("yyyy/M/d")}) {
        QDateTime dt = parseWith(t, pattern, locale);
        if (!dt.isValid())
            continue;
        // A year read through the two-digit pattern that lands before 1930 is moved on a century,
        // so 1925 becomes 2025 while 1930 stays.
        if (pattern == twoDigit && dt.date().year() < 1930)
            dt = dt.addYears(100);
        return dt;
    }
    raiseError(VbErr::TypeMismatch);
}
