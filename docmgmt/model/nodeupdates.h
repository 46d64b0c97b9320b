#pragma once

#include "docmgmt/model/filelistrows.h"
#include "docmgmt/model/folderdocument.h"
#include "docmgmt/model/messageboxneed.h"
#include "docmgmt/model/pagechannel.h"
#include "docmgmt/model/panes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class ReplyTable;

// What the node updates need of the control's rules beyond the panes.
class NodeUpdateRules {
public:
    virtual ~NodeUpdateRules() = default;

    // Whether version control is switched on (a stored file then records its check-in).
    virtual bool versionControlOn() const = 0;
    // The language's text of a key; with the argument unless that is null.
    virtual QString GetString(const QString& key, const QString& arg) const = 0;
    // Whether the current user may create folders in the folder with that key, judged on that
    // folder's own rights.
    virtual bool canCreateFolderIn(const QString& folderKey) const = 0;
    // Examines an item ("Folder" or "File" and its key) and sets every command's state.
    virtual void SetUIState(const QString& kind, const QString& key) = 0;
    // Removes a file of the cache folder when it is there; a name that is no plain file name
    // removes nothing.
    virtual void deleteCacheFile(const QString& name) = 0;
};

// The control's changes from the page's replies: a new folder (reply 6), stored files (reply 5
// through AddFile and AddFiles) and recovered files (reply 30 through ReplaceNode). The folder
// document, the tree and the list change in place; nothing is reloaded from the page.
class NodeUpdates {
public:
    struct Parts {
        FolderDocument& folders;
        PageChannel& page;
        ReplyTable& replies;
        ListPane& list;
        TreePane& tree;
        NodeUpdateRules& rules;
        MessageBoxNeed& box;
    };

    // Registers the new-folder reply (6) in replies, read by AddNewFolder; the rest is only
    // stored.
    explicit NodeUpdates(const Parts& parts);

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
    ListPane& m_list;
    TreePane& m_tree;
    NodeUpdateRules& m_rules;
    MessageBoxNeed& m_box;
};
