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

// The deletion of stored objects, as the item commands and the history windows start it; the
// deletion part implements it.
class StoredObjectDeletion {
public:
    virtual ~StoredObjectDeletion() = default;

    // Deletes stored objects on the server through the delete dialog; a name that is no server
    // object name is dropped, and nothing is done when none is left.
    virtual void deleteFiles(const QStringList& names) = 0;
};

// The upload wizard as the check-in starts it; the upload part implements it.
class UploadStart {
public:
    virtual ~UploadStart() = default;

    // Opens the upload wizard over the listed folder, in check-in mode when the list holds files;
    // a wizard already open comes to the front instead.
    virtual void BeginUpload(const QString& checkInList) = 0;
};

// One version of a file whose history is shown, as the history window asks for its download:
// the file's key (empty when the history windows found no such file), the version's object name
// and its size.
struct HistoryVersion {
    QString itemKey;
    QString objectName;
    double size = 0;
};

// What became of a history version's download: taken when its file was found (whatever the
// rights, the user or the page then decided), started when the download dialog was readied.
struct VersionDownload {
    bool taken = false;
    bool started = false;
};

// The downloads a command starts; the download part implements them. Errors are reported to the
// page, not raised.
class Downloads {
public:
    virtual ~Downloads() = default;

    // Downloads the selected files into a folder the user picks (the check-out asks with mode
    // 1). Tells whether a download started.
    virtual bool DownloadSelectedItems(int16_t mode) = 0;
    // Downloads that one version of the file into a folder the user picks (mode 0).
    virtual VersionDownload downloadVersion(const HistoryVersion& version) = 0;
};

// The open of a history version in the built-in viewer, as the history window drives it: the
// request and the open step of its reply; the open in the built-in viewer implements it.
class HistoryOpen {
public:
    virtual ~HistoryOpen() = default;

    // Requests the version of the file with that key for the built-in viewer (action 31).
    virtual void requestVersion(const QString& versionId, const QString& itemKey) = 0;
    // The open step for a reply to action 31.
    virtual void openVersion(const QString& vXML) = 0;
};

// The open in the built-in viewer as the list's keys and the thumbnail view's cells ask for it;
// the viewer open implements it. Errors are reported to the page, not raised.
class ViewerStart {
public:
    virtual ~ViewerStart() = default;

    // Opens the selected file in the built-in viewer (its latest version).
    virtual void openSelectedInViewer() = 0;
};

// Opening files with the desktop's program and folders of the list, as the list's keys and the
// thumbnail view's cells ask for it; the open with the desktop's program, which also follows the
// list's double click, implements it. Errors are reported to the page, not raised.
class FileOpen {
public:
    virtual ~FileOpen() = default;

    // Opens the selected file (or web link) with the desktop's program.
    virtual void OpenWithNativeViewer() = 0;
    // Opens the folder of that list row as a double click on it does: the row becomes the
    // examined item, and a folder without the list right is refused in a box.
    virtual void openListFolder(int row) = 0;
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
