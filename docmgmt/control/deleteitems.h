#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/selection.h"
#include "kit/notifier.h"
#include "platform/xml/xmldom.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class IVCPrompt2;
class LinkedFiles;
class MenuSet;
class NodeUpdates;
class PaneFocus;
class ReplyTable;
class TreeQueries;
struct ControlContext;

// The delete: the selected items collected with their subtrees, checked and confirmed (under
// version control through the services' delete prompt), their cache copies removed and the
// delete request raised (action 1); the page's reply (to action 1 or 25) applied to the views,
// the stored objects handed to the deletion's delete dialog and the deleted files taken off the
// linked-file band. PendingNodes and PendingGUIDs are those of the node updates.
class DeleteCommands final : public ItemDelete {
public:
    // What the delete reads and changes: the list's folder, the items it shows (the selection),
    // the tree's nodes, the deletion of stored objects, the linked-file band, the menus whose
    // delete items start it, and the upload's event of the items a store reply replaced.
    struct Parts {
        ControlContext& ctx;
        PaneFocus& focus;
        NodeUpdates& updates;
        ListPane& list;
        Selection& selection;
        TreeQueries& tree;
        StoredObjectDeletion& deletion;
        LinkedFiles& links;
        MenuSet& menus;
        ReplyTable& replies;
        ToolCommands& toolCommands;
        Notifier<const QString&>& itemsReplaced;
    };

    // Connects the delete menu items, registers replies 1 and 25 (deleted) and adds the file
    // toolbar's delete to toolCommands. The items a store reply replaced (itemsReplaced) leave
    // the views as a reply 1 removes them. Every reference is only stored.
    explicit DeleteCommands(const Parts& parts);

    // Deletes the selection of the pane the user works in, after the user confirms.
    void DeleteSelectedItems() override;
    // Adds the element and its descendants (descendants first) to the node list and the GUIDs
    // of its files to the GUID list; with version control on and a mode other than -1 the nodes
    // are childless copies made in doc with "DeletionMode" = mode.
    void CollectSubtree(const XmlNode& element, QStringList& guids, QList<XmlNode>& nodes, int mode,
                        XmlDocument* doc);
    void DeleteNodesFromUI(const QString& vXML);

    int16_t DeletePromptResult = 7;
    int16_t DeletionModeChoice = 0;

private:
    bool confirmDelete(bool holdsFolder);
    int16_t promptDelete(const QString& title, const QString& message);
    void deleteCacheCopies(const XmlNode& file);

    ControlContext& m_ctx;
    PaneFocus& m_focus;
    NodeUpdates& m_updates;
    ListPane& m_list;
    Selection& m_selection;
    ListRowAccess& m_listRows; // the selection's list rows
    TreeQueries& m_tree;
    StoredObjectDeletion& m_deletion;
    LinkedFiles& m_links;
    std::shared_ptr<IVCPrompt2> mVCPrompt2;
};
