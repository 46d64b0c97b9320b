/*
 * Forwards to the global PadLeft from kit/credentialscheme.h.
 */
#include "login/stringutils.h"

#include "kit/credentialscheme.h"

namespace StringUtils {

QString PadLeft(const QString& text, QChar pad, int16_t width) {
    return ::PadLeft(text, pad, width);
}

} // namespace StringUtils
