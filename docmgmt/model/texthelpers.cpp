/*
 * Text helpers raise VbError on bad input rather than report it; fitText pads or cuts to a width,
 * and nullToZero maps Null and non-numbers to 0.
 */
#include "docmgmt/model/texthelpers.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

QString fitText(const QString& text, int16_t width) {
    // For example, ("ab", 5) gives "   ab" and ("abcdef", 5) gives "ab..."; a text exactly width
    // long is cut too.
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
