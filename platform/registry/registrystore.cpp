/*
 * Turns handle-based calls into operations on full key paths. Each handle from openKey or
 * createKey stands for the path it was opened at. Every later call joins a handle and a relative
 * subkey into a full path before passing it to the subclass's openExisting, create, read or write.
 * Handles live only here and are freed by closeKey.
 */
#include "platform/registry/registrystore.h"

#include "platform/registry/settingsregistrystore.h"

QStringList RegistryStore::splitKeyPath(const QString& path) {
    // Empty parts are dropped, so "\Software\\Org\" gives Software, Org and an empty path gives no
    // segments.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool RegistryStore::resolve(int32_t hKey, const QString& subKey, KeyPath& key) const {
    if (hKey == reg::HKEY_CURRENT_USER) {
        key = {RegistryRoot::CurrentUser, {}};
    } else if (hKey == reg::HKEY_CLASSES_ROOT) {
        key = {RegistryRoot::ClassesRoot, {}};
    } else {
        const auto it = m_open.find(hKey);
        if (it == m_open.end())
            return false;
        key = it->second;
    }
    // A handle opened at Software\Org with subKey "App\Prefs" resolves to Software, Org, App,
    // Prefs.
    key.segments += splitKeyPath(subKey);
    return true;
}

int32_t RegistryStore::remember(const KeyPath& key) {
    // Handles count up from 1 and are never reused; both root handles are negative as int32_t, so
    // they never collide with these.
    const int32_t handle = m_nextHandle++;
    m_open[handle] = key;
    return handle;
}

int32_t RegistryStore::openWith(int32_t (RegistryStore::*open)(const KeyPath&), int32_t hKey,
                                const QString& subKey, int32_t& hResult) {
    KeyPath key;
    if (!resolve(hKey, subKey, key))
        return reg::ERROR_INVALID_HANDLE;
    const int32_t code = (this->*open)(key);
    // On failure hResult is left untouched and no handle is used up.
    if (code == reg::ERROR_SUCCESS)
        hResult = remember(key);
    return code;
}

int32_t RegistryStore::openKey(int32_t hKey, const QString& subKey, int32_t& hResult) {
    return openWith(&RegistryStore::openExisting, hKey, subKey, hResult);
}

int32_t RegistryStore::createKey(int32_t hKey, const QString& subKey, int32_t& hResult) {
    return openWith(&RegistryStore::create, hKey, subKey, hResult);
}

int32_t RegistryStore::queryValue(int32_t hKey, const QString& valueName, int32_t* type,
                                  QByteArray* data) {
    KeyPath key;
    if (!resolve(hKey, QString(), key))
        return reg::ERROR_INVALID_HANDLE;
    RegistryValue value;
    const int32_t code = read(key, valueName, value);
    if (code == reg::ERROR_SUCCESS) {
        if (type)
            *type = value.type;
        if (data)
            *data = value.data;
    }
    return code;
}

int32_t RegistryStore::setValue(int32_t hKey, const QString& valueName, int32_t type,
                                const QByteArray& data) {
    KeyPath key;
    if (!resolve(hKey, QString(), key))
        return reg::ERROR_INVALID_HANDLE;
    return write(key, valueName, {type, data});
}

int32_t RegistryStore::closeKey(int32_t hKey) {
    if (hKey == reg::HKEY_CURRENT_USER || hKey == reg::HKEY_CLASSES_ROOT)
        return reg::ERROR_SUCCESS;
    // Closing the same handle a second time gives ERROR_INVALID_HANDLE.
    return m_open.erase(hKey) ? reg::ERROR_SUCCESS : reg::ERROR_INVALID_HANDLE;
}

namespace {
RegistryStore* g_store = nullptr;
}

RegistryStore& registryStore() {
    if (g_store)
        return *g_store;
    // Built on first use, and only if that use comes while no store is installed.
    static SettingsRegistryStore settingsStore;
    return settingsStore;
}

void setRegistryStore(RegistryStore* store) {
    g_store = store;
}
