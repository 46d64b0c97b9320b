// page-host: the stand-in for the page that hosts a control.
//   page-host [--offscreen] [--control NAME] [--site DIR] [SCRIPT]
// The script is read from SCRIPT, or from standard input when it is absent or "-". The exit
// status is 0 when the script ran to its end, 1 when a line could not be run, 2 for a bad
// command line.
#include "hostables.h"
#include "pagehost.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

int usage(const char* message) {
    std::fprintf(stderr,
                 "page-host: %s\nusage: page-host [--offscreen] [--control NAME] "
                 "[--site DIR] [SCRIPT]\n",
                 message);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool offscreen = false;
    QString controlName = QStringLiteral("dossaro");
    QString site = QStringLiteral(".");
    QString script = QStringLiteral("-");
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--offscreen")) {
            offscreen = true;
        } else if (arg == QLatin1String("--control") || arg == QLatin1String("--site")) {
            if (i + 1 >= argc)
                return usage("an option lacks its value");
            (arg == QLatin1String("--control") ? controlName : site) =
                QString::fromLocal8Bit(argv[++i]);
        } else if (arg.startsWith(QLatin1String("--")) || haveScript) {
            return usage("unknown argument");
        } else {
            script = arg;
            haveScript = true;
        }
    }
    if (offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("page-host"));

    const Hostable* hostable = findHostable(controlName);
    if (!hostable)
        return usage("unknown control");

    QFile input;
    const bool fromStdin = script == QLatin1String("-");
    if (fromStdin ? !input.open(stdin, QIODevice::ReadOnly)
                  : (input.setFileName(script), !input.open(QIODevice::ReadOnly)))
        return usage("cannot read the script");

    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly))
        return 2;
    QTextStream out(&output);

    int status = 0;
    {
        PageHost host(*hostable, QDir(site), out);
        while (!input.atEnd()) {
            const QString line = QString::fromUtf8(input.readLine());
            if (!host.runLine(line)) {
                status = 1;
                break;
            }
        }
    }
    out.flush();
    return status;
}
