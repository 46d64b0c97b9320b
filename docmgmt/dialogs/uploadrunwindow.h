#pragma once

#include "docmgmt/dialogs/uploadformpart.h"
#include "platform/xml/xmldom.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Engine;
class IConnector;
class IUploadForm;
class UploadReferenceTree;
class cls_Image;

// The upload wizard's upload run and thumbnail run. It owns what a run keeps between the
// Connectors' events: whether the run failed, each thumbnail step's result, the count of stored
// thumbnails and the thumbnails document raised to the control, and the image object of the file
// in hand. The Connectors themselves stay the form's members (the host and the tests set them,
// the form releases them at unload): the run is given them by reference with their factory and
// the image engine, and the session it reads and marks, the window (page 5, the progress, the
// status, Done), the form's members the control set (host, target folder, mode, transfer
// settings, the NewFile and UpdateThumbnails events) and page 2's references document.
//
// frmUpload owns one and calls it: start() when page 5 starts the upload, GetNextNewFile and
// AppendThumbnails/AppendThumbnail/GenerateThumbnail as the control and the tests call the form,
// reset() and clearThumbnails() at load. Its Connectors' events are connected with the form as
// their context, so the form's unload disconnects them. Errors go through the form's trap.
class UploadRun : UploadFormPart {
public:
    using ConnectorFactory = std::function<std::shared_ptr<IConnector>()>;
    UploadRun(UploadFormLink& form, UploadSession& session, const QPointer<UploadWindow>& window,
              const IUploadForm& request, UploadReferenceTree& tree,
              const ConnectorFactory& newConnector, std::shared_ptr<IConnector>& connector,
              std::shared_ptr<IConnector>& thumbConnector, std::shared_ptr<Engine>& imageEngine);

    // Load: a run of the new window starts afresh.
    void reset();
    void clearThumbnails() { oThumbnailsDoc = XmlDocument(); }

    // The upload run
    void start();
    void GetNextNewFile();
    // The thumbnail run
    void AppendThumbnails(const QString& vXML);
    void AppendThumbnail(const QString& sFile);
    QString GenerateThumbnail(const QString& path);

private:
    void mConnector_FileUploaded(const QString& sFile, const QString& sGUID);
    void mConnector_KiloByteCompleted();
    void mConnector_Error(int32_t lNumber, const QString& sDesc, const QString& sFile);
    void progressStep();
    void AddNewFileElement(const QStringList& values);
    void PopFileToServer(const QString& sXML);
    void thumbnailStep();
    void UploadThumbnail();
    void SaveThumbnail(const QString& path, const QString& guid);
    void storeThumbnail(const QString& name, const QString& guid);
    void mThumbConnector_Error(const QString& sFile);
    int thumbnailRows() const;

    const IUploadForm& m_request;
    UploadReferenceTree& m_tree;
    const ConnectorFactory& m_newConnector;
    std::shared_ptr<IConnector>& m_connector;
    std::shared_ptr<IConnector>& m_thumbConnector;
    std::shared_ptr<Engine>& m_imageEngine;

    QStringList m_thumbCells; // one per step: "~TN" path, "~NO" marker or "" (failed)
    QStringList m_thumbNames; // the file of each step
    int m_thumbCount = 0;
    int m_thumbRows = 0; // details rows when the run began
    bool m_runFailed = false;
    XmlDocument oThumbnailsDoc;
    // The image object of the file in hand; its failures are relayed as the wizard's.
    std::shared_ptr<cls_Image> oFile;
};
