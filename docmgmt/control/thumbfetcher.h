#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class IConnector;

// Fetches missing thumbnails into the cache folder, one Connector per batch. A GUID is in flight
// from its batch's start until it arrives or its download fails, and is never queued twice while
// in flight; a Connector keeps working through its whole batch and is let go once every file of
// it arrived, or after its error (a Connector stops at its first error).
class ThumbnailFetcher : public QObject {
    Q_OBJECT
public:
    struct Settings {
        bool useSsl = false;
        QString serverPath, proxyUser, proxyPassword;
    };
    // create makes a Connector (it may raise, for the caller's trap).
    explicit ThumbnailFetcher(std::function<std::shared_ptr<IConnector>()> create);
    ~ThumbnailFetcher() override;

    // Starts one batch for the (GUID, cache path) pairs that are not in flight already; returns
    // how many were queued.
    int fetch(const QList<std::pair<QString, QString>>& missing, const Settings& settings);
    bool inFlight(const QString& guid) const { return m_inFlight.contains(guid); }
    bool idle() const { return m_inFlight.isEmpty(); }
    // Drops every batch (the control ends).
    void stop();

signals:
    // A thumbnail is in the cache now.
    void arrived(const QString& guid, const QString& path);

private:
    struct Batch {
        std::shared_ptr<IConnector> connector;
        QHash<QString, QString> pathToGuid; // what is still due
    };
    void finished(Batch* batch, const QString& file, bool ok);

    std::function<std::shared_ptr<IConnector>()> m_create;
    QSet<QString> m_inFlight;
    std::vector<std::unique_ptr<Batch>> m_batches;
};
