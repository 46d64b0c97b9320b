#pragma once

#include "transfer/itransfer.h"

#include <QDir>
#include <QMutex>
#include <QStringList>
#include <functional>

// A Transfer stand-in whose "server" is a local folder: UploadFile stores FileName there under a
// new GUID, DownloadFile writes the stored body to FileName, DeleteFile removes it. Every object
// writes what it is asked into the shared log ("create", "ChunkSize=10000", "UploadFile", ...),
// and a test may script failures by local path or GUID and act inside a call through the hook.
class FakeTransferFactory : public ITransferFactory {
public:
    explicit FakeTransferFactory(QString storeDir);

    std::unique_ptr<ITransfer> create() override;

    QStringList log() const;
    void clearLog();
    // Calls made, without the property writes ("UploadFile a.txt", "DeleteFile G2", ...).
    QStringList calls() const;
    QString storePath(const QString& guid) const;

    // A call on this path or GUID raises Error(number, "", path or GUID) instead of succeeding.
    void failOn(const QString& fileOrGuid, int32_t number);
    // Runs inside each call, before its events: (call name, FileName or SavedGUID).
    std::function<void(const QString& call, const QString& subject)> hook;
    // When set, every log entry is appended to this file as well (the fake's program writes
    // its log there for the tests on the bus).
    QString logFile;
    // create() throws error 429, as when the Transfer program cannot be started.
    bool failCreate = false;

    void record(const QString& entry);
    int32_t failure(const QString& subject) const;
    QString nextGuid();

private:
    mutable QMutex m_mutex;
    QDir m_store;
    QStringList m_log;
    QHash<QString, int32_t> m_failures;
};
