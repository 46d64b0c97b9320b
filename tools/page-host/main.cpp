// page-host: the stand-in for the page that hosts a control.
//   page-host [--offscreen] [--wait] [--control NAME] [--site DIR] [--screenshot PATH] [SCRIPT]
// The script is read from SCRIPT, or from standard input when it is absent or "-". When DIR
// holds a demo store, the store answers the control's requests; then standard input is read only
// when SCRIPT is "-", and without a script the window stays until it is closed. --screenshot
// saves a PNG of the window once the store is loaded and the script has run, and ends. The exit
// status is 0 when the script ran to its end, 1 when a line could not be run (or the store or
// the screenshot failed), 2 for a bad command line. --wait keeps the window open for a user
// once the script has run, until it is closed. Closing the window ends the control (its viewer
// windows close with it, each with its own close step) and then the program.
#include "dialogshostable.h"
#include "hostables.h"
#include "pagehost.h"
#include "sitehost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

int usage(const char* message) {
    std::fprintf(stderr,
                 "page-host: %s\nusage: page-host [--offscreen] [--wait] [--control NAME] "
                 "[--site DIR] [--screenshot PATH] [SCRIPT]\n",
                 message);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool offscreen = false;
    bool wait = false;
    QString controlName = QStringLiteral("dossaro");
    QString site = QStringLiteral(".");
    QString script = QStringLiteral("-");
    QString screenshot;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--offscreen")) {
            offscreen = true;
        } else if (arg == QLatin1String("--wait")) {
            wait = true;
        } else if (arg == QLatin1String("--control") || arg == QLatin1String("--site") ||
                   arg == QLatin1String("--screenshot")) {
            if (i + 1 >= argc)
                return usage("an option lacks its value");
            (arg == QLatin1String("--control") ? controlName
             : arg == QLatin1String("--site")  ? site
                                               : screenshot) = QString::fromLocal8Bit(argv[++i]);
        } else if (arg.startsWith(QLatin1String("--")) || haveScript) {
            return usage("unknown argument");
        } else {
            script = arg;
            haveScript = true;
        }
    }
    // Qt's offscreen screen is 800 x 800 pixels unless a file describes it: page-host gives it a
    // desktop's size, on which the windows keep the sizes they take on a display. A caller that
    // names the offscreen platform with options of its own keeps its screen.
    QTemporaryFile offscreenScreen(QDir(QDir::tempPath()).filePath("page-host-screen-XXXXXX.json"));
    if (offscreen &&
        !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen:"))) {
        const QByteArray screen =
            R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1920, "height": 1200}]})";
        const bool described = !offscreenScreen.fileName().contains(QLatin1Char(':')) &&
                               offscreenScreen.open() && offscreenScreen.write(screen) > 0 &&
                               offscreenScreen.flush();
        qputenv("QT_QPA_PLATFORM",
                described ? "offscreen:configfile=" + QFile::encodeName(offscreenScreen.fileName())
                          : QByteArray("offscreen"));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("page-host"));
    // What a user reads where a box or a window has no title of its own.
    QApplication::setApplicationDisplayName(QStringLiteral("DocStore"));

    const Hostable* hostable = findHostable(controlName);
    if (!hostable)
        return usage("unknown control");

    std::optional<demosite::DemoSite> store;
    if (controlName == QLatin1String("dialogs") && demosite::isSite(site)) {
        // The dialogs take the store's language; nothing else of the store is served here.
        demosite::DemoSite dialogsSite;
        QString error;
        if (!dialogsSite.load(site, &error)) {
            std::fprintf(stderr, "page-host: %s\n", qPrintable(error));
            return 1;
        }
        setDialogsLanguageXml(dialogsSite.languageXml());
        setDialogsFolderXml(dialogsSite.storeXml());
    } else if (demosite::isSite(site) && controlName != QLatin1String("viewer")) {
        // The viewer takes only the store's language from a demo store (its hostable reads it).
        if (controlName != QLatin1String("dossaro"))
            return usage("a demo store is shown with the document-management control");
        QString error;
        store.emplace();
        if (!store->load(site, &error)) {
            std::fprintf(stderr, "page-host: %s\n", qPrintable(error));
            return 1;
        }
    }
    const bool runScript = haveScript || !store;

    QFile input;
    const bool fromStdin = script == QLatin1String("-");
    if (runScript && (fromStdin ? !input.open(stdin, QIODevice::ReadOnly)
                                : (input.setFileName(script), !input.open(QIODevice::ReadOnly))))
        return usage("cannot read the script");

    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly))
        return 2;
    QTextStream out(&output);

    int status = 0;
    {
        PageHost host(*hostable, QDir(site), out);
        std::unique_ptr<SiteHost> siteHost;
        if (store)
            siteHost = std::make_unique<SiteHost>(*hostable, host, std::move(*store));
        host.show();
        if (siteHost)
            siteHost->start();
        const auto nextLine = [&]() -> std::optional<QString> {
            if (!runScript || input.atEnd())
                return std::nullopt;
            return QString::fromUtf8(input.readLine());
        };
        host.setLineSource(nextLine);
        while (const std::optional<QString> line = nextLine()) {
            if (!host.runLine(*line) || host.failed()) {
                status = 1;
                break;
            }
        }
        if (!screenshot.isEmpty()) {
            QCoreApplication::processEvents();
            if (!host.window()->grab().save(screenshot, "PNG")) {
                std::fprintf(stderr, "page-host: cannot write %s\n", qPrintable(screenshot));
                status = 1;
            }
        } else if ((!runScript || wait) && host.window()->isVisible()) {
            // Closing the page's window ends the program, whatever other windows are open:
            // the control's end has closed its own.
            host.setOnClosed([] {
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            });
            host.useDesktopServices();
            status = app.exec();
        }
    }
    out.flush();
    return status;
}
