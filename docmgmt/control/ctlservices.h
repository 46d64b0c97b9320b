#pragma once

#include <functional>
#include <memory>

class IConnector;
class ITransfer;
class IDialogFactory;
class IViewerControl;
class QWidget;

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
    // A new viewer control whose widget is a child of parent; null when none can be made.
    std::function<std::shared_ptr<IViewerControl>(QWidget* parent)> newViewerControl;
};

// The services a new control gets unless it is given others; a host sets them once at start.
ControlServices& defaultControlServices();
// The real dialogs and the Connector program on the session bus: the defaults' starting value.
ControlServices productionControlServices();

// A viewer control from the Viewer library, loaded at the first call: from the folder this code
// was loaded from (the Dossaro library's), else from the build tree's. The viewer asks the user
// through the forms services in force here. Null when the library, its entry point or the
// control is missing.
std::shared_ptr<IViewerControl> loadViewerControl(QWidget* parent);
