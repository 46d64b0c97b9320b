#pragma once

#include "docmgmt/control/clipboard.h"
#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/model/selection.h"
#include "kit/notifier.h"
#include "platform/xml/xmldom.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

class CommandEnabling;
class ExaminedItem;
class PaneFocus;
class IVCPrompt2;
class LinkedFiles;
class MenuSet;
class Toolbar;
class NodeUpdates;
class ReplyTable;
class TreeQueries;
struct ControlServices;
struct LabelEditEvents;
struct ListRowData;

// Rename, delete, cut and paste of the control: the clipboard, the label edits of the tree and
// the list, the delete request and its reply, the move request and its completion.
// PendingNodes and PendingGUIDs are those of the node updates, shared with the other commands.
// The list and the tree are read, changed and listed again through their panes; deleted objects
// go through the transfers, and the delete prompt comes from the services' dialogs.
class ItemCommands final : public ItemEdits {
public:
    // The panes the commands act on: the list's folder, the items it shows (the selection), the
    // tree's nodes, and the label edits of each.
    struct Panes {
        ListPane& list;
        Selection& selection;
        LabelEditEvents& listEdits;
        TreeQueries& tree;
        TreePane& treePane;
        LabelEditEvents& treeEdits;
    };
    // The widgets the commands change: the menus (the rename item, the paste item) and the file
    // toolbar's paste button.
    struct Widgets {
        MenuSet& menus;
        Toolbar& fileTool;
    };

    // Follows the label edits of the tree and the list, connects the menu items, registers
    // replies 1 and 25 (deleted), 10 (moved) and 2 (rename refused) in replies and adds the file
    // toolbar's cut, paste, delete and rename to toolCommands. The items a store reply replaced
    // (itemsReplaced, the transfers' event) leave the views as a reply 1 removes them.
    ItemCommands(ControlContext& ctx, const ExaminedItem& examined, PaneFocus& focus,
                 CommandEnabling& enabling, NodeUpdates& updates, Panes panes,
                 CommandTransfers& transfers, LinkedFiles& links, const ControlServices& services,
                 CutItems& cut, Widgets widgets, ReplyTable& replies, ToolCommands& toolCommands,
                 Notifier<const QString&>& itemsReplaced);

    // Cut and paste.
    void CutSelectedItems();
    void PasteSelectedItems();
    void CompletePaste(const QString& vXML);

    // Delete. CollectSubtree adds the element and its descendants (descendants first) to the
    // node list and the GUIDs of its files to the GUID list; with version control on and a mode
    // other than -1 the nodes are childless copies made in doc with "DeletionMode" = mode.
    void DeleteSelectedItems() override;
    void CollectSubtree(const XmlNode& element, QStringList& guids, QList<XmlNode>& nodes, int mode,
                        XmlDocument* doc);
    void DeleteNodesFromUI(const QString& vXML);

    // Rename.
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
    int16_t DeletePromptResult = 7;
    int16_t DeletionModeChoice = 0;

private:
    struct PasteState;
    // The constructor's wiring: the label edits of the tree and the list and the menu items.
    void connectEdits(LabelEditEvents& listEdits, LabelEditEvents& treeEdits);
    bool deleteRightOn(const XmlNode& element) const;
    void refusePermission(const QString& specificKey, const QString& name) const;
    void enablePaste(bool on);
    void unmarkAllListItems();
    void unmarkAll();
    void addClipboardItem(const QString& key, const QString& name, const XmlNode& element,
                          const ListRowData* row, XmlNode& clipRoot);
    bool pasteNameClashes(PasteState& state, const XmlNode& target);
    void moveLocally(PasteState& state, const XmlNode& target, XmlNode& request);
    // The clipboard document of the last cut, parsed anew when XMLData was changed since; the
    // kept one is handed over once.
    XmlDocument takeClipDocument();
    bool confirmDelete(bool holdsFolder);
    int16_t promptDelete(const QString& title, const QString& message);
    void deleteCacheCopies(const XmlNode& file);
    // The list's click handling of a row; -1 is passed over.
    void listClick(int row);

    ControlContext& m_ctx;
    const ExaminedItem& m_examined;
    PaneFocus& m_focus;
    CommandEnabling& m_enabling;
    NodeUpdates& m_updates;
    ListPane& m_list;
    Selection& m_selection;
    ListRowAccess& m_listRows; // the selection's list rows
    TreeQueries& m_tree;
    TreePane& m_treePane;
    CommandTransfers& m_transfers;
    LinkedFiles& m_links;
    const ControlServices& m_services;
    CutItems& m_cut; // the cut kept for the paste
    MenuSet& m_menus;
    Toolbar& m_fileTool;
    std::shared_ptr<IVCPrompt2> mVCPrompt2;
    // The document the last cut wrote into the clipboard's XMLData, kept with that text: while
    // XMLData is unchanged the paste takes its copies from here instead of parsing the text.
    std::optional<XmlDocument> m_clipDocument;
    QString m_clipText;
};
