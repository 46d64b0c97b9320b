/*
 * Finds two folders: the system folder, which DOCSTORE_SYSTEM_DIR overrides when set and not
 * empty, and a folder for cached files that is created on demand.
 */
#include "platform/shell/specialfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace shell {

QString systemDirectory() {
    const QString configured = qEnvironmentVariable("DOCSTORE_SYSTEM_DIR");
    if (!configured.isEmpty())
        return QDir::cleanPath(configured);
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString internetCacheFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = QDir(base).filePath(QStringLiteral("files"));
    // Empty when there is no cache location or the "files" folder cannot be made; a folder that
    // already exists passes.
    return QDir().mkpath(folder) ? folder : QString();
}

} // namespace shell
