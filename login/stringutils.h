#pragma once

#include <QString>
#include <cstdint>

namespace StringUtils {

// Puts copies of the pad character in front of the text until it is width characters long; a text
// at least that long comes back unchanged (nothing is cut). PadLeft("-5", "0", 4) is "00-5".
QString PadLeft(const QString& text, QChar pad, int16_t width);

} // namespace StringUtils
