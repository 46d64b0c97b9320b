#include "connector/connectorbus.h"
#include "connector/connectorservant.h"
#include "platform/automation/vberror.h"
#include "platform/ipc/busprogram.h"
#include "transfer/cls_transfer.h"
#include "transfer/server/transferproxy.h"

#include <QCoreApplication>
#include <QMutex>

namespace {
// The Transfer objects of a roll-back once the bus is gone: the program then reaches no Transfer
// program any more, and a batch cut short must still take back from the server what it stored
// (best effort, with the program's own settings, which are the Transfer program's too). While
// the bus is there, none is made.
class LostBusTransfers : public ITransferFactory {
public:
    std::unique_ptr<ITransfer> create() override {
        if (QDBusConnection::sessionBus().isConnected())
            raiseError(VbErr::CantCreate);
        QMutexLocker lock(&m_mutex);
        if (!m_transport)
            m_transport = http::makeCurlTransport(HttpSettings::fromEnvironment());
        return std::make_unique<cls_Transfer>(m_transport);
    }

private:
    QMutex m_mutex; // the objects' threads come here at once
    std::shared_ptr<http::Transport> m_transport;
};
} // namespace

// The Connector program: serves cls_Connector on the session bus; the bus starts it when a client
// first creates a Connector object. Each object makes its Transfer objects in the Transfer
// program. It ends a short while after its last object is gone, an object counting until every
// flag set before its release is carried out.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto setting = [](const char* name, int fallback) {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        return ok && value > 0 ? value : fallback;
    };
    // The Transfer objects all Connector objects hold at once; a job beyond waits for one. The
    // Transfer program counts this program as one client, and the bus bounds the calls one
    // connection has in flight: each object has at most its seven writes and one call out. A
    // job that gets no Transfer object within the wait ends with its limits error.
    TransferBusFactory transfers(QDBusConnection::sessionBus(),
                                 setting("DOCSTORE_CONNECTOR_MAX_TRANSFERS", 12),
                                 setting("DOCSTORE_CONNECTOR_TRANSFER_WAIT_MS", 120000));
    // The timer's period; tests shorten it.
    const int tickMs = setting("DOCSTORE_CONNECTOR_TICK_MS", 1000);
    // How long an event waits for the client's handler (a message box the user reads included)
    // before the object goes on without its answer.
    const int eventTimeoutMs = setting("DOCSTORE_CONNECTOR_EVENT_TIMEOUT_MS", 300000);
    // The most entries a Files or SavedGUIDs array may hold: an object's memory stays bounded.
    const int maxListEntries = setting("DOCSTORE_CONNECTOR_MAX_LIST_ENTRIES", 100000);
    LostBusTransfers cleanup;
    return runBusProgram(app, ConnectorBus::Service, ConnectorBus::Interface,
                         [&]() -> BusServedObject* {
                             return new ConnectorServant(transfers, tickMs, eventTimeoutMs,
                                                         maxListEntries, &cleanup);
                         });
}
