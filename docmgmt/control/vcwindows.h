#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/model/selection.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TreeQueries;
class NodeUpdates;
class ReplyTable;
class VersionControl;
struct ControlContext;

// The history and deleted-files windows as the control opens and feeds them, the history
// version queue, and the recover and purge replies. The control is the windows' parent
// (IVCWindowHost) through this part.
//
// The queue exists once version control was switched on (startHistoryQueue) and keeps its
// entries through later switches.
class VCWindows final : public IVCWindowHost {
public:
    // The other parts the windows call, each made before them.
    struct Parts {
        ControlContext& ctx;
        // Puts recovered files back.
        NodeUpdates& nodeUpdates;
        // Lists a folder again (a recovered file's, a purged one's).
        ListPane& list;
        // The history is asked for the current item.
        Selection& selection;
        // The download of a history version and the deletion of purged objects.
        Downloads& downloads;
        StoredObjectDeletion& deletion;
        // The open of a history version in the built-in viewer, and the end of each such open
        // (the next queued version is then requested).
        HistoryOpen& history;
        Notifier<>& historyOpenEnded;
        // The history is asked for the tree's current folder when no item is current.
        TreeQueries& tree;
        ReplyTable& replies;
        VersionControl& versionControl;
    };

    // All but the notifier, the replies and version control are only stored. Registers replies
    // 24, 27 to 31 in replies and the commands "VCHistory" and "ViewDeletedItems" in the
    // version-control command table.
    explicit VCWindows(const Parts& parts);

    // The commands.
    void VCHistory();
    void ViewDeletedItems();

    // Replies 27 and 28, 24, 29, 30 and 31.
    void DisplayHistory(const QString& vHistory);
    void DisplayDeletedFiles(const QString& vFiles);
    void PurgeFiles(const QString& vData);
    void RecoverFiles(const QString& vData);
    void DisplayHistoryFile(const QString& vXML);

    // Members the page calls.
    void ShowDeletedItems(const QString& vItems, int16_t vMode);
    void RecoverFileError(const QString& vFileList);
    void RefreshAfterRecover(const QString& vItems);

    // The history window's download of one version (object name and size) of the history's
    // file: the file is the one whose history window was opened last, or else the listed file of
    // the name the page gave; once its download took it, the first queued version leaves the
    // queue.
    VersionDownload getVersion(const QString& objectName, double size);

    // The history queue (the page's SetFilesToDisplay and GetDataForHistoryFile, and the history
    // window's). setFilesToDisplay traps nothing: before version control was switched on there
    // is no queue, and the error goes back to the caller.
    void setFilesToDisplay(const QString& sFileName, const QStringList& arrVersionID) override;
    void getDataForHistoryFile() override;
    // An open of a history version has ended (its window shown, or its failure reported): the
    // next queued version is requested.
    void historyOpenEnded();
    // Makes the (empty) queue when there is none; one made before keeps its entries.
    void startHistoryQueue();
    // The history versions waiting to be opened; none before version control was switched on.
    std::optional<QStringList> historyQueue() const { return m_historyQueue; }
    // A history version was taken into a download: the first queued one leaves the queue.
    void historyVersionTaken();

    QString historyFileName() const { return m_historyFile.fileName; }
    // The key of the file whose history window was opened last.
    QString historyItemKey() const { return m_historyFile.itemKey; }
    std::shared_ptr<IVCHistoryForm> historyForm() const { return m_frmHistory; }
    std::shared_ptr<IVCDeletedFilesForm> deletedFilesForm() const { return m_frmVCDeletedFiles; }

    // IVCWindowHost
    std::shared_ptr<cls_PermRequest> permissionsFor(const QString& itemKey) const override;
    void deleteFiles(const QStringList& arrFiles) override;

private:
    // The file of the history window opened last: its key, and the name the page gave for the
    // versions to show (which finds the file among the listed rows when the key names no
    // element).
    struct HistoryWindowFile {
        QString itemKey;
        QString fileName;
    };

    void wireDeletedFiles();
    // The key of the history's file, as its versions' download takes it; empty when none is found.
    QString historyFileKey() const;

    ControlContext& m_ctx;
    NodeUpdates& m_nodeUpdates;
    ListPane& m_list;
    Downloads& m_downloads;
    StoredObjectDeletion& m_deletion;
    HistoryOpen& m_history;
    Selection& m_selection;
    TreeQueries& m_tree;
    std::shared_ptr<IVCHistoryForm> m_frmHistory;
    std::shared_ptr<IVCDeletedFilesForm> m_frmVCDeletedFiles;
    HistoryWindowFile m_historyFile;
    std::optional<QStringList> m_historyQueue;
};
