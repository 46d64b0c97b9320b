/*
 * Checks names that come from outside and builds paths from them; the checks look only at the text
 * and never touch the file system.
 */
#include "platform/shell/paths.h"

#include <QRegularExpression>
#include <algorithm>
#include <filesystem>

namespace shell {

bool isPlainFileName(const QString& name) {
    // A letter and a colon at the start are refused for any letter, "a:b" included; codes below
    // 0x20 include NUL.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !(name.size() >= 2 && name[0].isLetter() && name[1] == QLatin1Char(':')) &&
           std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool isServerObjectName(const QString& name) {
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex32.match(name).hasMatch();
}

QString baseName(const QString& path) {
    // With no "/" lastIndexOf gives -1, so the whole text comes back; a trailing "/" gives "".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString joinPath(const QString& folder, const QString& name) {
    return QString::fromStdString(
        (std::filesystem::path(folder.toStdString()) / name.toStdString()).string());
}

} // namespace shell
