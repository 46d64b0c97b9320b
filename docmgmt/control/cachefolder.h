#pragma once

#include "platform/shell/paths.h"

#include <QLoggingCategory>
#include <QString>

// The store's warnings: names of the page or the server that are no server object names.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

// The local cache folder and the data-file fix-up. Both read the system directory (the setting
// of platform/shell). Failures raise VbError; the control traps and reports them.

// The cache folder, ending with "/": the first line of "DocMgtCache.ini" in the system
// directory (a trailing CR dropped) when the file is there and the line is not empty, else the
// user's Internet cache folder. Asked anew at every use.
QString GetCachePath();

// At start-up: when "adinit255.dat" is in the system directory it becomes "adinit.dat", unless
// an "adinit.dat" of exactly 260531 bytes is there, in which case both stay. The replacement is
// one rename over the old file, so a failure leaves the old file in place. Failures of the
// replacement raise VbError; an absent or unreadable "adinit255.dat" changes nothing.
void fixUpDataFile();

// A file of the cache folder named by the page or the server. The name must be a plain file
// name (no separator, not "." or "..", no control character); anything else raises error 52.
QString cacheFilePath(const QString& cacheFolder, const QString& name);

// Removes the file of the cache folder with that name when it is there. A name that is no plain
// file name cannot be in the cache: nothing is removed and a warning is logged.
void removeCachedFile(const QString& name);

using shell::isServerObjectName;
