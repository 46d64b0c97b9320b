#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

// What a client holds of a Transfer object: the in-process class (cls_Transfer) or a proxy of
// one served by the Transfer program on the session bus. Calls block the caller until the file
// is done; the events are raised during the call, on the caller's thread, in order, and no
// failure ever crosses a call (every failure is an Error event).
class ITransfer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ITransfer() override = default;

    // Set-only properties; every one starts empty, 0 or false, and setters check nothing.
    virtual void setProxyUser(const QString& value) = 0;
    virtual void setProxyPassword(const QString& value) = 0;
    virtual void setFileName(const QString& value) = 0;
    virtual void setServerPath(const QString& value) = 0;
    virtual void setSavedGUID(const QString& value) = 0;
    virtual void setIsUsingSSL(bool value) = 0;
    virtual void setChunkSize(int32_t value) = 0;

    virtual void DeleteFile() = 0;
    virtual void UploadFile() = 0;
    virtual void DownloadFile() = 0;
    virtual void InitSession(const QString& sServerPath) = 0;
    virtual void CancelDownload(const QString& sFileName) = 0;
    virtual QString CreateGUID() = 0;
    // A Boolean in a variant.
    virtual QVariant CheckProxyConnection(const QString& sServer, const QString& sProxyUser,
                                          const QString& sProxyPassword) = 0;

    // Ours, for the programs: from any thread, stops the body under way (of an upload or a
    // download) as soon as it can, the call then ending with its failure, and the body of any
    // later call at once. The object is of no further use.
    virtual void abort() {}

signals:
    void Uploaded(const QString& sFile, const QString& sGUID);
    void Downloaded(const QString& sFile, const QString& sGUID);
    void Deleted(const QString& sGUID);
    void KiloByteCompleted();
    void Error(int32_t lNumber, const QString& sDescription, const QString& sFile);
};

// Creates Transfer objects: in process for tests, over the session bus in the programs and
// controls. A creation failure throws VbError (429, "ActiveX component can't create object").
class ITransferFactory {
public:
    virtual ~ITransferFactory() = default;
    virtual std::unique_ptr<ITransfer> create() = 0;
};
