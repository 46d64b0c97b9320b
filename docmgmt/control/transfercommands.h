#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/dialogs/transferforms.h"
#include "docmgmt/model/selection.h"
#include "kit/notifier.h"
#include "platform/forms/mouse.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class CommandEnabling;
class ControlLayout;
class ExaminedItem;
class IDownloadForm;
class MenuSet;
class NodeUpdates;
class QWidget;
class ViewerWindows;
class TreeQueries;
struct ControlContext;

// The control's transfers: the upload wizard, the download dialog (the user's downloads and the
// hidden ones an open starts), the open in the built-in viewer (actions 13 and 31, the open step,
// action 20) and the open with the desktop's program, with the file list's double click that
// leads to them. It registers its page replies (5, 13, 16, 33), its menu commands and toolbar
// buttons, and owns the state of an open under way. It is the upload wizard's host (its Parent).
// The commands report their errors through the control's trap (to the page; a download's error to
// the user) unless a member says it raises.
class TransferCommands final : public QObject,
                               public CommandTransfers,
                               public HistoryOpen,
                               public FileOpen,
                               public IUploadHost {
    Q_OBJECT
public:
    // The other parts the transfers reach, each only stored.
    struct Parts {
        ControlChannel& channel;
        // The list pane (a folder listed again) and the items it shows, which the commands act on.
        ListPane& list;
        Selection& selection;
        ControlLayout& layout;
        CommandEnabling& enabling;
        // The file of the history window, whose versions are downloaded by its key or name.
        const HistoryWindowFile& historyFile;
        ViewerWindows& viewerWindows;
        // Where a folder double-clicked in the list opens.
        TreeQueries& folderTree;
        // The list's double click, which opens the row's folder or file.
        Notifier<const MouseArgs&>& listDoubleClick;
        // The store reply's item is added to the views through the node updates.
        NodeUpdates& nodeUpdates;
    };
    // The control's side: its widget (the pointer shapes) and the host's modal-viewer setting
    // (read at each use).
    struct Host {
        QWidget& surface;
        const bool& modalViewer;
        // The menus whose items start transfers.
        MenuSet& menus;
    };

    // Registers the replies 5, 13, 16 and 33 in the channel's replies, the menu commands and the
    // toolbar buttons (upload, download, tessorviewer, nativeviewer) in toolCommands, and follows
    // the file list's double clicks (a folder opens in the tree).
    TransferCommands(ControlContext& ctx, const ExaminedItem& examined, Parts parts, Host host,
                     ToolCommands& toolCommands);

    // What the transfers tell the check-in/out, the history windows and the item commands, made
    // after them: a download's completion, an upload reply's check-in and replaced items, a
    // history version taken into a download and the end of a history version's open.
    TransferEvents events;

    // The transfer dialogs while they work. Holding one wires its errors (an upload's go to the
    // page as action 11, a download's are shown to the user); the previous one of the kind is
    // let go, and a null form only lets it go. Null when none is held.
    void holdUploadForm(std::shared_ptr<IUploadForm> form);
    void holdDownloadForm(std::shared_ptr<IDownloadForm> form);
    std::shared_ptr<IUploadForm> uploadForm() const { return m_uploadForm; }
    std::shared_ptr<IDownloadForm> downloadForm() const { return m_downloadForm; }

    // ---- upload ----
    // The upload wizard over the listed folder: a check-in when the list is given and version
    // control is on; a wizard already open comes to the front instead.
    void BeginUpload(const QString& sCheckInList) override;
    // The page's next sequential number and its request for the wizard's next file; without a
    // wizard they report 91.
    void SetNextNumber(const QVariant& vNextNumber);
    void GetNextNewFile();
    // The store reply (action 5, to an uploaded file or a web link): the stored item added to the
    // views and the records it replaced settled; the upload wizard is asked for its next file,
    // never after a web link.
    void UpdateNewFile(const QString& vData);

    // ---- the upload wizard's calls back (IUploadHost) ----
    bool vcStateOn() const override;
    QString currentXml() const override;
    // The names of the listed files (the cells' in the thumbnail view), in order; none when the
    // trap caught an error (it reaches the page).
    QStringList uploadedFiles() const override;
    // Records sGUID as the thumbnail of the listed files named sFileName (in the thumbnail view
    // the cells' exact names, else the list's names in any case) and returns the id of the last
    // one; 0 when none matched. Errors reach the page; the id recorded before one is returned.
    int32_t addThumbnail(const QString& sFileName, const QString& sGUID) override;

    // ---- download ----
    // Downloads the selected files (sGUID given: the one history file under that object name)
    // into a folder the user picks; tells whether the download was started.
    bool DownloadSelectedItems(const QString& sGUID, double dblSize, int16_t iMode) override;
    // The page's answer to action 33: starts the held download dialog's transfer.
    void CompleteFileDownload(const QVariant& vXML);

    // ---- open in the built-in viewer ----
    // A non-empty itemKey names the file to request instead of the selection (a history's file).
    void OpenWithTessorViewer(const QVariant& vVersionID = 0, const QVariant& IsHistory = false,
                              const QString& itemKey = QString());
    // The open step: fetches what the cache lacks (hidden download), then opens a viewer window.
    void OpenFileInTessorViewer(const QVariant& vXML);

    // ---- open with the desktop's program ----
    // Opens the selected file (or web link) with the desktop's program: from the cache folder
    // when its body lies there, else after a hidden download.
    void OpenWithNativeViewer() override;
    // Copies the cached body sGUID to the copy named sName in the cache folder, replacing an
    // older one, and opens that copy with ExecuteFile; a failed copy opens nothing and shows the
    // file-not-found box. Raises 52 for a GUID that is no object name or a name that is no plain
    // file name or has an object name's form.
    // The copy is made in `folder`, the cache folder when empty.
    void OpenCachedCopy(const QString& sGUID, const QString& sName,
                        const QString& folder = QString());
    // Opens a local file, or with bIsURL a web address, with the desktop's program.
    void ExecuteFile(const QString& sPath, bool bIsURL);
    // The file list's double click: opens the folder, file or web link under the double click.
    void FileList_DblClick();

    // CommandTransfers (BeginUpload and DownloadSelectedItems above)
    void deleteFiles(const QStringList& names) override;
    // HistoryOpen: a history version goes through the same request step, for the history's file.
    void requestVersion(const QString& versionId, const QString& itemKey) override;
    void openVersion(const QString& vXML) override;
    // FileOpen (OpenWithNativeViewer above)
    void openSelectedInViewer() override { OpenWithTessorViewer(0, false); }
    void openListFolder(int row) override;

private:
    // The control's trap: errors reach the page; true when body ran to its end.
    template <class Body> bool trap(const QString& location, Body&& body) const {
        return m_channel.trapBody(location, std::forward<Body>(body));
    }
    void raiseAction(int16_t action, const QString& data) const {
        m_channel.raiseAction(action, data);
    }
    // What every transfer dialog gets: the store's address, the proxy credentials, the
    // connection kind and the language, with chunkSize.
    TransferSettings transferSettings(int32_t chunkSize = 0) const;
    // The size of the pieces the dialogs move the bodies in.
    static constexpr int32_t kChunkSize = 10000;

    void mUploadForm_NewFile(const QString& sXML);
    void mUploadForm_GetNextNumber();
    void mUploadForm_UpdateThumbnails(const QString& vXML);
    // The download dialog's progress and completion, for every use of it.
    void mDownloadForm_ChunkCompleted(int16_t iTotChunks, int16_t iChunkNum);
    void mDownloadForm_DownloadComplete(const QString& sKey);
    void endHiddenDownloadOnError(const std::shared_ptr<IDownloadForm>& form);
    // The open step's work; true when it ended waiting for the hidden download.
    bool openStepWaits(const QString& received);
    void openDownload_RaiseError(const std::shared_ptr<IDownloadForm>& form, const QString& vXML);
    void historyOpenEnded();

    ControlContext& m_ctx;
    const ExaminedItem& m_examined;
    ControlChannel& m_channel;
    ListPane& m_list;
    Selection& m_selection;
    ControlLayout& m_layout;
    CommandEnabling& m_enabling;
    const HistoryWindowFile& m_historyFile;
    ViewerWindows& m_viewerWindows;
    TreeQueries& m_folderTree;
    Notifier<const MouseArgs&>& m_listDoubleClick;
    NodeUpdates& m_nodeUpdates;
    QWidget& m_surface;
    const bool& m_modalViewer;
    MenuSet& m_menus;
    std::shared_ptr<IUploadForm> m_uploadForm;
    std::shared_ptr<IDownloadForm> m_downloadForm;

    MouseArgs m_listDblClick; // the button and place of the list's last double click
    // The open under way came from action 31; an open ended by a failed hidden download ignores
    // the open step until the next request.
    bool m_openFromHistory = false;
    bool m_openAbandoned = false;
};
