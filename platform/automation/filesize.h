#pragma once

#include <QString>

// Bytes as text: "0 B"; up to 1024 the number with the user's thousands separator and " B";
// above, the number of kilobytes rounded half to even, with the separator, and " KB".
// The separator comes from the default QLocale.
QString FormatFileSize(double bytes);
