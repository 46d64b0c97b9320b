// demo-site [--force] [--mode N] [--vc yes|no] [--admin yes|no] DIR: writes the sample store
// into DIR, unless DIR holds a store already (--force, or a store of an older format, writes it
// anew, dropping every change made to it; a store kept takes this build's language texts);
// --mode keeps display mode N (0 to 3), --vc whether version control is on and --admin whether
// the user is an administrator in the store's page settings. Prints the store's folder.
#include "tools/demo-site/demosite.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // The thumbnails are drawn with texts: a GUI application, offscreen unless a platform is named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    int mode = -1;
    if (const qsizetype at = args.indexOf(QStringLiteral("--mode")); at >= 0) {
        bool ok = false;
        mode = at + 1 < args.size() ? args[at + 1].toInt(&ok) : -1;
        if (!ok || mode < 0 || mode > 3) {
            std::fprintf(stderr, "demo-site: --mode takes 0, 1, 2 or 3\n");
            return 2;
        }
        args.remove(at, 2);
    }
    // --vc and --admin take yes or no.
    QList<QPair<QString, QJsonValue>> switches;
    for (const char* name : {"--vc", "--admin"}) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        if (at < 0)
            continue;
        const QString value = at + 1 < args.size() ? args[at + 1] : QString();
        if (value != QLatin1String("yes") && value != QLatin1String("no")) {
            std::fprintf(stderr, "demo-site: %s takes yes or no\n", name);
            return 2;
        }
        const bool on = value == QLatin1String("yes");
        if (QLatin1String(name) == QLatin1String("--vc"))
            switches.append(
                {QStringLiteral("VCState"), on ? QStringLiteral("Yes") : QStringLiteral("No")});
        else
            switches.append({QStringLiteral("IsAdmin"), on});
        args.remove(at, 2);
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr,
                     "usage: demo-site [--force] [--mode N] [--vc yes|no] [--admin yes|no] DIR\n");
        return 2;
    }
    const QString dir = QDir(args[0]).absolutePath();
    const bool older = demosite::isSite(dir) && demosite::storeFormat(dir) < demosite::kStoreFormat;
    if (older)
        std::fprintf(stderr, "demo-site: %s holds a store of an older format; writing it anew\n",
                     qPrintable(dir));
    if (force || older || !demosite::isSite(dir)) {
        QString error;
        if (!demosite::generate(dir, &error)) {
            std::fprintf(stderr, "demo-site: %s\n", qPrintable(error));
            return 1;
        }
    } else if (QString error; !demosite::refreshLanguage(dir, &error)) {
        // A kept store takes this build's texts; what the user changed in it stays.
        std::fprintf(stderr, "demo-site: %s\n", qPrintable(error));
        return 1;
    }
    if (mode >= 0) {
        QString error;
        if (!demosite::setDisplayMode(dir, mode, &error)) {
            std::fprintf(stderr, "demo-site: %s\n", qPrintable(error));
            return 1;
        }
    }
    for (const auto& [name, value] : switches) {
        QString error;
        if (!demosite::setPageSetting(dir, name, value, &error)) {
            std::fprintf(stderr, "demo-site: %s\n", qPrintable(error));
            return 1;
        }
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(dir)));
    return 0;
}
