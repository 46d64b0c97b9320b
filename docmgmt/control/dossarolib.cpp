/*
 * Exports the library's control factory: it installs the host's forms services, then makes a new
 * DossaroCtrl under parent.
 */
#include "docmgmt/control/dossarolib.h"
#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/formsservices.h"

extern "C" QWidget* createDossaroCtrl(QWidget* parent, FormsServices* services) {
    useFormsServices(services);
    return new DossaroCtrl(parent);
}
