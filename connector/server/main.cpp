#include "connector/connectorbus.h"
#include "connector/connectorservant.h"
#include "platform/ipc/busprogram.h"
#include "transfer/server/transferproxy.h"

#include <QCoreApplication>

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
    // connection has in flight: each object has at most its seven writes and one call out.
    TransferBusFactory transfers(QDBusConnection::sessionBus(),
                                 setting("DOCSTORE_CONNECTOR_MAX_TRANSFERS", 12));
    // The timer's period; tests shorten it.
    const int tickMs = setting("DOCSTORE_CONNECTOR_TICK_MS", 1000);
    // How long an event waits for the client's handler (a message box the user reads included)
    // before the object goes on without its answer.
    const int eventTimeoutMs = setting("DOCSTORE_CONNECTOR_EVENT_TIMEOUT_MS", 300000);
    // The most entries a Files or SavedGUIDs array may hold: an object's memory stays bounded.
    const int maxListEntries = setting("DOCSTORE_CONNECTOR_MAX_LIST_ENTRIES", 100000);
    return runBusProgram(
        app, ConnectorBus::Service, ConnectorBus::Interface, [&]() -> BusServedObject* {
            return new ConnectorServant(transfers, tickMs, eventTimeoutMs, maxListEntries);
        });
}
