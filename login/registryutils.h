#pragma once

#include <QString>
#include <cstdint>

// The login control's registry operations: single text values (REG_SZ) under a root, through the
// registry store in force (platform/registry). Texts are stored as UTF-8. No operation throws;
// every failure is a result. Called from the user-interface thread only.
namespace RegistryUtils {

// Reads a text value below HKEY_CURRENT_USER into sResult (unchanged on failure). When the read
// fails and sTitle is not empty, a critical message box titled sTitle tells the user.
bool GetRegistryString(const QString& sKey, const QString& sValueName, QString& sResult,
                       const QString& sTitle);
// Writes a text value below HKEY_CURRENT_USER, creating the key when needed; tells the user about
// a failure like GetRegistryString.
bool SaveRegistryString(const QString& sKey, const QString& sValueName, const QString& sValue,
                        const QString& sTitle);

// Reads a text value of an existing key below hRoot; nothing is created. A value of another type
// than REG_SZ counts as read and leaves sResult unchanged.
bool ReadRegistryValue(int32_t hRoot, const QString& sKey, const QString& sValueName,
                       QString& sResult);
// Writes a REG_SZ value below hRoot, creating the key and every missing key above it.
bool WriteRegistryValue(int32_t hRoot, const QString& sKey, const QString& sValueName,
                        const QString& sValue);

// Reads a text value of an open key; returns the registry result code (0 is success). The text
// ends at the first NUL of the stored data.
int32_t QueryRegistryString(int32_t hKey, const QString& sValueName, QString& sResult);

} // namespace RegistryUtils
