#pragma once

#include "platform/forms/formsservices.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Opening files and web addresses with the desktop's programs. Nothing here runs a file or goes
// through a shell: files and addresses go to the desktop's default application, and a program the
// user picks is started with an argument vector.

enum class ShellResult {
    Ok,
    FileNotFound,
    PathNotFound,
    AccessDenied,
    IncompleteAssociation, // the desktop names a program for the type that is not installed
    NoAssociation,         // no program is associated with the type
    Other,
};

class ShellService {
public:
    virtual ~ShellService() = default;
    // Opens a local file with the program the desktop associates with its type.
    virtual ShellResult openFile(const QString& path) = 0;
    // Opens an absolute http or https address with the desktop's web program; anything else is
    // Other and nothing starts.
    virtual ShellResult openUrl(const QString& address) = 0;
    // Lets the user choose a program for the file and opens the file with it. Cancelling is Ok.
    virtual ShellResult chooseProgram(const QString& path) = 0;
};

// The service in force: the one in the services set in force (formsServices()), else the
// desktop's. setShellService installs into that set; nullptr restores the desktop's. Not owned.
template <> ShellService& qtService<ShellService>();
inline ShellService& shellService() {
    return formsService<ShellService>();
}
inline void setShellService(ShellService* service) {
    formsServices().install<ShellService>(service);
}

namespace shell {

// An absolute http or https address with a host.
bool isWebAddress(const QString& address);

// Asks the user for a program to open a file with: the program's path, or "" when cancelled.
using ProgramPicker = std::function<QString(const QString& path)>;
// The picker the desktop's chooser falls back on when no desktop portal answers; a widget layer
// sets it before asking (the chooser does nothing without one).
void setProgramPicker(ProgramPicker picker);

} // namespace shell

// The desktop's shell. Each step that reaches outside the process is a member of Backend, so
// that the decisions around them can be exercised without starting anything.
class DesktopShell final : public ShellService {
public:
    struct Backend {
        // Hands a file or web URL to the desktop; false when nothing took it.
        std::function<bool(const QUrl& url)> openUrl;
        // The program answering "xdg-mime query default TYPE"; "" when none is installed (the
        // association is then unknown and the open goes on).
        QString mimeQueryProgram;
        // The desktop portal's chooser for the file; false when no portal answered.
        std::function<bool(const QString& path)> portalChooser;
        // The fallback chooser when the portal did not answer.
        std::function<QString(const QString& path)> pickProgram;
        // Starts a program with its arguments, detached; false when it could not start.
        std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    };
    // The real desktop: QDesktopServices, xdg-mime from PATH, the session bus's portal, the
    // picker set through shell::setProgramPicker, QProcess.
    static Backend desktopBackend();

    DesktopShell() : DesktopShell(desktopBackend()) {}
    explicit DesktopShell(Backend backend) : m_backend(std::move(backend)) {}

    ShellResult openFile(const QString& path) override;
    ShellResult openUrl(const QString& address) override;
    ShellResult chooseProgram(const QString& path) override;

private:
    ShellResult association(const QString& path) const;
    Backend m_backend;
};
