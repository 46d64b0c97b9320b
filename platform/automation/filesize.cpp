#include "platform/automation/filesize.h"
#include "platform/automation/vbconvert.h"

#include <QLocale>

namespace {

// The "#,###" pattern: group separators, no decimals, and nothing at all for zero.
QString groupedDigits(double value) {
    const double rounded = roundHalfEven(value);
    if (rounded == 0)
        return QString();
    return QLocale().toString(qint64(rounded));
}

} // namespace

QString FormatFileSize(double bytes) {
    if (bytes > 1024)
        return groupedDigits(roundHalfEven(bytes / 1024)) + QStringLiteral(" KB");
    if (bytes != 0)
        return groupedDigits(bytes) + QStringLiteral(" B");
    return QStringLiteral("0 B");
}
