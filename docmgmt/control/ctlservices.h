#pragma once

#include <functional>
#include <memory>

class IConnector;
class ITransfer;
class IDialogFactory;

// The outside objects the control creates, injectable so that tests and hosts choose them.
// An empty factory means the object is not available; the control treats that as a failure to
// create it.
struct ControlServices {
    std::shared_ptr<IDialogFactory> dialogs;
    std::function<std::shared_ptr<IConnector>()> newConnector;
    std::function<std::shared_ptr<ITransfer>()> newTransfer;
    // Whether the session's connection goes through a proxy (the proxy check asks it); when
    // empty, the proxy the transport takes from the environment for the server path decides.
    std::function<bool()> connectedThroughProxy;
};

// The services a new control gets unless it is given others; a host sets them once at start.
ControlServices& defaultControlServices();
// The real dialogs and the Connector program on the session bus: the defaults' starting value.
ControlServices productionControlServices();
