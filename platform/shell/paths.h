#pragma once

#include <QString>

// Paths built from names that come from outside (the page, the server). Folders are joined with
// std::filesystem::path, never by pasting text, and names are checked before they touch a path.
namespace shell {

// A plain file name: not empty, not "." or "..", no "/" or "\", no drive prefix ("C:"), no
// control character and no NUL.
bool isPlainFileName(const QString& name);

// A server object name: exactly 32 hexadecimal digits.
bool isServerObjectName(const QString& name);

// The part after the last "/" (the whole text when there is none).
QString baseName(const QString& path);

// The folder and the name joined with one separator between them.
QString joinPath(const QString& folder, const QString& name);

} // namespace shell
