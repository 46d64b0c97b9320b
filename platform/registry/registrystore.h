#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>

// A registry of keys and typed values under two roots, shaped like the Windows registry calls the
// system's code makes: keys are opened or created below a root (or below an open key) and give a
// handle; values are read and written through the handle; every call returns a result code (0 is
// success) and never throws. Texts pass as bytes; the callers decide their encoding.

namespace reg {
// Root handles, as the original passes them.
inline constexpr int32_t HKEY_CLASSES_ROOT = int32_t(0x80000000u);
inline constexpr int32_t HKEY_CURRENT_USER = int32_t(0x80000001u);

// Result codes.
inline constexpr int32_t ERROR_SUCCESS = 0;
inline constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr int32_t ERROR_INVALID_PARAMETER = 87;

// Value types.
inline constexpr int32_t REG_SZ = 1;
inline constexpr int32_t REG_BINARY = 3;
inline constexpr int32_t REG_DWORD = 4;
} // namespace reg

enum class RegistryRoot { CurrentUser, ClassesRoot };

struct RegistryValue {
    int32_t type = reg::REG_SZ;
    QByteArray data; // as stored: a REG_SZ value holds its text and the terminating NUL
    bool operator==(const RegistryValue&) const = default;
};

class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    // Opens an existing key; nothing is created. On success hResult holds a handle that stays
    // valid until closeKey.
    int32_t openKey(int32_t hKey, const QString& subKey, int32_t& hResult);
    // Opens a key, creating it and every missing key above it.
    int32_t createKey(int32_t hKey, const QString& subKey, int32_t& hResult);
    // Reads a value of an open key: its type and its data. Either pointer may be null.
    int32_t queryValue(int32_t hKey, const QString& valueName, int32_t* type, QByteArray* data);
    int32_t setValue(int32_t hKey, const QString& valueName, int32_t type, const QByteArray& data);
    int32_t closeKey(int32_t hKey);

protected:
    // A key below a root; segments are the backslash-separated names, none empty.
    struct KeyPath {
        RegistryRoot root = RegistryRoot::CurrentUser;
        QStringList segments;
    };
    static QStringList splitKeyPath(const QString& path);

    virtual int32_t openExisting(const KeyPath& key) = 0;
    virtual int32_t create(const KeyPath& key) = 0;
    virtual int32_t read(const KeyPath& key, const QString& valueName, RegistryValue& value) = 0;
    virtual int32_t write(const KeyPath& key, const QString& valueName,
                          const RegistryValue& value) = 0;

private:
    bool resolve(int32_t hKey, const QString& subKey, KeyPath& key) const;
    int32_t remember(const KeyPath& key);
    int32_t openWith(int32_t (RegistryStore::*open)(const KeyPath&), int32_t hKey,
                     const QString& subKey, int32_t& hResult);

    std::map<int32_t, KeyPath> m_open;
    int32_t m_nextHandle = 1;
};

// The store in force: the QSettings one unless a test installed another. Installing nullptr
// restores it. Not owned.
RegistryStore& registryStore();
void setRegistryStore(RegistryStore* store);
