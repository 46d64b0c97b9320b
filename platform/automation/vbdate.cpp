#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"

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
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString time = locale.timeFormat(QLocale::LongFormat);
    // No time zone in a shown date: drop the designator and the blank before it.
    time.remove(QLatin1Char('t'));
    return {date, time.trimmed()};
}

// The locale's formats are looked up once per locale in use, not once per date.
GeneralDatePattern generalDatePattern(const QLocale& locale) {
    thread_local QLocale cachedLocale = QLocale::c();
    thread_local GeneralDatePattern cached = makeGeneralDatePattern(QLocale::c());
    if (!(locale == cachedLocale)) {
        cachedLocale = locale;
        cached = makeGeneralDatePattern(locale);
    }
    return cached;
}

QDateTime parseWith(const QString& text, const QString& pattern, const QLocale& locale) {
    return locale.toDateTime(text, pattern);
}

} // namespace

QDateTime CDate(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        QString iso = t;
        if (iso.size() > 10 && iso[10] == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        for (Qt::DateFormat f : {Qt::ISODateWithMs, Qt::ISODate}) {
            const QDateTime dt = QDateTime::fromString(iso, f);
            if (dt.isValid())
                return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
        }
        if (const QDate d = QDate::fromString(t, Qt::ISODate); d.isValid())
            return QDateTime(d, QTime(0, 0));

        static const std::array<const char*, 10> kFixed = {
            "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm",   "yyyy/M/d",         "M/d/yyyy h:mm:ss AP",
            "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm",   "M/d/yyyy",
            "yyyy-M-d H:mm:ss", "yyyy-M-d H:mm"};
        const QLocale c = QLocale::c();
        for (const char* pattern : kFixed) {
            const QDateTime dt = parseWith(t, QLatin1String(pattern), c);
            if (dt.isValid())
                return dt;
        }
        const GeneralDatePattern general = generalDatePattern(locale);
        for (const QString& pattern :
             {general.date + QLatin1Char(' ') + general.time, general.date,
              locale.dateTimeFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::ShortFormat)}) {
            const QDateTime dt = parseWith(t, pattern, locale);
            if (dt.isValid())
                return dt;
        }
    }
    raiseError(VbErr::TypeMismatch);
}

QString FormatGeneralDate(const QDateTime& value, const QLocale& locale) {
    const GeneralDatePattern general = generalDatePattern(locale);
    const QString date = locale.toString(value.date(), general.date);
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(value.time(), general.time);
}
