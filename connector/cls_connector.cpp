#include "connector/cls_connector.h"

#include "platform/automation/vberror.h"

#include <QMetaType>
#include <QMutexLocker>
#include <QSequentialIterable>
#include <QThread>

cls_Connector::cls_Connector(ITransferFactory& transfers, ITransferFactory* cleanup,
                             QObject* parent)
    : IConnector(parent), m_transfers(transfers), m_cleanup(cleanup) {}

cls_Connector::~cls_Connector() {
    dropTransfer();
}

void cls_Connector::CleanUpAll() {
    if (m_cleanedUp.exchange(true))
        return;
    // The Transfer in hand belongs to the object's thread; a job running there drops it when
    // its call returns and takes no further file. Its events not relayed yet are dropped too.
    if (QThread::currentThread() == thread()) {
        dropTransfer();
        m_held.clear();
    }
    emit cleanedUp();
}

void cls_Connector::setServerPath(const QString& value) {
    QMutexLocker lock(&m_mutex);
    m_settings.serverPath = value;
}

void cls_Connector::setFiles(const QVariant& value) {
    assignList(value, m_files);
}

void cls_Connector::setSavedGUIDs(const QVariant& value) {
    assignList(value, m_savedGUIDs);
}

void cls_Connector::setStartUpload(bool value) {
    QMutexLocker lock(&m_mutex);
    m_startUpload = value;
}

void cls_Connector::setStartDownload(bool value) {
    QMutexLocker lock(&m_mutex);
    m_startDownload = value;
}

void cls_Connector::setStartDelete(bool value) {
    QMutexLocker lock(&m_mutex);
    m_startDelete = value;
}

void cls_Connector::setCancelUpload(bool value) {
    QMutexLocker lock(&m_mutex);
    m_cancelUpload = value;
}

void cls_Connector::setCancelDownload(bool value) {
    QMutexLocker lock(&m_mutex);
    m_cancelDownload = value;
}

void cls_Connector::setIsUsingSSL(bool value) {
    QMutexLocker lock(&m_mutex);
    m_settings.isUsingSSL = value;
}

void cls_Connector::setChunkSize(int32_t value) {
    QMutexLocker lock(&m_mutex);
    m_settings.chunkSize = value;
}

void cls_Connector::setProxyUser(const QString& value) {
    QMutexLocker lock(&m_mutex);
    m_settings.proxyUser = value;
}

void cls_Connector::setProxyPassword(const QString& value) {
    QMutexLocker lock(&m_mutex);
    m_settings.proxyPassword = value;
}

// A String array is copied; a value that is no array leaves the list as it was; an array of
// another element type cannot be assigned to a String array (type mismatch).
void cls_Connector::assignList(const QVariant& value, std::optional<VbStringArray>& list) {
    std::optional<VbStringArray> taken;
    if (value.metaType() == QMetaType::fromType<VbStringArray>())
        taken = value.value<VbStringArray>();
    else if (value.metaType() == QMetaType::fromType<QStringList>())
        taken = VbStringArray(value.toStringList(), 0);
    if (taken) {
        QMutexLocker lock(&m_mutex);
        list = std::move(*taken);
        return;
    }
    const int type = value.typeId();
    const bool isText = type == QMetaType::QString || type == QMetaType::QByteArray;
    if (!isText && value.canView<QSequentialIterable>())
        fail(VbError(VbErr::TypeMismatch), QString());
}

VbStringArray cls_Connector::listOrRaise(const std::optional<VbStringArray>& list) const {
    QMutexLocker lock(&m_mutex);
    if (!list)
        raiseError(VbErr::SubscriptRange);
    return *list;
}

QString cls_Connector::fileEntry(int32_t i) const {
    QMutexLocker lock(&m_mutex);
    if (!m_files || i < m_files->lowerBound || i > m_files->upperBound())
        return {};
    return m_files->at(i);
}

cls_Connector::Settings cls_Connector::settings() const {
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

bool& cls_Connector::flagRef(Flag flag) {
    switch (flag) {
    case Flag::StartUpload:
        return m_startUpload;
    case Flag::StartDownload:
        return m_startDownload;
    case Flag::StartDelete:
        return m_startDelete;
    case Flag::CancelUpload:
        break;
    }
    return m_cancelUpload;
}

bool cls_Connector::isFlagSet(Flag flag) {
    QMutexLocker lock(&m_mutex);
    return flagRef(flag);
}

void cls_Connector::clearFlag(Flag flag) {
    QMutexLocker lock(&m_mutex);
    flagRef(flag) = false;
}

bool cls_Connector::hasPendingWork() const {
    if (m_cleanedUp)
        return false;
    QMutexLocker lock(&m_mutex);
    return m_busy || m_startUpload || m_startDownload || m_startDelete || m_cancelUpload;
}

void cls_Connector::tick() {
    if (m_cleanedUp || m_busy.exchange(true))
        return;
    for (Flag flag :
         {Flag::StartUpload, Flag::StartDownload, Flag::StartDelete, Flag::CancelUpload}) {
        if (m_cleanedUp)
            break;
        if (!isFlagSet(flag))
            continue;
        switch (flag) {
        case Flag::StartUpload: {
            // What this job stores from here on is what a failure of the job takes back.
            QMutexLocker lock(&m_mutex);
            m_jobStoredFrom = m_storedGUIDs.size();
            lock.unlock();
            m_inUploadJob = true;
            uploadJob();
            m_inUploadJob = false;
            break;
        }
        case Flag::StartDownload:
            downloadJob();
            break;
        case Flag::StartDelete:
            deleteSavedJob();
            break;
        case Flag::CancelUpload:
            rollBackJob();
            break;
        }
        clearFlag(flag);
    }
    m_busy = false;
}

std::unique_ptr<ITransfer> cls_Connector::newTransfer(bool forDelete) {
    std::unique_ptr<ITransfer> transfer;
    try {
        transfer = m_transfers.create();
    } catch (const VbError&) {
        if (!forDelete || !m_cleanup)
            throw;
        transfer = m_cleanup->create();
    }
    if (!transfer)
        raiseError(VbErr::CantCreate);
    mTransfer = transfer.get();
    m_currentDownloaded = false;
    connect(mTransfer, &ITransfer::Uploaded, this, &cls_Connector::mTransfer_Uploaded,
            Qt::DirectConnection);
    connect(mTransfer, &ITransfer::Downloaded, this, &cls_Connector::mTransfer_Downloaded,
            Qt::DirectConnection);
    connect(mTransfer, &ITransfer::Deleted, this, &cls_Connector::mTransfer_Deleted,
            Qt::DirectConnection);
    connect(
        mTransfer, &ITransfer::KiloByteCompleted, this,
        [this] {
            if (m_held.empty())
                emit KiloByteCompleted();
            else
                hold([this] { emit KiloByteCompleted(); });
        },
        Qt::DirectConnection);
    connect(
        mTransfer, &ITransfer::Error, this,
        [this](int32_t n, const QString& d, const QString& f) {
            hold([this, n, d, f] { emit Error(n, d, f); });
        },
        Qt::DirectConnection);
    // The job's own reference may end first (a call that threw unwinds it): the pointer in
    // hand must not outlive the object.
    connect(
        mTransfer, &QObject::destroyed, this,
        [this, held = mTransfer] {
            if (mTransfer == held)
                mTransfer = nullptr;
        },
        Qt::DirectConnection);
    return transfer;
}

// Lets go of the Transfer in hand: its later events are not handled. The job's own reference
// keeps the object alive until its call returned.
void cls_Connector::dropTransfer() {
    if (mTransfer)
        disconnect(mTransfer, nullptr, this, nullptr);
    mTransfer = nullptr;
}

// Ends the job's Transfer object (a bounded factory gets its room back), then relays the events
// its calls left.
void cls_Connector::letGo(std::unique_ptr<ITransfer>& transfer) {
    dropTransfer();
    transfer.reset();
    relayHeld();
}

void cls_Connector::hold(std::function<void()> relay) {
    m_held.push_back(std::move(relay));
}

// One at a time from the front: a handler that cleans the object up on its thread drops the
// events behind its own.
void cls_Connector::relayHeld() {
    while (!m_held.empty()) {
        const std::function<void()> relay = std::move(m_held.front());
        m_held.pop_front();
        relay();
    }
}

void cls_Connector::uploadJob() {
    QString sFile;
    try {
        const VbStringArray files = listOrRaise(m_files);
        for (int32_t i = 1; i <= files.upperBound() && !m_cleanedUp; ++i) {
            sFile = fileEntry(i);
            std::unique_ptr<ITransfer> transfer = newTransfer();
            const Settings s = settings();
            transfer->setProxyPassword(s.proxyPassword);
            transfer->setProxyUser(s.proxyUser);
            transfer->setChunkSize(s.chunkSize);
            transfer->setIsUsingSSL(s.isUsingSSL);
            transfer->setFileName(files.at(i));
            transfer->setServerPath(s.serverPath);
            transfer->UploadFile();
            letGo(transfer);
        }
    } catch (const std::exception& e) {
        dropTransfer();
        relayHeld();
        fail(vbErrorOf(e), sFile);
    }
}

void cls_Connector::downloadJob() {
    QString sFile;
    try {
        const VbStringArray files = listOrRaise(m_files);
        const VbStringArray guids = listOrRaise(m_savedGUIDs);
        for (int32_t i = 1; i <= files.upperBound() && !m_cleanedUp; ++i) {
            sFile = fileEntry(i);
            // Once the batch is cancelled its remaining entries are skipped: no request, and no
            // local file is touched.
            {
                QMutexLocker lock(&m_mutex);
                if (m_cancelDownload)
                    break;
            }
            const QString& guid = guids.at(i);
            std::unique_ptr<ITransfer> transfer = newTransfer();
            const Settings s = settings();
            transfer->setProxyPassword(s.proxyPassword);
            transfer->setProxyUser(s.proxyUser);
            transfer->setChunkSize(s.chunkSize);
            transfer->setIsUsingSSL(s.isUsingSSL);
            transfer->setFileName(files.at(i));
            transfer->setSavedGUID(guid);
            transfer->setServerPath(s.serverPath);
            transfer->DownloadFile();
            bool cancelled = false;
            {
                QMutexLocker lock(&m_mutex);
                cancelled = m_cancelDownload;
            }
            // Only a file this download wrote is removed again.
            if (cancelled && m_currentDownloaded)
                transfer->CancelDownload(files.at(i));
            letGo(transfer);
        }
    } catch (const std::exception& e) {
        dropTransfer();
        relayHeld();
        fail(vbErrorOf(e), sFile);
    }
}

void cls_Connector::deleteJob(const VbStringArray& guids) {
    int32_t i = 0;
    try {
        for (i = 1; i <= guids.upperBound() && !m_cleanedUp; ++i) {
            const QString& guid = guids.at(i);
            if (guid.isEmpty())
                continue;
            std::unique_ptr<ITransfer> transfer = newTransfer(true);
            const Settings s = settings();
            transfer->setProxyPassword(s.proxyPassword);
            transfer->setProxyUser(s.proxyUser);
            transfer->setChunkSize(s.chunkSize);
            transfer->setIsUsingSSL(s.isUsingSSL);
            transfer->setSavedGUID(guid);
            transfer->setServerPath(s.serverPath);
            // The relay of Deleted drops mTransfer while this call still runs; `transfer`
            // keeps the object alive until it returns.
            transfer->DeleteFile();
            letGo(transfer);
        }
    } catch (const std::exception& e) {
        dropTransfer();
        relayHeld();
        fail(vbErrorOf(e), fileEntry(i));
    }
}

void cls_Connector::deleteSavedJob() {
    try {
        deleteJob(listOrRaise(m_savedGUIDs));
    } catch (const std::exception& e) {
        fail(vbErrorOf(e), QString());
    }
}

// The roll-back of a cancelled upload deletes what this object's uploads stored.
void cls_Connector::rollBackJob() {
    rollBackStoredSince(0);
}

// Deletes the GUIDs this object's uploads stored from index `from` of the list on.
void cls_Connector::rollBackStoredSince(qsizetype from) {
    QStringList stored;
    {
        QMutexLocker lock(&m_mutex);
        stored = m_storedGUIDs.mid(from);
    }
    deleteJob(VbStringArray(stored, 1));
    QMutexLocker lock(&m_mutex);
    from = std::min(from, m_storedGUIDs.size());
    m_storedGUIDs.erase(m_storedGUIDs.begin() + from,
                        m_storedGUIDs.begin() +
                            std::min(from + stored.size(), m_storedGUIDs.size()));
}

// A run-time failure of the object's own: Error, then CleanUpAll. Raised at once on the
// object's thread; from another thread (a property write) it is queued to the object's thread
// so that the client is never called back inside its own write.
void cls_Connector::fail(const VbError& error, const QString& sFile) {
    m_failing = true;
    const int32_t number = error.number;
    const QString description = error.description;
    if (QThread::currentThread() == thread()) {
        emit Error(number, description, sFile);
        // An upload batch cut short by a failure of its own (its Transfer program gone, say)
        // takes back what it stored: the object stops for good, so no client could cancel it
        // any more.
        if (m_inUploadJob) {
            m_inUploadJob = false;
            rollBackStoredSince(m_jobStoredFrom);
        }
    } else {
        QMetaObject::invokeMethod(
            this, [this, number, description, sFile] { emit Error(number, description, sFile); },
            Qt::QueuedConnection);
    }
    CleanUpAll();
}

void cls_Connector::mTransfer_Uploaded(const QString& sFile, const QString& sGUID) {
    {
        QMutexLocker lock(&m_mutex);
        if (m_savedGUIDs)
            m_savedGUIDs->append(sGUID);
        else
            m_savedGUIDs = VbStringArray({sGUID}, 1);
        m_storedGUIDs.append(sGUID);
    }
    hold([this, sFile, sGUID] { emit FileUploaded(sFile, sGUID); });
}

void cls_Connector::mTransfer_Downloaded(const QString& sFile, const QString& sGUID) {
    m_currentDownloaded = true;
    hold([this, sFile, sGUID] { emit FileDownloaded(sFile, sGUID); });
}

void cls_Connector::mTransfer_Deleted(const QString&) {
    dropTransfer();
    hold([this] { emit FileDeleted(); });
}
