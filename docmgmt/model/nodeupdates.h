#pragma once

#include "docmgmt/model/filelistrows.h"
#include "docmgmt/model/folderdocument.h"
#include "docmgmt/model/messageboxneed.h"
#include "docmgmt/model/pagechannel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// What the node updates need of the control around them.
struct NodeUpdateHooks {
    std::function<void(const QString& key)> LoadListView; // empty sort column, order 0
    std::function<QString()> listTag;                     // the listed folder's key
    std::function<bool()> thumbnailView;
    std::function<bool()> versionControlOn;
    // Removes a file of the cache folder when it is there.
    std::function<void(const QString& name)> deleteCacheFile;
    std::function<QString(const QString& key, const QString& arg)> GetString;
    // Whether the current user may create folders in the folder with that key.
    std::function<bool(const QString& folderKey)> canCreateFolderIn;
    // Command enabling for an item ("Folder" or "File" and its key).
    std::function<void(const QString& kind, const QString& key)> SetUIState;
    std::function<void()> setActivePaneList;
    // The tree: a new last child folder (image "closed", no placeholder), and a node's text.
    std::function<void(const QString& parentKey, const QString& key, const QString& text,
                       const QString& tag)>
        addTreeFolder;
    std::function<void(const QString& key, const QString& text)> setTreeText;
    std::function<FileListRows&()> rows;
};

// The control's changes from the page's replies: a new folder (reply 6), stored files (reply 5
// through AddFile and AddFiles) and recovered files (reply 30 through ReplaceNode). The folder
// document, the tree and the list change in place; nothing is reloaded from the page.
class NodeUpdates {
public:
    NodeUpdates(FolderDocument& folders, PageChannel& page, NodeUpdateHooks hooks,
                MessageBoxNeed& box)
        : m_folders(folders), m_page(page), m_hooks(std::move(hooks)), m_box(box) {}

    // Elements awaiting removal and server object names awaiting deletion once the page
    // confirms a delete; shared with the delete, paste and version-control commands.
    QList<XmlNode> PendingNodes;
    QStringList PendingGUIDs;

    void RequestNewFolder();
    void AddNewFolder(const QString& vXML);
    // The texts of the DeletedNodes document of the files replaced, or "".
    QString AddFile(const QString& vXML);
    QString AddFiles(const QString& vXML);
    void ReplaceNode(const QString& vItem);

    // The rename step for one item: its row (list mode 0) and node get the name, its element
    // the name and "OldName", and the page gets the element (action 2).
    void applyName(const QString& key, const QString& newName, int listMode,
                   const QString& oldName);

private:
    enum class Copy { One, Many };
    // Replaces the row's file by the stored one: cache copies, pending lists, the delete
    // record. The pending names start anew with the first file replaced by a call.
    void replaceRow(int row, XmlNode deletedRoot, bool firstReplaced);
    XmlNode newFileElement(const XmlNode& f, const XmlNode& folder, Copy mode);
    // Appends the new element of a stored file to the listed folder.
    void insertFile(const XmlNode& f, Copy mode);
    static XmlDocument deletedNodes();
    // Loads the listed folder again; the DeletedNodes text when it names a file, else "".
    QString finish(const XmlDocument& deleted);

    FolderDocument& m_folders;
    PageChannel& m_page;
    NodeUpdateHooks m_hooks;
    MessageBoxNeed& m_box;
};
