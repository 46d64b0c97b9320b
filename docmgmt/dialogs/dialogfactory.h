#pragma once

#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/dialogs/transferforms.h"

#include <QStringList>
#include <functional>

class IConnector;

// Makes the control's dialogs; tests give a factory of recording fakes. A null result means the
// dialog is not available, which the caller treats as a failure to create it.
class IDialogFactory {
public:
    virtual ~IDialogFactory() = default;
    virtual std::shared_ptr<IUploadForm> createUploadForm() = 0;
    virtual std::shared_ptr<IDownloadForm> createDownloadForm() = 0;
    virtual std::shared_ptr<IDeleteForm> createDeleteForm() = 0;
    virtual std::shared_ptr<ILinkForm> createLinkForm() = 0;
    virtual std::shared_ptr<IProxyForm> createProxyForm() = 0;
    virtual std::shared_ptr<IAboutForm> createAboutForm() = 0;
    virtual std::shared_ptr<IPermissionsForm> createPermissionsForm() = 0;
    virtual std::shared_ptr<IVCHistoryForm> createHistoryForm() = 0;
    virtual std::shared_ptr<IVCDeletedFilesForm> createDeletedFilesForm() = 0;
    virtual std::shared_ptr<IVCPrompt1> createVCPrompt1() = 0;
    virtual std::shared_ptr<IVCPrompt2> createVCPrompt2() = 0;
    virtual std::shared_ptr<IPropertiesForm> createPropertiesForm() = 0;
};

// Makes a Connector object; throws VbError 429 when none can be made.
using ConnectorCreator = std::function<std::shared_ptr<IConnector>()>;

// The real forms. Each dialog that moves files makes its Connector through the creator at the
// step where it needs one.
class DialogFactory final : public IDialogFactory {
public:
    explicit DialogFactory(ConnectorCreator newConnector);

    std::shared_ptr<IUploadForm> createUploadForm() override;
    std::shared_ptr<IDownloadForm> createDownloadForm() override;
    std::shared_ptr<IDeleteForm> createDeleteForm() override;
    std::shared_ptr<ILinkForm> createLinkForm() override;
    std::shared_ptr<IProxyForm> createProxyForm() override;
    std::shared_ptr<IAboutForm> createAboutForm() override;
    std::shared_ptr<IPermissionsForm> createPermissionsForm() override;
    std::shared_ptr<IVCHistoryForm> createHistoryForm() override;
    std::shared_ptr<IVCDeletedFilesForm> createDeletedFilesForm() override;
    std::shared_ptr<IVCPrompt1> createVCPrompt1() override;
    std::shared_ptr<IVCPrompt2> createVCPrompt2() override;
    std::shared_ptr<IPropertiesForm> createPropertiesForm() override;

private:
    ConnectorCreator m_newConnector;
};

// The forms by their names ("frmDownload", ...), for hosts that open them without the control.
QStringList formNames();
// The form of that name from the factory; null for an unknown name or a kind not available.
std::shared_ptr<IForm> createFormByName(IDialogFactory& factory, const QString& formName);
