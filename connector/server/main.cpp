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
    TransferBusFactory transfers;
    // The timer's period; tests shorten it.
    bool ok = false;
    int tickMs = qEnvironmentVariableIntValue("DOCSTORE_CONNECTOR_TICK_MS", &ok);
    if (!ok || tickMs <= 0)
        tickMs = 1000;
    return runBusProgram(
        app, ConnectorBus::Service, ConnectorBus::Interface,
        [&]() -> BusServedObject* { return new ConnectorServant(transfers, tickMs); });
}
