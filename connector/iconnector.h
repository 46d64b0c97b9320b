#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

// What a client holds of a Connector object: one served by the Connector program on the session
// bus, or the in-process class (cls_Connector). Property writes return at once; the object works
// through its batch on the next tick of its one-second timer, in its own thread or process, and
// raises its events on the client's thread, one at a time and in order: it goes on only after the
// client's handler returned, so a handler of FileDownloaded may copy the file it names (over the
// bus, progress events alone do not wait for their handler). No failure ever crosses a call
// (every failure is an Error event).
class IConnector : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IConnector() override = default;

    // Stops the object for good: no tick comes again and the Transfer in hand is dropped.
    virtual void CleanUpAll() = 0;

    // Set-only properties. Files and SavedGUIDs take a String array (VbStringArray, or a
    // QStringList whose lower bound is 0) whose entries from index 1 upward are used; any value
    // that is not an array is ignored, an array of another element type is a run-time failure.
    virtual void setServerPath(const QString& value) = 0;
    virtual void setFiles(const QVariant& value) = 0;
    virtual void setSavedGUIDs(const QVariant& value) = 0;
    virtual void setStartUpload(bool value) = 0;
    virtual void setStartDownload(bool value) = 0;
    virtual void setStartDelete(bool value) = 0;
    virtual void setCancelUpload(bool value) = 0;
    virtual void setCancelDownload(bool value) = 0;
    virtual void setIsUsingSSL(bool value) = 0;
    virtual void setChunkSize(int32_t value) = 0;
    virtual void setProxyUser(const QString& value) = 0;
    virtual void setProxyPassword(const QString& value) = 0;

signals:
    void FileUploaded(const QString& sFile, const QString& sGUID);
    void FileDownloaded(const QString& sFile, const QString& sGUID);
    void FileDeleted();
    void KiloByteCompleted();
    void Error(int32_t lNumber, const QString& sDesc, const QString& sFile);
};

// Creates Connector objects: over the session bus for the control and the dialogs. A creation
// failure throws VbError (429, "ActiveX component can't create object").
class IConnectorFactory {
public:
    virtual ~IConnectorFactory() = default;
    virtual std::unique_ptr<IConnector> create() = 0;
};
