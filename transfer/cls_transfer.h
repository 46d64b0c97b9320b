#pragma once

#include "platform/http/httptransport.h"
#include "transfer/itransfer.h"

#include <QString>
#include <atomic>
#include <memory>

// Moves one file per call between a local path and the web server's object store: upload,
// download, delete, and the proxy test. Every call blocks until it is over; progress and
// outcome come as the events of ITransfer, raised on the caller's thread during the call. A
// handler must not call back into the same object while a call runs (one call at a time).
class cls_Transfer final : public ITransfer {
    Q_OBJECT
public:
    // Without a transport, requests go over libcurl with the settings of the environment.
    explicit cls_Transfer(std::shared_ptr<http::Transport> transport = nullptr,
                          QObject* parent = nullptr);

    void setProxyUser(const QString& value) override { m_ProxyUser = value; }
    void setProxyPassword(const QString& value) override { m_ProxyPassword = value; }
    void setFileName(const QString& value) override { m_FileName = value; }
    void setServerPath(const QString& value) override { m_ServerPath = value; }
    void setSavedGUID(const QString& value) override { m_SavedGUID = value; }
    void setIsUsingSSL(bool value) override { m_IsUsingSSL = value; }
    void setChunkSize(int32_t value) override { m_ChunkSize = value; }

    void DeleteFile() override;
    void UploadFile() override;
    void DownloadFile() override;
    void InitSession(const QString& sServerPath) override;
    void CancelDownload(const QString& sFileName) override;
    QString CreateGUID() override;
    QVariant CheckProxyConnection(const QString& sServer, const QString& sProxyUser,
                                  const QString& sProxyPassword) override;
    void abort() override { m_aborted = true; }

private:
    bool EnsureServerFolder(const http::RequestOptions& connection, const QString& folder);
    bool sendAnsweringProxy(http::Request& request);
    QString GetInternetErrorText(uint32_t code) const;

    http::RequestOptions connection(const char* userAgent, const QString& host) const;
    std::unique_ptr<http::Request> open(http::RequestOptions options, const char* verb,
                                        const QString& target, uint32_t flags,
                                        uint32_t* error) const;
    void reportTransportFailure(uint32_t code, const QString& sFile);
    void reportProxyRefusal(const QString& sFile);
    // The target of a stored object (download and delete): the folder followed by SavedGUID,
    // or SavedGUID alone when ServerPath holds no "/". Raises a run-time error when SavedGUID
    // is not a plain object name.
    void objectTarget(QString& host, QString& target) const;

    std::shared_ptr<http::Transport> m_transport;
    QString m_ProxyUser;
    QString m_ProxyPassword;
    QString m_FileName;
    QString m_ServerPath;
    QString m_SavedGUID;
    bool m_IsUsingSSL = false;
    int32_t m_ChunkSize = 0;

    uint32_t m_probeError = 0; // what the last failed folder probe reported
    QString m_probeText;
    QString m_downloaded; // absolute path the last download of this object wrote
    std::atomic<bool> m_aborted{false};
};

// Makes in-process Transfer objects that share one transport (one set of settings).
class cls_TransferFactory final : public ITransferFactory {
public:
    explicit cls_TransferFactory(std::shared_ptr<http::Transport> transport = nullptr)
        : m_transport(std::move(transport)) {}
    std::unique_ptr<ITransfer> create() override {
        return std::make_unique<cls_Transfer>(m_transport);
    }

private:
    std::shared_ptr<http::Transport> m_transport;
};
