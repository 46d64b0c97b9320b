// Checks the site's answers share before anything from a request is used.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

namespace demosite {

// The rights of an access mask the site checks (a folder's or a file's "AccessType").
constexpr int32_t kCanList = 2;
constexpr int32_t kCanDownload = 4;
constexpr int32_t kCanOpen = 8;
constexpr int32_t kCanUpload = 32;
constexpr int32_t kCanDelete = 64; // also the right to rename an item and change its fields
constexpr int32_t kCanCheckOut = 256;
constexpr int32_t kCanCheckIn = 512;
constexpr int32_t kCanSeeHistory = 1024;
constexpr int32_t kCanCreateFolder = 2048;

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

// A name a user may give an item: not empty, no path separators, no control characters.
inline bool plainName(const QString& name) {
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    return true;
}

// A name an uploaded file may have: a plain name without a colon either.
inline bool plainUploadName(const QString& name) {
    return plainName(name) && !name.contains(QLatin1Char(':'));
}

// A page request is one line: the text before the first line break.
inline QString firstLine(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    const qsizetype end = text.indexOf(lineBreak);
    return end < 0 ? text : text.left(end);
}

} // namespace demosite
