// Upload and download throughput of cls_Transfer against an object store peer, next to the curl
// command line doing the same transfers in the same run.
//
//   bench_transfer [MiB] [rounds] [folder] [store]
//
// Defaults: 256 MiB, best of 3 rounds, files in /dev/shm when there is one (so that the disk's
// noise stays out of the figures), else in the temporary folder, the nginx peer; the store may
// also be apache, lighttpd or rclone (tests/support/peers.sh starts each). A download syncs its
// file to disk before it replaces the target; plain curl does not, which shows on a real disk, so
// the download is also measured against curl writing a temporary file that is then synced and
// renamed over the target (like with like).
//
// Prints, per piece size, the throughput of each direction for both clients, their ratio (for
// downloads also against curl with sync and rename), and the peak resident memory of this
// process (which must not grow with the file size).
#include "platform/http/httptransport.h"
#include "transfer/cls_transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace {

const QString kPeers = QStringLiteral(DOCSTORE_SOURCE_DIR "/tests/support/peers.sh");

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::map<QString, QString> readEnv(const QString& path) {
    std::map<QString, QString> info;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (const auto eq = line.indexOf('='); eq > 0)
                info[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
    return info;
}

bool makeFile(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    uint32_t x = 2463534242u;
    for (qint64 done = 0; done < bytes; done += block.size()) {
        for (char& c : block) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        file.write(block.constData(), qMin<qint64>(block.size(), bytes - done));
    }
    return true;
}

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Makes the file's bytes durable and puts it in the target's place, as our download does.
bool syncAndRename(const QString& temporary, const QString& target) {
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced && ::rename(QFile::encodeName(temporary).constData(),
                              QFile::encodeName(target).constData()) == 0;
}

// Seconds taken by fn, or -1 when it reported a failure.
template <typename Fn> double timed(Fn&& fn) {
    QElapsedTimer timer;
    timer.start();
    const bool ok = fn();
    return ok ? timer.nsecsElapsed() / 1e9 : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 mib = args.size() > 1 ? args[1].toLongLong() : 256;
    const int rounds = args.size() > 2 ? args[2].toInt() : 3;
    const QString store = args.size() > 4 ? args[4] : QStringLiteral("nginx");
    const QStringList stores{QStringLiteral("nginx"), QStringLiteral("apache"),
                             QStringLiteral("lighttpd"), QStringLiteral("rclone")};
    if (mib <= 0 || rounds <= 0 || !stores.contains(store)) {
        std::fprintf(stderr, "usage: bench_transfer [MiB] [rounds] [folder] "
                             "[nginx|apache|lighttpd|rclone]\n");
        return 2;
    }
    // In memory when the machine has a tmpfs, so that the figures measure the transfer and not
    // the disk; both clients read and write the same places.
    const QString place = args.size() > 3                             ? args[3]
                          : QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                      : QDir::tempPath();
    QTemporaryDir work(place + QStringLiteral("/bench_transfer-XXXXXX"));
    // httpd serves as its own user, who must reach the served folder and write into it.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(work.path(), open);
    const QString peerDir = work.filePath(store);
    // A peer that is not installed starts nothing and writes no peer.env.
    const bool started = run(kPeers, {QStringLiteral("start-") + store, peerDir});
    auto info = readEnv(peerDir + QStringLiteral("/peer.env"));
    if (!started || info.empty()) {
        std::fprintf(stderr, "bench_transfer: the %s peer did not start\n", qPrintable(store));
        return 1;
    }
    const QString prefix = store.toUpper() + QLatin1Char('_');
    const QString port = info[prefix + QStringLiteral("HTTP_PORT")];
    const QString root = info[prefix + QStringLiteral("ROOT")];
    QDir(root).mkdir(QStringLiteral("bench"));
    QFile::setPermissions(root + QStringLiteral("/bench"),
                          open | QFile::WriteGroup | QFile::WriteOther);

    const QString source = work.filePath(QStringLiteral("source.bin"));
    const QString target = work.filePath(QStringLiteral("target.bin"));
    makeFile(source, mib << 20);
    const double mb = double(mib << 20) / 1e6;

    HttpSettings settings;
    settings.httpPort = port.toUShort();
    auto transport = http::makeCurlTransport(settings);
    const QString base = QStringLiteral("http://127.0.0.1:%1/bench/").arg(port);

    QTextStream out(stdout);
    out << "file " << mib << " MiB in " << work.path() << ", best of " << rounds << " rounds, "
        << store << " on loopback\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg(QStringLiteral("piece"), 6)
               .arg(QStringLiteral("direction"), -9)
               .arg(QStringLiteral("ours MB/s"), 10)
               .arg(QStringLiteral("curl MB/s"), 10)
               .arg(QStringLiteral("ours/curl"), 10)
               .arg(QStringLiteral("curl+sync"), 10)
               .arg(QStringLiteral("ours/c+s"), 10);
    int failures = 0;
    for (int chunk : {10000, 32768}) {
        // ours up, curl up, ours down, curl down, curl down into a temporary file synced and
        // renamed
        double best[5] = {0, 0, 0, 0, 0};
        for (int round = 0; round < rounds; ++round) {
            cls_Transfer transfer(transport);
            qint64 pieces = 0;
            QString guid;
            bool ok = false;
            QObject::connect(&transfer, &ITransfer::KiloByteCompleted, [&] { ++pieces; });
            QObject::connect(&transfer, &ITransfer::Uploaded,
                             [&](const QString&, const QString& g) {
                                 guid = g;
                                 ok = true;
                             });
            QObject::connect(&transfer, &ITransfer::Downloaded, [&] { ok = true; });
            QObject::connect(&transfer, &ITransfer::Error,
                             [&](int32_t n, const QString& d, const QString&) {
                                 out << "error " << n << " " << d << "\n";
                             });
            transfer.setChunkSize(chunk);
            transfer.setServerPath(QStringLiteral("127.0.0.1/bench/"));
            transfer.setFileName(source);
            const QString temporary = target + QStringLiteral(".part");
            const double times[5] = {
                timed([&] {
                    transfer.UploadFile();
                    return ok;
                }),
                timed([&] {
                    return run(QStringLiteral("curl"),
                               {QStringLiteral("-sfS"), QStringLiteral("-H"),
                                QStringLiteral("Expect:"), QStringLiteral("-T"), source,
                                base + QStringLiteral("curl.bin")});
                }),
                timed([&] {
                    ok = false;
                    transfer.setSavedGUID(guid);
                    transfer.setFileName(target);
                    transfer.DownloadFile();
                    return ok;
                }),
                timed([&] {
                    return run(QStringLiteral("curl"),
                               {QStringLiteral("-sfS"), QStringLiteral("-o"), target,
                                base + QStringLiteral("curl.bin")});
                }),
                timed([&] {
                    return run(QStringLiteral("curl"),
                               {QStringLiteral("-sfS"), QStringLiteral("-o"), temporary,
                                base + QStringLiteral("curl.bin")}) &&
                           syncAndRename(temporary, target);
                }),
            };
            for (int i = 0; i < 5; ++i) {
                if (times[i] < 0)
                    ++failures;
                else
                    best[i] = qMax(best[i], mb / times[i]);
            }
            QFile::remove(root + QStringLiteral("/bench/") + guid);
            QFile::remove(root + QStringLiteral("/bench/curl.bin"));
            if (pieces != 2 * ((mib << 20) / chunk))
                out << "unexpected progress count " << pieces << "\n";
        }
        const char* names[2] = {"upload", "download"};
        for (size_t d = 0; d < 2; ++d) {
            // An upload writes nothing locally: plain curl is its like.
            const double reference = d == 0 ? best[1] : best[4];
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                       .arg(chunk, 6)
                       .arg(QString::fromLatin1(names[d]), -9)
                       .arg(best[2 * d], 10, 'f', 1)
                       .arg(best[2 * d + 1], 10, 'f', 1)
                       .arg(best[2 * d + 1] > 0 ? best[2 * d] / best[2 * d + 1] : 0.0, 10, 'f', 2)
                       .arg(reference, 10, 'f', 1)
                       .arg(reference > 0 ? best[2 * d] / reference : 0.0, 10, 'f', 2);
        }
    }
    out << "peak resident memory " << QString::number(peakRssMiB(), 'f', 1) << " MiB\n";
    out.flush();
    run(kPeers, {QStringLiteral("stop"), peerDir});
    return failures ? 1 : 0;
}
