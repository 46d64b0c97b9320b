#pragma once

#include <tuple>

class ColourDialogService;
class DialogRunner;
class FileDialogService;
class FolderPickerService;
class InputBoxService;
class MsgBoxService;
class PopupMenuService;
class PrinterDialogService;
class PrinterObject;
class ShellService;

// A service's own implementation (Qt's dialogs, the desktop's shell, the system's printer): one
// per module, made at first use, defined beside the service.
template <class Service> Service& qtService();

// The services through which a control reaches the user and the desktop: message and input
// boxes, the folder, file, colour and printer dialogs, the runner that shows forms, pop-up menus,
// the desktop's shell (platform/shell/shellopen.h) and the printer object
// (platform/printing/printerdialog.h). A host (or a test) fills in the ones it answers itself
// and hands the set to the control; every service left empty is the module's own. The set does
// not own the services.
class FormsServices {
public:
    template <class Service> Service& get() const {
        Service* installed = std::get<Service*>(m_installed);
        return installed ? *installed : qtService<Service>();
    }
    // nullptr puts the Qt service back.
    template <class Service> FormsServices& install(Service* service) {
        std::get<Service*>(m_installed) = service;
        return *this;
    }

private:
    std::tuple<MsgBoxService*, InputBoxService*, FolderPickerService*, FileDialogService*,
               ColourDialogService*, DialogRunner*, PopupMenuService*, PrinterDialogService*,
               ShellService*, PrinterObject*>
        m_installed{};
};

// The set in force for the code of this module (a library keeps its own): the module's own
// services until a host hands in a set. The set is not owned and must outlive its use; nullptr
// restores the Qt services. A library's entry takes the host's set and puts it in force here.
FormsServices& formsServices();
void useFormsServices(FormsServices* services);

template <class Service> Service& formsService() {
    return formsServices().get<Service>();
}
