#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/model/selection.h"
#include "kit/notifier.h"

#include <QString>
#include <cstdint>
#include <memory>

class ControlChannel;
class IDownloadForm;
class MenuSet;
class QWidget;
class TreeQueries;
struct ControlContext;

// The download dialog: the user's downloads of the selected files (or of one history version)
// into a folder the user picks, the page's answer to action 33 that starts it, and its progress
// and completion for every use of it, the hidden downloads that open a file included. It
// registers reply 33, the menu command and the toolbar button "download". Errors reach the page
// through the control's trap; a download's own errors are shown to the user.
class DownloadCommands final : public Downloads {
public:
    // What the downloads reach, each only stored.
    struct Parts {
        ControlContext& ctx;
        ControlChannel& channel;
        // The listed folder, named when the list's current file may not be downloaded.
        ListPane& list;
        // The files downloaded, and the rows that show an open's progress.
        Selection& selection;
        TreeQueries& folderTree;
        // The control's widget, whose pointer is the hourglass while pieces arrive.
        QWidget& surface;
        MenuSet& menus;
        ToolCommands& toolCommands;
    };
    explicit DownloadCommands(const Parts& parts);

    // What the download tells the parts made after it, at its completion (in this order, before
    // the dialog is unloaded): the transfer has completed; then, for a hidden download that
    // opens a file, the body fetched for the built-in viewer (the open reply it was started
    // with) or for the desktop's program (the first item's object name and plain name, and the
    // folder it was fetched into).
    Notifier<> downloadCompleted;
    Notifier<const QString&> fetchedForViewer;
    Notifier<const QString&, const QString&, const QString&> fetchedForProgram;

    // The dialog while it works. Holding one wires its errors (shown to the user); the previous
    // one is let go, and a null form only lets it go. Null when none is held.
    void holdDownloadForm(std::shared_ptr<IDownloadForm> form);
    std::shared_ptr<IDownloadForm> downloadForm() const { return m_downloadForm; }
    // Follows the dialog's progress (on the opened row) and its completion, as for every use.
    void followProgress(IDownloadForm& form);

    // Downloads (Downloads).
    bool DownloadSelectedItems(int16_t iMode) override;
    VersionDownload downloadVersion(const HistoryVersion& version) override;
    // The page's answer to action 33: starts the held download dialog's transfer.
    void CompleteFileDownload(const QVariant& vXML);

private:
    template <class Body> bool trap(const QString& location, Body&& body) const;
    // The download of the selection, or with a history version of that one file; taken tells
    // whether the history version's file was found.
    bool download(const HistoryVersion* version, int16_t iMode, bool& taken);
    void mDownloadForm_ChunkCompleted(int16_t iTotChunks, int16_t iChunkNum);
    void mDownloadForm_DownloadComplete(const QString& sKey);

    ControlContext& m_ctx;
    ControlChannel& m_channel;
    ListPane& m_list;
    Selection& m_selection;
    TreeQueries& m_folderTree;
    QWidget& m_surface;
    std::shared_ptr<IDownloadForm> m_downloadForm;
};
