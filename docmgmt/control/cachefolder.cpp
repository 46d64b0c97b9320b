/*
 * Finds the local cache folder, moves a replacement data file into place at start-up, and turns
 * names from the page or the server into paths inside the cache folder. GetCachePath is read again
 * by every caller. cacheFilePath checks a name before joining it to a folder. removeCachedFile
 * chains the two and turns any VbError they raise into a logged warning.
 */
#include "docmgmt/control/cachefolder.h"
#include "platform/automation/vberror.h"
#include "platform/shell/paths.h"
#include "platform/shell/specialfolders.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

Q_LOGGING_CATEGORY(lcStore, "docstore.store")

namespace fs = std::filesystem;

namespace {

constexpr qint64 kKeptDataFileLength = 260531;

// The system directory text is trimmed of surrounding blanks before the name is appended, so a
// setting that carries a trailing newline still gives a usable path.
fs::path systemPath(const QString& name) {
    return fs::path(shell::systemDirectory().trimmed().toStdString()) / name.toStdString();
}

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString GetCachePath() {
    QString line;
    QFile ini(QString::fromStdString(systemPath(QStringLiteral("DocMgtCache.ini")).string()));
    if (ini.exists()) {
        if (!ini.open(QIODevice::ReadOnly))
            raiseError(VbErr::FileAccess);
        line = QString::fromUtf8(ini.readLine());
        // readLine keeps the line ending; the loop strips LF and CR in any order, so a line ending
        // in CRLF gives the bare folder text.
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // No ini file and an empty first line both fall back to the Internet cache folder;
    // PathNotFound is raised only when that folder is empty too.
    if (line.isEmpty()) {
        line = shell::internetCacheFolder();
        if (line.isEmpty())
            raiseError(VbErr::PathNotFound);
    }
    return withSlash(line);
}

void fixUpDataFile() {
    const fs::path replacement = systemPath(QStringLiteral("adinit255.dat"));
    const fs::path current = systemPath(QStringLiteral("adinit.dat"));
    std::error_code ec;
    if (!fs::exists(replacement, ec))
        return;
    if (!fs::exists(current, ec)) {
        fs::rename(replacement, current, ec); // a failure here is not reported
        return;
    }
    QFile file(QString::fromStdString(current.string()));
    // The file is opened only to prove it can be read; it is closed again once its size is known.
    if (!file.open(QIODevice::ReadOnly))
        raiseError(VbErr::FileAccess);
    const qint64 length = file.size();
    file.close();
    // A current file of exactly kKeptDataFileLength bytes is kept, and the replacement stays
    // beside it untouched.
    if (length == kKeptDataFileLength)
        return;
    fs::rename(replacement, current, ec);
    if (ec)
        raiseError(VbErr::FileAccess);
}

QString cacheFilePath(const QString& cacheFolder, const QString& name) {
    if (!shell::isPlainFileName(name))
        raiseError(VbErr::BadFileName);
    return shell::joinPath(cacheFolder, name);
}

void removeCachedFile(const QString& name) {
    QString path;
    try {
        // Failures of GetCachePath (an unreadable ini file, no cache folder) are caught here as
        // well, so they end in the same warning and nothing is raised.
        path = cacheFilePath(GetCachePath(), name);
    } catch (const VbError&) {
        qWarning("cache: refused to delete a file named outside the cache");
        return;
    }
    if (QFileInfo::exists(path))
        QFile::remove(path);
}
