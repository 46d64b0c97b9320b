#pragma once

// What the transfer benchmarks share for starting the test peers (tests/support/peers.sh and
// private-bus.sh) and reading the values they write. Each benchmark defines DOCSTORE_SOURCE_DIR.
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace benchpeers {

inline const QString Support = QStringLiteral(DOCSTORE_SOURCE_DIR "/tests/support");

// Runs a helper to its end; true when it exited normally with status 0 within two minutes.
inline bool run(const QString& program, const QStringList& args,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The NAME=VALUE lines of a peer's env file.
inline QMap<QString, QString> readEnvFile(const QString& path) {
    QMap<QString, QString> values;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (const qsizetype eq = line.indexOf('='); eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)),
                              QString::fromUtf8(line.mid(eq + 1)));
    return values;
}

} // namespace benchpeers
