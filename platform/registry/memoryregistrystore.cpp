/*
 * Keeps every registry key in one map from a case-folded "root\path" text to the key's values, so
 * any spelling of a name reaches the same entry. The setup calls put, value and hasKey work on
 * that map directly and skip the failure table. The overridden openExisting, create, read and
 * write check that table first; failWith fills it and clearFailures empties it. Handles stay in
 * the base class, which passes these overrides already resolved paths.
 */
#include "platform/registry/memoryregistrystore.h"

// The root becomes a "HKCU" or "HKCR" prefix, so the two roots never share entries; CurrentUser
// with segments Software, Org folds to "hkcu\software\org".
QString MemoryRegistryStore::foldedPath(const KeyPath& key) {
    const QString root =
        key.root == RegistryRoot::CurrentUser ? QStringLiteral("HKCU") : QStringLiteral("HKCR");
    return (QStringList{root} + key.segments).join(QLatin1Char('\\')).toCaseFolded();
}

RegistryStore::KeyPath MemoryRegistryStore::keyPath(RegistryRoot root, const QString& path) {
    return {root, splitKeyPath(path)};
}

void MemoryRegistryStore::createAll(const KeyPath& key) {
    KeyPath step{key.root, {}};
    // operator[] inserts an empty key only when one is missing and leaves an existing key and its
    // values alone; the root's own entry is made first.
    m_keys[foldedPath(step)];
    for (const QString& segment : key.segments) {
        step.segments << segment;
        m_keys[foldedPath(step)];
    }
}

int32_t MemoryRegistryStore::failure(Operation operation) const {
    const auto it = m_failures.find(operation);
    // Zero when no failure is set, so callers can test the result directly in an if.
    return it == m_failures.end() ? reg::ERROR_SUCCESS : it->second;
}

void MemoryRegistryStore::failWith(Operation operation, int32_t code) {
    m_failures[operation] = code;
}

void MemoryRegistryStore::clearFailures() {
    m_failures.clear();
}

void MemoryRegistryStore::put(RegistryRoot root, const QString& keyPath_, const QString& valueName,
                              const RegistryValue& value) {
    const KeyPath key = keyPath(root, keyPath_);
    createAll(key);
    // Value names are folded too, so "Login" and "LOGIN" overwrite each other.
    m_keys[foldedPath(key)].values[valueName.toCaseFolded()] = value;
}

std::optional<RegistryValue> MemoryRegistryStore::value(RegistryRoot root, const QString& keyPath_,
                                                        const QString& valueName) const {
    const auto key = m_keys.find(foldedPath(keyPath(root, keyPath_)));
    if (key == m_keys.end())
        return std::nullopt;
    const auto it = key->second.values.find(valueName.toCaseFolded());
    if (it == key->second.values.end())
        return std::nullopt;
    return it->second;
}

bool MemoryRegistryStore::hasKey(RegistryRoot root, const QString& keyPath_) const {
    return m_keys.count(foldedPath(keyPath(root, keyPath_))) != 0;
}

int32_t MemoryRegistryStore::openExisting(const KeyPath& key) {
    // An injected failure is returned before the key is even looked up.
    if (const int32_t code = failure(Operation::Open))
        return code;
    // The roots themselves always exist.
    return key.segments.isEmpty() || m_keys.count(foldedPath(key)) ? reg::ERROR_SUCCESS
                                                                   : reg::ERROR_FILE_NOT_FOUND;
}

int32_t MemoryRegistryStore::create(const KeyPath& key) {
    if (const int32_t code = failure(Operation::Create))
        return code;
    // Creating a key that already exists succeeds and keeps its values.
    createAll(key);
    return reg::ERROR_SUCCESS;
}

int32_t MemoryRegistryStore::read(const KeyPath& key, const QString& valueName,
                                  RegistryValue& value) {
    if (const int32_t code = failure(Operation::Read))
        return code;
    const auto it = m_keys.find(foldedPath(key));
    if (it == m_keys.end())
        return reg::ERROR_FILE_NOT_FOUND;
    const auto found = it->second.values.find(valueName.toCaseFolded());
    if (found == it->second.values.end())
        return reg::ERROR_FILE_NOT_FOUND;
    value = found->second;
    return reg::ERROR_SUCCESS;
}

int32_t MemoryRegistryStore::write(const KeyPath& key, const QString& valueName,
                                   const RegistryValue& value) {
    // A handle only exists for a key that was opened or created, so the key is there.
    const int32_t code = failure(Operation::Write);
    // A refused write changes no value but is still recorded below with its code.
    if (code == reg::ERROR_SUCCESS)
        m_keys[foldedPath(key)].values[valueName.toCaseFolded()] = value;
    // The record keeps the segments and the value name with the letter case passed in, not folded.
    m_writes.append({key.root, key.segments.join(QLatin1Char('\\')), valueName, value, code});
    return code;
}
