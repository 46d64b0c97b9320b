#include "platform/http/httptransport.h"
#include "platform/http/interneterror.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <curl/curl.h>

#include <cerrno>
#include <mutex>

Q_LOGGING_CATEGORY(lcHttp, "docstore.transfer.http")

// libcurl is never put in verbose mode and no header is logged: the proxy credentials travel
// in them.

namespace http {
namespace {

// Cookies live in memory for the life of the process and are shared by every request, as the
// old internet API kept them for a process; they are never written to disk.
class CookieShare {
public:
    static CURLSH* handle() {
        static CookieShare share;
        return share.m_share;
    }

private:
    CookieShare() {
        m_share = curl_share_init();
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CookieShare::lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CookieShare::unlock);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    static void lock(CURL*, curl_lock_data, curl_lock_access, void* self) {
        static_cast<CookieShare*>(self)->m_mutex.lock();
    }
    static void unlock(CURL*, curl_lock_data, void* self) {
        static_cast<CookieShare*>(self)->m_mutex.unlock();
    }
    CURLSH* m_share = nullptr;
    std::recursive_mutex m_mutex; // libcurl may take the share lock inside the cookie lock
};

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isPathByte(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("-._~!$&'()*+,;=:@/").contains(static_cast<char>(c));
}

// The target as it goes on the wire: its UTF-8 bytes, with everything that may not stand in a
// path escaped ("%" included, so nothing is ever decoded or squashed on our side), and a leading
// "/" when it has none, since a request line needs one.
QByteArray escapePath(const QString& target) {
    QByteArray out;
    if (!target.startsWith(QLatin1Char('/')))
        out += '/';
    const QByteArray bytes = target.toUtf8();
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (isPathByte(c)) {
            out += ch;
        } else {
            out += '%';
            out += "0123456789ABCDEF"[c >> 4];
            out += "0123456789ABCDEF"[c & 15];
        }
    }
    return out;
}

uint32_t errorFromUrl(CURLUcode code) {
    return code == CURLUE_BAD_HOSTNAME || code == CURLUE_NO_HOST ? InternetError::NameNotResolved
                                                                 : InternetError::InvalidUrl;
}

uint32_t errorFromCurl(CURLcode code, CURL* easy) {
    using namespace InternetError;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return Timeout;
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = 0;
        curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify);
        switch (verify) {
        case 2:  // unable to get issuer certificate
        case 18: // self-signed certificate
        case 19: // self-signed certificate in chain
        case 20: // unable to get local issuer certificate
        case 21: // unable to verify the first certificate
            return InvalidCA;
        case 9:  // not yet valid
        case 10: // expired
            return CertDateInvalid;
        default: // the host name check is curl's own and leaves the result at 1
            return CertNameInvalid;
        }
    }
    case CURLE_SSL_CONNECT_ERROR:
        return SecureChannelError;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return InvalidServerResponse;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE: {
        long osError = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        return osError == ECONNRESET ? ConnectionReset : ConnectionAborted;
    }
    case CURLE_URL_MALFORMAT:
        return InvalidUrl;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        return OperationCancelled;
    default:
        return InternalError;
    }
}

class CurlTransport;

class CurlRequest final : public Request {
public:
    CurlRequest(CURL* easy, CURLU* url, curl_slist* headers)
        : m_easy(easy), m_url(url), m_headers(headers) {}
    ~CurlRequest() override {
        curl_easy_cleanup(m_easy);
        curl_url_cleanup(m_url);
        curl_slist_free_all(m_headers);
    }

    bool send(UploadBody* body, DownloadSink* sink) override;
    int32_t status() const override { return m_status; }
    uint32_t lastError() const override { return m_error; }
    void setProxyCredentials(const QString& user, const QString& password) override {
        m_proxyUser = user.toUtf8();
        m_proxyPassword = password.toUtf8();
        curl_easy_setopt(m_easy, CURLOPT_PROXYUSERNAME, m_proxyUser.constData());
        curl_easy_setopt(m_easy, CURLOPT_PROXYPASSWORD, m_proxyPassword.constData());
        // Answer the schemes the proxy asked for, so that Basic goes out with the very next
        // request instead of after one more probe.
        curl_easy_setopt(m_easy, CURLOPT_PROXYAUTH,
                         m_offeredProxyAuth ? m_offeredProxyAuth : CURLAUTH_ANY);
    }

    QByteArray verb;

private:
    friend class CurlTransport;
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);
    static int onSeek(void* self, curl_off_t offset, int origin);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);

    CURL* m_easy;
    CURLU* m_url;
    curl_slist* m_headers;
    QByteArray m_caBundle; // shared with the transport, read by curl in place
    QByteArray m_proxyUser;
    QByteArray m_proxyPassword;
    int32_t m_status = 0;
    uint32_t m_error = 0;
    unsigned long m_offeredProxyAuth = 0; // schemes the last 407 offered

    // State of the send in progress.
    UploadBody* m_body = nullptr;
    DownloadSink* m_sink = nullptr;
    bool m_begun = false;
    bool m_declined = false;
};

size_t CurlRequest::onRead(char* buffer, size_t size, size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    if (!request->m_body)
        return 0;
    const int64_t n = request->m_body->read(buffer, static_cast<int64_t>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

int CurlRequest::onSeek(void* self, curl_off_t offset, int origin) {
    auto* request = static_cast<CurlRequest*>(self);
    if (offset != 0 || origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    if (request->m_body && !request->m_body->rewind())
        return CURL_SEEKFUNC_FAIL;
    return CURL_SEEKFUNC_OK;
}

size_t CurlRequest::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        request->m_offeredProxyAuth = 0;
    } else if (line.toLower().startsWith("proxy-authenticate:")) {
        const QByteArray scheme = line.mid(19).trimmed().split(' ').value(0).toLower();
        if (scheme == "basic")
            request->m_offeredProxyAuth |= CURLAUTH_BASIC;
        else if (scheme == "digest")
            request->m_offeredProxyAuth |= CURLAUTH_DIGEST;
        else if (scheme == "ntlm")
            request->m_offeredProxyAuth |= CURLAUTH_NTLM;
        else if (scheme == "negotiate")
            request->m_offeredProxyAuth |= CURLAUTH_NEGOTIATE;
    }
    return size * count;
}

size_t CurlRequest::onWrite(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    const size_t bytes = size * count;
    if (!request->m_sink)
        return bytes; // nobody wants the body: read it to keep the connection usable
    if (!request->m_begun) {
        long code = 0;
        curl_easy_getinfo(request->m_easy, CURLINFO_RESPONSE_CODE, &code);
        request->m_status = static_cast<int32_t>(code);
        request->m_begun = true;
        request->m_declined = !request->m_sink->begin(request->m_status);
    }
    if (request->m_declined)
        return 0;
    return request->m_sink->write(data, static_cast<int64_t>(bytes)) ? bytes : 0;
}

bool CurlRequest::send(UploadBody* body, DownloadSink* sink) {
    m_body = body;
    m_sink = sink;
    m_begun = false;
    m_declined = false;
    m_error = 0;

    if (verb == "PUT") {
        curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(body ? body->length() : 0));
    } else if (verb == "GET") {
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    } else if (verb == "HEAD") {
        // The answer announces the length of a body that never comes.
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, verb.constData());
    }

    const CURLcode code = curl_easy_perform(m_easy);
    m_body = nullptr;

    long response = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &response);
    if (response > 0)
        m_status = static_cast<int32_t>(response);

    bool answered = code == CURLE_OK || (code == CURLE_WRITE_ERROR && m_declined);
    if (!answered && code == CURLE_RECV_ERROR) {
        // A proxy that refuses the tunnel for want of credentials answered all the same.
        long connectCode = 0;
        curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
        if (connectCode == 407) {
            m_status = 407;
            answered = true;
        }
    }
    if (answered) {
        if (sink && !m_begun) {
            m_begun = true;
            sink->begin(m_status);
        }
        m_sink = nullptr;
        return true;
    }
    m_sink = nullptr;
    m_error = errorFromCurl(code, m_easy);
    return false;
}

class CurlTransport final : public Transport {
public:
    explicit CurlTransport(const HttpSettings& settings) : m_settings(settings) {
        globalInit();
        if (!settings.extraCaFile.isEmpty())
            m_caBundle = caBundle(settings.extraCaFile);
    }

    std::unique_ptr<Request> openRequest(const RequestOptions& options, uint32_t* error) override;

private:
    static QByteArray caBundle(const QString& extraFile);
    static QByteArray readBundle(const QString& extraFile);

    HttpSettings m_settings;
    QByteArray m_caBundle; // the system's authorities and the extra ones; empty: curl's own
};

// The bundle for `extraFile`, read once per version of the file: a program makes a transport
// per object, one object per file moved, and the system's authorities alone are some 200 KB.
QByteArray CurlTransport::caBundle(const QString& extraFile) {
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        QByteArray pem;
    };
    static std::mutex mutex;
    static QHash<QString, Entry> bundles;
    const QFileInfo info(extraFile);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    std::lock_guard lock(mutex);
    Entry& entry = bundles[extraFile];
    if (entry.pem.isEmpty() || entry.modified != modified || entry.size != size)
        entry = {modified, size, readBundle(extraFile)};
    return entry.pem;
}

QByteArray CurlTransport::readBundle(const QString& extraFile) {
    QFile extra(extraFile);
    if (!extra.open(QIODevice::ReadOnly)) {
        qCWarning(lcHttp) << "cannot read the certificate bundle" << extraFile;
        return {};
    }
    QByteArray pem;
    if (CURL* probe = curl_easy_init()) {
        char* systemPath = nullptr;
        curl_easy_getinfo(probe, CURLINFO_CAINFO, &systemPath);
        if (systemPath) {
            QFile system(QString::fromLocal8Bit(systemPath));
            if (system.open(QIODevice::ReadOnly))
                pem = system.readAll() + '\n';
        }
        curl_easy_cleanup(probe);
    }
    return pem + extra.readAll();
}

std::unique_ptr<Request> CurlTransport::openRequest(const RequestOptions& options,
                                                    uint32_t* error) {
    *error = 0;
    CURLU* url = curl_url();
    const uint16_t port = options.secure ? m_settings.httpsPort : m_settings.httpPort;
    CURLUcode uc = curl_url_set(url, CURLUPART_SCHEME, options.secure ? "https" : "http", 0);
    if (!uc)
        uc = curl_url_set(url, CURLUPART_HOST, options.host.toUtf8().constData(), 0);
    if (!uc)
        uc = curl_url_set(url, CURLUPART_PORT, QByteArray::number(port).constData(), 0);
    if (!uc)
        uc = curl_url_set(url, CURLUPART_PATH, escapePath(options.target).constData(), 0);
    if (uc || options.host.isEmpty()) {
        curl_url_cleanup(url);
        *error = options.host.isEmpty() ? InternetError::NameNotResolved : errorFromUrl(uc);
        return nullptr;
    }

    CURL* easy = curl_easy_init();
    if (!easy) {
        curl_url_cleanup(url);
        *error = InternetError::InternalError;
        return nullptr;
    }
    // Nothing is added to the request: curl's own Expect and Accept lines are taken out.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    headers = curl_slist_append(headers, "Accept:");
    auto request = std::make_unique<CurlRequest>(easy, url, headers);
    request->verb = options.verb;

    curl_easy_setopt(easy, CURLOPT_CURLU, url);
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(m_settings.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(m_settings.lowSpeedLimit));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(m_settings.lowSpeedTimeSeconds));
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 128L * 1024);
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, 128L * 1024);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caBundle.isEmpty()) {
        // The request keeps its own reference on the bundle: curl reads it in place.
        request->m_caBundle = m_caBundle;
        curl_blob blob{const_cast<char*>(request->m_caBundle.constData()),
                       static_cast<size_t>(request->m_caBundle.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (options.userAgent)
        curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent->constData());
    // The proxy comes from the settings only: "" keeps libcurl from reading the environment.
    curl_easy_setopt(easy, CURLOPT_PROXY,
                     m_settings.proxy.proxyFor(options.secure, options.host).toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
    curl_easy_setopt(easy, CURLOPT_SHARE, CookieShare::handle());
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &CurlRequest::onRead);
    curl_easy_setopt(easy, CURLOPT_READDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &CurlRequest::onSeek);
    curl_easy_setopt(easy, CURLOPT_SEEKDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlRequest::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlRequest::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
    return request;
}

} // namespace

std::shared_ptr<Transport> makeCurlTransport(const HttpSettings& settings) {
    return std::make_shared<CurlTransport>(settings);
}

} // namespace http
