#pragma once

#include "connector/iconnector.h"
#include "platform/automation/vbarray.h"
#include "transfer/itransfer.h"

#include <QMutex>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>

struct VbError;

// The batch transfer object: it takes a list of local paths, a list of stored-file GUIDs or
// both, and works through them one Transfer object per file, relaying each Transfer's events.
// Property writes only record the values and flags (they may come from any thread); the work
// runs in tick(), which its host calls once a second on the object's own thread. Every Transfer
// object is created through the factory on that thread; a delete whose Transfer object the
// factory cannot make (the bus is gone, say) takes one of `cleanup` when given, so that a
// roll-back still runs.
class cls_Connector : public IConnector {
    Q_OBJECT
public:
    explicit cls_Connector(ITransferFactory& transfers, ITransferFactory* cleanup = nullptr,
                           QObject* parent = nullptr);
    ~cls_Connector() override;

    void CleanUpAll() override;

    void setServerPath(const QString& value) override;
    void setFiles(const QVariant& value) override;
    void setSavedGUIDs(const QVariant& value) override;
    void setStartUpload(bool value) override;
    void setStartDownload(bool value) override;
    void setStartDelete(bool value) override;
    void setCancelUpload(bool value) override;
    void setCancelDownload(bool value) override;
    void setIsUsingSSL(bool value) override;
    void setChunkSize(int32_t value) override;
    void setProxyUser(const QString& value) override;
    void setProxyPassword(const QString& value) override;

    // One timer tick: start upload, start download, start delete, cancel upload, each flag
    // looked at in turn and cleared after its job returned. A tick that comes while a job runs,
    // or after CleanUpAll, does nothing.
    void tick();

    // A start flag or the cancel-upload flag waits for a tick, or a job runs. Never after
    // CleanUpAll.
    bool hasPendingWork() const;
    // Stopped for good: cleaned up, or failing (its Error already on its way to the client, the
    // clean-up following), so a client that saw the Error never finds it taking work.
    bool isCleanedUp() const { return m_cleanedUp || m_failing; }

signals:
    // CleanUpAll ran: no tick is wanted any more.
    void cleanedUp();

private:
    enum class Flag { StartUpload, StartDownload, StartDelete, CancelUpload };
    struct Settings {
        QString serverPath, proxyUser, proxyPassword;
        bool isUsingSSL = false;
        int32_t chunkSize = 0;
    };

    bool isFlagSet(Flag flag);
    void clearFlag(Flag flag);
    bool& flagRef(Flag flag);
    void assignList(const QVariant& value, std::optional<VbStringArray>& list);
    VbStringArray listOrRaise(const std::optional<VbStringArray>& list) const;
    QString fileEntry(int32_t i) const;
    Settings settings() const;

    std::unique_ptr<ITransfer> newTransfer(bool forDelete = false);
    void dropTransfer();
    void letGo(std::unique_ptr<ITransfer>& transfer);
    void hold(std::function<void()> relay);
    void relayHeld();
    void uploadJob();
    void downloadJob();
    void deleteJob(const VbStringArray& guids);
    void deleteSavedJob();
    void rollBackJob();
    void rollBackStoredSince(qsizetype from);
    void fail(const VbError& error, const QString& sFile);

    // Relays of the current Transfer object's events.
    void mTransfer_Uploaded(const QString& sFile, const QString& sGUID);
    void mTransfer_Downloaded(const QString& sFile, const QString& sGUID);
    void mTransfer_Deleted(const QString& sGUID);

    ITransferFactory& m_transfers;
    ITransferFactory* m_cleanup;

    mutable QMutex m_mutex; // guards everything below up to m_storedGUIDs
    Settings m_settings;
    std::optional<VbStringArray> m_files;
    std::optional<VbStringArray> m_savedGUIDs;
    bool m_startUpload = false;
    bool m_startDownload = false;
    bool m_startDelete = false;
    bool m_cancelUpload = false;
    bool m_cancelDownload = false;
    // The GUIDs this object's uploads stored and no roll-back has handled yet: what a cancelled
    // upload deletes. Entries the client put into SavedGUIDs are never part of it.
    QStringList m_storedGUIDs;

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_cleanedUp{false};
    std::atomic<bool> m_failing{false};

    // Used on the object's thread only.
    ITransfer* mTransfer = nullptr;
    std::deque<std::function<void()>> m_held; // events waiting for the Transfer to be let go of
    bool m_currentDownloaded = false;
    bool m_inUploadJob = false;
    qsizetype m_jobStoredFrom = 0; // m_storedGUIDs' size when the upload job began
};
