// The upload wizard's thumbnail making: 200 files of a temporary folder (a third each PDFs of
// three pages, PNGs and three-page TIFFs, made by the tests' document generator) put through
// AppendThumbnails until the last "~TN" is written (the thumbnails' Connector does nothing here),
// against the same first pages rendered and scaled to fit 100 x 100 directly (poppler's
// renderToImage at the fitting resolution, QImageReader with a scaled size) and written as JPEG
// 75 the same way. Then the same files stored through the Connector program (bus activation on a
// private bus) against the nginx peer, from the Upload press to the last new file handed over (a
// host answering GetNextNewFile at once; thumbnails excluded), against the bare Connector batch
// of the same files. Each the best of several runs; the ratios wizard / direct (goal: at most
// 1.2) and wizard / bare (goal: at most 1.15). The upload figure is skipped, saying so, when the
// peer or the bus cannot start.
#include "connector/connectorproxy.h"
#include "connector/iconnector.h"
#include "docmgmt/dialogs/frmupload.h"
#include "kit/cls_language.h"
#include "platform/automation/vbarray.h"
#include "platform/forms/keyedlist.h"
#include "platform/shell/paths.h"
#include "platform/shell/specialfolders.h"
#include "support/docfixtures.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <poppler-qt6.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "../common/benchpeers.h"

namespace {

constexpr int kFiles = 200;
constexpr int kRuns = 3;

class Host : public IUploadHost {
public:
    bool vcStateOn() const override { return false; }
    QString currentXml() const override { return QStringLiteral("<folder ID=\"5\"/>"); }
    QStringList uploadedFiles() const override { return {}; }
    int32_t addThumbnail(const QString&, const QString&) override { return 0; }
};

// Takes the thumbnails and stores nothing.
class IdleConnector : public IConnector {
public:
    void CleanUpAll() override {}
    void setServerPath(const QString&) override {}
    void setFiles(const QVariant&) override {}
    void setSavedGUIDs(const QVariant&) override {}
    void setStartUpload(bool) override {}
    void setStartDownload(bool) override {}
    void setStartDelete(bool) override {}
    void setCancelUpload(bool) override {}
    void setCancelDownload(bool) override {}
    void setIsUsingSSL(bool) override {}
    void setChunkSize(int32_t) override {}
    void setProxyUser(const QString&) override {}
    void setProxyPassword(const QString&) override {}
};

// The first page fitted into 100 x 100 on black, written as JPEG 75.
void directThumbnail(const QString& path, const QString& out) {
    QImage page;
    if (path.endsWith(QLatin1String(".pdf"))) {
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
        std::unique_ptr<Poppler::Page> first = doc ? doc->page(0) : nullptr;
        if (!first)
            return;
        const QSizeF size = first->pageSizeF();
        const double dpi = 72.0 * 100.0 / std::max(size.width(), size.height());
        page = first->renderToImage(dpi, dpi);
    } else {
        QImageReader reader(path);
        const QSize size = reader.size();
        reader.setScaledSize(size.scaled(100, 100, Qt::KeepAspectRatio));
        page = reader.read();
    }
    QImage thumbnail(100, 100, QImage::Format_RGB32);
    thumbnail.fill(Qt::black);
    QPainter(&thumbnail).drawImage(0, 0, page);
    thumbnail.save(out, "JPEG", 75);
}

// Runs the event loop until done or the time is up; false on the time.
bool waitFor(const std::function<bool()>& done, int ms = 120000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The bare batch: one Connector, the files, StartUpload, until the last one is stored.
qint64 bareUpload(const QStringList& paths, const QString& serverPath) {
    std::unique_ptr<IConnector> c = ConnectorBusFactory().create();
    int stored = 0, errors = 0;
    QObject::connect(c.get(), &IConnector::FileUploaded, [&] { ++stored; });
    QObject::connect(c.get(), &IConnector::Error, [&] { ++errors; });
    c->setChunkSize(10000);
    c->setIsUsingSSL(false);
    c->setFiles(QVariant::fromValue(VbStringArray(paths, 1)));
    c->setServerPath(serverPath);
    QElapsedTimer clock;
    clock.start();
    c->setStartUpload(true);
    if (!waitFor([&] { return stored + errors >= paths.size(); }) || errors)
        return -1;
    return clock.nsecsElapsed();
}

// The wizard's run: from the Upload press to the last NewFile, each answered at once.
qint64 wizardUpload(const QStringList& paths, const QString& serverPath, IUploadHost& host,
                    const LanguagePtr& language) {
    auto wizard = std::make_shared<frmUpload>();
    QPointer<frmUpload> target(wizard.get());
    int newFiles = 0, errors = 0;
    wizard->Parent = &host;
    wizard->settings.ChunkSize = 10000;
    wizard->settings.LanguageObject = language;
    wizard->newConnector = [] {
        return std::shared_ptr<IConnector>(ConnectorBusFactory().create());
    };
    wizard->RaiseError = [&](const QString&) { ++errors; };
    wizard->NewFile = [&, target](const QString&) {
        // The last one is not answered: that answer would start the thumbnails.
        if (++newFiles < paths.size())
            QTimer::singleShot(0, target, [target] { target->GetNextNewFile(); });
    };
    wizard->Height();
    wizard->settings.ServerPath = serverPath;
    wizard->ParentFolderID = QStringLiteral("5");
    wizard->UploadList1_Drop(paths);
    for (int i = 0; i < 4 && wizard->currentPage() < 4; ++i)
        wizard->cmdNav_Click(3);
    wizard->SetNextNumber(QStringLiteral("D-1"));
    wizard->cmdNav_Click(3);
    if (wizard->currentPage() != 5)
        return -1;
    QElapsedTimer clock;
    clock.start();
    wizard->cmdNav_Click(4);
    if (!waitFor([&] { return newFiles >= paths.size() || errors; }) || errors)
        return -1;
    const qint64 elapsed = clock.nsecsElapsed();
    wizard->Unload();
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir, cache, direct;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        const QString base = dir.filePath(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')));
        bool ok = false;
        switch (i % 3) {
        case 0:
            paths << base + ".pdf";
            ok = docfixtures::writePdf(paths.last(),
                                       {QSizeF(595, 842), QSizeF(595, 842), QSizeF(595, 842)});
            break;
        case 1:
            paths << base + ".png";
            ok = docfixtures::writePng(paths.last(), 1200, 900);
            break;
        default:
            paths << base + ".tif";
            ok = docfixtures::writeMultiPageTiff(paths.last(), 3, 1200, 900);
            break;
        }
        if (!ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(paths.last()));
            return 1;
        }
    }

    Host host;
    auto language = std::make_shared<cls_Language>();
    language->SetLanguageStrings(QStringLiteral("<Lang/>"));
    QString newFiles = QStringLiteral("<NewFile NextSequentialNumber=\"0\">");
    for (const QString& path : paths)
        newFiles += QStringLiteral("<file Name=\"%1\" IsUploaded=\"True\"/>")
                        .arg(QFileInfo(path).fileName());
    newFiles += QStringLiteral("</NewFile>");

    qint64 wizardBest = -1, directBest = -1;
    for (int run = 0; run < kRuns; ++run) {
        auto wizard = std::make_shared<frmUpload>();
        wizard->Parent = &host;
        wizard->settings.ChunkSize = 10000;
        wizard->settings.LanguageObject = language;
        wizard->newConnector = [] { return std::make_shared<IdleConnector>(); };
        wizard->Height();
        wizard->UploadList1_Drop(paths);
        wizard->SetNextNumber(QStringLiteral("D-1"));
        if (wizard->window()->UploadList4->count() != kFiles) {
            std::fprintf(stderr, "the details list holds %d rows\n",
                         wizard->window()->UploadList4->count());
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        wizard->AppendThumbnails(newFiles);
        const qint64 elapsed = timer.nsecsElapsed();
        if (!QFile::exists(shell::joinPath(shell::internetCacheFolder(),
                                           QFileInfo(paths.last()).fileName() + "~TN"))) {
            std::fprintf(stderr, "the last thumbnail was not written\n");
            return 1;
        }
        wizardBest = wizardBest < 0 ? elapsed : std::min(wizardBest, elapsed);
        wizard->Unload();

        timer.restart();
        for (const QString& path : paths)
            directThumbnail(path, direct.filePath(QFileInfo(path).fileName() + "~TN"));
        const qint64 directElapsed = timer.nsecsElapsed();
        directBest = directBest < 0 ? directElapsed : std::min(directBest, directElapsed);
    }
    std::printf(
        "thumbnails of %d files: wizard %.1f ms, direct %.1f ms, ratio %.2f (goal <= 1.2)\n",
        kFiles, wizardBest / 1e6, directBest / 1e6, double(wizardBest) / directBest);

    // The upload figure, against the nginx peer through the Connector program on a private bus.
    using namespace benchpeers;
    QTemporaryDir work;
    const QString peerDir = work.filePath("nginx"), busDir = work.filePath("bus");
    if (!run(Support + "/peers.sh", {"start-nginx", peerDir})) {
        std::printf("upload run: skipped, the nginx peer cannot start\n");
        return 0;
    }
    if (!run(Support + "/private-bus.sh", {"start", busDir, DOCSTORE_DBUS_SERVICE_DIR})) {
        run(Support + "/peers.sh", {"stop", peerDir});
        std::printf("upload run: skipped, the private bus cannot start\n");
        return 0;
    }
    const QString port = readEnvFile(peerDir + "/peer.env").value("NGINX_HTTP_PORT");
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + busDir + "/socket").toUtf8());
    qputenv("DOCSTORE_HTTP_PORT", port.toUtf8());
    qputenv("no_proxy", "127.0.0.1,localhost");
    qint64 bareBest = -1, runBest = -1;
    {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage env =
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "UpdateActivationEnvironment");
        env << QVariant::fromValue(QMap<QString, QString>{{"DOCSTORE_HTTP_PORT", port},
                                                          {"no_proxy", "127.0.0.1,localhost"}});
        bus.call(env);
        for (int run = 0; run < kRuns; ++run) {
            const qint64 bare = bareUpload(paths, "127.0.0.1/benchbare/");
            const qint64 wizard = wizardUpload(paths, "127.0.0.1/benchwizard/", host, language);
            if (bare < 0 || wizard < 0) {
                std::printf("upload run: a transfer failed\n");
                bareBest = runBest = -1;
                break;
            }
            bareBest = bareBest < 0 ? bare : std::min(bareBest, bare);
            runBest = runBest < 0 ? wizard : std::min(runBest, wizard);
        }
    }
    if (bareBest > 0)
        std::printf("upload of %d files: wizard %.1f ms, bare Connector %.1f ms, ratio %.2f (goal "
                    "<= 1.15)\n",
                    kFiles, runBest / 1e6, bareBest / 1e6, double(runBest) / bareBest);
    run(Support + "/private-bus.sh", {"stop", busDir});
    run(Support + "/peers.sh", {"stop", peerDir});
    return bareBest > 0 ? 0 : 1;
}
