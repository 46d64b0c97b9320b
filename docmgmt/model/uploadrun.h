#pragma once

#include "docmgmt/model/uploadsession.h"
#include "docmgmt/model/uploadwizardlink.h"
#include "kit/trap.h"
#include "platform/xml/xmldom.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class IConnector;
class QObject;

// Where the run's Connectors send the files and the batch the control asked for, as the wizard
// holds them when a run starts.
struct UploadRunRequest {
    QString serverPath;
    QString proxyUser;
    QString proxyPassword; // memory only
    bool usingSSL = false;
    int32_t chunkSize = 0;
    QString parentFolderID;
    int uploadMode = 0; // 0 upload, 1 check-in
};

// The wizard's window as the run shows itself in it: page 5's list, the progress bar, the status
// line, the batch's check boxes and the Done button. There is one only while the wizard is
// loaded.
class UploadRunView {
public:
    // The rows page 5 shows.
    virtual int summaryRowsShown() const = 0;
    virtual void setStatus(const QString& text) = 0;
    virtual double progressValue() const = 0;
    virtual double progressMax() const = 0;
    // Raise 380 for a value outside 0..max, as the bar does.
    virtual void setProgressValue(double value) = 0;
    virtual void setProgressMax(double max) = 0;
    // A summary row's body is on the server, or failed with the text now in its place.
    virtual void showUploaded(int row) = 0;
    virtual void showFailed(int row, const QString& text) = 0;
    virtual bool nextSequentialNumber() const = 0;
    virtual bool keepCheckedOut() const = 0;
    virtual bool autoClose() const = 0;
    // The run is over: the Upload button becomes an enabled Done with this caption.
    virtual void showDone(const QString& caption) = 0;

protected:
    UploadRunView() = default;
    ~UploadRunView() = default;
    UploadRunView(const UploadRunView&) = default;
    UploadRunView& operator=(const UploadRunView&) = default;
};

// What the run asks of the wizard besides its trap, texts and state (UploadWizardLink): the
// request, a Connector, page 2's references, a file's thumbnail, the control's events and the
// window.
class UploadRunLink {
public:
    virtual UploadRunRequest request() const = 0;
    // A new Connector; null when the wizard has none to give.
    virtual std::shared_ptr<IConnector> newConnector() = 0;
    // The drawing of the batch that references the file; "" when none.
    virtual QString parentFileName(const QString& name) = 0;
    // Page 2's references document ("UploadedFiles" marks what the batch uploads).
    virtual const XmlDocument& references() const = 0;
    // The file's first page as a thumbnail: its "~TN" path, a "~NO" marker path for a file the
    // engine cannot draw, or "" when making it failed.
    virtual QString makeThumbnail(const QString& path) = 0;
    // The control's events and its thumbnail record (0 without a host).
    virtual void newFile(const QString& xml) = 0;
    virtual void updateThumbnails(const QString& xml) = 0;
    virtual int32_t addThumbnail(const QString& name, const QString& guid) = 0;
    // The window as it stands (made anew at each load) and the run's view of it; both null
    // while the wizard is not loaded.
    virtual QObject* window() const = 0;
    virtual UploadRunView* view() = 0;

protected:
    UploadRunLink() = default;
    ~UploadRunLink() = default;
    UploadRunLink(const UploadRunLink&) = default;
    UploadRunLink& operator=(const UploadRunLink&) = default;
};

// UploadRun: the upload wizard's upload run and thumbnail run. The bodies of the summary's files
// go through one Connector; as each arrives its row is marked in the session and its new-file
// element is handed to the control one file at a time (NewFile, then GetNextNewFile); once the
// queue is empty each drawable file's thumbnail goes through a second Connector and the
// thumbnails document is raised (UpdateThumbnails). It owns what a run keeps between the
// Connectors' events: whether the run failed, each thumbnail step's result, the count of stored
// thumbnails and the thumbnails document. The Connectors stay the wizard's (it cancels and
// releases them): the run is given them by reference.
//
// The wizard calls start() when page 5 starts the upload, GetNextNewFile and
// AppendThumbnails/AppendThumbnail as the control calls it, reset() and clearThumbnails() at
// load. The Connectors' events are connected with the wizard's context, so the wizard's unload
// disconnects them.
class UploadRun {
public:
    UploadRun(UploadWizardLink& wizard, UploadRunLink& link, UploadSession& session,
              std::shared_ptr<IConnector>& connector, std::shared_ptr<IConnector>& thumbConnector)
        : m_wizard(wizard), m_link(link), m_session(session), m_connector(connector),
          m_thumbConnector(thumbConnector) {}

    // A run of a newly loaded window starts afresh.
    void reset();
    void clearThumbnails() { oThumbnailsDoc = XmlDocument(); }

    // The upload run
    void start();
    void GetNextNewFile();
    // The thumbnail run
    void AppendThumbnails(const QString& vXML);
    void AppendThumbnail(const QString& sFile);

private:
    template <class... Args> bool trap(Args&&... args) {
        return m_wizard.errors().trap(std::forward<Args>(args)...);
    }
    QString S(const QString& key, const std::optional<QString>& p1 = std::nullopt) const {
        return m_wizard.text(key, p1);
    }
    QString S(const QString& key, const QString& p1, const QString& p2) const {
        return m_wizard.text(key, p1, p2);
    }
    // "Still loaded" after a yield or a raised event: the same window is still the wizard's.
    struct Alive {
        const UploadRunLink& link;
        QPointer<QObject> window;
        explicit operator bool() const { return window && link.window() == window; }
    };
    Alive alive() const { return Alive{m_link, m_link.window()}; }
    std::shared_ptr<IConnector> makeConnector();
    void sendFiles(IConnector& connector, const QStringList& files) const;

    void mConnector_FileUploaded(const QString& sFile, const QString& sGUID);
    void mConnector_KiloByteCompleted();
    void mConnector_Error(int32_t lNumber, const QString& sDesc, const QString& sFile);
    void progressStep();
    void AddNewFileElement(const QStringList& values);
    void PopFileToServer(const QString& sXML);
    void stepProgress();
    void UploadThumbnail();
    void SaveThumbnail(const QString& path, const QString& guid);
    void storeThumbnail(const QString& name, const QString& guid);
    void mThumbConnector_Error(const QString& sFile);
    int thumbnailRows() const;

    UploadWizardLink& m_wizard;
    UploadRunLink& m_link;
    UploadSession& m_session;
    std::shared_ptr<IConnector>& m_connector;
    std::shared_ptr<IConnector>& m_thumbConnector;

    QStringList m_thumbCells; // one per step: "~TN" path, "~NO" marker or "" (failed)
    QStringList m_thumbNames; // the file of each step
    int m_thumbCount = 0;
    int m_thumbRows = 0; // details rows when the run began
    bool m_runFailed = false;
    XmlDocument oThumbnailsDoc;
};
