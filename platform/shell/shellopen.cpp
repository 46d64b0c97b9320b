/*
 * Implements the desktop shell service. openFile checks the file and its type's association before
 * handing a file URL to the desktop, and openUrl accepts only http and https addresses.
 * chooseProgram tries the desktop portal's chooser before the picker set through setProgramPicker.
 * Each outside step goes through Backend, whose real members desktopBackend builds; the desktop
 * shell itself is made once, on first use.
 */
#include "platform/shell/shellopen.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcShell, "docstore.shell")

namespace {

constexpr int kMimeQueryTimeoutMs = 5000;
constexpr int kPortalTimeoutMs = 10000;

shell::ProgramPicker& picker() {
    // One shared picker, read at every call, so a picker set after the desktop shell was built
    // still takes effect.
    static shell::ProgramPicker p;
    return p;
}

// The portal's OpenURI.OpenFile with "ask": the desktop's own chooser of a program for the file.
// The file goes to the portal as an open descriptor, never as a path it would resolve itself.
bool portalOpenFile(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenFile"));
    // No parent window is named; "ask" requests the chooser rather than the default program.
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(file.handle()))
         << QVariantMap{{QStringLiteral("ask"), true}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    // An error reply, or no reply within ten seconds, counts as no portal, and the caller falls
    // back.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCInfo(lcShell, "no desktop portal chose a program: %s", qPrintable(reply.errorName()));
        return false;
    }
    return true;
}

// Whether a desktop file id names an installed application: the id itself, or the id whose
// vendor prefix ("vendor-name.desktop") stands for a sub-folder of the applications folder.
bool desktopFileInstalled(const QString& id) {
    if (!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id).isEmpty())
        return true;
    const qsizetype dash = id.indexOf(QLatin1Char('-'));
    // With no dash, or a dash as the first character, there is no vendor prefix to try.
    if (dash <= 0)
        return false;
    QString nested = id;
    // Only the first dash becomes a folder: "vendor-app-name.desktop" is looked up as
    // "vendor/app-name.desktop".
    nested[dash] = QLatin1Char('/');
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, nested).isEmpty();
}

} // namespace

template <> ShellService& qtService<ShellService>() {
    static DesktopShell desktop;
    return desktop;
}

namespace shell {

bool isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void setProgramPicker(ProgramPicker p) {
    picker() = std::move(p);
}

} // namespace shell

DesktopShell::Backend DesktopShell::desktopBackend() {
    Backend backend;
    backend.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    backend.mimeQueryProgram = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    backend.portalChooser = portalOpenFile;
    // Yields "" when no picker is set.
    backend.pickProgram = [](const QString& path) { return picker() ? picker()(path) : QString(); };
    backend.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return backend;
}

// The desktop's default application for the file's type (told by content and name). A query
// that cannot run leaves the association unknown, which counts as present.
ShellResult DesktopShell::association(const QString& path) const {
    if (m_backend.mimeQueryProgram.isEmpty())
        return ShellResult::Ok;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    if (type.isEmpty())
        return ShellResult::Ok;
    QProcess query;
    query.start(m_backend.mimeQueryProgram,
                {QStringLiteral("query"), QStringLiteral("default"), type});
    // A timeout or crash kills the query, waits up to a second for it to end, and leaves the
    // association unknown; after a normal exit only the output is looked at, not the exit code.
    if (!query.waitForFinished(kMimeQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        query.waitForFinished(1000);
        return ShellResult::Ok;
    }
    const QString desktopId = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    // An empty answer means the desktop names no default program.
    if (desktopId.isEmpty())
        return ShellResult::NoAssociation;
    return desktopFileInstalled(desktopId) ? ShellResult::Ok : ShellResult::IncompleteAssociation;
}

ShellResult DesktopShell::openFile(const QString& path) {
    const QFileInfo file(path);
    // A folder does not count as a file. The result is FileNotFound when the parent folder exists
    // ("/tmp/missing.txt") and PathNotFound when it does not ("/nope/x.txt").
    if (!file.isFile())
        return QFileInfo(file.absolutePath()).isDir() ? ShellResult::FileNotFound
                                                      : ShellResult::PathNotFound;
    if (!file.isReadable())
        return ShellResult::AccessDenied;
    // A type with no program, or with one that is not installed, stops here before anything goes
    // to the desktop.
    if (const ShellResult known = association(path); known != ShellResult::Ok)
        return known;
    return m_backend.openUrl(QUrl::fromLocalFile(file.absoluteFilePath())) ? ShellResult::Ok
                                                                           : ShellResult::Other;
}

ShellResult DesktopShell::openUrl(const QString& address) {
    if (!shell::isWebAddress(address))
        return ShellResult::Other;
    // The address is parsed again in the same strict mode that checked it.
    return m_backend.openUrl(QUrl(address, QUrl::StrictMode)) ? ShellResult::Ok
                                                              : ShellResult::Other;
}

ShellResult DesktopShell::chooseProgram(const QString& path) {
    if (!QFileInfo(path).isFile())
        return ShellResult::FileNotFound;
    // Once a portal has answered, the call is Ok whatever the user chose there.
    if (m_backend.portalChooser && m_backend.portalChooser(path))
        return ShellResult::Ok;
    const QString program = m_backend.pickProgram ? m_backend.pickProgram(path) : QString();
    // A cancelled pick and a missing picker both end here as Ok.
    if (program.isEmpty())
        return ShellResult::Ok;
    // The path is the only argument.
    return m_backend.startDetached(program, {path}) ? ShellResult::Ok : ShellResult::Other;
}
