#pragma once

#include "platform/registry/registrystore.h"

#include <QList>
#include <optional>

// A registry in memory for tests: both roots, typed values, key and value names compared without
// regard to letter case (as Windows does). Any kind of call can be made to fail with a chosen
// result code, and every attempted write is recorded with its result.
class MemoryRegistryStore final : public RegistryStore {
public:
    enum class Operation { Open, Create, Read, Write };

    // Every later call of that kind fails with the code and changes nothing, until clearFailures.
    void failWith(Operation operation, int32_t code);
    void clearFailures();

    // Puts a value directly, creating its key and the keys above it.
    void put(RegistryRoot root, const QString& keyPath, const QString& valueName,
             const RegistryValue& value);
    std::optional<RegistryValue> value(RegistryRoot root, const QString& keyPath,
                                       const QString& valueName) const;
    bool hasKey(RegistryRoot root, const QString& keyPath) const;

    struct Write {
        RegistryRoot root;
        QString keyPath; // segments joined with "\"
        QString valueName;
        RegistryValue value;
        int32_t result;
    };
    // Every value write attempted through a handle, in order, refused ones included.
    const QList<Write>& writes() const { return m_writes; }

protected:
    int32_t openExisting(const KeyPath& key) override;
    int32_t create(const KeyPath& key) override;
    int32_t read(const KeyPath& key, const QString& valueName, RegistryValue& value) override;
    int32_t write(const KeyPath& key, const QString& valueName,
                  const RegistryValue& value) override;

private:
    struct Key {
        std::map<QString, RegistryValue> values; // by case-folded name
    };
    static QString foldedPath(const KeyPath& key);
    static KeyPath keyPath(RegistryRoot root, const QString& path);
    void createAll(const KeyPath& key);
    int32_t failure(Operation operation) const;

    std::map<QString, Key> m_keys; // by case-folded root and path
    std::map<Operation, int32_t> m_failures;
    QList<Write> m_writes;
};
