// The request frame over libcurl against the scripted server and the real peers (nginx, squid).
#include "platform/http/httptransport.h"
#include "platform/http/interneterror.h"
#include "support/peers.h"
#include "support/scriptserver.h"

#include <gtest/gtest.h>

namespace test_http {
namespace {

using namespace http;

// peerInfo returns an empty map when the named peer fixture did not start, which REQUIRE_PEERS
// checks.
std::map<std::string, std::string> nginx() {
    return peerInfo("nginx_dav");
}
std::map<std::string, std::string> squid() {
    return peerInfo("squid_auth");
}

// Skips rather than fails a test whose peers are not available.
#define REQUIRE_PEERS()                                                                            \
    if (nginx().empty() || squid().empty())                                                        \
    GTEST_SKIP() << "nginx or squid is not installed, so its peer fixture did not start"

// Timeouts of 10 seconds make a test that hangs fail within seconds instead of minutes.
HttpSettings local(uint16_t httpPort, uint16_t httpsPort = 443) {
    HttpSettings settings;
    settings.httpPort = httpPort;
    settings.httpsPort = httpsPort;
    settings.connectTimeoutSeconds = 10;
    settings.lowSpeedTimeSeconds = 10;
    return settings;
}

RequestOptions get(const QString& target, bool secure = false) {
    RequestOptions options;
    options.host = QStringLiteral("127.0.0.1");
    options.verb = "GET";
    options.target = target;
    options.secure = secure;
    return options;
}

// The error code from openRequest goes into the failure message; the request is returned even when
// it is null.
std::unique_ptr<Request> open(const HttpSettings& settings, const RequestOptions& options) {
    uint32_t error = 0;
    auto request = makeCurlTransport(settings)->openRequest(options, &error);
    EXPECT_TRUE(request) << "open failed with " << error;
    return request;
}

QString squidUrl() {
    return QStringLiteral("127.0.0.1:") + QString::fromStdString(squid()["SQUID_PORT"]);
}

TEST(HttpFrame, LastStatusSurvivesAFailedSend) {
    ScriptServer server(
        [](const RecordedRequest&, int n) { return n == 0 ? Reply::proxyAuth() : Reply::reset(); });
    auto request = open(local(server.port()), get(QStringLiteral("/x")));
    // Before any send, the status reads 0.
    EXPECT_EQ(request->status(), 0);
    ASSERT_TRUE(request->send());
    EXPECT_EQ(request->status(), 407);
    request->setProxyCredentials(QStringLiteral("u"), QStringLiteral("p"));
    // The failed send leaves the 407 from the last answer in place.
    EXPECT_FALSE(request->send());
    EXPECT_EQ(request->status(), 407);
    EXPECT_TRUE(request->lastError() == InternetError::ConnectionReset ||
                request->lastError() == InternetError::ConnectionAborted)
        << request->lastError();
}

TEST(HttpFrame, ProxyGetsCredentialsOnlyAfterItAskedAndServerNever) {
    ScriptServer proxy([](const RecordedRequest& r, int) {
        // Any request carrying Proxy-Authorization gets 404, and any other gets 407.
        return r.header("Proxy-Authorization") ? Reply::answer(404) : Reply::proxyAuth();
    });
    // The target's port is 8123, but only the proxy ever receives the requests, which carry the
    // full URL as their target.
    HttpSettings settings = local(8123);
    settings.proxy = ProxyConfig::fixed(QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
    auto request = open(settings, get(QStringLiteral("/f/test")));
    ASSERT_TRUE(request->send());
    EXPECT_EQ(request->status(), 407);
    request->setProxyCredentials(QStringLiteral("puser"), QStringLiteral("psecret"));
    ASSERT_TRUE(request->send());
    EXPECT_EQ(request->status(), 404);

    const auto seen = proxy.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, "http://127.0.0.1:8123/f/test");
    EXPECT_FALSE(seen[0].header("Proxy-Authorization"));
    // Only the second request carries the header, with the value the test expects for these
    // credentials.
    EXPECT_EQ(seen[1].header("Proxy-Authorization").value_or(""), "Basic cHVzZXI6cHNlY3JldA==");
    // Neither request carries an origin Authorization header.
    for (const auto& r : seen)
        EXPECT_FALSE(r.header("Authorization"));
}

TEST(HttpFrame, SquidAsksForCredentialsAndChecksThem) {
    REQUIRE_PEERS();
    HttpSettings settings =
        local(std::stoi(nginx()["NGINX_HTTP_PORT"]), std::stoi(nginx()["NGINX_HTTPS_PORT"]));
    settings.proxy = ProxyConfig::fixed(squidUrl());
    settings.extraCaFile = QString::fromStdString(nginx()["NGINX_CA_FILE"]);

    struct Case {
        bool secure;
        const char* user;
        const char* password;
        int32_t status;
    };
    // Without credentials or with the wrong password squid answers 407; with the right ones the
    // request reaches nginx and gets 404, over both plain HTTP and a tunnel.
    const Case cases[] = {
        {false, nullptr, nullptr, 407},  {false, "puser", "psecret", 404},
        {false, "puser", "wrong", 407},  {true, nullptr, nullptr, 407},
        {true, "puser", "psecret", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.secure ? "https " : "http ") << (c.user ? c.password : "-"));
        auto request = open(settings, get(QStringLiteral("/missing"), c.secure));
        // Credentials are set only after a first send got 407, the same order as in the scripted
        // proxy test.
        if (c.user) {
            ASSERT_TRUE(request->send());
            ASSERT_EQ(request->status(), 407);
            request->setProxyCredentials(QString::fromLatin1(c.user),
                                         QString::fromLatin1(c.password));
        }
        // A tunnel refused with 407 is an answer, not a transport failure.
        ASSERT_TRUE(request->send()) << request->lastError();
        EXPECT_EQ(request->status(), c.status);
    }
}

TEST(HttpFrame, CertificatesAreValidated) {
    REQUIRE_PEERS();
    auto info = nginx();
    struct Case {
        const char* port;
        uint32_t error;
    };
    const Case cases[] = {
        {"NGINX_HTTPS_UNKNOWNCA_PORT", InternetError::InvalidCA},
        {"NGINX_HTTPS_WRONGHOST_PORT", InternetError::CertNameInvalid},
        {"NGINX_HTTPS_EXPIRED_PORT", InternetError::CertDateInvalid},
        {"NGINX_HTTPS_PORT", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        // Each named port serves a certificate with one fault, while the last one serves a good
        // certificate and answers 404.
        HttpSettings settings = local(80, std::stoi(info[c.port]));
        settings.extraCaFile = QString::fromStdString(info["NGINX_CA_FILE"]);
        auto request = open(settings, get(QStringLiteral("/missing"), true));
        const bool answered = request->send();
        // The send fails exactly in the fault cases, and then the status stays 0 because no answer
        // arrived.
        EXPECT_EQ(answered, c.error == 0);
        EXPECT_EQ(request->lastError(), c.error);
        EXPECT_EQ(request->status(), c.error ? 0 : 404);
        if (c.error) {
            EXPECT_FALSE(internetErrorText(c.error).isEmpty());
        }
    }
}

TEST(HttpFrame, WithoutTheTestAuthorityNothingIsTrusted) {
    REQUIRE_PEERS();
    // No extra authority file is set, so the test authority is not trusted and the send fails with
    // InvalidCA.
    auto request = open(local(80, std::stoi(nginx()["NGINX_HTTPS_PORT"])),
                        get(QStringLiteral("/missing"), true));
    EXPECT_FALSE(request->send());
    EXPECT_EQ(request->lastError(), InternetError::InvalidCA);
}

TEST(HttpFrame, EnvironmentNamesPortsAndExtraAuthorities) {
    REQUIRE_PEERS();
    // The variables are set before fromEnvironment reads them and removed right after, so later
    // tests do not see them.
    qputenv("DOCSTORE_HTTP_PORT", QByteArray::fromStdString(nginx()["NGINX_HTTP_PORT"]));
    qputenv("DOCSTORE_HTTPS_PORT", QByteArray::fromStdString(nginx()["NGINX_HTTPS_PORT"]));
    qputenv("SSL_CERT_FILE", QByteArray::fromStdString(nginx()["NGINX_CA_FILE"]));
    HttpSettings settings = HttpSettings::fromEnvironment();
    settings.proxy = ProxyConfig::direct(); // whatever proxy the machine has
    for (const char* name : {"DOCSTORE_HTTP_PORT", "DOCSTORE_HTTPS_PORT", "SSL_CERT_FILE"})
        qunsetenv(name);
    for (bool secure : {false, true}) {
        auto request = open(settings, get(QStringLiteral("/missing"), secure));
        ASSERT_TRUE(request->send()) << request->lastError();
        EXPECT_EQ(request->status(), 404);
    }
}

TEST(HttpFrame, SpeedFloorFromTheEnvironment) {
    const struct {
        const char* limit;
        const char* time;
        int32_t expectedLimit;
        int32_t expectedTime;
    } cases[] = {
        {nullptr, nullptr, 1024, 60},
        {"4096", "15", 4096, 15},
        {"fast", "-3", 1024, 60},
        {"0", "0", 1024, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit ? c.limit : "unset");
        if (c.limit) {
            qputenv("DOCSTORE_HTTP_LOW_SPEED_LIMIT", c.limit);
            qputenv("DOCSTORE_HTTP_LOW_SPEED_TIME", c.time);
        }
        const HttpSettings settings = HttpSettings::fromEnvironment();
        qunsetenv("DOCSTORE_HTTP_LOW_SPEED_LIMIT");
        qunsetenv("DOCSTORE_HTTP_LOW_SPEED_TIME");
        EXPECT_EQ(settings.lowSpeedLimit, c.expectedLimit);
        EXPECT_EQ(settings.lowSpeedTimeSeconds, c.expectedTime);
    }
}

TEST(HttpFrame, RefusedConnectionAndErrorTexts) {
    uint16_t closedPort;
    {
        // The server is destroyed at the end of this block, so its port refuses the connection
        // made below.
        ScriptServer gone([](const RecordedRequest&, int) { return Reply::answer(200); });
        closedPort = gone.port();
    }
    auto request = open(local(closedPort), get(QStringLiteral("/")));
    EXPECT_FALSE(request->send());
    EXPECT_EQ(request->lastError(), InternetError::CannotConnect);
    EXPECT_EQ(request->status(), 0);
    EXPECT_FALSE(internetErrorText(InternetError::CannotConnect).isEmpty());
    // A code the table does not know and an HTTP status both give an empty text.
    EXPECT_EQ(internetErrorText(12345), QString());
    EXPECT_EQ(internetErrorText(404), QString());
}

// The reason text of a status is the same whatever the server wrote on its status line; a
// status without one of its own gets its class's text.
TEST(HttpFrame, StatusReasonTexts) {
    // 299, 499 and 599 have no text of their own and get their class's text, while 0 and 600
    // belong to no class and get an empty one.
    const std::pair<int32_t, const char*> cases[] = {
        {204, "No Content"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {409, "Conflict"},
        {412, "Precondition Failed"},
        {501, "Not Implemented"},
        {507, "Insufficient Storage"},
        {299, "Success"},
        {499, "Client Error"},
        {599, "Server Error"},
        {0, ""},
        {600, ""},
    };
    for (const auto& [status, text] : cases)
        EXPECT_EQ(httpStatusText(status), QString::fromLatin1(text)) << status;
}

TEST(HttpFrame, SilentServerTimesOut) {
    ScriptServer server([](const RecordedRequest&, int) { return Reply::stall(); });
    HttpSettings settings = local(server.port());
    // A one-second speed floor makes the stalled answer time out quickly.
    settings.lowSpeedTimeSeconds = 1;
    auto request = open(settings, get(QStringLiteral("/x")));
    EXPECT_FALSE(request->send());
    EXPECT_EQ(request->lastError(), InternetError::Timeout);
    // The timed-out request is sent once and is not retried.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpFrame, TargetGoesOutAsGivenAndRedirectsAreNotFollowed) {
    ScriptServer server([](const RecordedRequest&, int) {
        return Reply::answer(302, "", {{"Location", "/elsewhere"}});
    });
    // The target has a space, "..", '?' and '#': the server expects the space, '?' and '#'
    // percent-encoded and ".." kept, compared in lower case so the case of hex digits does not
    // matter.
    auto request = open(local(server.port()), get(QStringLiteral("/a b/../c?d#e")));
    ASSERT_TRUE(request->send());
    // The 302 comes back as the status, and the server sees only one request.
    EXPECT_EQ(request->status(), 302);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(QString::fromStdString(seen[0].target).toLower(),
              QStringLiteral("/a%20b/../c%3fd%23e"));
}

// A HEAD is answered with a body's length and no body: the send ends with the status instead
// of waiting for bytes that never come.
TEST(HttpFrame, HeadEndsWithTheStatusAndNoBody) {
    ScriptServer server([](const RecordedRequest& r, int) {
        // Both answers carry a 5000-byte body, which a HEAD must not wait for.
        return Reply::answer(r.target == "/f/there" ? 200 : 404, std::string(5000, 'x'));
    });
    HttpSettings settings = local(server.port());
    // With a two-second speed floor, a send that waited for the body would time out and fail.
    settings.lowSpeedTimeSeconds = 2;
    for (const auto& [target, status] : {std::pair{"/f/there", 200}, std::pair{"/f/absent", 404}}) {
        SCOPED_TRACE(target);
        RequestOptions options = get(QString::fromLatin1(target));
        options.verb = "HEAD";
        auto request = open(settings, options);
        struct Sink final : DownloadSink {
            QByteArray body;
            int32_t begun = 0;
            // begin records the status it was given and returns true.
            bool begin(int32_t s) override { return (begun = s), true; }
            bool write(const char* data, int64_t size) override {
                body.append(data, size);
                return true;
            }
        } sink;
        ASSERT_TRUE(request->send(nullptr, &sink)) << request->lastError();
        EXPECT_EQ(request->status(), status);
        EXPECT_EQ(sink.begun, status);
        EXPECT_TRUE(sink.body.isEmpty());
    }
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& r : seen) {
        EXPECT_EQ(r.method, "HEAD");
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpFrame, CookiesAreSharedInMemoryAcrossRequests) {
    ScriptServer server([](const RecordedRequest&, int n) {
        // Only the first answer sets a cookie.
        return n == 0 ? Reply::answer(200, "", {{"Set-Cookie", "session=42; Path=/"}})
                      : Reply::answer(200);
    });
    const HttpSettings settings = local(server.port());
    // Each open builds a new transport, so the cookie travels between transports too; the send
    // results are not checked, only what the server recorded.
    open(settings, get(QStringLiteral("/vnwebsite6/default.asp")))->send();
    open(settings, get(QStringLiteral("/f/x")))->send();
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].header("Cookie"));
    EXPECT_EQ(seen[1].header("Cookie").value_or(""), "session=42");
}

TEST(HttpFrame, UnusableHostFailsToOpen) {
    uint32_t error = 0;
    auto transport = makeCurlTransport(local(80));
    RequestOptions options = get(QStringLiteral("/x"));
    // An empty host and a host with a port in it are both refused at open with NameNotResolved.
    options.host.clear();
    EXPECT_FALSE(transport->openRequest(options, &error));
    EXPECT_EQ(error, InternetError::NameNotResolved);
    options.host = QStringLiteral("host:8080");
    EXPECT_FALSE(transport->openRequest(options, &error));
    EXPECT_EQ(error, InternetError::NameNotResolved);
}

TEST(ProxyConfig, EnvironmentAndExceptions) {
    // Lower case http_proxy wins over HTTP_PROXY, and with https_proxy unset, HTTPS_PROXY is used
    // for secure requests.
    qputenv("http_proxy", "http://envproxy:3128");
    qputenv("HTTP_PROXY", "http://ignored:1");
    qunsetenv("https_proxy");
    qputenv("HTTPS_PROXY", "http://secureproxy:3128");
    // localhost is matched exactly and ".internal.example" as a suffix, so a.internal.example is
    // excluded, while internal.example.org does not end with it and keeps the proxy.
    qputenv("no_proxy", "localhost,.internal.example");
    const ProxyConfig env = ProxyConfig::fromEnvironment();
    EXPECT_EQ(env.proxyFor(false, QStringLiteral("store.example")),
              QStringLiteral("http://envproxy:3128"));
    EXPECT_EQ(env.proxyFor(true, QStringLiteral("store.example")),
              QStringLiteral("http://secureproxy:3128"));
    EXPECT_FALSE(env.appliesTo(false, QStringLiteral("localhost")));
    EXPECT_FALSE(env.appliesTo(false, QStringLiteral("a.internal.example")));
    EXPECT_TRUE(env.appliesTo(false, QStringLiteral("internal.example.org")));
    EXPECT_FALSE(ProxyConfig::direct().appliesTo(false, QStringLiteral("store.example")));
    for (const char* name : {"http_proxy", "HTTP_PROXY", "HTTPS_PROXY", "no_proxy"})
        qunsetenv(name);
}

TEST(ProxyConfig, DirectIgnoresTheEnvironment) {
    ScriptServer proxy([](const RecordedRequest&, int) { return Reply::proxyAuth(); });
    ScriptServer server([](const RecordedRequest&, int) { return Reply::answer(200); });
    // http_proxy points at a proxy that answers 407, while local() leaves the settings' proxy at
    // its default; the 200 and the empty proxy log show the variable was not used.
    qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(proxy.port()));
    auto request = open(local(server.port()), get(QStringLiteral("/x")));
    ASSERT_TRUE(request->send());
    qunsetenv("http_proxy");
    EXPECT_EQ(request->status(), 200);
    EXPECT_TRUE(proxy.requests().empty());
}

} // namespace
} // namespace test_http
