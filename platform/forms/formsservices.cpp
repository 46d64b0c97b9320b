/*
 * Holds the service set in force for this module. It is a static pointer set by the host; when
 * none is set, an empty default set is used, and every slot of that set resolves to the Qt
 * service.
 */
#include "platform/forms/formsservices.h"

namespace {

FormsServices*& inForce() {
    static FormsServices* services = nullptr;
    return services;
}

} // namespace

FormsServices& formsServices() {
    static FormsServices qtServices;
    FormsServices* services = inForce();
    return services ? *services : qtServices;
}

void useFormsServices(FormsServices* services) {
    inForce() = services;
}
