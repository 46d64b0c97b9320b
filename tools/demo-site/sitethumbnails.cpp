// The sample store's thumbnails: each drawable body's first page, drawn by the same object and
// transform as the upload wizard's, kept beside the bodies as the web server serves them.
#include "tools/demo-site/sitethumbnails.h"

#include "docmgmt/dialogs/cls_image.h"
#include "platform/gdi/picturebox.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <optional>

namespace demosite {

// The name is the MD5 digest of "thumbnail " followed by the body's object name, written as
// uppercase hex. Sixteen digest bytes give 32 digits, and the same body name always gives the same
// thumbnail name.
QString thumbnailName(const QString& guid) {
    return QString::fromLatin1(
        QCryptographicHash::hash(("thumbnail " + guid).toUtf8(), QCryptographicHash::Md5)
            .toHex()
            .toUpper());
}

namespace {

// The first page fitted into 100 x 100 on black, as JPEG of quality 75; empty when the engine
// cannot draw the file.
QByteArray thumbnailOf(const QString& path) {
    cls_Image image;
    // CloseFile runs on the failure path too, before the empty result tells the caller to skip
    // this body.
    if (!image.OpenFile(path, false)) {
        image.CloseFile();
        return {};
    }
    // The bitmap is cleared to colour 0 before drawing, so any part the page does not cover stays
    // black.
    PictureBox bitmap(100, 100);
    bitmap.setBackColor(0);
    bitmap.Cls();
    // The drawing box is the whole bitmap, starting at its top-left corner, with background 0.
    int32_t width = 100, height = 100, top = 0, left = 0, background = 0;
    image.Draw(&bitmap, width, height, top, left, background);
    // The source is closed before encoding because the drawn pixels now live in the bitmap alone.
    image.CloseFile();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode also gives an empty result, which drawThumbnails treats like a body that
    // cannot be drawn.
    if (!bitmap.image().save(&buffer, "JPEG", 75))
        return {};
    return bytes;
}

// Declared here so that writeThumbnails can wrap it before its definition further down.
bool drawThumbnails(const QString& bodiesFolder, XmlDocument& folders, QString* error);

} // namespace

bool withGuiApplication(const std::function<bool()>& body, QString* error) {
    // Holds an application only when this call had to make one; it is destroyed when the call
    // returns.
    std::optional<QGuiApplication> app;
    if (!QCoreApplication::instance()) {
        // A platform the caller already named is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // These are static because the application keeps referring to argc and argv for as long as
        // it lives.
        static int argc = 1;
        static char name[] = "demo-site";
        static char* argv[] = {name, nullptr};
        app.emplace(argc, argv);
    } else if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (error)
            *error = QStringLiteral("drawing the sample needs a GUI application");
        return false;
    }
    return body();
}

bool writeThumbnails(const QString& bodiesFolder, XmlDocument& folders, QString* error) {
    // The same error pointer goes to both layers; the wrapper sets it only when it refuses to run
    // the body.
    return withGuiApplication([&] { return drawThumbnails(bodiesFolder, folders, error); }, error);
}

namespace {

bool drawThumbnails(const QString& bodiesFolder, XmlDocument& folders, QString* error) {
    const QDir bodies(bodiesFolder);
    for (XmlNode file : folders.getElementsByTagName(QStringLiteral("file"))) {
        const QString guid = file.attribute(QStringLiteral("GUID"));
        // TNGUID is emptied first, so a file that is skipped below never keeps an older thumbnail
        // name.
        file.setAttribute(QStringLiteral("TNGUID"), QString());
        if (guid.isEmpty() || !QFile::exists(bodies.filePath(guid)))
            continue;
        const QByteArray jpeg = thumbnailOf(bodies.filePath(guid));
        if (jpeg.isEmpty())
            continue;
        const QString name = thumbnailName(guid);
        // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
        // no partial thumbnail under the name.
        QSaveFile out(bodies.filePath(name));
        // The loop stops at the first failure. Thumbnails written before it stay on disk, and
        // their TNGUID values stay set in the document.
        if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size() || !out.commit()) {
            if (error)
                *error = QStringLiteral("cannot write ") + out.fileName();
            return false;
        }
        // TNGUID is set only after the commit succeeds.
        file.setAttribute(QStringLiteral("TNGUID"), name);
    }
    return true;
}

} // namespace

} // namespace demosite
