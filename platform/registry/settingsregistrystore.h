#pragma once

#include "platform/registry/registrystore.h"

#include <QSettings>
#include <memory>

// The production store. Current-user keys of the form "Software\<organisation>\<application>[\...]"
// live in the QSettings of that organisation and application (user scope, native format), deeper
// key names becoming groups; "Login Name" under "Software\Org\App" is the key "Login Name" of
// QSettings("Org", "App"). Keys that do not have that form cannot be held and are refused.
// REG_SZ values are kept as UTF-8 text; values of other types as bytes, which read back as
// REG_BINARY. Key and value names are compared with their letter case (unlike Windows).
//
// The classes root has no meaning here: every write below it is refused with
// ERROR_ACCESS_DENIED and nothing is written anywhere; reads find nothing.
class SettingsRegistryStore final : public RegistryStore {
protected:
    int32_t openExisting(const KeyPath& key) override;
    int32_t create(const KeyPath& key) override;
    int32_t read(const KeyPath& key, const QString& valueName, RegistryValue& value) override;
    int32_t write(const KeyPath& key, const QString& valueName,
                  const RegistryValue& value) override;

private:
    // The settings holding the key, positioned in its group; null when the key cannot be held.
    static std::unique_ptr<QSettings> settingsFor(const KeyPath& key);
    static bool isPlainName(const QString& name);
};
