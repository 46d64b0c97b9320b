#include "transfer/cls_transfer.h"

#include "platform/automation/vberror.h"
#include "platform/http/interneterror.h"
#include "transfer/transferbody.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>
#include <new>

using namespace http;

namespace {

const char* const kUploadAgent = "Tessor WebSite";
const char* const kDownloadAgent = "Tessor Website";
const QString kProxyRefused = QStringLiteral("HTTP Error 407 - Proxy authentication required");

// An answer to 407 sets the proxy credentials and sends again at most this often.
constexpr int kCredentialRetries = 2;
// An upload whose end fails (the server took the body but gave no status) is sent again from
// the start of the file, at most this many attempts in all.
constexpr int kUploadAttempts = 6;
constexpr int32_t kMaxUploadChunk = 32768;

bool isSuccess(int32_t status) {
    return status == 200 || status == 201;
}

// A server object name: one path segment of letters and digits.
bool isObjectName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

// The folder part of ServerPath (from its first "/") names the folder the object lies in: a "."
// or ".." segment, written plainly or percent-encoded, would have the server store, send or
// delete an object outside it. Such a path is refused before anything is sent.
void checkFolder(const QString& serverPath, const QString& folder) {
    for (const QStringView segment : QStringView(folder).split(QLatin1Char('/'))) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            raiseError(VbErr::InvalidCall,
                       vbErrorText(VbErr::InvalidCall) +
                           QStringLiteral(": the server path \"%1\" holds a \"%2\" segment; "
                                          "it must name its folder plainly")
                               .arg(serverPath, decoded));
    }
}

// A local file that could not be written: run-time error 75, with the system's reason when it
// gave one, so that a full disk says so.
[[noreturn]] void raiseWriteFailure(const QString& reason) {
    if (reason.isEmpty())
        raiseError(VbErr::FileAccess);
    raiseError(VbErr::FileAccess, vbErrorText(VbErr::FileAccess) + QStringLiteral(": ") + reason);
}

// Runs body; a run-time error inside it (any exception, mapped by vbErrorOf) becomes one Error
// event with sFile. Returns false when body was ended by an error.
template <typename Body> bool trap(cls_Transfer* self, const QString& sFile, Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        const VbError error = vbErrorOf(e);
        emit self->Error(error.number, error.description, sFile);
    }
    return false;
}

} // namespace

cls_Transfer::cls_Transfer(std::shared_ptr<Transport> transport, QObject* parent)
    : ITransfer(parent), m_transport(std::move(transport)) {
    if (!m_transport)
        m_transport = makeCurlTransport(HttpSettings::fromEnvironment());
}

QString cls_Transfer::GetInternetErrorText(uint32_t code) const {
    return internetErrorText(code);
}

QString cls_Transfer::CreateGUID() {
    const QUuid id = QUuid::createUuid();
    return id.isNull() ? QString() : id.toString(QUuid::Id128).toUpper();
}

RequestOptions cls_Transfer::connection(const char* userAgent, const QString& host) const {
    RequestOptions options;
    if (userAgent)
        options.userAgent = QByteArray(userAgent);
    options.host = host;
    options.secure = m_IsUsingSSL;
    return options;
}

std::unique_ptr<Request> cls_Transfer::open(RequestOptions options, const char* verb,
                                            const QString& target, uint32_t flags,
                                            uint32_t* error) const {
    options.verb = verb;
    options.target = target;
    options.flags = flags;
    return m_transport->openRequest(options, error);
}

void cls_Transfer::reportTransportFailure(uint32_t code, const QString& sFile) {
    emit Error(static_cast<int32_t>(code), GetInternetErrorText(code), sFile);
}

void cls_Transfer::reportProxyRefusal(const QString& sFile) {
    emit Error(407, kProxyRefused, sFile);
}

void cls_Transfer::objectTarget(QString& host, QString& target) const {
    if (!isObjectName(m_SavedGUID))
        raiseError(VbErr::InvalidCall);
    const qsizetype slash = m_ServerPath.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        host = m_ServerPath;
        target = m_SavedGUID;
    } else {
        host = m_ServerPath.left(slash);
        checkFolder(m_ServerPath, m_ServerPath.mid(slash));
        target = m_ServerPath.mid(slash) + m_SavedGUID;
    }
}

void cls_Transfer::InitSession(const QString& sServerPath) {
    // Cookies the site sets here travel with the requests that follow (the transport keeps
    // them for the process). Nothing is reported: the answer is not even read.
    try {
        const QString host = sServerPath.section(QLatin1Char('/'), 0, 0);
        const uint32_t flags = Reload | KeepConnection | (m_IsUsingSSL ? Secure : 0u);
        uint32_t error = 0;
        if (auto request = open(connection(kDownloadAgent, host), "GET",
                                QStringLiteral("/vnwebsite6/default.asp"), flags, &error))
            request->send();
    } catch (...) {
    }
}

// Sends one request of the upload's preparation. A proxy's 407 is answered as every other
// request of the upload answers it: the credentials are set and the request sent again, at most
// kCredentialRetries times; a 407 after that is the answer.
bool cls_Transfer::sendAnsweringProxy(Request& request) {
    for (int credentialRetries = 0;; ++credentialRetries) {
        if (!request.send())
            return false;
        if (request.status() != 407 || credentialRetries == kCredentialRetries)
            return true;
        request.setProxyCredentials(m_ProxyUser, m_ProxyPassword);
    }
}

// Makes sure the folder can take the upload: a probe object named "test" is stored and removed
// again, and a folder that refuses it is made with MKCOL. An object of that name that is there
// already (the proxy test reads it, for one) is never written over nor deleted: the probe is
// stored only where the store says, first, that no such object exists, and otherwise the folder
// is only made (MKCOL), which a folder that exists refuses harmlessly. A store may well ignore
// a conditional PUT (nginx replaces the object all the same), so the store is asked first.
// A probe that fails reports nothing itself: it notes why, and the upload raises the one Error,
// with its file's name.
bool cls_Transfer::EnsureServerFolder(const RequestOptions& connection, const QString& folder) {
    const uint32_t flags = NoCacheWrite | (m_IsUsingSSL ? Secure | KeepConnection : 0u);
    const QString probeName = folder + QStringLiteral("test");
    auto fail = [this](uint32_t code, const QString& text) {
        m_probeError = code;
        m_probeText = text;
        return false;
    };
    uint32_t error = 0;
    bool absent = false;
    {
        auto look = open(connection, "HEAD", probeName, flags, &error);
        if (!look)
            return fail(error, GetInternetErrorText(error));
        if (!sendAnsweringProxy(*look))
            return fail(look->lastError(), GetInternetErrorText(look->lastError()));
        absent = look->status() == 404 || look->status() == 410;
    }
    int32_t status = 0;
    if (absent) {
        auto probe = open(connection, "PUT", probeName, flags, &error);
        if (!probe)
            return fail(error, GetInternetErrorText(error));
        if (!sendAnsweringProxy(*probe))
            return fail(probe->lastError(), GetInternetErrorText(probe->lastError()));
        status = probe->status();
    }
    // Whatever stored the probe (201, or 204 where another upload's probe was there a moment
    // before) is removed again: a store answering 204 to the PUT still keeps the object.
    std::unique_ptr<Request> second;
    if (absent && status >= 200 && status < 300)
        second = open(connection, "DELETE", probeName,
                      NoCacheWrite | KeepConnection | (m_IsUsingSSL ? Secure : 0u), &error);
    else
        second = open(connection, "MKCOL", folder, flags, &error);
    if (!second)
        return fail(error, GetInternetErrorText(error));
    if (!sendAnsweringProxy(*second))
        return fail(second->lastError(), GetInternetErrorText(second->lastError()));
    // Any answer but 501 will do: a folder that exists refuses MKCOL, and a proxy that still
    // refuses leaves the upload's own request to report it.
    if (second->status() == 501)
        return fail(501, httpStatusText(501));
    return true;
}

void cls_Transfer::UploadFile() {
    trap(this, m_FileName, [&] {
        const QString GUID = CreateGUID();
        const qsizetype slash = m_ServerPath.indexOf(QLatin1Char('/'));
        if (slash < 0)
            raiseError(VbErr::InvalidCall);
        const QString host = m_ServerPath.left(slash);
        const QString folder = m_ServerPath.mid(slash);
        checkFolder(m_ServerPath, folder);
        // The piece size is checked before anything is sent.
        if (m_ChunkSize == 0)
            raiseError(VbErr::DivisionByZero);
        if (m_ChunkSize < 0)
            raiseError(VbErr::InvalidCall);
        if (m_ChunkSize > kMaxUploadChunk)
            raiseError(VbErr::Overflow);

        if (!m_IsUsingSSL)
            InitSession(m_ServerPath);
        const RequestOptions conn = connection(kUploadAgent, host);
        if (!m_FileName.endsWith(QStringLiteral("~TN")) && !EnsureServerFolder(conn, folder)) {
            emit Error(static_cast<int32_t>(m_probeError), m_probeText, m_FileName);
            return;
        }

        uint32_t error = 0;
        auto request = open(conn, "PUT", folder + GUID,
                            NoCacheWrite | (m_IsUsingSSL ? Secure | KeepConnection : 0u), &error);
        if (!request) {
            reportTransportFailure(error, m_FileName);
            return;
        }
        QFile file(m_FileName);
        if (!file.open(QIODevice::ReadOnly))
            raiseError(file.exists() ? VbErr::FileAccess : VbErr::FileNotFound);
        PieceBody body(file, m_ChunkSize, [this] { emit KiloByteCompleted(); });
        body.stopWhen(&m_aborted);

        int credentialRetries = 0;
        int endFailures = 0;
        for (;;) {
            if (!body.rewind())
                raiseError(VbErr::FileAccess);
            if (request->send(&body)) {
                const int32_t status = request->status();
                if (status == 407) {
                    if (credentialRetries == kCredentialRetries) {
                        reportProxyRefusal(m_FileName);
                        return;
                    }
                    request->setProxyCredentials(m_ProxyUser, m_ProxyPassword);
                    ++credentialRetries;
                    continue;
                }
                file.close();
                if (!isSuccess(status)) {
                    emit Error(status, httpStatusText(status), m_FileName);
                    return;
                }
                emit Uploaded(m_FileName, GUID);
                return;
            }
            if (body.readFailed())
                raiseError(VbErr::FileAccess);
            const uint32_t code = request->lastError();
            // Only a failure after the whole body went out, before any status came back, is
            // an end that failed and worth sending again; anything earlier ends the upload.
            const bool endFailed =
                body.allHandedOut() && (code == InternetError::InvalidServerResponse ||
                                        code == InternetError::ConnectionAborted ||
                                        code == InternetError::ConnectionReset);
            if (!endFailed || ++endFailures == kUploadAttempts) {
                reportTransportFailure(code, m_FileName);
                return;
            }
        }
    });
}

void cls_Transfer::DownloadFile() {
    trap(this, m_FileName, [&] {
        QString host, target;
        objectTarget(host, target);
        if (m_ChunkSize < 1)
            raiseError(VbErr::InvalidCall);
        const uint32_t flags = m_IsUsingSSL ? Reload | NoCacheWrite | Secure | KeepConnection
                                            : Reload | KeepConnection;
        uint32_t error = 0;
        auto request = open(connection(kDownloadAgent, host), "GET", target, flags, &error);
        if (!request) {
            reportTransportFailure(error, m_FileName);
            return;
        }
        int credentialRetries = 0;
        for (;;) {
            FileSink sink(m_FileName, m_ChunkSize, [this] { emit KiloByteCompleted(); });
            sink.stopWhen(&m_aborted);
            const bool answered = request->send(nullptr, &sink);
            if (sink.localFailure()) {
                sink.discard();
                raiseWriteFailure(sink.failureReason());
            }
            // The status is looked at after every send, answered or not: a send that failed
            // after a 407 still counts as refused by the proxy.
            const int32_t status = request->status();
            if (status == 407) {
                sink.discard();
                if (m_ProxyUser.isEmpty() || m_ProxyUser == QStringLiteral("Cancel") ||
                    credentialRetries == kCredentialRetries) {
                    reportProxyRefusal(m_FileName);
                    return;
                }
                request->setProxyCredentials(m_ProxyUser, m_ProxyPassword);
                ++credentialRetries;
                continue;
            }
            if (!answered) {
                sink.discard();
                reportTransportFailure(request->lastError(), m_FileName);
                return;
            }
            if (!isSuccess(status)) {
                emit Error(status, httpStatusText(status), m_FileName);
                return;
            }
            if (!sink.commit())
                raiseWriteFailure(sink.failureReason());
            m_downloaded = QFileInfo(m_FileName).absoluteFilePath();
            emit Downloaded(m_FileName, m_SavedGUID);
            return;
        }
    });
}

void cls_Transfer::CancelDownload(const QString& sFileName) {
    trap(this, sFileName, [&] {
        // Only the file this object's last download wrote is removed; any other path is left
        // alone, and a file that is gone already raises nothing.
        if (m_downloaded.isEmpty() || QFileInfo(sFileName).absoluteFilePath() != m_downloaded)
            return;
        QFile::remove(m_downloaded);
        m_downloaded.clear();
    });
}

void cls_Transfer::DeleteFile() {
    trap(this, m_FileName, [&] {
        QString host, target;
        objectTarget(host, target);
        uint32_t error = 0;
        auto request = open(connection(nullptr, host), "DELETE", target,
                            NoCacheWrite | KeepConnection | (m_IsUsingSSL ? Secure : 0u), &error);
        if (!request) {
            reportTransportFailure(error, m_FileName);
            return;
        }
        int credentialRetries = 0;
        for (;;) {
            const bool answered = request->send();
            const int32_t status = request->status();
            if (answered && (isSuccess(status) || status == 204)) {
                emit Deleted(m_SavedGUID);
                return;
            }
            if (!answered && status != 407) {
                reportTransportFailure(request->lastError(), m_FileName);
                return;
            }
            if (status != 407) {
                emit Error(status, httpStatusText(status), m_SavedGUID);
                return;
            }
            // Refused by the proxy, or the send after such a refusal failed: try again with the
            // credentials, a bounded number of times.
            if (credentialRetries == kCredentialRetries) {
                reportProxyRefusal(m_SavedGUID);
                return;
            }
            if (answered)
                request->setProxyCredentials(m_ProxyUser, m_ProxyPassword);
            ++credentialRetries;
        }
    });
}

QVariant cls_Transfer::CheckProxyConnection(const QString& sServer, const QString&,
                                            const QString&) {
    // The credentials given as arguments are not sent anywhere: the web server gets none, and
    // the proxy gets ProxyUser and ProxyPassword, only after it asked with 407.
    bool result = false;
    trap(this, QStringLiteral("CheckProxyConnection"), [&] {
        QString host, path;
        if (!sServer.isEmpty()) {
            const qsizetype slash = sServer.indexOf(QLatin1Char('/'));
            if (slash < 0)
                raiseError(VbErr::InvalidCall);
            host = sServer.left(slash);
            path = sServer.mid(slash);
        }
        uint32_t error = 0;
        auto request = open(connection(kUploadAgent, host), "GET", path + QStringLiteral("test"),
                            Reload | KeepConnection | (m_IsUsingSSL ? Secure : 0u), &error);
        if (!request)
            return;
        bool repeated = false;
        for (;;) {
            const bool answered = request->send();
            const int32_t status = answered ? request->status() : 0;
            if (isSuccess(status) || status == 404) {
                result = true;
                return;
            }
            if (repeated || (answered && status != 407))
                return;
            if (status == 407)
                request->setProxyCredentials(m_ProxyUser, m_ProxyPassword);
            repeated = true;
        }
    });
    return QVariant(result);
}
