/*
 * Downloads missing thumbnails through one Connector per fetch call and tracks which GUIDs are in
 * flight, so overlapping fetches never queue one twice. fetch filters the pairs, builds a Batch
 * that maps cleaned cache paths back to GUIDs, wires the Connector's download and error signals to
 * finished, and only then configures and starts the download. finished settles each reported file,
 * and once a batch has nothing left it drops the batch and releases the Connector on a later
 * event-loop pass. stop disconnects and drops every batch; the destructor calls it.
 */
#include "docmgmt/control/thumbfetcher.h"

#include "connector/iconnector.h"
#include "platform/automation/vbarray.h"

#include <QDir>

ThumbnailFetcher::ThumbnailFetcher(std::function<std::shared_ptr<IConnector>()> create)
    : m_create(std::move(create)) {}

ThumbnailFetcher::~ThumbnailFetcher() {
    stop();
}

void ThumbnailFetcher::stop() {
    // Disconnecting first means no later signal can reach a lambda that holds a pointer to a
    // destroyed batch.
    for (const auto& batch : m_batches)
        QObject::disconnect(batch->connector.get(), nullptr, this, nullptr);
    m_batches.clear();
    m_inFlight.clear();
}

int ThumbnailFetcher::fetch(const QList<std::pair<QString, QString>>& missing,
                            const Settings& settings) {
    QStringList guids, paths;
    for (const auto& [guid, path] : missing) {
        // Skips GUIDs in flight from earlier batches and repeats within this call: for
        // (a,p1),(a,p2),(b,p3) with b in flight, only a with p1 is queued.
        if (m_inFlight.contains(guid) || guids.contains(guid))
            continue;
        guids.append(guid);
        paths.append(path);
    }
    if (guids.isEmpty())
        return 0;
    auto batch = std::make_unique<Batch>();
    batch->connector = m_create();
    // A null Connector queues nothing and marks nothing in flight, so the same GUIDs can be asked
    // for again later.
    if (!batch->connector)
        return 0;
    for (int i = 0; i < guids.size(); ++i)
        batch->pathToGuid.insert(QDir::cleanPath(paths[i]), guids[i]);
    // The raw pointer stays usable only while the batch sits in m_batches; finished checks that
    // before touching it.
    Batch* raw = batch.get();
    IConnector* conn = raw->connector.get();
    connect(conn, &IConnector::FileDownloaded, this,
            [this, raw](const QString& sFile, const QString&) { finished(raw, sFile, true); });
    connect(conn, &IConnector::Error, this,
            [this, raw](int32_t, const QString&, const QString& sFile) {
                finished(raw, sFile, false);
            });
    for (const QString& guid : guids)
        m_inFlight.insert(guid);
    m_batches.push_back(std::move(batch));

    // The Connector's arrays are used from index 1.
    conn->setChunkSize(10000);
    conn->setIsUsingSSL(settings.useSsl);
    conn->setSavedGUIDs(QVariant::fromValue(VbStringArray(guids, 1)));
    conn->setFiles(QVariant::fromValue(VbStringArray(paths, 1)));
    conn->setServerPath(settings.serverPath);
    conn->setProxyUser(settings.proxyUser);
    conn->setProxyPassword(settings.proxyPassword);
    conn->setStartDownload(true);
    return guids.size();
}

void ThumbnailFetcher::finished(Batch* batch, const QString& file, bool ok) {
    // A signal for a batch already dropped, by stop or by emptying, is ignored.
    const auto owner = std::find_if(m_batches.begin(), m_batches.end(),
                                    [batch](const auto& b) { return b.get() == batch; });
    if (owner == m_batches.end())
        return;
    QString guid, path;
    if (ok) {
        if (const auto it = batch->pathToGuid.constFind(QDir::cleanPath(file));
            it != batch->pathToGuid.constEnd()) {
            guid = it.value();
            path = it.key();
            batch->pathToGuid.erase(it);
            m_inFlight.remove(guid);
        }
    } else {
        // A Connector stops for good after an error: the rest of its batch is not coming, and a
        // later listing may queue it again.
        for (const QString& g : std::as_const(batch->pathToGuid))
            m_inFlight.remove(g);
        batch->pathToGuid.clear();
    }
    if (batch->pathToGuid.isEmpty()) {
        // Let the Connector go once its handler has returned.
        std::shared_ptr<IConnector> keep = std::move((*owner)->connector);
        QObject::disconnect(keep.get(), nullptr, this, nullptr);
        m_batches.erase(owner);
        QMetaObject::invokeMethod(
            this, [keep] {}, Qt::QueuedConnection);
    }
    // Emitted last, after the bookkeeping, so a handler that calls fetch already sees this GUID as
    // not in flight.
    if (!guid.isEmpty())
        emit arrived(guid, path);
}
