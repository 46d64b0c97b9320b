// bench_viewer_open [ROUNDS]: opening a 50 MB PDF (a vector plan sheet on page 1, then pages of
// incompressible pictures) added to a copy of the sample store, served by the demo's services
// (tools/demo-site/services.sh: nginx and a private session bus with the Transfer and Connector
// programs). Each round starts with an empty cache and measures
//   (a) curl downloading the body from the same nginx into the cache folder, then poppler
//       loading it and rendering page 1 at the pixel size of the viewer window's client area,
//   (b) a control in this process with the default services, the page's answers given by the
//       demo site: OpenWithTessorViewer on the file's row until action 20, then one grab() of
//       the viewer window (the first page drawn).
// Prints a, b and b/a, the best of ROUNDS (5) after one warm-up round (the programs'
// activation). The Connector ticks every 10 ms for those rounds; one round at its default tick
// (one second) is printed beside them for information.
//
// With BENCH_VIEWER_OPEN_STEPS set, each round of (b) prints on stderr when each action was
// raised, when the window was shown and when the grab ended.
//
// Every round runs in a child process of its own bus connection: the parent writes the store,
// starts the services with the tick setting, runs the child and stops them again. Working files
// go to the temporary folder (TMPDIR).
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/frmviewer.h"
#include "docmgmt/model/itemkeys.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"
#include "platform/shell/specialfolders.h"
#include "platform/xml/xmldom.h"
#include "tools/demo-site/demosite.h"
#include "tools/demo-site/sitebodies.h"

#include <poppler-qt6.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QString kGuid = QStringLiteral("B0D1E5C0FFEE4A5E8F0000000000050A");
const QString kName = QStringLiteral("Bench Plan Sheet.pdf");
constexpr qint64 kBodySize = 50LL * 1024 * 1024;

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "bench_viewer_open: %s\n", qPrintable(why));
    std::exit(1);
}

QMap<QString, QString> readEnvFile(const QString& path) {
    QMap<QString, QString> values;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (const qsizetype eq = line.indexOf('='); eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)),
                              QString::fromUtf8(line.mid(eq + 1)));
    return values;
}

// A message box means the open went wrong: the figures would mean nothing.
class NoMessageBoxes : public MsgBoxService {
public:
    int msgBox(const QString& prompt, int, const QString& title) override {
        fail(QStringLiteral("unexpected message box: %1: %2").arg(title, prompt));
    }
};

void emptyFolder(const QString& path) {
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

// ---- the child: the rounds against running services ----

struct Figures {
    double a = 1e300;
    double b = 1e300;
    QSize client;
};

class Round {
public:
    Round(const QString& store, const QString& cache) : m_cache(cache) {
        QString error;
        if (!m_site.load(store, &error))
            fail(QStringLiteral("cannot load the store: ") + error);
        formsServices().install<MsgBoxService>(&m_noBoxes);
        m_ctrl = std::make_unique<DossaroCtrl>(nullptr);
        m_ctrl->InitProperties();
        QObject::connect(m_ctrl.get(), &DossaroCtrl::SendDataToServer,
                         [this](const QVariant& action, const QVariant& data) {
                             respond(action.toInt(), data.toString());
                         });
        // As the page sets them: the folder XML before the user list.
        const demosite::PageSettings& settings = m_site.settings();
        m_ctrl->setProperty("XMLLanguage", m_site.languageXml());
        m_ctrl->setProperty("ServerPath", settings.ServerPath);
        m_ctrl->setProperty("IsAdmin", settings.IsAdmin);
        m_ctrl->setProperty("VCState", settings.VCState);
        m_ctrl->setProperty("modalViewer", false);
        m_ctrl->setProperty("xml", m_site.fullLoad());
        m_ctrl->setProperty("XMLUserList", m_site.userListXml());
        XmlDocument doc;
        doc.loadXML(m_site.fullLoad());
        m_ctrl->LoadListView(
            ItemKey::folder(doc.documentElement().attribute(QStringLiteral("ID"))));
        m_ctrl->resize(1200, 760);
        m_ctrl->show();
        for (const XmlNode& file : doc.documentElement().childElements())
            if (file.nodeName() == QLatin1String("file") &&
                file.attribute(QStringLiteral("GUID")) == kGuid)
                m_fileKey = ItemKey::file(file.attribute(QStringLiteral("ID")));
        if (m_fileKey.isEmpty())
            fail(QStringLiteral("the bench's file is not in the top folder"));
    }

    ~Round() {
        m_ctrl->Terminate();
        m_ctrl.reset();
        formsServices().install<MsgBoxService>(nullptr);
    }

    // (b): milliseconds from the command to the first page grabbed.
    double open(QSize* client) {
        emptyFolder(m_cache);
        // The user's click on the row: selected, then the control's item click.
        KeyedList* list = m_ctrl->views().FileList;
        const ListItem row = list->findItem(m_fileKey);
        if (row.isNull())
            fail(QStringLiteral("no row for the bench's file"));
        list->setSelectedItem(row);
        emit list->ItemClick(row);
        m_sawOpen = false;
        m_opening = true;
        m_sent.clear();
        m_steps.clear();
        const int before = m_ctrl->viewerWindows().count();
        QElapsedTimer& clock = m_clock;
        clock.start();
        m_ctrl->OpenWithTessorViewer();
        // Wakes the loop below, so that its time limit holds when no event comes.
        QTimer wake;
        wake.start(100);
        std::shared_ptr<frmViewer> viewer;
        while (!viewer) {
            if (clock.elapsed() > qint64(10) * 60 * 1000)
                fail(QStringLiteral("the open did not end within ten minutes (requests sent: %1)")
                         .arg(m_sent.join(QLatin1Char(' '))));
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (m_sawOpen && m_ctrl->viewerWindows().count() > before) {
                auto candidate =
                    std::dynamic_pointer_cast<frmViewer>(m_ctrl->viewerWindows().windows().last());
                if (candidate && candidate->window() && candidate->window()->isVisible())
                    viewer = candidate;
            }
        }
        step(QStringLiteral("shown"));
        const QPixmap first = viewer->window()->grab();
        const double ms = clock.nsecsElapsed() / 1e6;
        step(QStringLiteral("grabbed"));
        if (qEnvironmentVariableIsSet("BENCH_VIEWER_OPEN_STEPS"))
            std::fprintf(stderr, "  steps (ms): %s\n", qPrintable(m_steps.join(QLatin1Char(' '))));
        m_opening = false;
        if (first.isNull())
            fail(QStringLiteral("the viewer window gave no picture"));
        *client = viewer->window()->size();
        viewer->window()->close();
        QCoreApplication::processEvents();
        return ms;
    }

private:
    void step(const QString& what) {
        m_steps << QStringLiteral("%1 %2").arg(what).arg(m_clock.nsecsElapsed() / 1e6, 0, 'f', 1);
    }

    void respond(int action, const QString& data) {
        m_sent << QString::number(action);
        if (m_opening)
            step(QString::number(action));
        if (action == 20)
            m_sawOpen = true;
        // 21 also follows the close of the window a round has measured.
        if ((action == 21 && m_opening) || action == 11)
            fail(QStringLiteral("the open failed (action %1): %2").arg(action).arg(data));
        const demosite::Answer answer = m_site.answer(action, data);
        if (!answer.answered)
            fail(QStringLiteral("the site does not answer action %1").arg(action));
        if (!answer.reply)
            return;
        // A request raised while a reply is handled is answered when that reply is done.
        m_pending << *answer.reply;
        if (m_delivering)
            return;
        m_delivering = true;
        while (!m_pending.isEmpty()) {
            const demosite::Reply next = m_pending.takeFirst();
            m_ctrl->ProcessDataFromServer(next.code, next.data);
        }
        m_delivering = false;
    }

    QString m_cache;
    bool m_opening = false; // from the command until the first page is grabbed
    demosite::DemoSite m_site;
    NoMessageBoxes m_noBoxes;
    std::unique_ptr<DossaroCtrl> m_ctrl;
    QString m_fileKey;
    QList<demosite::Reply> m_pending;
    bool m_delivering = false;
    bool m_sawOpen = false;
    QStringList m_sent;
    QElapsedTimer m_clock;
    QStringList m_steps; // with BENCH_VIEWER_OPEN_STEPS: each action's time, on stderr
};

// (a): curl into the cache folder, poppler loads the body and renders page 1 to fit `client`.
double plainOpen(const QString& url, const QString& cache, const QSize& client) {
    emptyFolder(cache);
    const QString target = cache + QLatin1Char('/') + kGuid;
    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("--noproxy"),
                QStringLiteral("*"), QStringLiteral("-o"), target, url});
    if (!curl.waitForFinished(10 * 60 * 1000) || curl.exitStatus() != QProcess::NormalExit ||
        curl.exitCode() != 0)
        fail(QStringLiteral("curl failed: ") + QString::fromLocal8Bit(curl.readAllStandardError()));
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(target);
    if (!doc || doc->isLocked() || doc->numPages() < 1)
        fail(QStringLiteral("poppler cannot load the body"));
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    const QSizeF points = page->pageSizeF();
    const double dpi =
        std::min(client.width() * 72.0 / points.width(), client.height() * 72.0 / points.height());
    const QImage picture = page->renderToImage(dpi, dpi);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (picture.isNull())
        fail(QStringLiteral("poppler rendered nothing"));
    return ms;
}

// Runs 1 warm-up round and `rounds` measured ones; prints "a b width height" on stdout.
int child(int argc, char** argv, const QString& store, int rounds) {
    const auto env = readEnvFile(store + QStringLiteral("/run/services.env"));
    if (env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty())
        fail(QStringLiteral("the services are not running"));
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).toUtf8());
    const QString url = QStringLiteral("http://127.0.0.1:%1/docstore/%2")
                            .arg(env.value(QStringLiteral("DOCSTORE_HTTP_PORT")), kGuid);
    QApplication app(argc, argv);
    const QString cache = shell::internetCacheFolder();
    if (cache.isEmpty())
        fail(QStringLiteral("no cache folder"));
    Figures best;
    {
        Round round(store, cache);
        round.open(&best.client); // the programs' activation
        for (int i = 0; i < rounds; ++i) {
            best.a = std::min(best.a, plainOpen(url, cache, best.client));
            best.b = std::min(best.b, round.open(&best.client));
        }
    }
    emptyFolder(cache);
    std::printf("%.1f %.1f %d %d\n", best.a, best.b, best.client.width(), best.client.height());
    return 0;
}

// ---- the parent: the store, the services, the children ----

// A copy of the sample store with the 50 MB PDF added to its top folder.
void writeStore(const QString& store) {
    QString error;
    if (!demosite::generate(store, &error))
        fail(QStringLiteral("cannot write the sample store: ") + error);
    demosite::BodySpec document;
    document.type = QStringLiteral("pdf");
    document.number = QStringLiteral("A-900");
    document.title = QStringLiteral("Bench Plan Sheet");
    document.targetSize = kBodySize;
    const QString body =
        store + QLatin1Char('/') + demosite::kBodiesFolder + QLatin1Char('/') + kGuid;
    const QString foldersPath = store + QLatin1Char('/') + demosite::kFoldersFile;
    QFile folders(foldersPath);
    XmlDocument doc;
    if (!folders.open(QIODevice::ReadOnly) || !doc.loadXML(QString::fromUtf8(folders.readAll())))
        fail(QStringLiteral("cannot read the store's folders"));
    folders.close();
    XmlNode model;
    qint64 lastId = 0;
    for (const XmlNode& file : doc.documentElement().elementsByTagName(QStringLiteral("file"))) {
        lastId = std::max(lastId, file.attribute(QStringLiteral("ID")).toLongLong());
        if (!model && file.attribute(QStringLiteral("Type")) == QLatin1String("pdf") &&
            file.attribute(QStringLiteral("IsUploaded")) == QLatin1String("True"))
            model = file;
    }
    if (!model)
        fail(QStringLiteral("the sample store holds no PDF"));
    document.id = lastId + 1;
    if (!demosite::writeBody(body, document))
        fail(QStringLiteral("cannot write the PDF"));
    XmlNode added = model.cloneNode(false);
    added.setAttribute(QStringLiteral("ID"), QString::number(document.id));
    added.setAttribute(QStringLiteral("Name"), kName);
    added.setAttribute(QStringLiteral("GUID"), kGuid);
    added.setAttribute(QStringLiteral("Size"), QString::number(QFileInfo(body).size()));
    added.setAttribute(QStringLiteral("VersionNumber"), QStringLiteral("1"));
    added.setAttribute(QStringLiteral("Number"), document.number);
    added.setAttribute(QStringLiteral("Title"), document.title);
    added.setAttribute(QStringLiteral("XRefID"), QString());
    // The current user's own file, plain and not checked out, in the top folder.
    const XmlNode root = doc.documentElement();
    const QString user = root.attribute(QStringLiteral("CurrentUserID"));
    added.setAttribute(QStringLiteral("ParentID"), root.attribute(QStringLiteral("ID")));
    added.setAttribute(QStringLiteral("UserID"), user);
    added.setAttribute(QStringLiteral("OwnerID"), user);
    added.setAttribute(QStringLiteral("AccessType"), QStringLiteral("4095"));
    added.setAttribute(QStringLiteral("ParentAccessType"), QStringLiteral("4095"));
    added.setAttribute(QStringLiteral("FileStatus"), QStringLiteral("ACTIVE"));
    added.setAttribute(QStringLiteral("CheckedOutTo"), QString());
    added.setAttribute(QStringLiteral("CheckedOutToUserID"), QString());
    added.setAttribute(QStringLiteral("WF"), QString());
    added.setAttribute(QStringLiteral("IsFileLinked"), QStringLiteral("0"));
    doc.documentElement().appendChild(added);
    if (!folders.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        folders.write(doc.xml().toUtf8()) < 0)
        fail(QStringLiteral("cannot write the store's folders"));
}

bool services(const QString& command, const QString& store, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QStringList args{command, store};
    if (command == QLatin1String("start"))
        args << QStringLiteral(DOCSTORE_DBUS_SERVICE_DIR);
    p.start(QStringLiteral(DOCSTORE_SOURCE_DIR "/tools/demo-site/services.sh"), args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The rounds at one tick setting (empty: the Connector's default) in a child process.
Figures runRounds(const QString& store, const QString& work, const QString& tickMs, int rounds) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DOCSTORE_CONNECTOR_TICK_MS"));
    if (!tickMs.isEmpty())
        env.insert(QStringLiteral("DOCSTORE_CONNECTOR_TICK_MS"), tickMs);
    env.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
    if (!services(QStringLiteral("start"), store, env))
        fail(QStringLiteral("the services did not start"));
    // No cache setting: the cache folder is the Internet cache folder, where hidden downloads
    // arrive, under a cache location of the run's own.
    const QString sys = work + QStringLiteral("/sys");
    QDir().mkpath(sys);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), work + QStringLiteral("/xdg-cache"));
    env.insert(QStringLiteral("DOCSTORE_SYSTEM_DIR"), sys);
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
            {QStringLiteral("--rounds"), store, QString::number(rounds)});
    const bool ran =
        p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    services(QStringLiteral("stop"), store, env);
    const QList<QByteArray> values = p.readAllStandardOutput().trimmed().split(' ');
    if (!ran || values.size() != 4)
        fail(QStringLiteral("a round failed"));
    Figures f;
    f.a = values[0].toDouble();
    f.b = values[1].toDouble();
    f.client = QSize(values[2].toInt(), values[3].toInt());
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--rounds")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    QTemporaryDir work;
    if (!work.isValid() || rounds <= 0)
        return 2;
    const QString store = work.filePath(QStringLiteral("store"));
    writeStore(store);
    const qint64 size = QFileInfo(store + QStringLiteral("/bodies/") + kGuid).size();

    const Figures fast = runRounds(store, work.path(), QStringLiteral("10"), rounds);
    const Figures slow = runRounds(store, work.path(), QString(), 1);

    std::printf("viewer-open: a %.1f MB PDF, best of %d rounds after one warm-up round\n",
                size / 1048576.0, rounds);
    std::printf("  (a) curl + poppler, page 1 at %d x %d px:             %8.1f ms\n",
                fast.client.width(), fast.client.height(), fast.a);
    std::printf("  (b) the control's open until action 20 + grab, 10 ms tick: %8.1f ms\n", fast.b);
    std::printf("  b/a:                                                 %8.2f\n", fast.b / fast.a);
    std::printf("  (b) at the Connector's default tick, one round:     %8.1f ms  (a %.1f ms)\n",
                slow.b, slow.a);
    return 0;
}
