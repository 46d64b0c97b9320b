#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/dialogs/frmpermissions.h"
#include "docmgmt/dialogs/frmvcdeletedfiles.h"
#include "docmgmt/dialogs/frmvchistory.h"

#include <utility>

DialogFactory::DialogFactory(ConnectorCreator newConnector)
    : m_newConnector(std::move(newConnector)) {}

// One function per kind; a kind whose form is not built yet gives null ("not available").

std::shared_ptr<IUploadForm> DialogFactory::createUploadForm() {
    return nullptr;
}

std::shared_ptr<IDownloadForm> DialogFactory::createDownloadForm() {
    return nullptr;
}

std::shared_ptr<IDeleteForm> DialogFactory::createDeleteForm() {
    return nullptr;
}

std::shared_ptr<ILinkForm> DialogFactory::createLinkForm() {
    return nullptr;
}

std::shared_ptr<IProxyForm> DialogFactory::createProxyForm() {
    return nullptr;
}

std::shared_ptr<IAboutForm> DialogFactory::createAboutForm() {
    return nullptr;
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
    return nullptr;
}

std::shared_ptr<IVCPrompt2> DialogFactory::createVCPrompt2() {
    return nullptr;
}

std::shared_ptr<IPropertiesForm> DialogFactory::createPropertiesForm() {
    return nullptr;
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
    QStringList names;
    for (const auto& [name, make] : kFormsByName)
        names << QString::fromLatin1(name);
    return names;
}

std::shared_ptr<IForm> createFormByName(IDialogFactory& factory, const QString& formName) {
    for (const auto& [name, make] : kFormsByName)
        if (formName == QLatin1String(name))
            return make(factory);
    return nullptr;
}
