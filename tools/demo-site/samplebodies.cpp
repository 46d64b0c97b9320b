/*
 * Reads the store's folders file, picks the file elements with a well-formed GUID, and writes a
 * generated document for each type it knows into "bodies", failing with a message at the first
 * unreadable input or failed write.
 */
#include "tools/demo-site/samplebodies.h"

#include "platform/xml/xmldom.h"
#include "support/docfixtures.h"
#include "tools/demo-site/demosite.h"

#include <QDir>
#include <QFile>

namespace demosite {

bool writeSampleBodies(const QString& dir, QString* error) {
    QFile folders(QDir(dir).filePath(QLatin1String(kFoldersFile)));
    XmlDocument doc;
    // A missing file and unparsable XML give the same message, naming the folders file; error is
    // filled only when the caller passed one.
    if (!folders.open(QIODevice::ReadOnly) || !doc.loadXML(QString::fromUtf8(folders.readAll()))) {
        if (error)
            *error = QStringLiteral("cannot read ") + folders.fileName();
        return false;
    }
    const QDir bodies(QDir(dir).filePath(QStringLiteral("bodies")));
    if (!QDir().mkpath(bodies.path())) {
        if (error)
            *error = QStringLiteral("cannot create ") + bodies.path();
        return false;
    }
    for (const XmlNode& file : doc.getElementsByTagName(QStringLiteral("file"))) {
        const QString guid = file.attribute(QStringLiteral("GUID"));
        // Server object names only: 32 hexadecimal digits.
        if (guid.size() != 32 ||
            !std::all_of(guid.begin(), guid.end(), [](QChar c) { return isxdigit(c.unicode()); }))
            continue;
        // Lowercased, so "PDF" and "pdf" take the same branch; unknown types are skipped by the
        // final continue.
        const QString type = file.attribute(QStringLiteral("Type")).toLower();
        const QString path = bodies.filePath(guid);
        bool ok = true;
        if (type == QLatin1String("pdf"))
            ok = docfixtures::writeLayersPdf(path, 3);
        else if (type == QLatin1String("png"))
            ok = docfixtures::writePng(path, 400, 300);
        else if (type == QLatin1String("tif") || type == QLatin1String("tiff"))
            ok = docfixtures::writeMultiPageTiff(path, 3, 400, 300);
        else if (type == QLatin1String("dxf"))
            ok = docfixtures::writeDxf(path);
        else if (type == QLatin1String("cal"))
            ok = docfixtures::writeCals(path, 800, 600);
        else
            continue;
        // The first failed write ends the call; bodies already written by earlier iterations stay
        // on disk.
        if (!ok) {
            if (error)
                *error = QStringLiteral("cannot write ") + path;
            return false;
        }
    }
    return true;
}

} // namespace demosite
