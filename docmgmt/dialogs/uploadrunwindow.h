#pragma once

#include "docmgmt/dialogs/uploadformpart.h"
#include "docmgmt/model/uploadrun.h"

#include <QString>
#include <functional>
#include <memory>

class Engine;
class IConnector;
class IUploadForm;
class UploadReferenceTree;
class cls_Image;

// The upload run's side in the wizard's window. The run itself (docmgmt/model/uploadrun.h) keeps
// the protocol: the Connectors' events, the session's rows, the new-file hand-over and the
// thumbnail run. This part shows it in the window (page 5's rows, the progress bar, the status
// line, the batch's check boxes, Done), makes each thumbnail with the image engine, and gives the
// run the form's request and events (the control set them), a Connector from the form's factory
// and page 2's references. The Connectors stay the form's members (the host and the tests set
// them, the form releases them at unload).
//
// frmUpload owns one and calls it: start() when page 5 starts the upload, GetNextNewFile and
// AppendThumbnails/AppendThumbnail/GenerateThumbnail as the control and the tests call the form,
// reset() and clearThumbnails() at load. Errors go through the form's trap.
class UploadRunWindow : UploadFormPart, UploadRunLink, UploadRunView {
public:
    using ConnectorFactory = std::function<std::shared_ptr<IConnector>()>;
    UploadRunWindow(UploadFormLink& form, UploadSession& session,
                    const QPointer<UploadWindow>& window, const IUploadForm& request,
                    UploadReferenceTree& tree, const ConnectorFactory& newConnector,
                    std::shared_ptr<IConnector>& connector,
                    std::shared_ptr<IConnector>& thumbConnector,
                    std::shared_ptr<Engine>& imageEngine);

    void reset() { m_run.reset(); }
    void clearThumbnails() { m_run.clearThumbnails(); }
    void start() { m_run.start(); }
    void GetNextNewFile() { m_run.GetNextNewFile(); }
    void AppendThumbnails(const QString& vXML) { m_run.AppendThumbnails(vXML); }
    void AppendThumbnail(const QString& sFile) { m_run.AppendThumbnail(sFile); }
    // The file's first page drawn into 100 x 100 on black, stored as JPEG in the Internet cache
    // folder under its name + "~TN"; a file the engine cannot open gets the "~NO" marker path.
    QString GenerateThumbnail(const QString& path);

private:
    // UploadRunLink
    UploadRunRequest request() const override;
    std::shared_ptr<IConnector> newConnector() override;
    QString parentFileName(const QString& name) override;
    const XmlDocument& references() const override;
    QString makeThumbnail(const QString& path) override { return GenerateThumbnail(path); }
    void newFile(const QString& xml) override;
    void updateThumbnails(const QString& xml) override;
    int32_t addThumbnail(const QString& name, const QString& guid) override;
    QObject* window() const override;
    UploadRunView* view() override;

    // UploadRunView
    int summaryRowsShown() const override;
    void setStatus(const QString& text) override;
    double progressValue() const override;
    double progressMax() const override;
    void setProgressValue(double value) override;
    void setProgressMax(double max) override;
    void showUploaded(int row) override;
    void showFailed(int row, const QString& text) override;
    bool nextSequentialNumber() const override;
    bool keepCheckedOut() const override;
    bool autoClose() const override;
    void showDone(const QString& caption) override;

    const IUploadForm& m_request;
    UploadReferenceTree& m_tree;
    const ConnectorFactory& m_newConnector;
    std::shared_ptr<Engine>& m_imageEngine;
    // The image object of the file in hand; its failures are relayed as the wizard's.
    std::shared_ptr<cls_Image> oFile;
    UploadRun m_run;
};
