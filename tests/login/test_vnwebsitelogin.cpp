/*
 * Tests the VnWebSiteLogin control end to end through its child widgets, found by object name. The
 * tests cover the name remembered at construction, focus and selection, the Connect signal
 * carrying the server address plus a login token, the registry writes made at log-on, and property
 * puts through LoginClass's dispatch table. A global environment creates one QApplication for the
 * whole run. Each test points native user-scope QSettings at a temporary directory and installs an
 * in-memory registry store that records writes and can be made to fail; some tests swap in a
 * per-case store or the settings-backed store. Further tests cover the interface-safety answers
 * and creating the control from the shared library by class name.
 */
#include "docstore_paths.h"
#include "kit/objectsafety.h"
#include "login/loginclass.h"
#include "login/logintoken.h"
#include "login/vnwebsitelogin.h"
#include "platform/registry/memoryregistrystore.h"
#include "platform/registry/settingsregistrystore.h"
#include "support/fakeforms.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace test_vnwebsitelogin {
namespace {

const QString kKey = QStringLiteral("Software\\Quorvane Project Systems\\Tessor Manager WebSite");
const QString kName = QStringLiteral("Login Name");
const QString kOwnClassID = QStringLiteral("9397ba91-4f75-4aba-b3ea-d9a354465ff8");

// One application for the whole run, ended before the process exits.
class ApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // argc and argv are static because QApplication keeps references to them for as long as it
        // lives, well beyond SetUp.
        static int argc = 1;
        static char name[] = "test_vnwebsitelogin";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    // Destroying the application here ends it while the test framework still runs, not during
    // static destruction at exit.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};
// Registering at namespace scope adds the environment before the tests run; the framework takes
// ownership of the object created with new.
[[maybe_unused]] const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Builds a text value as the store keeps it: UTF-8 bytes plus one NUL, so "ann" becomes 4 bytes.
RegistryValue sz(const QString& text) {
    return {reg::REG_SZ, text.toUtf8() + '\0'};
}

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_settingsDir.isValid());
        // Settings written by the settings-backed store go to files in the temporary directory,
        // never into the user's real configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        setRegistryStore(&m_store);
    }
    void TearDown() override { setRegistryStore(nullptr); }

    // Callers dereference the result directly, so every name passed here must exist in the
    // control.
    QLineEdit* box(VnWebSiteLogin& login, const char* name) {
        return login.findChild<QLineEdit*>(QLatin1String(name));
    }
    // Types the texts and presses Log on; returns the addresses Connect was raised with.
    QStringList logOn(VnWebSiteLogin& login, const QString& name, const QString& password) {
        // The spy is attached before the click, so it records each Connect emitted while click()
        // runs; the returned list has one address per emission.
        QSignalSpy spy(&login, &VnWebSiteLogin::Connect);
        box(login, "txt_Name")->setText(name);
        box(login, "txt_Password")->setText(password);
        login.findChild<QPushButton*>(QStringLiteral("cmd_Login"))->click();
        QStringList urls;
        for (const QList<QVariant>& args : spy)
            urls << args.at(0).toString();
        return urls;
    }
    // Keeps only writes under the classes root, which come from the category marking done at
    // log-on.
    QList<MemoryRegistryStore::Write> classesRootWrites() const {
        QList<MemoryRegistryStore::Write> writes;
        for (const auto& w : m_store.writes())
            if (w.root == RegistryRoot::ClassesRoot)
                writes << w;
        return writes;
    }

    QTemporaryDir m_settingsDir;
    MemoryRegistryStore m_store;
    FakeForms m_forms;
    const FakeMsgBox& m_boxes = m_forms.msgBox;
};

TEST_F(LoginTest, StartsWithTheRememberedNameAndPlacesTheFocus) {
    struct Case {
        const char* what;
        std::optional<RegistryValue> stored;
        bool readFails;
        QString name;
        const char* focus;
    };
    // Only a remembered text name fills the name box and moves focus to the password box. A
    // non-text value or a failed read leaves the box empty with focus on the name box.
    const Case cases[] = {
        {"remembered", sz(QStringLiteral("ann")), false, QStringLiteral("ann"), "txt_Password"},
        {"nothing remembered", std::nullopt, false, QString(), "txt_Name"},
        {"not text", RegistryValue{reg::REG_DWORD, QByteArray("\1\0\0\0", 4)}, false, QString(),
         "txt_Name"},
        {"read fails", sz(QStringLiteral("ann")), true, QString(), "txt_Name"},
    };
    for (const Case& c : cases) {
        MemoryRegistryStore store;
        setRegistryStore(&store);
        if (c.stored)
            store.put(RegistryRoot::CurrentUser, kKey, kName, *c.stored);
        if (c.readFails)
            store.failWith(MemoryRegistryStore::Operation::Read, reg::ERROR_ACCESS_DENIED);

        VnWebSiteLogin login;
        EXPECT_EQ(box(login, "txt_Name")->text(), c.name) << c.what;
        login.show();
        ASSERT_NE(login.focusWidget(), nullptr) << c.what;
        EXPECT_EQ(login.focusWidget()->objectName(), QLatin1String(c.focus)) << c.what;
        setRegistryStore(&m_store);
    }
    // No case shows a message box, so the startup read stays silent even when it fails.
    EXPECT_TRUE(m_boxes.calls.isEmpty());
}

TEST_F(LoginTest, EnteringABoxSelectsItsWholeText) {
    m_store.put(RegistryRoot::CurrentUser, kKey, kName, sz(QStringLiteral("ann")));
    VnWebSiteLogin login;
    box(login, "txt_Password")->setText(QStringLiteral("pw12"));
    login.show();
    login.activateWindow();
    // Focus-in events, which the selection depends on, arrive only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login));

    for (const char* name : {"txt_Name", "txt_Password"}) {
        QLineEdit* edit = box(login, name);
        // Clearing the selection first makes sure the selection seen afterward comes from entering
        // the box, not from setText.
        edit->deselect();
        edit->setFocus(Qt::OtherFocusReason);
        // Lets the focus-in handling, and any work it queues, run before the selection is checked.
        QCoreApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus()) << name;
        EXPECT_EQ(edit->selectionStart(), 0) << name;
        EXPECT_EQ(edit->selectionLength(), edit->text().size()) << name;
    }
}

TEST_F(LoginTest, LogOnRemembersANonEmptyNameAndRaisesConnect) {
    struct Case {
        const char* what;
        QString name;
        QString remembered;
    };
    // An empty name still raises Connect, but the stored "ann" stays and no current-user write
    // happens at all.
    const Case cases[] = {
        {"a name is remembered", QStringLiteral("bob"), QStringLiteral("bob")},
        {"an empty name writes nothing", QString(), QStringLiteral("ann")},
    };
    for (const Case& c : cases) {
        MemoryRegistryStore store;
        setRegistryStore(&store);
        store.put(RegistryRoot::CurrentUser, kKey, kName, sz(QStringLiteral("ann")));
        VnWebSiteLogin login;
        // A fixed default scheme makes the token reproducible, so the expected address can be
        // built with BuildLoginToken from the same inputs.
        login.setTokenScheme(LoginTokenScheme{});
        login.setServerURL(QStringLiteral("https://h/login"));
        login.setSessionID(QStringLiteral("77"));

        const QStringList urls = logOn(login, c.name, QStringLiteral("pw"));
        ASSERT_EQ(urls.size(), 1) << c.what;
        EXPECT_EQ(urls[0], QStringLiteral("https://h/login?asd=") +
                               BuildLoginToken(c.name, QStringLiteral("pw"), QStringLiteral("77"),
                                               LoginTokenScheme{}))
            << c.what;
        EXPECT_EQ(store.value(RegistryRoot::CurrentUser, kKey, kName), sz(c.remembered)) << c.what;
        // Counting writes, not just reading the value back, shows that a non-empty name is written
        // exactly once and an empty one not at all.
        const qsizetype currentUserWrites =
            std::count_if(store.writes().begin(), store.writes().end(),
                          [](const auto& w) { return w.root == RegistryRoot::CurrentUser; });
        EXPECT_EQ(currentUserWrites, c.name.isEmpty() ? 0 : 1) << c.what;
        setRegistryStore(&m_store);
    }
}

TEST_F(LoginTest, TheTokenJoinsTheServerAddress) {
    const QString token =
        BuildLoginToken(QStringLiteral("u"), QStringLiteral("p"), QString(), LoginTokenScheme{});
    struct Case {
        QString serverURL;
        QString url;
    };
    // An empty address leaves only "?asd=" plus the token; an address that already has a query
    // gets "&asd=", so the token becomes one more parameter.
    const Case cases[] = {
        {QString(), QStringLiteral("?asd=") + token},
        {QStringLiteral("https://h/login"), QStringLiteral("https://h/login?asd=") + token},
        {QStringLiteral("https://h/login?x=1"), QStringLiteral("https://h/login?x=1&asd=") + token},
    };
    for (const Case& c : cases) {
        VnWebSiteLogin login;
        login.setTokenScheme(LoginTokenScheme{});
        login.setServerURL(c.serverURL);
        EXPECT_EQ(logOn(login, QStringLiteral("u"), QStringLiteral("p")), QStringList{c.url})
            << c.serverURL.toStdString();
    }
}

TEST_F(LoginTest, EnterInEitherBoxPressesLogOnUnderTheHourglass) {
    VnWebSiteLogin login;
    login.show();
    login.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login));

    int raised = 0;
    // The check runs inside the slot, so it sees the cursor while Connect is being emitted, when
    // the wait cursor must be the override.
    QObject::connect(&login, &VnWebSiteLogin::Connect, [&](const QString&) {
        ++raised;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    });
    for (const char* name : {"txt_Name", "txt_Password"}) {
        box(login, name)->setFocus();
        QTest::keyClick(box(login, name), Qt::Key_Return);
    }
    // Return in each box raises Connect once, giving 2, and the override cursor is removed once
    // handling ends.
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer is back after the event";
}

TEST_F(LoginTest, MarksItsOwnClassSafeAtEveryLogOn) {
    // The class ID goes into the key path in braces, exactly as given.
    const QString categories =
        QStringLiteral("CLSID\\{%1}\\Implemented Categories\\").arg(kOwnClassID);
    VnWebSiteLogin login;
    login.setControlClassID(kOwnClassID);
    ASSERT_EQ(logOn(login, QString(), QString()).size(), 1);
    ASSERT_EQ(logOn(login, QString(), QString()).size(), 1);

    const auto writes = classesRootWrites();
    // Two log-ons give four writes that alternate between two category subkeys. Each holds a
    // "Done" value with empty text, a single NUL, so the marking repeats at every log-on.
    ASSERT_EQ(writes.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(writes[i].keyPath,
                  categories + (i % 2 == 0
                                    ? QStringLiteral("{7DD95801-9882-11CF-9FA9-00AA006C42C4}")
                                    : QStringLiteral("{7DD95802-9882-11CF-9FA9-00AA006C42C4}")));
        EXPECT_EQ(writes[i].valueName, QStringLiteral("Done"));
        EXPECT_EQ(writes[i].value, sz(QString()));
    }

    // Failing writes change nothing else.
    m_store.failWith(MemoryRegistryStore::Operation::Create, reg::ERROR_ACCESS_DENIED);
    EXPECT_EQ(logOn(login, QStringLiteral("bob"), QString()).size(), 1);
    EXPECT_TRUE(m_boxes.calls.isEmpty());
}

TEST_F(LoginTest, AnotherClassIdWritesNoCategories) {
    // Only the ID exactly as in kOwnClassID triggers writes; empty, all zeros, and the same ID
    // upper-case in braces write nothing.
    for (const QString& id : {QString(), QStringLiteral("00000000-0000-0000-0000-000000000000"),
                              QStringLiteral("{9397BA91-4F75-4ABA-B3EA-D9A354465FF8}")}) {
        VnWebSiteLogin login;
        login.setControlClassID(id);
        EXPECT_EQ(logOn(login, QStringLiteral("bob"), QString()).size(), 1) << id.toStdString();
    }
    EXPECT_TRUE(classesRootWrites().isEmpty());
}

TEST_F(LoginTest, TheProductionStoreKeepsTheNameAndRefusesTheCategories) {
    SettingsRegistryStore settingsStore;
    setRegistryStore(&settingsStore);
    {
        VnWebSiteLogin login;
        login.setControlClassID(kOwnClassID);
        EXPECT_EQ(logOn(login, QStringLiteral("zoë"), QStringLiteral("pw")).size(), 1);
    }
    QStringList files;
    QDirIterator it(m_settingsDir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Exactly one file exists, and its path mirrors the registry key below "Software", with the
    // backslash turned into a directory separator.
    ASSERT_EQ(files, QStringList{m_settingsDir.filePath(
                         QStringLiteral("Quorvane Project Systems/Tessor Manager WebSite.conf"))});
    QFile conf(files[0]);
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QByteArray content = conf.readAll();
    // The settings store keeps the name but none of the category values or keys.
    EXPECT_FALSE(content.contains("Done"));
    EXPECT_FALSE(content.contains("CLSID"));

    VnWebSiteLogin again;
    // A new control reads the name back unchanged, so the non-ASCII character survives the round
    // trip through the file.
    EXPECT_EQ(box(again, "txt_Name")->text(), QStringLiteral("zoë"));
}

TEST_F(LoginTest, ThePasswordGoesNowhereButIntoConnect) {
    // Static because the handler is a lambda without captures, converted to a plain function
    // pointer, which can only reach static storage.
    static QStringList logged;
    logged.clear();
    // Turns on every debug category so any debug output the control makes reaches the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
    qputenv("DOCSTORE_LOGIN_PIECE_WIDTH", "bad"); // makes the control log something
    const QString password = QStringLiteral("S3cret-pw");
    QStringList urls;
    QString shown;
    {
        VnWebSiteLogin login;
        login.setControlClassID(kOwnClassID);
        login.setServerURL(QStringLiteral("https://h/login"));
        urls = logOn(login, QStringLiteral("bob"), password);
        const QLineEdit* pw = box(login, "txt_Password");
        EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
        shown = pw->displayText();
    }
    // Environment, handler and filter rules are restored so later tests run under the usual
    // logging.
    qunsetenv("DOCSTORE_LOGIN_PIECE_WIDTH");
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    ASSERT_EQ(urls.size(), 1);
    // The token is everything after "asd="; adding 4 skips those four characters.
    const QString token = urls[0].mid(urls[0].indexOf(QLatin1String("asd=")) + 4);
    // A non-empty log shows the handler really saw messages, so the checks below are not vacuous.
    EXPECT_FALSE(logged.isEmpty());
    for (const QString& message : logged) {
        EXPECT_FALSE(message.contains(password)) << message.toStdString();
        EXPECT_FALSE(message.contains(token)) << message.toStdString();
    }
    EXPECT_FALSE(shown.contains(password));
    // No registry write, neither the remembered name nor a category, may hold the password or the
    // token.
    for (const auto& w : m_store.writes()) {
        EXPECT_FALSE(w.value.data.contains(password.toUtf8()));
        EXPECT_FALSE(w.value.data.contains(token.toUtf8()));
    }
    EXPECT_TRUE(m_boxes.calls.isEmpty());
}

TEST_F(LoginTest, CaptionsAndCharacterSetThroughTheDispatchTable) {
    VnWebSiteLogin login;
    // Looks up a property's dispatch id by name and puts the value through the table, returning
    // whether the put was accepted.
    auto put = [&](const char* name, const QVariant& value) {
        return LoginClass::putProperty(login, LoginClass::propertyDispid(QString::fromLatin1(name)),
                                       value);
    };
    const auto* lblUsername = login.findChild<QLabel*>(QStringLiteral("lblUsername"));
    const auto* lblPassword = login.findChild<QLabel*>(QStringLiteral("lblPassword"));
    const auto* cmdLogin = login.findChild<QPushButton*>(QStringLiteral("cmd_Login"));
    EXPECT_EQ(lblUsername->text(), QStringLiteral("User Name:"));
    EXPECT_EQ(lblPassword->text(), QStringLiteral("Password:"));
    EXPECT_EQ(cmdLogin->text(), QStringLiteral("Log on"));

    // The all-lower-case "usernametext" is accepted like the mixed-case names, so the name lookup
    // ignores case.
    EXPECT_TRUE(put("usernametext", QStringLiteral("Benutzer:")));
    EXPECT_TRUE(put("PasswordText", QStringLiteral("Kennwort:")));
    EXPECT_TRUE(put("ButtonText", QStringLiteral("Anmelden")));
    // HeaderText is accepted, but no label in the control shows it.
    EXPECT_TRUE(put("HeaderText", QStringLiteral("Header nobody sees")));
    EXPECT_EQ(lblUsername->text(), QStringLiteral("Benutzer:"));
    EXPECT_EQ(lblPassword->text(), QStringLiteral("Kennwort:"));
    EXPECT_EQ(cmdLogin->text(), QStringLiteral("Anmelden"));
    for (const QLabel* label : login.findChildren<QLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("Header nobody sees"));

    // The text "161" becomes a 16-bit integer stored as the "Charset" property on both labels and
    // the button, never on the edit boxes.
    EXPECT_TRUE(put("FontCharSet", QStringLiteral("161")));
    for (const QWidget* w :
         {static_cast<const QWidget*>(lblUsername), static_cast<const QWidget*>(lblPassword),
          static_cast<const QWidget*>(cmdLogin)})
        EXPECT_EQ(w->property("Charset"), QVariant::fromValue(int16_t(161)));
    for (const char* name : {"txt_Name", "txt_Password"})
        EXPECT_FALSE(box(login, name)->property("Charset").isValid());

    // Non-numeric text and 70000, which is outside the 16-bit range, are rejected and leave the
    // earlier value in place.
    EXPECT_FALSE(put("FontCharSet", QStringLiteral("Greek")));
    EXPECT_FALSE(put("FontCharSet", 70000));
    EXPECT_EQ(cmdLogin->property("Charset"), QVariant::fromValue(int16_t(161)));
    // Unknown names map to id 0, and a put with id 0 fails.
    EXPECT_EQ(LoginClass::propertyDispid(u"Nothing"), 0);
    EXPECT_FALSE(LoginClass::putProperty(login, 0, QStringLiteral("x")));

    // The session, class and address properties are put by name as well.
    EXPECT_TRUE(put("ServerURL", QStringLiteral("https://h/x")));
    EXPECT_TRUE(put("SessionID", QStringLiteral("5")));
    EXPECT_TRUE(put("ControlClassID", kOwnClassID));
    // No scheme is set here, so the expected token uses the scheme taken from the environment.
    EXPECT_EQ(logOn(login, QString(), QString()),
              QStringList{QStringLiteral("https://h/x?asd=") +
                          BuildLoginToken(QString(), QString(), QStringLiteral("5"),
                                          LoginTokenScheme::fromEnvironment())});
    // Putting the class ID by name turns on the category marking: two writes for one log-on.
    EXPECT_EQ(classesRootWrites().size(), 2);
}

TEST_F(LoginTest, AnswersEverySafetyQuestionWithSuccessAndNoOptions) {
    VnWebSiteLogin login;
    // Known interface IDs, a fresh random one and no ID at all must all get the same answers.
    const std::optional<QUuid> riids[] = {QUuid::fromString(QLatin1String(IID_IDispatch)),
                                          QUuid::fromString(QLatin1String(IID_IPersistStream)),
                                          QUuid::createUuid(), std::nullopt};
    for (const auto& riid : riids) {
        // The outputs start non-zero so the test can see them overwritten with zero.
        uint32_t supported = 0xDEAD, enabled = 0xBEEF;
        EXPECT_EQ(login.GetInterfaceSafetyOptions(riid, supported, enabled), S_OK);
        EXPECT_EQ(supported, 0u);
        EXPECT_EQ(enabled, 0u);
        EXPECT_EQ(login.SetInterfaceSafetyOptions(riid, 3, 3), S_OK);
        EXPECT_EQ(login.SetInterfaceSafetyOptions(riid, 1, 0), S_OK);
    }
}

TEST_F(LoginTest, TheLibraryCreatesTheControlByItsClassNames) {
    QLibrary library(QStringLiteral(DOCSTORE_BINARY_DIR "/login/libzorJqLc7.so"));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    using Create = QWidget* (*)(const char*, QWidget*);
    const auto create = reinterpret_cast<Create>(library.resolve("zorJqLc7_CreateControl"));
    ASSERT_NE(create, nullptr);
    // The control is found by its programmatic name, by the class ID upper-case in braces, or by
    // the bare lower-case ID.
    for (const char* name : {"zorJqLc7.VnWebSiteLogin", "{9397BA91-4F75-4ABA-B3EA-D9A354465FF8}",
                             "9397ba91-4f75-4aba-b3ea-d9a354465ff8"}) {
        // Created without a parent, so the unique_ptr owns and deletes each control.
        std::unique_ptr<QWidget> control(create(name, nullptr));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_NE(control->findChild<QLineEdit*>(QStringLiteral("txt_Password")), nullptr);
        EXPECT_EQ(control->size(), QSize(271, 144)); // 4065 x 2160 twips
    }
    // An unknown name gives null and no control.
    EXPECT_EQ(create("zorJqLc7.Other", nullptr), nullptr);
}

} // namespace
} // namespace test_vnwebsitelogin
