// Checks the site's answers share before anything from a request is used.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <limits>
#include <optional>

namespace demosite {

// An id as the page sends it: at most ten digits, no sign, within 32 bits.
inline std::optional<qint32> int32Of(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const qint64 n = text.toLongLong();
    if (n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

// An object name of the bodies folder: 32 hexadecimal digits.
inline bool isObjectName(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex.match(text).hasMatch();
}

// A page request is one line: the text before the first line break.
inline QString firstLine(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    const qsizetype end = text.indexOf(lineBreak);
    return end < 0 ? text : text.left(end);
}

} // namespace demosite
