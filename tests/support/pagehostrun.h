#pragma once

// Runs page-host on a script, as a page drives the control, and collects its output lines.
#include "docstore_paths.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct HostRun {
    int exitCode = -1;
    QList<QJsonObject> lines;

    QList<QJsonObject> events(const QString& name) const {
        QList<QJsonObject> result;
        for (const QJsonObject& o : lines)
            if (o.value("event").toString() == name)
                result << o;
        return result;
    }
    QList<QJsonValue> results() const {
        QList<QJsonValue> result;
        for (const QJsonObject& o : lines)
            if (o.contains("result"))
                result << o.value("result");
        return result;
    }
    QList<QJsonObject> dumps(const QString& what) const {
        QList<QJsonObject> result;
        for (const QJsonObject& o : lines)
            if (o.value("dump").toString() == what)
                result << o;
        return result;
    }
};

// The script (one JSON object per line) goes through standard input; the system directory and
// the cache are private to the run.
inline HostRun runPageHost(const QStringList& script, const QString& systemDir, const QString& site,
                           const QStringList& extraArgs = {}) {
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DOCSTORE_SYSTEM_DIR", systemDir);
    env.insert("XDG_CACHE_HOME", QDir(systemDir).filePath("cache"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(DOCSTORE_BINARY_DIR "/tools/page-host/page-host"),
               QStringList{"--offscreen", "--site", site} + extraArgs);
    host.write(script.join('\n').toUtf8() + '\n');
    host.closeWriteChannel();
    EXPECT_TRUE(host.waitForFinished(60000));
    HostRun result;
    result.exitCode = host.exitCode();
    for (const QByteArray& line : host.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            result.lines << QJsonDocument::fromJson(line).object();
    return result;
}
