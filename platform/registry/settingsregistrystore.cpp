/*
 * Maps registry paths onto QSettings. settingsFor accepts only CurrentUser paths of Software,
 * organisation and application with plain names, builds a new QSettings on each call and enters
 * the deeper segments as groups. Every operation calls it again, so no QSettings object outlives a
 * call.
 */
#include "platform/registry/settingsregistrystore.h"

#include <QFileInfo>

bool SettingsRegistryStore::isPlainName(const QString& name) {
    // QSettings reads "/" and "\" inside a key as group separators.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

std::unique_ptr<QSettings> SettingsRegistryStore::settingsFor(const KeyPath& key) {
    // "Software" is matched without regard to letter case; the organisation and application names
    // are passed as given.
    if (key.root != RegistryRoot::CurrentUser || key.segments.size() < 3 ||
        key.segments[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return nullptr;
    for (const QString& segment : key.segments)
        if (!isPlainName(segment))
            return nullptr;
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                key.segments[1], key.segments[2]);
    // Without fallbacks, reads see only this application's user settings, not system-wide or
    // organisation-wide ones.
    settings->setFallbacksEnabled(false);
    for (qsizetype i = 3; i < key.segments.size(); ++i)
        settings->beginGroup(key.segments[i]);
    return settings;
}

int32_t SettingsRegistryStore::openExisting(const KeyPath& key) {
    if (key.root != RegistryRoot::CurrentUser || key.segments.size() < 3)
        return reg::ERROR_FILE_NOT_FOUND;
    // Walk down from the application's settings so that a group counts as existing only when
    // it holds something.
    KeyPath app = key;
    app.segments = key.segments.mid(0, 3);
    auto settings = settingsFor(app);
    // Even a key at the application level needs its settings file to exist.
    if (!settings || !QFileInfo::exists(settings->fileName()))
        return reg::ERROR_FILE_NOT_FOUND;
    for (qsizetype i = 3; i < key.segments.size(); ++i) {
        // The group names are compared with their letter case, so "Prefs" does not open "prefs".
        if (!isPlainName(key.segments[i]) || !settings->childGroups().contains(key.segments[i]))
            return reg::ERROR_FILE_NOT_FOUND;
        settings->beginGroup(key.segments[i]);
    }
    return reg::ERROR_SUCCESS;
}

// Succeeds for any key that can be held without writing anything, so openKey on the same path may
// still give ERROR_FILE_NOT_FOUND until a value is stored there.
int32_t SettingsRegistryStore::create(const KeyPath& key) {
    // Groups come into being with their first value; a key that can be held needs nothing more.
    return settingsFor(key) ? reg::ERROR_SUCCESS : reg::ERROR_ACCESS_DENIED;
}

int32_t SettingsRegistryStore::read(const KeyPath& key, const QString& valueName,
                                    RegistryValue& value) {
    auto settings = settingsFor(key);
    if (!settings || !isPlainName(valueName) || !settings->contains(valueName))
        return reg::ERROR_FILE_NOT_FOUND;
    const QVariant stored = settings->value(valueName);
    if (stored.typeId() == QMetaType::QString) {
        // Text comes back as REG_SZ with a terminating NUL appended, the way RegistryValue holds
        // it.
        value = {reg::REG_SZ, stored.toString().toUtf8() + '\0'};
    } else {
        // Every other stored type becomes bytes, so a REG_DWORD written earlier reads back as
        // REG_BINARY.
        value = {reg::REG_BINARY, stored.toByteArray()};
    }
    return reg::ERROR_SUCCESS;
}

int32_t SettingsRegistryStore::write(const KeyPath& key, const QString& valueName,
                                     const RegistryValue& value) {
    auto settings = settingsFor(key);
    if (!settings)
        return reg::ERROR_ACCESS_DENIED;
    // A key that cannot be held is reported before a bad value name.
    if (!isPlainName(valueName))
        return reg::ERROR_INVALID_PARAMETER;
    if (value.type == reg::REG_SZ) {
        QByteArray text = value.data;
        // Only one trailing NUL is removed: "abc\0" is stored as "abc", and "abc" is stored
        // unchanged.
        if (text.endsWith('\0'))
            text.chop(1);
        settings->setValue(valueName, QString::fromUtf8(text));
    } else {
        settings->setValue(valueName, value.data);
    }
    settings->sync();
    // The write counts as done only when the status after sync shows no error; a failed sync gives
    // ERROR_ACCESS_DENIED.
    return settings->status() == QSettings::NoError ? reg::ERROR_SUCCESS : reg::ERROR_ACCESS_DENIED;
}
