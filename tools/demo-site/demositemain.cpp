// demo-site [--force] DIR: writes the sample store into DIR, unless DIR holds a store already
// (--force writes it anew, dropping every change made to it). Prints the store's folder.
#include "tools/demo-site/demosite.h"
#ifdef DOCSTORE_SAMPLE_BODIES
#include "tools/demo-site/samplebodies.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: demo-site [--force] DIR\n");
        return 2;
    }
    const QString dir = QDir(args[0]).absolutePath();
    if (force || !demosite::isSite(dir)) {
        QString error;
        if (!demosite::generate(dir, &error)) {
            std::fprintf(stderr, "demo-site: %s\n", qPrintable(error));
            return 1;
        }
#ifdef DOCSTORE_SAMPLE_BODIES
        if (!demosite::writeSampleBodies(dir, &error)) {
            std::fprintf(stderr, "demo-site: %s\n", qPrintable(error));
            return 1;
        }
#endif
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(dir)));
    return 0;
}
