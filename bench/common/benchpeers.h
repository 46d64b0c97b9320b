#pragma once

// What the transfer benchmarks share for starting the test peers (tests/support/peers.sh and
// private-bus.sh), reading the values they write and the processor time a program spent. Each
// benchmark defines DOCSTORE_SOURCE_DIR.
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

// The processor time (user and system) of one process and its children that still run, in
// clock ticks; 0 when it is gone.
inline qint64 cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray& child : children.readAll().split(' '))
            if (!child.trimmed().isEmpty())
                ticks += cpuTicks(child.trimmed().toLongLong());
    return ticks;
}

} // namespace benchpeers
