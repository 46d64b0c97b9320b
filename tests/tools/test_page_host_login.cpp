// The site login control driven through page-host, as a log-on page drives it.
#include "docstore_paths.h"
#include "login/logintoken.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_page_host_login {
namespace {

struct HostRun {
    int exitCode = -1;
    QByteArray output; // everything the host wrote, both channels
    QList<QJsonObject> lines;
};

// Each test gets a fresh fixture and so its own configuration folder. The runs inside one test
// share it, which is how the second run of the first test finds the name that the first run kept.
class PageHostLoginTest : public ::testing::Test {
protected:
    // Runs the script through standard input; the remembered name lives in the temporary
    // configuration folder, which outlives single runs.
    HostRun run(const QStringList& script) {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        // Drops these variables if the caller's environment has them, so they cannot change how
        // the host builds the log-on token. The expected tokens below are built with a default
        // LoginTokenScheme.
        for (const char* name : {"DOCSTORE_LOGIN_SESSION_ADDEND", "DOCSTORE_LOGIN_MULTIPLIER",
                                 "DOCSTORE_LOGIN_PIECE_WIDTH", "DOCSTORE_LOGIN_FOLD_LEAD"})
            env.remove(QString::fromLatin1(name));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(DOCSTORE_BINARY_DIR "/tools/page-host/page-host"),
                   {"--offscreen", "--control", "login"});
        // The trailing newline ends the last command, and closing the write channel gives the host
        // end of input once the script is done.
        host.write(script.join('\n').toUtf8() + '\n');
        host.closeWriteChannel();
        // EXPECT rather than ASSERT: a host that hangs past sixty seconds still has its partial
        // output collected, so the failure shows what it did print.
        EXPECT_TRUE(host.waitForFinished(60000));
        HostRun result;
        result.exitCode = host.exitCode();
        const QByteArray out = host.readAllStandardOutput();
        // Both channels go into output so that the password checks cover error messages too. Only
        // standard output is parsed into lines.
        result.output = out + host.readAllStandardError();
        for (const QByteArray& line : out.split('\n'))
            if (!line.trimmed().isEmpty())
                result.lines << QJsonDocument::fromJson(line).object();
        return result;
    }

    QStringList configFiles() const {
        QStringList files;
        QDirIterator it(config.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    QTemporaryDir config;
};

QJsonObject connectEvent(const QString& address) {
    return {{"event", "Connect"}, {"address", address}};
}

TEST_F(PageHostLoginTest, LogsOnRemembersTheNameAndKeepsThePasswordToConnect) {
    const QString password = QStringLiteral("S3cret-pw");
    const HostRun first = run({
        R"({"set": "ServerURL", "value": "https://h/login?x=1"})",
        R"({"set": "SessionID", "value": "42"})",
        R"({"set": "ControlClassID", "value": "9397BA91-4F75-4ABA-B3EA-D9A354465FF8"})",
        R"({"dump": "login"})",
        R"({"gesture": "type", "target": "txt_Name", "text": "bob"})",
        R"({"gesture": "type", "target": "txt_Password", "text": "S3cret-pw"})",
        R"({"dump": "login"})",
        R"({"gesture": "press", "target": "cmd_Login"})",
    });
    EXPECT_EQ(first.exitCode, 0);
    const QString token =
        BuildLoginToken(QStringLiteral("bob"), password, QStringLiteral("42"), LoginTokenScheme{});
    const QList<QJsonObject> expected = {
        {{"dump", "login"}, {"name", ""}, {"focus", "txt_Name"}},
        {{"dump", "login"}, {"name", "bob"}, {"focus", "txt_Password"}},
        connectEvent(QStringLiteral("https://h/login?x=1&asd=") + token),
    };
    EXPECT_EQ(first.lines, expected);
    EXPECT_FALSE(first.output.contains(password.toUtf8()));

    // Only the name is kept, and nothing of the class categories.
    const QStringList files = configFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith("Quorvane Project Systems/Tessor Manager WebSite.conf"));
    QFile conf(files[0]);
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QByteArray stored = conf.readAll();
    // The space in the key is stored percent-encoded as %20.
    EXPECT_TRUE(stored.contains("Login%20Name=bob")) << stored.toStdString();
    EXPECT_FALSE(stored.contains(password.toUtf8()));
    EXPECT_FALSE(stored.contains(token.toUtf8()));

    // The next page finds the name and starts in the password box; Enter logs on.
    const HostRun second = run({
        R"({"dump": "login"})",
        R"({"gesture": "type", "target": "txt_Password", "text": "pw"})",
        R"({"gesture": "key", "target": "txt_Password", "code": 13})",
    });
    EXPECT_EQ(second.exitCode, 0);
    // With no URL set the address is just "?asd=" and the token, and that token is built with an
    // empty session ID.
    const QList<QJsonObject> expectedSecond = {
        {{"dump", "login"}, {"name", "bob"}, {"focus", "txt_Password"}},
        connectEvent(QStringLiteral("?asd=") + BuildLoginToken(QStringLiteral("bob"),
                                                               QStringLiteral("pw"), QString(),
                                                               LoginTokenScheme{})),
    };
    EXPECT_EQ(second.lines, expectedSecond);
}

// Each bad line runs alone in a fresh host, which must exit with 1 and print exactly one line, an
// error. The cases are a FontCharSet given a name, a Password set directly, text typed into the
// log-on button and a press on the name box.
TEST_F(PageHostLoginTest, RefusesWhatThePageCannotDo) {
    const QStringList badLines[] = {
        {R"({"set": "FontCharSet", "value": "Greek"})"},
        {R"({"set": "Password", "value": "x"})"},
        {R"({"gesture": "type", "target": "cmd_Login", "text": "x"})"},
        {R"({"gesture": "press", "target": "txt_Name"})"},
    };
    for (const QStringList& script : badLines) {
        const HostRun r = run(script);
        EXPECT_EQ(r.exitCode, 1) << script[0].toStdString();
        ASSERT_EQ(r.lines.size(), 1) << script[0].toStdString();
        EXPECT_TRUE(r.lines[0].contains("error")) << script[0].toStdString();
    }
    // A line the host cannot read is named by its keys only: its values may hold a password.
    const HostRun typo =
        run({R"({"gesturr": "type", "target": "txt_Password", "text": "s3cret"})"});
    EXPECT_EQ(typo.exitCode, 1);
    ASSERT_EQ(typo.lines.size(), 1);
    const QString error = typo.lines[0].value("error").toString();
    EXPECT_TRUE(error.contains("gesturr")) << error.toStdString();
    EXPECT_FALSE(error.contains("s3cret")) << error.toStdString();
    // Both lines are accepted: the font character set spelled in lower case with a number, and a
    // UsernameText. A script with no error exits 0 and prints nothing.
    const HostRun ok = run({R"({"set": "fontcharset", "value": 161})",
                            R"({"set": "UsernameText", "value": "Benutzer:"})"});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_TRUE(ok.lines.isEmpty());
}

} // namespace
} // namespace test_page_host_login
