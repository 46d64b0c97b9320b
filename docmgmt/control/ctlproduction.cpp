#include "connector/connectorproxy.h"
#include "docmgmt/control/ctlservices.h"
#include "docmgmt/dialogs/dialogfactory.h"

// The services of a control that a host does not choose: the real dialogs, and Connectors served
// by the Connector program on the session bus (started by bus activation when needed).
ControlServices productionControlServices() {
    ControlServices services;
    services.newConnector = []() -> std::shared_ptr<IConnector> {
        ConnectorBusFactory factory;
        return factory.create();
    };
    services.dialogs = std::make_shared<DialogFactory>(services.newConnector);
    return services;
}
