#pragma once

#include "docmgmt/dialogs/formseam.h"

#include <QStringList>
#include <cstdint>

class cls_PermRequest;

// The permission, version-control and property dialogs as the control uses them.

// The control as the history and deleted-files windows call it back.
class IVCWindowHost {
public:
    virtual ~IVCWindowHost() = default;
    // A new request loaded for the item of that tree or list key ("ID" or "FI" and the id), with
    // the session's user and group, as command enabling loads one. A key that names no element
    // gives a request that grants nothing. Each window keeps its own, so its buttons answer for
    // its own item whatever the control examined last.
    virtual std::shared_ptr<cls_PermRequest> permissionsFor(const QString& itemKey) const = 0;
    virtual void setFilesToDisplay(const QString& sFileName, const QStringList& arrVersionID) = 0;
    virtual void getDataForHistoryFile() = 0;
    virtual void deleteFiles(const QStringList& arrFiles) = 0;
};

// frmPermissions: modal, one per command.
class IPermissionsForm : public IForm {
public:
    QString ShowUserFolderPermission;
    bool VCState = false;
    bool IsAdmin = false;
    bool AllowChangePermission = false;
    LanguagePtr LanguageObject;
    QString XMLUserList;
    int32_t CurrentUserID = 0;
    int32_t CurrentGroupID = 0;
    QString Caption;

    virtual void SetItemPermissions(const QString& sXML) = 0;
    virtual void ChangesCompleted() = 0;

    std::function<void(const QString& vXMLChanges, const QString& vXMLEntire)> UpdateSecurity;
    ErrorEvent RaiseError;
};

// frmVCHistory: modeless, one per control at a time.
class IVCHistoryForm : public IForm {
public:
    LanguagePtr LanguageObject;
    IVCWindowHost* Parent = nullptr;
    QString ItemKey; // the file's "FI" key, set before the window loads

    virtual void DisplayItems(const QString& sHistory) = 0;

    std::function<void(const QString& sItem, double dblSize)> GetVersion;
    std::function<void(const QString& sItem)> DeleteFromHistory;
};

// frmVCDeletedFiles: modeless, one per control at a time.
class IVCDeletedFilesForm : public IForm {
public:
    LanguagePtr LanguageObject;
    IVCWindowHost* Parent = nullptr;
    // The folder's "ID" key, set before the window loads; a window reused for another folder
    // takes that folder's rights at its next DisplayItems.
    QString ItemKey;

    virtual void DisplayItems(const QString& vItems, int16_t iMode) = 0;

    std::function<void(const QString& vFileList)> RecoverFiles;
    std::function<void(const QString& vFileList)> PurgeFiles;
};

// The upload wizard as the existing-file prompt answers it.
class IVCPromptParent {
public:
    virtual ~IVCPromptParent() = default;
    virtual void setVCResult(int32_t vResult) = 0; // 6 overwrite, 7 new file
};

// frmVCPrompt1: modal; the wizard makes one and shows it for each file that exists on the
// server. Set FileName, LanguageObject and Parent before the show; a show after an unload loads
// the window afresh.
class IVCPrompt1 : public IForm {
public:
    QString FileName;
    LanguagePtr LanguageObject;
    IVCPromptParent* Parent = nullptr;
};

// frmVCPrompt2: modal, one per question.
class IVCPrompt2 : public IForm {
public:
    LanguagePtr LanguageObject;
    QString FileName;
    QString DefaultDeletionMode;
    QString Caption;
    QString lblMessage;

    std::function<void(int16_t vResult, int16_t iMode)> ProcessDelete; // 6 OK, 7 Cancel
};

// The texts of the properties dialog; the dialog copies its edited boxes back before
// SaveProperties.
struct FileProperties {
    QString FileName, Title, Number, Description, ParentFolder, FileType, UploadDate, UploadUser,
        Size, Key, PicIndex, RevDate, RevNumber, XMLXrefs;
    bool VCState = false;
    bool IsCheckedOut = false;
};

// frmProperties: modal.
class IPropertiesForm : public IForm {
public:
    LanguagePtr LanguageObject;
    FileProperties properties;
    // txtName, txtNumber, txtTitle, txtDescription, txtRevNumber, txtRevDate
    virtual void setTextBoxEnabled(const QString& name, bool enabled) = 0;

    std::function<void()> SaveProperties;
};
