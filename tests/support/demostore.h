// The sample store for the tests that need a whole one: generated once per test executable into
// a folder of its own, then copied into each test's folder. A copy holds the same bytes as a new
// generation (the store names no path of its own), at a fraction of its cost.
#pragma once

#include "tools/demo-site/demosite.h"

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace demostore {

// Writes the sample store into dir. False, with the reason in error, when it cannot be generated
// or copied.
inline bool copySample(const QString& dir, QString* error = nullptr) {
    static QTemporaryDir sample;
    static QString sampleError;
    static const bool generated = [] {
        if (!sample.isValid()) {
            sampleError = QStringLiteral("cannot create a temporary folder");
            return false;
        }
        return demosite::generate(sample.path(), &sampleError);
    }();
    if (!generated) {
        if (error)
            *error = sampleError;
        return false;
    }
    std::error_code ec;
    std::filesystem::copy(sample.path().toStdString(), dir.toStdString(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          ec);
    if (ec && error)
        *error = QStringLiteral("cannot copy the sample store into %1: %2")
                     .arg(dir, QString::fromStdString(ec.message()));
    return !ec;
}

} // namespace demostore
