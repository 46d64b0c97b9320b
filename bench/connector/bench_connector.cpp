// bench_connector [FILES [KIB [ROUNDS]]]: uploads and downloads a batch (200 files of 256 KiB by
// default) through the Connector program on a private session bus against the nginx peer, and the
// same batch through cls_Connector and cls_Transfer in this process, then prints both times and the
// ratio, the best of ROUNDS (4) runs of each, taking turns to go first. The timer's wait is left
// out of both: the program ticks every millisecond, and the in-process object is ticked directly.
#include "connector/cls_connector.h"
#include "connector/connectorproxy.h"
#include "platform/automation/vbarray.h"
#include "transfer/cls_transfer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "../common/benchpeers.h"

namespace {

using benchpeers::readEnvFile;
using benchpeers::run;
using benchpeers::Support;

// Gives cls_Connector plain cls_Transfer objects made in this process, so no bus is involved on
// this side.
class InProcessTransfers : public ITransferFactory {
public:
    std::unique_ptr<ITransfer> create() override { return std::make_unique<cls_Transfer>(); }
};

// Sources and targets are matched by index; each side gets its own server path and target folder,
// so the two runs never overwrite each other's files.
struct Batch {
    QStringList sources;
    QStringList targets;
    QString serverPath;
};

// Both sides get identical settings, including the ChunkSize of 10000 named in the printed
// heading.
void configure(IConnector& c, const QString& serverPath) {
    c.setProxyPassword(QString());
    c.setProxyUser(QString());
    c.setServerPath(serverPath);
    c.setIsUsingSSL(false);
    c.setChunkSize(10000);
}

struct Times {
    double upload = 0;
    double download = 0;
    int errors = 0;
};

// Each direction is timed as a single tick() call. The GUIDs gathered from FileUploaded during the
// upload tick become the SavedGUIDs for the download, in the order they were signalled.
Times inProcess(const Batch& batch) {
    InProcessTransfers transfers;
    cls_Connector c(transfers);
    Times t;
    QStringList guids;
    QObject::connect(&c, &IConnector::FileUploaded,
                     [&](const QString&, const QString& g) { guids << g; });
    QObject::connect(&c, &IConnector::Error, [&] { ++t.errors; });
    configure(c, batch.serverPath);
    c.setFiles(QVariant::fromValue(VbStringArray(batch.sources, 1)));
    c.setStartUpload(true);
    QElapsedTimer clock;
    clock.start();
    c.tick();
    t.upload = clock.nsecsElapsed() / 1e9;
    c.setFiles(QVariant::fromValue(VbStringArray(batch.targets, 1)));
    c.setSavedGUIDs(QVariant::fromValue(VbStringArray(guids, 1)));
    c.setStartDownload(true);
    clock.restart();
    c.tick();
    t.download = clock.nsecsElapsed() / 1e9;
    return t;
}

// The program works on its own, so the clock starts before the start property is set and stops
// only once the signals have counted up to the batch size.
Times outOfProcess(const Batch& batch) {
    ConnectorBusFactory factory;
    std::unique_ptr<IConnector> c = factory.create();
    Times t;
    QStringList guids;
    int downloaded = 0;
    QObject::connect(c.get(), &IConnector::FileUploaded,
                     [&](const QString&, const QString& g) { guids << g; });
    QObject::connect(c.get(), &IConnector::FileDownloaded, [&] { ++downloaded; });
    QObject::connect(c.get(), &IConnector::Error, [&] { ++t.errors; });
    // Returns once the condition holds or the first error arrives, so after an error the time
    // measured runs only up to that error; the count of errors then fails the run.
    const auto waitFor = [&](const std::function<bool()>& done) {
        while (!done() && t.errors == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };
    configure(*c, batch.serverPath);
    c->setFiles(QVariant::fromValue(VbStringArray(batch.sources, 1)));
    QElapsedTimer clock;
    clock.start();
    c->setStartUpload(true);
    waitFor([&] { return guids.size() == batch.sources.size(); });
    t.upload = clock.nsecsElapsed() / 1e9;
    c->setFiles(QVariant::fromValue(VbStringArray(batch.targets, 1)));
    c->setSavedGUIDs(QVariant::fromValue(VbStringArray(guids, 1)));
    clock.restart();
    c->setStartDownload(true);
    waitFor([&] { return downloaded == batch.targets.size(); });
    t.download = clock.nsecsElapsed() / 1e9;
    return t;
}

} // namespace

int main(int argc, char** argv) {
    // A value that is not a number reads as 0 and ends the run with status 2 below.
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int kib = argc > 2 ? QByteArray(argv[2]).toInt() : 256;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 4;
    QTemporaryDir work;
    if (!work.isValid() || files <= 0 || kib <= 0 || rounds <= 0)
        return 2;
    const QString peerDir = work.filePath("nginx");
    const QString busDir = work.filePath("bus");
    if (!run(Support + "/peers.sh", {"start-nginx", peerDir})) {
        std::fprintf(stderr, "cannot start the nginx peer\n");
        return 1;
    }
    QProcessEnvironment busEnv = QProcessEnvironment::systemEnvironment();
    // A one-millisecond tick keeps the program's own timer wait small, since that wait is left out
    // of the comparison.
    busEnv.insert("DOCSTORE_CONNECTOR_TICK_MS", "1");
    if (!run(Support + "/private-bus.sh", {"start", busDir, DOCSTORE_DBUS_SERVICE_DIR}, busEnv)) {
        run(Support + "/peers.sh", {"stop", peerDir});
        std::fprintf(stderr, "cannot start the private bus\n");
        return 1;
    }
    const auto peer = readEnvFile(peerDir + "/peer.env");
    const QString port = peer.value("NGINX_HTTP_PORT");
    // Set before the session bus is first used, so that sessionBus() connects to the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + busDir + "/socket").toUtf8());
    qputenv("DOCSTORE_HTTP_PORT", port.toUtf8());
    qputenv("no_proxy", "127.0.0.1,localhost");

    int status = 0;
    {
        QCoreApplication app(argc, argv);
        // The argument of UpdateActivationEnvironment is a string-to-string map, which must be
        // registered before it can be sent.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        // The bus was started without the peer's port, so the environment of programs it starts
        // for this client is updated here; without it, the Connector program would not be started
        // with DOCSTORE_HTTP_PORT and no_proxy.
        QDBusMessage env =
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "UpdateActivationEnvironment");
        env << QVariant::fromValue(QMap<QString, QString>{{"DOCSTORE_HTTP_PORT", port},
                                                          {"no_proxy", "127.0.0.1,localhost"}});
        QDBusConnection::sessionBus().call(env);

        QDir(work.path()).mkpath("src");
        QDir(work.path()).mkpath("in");
        QDir(work.path()).mkpath("out");
        Batch inBatch{{}, {}, "127.0.0.1/benchin/"};
        Batch outBatch{{}, {}, "127.0.0.1/benchout/"};
        // The buffer is refilled with random 32-bit words for every file, so no two files share
        // content; its size is always a multiple of 4 because it is kib times 1024.
        QByteArray body(qsizetype(kib) * 1024, '\0');
        for (int i = 1; i <= files; ++i) {
            for (qsizetype b = 0; b < body.size(); b += 4)
                *reinterpret_cast<quint32*>(body.data() + b) =
                    QRandomGenerator::global()->generate();
            const QString source = work.filePath(QStringLiteral("src/%1.bin").arg(i));
            QFile f(source);
            f.open(QIODevice::WriteOnly);
            f.write(body);
            inBatch.sources << source;
            outBatch.sources << source;
            inBatch.targets << work.filePath(QStringLiteral("in/%1.bin").arg(i));
            outBatch.targets << work.filePath(QStringLiteral("out/%1.bin").arg(i));
        }

        Times in, out;
        for (int round = 0; round < rounds; ++round) {
            // Alternate which one goes first, so that neither always pays for the other's
            // leftovers (page cache, write-back).
            Times i, o;
            if (round % 2 == 0) {
                i = inProcess(inBatch);
                o = outOfProcess(outBatch);
            } else {
                o = outOfProcess(outBatch);
                i = inProcess(inBatch);
            }
            // The first round sets the times and later rounds keep the smaller ones, while errors
            // are added up over every round.
            const auto best = [round](Times& into, const Times& t) {
                into.upload = round ? std::min(into.upload, t.upload) : t.upload;
                into.download = round ? std::min(into.download, t.download) : t.download;
                into.errors += t.errors;
            };
            best(in, i);
            best(out, o);
        }
        int mismatches = 0;
        // Each source is compared with both of its downloads, so a file can add up to 2 to the
        // count.
        for (int i = 0; i < files; ++i) {
            QFile a(inBatch.sources[i]), b(outBatch.targets[i]), c(inBatch.targets[i]);
            a.open(QIODevice::ReadOnly), b.open(QIODevice::ReadOnly), c.open(QIODevice::ReadOnly);
            const QByteArray original = a.readAll();
            mismatches += (original != b.readAll()) + (original != c.readAll());
        }
        std::printf("batch: %d files of %d KiB, ChunkSize 10000, nginx on loopback, best of %d\n",
                    files, kib, rounds);
        std::printf("%-28s %10s %10s %10s\n", "", "upload s", "download s", "total s");
        std::printf("%-28s %10.3f %10.3f %10.3f\n", "in process (cls_Connector)", in.upload,
                    in.download, in.upload + in.download);
        std::printf("%-28s %10.3f %10.3f %10.3f\n", "Connector program (bus)", out.upload,
                    out.download, out.upload + out.download);
        // The 1.25 goal is only printed; the exit status depends on errors and differing files
        // alone.
        std::printf("%-28s %10.3f %10.3f %10.3f   (goal: at most 1.25)\n", "ratio bus / in process",
                    out.upload / in.upload, out.download / in.download,
                    (out.upload + out.download) / (in.upload + in.download));
        std::printf("errors: %d in process, %d over the bus; files differing: %d\n", in.errors,
                    out.errors, mismatches);
        status = (in.errors || out.errors || mismatches) ? 1 : 0;
    }
    // The bus and the peer are stopped after the application object has been destroyed at the end
    // of the block above.
    run(Support + "/private-bus.sh", {"stop", busDir});
    run(Support + "/peers.sh", {"stop", peerDir});
    return status;
}
