// cls_Transfer against a fake transport (piece sizes), the scripted server (statuses and faults
// real servers do not produce on demand) and the real peers (nginx with dav, squid with Basic).
#include "platform/automation/vberror.h"
#include "platform/http/interneterror.h"
#include "support/peers.h"
#include "support/scriptserver.h"
#include "transfer/cls_transfer.h"
#include "transfer/transferbody.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

#include <climits>
#include <unistd.h>

// Google Test prints a QString through this overload, so a failed comparison shows the text in
// quotes rather than the object's bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// Prints a QStringList as its entries joined by " | " in brackets, so a mismatched event log shows
// each event in order.
void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

using namespace http;

namespace {

// The text of the Error that ends an operation whose 407 answers were not passed by the credential
// retries; upload, download and delete tests all expect it.
const QString kRefused = QStringLiteral("HTTP Error 407 - Proxy authentication required");

// An empty map means the nginx fixture did not start; REQUIRE_PEERS skips on that.
std::map<std::string, std::string> nginx() {
    return peerInfo("nginx_dav");
}
// Read the same way as nginx(): empty when the squid fixture is absent.
std::map<std::string, std::string> squid() {
    return peerInfo("squid_auth");
}
// at() throws when the key is absent, so a fixture without that port fails the test instead of
// connecting to a wrong port.
uint16_t portOf(const std::map<std::string, std::string>& info, const char* key) {
    return static_cast<uint16_t>(std::stoi(info.at(key)));
}

// An if without braces, followed by GTEST_SKIP, which returns from the test body; it must be the
// test's first statement so nothing runs against a missing peer.
#define REQUIRE_PEERS()                                                                            \
    if (nginx().empty() || squid().empty())                                                        \
    GTEST_SKIP() << "nginx or squid is not installed, so its peer fixture did not start"

// The real object stores: nginx, Apache httpd and lighttpd, each with its dav module. They
// differ where it matters to the upload: a PUT into a missing folder is refused with 500 by
// nginx and lighttpd and with 409 by httpd.
struct Store {
    const char* name;
    uint16_t port;
    QString root;
    QString accessLog;
    // The status the store gives the probe's PUT of "test" into a folder not yet made; access-log
    // expectations compare against it.
    int missingFolderStatus;
};
// Static description of one store fixture; stores() turns each into a Store by reading the
// fixture's keys.
struct StorePeer {
    const char* name;
    const char* fixture;
    const char* prefix; // of its keys in peer.env
    int missingFolderStatus;
};
// stores() keeps this order, so tests that loop over the stores visit nginx, apache and lighttpd
// in turn.
const StorePeer kStorePeers[] = {{"nginx", "nginx_dav", "NGINX_", 500},
                                 {"apache", "apache_dav", "APACHE_", 409},
                                 {"lighttpd", "lighttpd_dav", "LIGHTTPD_", 500}};

// Every store, or none when one of them is not installed.
std::vector<Store> stores() {
    // Built up in kStorePeers order.
    std::vector<Store> all;
    for (const StorePeer& peer : kStorePeers) {
        // Each fixture is looked up in turn.
        const auto info = peerInfo(peer.fixture);
        // A single absent fixture empties the whole result, so REQUIRE_STORES skips rather than
        // testing only some of the stores.
        if (info.empty())
            return {};
        // Keys are the prefix plus a suffix, e.g. "NGINX_" with "HTTP_PORT" gives
        // "NGINX_HTTP_PORT".
        const std::string prefix = peer.prefix;
        all.push_back(Store{peer.name, portOf(info, (prefix + "HTTP_PORT").c_str()),
                            QString::fromStdString(info.at(prefix + "ROOT")),
                            QString::fromStdString(info.at(prefix + "ACCESS_LOG")),
                            peer.missingFolderStatus});
    }
    return all;
}

// Calls stores() again, which reads every fixture's keys anew; a skip here means at least one
// store is missing.
#define REQUIRE_STORES()                                                                           \
    if (stores().empty())                                                                          \
    GTEST_SKIP() << "nginx, apache2 or lighttpd (with its WebDAV module) is not installed, so "    \
                    "its peer fixture did not start"

// Every event of one object, in order; KiloByteCompleted as "KB".
struct Events {
    // One formatted entry per signal, in emission order; tests compare it with lists built by
    // error(), transportError() and kb(), which use the same formats.
    QStringList log;
    // The connections have no context object, so they last as long as the transfer; an Events must
    // not be gone while its transfer can still emit.
    explicit Events(ITransfer& t) {
        QObject::connect(&t, &ITransfer::Uploaded, [this](const QString& f, const QString& g) {
            log << QStringLiteral("Uploaded(%1,%2)").arg(f, g);
        });
        QObject::connect(&t, &ITransfer::Downloaded, [this](const QString& f, const QString& g) {
            log << QStringLiteral("Downloaded(%1,%2)").arg(f, g);
        });
        QObject::connect(&t, &ITransfer::Deleted,
                         [this](const QString& g) { log << QStringLiteral("Deleted(%1)").arg(g); });
        QObject::connect(&t, &ITransfer::KiloByteCompleted,
                         [this] { log << QStringLiteral("KB"); });
        QObject::connect(&t, &ITransfer::Error,
                         [this](int32_t n, const QString& d, const QString& f) {
                             // The number comes first, then description and file, the same layout
                             // error() builds for expected entries.
                             log << QStringLiteral("Error(%1,%2,%3)").arg(n).arg(d, f);
                         });
    }
    // removeAll drops every copy, e.g. all "KB" entries, keeping the rest in order so only the
    // final outcome is compared.
    QStringList without(const QString& entry) const {
        QStringList rest = log;
        rest.removeAll(entry);
        return rest;
    }
};

// Formats an expected Error entry exactly as Events logs one, so the two compare equal.
QString error(int32_t n, const QString& text, const QString& file) {
    return QStringLiteral("Error(%1,%2,%3)").arg(n).arg(text, file);
}
// A transport failure code becomes the Error number (cast to int32_t) with internetErrorText as
// its description.
QString transportError(uint32_t n, const QString& file) {
    return error(int32_t(n), internetErrorText(n), file);
}
// n progress entries; tests pass size / 10000 because transferTo sets a 10000-byte chunk, e.g.
// 25000 bytes gives 2.
QStringList kb(int n) {
    return QStringList(n, QStringLiteral("KB"));
}

// Each byte is drawn from 0..255, so a body that was cut, shifted or mixed up is very unlikely to
// compare equal by chance.
QByteArray randomBytes(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on and fails at
// its later comparisons.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

// "<missing>" stands for an absent file, so it compares unequal to any expected content, empty
// content included.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// "t" plus the first 12 characters of a fresh GUID gives folder and object names that do not clash
// on store roots shared by several tests.
QString uniqueName() {
    return QStringLiteral("t") + cls_Transfer().CreateGUID().left(12);
}

// Ten-second connect and low-speed limits keep a failing peer from holding a test; the nginx
// fixture's CA file, when present, is added so HTTPS to that fixture verifies.
HttpSettings settingsFor(uint16_t httpPort, uint16_t httpsPort = 443) {
    HttpSettings settings;
    settings.httpPort = httpPort;
    settings.httpsPort = httpsPort;
    settings.connectTimeoutSeconds = 10;
    settings.lowSpeedTimeSeconds = 10;
    if (!nginx().empty())
        settings.extraCaFile = QString::fromStdString(nginx()["NGINX_CA_FILE"]);
    return settings;
}

// The 10000-byte chunk is what every kb(size / 10000) and progress expectation in this file
// assumes.
std::unique_ptr<cls_Transfer> transferTo(const HttpSettings& settings) {
    auto t = std::make_unique<cls_Transfer>(makeCurlTransport(settings));
    t->setChunkSize(10000);
    return t;
}

// Traffic goes to the nginx fixture with squid as fixed proxy, carrying the user and password that
// PassesSquidWithTheRightCredentials shows squid accepts.
std::unique_ptr<cls_Transfer> transferThroughSquid() {
    HttpSettings settings =
        settingsFor(portOf(nginx(), "NGINX_HTTP_PORT"), portOf(nginx(), "NGINX_HTTPS_PORT"));
    settings.proxy = ProxyConfig::fixed(
        QStringLiteral("127.0.0.1:%1").arg(QString::fromStdString(squid()["SQUID_PORT"])));
    auto t = transferTo(settings);
    t->setProxyUser(QStringLiteral("puser"));
    t->setProxyPassword(QStringLiteral("psecret"));
    return t;
}

// "METHOD target" for each request, in the order the server recorded them, so whole sequences
// compare in one expectation.
std::vector<std::string> lines(const std::vector<RecordedRequest>& requests) {
    std::vector<std::string> out;
    for (const auto& r : requests)
        out.push_back(r.method + " " + r.target);
    return out;
}

// The store's access log lines written while an operation ran, in the order the requests began.
class AccessLog {
public:
    // Defaults to the nginx log; m_start is the file's size now, so only lines written afterwards
    // are read (0 when the file does not exist yet).
    explicit AccessLog(QString path = QString::fromStdString(nginx()["NGINX_ACCESS_LOG"]))
        : m_path(std::move(path)) {
        m_start = QFileInfo(m_path).size();
    }
    // nginx writes a line once the answer went out, so the last one may come a while later (on
    // a loaded machine, much later): it is waited for, a minute at most.
    QStringList since(const QString& part, qsizetype atLeast) const {
        QStringList result;
        QElapsedTimer waited;
        waited.start();
        // Re-reads the whole tail every 10 ms until enough lines contain part or a minute has
        // passed; on timeout the shorter list is returned and the caller's comparison fails
        // instead of hanging.
        while ((result = read().filter(part)).size() < atLeast && waited.elapsed() < 60000)
            QThread::msleep(10);
        return result;
    }

private:
    // Reads from m_start to the end each call, so later calls see lines appended since the last
    // one.
    QStringList read() const {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Skips lines that were in the log before this AccessLog was made.
        file.seek(m_start);
        QStringList result;
        // Splitting on '\n' leaves an empty piece after the final newline; it is dropped with any
        // blank line.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                result << QString::fromUtf8(line);
        // httpd's threads log in the order they finish; its lines end with the moment each
        // request began, which gives the order the client sent them in.
        std::stable_sort(result.begin(), result.end(),
                         [](const QString& a, const QString& b) { return began(a) < began(b); });
        return result;
    }
    // Takes the number after the last double quote on the line, e.g. '... "agent" 42' gives 42; a
    // line without one gives 0, and stable_sort then keeps those lines in file order.
    static qint64 began(const QString& line) {
        const qsizetype quote = line.lastIndexOf(QLatin1Char('"'));
        return quote < 0 ? 0 : line.mid(quote + 1).trimmed().toLongLong();
    }

    // Log file being read.
    QString m_path;
    // Offset of the first line this object reads.
    qint64 m_start;
};

// Records what would have been sent and answers every request with one status (a HEAD with
// headStatus: the folder holds no object "test" unless a test says so). An upload body
// is pulled `pull` bytes at a time; after each pull the fake notes how many bytes it holds and
// how many KiloByteCompleted the test has counted so far (kiloBytes), which shows where each
// piece ended.
class FakeTransport final : public Transport {
public:
    // One request as it would have gone out.
    struct Sent {
        RequestOptions options;
        QByteArray body;
        // e.g. pieces of 5000, 10000 and 10000 read 1000 bytes a time give {15000, 25000}.
        std::vector<int64_t> progressAt; // bytes held when each KiloByteCompleted had come
    };
    // One entry per send(), in the order sent.
    std::vector<Sent> sent;
    // Answer to every request except HEAD.
    int32_t status = 201;
    // 404 by default, so the probe finds no "test" and goes on to store and remove it.
    int32_t headStatus = 404;
    // Largest read asked of the upload body at once.
    int64_t pull = 1000;
    // Raised by the test's own KiloByteCompleted slot; send() compares it with what it has
    // recorded.
    int kiloBytes = 0;

    // Never fails, so the error out-parameter is left untouched.
    std::unique_ptr<Request> openRequest(const RequestOptions& options, uint32_t*) override {
        return std::make_unique<FakeRequest>(*this, options);
    }

private:
    class FakeRequest final : public Request {
    public:
        FakeRequest(FakeTransport& owner, RequestOptions options)
            : m_owner(owner), m_options(options) {}
        // Drains the whole body before answering, so the request's body and progress positions are
        // complete when the status is read.
        bool send(UploadBody* body, DownloadSink* sink) override {
            Sent s{m_options, {}, {}};
            std::vector<char> buffer(m_owner.pull);
            const int kiloBytesBefore = m_owner.kiloBytes;
            // Reads until read() returns 0 or less; requests without a body (HEAD, DELETE) skip
            // the loop.
            for (int64_t n; body && (n = body->read(buffer.data(), m_owner.pull)) > 0;) {
                s.body.append(buffer.data(), n);
                // Each KiloByteCompleted counted since this send began but not yet recorded gets
                // the body size held now; when one read covers two pieces, both record the same
                // size.
                while (kiloBytesBefore + int(s.progressAt.size()) < m_owner.kiloBytes)
                    s.progressAt.push_back(s.body.size());
            }
            m_owner.sent.push_back(s);
            // HEAD takes headStatus and every other verb status, so one fake can play the probe's
            // folder and the store.
            m_status = m_options.verb == "HEAD" ? m_owner.headStatus : m_owner.status;
            // The sink is only told the status; no download body is written to it.
            if (sink)
                sink->begin(m_status);
            return true;
        }
        int32_t status() const override { return m_status; }
        // 0: no transport failure is ever reported.
        uint32_t lastError() const override { return 0; }
        void setProxyCredentials(const QString&, const QString&) override {}

    private:
        FakeTransport& m_owner;
        RequestOptions m_options;
        int32_t m_status = 0;
    };
};

// Answers the n-th request with statuses[n] (407 as a proxy challenge, 0 as a reset), the last
// one repeating.
ScriptServer::Handler inTurn(std::vector<int> statuses) {
    // The handler's second argument is the request's index at the server, counting from 0.
    return [statuses](const RecordedRequest&, int n) {
        // The index is clamped to the last entry, e.g. {407, 200}: request 0 gets 407, every later
        // one 200; statuses must not be empty.
        const int s = statuses[std::min<size_t>(n, statuses.size() - 1)];
        // 407 becomes a proxy challenge, 0 a dropped connection, any other value a plain answer
        // with that status.
        return s == 407 ? Reply::proxyAuth() : s == 0 ? Reply::reset() : Reply::answer(s);
    };
}

// Exactly 32 uppercase hex digits, anchored at both ends.
const QRegularExpression kGuidForm(QStringLiteral("^[0-9A-F]{32}$"));

} // namespace

// 10000 names, each of the right form; the set holding 10000 proves no name repeated.
TEST(TransferObject, CreateGUIDGivesDistinctServerObjectNames) {
    // No request is made, so a fake transport is enough.
    cls_Transfer t(std::make_shared<FakeTransport>());
    QSet<QString> seen;
    for (int i = 0; i < 10000; ++i) {
        const QString id = t.CreateGUID();
        ASSERT_TRUE(kGuidForm.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 10000);
}

// The fake transport sees each read of the body, so piece boundaries and progress points are
// checked without a server.
TEST(TransferUpload, PiecesShortFirstThenFullWithProgressPerFullPiece) {
    struct Case {
        qsizetype size;
        int64_t pull;
        std::vector<int64_t> progressAt;
    };
    // With a 10000-byte chunk, 25000 bytes split as 5000 then 10000 and 10000, and a KB comes
    // after each full piece, at 15000 and 25000; 20000 has no short piece; 0 bytes gives no
    // progress.
    const Case cases[] = {
        {25000, 1000, {15000, 25000}}, // a short piece of 5000 first, then two full ones
        {20000, 1000, {10000, 20000}},
        {0, 1000, {}},
        {25000, 65536, {25000, 25000}}, // all pieces in one pull, each still counted
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " by " << c.pull);
        const QString path = dir.filePath(QStringLiteral("f%1.bin").arg(c.size));
        const QByteArray data = randomBytes(c.size);
        writeFile(path, data);
        auto transport = std::make_shared<FakeTransport>();
        transport->pull = c.pull;
        cls_Transfer t(transport);
        Events events(t);
        // Connected after Events, so each KB is logged before the fake's counter is raised and
        // read during the next pull.
        QObject::connect(&t, &ITransfer::KiloByteCompleted, [&] { ++transport->kiloBytes; });
        t.setFileName(path);
        // "host/folder/": the host becomes the request's host and the rest the folder prefix of
        // every target.
        t.setServerPath(QStringLiteral("store.example/f1/f2/"));
        t.setIsUsingSSL(true);
        t.setChunkSize(10000);
        t.UploadFile();

        // Over HTTPS: no session request; the probe finds no "test", stores and removes it,
        // then the body.
        ASSERT_EQ(transport->sent.size(), 4u);
        // Only HTTPS is set, so the first request is the probe's HEAD, with no session GET before
        // it.
        EXPECT_EQ(transport->sent[0].options.verb, "HEAD");
        EXPECT_EQ(transport->sent[0].options.target, QStringLiteral("/f1/f2/test"));
        EXPECT_EQ(transport->sent[1].options.verb, "PUT");
        EXPECT_EQ(transport->sent[1].options.target, QStringLiteral("/f1/f2/test"));
        EXPECT_EQ(transport->sent[2].options.verb, "DELETE");
        // The fourth request carries the file's body.
        const auto& put = transport->sent[3];
        EXPECT_EQ(put.options.host, QStringLiteral("store.example"));
        EXPECT_TRUE(put.options.secure);
        EXPECT_EQ(put.options.userAgent.value_or("none"), QByteArray("Tessor WebSite"));
        EXPECT_EQ(put.body, data);
        EXPECT_EQ(put.progressAt, c.progressAt);
        // "/f1/f2/" is 7 characters, so mid(7) is the object name; the next line checks the prefix
        // really was that.
        const QString guid = put.options.target.mid(7);
        EXPECT_EQ(put.options.target, QStringLiteral("/f1/f2/") + guid);
        EXPECT_TRUE(kGuidForm.match(guid).hasMatch());
        // One KB per full piece (25000 and 20000 give 2, 0 gives none), then a single Uploaded
        // naming the local file and the object.
        EXPECT_EQ(events.log, kb(int(c.size / 10000))
                                  << QStringLiteral("Uploaded(%1,%2)").arg(path, guid));
    }
}

// Each bad setting must end the upload with one Error before any connection is made.
TEST(TransferUpload, RefusedBeforeAnythingIsSent) {
    struct Case {
        const char* serverPath;
        int32_t chunk;
        int32_t number;
    };
    // Chunk 0, -1 and 32769 are each refused with their own error number; a server path with no
    // "/" after the host has no folder and is refused too.
    const Case cases[] = {{"127.0.0.1/f/", 0, VbErr::DivisionByZero},
                          {"127.0.0.1/f/", -1, VbErr::InvalidCall},
                          {"127.0.0.1/f/", 32769, VbErr::Overflow},
                          {"hostonly", 10000, VbErr::InvalidCall}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    writeFile(path, randomBytes(25000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Answers everything with 201, so any request that got through would be recorded and fail
        // the last check.
        ScriptServer server([](const RecordedRequest&, int) { return Reply::answer(201); });
        auto t = transferTo(settingsFor(server.port()));
        Events events(*t);
        t->setFileName(path);
        t->setServerPath(QString::fromLatin1(c.serverPath));
        t->setChunkSize(c.chunk);
        t->UploadFile();
        EXPECT_EQ(events.log, QStringList{error(c.number, vbErrorText(c.number), path)});
        // Nothing reached the server in any case.
        EXPECT_TRUE(server.requests().empty());
    }
}

// Checks the full request sequence for two uploads on one object and the exact headers of the body
// PUT.
TEST(TransferUpload, RequestsInOrderWithTheirExactHeaders) {
    // The folder holds no object "test": the probe stores one and removes it again.
    ScriptServer server([](const RecordedRequest& r, int) {
        // GET and HEAD get 404, DELETE 200, everything else 201; the session GET's 404 does not
        // stop the upload.
        return Reply::answer(r.method == "GET" || r.method == "HEAD" ? 404
                             : r.method == "DELETE"                  ? 200
                                                                     : 201);
    });
    QTemporaryDir dir;
    const QByteArray data = randomBytes(25000);
    const QString plain = dir.filePath(QStringLiteral("doc.pdf"));
    const QString thumb = dir.filePath(QStringLiteral("doc.pdf~TN"));
    writeFile(plain, data);
    writeFile(thumb, data);
    auto t = transferTo(settingsFor(server.port()));
    Events events(*t);
    t->setServerPath(QStringLiteral("127.0.0.1/f/"));
    t->setFileName(plain);
    t->UploadFile();
    t->setFileName(thumb);
    t->UploadFile();

    const auto seen = server.requests();
    // Session, probe (3 requests) and body for the first file, then session and body for the
    // second.
    ASSERT_EQ(seen.size(), 7u);
    // "/f/" is 3 characters, so substr(3) is the object name; request 4 holds the first body,
    // request 6 the second.
    const std::string guid = seen[4].target.substr(3);
    const std::string thumbGuid = seen[6].target.substr(3);
    // Each upload opens with the session GET.
    EXPECT_EQ(lines(seen),
              (std::vector<std::string>{"GET /vnwebsite6/default.asp", "HEAD /f/test",
                                        "PUT /f/test", "DELETE /f/test", "PUT /f/" + guid,
                                        "GET /vnwebsite6/default.asp", // "~TN": no probe
                                        "PUT /f/" + thumbGuid}));
    const RecordedRequest& put = seen[4];
    // A Content-Length of 25000 with no Expect or Transfer-Encoding: the body is sent whole with
    // its length, not chunked and not waiting for 100 Continue.
    EXPECT_EQ(put.header("Content-Length").value_or(""), "25000");
    EXPECT_FALSE(put.header("Expect"));
    EXPECT_FALSE(put.header("Accept"));
    EXPECT_FALSE(put.header("Transfer-Encoding"));
    EXPECT_EQ(put.header("User-Agent").value_or(""), "Tessor WebSite");
    EXPECT_EQ(QByteArray::fromStdString(put.body), data);
    // The session GET's User-Agent differs from the others' by the case of one letter; both values
    // are pinned here.
    EXPECT_EQ(seen[0].header("User-Agent").value_or(""), "Tessor Website");
    EXPECT_EQ(seen[1].header("User-Agent").value_or(""), "Tessor WebSite");
    // The probe's PUT stores an empty "test" and asks nothing conditional of the server.
    EXPECT_EQ(seen[2].header("Content-Length").value_or(""), "0");
    EXPECT_FALSE(seen[2].header("If-None-Match"));
    // No credentials of either kind go out when none are set and no proxy is used.
    for (const auto& r : seen) {
        EXPECT_FALSE(r.header("Authorization"));
        EXPECT_FALSE(r.header("Proxy-Authorization"));
    }
    // Two progress entries per 25000-byte file, each upload ending in its own Uploaded.
    EXPECT_EQ(events.log,
              kb(2) << QStringLiteral("Uploaded(%1,%2)").arg(plain).arg(guid.c_str()) << kb(2)
                    << QStringLiteral("Uploaded(%1,%2)").arg(thumb).arg(thumbGuid.c_str()));
}

// The probe's PUT of "test" is refused, so the folder is made with MKCOL; a refused MKCOL ends the
// upload.
TEST(TransferUpload, MissingFolderIsMadeAndItsRefusalEndsTheUpload) {
    struct Case {
        int mkcol;
        bool uploaded;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    writeFile(path, randomBytes(5000));
    // 201 lets the upload go on; 501 must end it.
    for (const Case c : {Case{201, true}, Case{501, false}}) {
        SCOPED_TRACE(c.mkcol);
        // "/f/test" gets 404 for both the probe's HEAD and its PUT, so the probe stores nothing
        // and falls through to MKCOL.
        ScriptServer server([&](const RecordedRequest& r, int) {
            if (r.method == "MKCOL")
                return Reply::answer(c.mkcol);
            return Reply::answer(r.target == "/f/test" ? 404 : 201);
        });
        auto t = transferTo(settingsFor(server.port()));
        Events events(*t);
        t->setServerPath(QStringLiteral("127.0.0.1/f/"));
        t->setFileName(path);
        t->UploadFile();
        auto seen = lines(server.requests());
        // Session, HEAD, probe PUT and MKCOL come first in both cases.
        ASSERT_GE(seen.size(), 4u);
        EXPECT_EQ(seen[1], "HEAD /f/test");
        EXPECT_EQ(seen[2], "PUT /f/test");
        EXPECT_EQ(seen[3], "MKCOL /f/");
        if (c.uploaded) {
            ASSERT_EQ(seen.size(), 5u); // "test" was not stored, so it is not deleted
            // "PUT /f/" is 7 characters, so substr(7) is the stored object's name.
            EXPECT_EQ(
                events.log,
                QStringList{
                    QStringLiteral("Uploaded(%1,%2)").arg(path).arg(seen[4].substr(7).c_str())});
        } else {
            // After the refused MKCOL no body is sent.
            EXPECT_EQ(seen.size(), 4u);
            // One Error, naming the file.
            EXPECT_EQ(events.log, QStringList{error(501, "Not Implemented", path)});
        }
    }
}

// Only the body PUT gets 204; every other request gets 201.
TEST(TransferUpload, RefusedFinalStatusIsAnErrorOnly) {
    ScriptServer server([](const RecordedRequest& r, int) {
        // 204 to the body PUT is not taken as stored: the progress already reported stands, then
        // one Error with that status.
        return Reply::answer(r.method == "PUT" && r.target != "/f/test" ? 204 : 201);
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    writeFile(path, randomBytes(25000));
    auto t = transferTo(settingsFor(server.port()));
    Events events(*t);
    t->setServerPath(QStringLiteral("127.0.0.1/f/"));
    t->setFileName(path);
    t->UploadFile();
    // No Uploaded follows the two progress entries.
    EXPECT_EQ(events.log, kb(2) << error(204, "No Content", path));
}

// The server reads each body PUT in full and then closes the connection without answering, a given
// number of times.
TEST(TransferUpload, EndFailuresSendTheWholeBodyAgainUpToSixTimes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    const QByteArray data = randomBytes(25000);
    writeFile(path, data);
    // 2 closes leave room for success; 6 use up every attempt.
    for (int closes : {2, 6}) {
        SCOPED_TRACE(closes);
        int bodies = 0;
        // Probe and other requests are answered normally; only body PUTs count toward the closes.
        ScriptServer server([&](const RecordedRequest& r, int) {
            if (r.method != "PUT" || r.target == "/f/test")
                return Reply::answer(r.method == "PUT" ? 201 : 200);
            return ++bodies <= closes ? Reply::closeAfterBody() : Reply::answer(201);
        });
        auto t = transferTo(settingsFor(server.port()));
        Events events(*t);
        t->setServerPath(QStringLiteral("127.0.0.1/f/"));
        t->setFileName(path);
        t->UploadFile();

        std::vector<RecordedRequest> puts;
        for (const auto& r : server.requests())
            if (r.method == "PUT" && r.target != "/f/test")
                puts.push_back(r);
        // e.g. 2 closes: 3 attempts, the third answered 201; 6 closes: 6 attempts, none answered,
        // and no seventh is made.
        const int attempts = std::min(closes + 1, 6);
        ASSERT_EQ(int(puts.size()), attempts);
        for (const auto& put : puts)
            EXPECT_EQ(QByteArray::fromStdString(put.body), data); // from the start each time
        QStringList expected;
        for (int i = 0; i < attempts; ++i)
            expected << kb(2); // progress is counted per attempt
        // All attempts use the same object name, so the first PUT's target names what was stored.
        if (closes < 6)
            expected << QStringLiteral("Uploaded(%1,%2)")
                            .arg(path)
                            .arg(puts[0].target.substr(3).c_str());
        else
            expected << transportError(InternetError::InvalidServerResponse, path);
        // Six unanswered attempts end as an invalid server response naming the file.
        EXPECT_EQ(events.log, expected);
    }
}

// A proxy that answers 407 to everything, with a password it never accepts.
TEST(TransferUpload, ProxyRefusalIsBoundedToTwoCredentialRetries) {
    // The proxy itself records every request, so what it sees is all the transfer sent.
    ScriptServer proxy([](const RecordedRequest&, int) { return Reply::proxyAuth(); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    writeFile(path, randomBytes(5000));
    // Port 80 is never reached; every request goes to the proxy.
    HttpSettings settings = settingsFor(80);
    settings.proxy = ProxyConfig::fixed(QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
    auto t = transferTo(settings);
    Events events(*t);
    t->setProxyUser(QStringLiteral("puser"));
    t->setProxyPassword(QStringLiteral("wrong"));
    t->setServerPath(QStringLiteral("store.example/f/"));
    t->setFileName(path);
    t->UploadFile();
    const auto seen = lines(proxy.requests());
    // The session request does not answer 407; the probe's HEAD and MKCOL and the body PUT each
    // do, twice, the first of each without credentials. The store never said that "test" was
    // absent, so the probe stores nothing.
    ASSERT_EQ(seen.size(), 10u);
    // One HEAD without credentials and two with them.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "HEAD http://store.example/f/test"), 3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "PUT http://store.example/f/test"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "MKCOL http://store.example/f/"), 3);
    // Request 7 is the body PUT; the next two repeat its target with credentials.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), seen[7]), 3);
    EXPECT_EQ(seen[7].rfind("PUT http://store.example/f/", 0), 0u);
    const auto requests = proxy.requests();
    // Index 0 is the session GET; 1, 4 and 7 open each group of three and carry no credentials; 2,
    // 3, 5, 6, 8 and 9 are the retries that do.
    for (size_t i : {1u, 4u, 7u})
        EXPECT_FALSE(requests[i].header("Proxy-Authorization")) << seen[i];
    for (size_t i : {2u, 3u, 5u, 6u, 8u, 9u})
        EXPECT_TRUE(requests[i].header("Proxy-Authorization")) << seen[i];
    // One Error only, with no progress, although the body PUT was tried three times.
    EXPECT_EQ(events.log, QStringList{error(407, kRefused, path)});
}

// Checks the stored bytes and the store's own log of the upload over HTTP, HTTPS and through
// squid.
TEST(TransferUpload, StoresTheFileOnNginxDirectAndThroughSquid) {
    REQUIRE_PEERS();
    const QString root = QString::fromStdString(nginx()["NGINX_ROOT"]);
    // Only the top folder is made here; each case's subfolder is left missing.
    const QString top = uniqueName();
    ASSERT_TRUE(QDir(root).mkdir(top));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    const QByteArray data = randomBytes(25000);
    writeFile(path, data);

    struct Case {
        const char* name;
        bool ssl;
        bool proxy;
    };
    for (const Case c :
         {Case{"http", false, false}, Case{"https", true, false}, Case{"squid", false, true}}) {
        SCOPED_TRACE(c.name);
        // Made before the transfer, so only this case's requests are in its view.
        AccessLog log;
        auto t = c.proxy ? transferThroughSquid()
                         : transferTo(settingsFor(portOf(nginx(), "NGINX_HTTP_PORT"),
                                                  portOf(nginx(), "NGINX_HTTPS_PORT")));
        Events events(*t);
        QString guid;
        // Records the stored object's name; it stays empty if no Uploaded comes.
        QObject::connect(t.get(), &ITransfer::Uploaded,
                         [&](const QString&, const QString& g) { guid = g; });
        const QString folder = QStringLiteral("/%1/%2/").arg(top, QString::fromLatin1(c.name));
        // The folder is missing in every case: through squid the probe answers the 407 with
        // the credentials as the upload does.
        t->setIsUsingSSL(c.ssl);
        t->setServerPath(QStringLiteral("127.0.0.1") + folder);
        t->setFileName(path);
        t->UploadFile();
        // An empty guid fails here, printing the event log.
        ASSERT_TRUE(kGuidForm.match(guid).hasMatch()) << events.log.join(' ').toStdString();
        // The store's file at that path holds the local file's bytes.
        EXPECT_EQ(readFile(root + folder + guid), data);
        // The folder was missing: "test" is not there, nginx refuses it with 500, MKCOL makes
        // the folder. Through squid only the requests with credentials reach nginx. Other tests
        // share the log, so only this folder's lines count (the session request's place is
        // proved elsewhere).
        const QStringList expected{QStringLiteral("HEAD %1test 404 ").arg(folder),
                                   QStringLiteral("PUT %1test 500 ").arg(folder),
                                   QStringLiteral("MKCOL %1 201 ").arg(folder),
                                   QStringLiteral("PUT %1%2 201 ").arg(folder, guid)};
        QStringList logged;
        // The first three fields of each line, method, target and status, with a space, matching
        // the expected strings.
        for (const QString& line : log.since(folder, expected.size()))
            logged << line.section(QLatin1Char(' '), 0, 2) + QLatin1Char(' ');
        // Through squid the 407 exchanges stay at the proxy, so the log shows the same four
        // requests as a direct upload.
        EXPECT_EQ(logged, expected);
    }
}

// An upload into a folder that does not exist yet: each store refuses the probe in its own way
// (nginx and lighttpd 500, httpd 409), MKCOL makes the folder and the body is stored; a second
// upload into the folder that now exists stores the probe and deletes it again.
TEST(TransferUpload, StoresTheFileInAMissingFolderOnEachStore) {
    // Skipped unless all three stores are running.
    REQUIRE_STORES();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    const QByteArray data = randomBytes(25000);
    writeFile(path, data);
    for (const Store& store : stores()) {
        SCOPED_TRACE(store.name);
        // A fresh folder per store, the same for both rounds.
        const QString folder = QStringLiteral("/%1/").arg(uniqueName());
        // Round 0 finds the folder missing; round 1 finds the folder round 0 made.
        for (int round = 0; round < 2; ++round) {
            // Reads this store's log from the moment this round begins.
            AccessLog log(store.accessLog);
            auto t = transferTo(settingsFor(store.port));
            Events events(*t);
            QString guid;
            QObject::connect(t.get(), &ITransfer::Uploaded,
                             [&](const QString&, const QString& g) { guid = g; });
            t->setServerPath(QStringLiteral("127.0.0.1") + folder);
            t->setFileName(path);
            t->UploadFile();
            ASSERT_TRUE(kGuidForm.match(guid).hasMatch()) << events.log.join(' ').toStdString();
            // Progress entries are dropped; only the single Uploaded is compared.
            EXPECT_EQ(events.without(QStringLiteral("KB")),
                      QStringList{QStringLiteral("Uploaded(%1,%2)").arg(path, guid)});
            EXPECT_EQ(readFile(store.root + folder + guid), data);
            // Round 0 differs between stores only in the status of the probe's PUT; round 1 stores
            // and deletes "test" on every store.
            const QStringList expected =
                round == 0 ? QStringList{QStringLiteral("HEAD %1test 404").arg(folder),
                                         QStringLiteral("PUT %1test %2")
                                             .arg(folder)
                                             .arg(store.missingFolderStatus),
                                         QStringLiteral("MKCOL %1 201").arg(folder),
                                         QStringLiteral("PUT %1%2 201").arg(folder, guid)}
                           : QStringList{QStringLiteral("HEAD %1test 404").arg(folder),
                                         QStringLiteral("PUT %1test 201").arg(folder),
                                         QStringLiteral("DELETE %1test 204").arg(folder),
                                         QStringLiteral("PUT %1%2 201").arg(folder, guid)};
            QStringList logged;
            for (const QString& line : log.since(folder, expected.size()))
                logged << line.section(QLatin1Char(' '), 0, 2);
            EXPECT_EQ(logged, expected);
        }
        // Neither round left the probe's object behind.
        EXPECT_FALSE(QFile::exists(store.root + folder + QStringLiteral("test")));
    }
}

// The probe's object "test" is stored and removed only where the store said there was none;
// whatever else it answers, the folder is only made (MKCOL), so an object of that name is never
// written over nor deleted, even by a store that refuses the DELETE.
TEST(TransferUpload, ProbeStoresItsObjectOnlyWhereNoneIsThere) {
    struct Case {
        int head;
        std::vector<std::string> probe; // the requests between the session and the body
        // Defaults to 201, the store taking the probe's PUT.
        int put = 201;                  // the store's answer to the probe's PUT
    };
    // HEAD 404 or 410 counts as "no test here"; any other answer to the HEAD, or a probe PUT
    // refused with 409, leads to MKCOL without storing or deleting.
    const Case cases[] = {
        {404, {"HEAD /f/test", "PUT /f/test", "DELETE /f/test"}},
        {410, {"HEAD /f/test", "PUT /f/test", "DELETE /f/test"}},
        // Another upload's probe stored "test" between the HEAD and the PUT: what the PUT
        // stored is removed all the same, or the folder would keep it.
        {404, {"HEAD /f/test", "PUT /f/test", "DELETE /f/test"}, 204},
        {404, {"HEAD /f/test", "PUT /f/test", "MKCOL /f/"}, 409},
        {200, {"HEAD /f/test", "MKCOL /f/"}},
        {403, {"HEAD /f/test", "MKCOL /f/"}},
        {301, {"HEAD /f/test", "MKCOL /f/"}},
        {500, {"HEAD /f/test", "MKCOL /f/"}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    writeFile(path, randomBytes(5000));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.head << " " << c.put);
        // The folder is played by the handler; only HEAD's status varies with the case.
        ScriptServer server([&](const RecordedRequest& r, int) {
            if (r.method == "HEAD")
                return Reply::answer(c.head, "kept");
            // 405 to both; neither refusal stops the upload.
            if (r.method == "DELETE" || r.method == "MKCOL")
                return Reply::answer(405); // refused: a folder that exists, a store without DELETE
            if (r.method == "PUT" && r.target == "/f/test")
                return Reply::answer(c.put);
            // The session GET gets 404 and the body PUT 201.
            return Reply::answer(r.method == "GET" ? 404 : 201);
        });
        auto t = transferTo(settingsFor(server.port()));
        Events events(*t);
        t->setServerPath(QStringLiteral("127.0.0.1/f/"));
        t->setFileName(path);
        t->UploadFile();
        auto seen = lines(server.requests());
        // The probe's requests plus the session GET before them and the body PUT after.
        ASSERT_EQ(seen.size(), c.probe.size() + 2);
        // Everything between the first and last request is the probe.
        EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.end() - 1), c.probe);
        EXPECT_EQ(seen.back().rfind("PUT /f/", 0), 0u);
        // Every case ends in one Uploaded naming the body PUT's object.
        EXPECT_EQ(
            events.log,
            QStringList{
                QStringLiteral("Uploaded(%1,%2)").arg(path).arg(seen.back().substr(7).c_str())});
    }
}

// On each real store: a folder that holds an object "test" (the proxy test reads that name)
// keeps it byte for byte through an upload, and the upload is stored beside it.
TEST(TransferUpload, ExistingTestObjectKeepsItsBytesOnEachStore) {
    // Skipped unless all three stores are running.
    REQUIRE_STORES();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    const QByteArray data = randomBytes(25000);
    writeFile(path, data);
    // Random bytes after a fixed text make the kept object's content unique to this run.
    const QByteArray kept = "kept for the proxy test " + randomBytes(100);
    for (const Store& store : stores()) {
        SCOPED_TRACE(store.name);
        const QString folder = QStringLiteral("/%1/").arg(uniqueName());
        // mid(1) drops the leading "/" so mkdir makes one folder under the root.
        ASSERT_TRUE(QDir(store.root).mkdir(folder.mid(1)));
        // Writable by the store's own user (httpd serves as www-data).
        QFile::setPermissions(
            store.root + folder,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
        // "test" is written straight into the store's folder before the upload.
        writeFile(store.root + folder + QStringLiteral("test"), kept);
        AccessLog log(store.accessLog);
        auto t = transferTo(settingsFor(store.port));
        Events events(*t);
        QString guid;
        QObject::connect(t.get(), &ITransfer::Uploaded,
                         [&](const QString&, const QString& g) { guid = g; });
        t->setServerPath(QStringLiteral("127.0.0.1") + folder);
        t->setFileName(path);
        t->UploadFile();
        ASSERT_TRUE(kGuidForm.match(guid).hasMatch()) << events.log.join(' ').toStdString();
        EXPECT_EQ(events.without(QStringLiteral("KB")),
                  QStringList{QStringLiteral("Uploaded(%1,%2)").arg(path, guid)});
        EXPECT_EQ(readFile(store.root + folder + guid), data);
        // The kept object's bytes are unchanged.
        EXPECT_EQ(readFile(store.root + folder + QStringLiteral("test")), kept);
        // HEAD finds "test" (200), MKCOL is refused because the folder exists (405), and the body
        // is stored beside it.
        const QStringList expected{QStringLiteral("HEAD %1test 200").arg(folder),
                                   QStringLiteral("MKCOL %1 405").arg(folder),
                                   QStringLiteral("PUT %1%2 201").arg(folder, guid)};
        QStringList logged;
        for (const QString& line : log.since(folder, expected.size()))
            logged << line.section(QLatin1Char(' '), 0, 2);
        EXPECT_EQ(logged, expected);
    }
}

// Each store serves objects of 25000, 20000 and 0 bytes, written into its root directly.
TEST(TransferDownload, WritesTheBodyInPiecesFromEachStore) {
    REQUIRE_STORES();
    QTemporaryDir dir;
    for (const Store& store : stores())
        for (qsizetype size : {25000, 20000, 0}) {
            SCOPED_TRACE(store.name);
            SCOPED_TRACE(size);
            // A new folder per size, so objects of earlier sizes cannot answer.
            const QString folder = uniqueName();
            ASSERT_TRUE(QDir(store.root).mkdir(folder));
            // The object's name has the same form an upload gives.
            const QString guid = cls_Transfer().CreateGUID();
            const QByteArray data = randomBytes(size);
            // Placed on disk directly; the store serves it from there.
            writeFile(store.root + QLatin1Char('/') + folder + QLatin1Char('/') + guid, data);
            const QString local = dir.filePath(guid);
            auto t = transferTo(settingsFor(store.port));
            Events events(*t);
            t->setServerPath(QStringLiteral("127.0.0.1/%1/").arg(folder));
            t->setSavedGUID(guid);
            t->setFileName(local);
            t->DownloadFile();
            // One KB per full 10000-byte piece received, then Downloaded naming the local file and
            // the object.
            EXPECT_EQ(events.log, kb(int(size / 10000))
                                      << QStringLiteral("Downloaded(%1,%2)").arg(local, guid));
            EXPECT_EQ(readFile(local), data);
        }
}

// A large body: what arrived is made durable in the background while the rest arrives, and the
// commit waits for that before the body takes its name; the name holds nothing until then.
TEST(TransferDownload, SinkFlushesInTheBackgroundAndNamesTheBodyAtCommit) {
    // Drives FileSink directly, without a transport.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("body"));
    // 18 MiB plus 12345 bytes, so a short last piece remains: 18886713 / 10000 gives 1888 full
    // pieces.
    const QByteArray data = randomBytes(18 * 1024 * 1024 + 12345);
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed);
        int pieces = 0;
        // The callback counts pieces of 10000 bytes as the sink reports them.
        FileSink sink(name, 10000, [&pieces] { ++pieces; });
        // begin() must come before any write.
        ASSERT_TRUE(sink.begin(200));
        qsizetype written = 0;
        while (written < data.size()) {
            // Writes of 1000003 bytes, a size that does not divide the piece size; the last of 19
            // writes holds 886659 bytes.
            const qsizetype n = std::min<qsizetype>(1000003, data.size() - written);
            ASSERT_TRUE(sink.write(data.constData() + written, n));
            written += n;
            // The target name stays absent through every write.
            EXPECT_FALSE(QFile::exists(name)) << written;
        }
        // At least one background flush was started during the writes.
        EXPECT_GE(sink.flushesStarted(), 1);
        if (completed) {
            ASSERT_TRUE(sink.commit());
            EXPECT_EQ(pieces, int(data.size() / 10000));
            EXPECT_EQ(readFile(name), data);
        } else {
            // Discarding leaves no file under the name.
            sink.discard();
            EXPECT_FALSE(QFile::exists(name));
        }
        // No flush outlives the file it was started on.
        EXPECT_EQ(sink.flushesFinished(), sink.flushesStarted());
        // After commit only the named file remains; after discard nothing does, so no temporary
        // file is left either way.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  completed ? QStringList{"body"} : QStringList{});
        // The next round starts with an empty folder.
        QFile::remove(name);
    }
}

// A 404 and a body cut off before its stated length must both leave the local file untouched.
TEST(TransferDownload, FailuresLeaveTheLocalFileAsItWas) {
    // Any target holding "MISSING" gets 404; every other gets 15000 bytes of a body announced as
    // 25000.
    ScriptServer server([](const RecordedRequest& r, int) {
        if (r.target.find("MISSING") != std::string::npos)
            return Reply::answer(404, "not here");
        return Reply::truncated(std::string(15000, 'x'), 25000);
    });
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("existing.bin"));
    const QString fresh = dir.filePath(QStringLiteral("fresh.bin"));
    // The file is held by reference to the two paths declared above, which outlive the loop.
    struct Case {
        const char* guid;
        const QString& file;
        bool dropped;
    };
    // A 404 onto an existing file, a dropped body onto an existing file, and a dropped body onto a
    // file that did not exist.
    for (const Case& c : {Case{"MISSING", existing, false}, Case{"DROPPED", existing, true},
                          Case{"DROPPED", fresh, true}}) {
        SCOPED_TRACE(c.guid);
        // "existing.bin" is rewritten each round so every round starts from the same content.
        QFile::remove(existing);
        writeFile(existing, "kept");
        auto t = transferTo(settingsFor(server.port()));
        Events events(*t);
        t->setServerPath(QStringLiteral("127.0.0.1/f/"));
        t->setSavedGUID(QString::fromLatin1(c.guid));
        t->setFileName(c.file);
        t->DownloadFile();
        // The cut body may already have reported a piece (15000 is past 10000), so progress
        // entries are dropped.
        const QStringList errors = events.without(QStringLiteral("KB"));
        ASSERT_EQ(errors.size(), 1);
        // A dropped connection can surface as either a reset or an abort; either is accepted.
        if (c.dropped)
            EXPECT_TRUE(errors[0] == transportError(InternetError::ConnectionReset, c.file) ||
                        errors[0] == transportError(InternetError::ConnectionAborted, c.file))
                << errors[0].toStdString();
        else
            EXPECT_EQ(errors[0], error(404, "Not Found", c.file));
        // The existing file keeps its content in all three cases.
        EXPECT_EQ(readFile(existing), QByteArray("kept"));
        // "fresh.bin" was never created and no temporary file was left.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"existing.bin"});
    }
}

// A download onto a full disk ends with run-time error 75 that names the cause, and leaves the
// local file as it was, without a temporary file. The disk is a tmpfs of 256 KiB, mounted in a
// mount namespace of its own for a second run of this test (unshare); where no such namespace
// may be made, the test skips saying so.
TEST(TransferDownload, FullDiskSaysSoAndLeavesTheFile) {
    // Set only in the second run, which the first starts inside the namespace; it names the tmpfs
    // mount point.
    const QString insideOn = qEnvironmentVariable("DOCSTORE_TEST_FULL_DISK");
    if (!insideOn.isEmpty()) {
        const QString existing = insideOn + QStringLiteral("/existing.bin");
        writeFile(existing, "kept");
        // Once onto an existing file, once onto a new one.
        for (const QString& local : {existing, insideOn + QStringLiteral("/fresh.bin")}) {
            SCOPED_TRACE(local.toStdString());
            // The first run's server port, passed through the environment.
            auto t = transferTo(settingsFor(
                uint16_t(qEnvironmentVariableIntValue("DOCSTORE_TEST_FULL_DISK_PORT"))));
            Events events(*t);
            t->setServerPath(QStringLiteral("127.0.0.1/f/"));
            t->setSavedGUID(QStringLiteral("ABC123"));
            t->setFileName(local);
            t->DownloadFile();
            // Run-time error 75 with the system's reason appended, naming the local file.
            EXPECT_EQ(events.without(QStringLiteral("KB")),
                      QStringList{error(VbErr::FileAccess,
                                        vbErrorText(VbErr::FileAccess) +
                                            QStringLiteral(": No space left on device"),
                                        local)});
        }
        EXPECT_EQ(readFile(existing), QByteArray("kept"));
        // Hidden files are listed too, so a leftover temporary with a dot name would show.
        EXPECT_EQ(QDir(insideOn).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"existing.bin"});
        // The second run stops here; the rest is the first run.
        return;
    }

    // 2 << 20 is 2 MiB, far more than the 256 KiB tmpfs holds, so the download fills the disk.
    ScriptServer server(
        [](const RecordedRequest&, int) { return Reply::answer(200, std::string(2 << 20, 'x')); });
    QTemporaryDir dir;
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    // readlink does not add a terminator; the buffer starts zeroed and one byte is kept free for
    // it.
    char self[PATH_MAX] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DOCSTORE_TEST_FULL_DISK"), disk);
    env.insert(QStringLiteral("DOCSTORE_TEST_FULL_DISK_PORT"), QString::number(server.port()));
    // A new mount namespace, so the tmpfs is seen only by the child.
    QStringList args{QStringLiteral("--mount")};
    // Without root, mapping the user to root in a new user namespace is what lets the child mount.
    if (::getuid() != 0)
        args << QStringLiteral("--map-root-user");
    // The script mounts the tmpfs on its first argument, exits 77 if that fails, then shifts it
    // off and execs this binary running only this test; the second "sh" becomes $0.
    args << QStringLiteral("--") << QStringLiteral("sh") << QStringLiteral("-c")
         << QStringLiteral("mount -t tmpfs -o size=256k docstore-full \"$1\" || exit 77; shift; "
                           "exec \"$@\"")
         << QStringLiteral("sh") << disk << QString::fromLocal8Bit(self)
         << QStringLiteral("--gtest_filter=TransferDownload.FullDiskSaysSoAndLeavesTheFile");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"), args);
    // unshare could not be started at all.
    if (!child.waitForStarted(10000))
        GTEST_SKIP() << "unshare (util-linux) is not installed";
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // Neither gtest summary means the test never ran in the child, e.g. the mount was refused, so
    // there is nothing to judge.
    if (!output.contains(QStringLiteral("[  PASSED  ]")) &&
        !output.contains(QStringLiteral("[  FAILED  ]")))
        GTEST_SKIP() << "no mount namespace with a small tmpfs can be made here: "
                     << output.trimmed().toStdString();
    // The child's own expectations decide the outcome.
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    // The tmpfs lived only in the child's namespace, so the directory under it holds nothing on
    // this side.
    EXPECT_EQ(QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A server that trickles its body, or goes silent after an upload's body, holds no call: below
// the speed floor for its whole window the exchange ends as timed out, and the local file is as
// it was.
TEST(TransferDownload, TricklingServerEndsAsTimedOutAndLeavesTheFile) {
    // Downloads are fed slowly and upload bodies never answered; the session and the probe get
    // quick answers so only the slow step can time out.
    ScriptServer server([](const RecordedRequest& r, int) {
        // Targets ending in "test" are the probe's.
        const bool probe = r.target.size() >= 4 && r.target.substr(r.target.size() - 4) == "test";
        // The session GET is answered at once; any other GET is the download and is dripped.
        if (r.method == "GET")
            return r.target.find("default.asp") != std::string::npos
                       ? Reply::answer(200)
                       : Reply::drip(200, std::string(100000, 'x'), 2, 100);
        // The probe's PUT is stored; the body PUT gets no answer.
        if (r.method == "PUT")
            return probe ? Reply::answer(201) : Reply::stall();
        // HEAD and DELETE get 204.
        return Reply::answer(204);
    });
    HttpSettings settings = settingsFor(server.port());
    // Below 1024 bytes a second for 2 seconds ends the exchange.
    settings.lowSpeedLimit = 1024;
    settings.lowSpeedTimeSeconds = 2;
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("kept.bin"));
    writeFile(local, "kept");

    auto t = transferTo(settings);
    Events events(*t);
    t->setServerPath(QStringLiteral("127.0.0.1/f/"));
    t->setSavedGUID(QStringLiteral("ABC123"));
    t->setFileName(local);
    QElapsedTimer clock;
    clock.start();
    t->DownloadFile();
    // The whole body would take over an hour at the server's pace.
    EXPECT_LT(clock.elapsed(), 120000);
    // Only the timeout is logged: no piece of 10000 bytes arrived first.
    EXPECT_EQ(events.log, QStringList{transportError(InternetError::Timeout, local)});
    EXPECT_EQ(readFile(local), QByteArray("kept"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.bin"});

    // The same settings and local file, now as the upload's source.
    auto up = transferTo(settings);
    Events upEvents(*up);
    up->setServerPath(QStringLiteral("127.0.0.1/f/"));
    up->setFileName(local);
    up->UploadFile();
    // The unanswered body PUT ends as the same timeout.
    EXPECT_EQ(upEvents.log, QStringList{transportError(InternetError::Timeout, local)});
}

// A proxy that refuses every request; what is retried depends on the proxy user.
TEST(TransferDownload, ProxyRefusalWritesNothing) {
    ScriptServer proxy([](const RecordedRequest&, int) { return Reply::proxyAuth(); });
    HttpSettings settings = settingsFor(80);
    settings.proxy = ProxyConfig::fixed(QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("out.bin"));
    struct Case {
        const char* user;
        size_t requests;
    };
    // An empty user and the user "Cancel" get no credential retry; any other user gets two.
    for (const Case c : {Case{"", 1}, Case{"Cancel", 1}, Case{"puser", 3}}) {
        SCOPED_TRACE(c.user);
        const size_t before = proxy.requests().size();
        auto t = transferTo(settings);
        Events events(*t);
        t->setProxyUser(QString::fromLatin1(c.user));
        t->setProxyPassword(QStringLiteral("secret"));
        t->setServerPath(QStringLiteral("store.example/f/"));
        t->setSavedGUID(QStringLiteral("ABC123"));
        t->setFileName(local);
        t->DownloadFile();
        EXPECT_EQ(events.log, QStringList{error(407, kRefused, local)});
        const auto seen = proxy.requests();
        // Only requests made by this round are counted.
        EXPECT_EQ(seen.size() - before, c.requests);
        // The first request carries the same agent as the upload's session GET and no credentials.
        EXPECT_EQ(seen[before].header("User-Agent").value_or(""), "Tessor Website");
        EXPECT_FALSE(seen[before].header("Proxy-Authorization"));
        // No local file was created in any case.
        EXPECT_FALSE(QFile::exists(local));
    }
}

// Downloads an object placed in nginx's root through squid, over HTTP and HTTPS.
TEST(TransferDownload, ThroughSquidWithCredentials) {
    REQUIRE_PEERS();
    const QString root = QString::fromStdString(nginx()["NGINX_ROOT"]);
    const QString guid = cls_Transfer().CreateGUID();
    const QByteArray data = randomBytes(12345);
    // The object sits at the root, so the server path names no folder.
    writeFile(root + QLatin1Char('/') + guid, data);
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("out.bin"));
    for (bool ssl : {false, true}) {
        SCOPED_TRACE(ssl);
        auto t = transferThroughSquid();
        Events events(*t);
        t->setIsUsingSSL(ssl);
        t->setServerPath(QStringLiteral("127.0.0.1/"));
        t->setSavedGUID(guid);
        t->setFileName(local);
        t->DownloadFile();
        // 12345 bytes make one full piece, so one progress entry.
        EXPECT_EQ(events.log, kb(1) << QStringLiteral("Downloaded(%1,%2)").arg(local, guid));
        EXPECT_EQ(readFile(local), data);
    }
}

// The relay forwards to an nginx port whose certificate the transfer does not trust, and counts
// connections.
TEST(TransferDownload, UntrustedCertificateIsOneFailureOnOneConnection) {
    REQUIRE_PEERS();
    // The relay's port becomes the HTTPS port, so the download goes through it.
    ScriptServer relay = ScriptServer::relay(portOf(nginx(), "NGINX_HTTPS_UNKNOWNCA_PORT"));
    // Port 80 is unused; only HTTPS is set.
    auto t = transferTo(settingsFor(80, relay.port()));
    Events events(*t);
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("out.bin"));
    t->setIsUsingSSL(true);
    t->setServerPath(QStringLiteral("127.0.0.1/"));
    t->setSavedGUID(QStringLiteral("ABC"));
    t->setFileName(local);
    t->DownloadFile();
    // One Error for the untrusted certificate, with no progress.
    EXPECT_EQ(events.log, QStringList{transportError(InternetError::InvalidCA, local)});
    // The failure was not retried on a second connection.
    EXPECT_EQ(relay.connections(), 1);
    EXPECT_FALSE(QFile::exists(local));
}

// Names with "/", "..", a query or nothing at all are refused before any request.
TEST(TransferObject, SavedGUIDMustBeAPlainObjectName) {
    ScriptServer server([](const RecordedRequest&, int) { return Reply::answer(200); });
    // Each of these would change the target beyond one object in the folder.
    for (const char* guid : {"../etc/passwd", "A/B", "", "ABC?x=1"}) {
        SCOPED_TRACE(guid);
        auto t = transferTo(settingsFor(server.port()));
        Events events(*t);
        t->setServerPath(QStringLiteral("127.0.0.1/f/"));
        t->setSavedGUID(QString::fromLatin1(guid));
        // The local file's path only appears in the Error; nothing is written.
        t->setFileName(QStringLiteral("/nonexistent/out"));
        t->DownloadFile();
        t->DeleteFile();
        const QString e = error(VbErr::InvalidCall, vbErrorText(VbErr::InvalidCall),
                                QStringLiteral("/nonexistent/out"));
        // The download and the delete each raise the same Error, both naming the file.
        EXPECT_EQ(events.log, (QStringList{e, e}));
    }
    // No name in the list reached the server.
    EXPECT_TRUE(server.requests().empty());
}

// A ServerPath whose folder holds a "." or ".." segment, plainly or percent-encoded, would have
// the server store, send or delete an object outside the folder it names: the upload, the
// download and the delete end with one Error naming the path, and nothing is sent. Dots within
// a name are names like any other.
TEST(TransferObject, ServerPathLeavingItsFolderIsRefusedBeforeAnythingIsSent) {
    // HEAD 404, GET 200 and everything else 201, so accepted paths run all three operations
    // through.
    ScriptServer server([](const RecordedRequest& r, int) {
        return Reply::answer(r.method == "HEAD" ? 404 : r.method == "GET" ? 200 : 201);
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    writeFile(path, randomBytes(5000));
    struct Case {
        const char* serverPath;
        // nullptr marks a path that must be accepted.
        const char* segment; // the one named in the refusal; none: the path is taken
    } cases[] = {
        {"127.0.0.1/dav/../", ".."},     {"127.0.0.1/dav/./", "."},
        {"127.0.0.1/../dav/", ".."},     {"127.0.0.1/dav/%2e%2E/", ".."},
        {"127.0.0.1/dav/.%2e/x/", ".."}, {"127.0.0.1/dav/%2E/", "."},
        {"127.0.0.1/dav/..", ".."},      {"127.0.0.1/dav/..x/", nullptr},
        {"127.0.0.1/.dav/", nullptr},    {"127.0.0.1/dav/a..b/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverPath);
        // The server is shared by all cases, so only requests made after this count.
        const size_t sentBefore = server.requests().size();
        auto t = transferTo(settingsFor(server.port()));
        Events events(*t);
        t->setServerPath(QString::fromLatin1(c.serverPath));
        // A valid object name, so only the server path can cause a refusal.
        t->setSavedGUID(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        t->setFileName(path);
        t->UploadFile();
        t->setFileName(dir.filePath(QStringLiteral("down.bin")));
        t->DownloadFile();
        t->DeleteFile();
        // An accepted path raises no Error and reaches the server.
        if (!c.segment) {
            EXPECT_TRUE(events.log.filter(QStringLiteral("Error")).isEmpty())
                << events.log.join(' ').toStdString();
            EXPECT_GT(server.requests().size(), sentBefore);
            continue;
        }
        // The description names the whole server path and the segment found, quoted.
        const QString text =
            vbErrorText(VbErr::InvalidCall) +
            QStringLiteral(": the server path \"%1\" holds a \"%2\" segment; it must name "
                           "its folder plainly")
                .arg(QString::fromLatin1(c.serverPath), QString::fromLatin1(c.segment));
        // The upload's Error names its source file; the download and delete name "down.bin", the
        // file set at the time.
        EXPECT_EQ(events.log,
                  (QStringList{error(VbErr::InvalidCall, text, path),
                               error(VbErr::InvalidCall, text, dir.filePath("down.bin")),
                               error(VbErr::InvalidCall, text, dir.filePath("down.bin"))}));
        // A refused path sent nothing in any of the three operations.
        EXPECT_EQ(server.requests().size(), sentBefore);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("down.bin"))));
    }
}

// No proxy is configured, yet a 407 from the server is answered with credentials like a proxy's.
TEST(TransferDelete, StatusesAndProxyRetries) {
    struct Case {
        const char* name;
        std::vector<int> statuses; // the last one repeats
        QString outcome;
        size_t requests;
    };
    // One 407 followed by success takes two requests; 407 every time stops after three, one
    // without and two with credentials.
    const Case cases[] = {
        {"200", {200}, QStringLiteral("Deleted(ABC)"), 1},
        {"404", {404}, error(404, "Not Found", "ABC"), 1},
        {"407 then 200", {407, 200}, QStringLiteral("Deleted(ABC)"), 2},
        {"endless 407", {407}, error(407, kRefused, "ABC"), 3},
        // libcurl sends once more on a fresh connection when a kept-alive one dies unanswered,
        // so the three sends reach the server as four requests.
        {"407 then reset", {407, 0}, error(407, kRefused, "ABC"), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server answers its n-th request with the n-th status.
        ScriptServer server(inTurn(c.statuses));
        auto t = transferTo(settingsFor(server.port()));
        Events events(*t);
        t->setProxyUser(QStringLiteral("puser"));
        t->setServerPath(QStringLiteral("127.0.0.1/f/"));
        t->setSavedGUID(QStringLiteral("ABC"));
        // No file name was set, so the outcome names the object.
        t->DeleteFile();
        EXPECT_EQ(events.log, QStringList{c.outcome});
        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), c.requests);
        EXPECT_EQ(seen[0].method + " " + seen[0].target, "DELETE /f/ABC");
        // DELETE goes out without a User-Agent.
        EXPECT_FALSE(seen[0].header("User-Agent"));
    }
}

// Every store answers 204 for a deleted object and 404 for one that is gone.
TEST(TransferDelete, StoresAnswer204ForADeletedObject) {
    // Each store deletes an object placed in its root, then reports it missing.
    REQUIRE_STORES();
    for (const Store& store : stores()) {
        SCOPED_TRACE(store.name);
        const QString guid = cls_Transfer().CreateGUID();
        // Written straight into the store's root.
        writeFile(store.root + QLatin1Char('/') + guid, "x");
        // The first delete succeeds; the second finds the object gone.
        for (const QString& expected :
             {QStringLiteral("Deleted(%1)").arg(guid), error(404, "Not Found", guid)}) {
            auto t = transferTo(settingsFor(store.port));
            Events events(*t);
            t->setServerPath(QStringLiteral("127.0.0.1/"));
            t->setSavedGUID(guid);
            t->DeleteFile();
            EXPECT_EQ(events.log, QStringList{expected});
        }
        // The file is gone from disk.
        EXPECT_FALSE(QFile::exists(store.root + QLatin1Char('/') + guid));
    }
}

// CheckProxyConnection sends GETs for "test" in the given folder and returns true or false,
// without raising events.
TEST(TransferProxyTest, AnswersAndRepeats) {
    struct Case {
        const char* name;
        std::vector<int> statuses; // 0: reset; the last one repeats
        bool result;
        size_t requests;
    };
    // 404 or 200 pass; 500 fails at once; a 407 or a missing status is tried once more, and passes
    // if the second answer does.
    const Case cases[] = {
        {"404", {404}, true, 1},
        {"200", {200}, true, 1},
        {"407 twice", {407}, false, 2},
        {"407 then 404", {407, 404}, true, 2},
        {"500", {500}, false, 1},
        {"no status, then 404", {0, 404}, true, 2},
        {"no status twice", {0}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptServer server(inTurn(c.statuses));
        auto t = transferTo(settingsFor(server.port()));
        Events events(*t);
        t->setProxyUser(QStringLiteral("puser"));
        t->setProxyPassword(QStringLiteral("psecret"));
        // The folder part of the first argument decides the target, "/site/test" here.
        const QVariant result =
            t->CheckProxyConnection(QStringLiteral("127.0.0.1/site/"), QStringLiteral("argUser"),
                                    QStringLiteral("argSecret"));
        EXPECT_EQ(result, QVariant(c.result));
        // No event in any case.
        EXPECT_TRUE(events.log.isEmpty());
        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), c.requests);
        for (const auto& r : seen) {
            EXPECT_EQ(r.method + " " + r.target, "GET /site/test");
            EXPECT_EQ(r.header("User-Agent").value_or(""), "Tessor WebSite");
            EXPECT_FALSE(r.header("Authorization")); // the web server never gets credentials
        }
    }
}

// A missing or folderless argument returns false without sending anything.
TEST(TransferProxyTest, ServerArgumentWithoutFolder) {
    auto t = transferTo(settingsFor(80));
    Events events(*t);
    // An empty argument fails silently.
    EXPECT_EQ(t->CheckProxyConnection(QStringLiteral(""), {}, {}), QVariant(false));
    EXPECT_TRUE(events.log.isEmpty());
    // A host without a folder raises an Error naming the method.
    EXPECT_EQ(t->CheckProxyConnection(QStringLiteral("hostonly"), {}, {}), QVariant(false));
    EXPECT_EQ(events.log, QStringList{error(VbErr::InvalidCall, vbErrorText(VbErr::InvalidCall),
                                            QStringLiteral("CheckProxyConnection"))});
}

// Squid passes the right password and refuses the wrong one.
TEST(TransferProxyTest, PassesSquidWithTheRightCredentials) {
    REQUIRE_PEERS();
    for (const char* password : {"psecret", "wrong"}) {
        SCOPED_TRACE(password);
        auto t = transferThroughSquid();
        t->setProxyPassword(QString::fromLatin1(password));
        // True only for the password squid accepts.
        EXPECT_EQ(t->CheckProxyConnection(QStringLiteral("127.0.0.1/nowhere/"), {}, {}),
                  QVariant(QByteArray(password) == "psecret"));
    }
}

// CancelDownload removes a file only when it is the one this object downloaded.
TEST(TransferObject, CancelDownloadRemovesOnlyWhatThisObjectDownloaded) {
    ScriptServer server([](const RecordedRequest&, int) { return Reply::answer(200, "body"); });
    QTemporaryDir dir;
    const QString downloaded = dir.filePath(QStringLiteral("x"));
    const QString other = dir.filePath(QStringLiteral("y"));
    writeFile(other, "mine");
    auto t = transferTo(settingsFor(server.port()));
    Events events(*t);
    // Before any download, a cancel leaves the other file alone.
    t->CancelDownload(other); // nothing downloaded yet
    t->setServerPath(QStringLiteral("127.0.0.1/f/"));
    t->setSavedGUID(QStringLiteral("ABC"));
    t->setFileName(downloaded);
    t->DownloadFile();
    ASSERT_TRUE(QFile::exists(downloaded));
    // Not this object's download, so it stays.
    t->CancelDownload(other);
    t->CancelDownload(downloaded);
    // A second cancel of the same file finds nothing and raises nothing.
    t->CancelDownload(downloaded); // gone already: nothing raised
    EXPECT_FALSE(QFile::exists(downloaded));
    EXPECT_EQ(readFile(other), QByteArray("mine"));
    EXPECT_EQ(events.log, QStringList{QStringLiteral("Downloaded(%1,ABC)").arg(downloaded)});
}

// The bare GUID is the target; it still goes out as a valid request line.
TEST(TransferObject, ServerPathWithoutFolderNamesTheObjectAtTheRoot) {
    // Answers 200, so the delete succeeds.
    ScriptServer server([](const RecordedRequest&, int) { return Reply::answer(200); });
    auto t = transferTo(settingsFor(server.port()));
    Events events(*t);
    t->setServerPath(QStringLiteral("127.0.0.1"));
    t->setSavedGUID(QStringLiteral("ABC"));
    t->DeleteFile();
    EXPECT_EQ(events.log, QStringList{QStringLiteral("Deleted(ABC)")});
    // The target is "/" followed by the object's name.
    EXPECT_EQ(lines(server.requests()), std::vector<std::string>{"DELETE /ABC"});
}
