/*
 * Builds each of the control's dialog objects as a shared pointer to its interface, and maps form
 * names to those builders for hosts that open a form by name. The upload, download and delete
 * forms receive a copy of the Connector creator given at construction. The upload wizard also gets
 * a function that builds its existing-file prompt later, through a fresh factory over the same
 * creator. The name table is the one list that both formNames and createFormByName walk, so a new
 * form needs a row there as well as its create method.
 */
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/dialogs/frmabout.h"
#include "docmgmt/dialogs/frmdelete.h"
#include "docmgmt/dialogs/frmdownload.h"
#include "docmgmt/dialogs/frmlink.h"
#include "docmgmt/dialogs/frmpermissions.h"
#include "docmgmt/dialogs/frmproperties.h"
#include "docmgmt/dialogs/frmproxy.h"
#include "docmgmt/dialogs/frmupload.h"
#include "docmgmt/dialogs/frmvcdeletedfiles.h"
#include "docmgmt/dialogs/frmvchistory.h"
#include "docmgmt/dialogs/frmvcprompts.h"

#include <utility>

// Only stores the creator; no Connector is made until a form calls it.
DialogFactory::DialogFactory(ConnectorCreator newConnector)
    : m_newConnector(std::move(newConnector)) {}

// One function per kind.

std::shared_ptr<IUploadForm> DialogFactory::createUploadForm() {
    auto form = std::make_shared<frmUpload>();
    // The upload form takes the creator as a public member, while download and delete take it
    // through their constructors.
    form->newConnector = m_newConnector;
    // The wizard makes its existing-file prompt when it first needs it.
    form->createVCPrompt1 = [newConnector = m_newConnector] {
        return DialogFactory(newConnector).createVCPrompt1();
    };
    return form;
}

std::shared_ptr<IDownloadForm> DialogFactory::createDownloadForm() {
    return std::make_shared<frmDownload>(m_newConnector);
}

std::shared_ptr<IDeleteForm> DialogFactory::createDeleteForm() {
    return std::make_shared<frmDelete>(m_newConnector);
}

std::shared_ptr<ILinkForm> DialogFactory::createLinkForm() {
    // The forms from here on get no creator.
    return std::make_shared<frmLink>();
}

std::shared_ptr<IProxyForm> DialogFactory::createProxyForm() {
    return std::make_shared<frmProxy>();
}

std::shared_ptr<IAboutForm> DialogFactory::createAboutForm() {
    return std::make_shared<frmAbout>();
}

std::shared_ptr<IPermissionsForm> DialogFactory::createPermissionsForm() {
    return std::make_shared<frmPermissions>();
}

std::shared_ptr<IVCHistoryForm> DialogFactory::createHistoryForm() {
    return std::make_shared<frmVCHistory>();
}

std::shared_ptr<IVCDeletedFilesForm> DialogFactory::createDeletedFilesForm() {
    return std::make_shared<frmVCDeletedFiles>();
}

std::shared_ptr<IVCPrompt1> DialogFactory::createVCPrompt1() {
    return std::make_shared<frmVCPrompt1>();
}

std::shared_ptr<IVCPrompt2> DialogFactory::createVCPrompt2() {
    return std::make_shared<frmVCPrompt2>();
}

std::shared_ptr<IPropertiesForm> DialogFactory::createPropertiesForm() {
    return std::make_shared<frmProperties>();
}

namespace {

using MakeForm = std::shared_ptr<IForm> (*)(IDialogFactory&);

// One row per form name.
const std::pair<const char*, MakeForm> kFormsByName[] = {
    {"frmUpload", [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createUploadForm(); }},
    {"frmDownload",
     [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createDownloadForm(); }},
    {"frmDelete", [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createDeleteForm(); }},
    {"frmLink", [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createLinkForm(); }},
    {"frmProxy", [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createProxyForm(); }},
    {"frmAbout", [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createAboutForm(); }},
    {"frmPermissions",
     [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createPermissionsForm(); }},
    {"frmVCHistory",
     [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createHistoryForm(); }},
    {"frmVCDeletedFiles",
     [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createDeletedFilesForm(); }},
    {"frmVCPrompt1",
     [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createVCPrompt1(); }},
    {"frmVCPrompt2",
     [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createVCPrompt2(); }},
    {"frmProperties",
     [](IDialogFactory& f) -> std::shared_ptr<IForm> { return f.createPropertiesForm(); }},
};

} // namespace

QStringList formNames() {
    // Names come out in the table's order, frmUpload first and frmProperties last.
    QStringList names;
    for (const auto& [name, make] : kFormsByName)
        names << QString::fromLatin1(name);
    return names;
}

std::shared_ptr<IForm> createFormByName(IDialogFactory& factory, const QString& formName) {
    // Linear search with an exact, case-sensitive match, so the first row with the name wins. The
    // row calls through the interface, so a test factory's fakes come back the same way, and a
    // null from the factory passes through unchanged.
    for (const auto& [name, make] : kFormsByName)
        if (formName == QLatin1String(name))
            return make(factory);
    // An unknown name gives null, the same answer as a kind the factory does not offer.
    return nullptr;
}
