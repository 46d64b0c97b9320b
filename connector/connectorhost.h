#pragma once

#include "connector/cls_connector.h"

#include <QObject>
#include <QThread>
#include <atomic>

class QTimer;

// Runs one cls_Connector on a thread of its own, ticked by its timer every `tickMs` from
// creation, as the Connector program does for each object: the jobs and the Transfer calls run
// on that thread, so property writes and the client never wait for a file. After release() the
// object still carries out every flag set before, then finished() is emitted (at once when
// nothing is pending, or after CleanUpAll).
class ConnectorHost : public QObject {
    Q_OBJECT
public:
    ConnectorHost(ITransferFactory& transfers, int tickMs, ITransferFactory* cleanup = nullptr,
                  QObject* parent = nullptr);
    ~ConnectorHost() override;

    // Property writes may come from any thread. Its events are raised on the object's thread;
    // connect to them with Qt::DirectConnection to handle them there.
    cls_Connector& connector() { return *m_connector; }
    void release();

signals:
    void finished();

private:
    void checkFinished();

    QThread m_thread;
    cls_Connector* m_connector = nullptr;
    QTimer* m_timer = nullptr;
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_finished{false};
};
