#pragma once

#include "docmgmt/dialogs/formseam.h"

#include <QList>
#include <QStringList>
#include <cstdint>

// The upload wizard and the transfer dialogs as the control uses them. Members that the control
// only stores before it starts a dialog are plain fields; behaviour is virtual.

// Settings every dialog that moves files hands to its Connector.
struct TransferSettings {
    QString ProxyUser;
    QString ProxyPassword; // memory only
    QString ServerPath;
    bool IsUsingSSL = false;
    int32_t ChunkSize = 0;
    LanguagePtr LanguageObject;
};

// What the upload wizard calls back on its Parent (in the control, the transfers part).
class IUploadHost {
public:
    virtual ~IUploadHost() = default;
    virtual bool vcStateOn() const = 0;
    virtual QString currentXml() const = 0;
    virtual QStringList uploadedFiles() const = 0;
    virtual int32_t addThumbnail(const QString& sFileName, const QString& sGUID) = 0;
};

// frmUpload: modeless, a new one per upload.
class IUploadForm : public IForm {
public:
    TransferSettings settings;
    IUploadHost* Parent = nullptr;
    QString ParentFolderID;
    bool IsOwner = false;
    bool IsAdmin = false;
    QString DocMgtPermLevel;
    int16_t UploadMode = 0; // 0 upload, 1 check-in

    // Centres the window on the screen, which loads it: the members set before go into the load.
    virtual void centreWindow() = 0;
    virtual void setCheckInList(const QString& xml) = 0;
    virtual void cmdAdd_Click() = 0;
    virtual bool Cancel() const = 0;
    virtual void setAddEnabled(bool enabled) = 0; // cmdAdd
    virtual void SetNextNumber(const QString& vNextNumber) = 0;
    virtual void GetNextNewFile() = 0;

    std::function<void()> GetNextNumber;
    std::function<void(const QString&)> NewFile;
    std::function<void(const QString&)> UpdateThumbnails;
    ErrorEvent RaiseError;
};

// One row of the download dialog's list.
struct DownloadItem {
    QString key;
    QString text; // local file name, appended to the target folder
    QString tag;  // server object name to fetch
    QString size;
    QString type;
    QString name; // the name the control copies the file to afterwards
};

// frmDownload: a new one per use; modal only for downloads the user asked for.
class IDownloadForm : public IForm {
public:
    TransferSettings settings;
    QString sDownloadPath; // with a trailing separator
    QString sServerPath;
    double lTotalSize = 0;
    bool bOpenFileTessor = false;
    bool bOpenFileNative = false;
    bool IsVNQZ = false; // given after the list is filled
    QString XMLOpenFile;

    virtual void clearList() = 0;
    virtual void addItem(const DownloadItem& item) = 0;
    virtual QList<DownloadItem> items() const = 0;
    virtual bool StartDownload() = 0;

    std::function<void(int16_t iTotChunks, int16_t iChunkNum)> ChunkCompleted;
    std::function<void(const QString& sKey)> DownloadComplete;
    ErrorEvent RaiseError;
};

// frmDelete: never shown; unloads itself when the last object is gone.
class IDeleteForm : public IForm {
public:
    TransferSettings settings;
    QStringList GUIDs;
    int32_t progressMax = 0;
    int32_t progressValue = 0;

    virtual void DeleteFiles() = 0;
    ErrorEvent RaiseError;
};

// frmLink: modal; OK and URLPath stay readable after it unloads.
class ILinkForm : public IForm {
public:
    LanguagePtr LanguageObject;
    virtual bool OK() const = 0;
    virtual QString URLPath() const = 0;
    ErrorEvent RaiseError;
};

// frmProxy: modal; SaveProxy carries "Cancel"/"Cancel" when the user cancels.
class IProxyForm : public IForm {
public:
    LanguagePtr LanguageObject;
    std::function<void(QString& sUser, QString& sPassword)> SaveProxy;
};

// frmAbout: modal, reused.
class IAboutForm : public IForm {
public:
    LanguagePtr LanguageObject;
};
