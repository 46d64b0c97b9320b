/*
 * A Transfer whose server is the local folder of its FakeTransferFactory. Each FakeTransfer holds
 * its factory by reference, so the factory must outlive every object it creates. Each property
 * write and call goes into the factory's mutex-guarded log, and call() then runs the test's hook,
 * before any event. Upload, download and delete look up a failure scripted by failOn under the
 * path or GUID. When there is one, or a file is missing, they emit Error in place of Uploaded,
 * Downloaded or Deleted.
 */
#include "fake_transfer.h"

#include "platform/automation/vberror.h"

#include <QFile>
#include <QMutexLocker>
#include <QUuid>

namespace {

class FakeTransfer : public ITransfer {
public:
    explicit FakeTransfer(FakeTransferFactory& factory) : m_factory(factory) {}
    // The "destroy" entry shows when the Connector drops each Transfer, such as the ninth entry of
    // an upload log.
    ~FakeTransfer() override { m_factory.record(QStringLiteral("destroy")); }

    void setProxyUser(const QString& v) override { set("ProxyUser", v); }
    void setProxyPassword(const QString& v) override { set("ProxyPassword", v); }
    // The comma keeps the value for UploadFile and DownloadFile and still logs it as
    // "FileName=...".
    void setFileName(const QString& v) override { m_fileName = v, set("FileName", v); }
    void setServerPath(const QString& v) override { set("ServerPath", v); }
    void setSavedGUID(const QString& v) override { m_guid = v, set("SavedGUID", v); }
    void setIsUsingSSL(bool v) override {
        set("IsUsingSSL", v ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // The stored size drives the piece counts; 0 or a negative size counts as pieces of one byte.
    void setChunkSize(int32_t v) override { m_chunkSize = v, set("ChunkSize", QString::number(v)); }

    void UploadFile() override {
        call("UploadFile", m_fileName);
        // A scripted failure is checked before the file is opened, so its number wins over
        // FileNotFound, and its description is empty.
        if (const int32_t n = m_factory.failure(m_fileName))
            return emit Error(n, QString(), m_fileName);
        QFile in(m_fileName);
        if (!in.open(QIODevice::ReadOnly))
            return emit Error(VbErr::FileNotFound, vbErrorText(VbErr::FileNotFound), m_fileName);
        const QByteArray body = in.readAll();
        // Progress comes before the store is written, so a store that cannot be written still
        // leaves its KiloByteCompleted events behind.
        pieces(body.size());
        const QString guid = m_factory.nextGuid();
        QFile out(m_factory.storePath(guid));
        if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size())
            return emit Error(12029, QStringLiteral("store not writable"), m_fileName);
        out.close();
        emit Uploaded(m_fileName, guid);
    }
    void DownloadFile() override {
        call("DownloadFile", m_guid);
        QFile in(m_factory.storePath(m_guid));
        // The failure is looked up by GUID, but the Error names the local FileName. A GUID with no
        // stored file gives 404.
        const int32_t n = m_factory.failure(m_guid);
        if (n || !in.open(QIODevice::ReadOnly))
            return emit Error(n ? n : 404, QString(), m_fileName);
        const QByteArray body = in.readAll();
        QFile out(m_fileName);
        if (!out.open(QIODevice::WriteOnly))
            return emit Error(VbErr::PathNotFound, vbErrorText(VbErr::PathNotFound), m_fileName);
        // Written piece by piece, as a real download does.
        const int32_t chunk = m_chunkSize > 0 ? m_chunkSize : 1;
        for (qsizetype at = 0; at < body.size(); at += chunk) {
            out.write(body.mid(at, chunk));
            out.flush();
            // Only full pieces are reported, as in pieces(). For 25000 bytes in pieces of 10000:
            // at 0 (25000 left) and at 10000 (15000 left) it emits, at 20000 (5000 left) it does
            // not, so there are 2 events.
            if (body.size() - at >= chunk)
                emit KiloByteCompleted();
        }
        out.close();
        emit Downloaded(m_fileName, m_guid);
    }
    void DeleteFile() override {
        call("DeleteFile", m_guid);
        const int32_t n = m_factory.failure(m_guid);
        // Unlike the other calls, a delete's Error names the GUID. A store without that file gives
        // 404.
        if (n || !QFile::remove(m_factory.storePath(m_guid)))
            return emit Error(n ? n : 404, QString(), m_guid);
        emit Deleted(m_guid);
    }
    void InitSession(const QString& s) override { call("InitSession", s); }
    void CancelDownload(const QString& sFileName) override {
        call("CancelDownload", sFileName);
        // The named local file is removed whether or not a download wrote it.
        QFile::remove(sFileName);
    }
    QString CreateGUID() override {
        call("CreateGUID", QString());
        return m_factory.nextGuid();
    }
    QVariant CheckProxyConnection(const QString& sServer, const QString& sUser,
                                  const QString& sPassword) override {
        call("CheckProxyConnection", sServer + ' ' + sUser + ' ' + sPassword);
        // The "connection" is reported good whenever a server name is given.
        return QVariant(!sServer.isEmpty());
    }

private:
    void set(const char* name, const QString& value) {
        m_factory.record(QStringLiteral("%1=%2").arg(QLatin1String(name), value));
    }
    void call(const char* name, const QString& subject) {
        // trimmed() turns a call with an empty subject, such as CreateGUID, into the bare name.
        // The hook runs after the entry is logged, so a hook that throws still leaves the call in
        // the log, and no event follows.
        m_factory.record(QStringLiteral("%1 %2").arg(QLatin1String(name), subject).trimmed());
        if (m_factory.hook)
            m_factory.hook(QLatin1String(name), subject);
    }
    void pieces(qsizetype size) {
        const int32_t chunk = m_chunkSize > 0 ? m_chunkSize : 1;
        // Integer division drops a partial last piece: 75000 bytes in pieces of 10000 give 7
        // events.
        for (qsizetype i = 0; i < size / chunk; ++i)
            emit KiloByteCompleted();
    }

    FakeTransferFactory& m_factory;
    QString m_fileName;
    QString m_guid;
    int32_t m_chunkSize = 0;
};

} // namespace

FakeTransferFactory::FakeTransferFactory(QString storeDir) : m_store(std::move(storeDir)) {}

std::unique_ptr<ITransfer> FakeTransferFactory::create() {
    // The check comes before record, so a refused create leaves no "create" entry.
    if (failCreate)
        raiseError(VbErr::CantCreate);
    record(QStringLiteral("create"));
    return std::make_unique<FakeTransfer>(*this);
}

void FakeTransferFactory::record(const QString& entry) {
    QMutexLocker lock(&m_mutex);
    m_log.append(entry);
    // The file is opened per entry and closed when `out` goes out of scope, so each line is on
    // disk once record returns.
    if (!logFile.isEmpty()) {
        QFile out(logFile);
        if (out.open(QIODevice::Append))
            out.write(entry.toUtf8() + '\n');
    }
}

QStringList FakeTransferFactory::log() const {
    QMutexLocker lock(&m_mutex);
    return m_log;
}

void FakeTransferFactory::clearLog() {
    QMutexLocker lock(&m_mutex);
    m_log.clear();
}

QStringList FakeTransferFactory::calls() const {
    QStringList result;
    // Entries with '=' are property writes, and "create" and "destroy" mark object lifetimes.
    // Everything else is a call.
    for (const QString& entry : log())
        if (!entry.contains('=') && entry != QLatin1String("create") &&
            entry != QLatin1String("destroy"))
            result.append(entry);
    return result;
}

QString FakeTransferFactory::storePath(const QString& guid) const {
    // An empty GUID maps to "-", so it never names the store folder itself.
    return m_store.filePath(guid.isEmpty() ? QStringLiteral("-") : guid);
}

void FakeTransferFactory::failOn(const QString& fileOrGuid, int32_t number) {
    QMutexLocker lock(&m_mutex);
    m_failures.insert(fileOrGuid, number);
}

int32_t FakeTransferFactory::failure(const QString& subject) const {
    QMutexLocker lock(&m_mutex);
    // 0 means no failure, so failOn(x, 0) takes a scripted failure back.
    return m_failures.value(subject, 0);
}

QString FakeTransferFactory::nextGuid() {
    // The 16 random bytes become 32 upper-case hex digits, with no braces or dashes.
    return QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()).toUpper();
}
