#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/selection.h"

#include <QString>

class ExaminedItem;
class MenuSet;
class NodeUpdates;
class PaneFocus;
class ReplyTable;
class TreeQueries;
struct ControlContext;
struct LabelEditEvents;

// The rename: the label edits of the tree and the list, the name applied locally and sent
// (action 2) through the node updates, and the old name put back when the page refuses it
// (reply 2).
class RenameCommands final : public ItemRename {
public:
    // What the rename reads and changes: the list's folder, the items it shows (the selection),
    // the tree's nodes, the label edits of each pane, the menus whose rename items start it.
    struct Parts {
        ControlContext& ctx;
        const ExaminedItem& examined;
        PaneFocus& focus;
        NodeUpdates& updates;
        ListPane& list;
        Selection& selection;
        LabelEditEvents& listEdits;
        TreeQueries& tree;
        TreePane& treePane;
        LabelEditEvents& treeEdits;
        MenuSet& menus;
        ReplyTable& replies;
        ToolCommands& toolCommands;
    };

    // Follows the label edits of the tree and the list, connects the rename menu items,
    // registers reply 2 (rename refused) and adds the file toolbar's rename to toolCommands.
    // Every reference is only stored.
    explicit RenameCommands(const Parts& parts);

    void RenameSelectedItem();
    void EditLabel(const QString& newName, const QString& key, int listMode,
                   const QString& oldName) override;
    void EditLabelError(const QString& vXML);
    void FileTree_BeforeLabelEdit(bool& cancel);
    void FileTree_AfterLabelEdit(bool& cancel, const QString& newString);
    void FileTree_LabelEditCancelled();
    void FileList_BeforeLabelEdit(bool& cancel);
    void FileList_AfterLabelEdit(bool& cancel, const QString& newString);
    void FileList_LabelEditCancelled();

    QString LabelOldText;

private:
    // The list's click handling of a row; -1 is passed over.
    void listClick(int row);

    ControlContext& m_ctx;
    const ExaminedItem& m_examined;
    PaneFocus& m_focus;
    NodeUpdates& m_updates;
    ListPane& m_list;
    Selection& m_selection;
    ListRowAccess& m_listRows; // the selection's list rows
    TreeQueries& m_tree;
    TreePane& m_treePane;
};
