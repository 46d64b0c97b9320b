#include "docmgmt/model/texthelpers.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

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

QString fitText(const QString& text, int16_t width) {
    if (text.size() < width)
        return QString(width - text.size(), QLatin1Char(' ')) + text;
    if (width < 3)
        raiseError(VbErr::InvalidCall);
    return text.left(width - 3) + QStringLiteral("...");
}

int32_t nullToZero(const QVariant& value) {
    if (value.isNull() || !IsNumeric(value))
        return 0;
    return CLng(value);
}
