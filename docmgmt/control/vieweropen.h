#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/model/selection.h"
#include "kit/notifier.h"

#include <QString>
#include <QVariant>
#include <memory>

class ControlChannel;
class ControlLayout;
class DownloadCommands;
class ExaminedItem;
class IDownloadForm;
class MenuSet;
class QWidget;
class ViewerWindows;
struct ControlContext;

// The open of a stored file in the built-in viewer: the request (actions 13 and 31), the open
// step that makes sure the body and its references are in the cache (a hidden download through
// the download dialog, action 33) and then opens a viewer window (action 20), with the state of
// an open under way. It registers reply 13, the menu command and the toolbar button
// "tessorviewer", and follows the download's bodies fetched for the viewer. Errors reach the
// page through the control's trap.
class ViewerOpen final : public HistoryOpen, public ViewerStart {
public:
    // What the open reaches, each only stored.
    struct Parts {
        ControlContext& ctx;
        ControlChannel& channel;
        // The right to open and to redline is the examined item's.
        const ExaminedItem& examined;
        // The file opened when no key is given.
        Selection& selection;
        // The opening state, and the control's widget (its pointer shapes).
        ControlLayout& layout;
        QWidget& surface;
        // The windows opened, and the host's modal-viewer setting (read at each use).
        ViewerWindows& viewerWindows;
        const bool& modalViewer;
        // Holds and follows the hidden download; its bodies fetched for the viewer are the
        // open step.
        DownloadCommands& downloads;
        MenuSet& menus;
        ToolCommands& toolCommands;
    };
    explicit ViewerOpen(const Parts& parts);

    // Once when an open of a history version (action 31) has ended: its window shown (a modal
    // one closed), the file not opened, the open refused or failed, or its download failed.
    Notifier<> historyOpenEnded;

    // A non-empty itemKey names the file to request instead of the selection (a history's file).
    void OpenWithTessorViewer(const QVariant& vVersionID = 0, const QVariant& IsHistory = false,
                              const QString& itemKey = QString());
    // The open step: fetches what the cache lacks (hidden download), then opens a viewer window.
    void OpenFileInTessorViewer(const QVariant& vXML);

    // HistoryOpen: a history version goes through the same request step, for the history's file.
    void requestVersion(const QString& versionId, const QString& itemKey) override;
    void openVersion(const QString& vXML) override;
    // ViewerStart: the selection's latest version.
    void openSelectedInViewer() override { OpenWithTessorViewer(0, false); }

private:
    template <class Body> bool trap(const QString& location, Body&& body) const;
    // The open step's work; true when it ended waiting for the hidden download.
    bool openStepWaits(const QString& received);
    void openDownload_RaiseError(const std::shared_ptr<IDownloadForm>& form, const QString& vXML);
    void historyOpenEnd();

    ControlContext& m_ctx;
    ControlChannel& m_channel;
    const ExaminedItem& m_examined;
    Selection& m_selection;
    ControlLayout& m_layout;
    QWidget& m_surface;
    ViewerWindows& m_viewerWindows;
    const bool& m_modalViewer;
    DownloadCommands& m_downloads;

    // The open under way came from action 31; an open ended by a failed hidden download ignores
    // the open step until the next request.
    bool m_openFromHistory = false;
    bool m_openAbandoned = false;
};
