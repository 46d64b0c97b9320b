#include "connector/connectorproxy.h"
#include "docmgmt/control/ctlservices.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "transfer/server/transferproxy.h"

// The services of a control that a host does not choose: the real dialogs, and Connectors served
// by the Connector program and Transfers by the Transfer program on the session bus (started by
// bus activation when needed).
ControlServices productionControlServices() {
    ControlServices services;
    services.newConnector = []() -> std::shared_ptr<IConnector> {
        ConnectorBusFactory factory;
        return factory.create();
    };
    services.dialogs = std::make_shared<DialogFactory>(services.newConnector);
    services.newTransfer = []() -> std::shared_ptr<ITransfer> {
        TransferBusFactory factory;
        return factory.create();
    };
    services.newViewerControl = loadViewerControl;
    return services;
}
