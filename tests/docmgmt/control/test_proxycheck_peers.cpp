// The proxy check with real components: the Transfer program on a private bus tests the
// credentials against nginx through squid with Basic authentication.
#include "vcfixture.h"

#include "kit/credentialscheme.h"
#include "support/peers.h"
#include "transfer/server/transferproxy.h"

namespace test_proxycheck_peers {
namespace {

// The proxy dialog as the user fills it: each show takes the next entry (user, password).
class TypedProxyForm : public FakeForm<IProxyForm> {
public:
    TypedProxyForm(FormLog& log, QList<QStringList>& entries)
        : FakeForm("frmProxy", log), m_entries(entries) {}
    void Show(bool modal) override {
        FakeForm::Show(modal);
        // Past the last entry, or with no SaveProxy handler set, a show is only recorded.
        if (m_entries.isEmpty() || !SaveProxy)
            return;
        // takeFirst consumes the entries in order, one per show; entry[0] is the user and entry[1]
        // the password.
        QStringList entry = m_entries.takeFirst();
        SaveProxy(entry[0], entry[1]);
    }

private:
    // A reference to the factory's list, so an entry taken by one form is gone for the next form
    // the factory creates; the list has to outlive every form.
    QList<QStringList>& m_entries;
};

class TypedDialogs : public FakeDialogFactory {
public:
    QList<QStringList> entries;
    std::shared_ptr<IProxyForm> createProxyForm() override {
        return std::make_shared<TypedProxyForm>(log, entries);
    }
};

class ProxyPeersTest : public VCTest {
protected:
    ProxyPeersTest() {
        services.dialogs = typed;
        services.connectedThroughProxy = [] { return true; };
        services.newTransfer = []() -> std::shared_ptr<ITransfer> {
            TransferBusFactory factory;
            return factory.create();
        };
        // The page is dropped before the old control is terminated and replaced, since it was
        // built on that control; the new control is built with the typed dialogs, the proxy answer
        // and the transfer factory set above.
        page.reset();
        ctrl->Terminate();
        ctrl = std::make_unique<DossaroCtrl>(nullptr, services);
        page = std::make_unique<FakePage>(*ctrl);
        ctrl->setServerPath("127.0.0.1/proxy-check/");
    }
    std::shared_ptr<TypedDialogs> typed = std::make_shared<TypedDialogs>();
};

TEST_F(ProxyPeersTest, TheRightCredentialsPassOnceAndWrongOnesThreeTimesFail) {
    const auto squid = peerInfo("squid_auth");
    if (squid.empty() || peerInfo("nginx_dav").empty())
        GTEST_SKIP() << "nginx or squid is not installed, so its peer fixture did not start";
    const QString user = QString::fromStdString(squid.at("SQUID_USER"));
    const QString password = QString::fromStdString(squid.at("SQUID_PASSWORD"));
    // The user and password from the squid fixture are scrambled into the form the store keeps, so
    // the first check finds them without prompting.
    const QString stored =
        ScrambleCredentials(user, password, "77", CredentialScheme::fromEnvironment());
    loadStore(vcStore().replace(R"(ProxyUser="")", "ProxyUser=\"" + stored + "\""));
    ctrl->CheckProxy();
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    EXPECT_TRUE(typed->log.shown.isEmpty());
    EXPECT_EQ(page->count(37), 1);
    EXPECT_TRUE(page->errorDescriptions().isEmpty())
        << page->errorDescriptions().join("|").toStdString();

    page->clear();
    // Three failing pairs, one per prompt: a wrong password, an unknown user, then a wrong
    // password again; the store is reloaded with its empty ProxyUser.
    typed->entries = {{user, "wrong"}, {"nobody", password}, {user, "wrong again"}};
    loadStore(vcStore());
    ctrl->CheckProxy();
    ASSERT_EQ(forms.msgBox.calls.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(forms.msgBox.calls[i].text, "Invalid proxy");
    EXPECT_EQ(forms.msgBox.calls[3].text, "Bad logon");
    EXPECT_EQ(page->count(37), 0);
}

} // namespace
} // namespace test_proxycheck_peers
