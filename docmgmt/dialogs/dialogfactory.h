#pragma once

#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/dialogs/transferforms.h"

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
    virtual std::shared_ptr<IVCPrompt2> createVCPrompt2() = 0;
    virtual std::shared_ptr<IPropertiesForm> createPropertiesForm() = 0;
};
