#pragma once

#include "platform/http/httpsettings.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The request frame: a session (user agent), a connection (host, scheme) and a request (verb,
// target, flags), sent as often as the caller likes, each send being one exchange with the
// server. Failures are numbered as in interneterror.h.
namespace http {

// The request flags of the old internet API. Only Secure changes what goes on the wire here
// (HTTPS); there is no cache to reload or skip, and connections are kept alive anyway.
enum RequestFlag : uint32_t {
    Reload = 0x80000000u,
    NoCacheWrite = 0x04000000u,
    Secure = 0x00800000u,
    KeepConnection = 0x00400000u,
};

struct RequestOptions {
    std::optional<QByteArray> userAgent; // none: no User-Agent header at all
    QString host;
    bool secure = false; // HTTPS to the settings' HTTPS port, else HTTP to the HTTP port
    QByteArray verb;     // "GET", "HEAD", "PUT", "DELETE", "MKCOL"
    QString target;      // the path, sent as given (bytes outside a path are escaped)
    uint32_t flags = 0;
};

// The body of a PUT, announced by its length (Content-Length) and pulled in pieces.
class UploadBody {
public:
    virtual ~UploadBody() = default;
    virtual int64_t length() const = 0;
    // Copies the next bytes (at most capacity) into buffer; 0 at the end, -1 on failure.
    virtual int64_t read(char* buffer, int64_t capacity) = 0;
    // Starts again from the first byte; false when that is impossible.
    virtual bool rewind() = 0;
};

// Receives the answer's body.
class DownloadSink {
public:
    virtual ~DownloadSink() = default;
    // Called once per send that got a final answer, when its headers are complete and before
    // any body byte; false declines the body (the send still counts as answered).
    virtual bool begin(int32_t status) = 0;
    // The next body bytes; false stops the transfer (the send then fails, cancelled).
    virtual bool write(const char* data, int64_t size) = 0;
};

class Request {
public:
    virtual ~Request() = default;
    // One exchange. True when the server (or the proxy) answered with a status, which status()
    // then holds; false when no answer came, with lastError() telling why. A proxy refusing a
    // tunnel with 407 counts as an answer.
    virtual bool send(UploadBody* body = nullptr, DownloadSink* sink = nullptr) = 0;
    // The status read last; a send without an answer keeps the previous one; 0 before any.
    virtual int32_t status() const = 0;
    virtual uint32_t lastError() const = 0;
    // Credentials for the proxy, used from the next send on (never given to the server).
    virtual void setProxyCredentials(const QString& user, const QString& password) = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Null, with *error set, when the host or target cannot form an address.
    virtual std::unique_ptr<Request> openRequest(const RequestOptions& options,
                                                 uint32_t* error) = 0;
};

// The real transport over libcurl.
std::shared_ptr<Transport> makeCurlTransport(const HttpSettings& settings);

} // namespace http
