// The desktop's shell: what it checks before handing a file or an address to the desktop, how it
// tells a missing or broken association apart (through a stand-in for xdg-mime), and the
// program chooser's fallback. Nothing is started: the desktop's steps are recorded.
#include "platform/shell/shellopen.h"
#include "support/eventloop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_shellopen {
namespace {

class DesktopShellTest : public ::testing::Test {
protected:
    // Each backend hook records what the shell handed it and answers from a fixture field that is
    // read at call time. A test therefore steers a later call by changing openerAnswer,
    // portalAnswer or pickedProgram, even after the shell was built.
    DesktopShellTest() {
        testApp();
        backend.openUrl = [this](const QUrl& url) {
            opened << url;
            return openerAnswer;
        };
        backend.portalChooser = [this](const QString& path) {
            portalAsked << path;
            return portalAnswer;
        };
        backend.pickProgram = [this](const QString&) { return pickedProgram; };
        backend.startDetached = [this](const QString& program, const QStringList& arguments) {
            started << program + "|" + arguments.join('|');
            return true;
        };
        file = dir.filePath("plan.txt");
        write(file, "a plan\n");
    }

    static void write(const QString& path, const QByteArray& body) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }

    // An xdg-mime stand-in that logs its arguments and prints the given answer.
    QString mimeQuery(const QString& answer) {
        // The script appends its arguments to the "queries" file, one line per call. It prints the
        // answer with printf '%s', which adds no newline, so a trailing newline reaches the shell
        // only when the answer has one.
        const QString script = dir.filePath("xdg-mime");
        write(script, QString("#!/bin/sh\necho \"$@\" >> '%1'\nprintf '%s' '%2'\n")
                          .arg(dir.filePath("queries"), answer)
                          .toUtf8());
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return script;
    }

    QTemporaryDir dir;
    QString file;
    DesktopShell::Backend backend;
    QList<QUrl> opened;
    bool openerAnswer = true;
    QStringList portalAsked;
    bool portalAnswer = false;
    QString pickedProgram;
    QStringList started;
};

TEST_F(DesktopShellTest, MissingFilesAndFoldersAreToldApartBeforeAnythingOpens) {
    DesktopShell shell(backend);
    // A missing file in an existing folder and a path whose folder is missing give different
    // results, and a folder passed as a file counts as a missing file.
    EXPECT_EQ(shell.openFile(dir.filePath("absent.txt")), ShellResult::FileNotFound);
    EXPECT_EQ(shell.openFile(dir.filePath("no/such/folder.txt")), ShellResult::PathNotFound);
    EXPECT_EQ(shell.openFile(dir.path()), ShellResult::FileNotFound); // a folder is no file
    EXPECT_TRUE(opened.isEmpty());

    // The file is made write-only for its owner. Where the process can still open it, AccessDenied
    // cannot be produced and the rest is skipped.
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    if (QFile(file).open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "the test runs with rights that read any file";
    }
    EXPECT_EQ(shell.openFile(file), ShellResult::AccessDenied);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DesktopShellTest, TheDefaultApplicationDecidesWhetherTheFileOpens) {
    const QString apps = dir.filePath("data/applications");
    ASSERT_TRUE(QDir().mkpath(apps + "/vendor"));
    write(apps + "/viewer.desktop", "[Desktop Entry]\nType=Application\nName=V\nExec=v %f\n");
    write(apps + "/vendor/tool.desktop", "[Desktop Entry]\nType=Application\nName=T\nExec=t %f\n");
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());

    struct Case {
        const char* answer; // what xdg-mime prints; nullptr: no xdg-mime installed
        bool opener;
        ShellResult expected;
        bool reachesDesktop;
    };
    // A trailing newline in the answer is tolerated. "vendor-tool.desktop" finds
    // vendor/tool.desktop, since desktop-entry IDs map subfolders to '-'. A failing opener still
    // gets the file but reports Other. An empty answer, or an ID with no file, stops before the
    // desktop. With no query program, the check is skipped and the file opens.
    const Case cases[] = {
        {"viewer.desktop\n", true, ShellResult::Ok, true},
        {"vendor-tool.desktop", true, ShellResult::Ok, true},
        {"viewer.desktop", false, ShellResult::Other, true},
        {"", true, ShellResult::NoAssociation, false},
        {"removed.desktop", true, ShellResult::IncompleteAssociation, false},
        {nullptr, true, ShellResult::Ok, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(no xdg-mime)");
        opened.clear();
        QFile::remove(dir.filePath("queries"));
        backend.mimeQueryProgram = c.answer ? mimeQuery(QString::fromUtf8(c.answer)) : QString();
        openerAnswer = c.opener;
        DesktopShell shell(backend);
        EXPECT_EQ(shell.openFile(file), c.expected);
        EXPECT_EQ(opened,
                  c.reachesDesktop ? QList<QUrl>{QUrl::fromLocalFile(file)} : QList<QUrl>{});
        if (c.answer) {
            QFile queries(dir.filePath("queries"));
            ASSERT_TRUE(queries.open(QIODevice::ReadOnly));
            // Exactly one query is made per open, for the type of plan.txt.
            EXPECT_EQ(queries.readAll(), "query default text/plain\n");
        }
    }
    // The variable is unset so that later tests do not look for desktop entries in this test's
    // temporary folder.
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(DesktopShellTest, OnlyWebAddressesReachTheDesktop) {
    DesktopShell shell(backend);
    for (const char* good :
         {"https://x.test/a", "http://127.0.0.1:8080/p?q=1#f", "HTTPS://X.TEST"}) {
        opened.clear();
        EXPECT_EQ(shell.openUrl(good), ShellResult::Ok) << good;
        EXPECT_EQ(opened, QList<QUrl>{QUrl(good)}) << good;
    }
    opened.clear();
    // Refused: other schemes, a scheme with no host, no scheme at all, a leading '-', a space in
    // the host and the empty string.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x.test/a",
                            "https://", "x.test/a", "-https://x.test", "http://a b/", ""})
        EXPECT_EQ(shell.openUrl(bad), ShellResult::Other) << bad;
    EXPECT_TRUE(opened.isEmpty());
    // A well-formed address still reports Other when the desktop's opener fails.
    openerAnswer = false;
    EXPECT_EQ(shell.openUrl("https://x.test/a"), ShellResult::Other);
}

TEST_F(DesktopShellTest, TheChooserIsThePortalsOrElseAProgramThePickerNames) {
    DesktopShell shell(backend);
    // The portal is asked first; when it handles the file, no program is started.
    portalAnswer = true;
    EXPECT_EQ(shell.chooseProgram(file), ShellResult::Ok);
    EXPECT_EQ(portalAsked, QStringList{file});
    EXPECT_TRUE(started.isEmpty());

    portalAnswer = false;
    // The portal declined and the picker returned an empty program, so nothing starts.
    EXPECT_EQ(shell.chooseProgram(file), ShellResult::Ok); // the picker cancelled
    EXPECT_TRUE(started.isEmpty());
    pickedProgram = "/opt/tools/view me";
    EXPECT_EQ(shell.chooseProgram(file), ShellResult::Ok);
    EXPECT_EQ(started, QStringList{"/opt/tools/view me|" + file});
    // A missing file is caught before anything starts, so started keeps its single entry.
    EXPECT_EQ(shell.chooseProgram(dir.filePath("absent")), ShellResult::FileNotFound);
    EXPECT_EQ(started.size(), 1);
}

TEST_F(DesktopShellTest, WithoutASessionBusTheDesktopChooserFallsBackOnThePicker) {
    // The session bus points at a socket that does not exist, so the portal cannot be reached and
    // its chooser answers false.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.filePath("no-bus")).toUtf8());
    DesktopShell::Backend desktop = DesktopShell::desktopBackend();
    EXPECT_FALSE(desktop.portalChooser(file));
    QString asked;
    shell::setProgramPicker([&](const QString& path) {
        asked = path;
        return QString();
    });
    EXPECT_EQ(desktop.pickProgram(file), QString());
    EXPECT_EQ(asked, file);
    // The picker is cleared so that no later call reaches a lambda that refers to this test's
    // local asked.
    shell::setProgramPicker(nullptr);
}

} // namespace
} // namespace test_shellopen
