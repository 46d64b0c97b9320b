#pragma once

#include "docmgmt/control/thumbnailcells.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/selection.h"
#include "kit/notifier.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The file toolbar's commands by button key: each part adds those of the buttons it starts, in
// its constructor; the control's toolbar dispatch runs them.
using ToolCommands = QHash<QString, std::function<void()>>;

// The transfers a command starts: downloads, the upload wizard and the deletion of stored
// objects. The control implements them.
class CommandTransfers {
public:
    virtual ~CommandTransfers() = default;

    // Downloads the selected files into a folder the user picks: with an object name and size,
    // the one history version (mode 0); with none and -1, the selection (the check-out asks with
    // mode 1). Tells whether a download started; errors are reported to the page, not raised.
    virtual bool DownloadSelectedItems(const QString& objectName, double size, int16_t mode) = 0;
    // Opens the upload wizard over the listed folder, in check-in mode when the list holds files;
    // a wizard already open comes to the front instead.
    virtual void BeginUpload(const QString& checkInList) = 0;
    // Deletes stored objects on the server through the delete dialog; a name that is no server
    // object name is dropped, and nothing is done when none is left.
    virtual void deleteFiles(const QStringList& names) = 0;
};

// The open of a history version in the built-in viewer, as the history window drives it: the
// request and the open step of its reply.
class HistoryOpen {
public:
    virtual ~HistoryOpen() = default;

    // Requests the version of the file with that key for the built-in viewer (action 31).
    virtual void requestVersion(const QString& versionId, const QString& itemKey) = 0;
    // The open step for a reply to action 31.
    virtual void openVersion(const QString& vXML) = 0;
};

// Opening files as the list, the thumbnail view and the menus ask for it: in the built-in viewer
// or with the desktop's program. Errors are reported to the page, not raised.
class FileOpen {
public:
    virtual ~FileOpen() = default;

    // Opens the selected file in the built-in viewer (its latest version).
    virtual void openSelectedInViewer() = 0;
    // Opens the selected file (or web link) with the desktop's program.
    virtual void OpenWithNativeViewer() = 0;
    // Opens the folder of that list row as a double click on it does: the row becomes the
    // examined item, and a folder without the list right is refused in a box.
    virtual void openListFolder(int row) = 0;
};

// What the transfers tell the parts made after them, each at the point where it happens; those
// parts follow them from their own constructors.
struct TransferEvents {
    // A download dialog's transfer has completed (before the fetched file is opened or recorded).
    Notifier<> downloadCompleted;
    // The "CheckedIn" element of an upload reply.
    Notifier<const QString&> checkedIn;
    // A store reply under version control replaced the items this reply text names: they leave
    // the views.
    Notifier<const QString&> itemsReplaced;
    // A history version was taken into a download.
    Notifier<> historyVersionTaken;
    // Once when an open of a history version (action 31) has ended: its window shown (a modal
    // one closed), the file not opened, the open refused or failed, or its download failed.
    Notifier<> historyOpenEnded;
};

// The file of the history window opened last, as the history windows record it and the
// download of its versions reads it: its key, and the name the page gave for the versions to
// show (which finds the file among the listed rows when the key names no element).
struct HistoryWindowFile {
    QString itemKey;
    QString fileName;
};

// The delete of the selection as the list's keys and the thumbnail view's cells start it; the
// delete commands implement it. Errors are reported to the page, not raised.
class ItemDelete {
public:
    virtual ~ItemDelete() = default;

    // Deletes the selection of the pane the user works in, after the user confirms.
    virtual void DeleteSelectedItems() = 0;
};

// The rename of an item as the thumbnail view's captions make it; the rename commands
// implement it. Errors are reported to the page, not raised.
class ItemRename {
public:
    virtual ~ItemRename() = default;

    // An edited label: the item with that key (in the list, its selected item) is renamed to
    // newName. listMode tells where the edit was made (1 the list or a thumbnail caption);
    // oldName is the name before the edit, "" when the edit does not know it.
    virtual void EditLabel(const QString& newName, const QString& key, int listMode,
                           const QString& oldName) = 0;
};
