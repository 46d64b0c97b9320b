#include "login/stringutils.h"

namespace StringUtils {

QString PadLeft(const QString& text, QChar pad, int16_t width) {
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), pad) + text;
}

} // namespace StringUtils
