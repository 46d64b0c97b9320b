#pragma once

#include "docmgmt/control/viewerwindows.h"
#include "viewer/control/iviewercontrol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QVariant;
class QWidget;
class cls_Language;

// frmViewer: a top-level window hosting one viewer control for one opened version of a file.
// The open step sets the public members, then Load builds the window (a loaded form of kind
// ViewerWindow from then on) and hands the viewer everything. The window keeps this object alive
// while it exists; the control's ViewerWindows keeps it while it is registered.
//
// Closing (the close box, Unload, the control's end) always runs the close step once and is never
// cancelled: the viewer may still ask to save; a save leaves the entry registered until the
// page's answer to action 12, but the document is closed at once.
//
// The window binds its viewer's events by name: the viewer's markup deletions and errors go on
// to Parent, its corner grip resizes the window. The close's save is no event: the viewer returns
// its request and the close step sends it on.
class frmViewer final : public QObject,
                        public IViewerWindow,
                        public std::enable_shared_from_this<frmViewer> {
    Q_OBJECT
public:
    using ViewerMaker = std::function<std::shared_ptr<IViewerControl>(QWidget* parent)>;
    static constexpr int kDesignWidth = 10095; // twips
    static constexpr int kDesignHeight = 8280;

    frmViewer();
    ~frmViewer() override;

    bool IsCheckedOut = false;
    ViewerWindowHost* Parent = nullptr;
    std::shared_ptr<cls_Language> LanguageObject;
    QString ImageFile;
    QString USERNAME;
    QString CONTACTID;
    QString XMLRedlines; // the OpenFile reply as received
    QString XMLXrefs;
    bool CanRedline = false;
    QString FileName, Number, Title, Description, ParentFolder, Size, FileType, UploadDate,
        UploadUser;

    QString FileID() const override { return m_fileId; }
    void setFileID(const QString& id) { m_fileId = id; }
    // True after the load step when the viewer could not open the file.
    bool CannotOpenFile() const { return m_cannotOpenFile; }

    // Builds the window with the caption, the application's icon and the design size, makes its
    // viewer through makeViewer and runs the load step. Raises 429 (no window left behind) when
    // no viewer can be made; an error of the load step itself reaches the caller.
    void Load(const QString& caption, const ViewerMaker& makeViewer);
    // Through the dialog runner: modal returns when the window has closed.
    void Show(bool modal);
    // Closes the window (the close step runs) and destroys it.
    void Unload();
    void UpdateClientRedlines(const QString& vXML) override;

    // The window handle: a positive per-process number; its decimal text is the window's key.
    int32_t hWnd() const { return m_hWnd; }
    QString key() const { return QString::number(m_hWnd); }
    QWidget* window() const;
    IViewerControl* viewer() const;
    bool shownModal() const { return m_modal; }
    // Closed after a save: the entry waits for the page's answer.
    bool waitsForCloseAnswer() const { return m_closed && m_waitingForAnswer; }

    // The window's steps, run by its widget.
    void resizeStep();
    void closeStep();
public slots:
    // The viewer's events.
    void SendRedlinesToServer(const QString& vXML);
    void DeleteRedlines(const QString& vXML);
    void RaiseError(const QString& vXML);
    // The viewer's corner grip moved by X, Y twips.
    void ResizeWindow(float X, float Y);

private:
    void bindEvents(QObject* viewer);
    void loadStep(IViewerControl& viewer);

    int32_t m_hWnd;
    QString m_fileId;
    bool m_cannotOpenFile = false;
    bool m_closed = false;
    bool m_waitingForAnswer = false;
    bool m_modal = false;
    QPointer<QWidget> m_window;
};
