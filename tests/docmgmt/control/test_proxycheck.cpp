// The proxy check on show: stored credentials, the proxy dialog, up to three tests, action 37.
// The check is built on a core of its own; the check on the host's show stays on the whole
// control.
#include "partfixture.h"
#include "vcfixture.h"

#include "docmgmt/control/proxycheck.h"

#include "kit/credentialscheme.h"
#include "platform/forms/msgbox.h"
#include "transfer/itransfer.h"

#include <QCoreApplication>

namespace test_proxycheck {
namespace {

// A Transfer whose proxy test answers from a script; records its property writes and tests.
class FakeTransfer : public ITransfer {
public:
    // The log and the answers are the fixture's, held by reference. Every transfer the fixture
    // makes shares them, and none may outlive the fixture.
    explicit FakeTransfer(QStringList& log, QList<bool>& answers)
        : m_log(log), m_answers(answers) {}
    // Only the proxy credentials and the SSL flag are logged, in the order the check writes them;
    // the other writes are ignored.
    void setProxyUser(const QString& v) override { m_log << "ProxyUser=" + v; }
    void setProxyPassword(const QString& v) override { m_log << "ProxyPassword=" + v; }
    void setFileName(const QString&) override {}
    void setServerPath(const QString&) override {}
    void setSavedGUID(const QString&) override {}
    void setIsUsingSSL(bool v) override { m_log << QString("IsUsingSSL=%1").arg(v); }
    void setChunkSize(int32_t) override {}
    void DeleteFile() override {}
    void UploadFile() override {}
    void DownloadFile() override {}
    void InitSession(const QString&) override {}
    void CancelDownload(const QString&) override {}
    QString CreateGUID() override { return {}; }
    QVariant CheckProxyConnection(const QString& server, const QString& user,
                                  const QString& password) override {
        m_log << QString("test %1 %2 %3").arg(server, user, password);
        // Each test call takes the next scripted answer. Once the script runs out, every further
        // test fails.
        return m_answers.isEmpty() ? false : m_answers.takeFirst();
    }

private:
    QStringList& m_log;
    QList<bool>& m_answers;
};

// The proxy dialog as the user fills it: each show takes the next entry (user, password);
// "close" closes it without either button.
class ScriptedProxyForm : public FakeForm<IProxyForm> {
public:
    ScriptedProxyForm(FormLog& log, QList<QStringList>& entries)
        : FakeForm("frmProxy", log), m_entries(entries) {}
    // The show is recorded first, then the next entry is played. Two strings are saved as the user
    // and password; anything else closes the dialog without saving. An empty script plays "close".
    void Show(bool modal) override {
        FakeForm::Show(modal);
        const QStringList entry =
            m_entries.isEmpty() ? QStringList{"close"} : m_entries.takeFirst();
        // Saving happens only if the check has set SaveProxy before the show.
        if (entry.size() == 2 && SaveProxy) {
            QString user = entry[0], password = entry[1];
            SaveProxy(user, password);
        }
    }

private:
    QList<QStringList>& m_entries;
};

class ProxyDialogs : public FakeDialogFactory {
public:
    QList<QStringList> entries;
    // Every dialog made shares the factory's log and entries, so a test scripts all its shows up
    // front.
    std::shared_ptr<IProxyForm> createProxyForm() override {
        return std::make_shared<ScriptedProxyForm>(log, entries);
    }
};

// The services with the proxy dialog, the proxy decision and the transfers of the test, and
// the store with stored credentials.
template <class Base> class ProxyFixture : public Base {
protected:
    ProxyFixture() {
        // The constants come from the environment, as the site's do.
        qputenv("DOCSTORE_LOGIN_SESSION_ADDEND", "654321");
        // The services are changed here, after the base fixture has been built.
        this->services.dialogs = proxyDialogs;
        // The flag is read on each call, so a test can clear it after construction.
        this->services.connectedThroughProxy = [this] { return behindProxy; };
        // Every transfer made is counted, and all of them share one log and one answer list.
        this->services.newTransfer = [this] {
            ++transfersMade;
            return std::make_shared<FakeTransfer>(transferLog, answers);
        };
    }
    // The variable is removed so that tests run later do not see it.
    ~ProxyFixture() override { qunsetenv("DOCSTORE_LOGIN_SESSION_ADDEND"); }

    // Puts the user into the store's empty ProxyUser attribute. A store without ProxyUser="" comes
    // back unchanged.
    QString storeWith(const QString& proxyUser) {
        return vcStore().replace(R"(ProxyUser="")", "ProxyUser=\"" + proxyUser + "\"");
    }
    // The scheme is read from the environment the fixture set, so this only matches the check
    // while the fixture lives.
    static QString scrambled(const QString& u, const QString& p, const QString& session = "77") {
        return ScrambleCredentials(u, p, session, CredentialScheme::fromEnvironment());
    }
    // Each request is written as its action number, a space, and its data, the form the
    // expectations use.
    QStringList requestTexts() const {
        QStringList out;
        for (const FakePage::Request& r : this->page->requests)
            out << QString::number(r.action.toInt()) + " " + r.data;
        return out;
    }

    std::shared_ptr<ProxyDialogs> proxyDialogs = std::make_shared<ProxyDialogs>();
    // The proxy applies unless a test turns it off.
    bool behindProxy = true;
    int transfersMade = 0;
    QStringList transferLog;
    QList<bool> answers;
};

// The check on a core with the language of the store's tests, for the store's address.
class ProxyCheckTest : public ProxyFixture<PartsTest<>> {
protected:
    ProxyCheckTest() { ctx.serverPath = "http://store.example"; }

    // The store's session as a full load reads it.
    void loadStore(const QString& xml = vcStore()) {
        // The language comes first, so the check's boxes and errors find their texts.
        lang->SetLanguageStrings(QString::fromLatin1(kVCLanguage));
        XmlDocument parsed;
        ASSERT_TRUE(parsed.loadXML(xml));
        const XmlNode root = parsed.documentElement();
        ctx.folders.readSessionAttributes(root);
        ctx.folders.readTransportAttribute(root);
        ctx.folders.loadRoot(parsed);
    }

    // Built after the base, so the context it holds already exists.
    ProxyCheck check{ctx};
};

// The check as the host's show of the control runs it: the whole control, made with the
// fixture's services.
class ProxyCheckOnControlTest : public ProxyFixture<ControlTest> {
protected:
    // The base's control was built before ProxyFixture changed the services, so it is replaced.
    // The page is dropped first because it is bound to the old control, and a new page is made for
    // the new one.
    ProxyCheckOnControlTest() {
        page.reset();
        ctrl->Terminate();
        ctrl = std::make_unique<DossaroCtrl>(nullptr, services);
        page = std::make_unique<FakePage>(*ctrl);
        ctrl->setServerPath("http://store.example");
    }
};

// With no proxy in the way, no transfer is made, nothing is sent, and the credentials the page set
// stay as they are.
TEST_F(ProxyCheckTest, NoProxyNothingHappens) {
    behindProxy = false;
    loadStore();
    ctx.proxyUser = "pageUser";
    check.CheckProxy(ctx.serverPath);
    EXPECT_EQ(transfersMade, 0);
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_EQ(ctx.proxyUser, "pageUser");
}

// The stored credentials are unscrambled, written to one transfer and tested once. On success they
// go to the page as action 37, scrambled again, and the context keeps them in plain text.
TEST_F(ProxyCheckTest, StoredCredentialsThatWorkAreTestedOnceAndSentScrambledAnew) {
    loadStore(storeWith(scrambled("proxyuser", "secret")));
    answers = {true};
    check.CheckProxy(ctx.serverPath);
    EXPECT_EQ(transferLog,
              (QStringList{"ProxyPassword=secret", "ProxyUser=proxyuser", "IsUsingSSL=0",
                           "test http://store.example proxyuser secret"}));
    EXPECT_TRUE(proxyDialogs->log.shown.isEmpty());
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    EXPECT_EQ(requestTexts(), QStringList{"37 " + scrambled("proxyuser", "secret")});
    EXPECT_EQ(ctx.proxyUser, "proxyuser");
    EXPECT_EQ(ctx.proxyPassword, "secret");
}

// The stored credentials fail, and then the dialog's two entries fail as well. That makes three
// tests and three "Invalid proxy" boxes, then "Bad logon" with no icon or title. The context is
// left with empty credentials and nothing is sent.
TEST_F(ProxyCheckTest, ThreeFailuresEndInBadLogonWithEmptyCredentials) {
    loadStore(storeWith(scrambled("old", "wrong")));
    proxyDialogs->entries = {{"u2", "p2"}, {"u3", "p3"}};
    answers = {false, false, false};
    check.CheckProxy(ctx.serverPath);
    EXPECT_EQ(transfersMade, 3);
    // There are only two shows, because the first test uses the stored credentials.
    EXPECT_EQ(proxyDialogs->log.shown, (QStringList{"frmProxy (modal)", "frmProxy (modal)"}));
    ASSERT_EQ(forms.msgBox.calls.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(forms.msgBox.calls[i].text, "Invalid proxy");
        EXPECT_EQ(forms.msgBox.calls[i].title, "Tessor Website");
        EXPECT_EQ(forms.msgBox.calls[i].icon, MsgBoxStyle::vbCritical);
    }
    EXPECT_EQ(forms.msgBox.calls[3].text, "Bad logon");
    EXPECT_EQ(forms.msgBox.calls[3].icon, 0);
    EXPECT_EQ(forms.msgBox.calls[3].title, "");
    EXPECT_EQ(page->count(37), 0);
    EXPECT_EQ(ctx.proxyUser, "");
    EXPECT_EQ(ctx.proxyPassword, "");
}

// Empty stored credentials open the dialog before any test. The typed pair that works is sent as
// action 37.
TEST_F(ProxyCheckTest, TheDialogFillsEmptyCredentialsAndCancelStops) {
    loadStore();
    proxyDialogs->entries = {{"typed", "pw"}};
    answers = {true};
    check.CheckProxy(ctx.serverPath);
    EXPECT_EQ(proxyDialogs->log.shown, QStringList{"frmProxy (modal)"});
    EXPECT_EQ(requestTexts(), QStringList{"37 " + scrambled("typed", "pw")});

    page->clear();
    forms.msgBox.calls.clear();
    transfersMade = 0;
    // "Cancel" typed as both user and password stops the check before any test. The typed user
    // stays in the context.
    proxyDialogs->entries = {{"Cancel", "Cancel"}};
    check.CheckProxy(ctx.serverPath);
    EXPECT_EQ(transfersMade, 0);
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Bad logon");
    EXPECT_EQ(ctx.proxyUser, "Cancel");
    EXPECT_TRUE(page->requests.isEmpty());
}

// The host's show queues the check instead of running it. Before any folder xml it ends as one
// trapped error, with no box and no transfer; after a load, every show checks and sends 37 again.
TEST_F(ProxyCheckOnControlTest, RunsOnEveryShowByTheHostAndFailsCleanlyBeforeAnyXml) {
    ctrl->setXMLLanguage(QString::fromLatin1(kVCLanguage));
    ctrl->show();
    EXPECT_TRUE(page->requests.isEmpty()) << "the check runs after the show has returned";
    // Processing the events runs the queued check.
    QCoreApplication::processEvents();
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" CheckProxy "));
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    EXPECT_EQ(transfersMade, 0);

    ctrl->hide();
    page->clear();
    load(storeWith(scrambled("u", "p")));
    // One working answer for each of the two shows below.
    answers = {true, true};
    ctrl->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->count(37), 1);
    ctrl->hide();
    ctrl->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->count(37), 2) << "shown again, checked again";
}

// The page as the check sees it when it runs without a control: requests and trapped places.
class RecordingPage final : public PageChannel {
public:
    QStringList sent;
    QStringList trapped;
    // The action and its data are recorded in the same "37 ..." form the fixture's requestTexts
    // uses.
    void raiseAction(int16_t action, const QString& data) override {
        sent << QString::number(action) + " " + data;
    }
    void raiseActionValue(int16_t action, const QVariant& data) override {
        raiseAction(action, data.toString());
    }
    // The body runs here. A VbError is caught: its place is recorded and false is returned. Any
    // other exception passes through.
    bool trap(const QString& location, const std::function<void()>& body) override {
        try {
            body();
            return true;
        } catch (const VbError&) {
            trapped << location;
            return false;
        }
    }
};

// The check needs only a context, its own page and the services. With nothing loaded it traps at
// CheckProxy; once the root is loaded, it finds the stored credentials and sends them on that page
// alone.
TEST_F(ProxyCheckTest, RunsOnAContextAloneAndKeepsTheCredentialsThereForTheTransfers) {
    RecordingPage channel;
    std::shared_ptr<cls_Language> lang;
    ControlContext ctx(channel, services, lang);
    ProxyCheck check(ctx);

    check.CheckProxy("http://store.example");
    EXPECT_EQ(channel.trapped, QStringList{" CheckProxy "}) << "no folder document yet";
    EXPECT_EQ(transfersMade, 0);

    XmlDocument store;
    ASSERT_TRUE(store.loadXML(storeWith(scrambled("proxyuser", "secret"))));
    // Only the root is loaded, with no session or transport attributes, and that is enough for the
    // stored credentials to be found.
    ctx.folders.loadRoot(store);
    answers = {true};
    check.CheckProxy("http://store.example");
    EXPECT_EQ(channel.sent, QStringList{"37 " + scrambled("proxyuser", "secret")});
    EXPECT_EQ(ctx.proxyUser, "proxyuser");
    EXPECT_EQ(ctx.proxyPassword, "secret");
    EXPECT_TRUE(page->requests.isEmpty()) << "the control's page hears nothing of it";
}

// The decision follows http_proxy and no_proxy. A server given without a scheme still matches, a
// host listed in no_proxy does not, and without http_proxy no proxy applies.
TEST(ProxySourceTest, TheTransportsProxyDecides) {
    qputenv("http_proxy", "http://127.0.0.1:3128");
    qputenv("no_proxy", "local.example");
    EXPECT_TRUE(proxyAppliesToServer("http://store.example/x", false));
    EXPECT_TRUE(proxyAppliesToServer("store.example", false));
    EXPECT_FALSE(proxyAppliesToServer("http://local.example", false));
    // The variables are removed before the last check, which is also why that check sees no proxy.
    qunsetenv("http_proxy");
    qunsetenv("no_proxy");
    EXPECT_FALSE(proxyAppliesToServer("http://store.example", false));
}

} // namespace
} // namespace test_proxycheck
