/*
 * Runs one cls_Connector and its tick timer on a thread of their own, and reports when a released
 * object has nothing left to do. The constructor moves both objects to that thread and routes
 * timer ticks and the cleanedUp signal into checkFinished. release() only sets a flag and queues a
 * check there, and the destructor deletes both objects on their own thread before the thread
 * stops.
 */
#include "connector/connectorhost.h"

#include <QTimer>

ConnectorHost::ConnectorHost(ITransferFactory& transfers, int tickMs, ITransferFactory* cleanup,
                             QObject* parent)
    : QObject(parent) {
    m_connector = new cls_Connector(transfers, cleanup);
    m_timer = new QTimer;
    m_timer->setInterval(tickMs);
    m_connector->moveToThread(&m_thread);
    m_timer->moveToThread(&m_thread);
    connect(m_timer, &QTimer::timeout, m_connector, [this] {
        m_connector->tick();
        checkFinished();
    });
    connect(m_connector, &cls_Connector::cleanedUp, m_timer, [this] {
        m_timer->stop();
        checkFinished();
    });
    m_thread.setObjectName(QStringLiteral("connector"));
    m_thread.start();
    // The timer now lives on m_thread, so it is started through a queued call that runs on that
    // thread.
    QMetaObject::invokeMethod(m_timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

ConnectorHost::~ConnectorHost() {
    // The objects belong to the thread: they end there, after any job that still runs.
    QMetaObject::invokeMethod(
        m_connector,
        [this] {
            delete m_timer;
            delete m_connector;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void ConnectorHost::release() {
    m_released = true;
    QMetaObject::invokeMethod(
        m_connector, [this] { checkFinished(); }, Qt::QueuedConnection);
}

void ConnectorHost::checkFinished() {
    // The exchange lets only the first caller that finds the object released and idle emit
    // finished, even when a tick and cleanedUp both get here.
    if (!m_released || m_connector->hasPendingWork() || m_finished.exchange(true))
        return;
    m_timer->stop();
    emit finished();
}
