#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/selection.h"
#include "platform/xml/xmldom.h"

#include <QString>

class MenuSet;
class NodeUpdates;
class PaneFocus;
class ReplyTable;
class TreeQueries;
class Toolbar;
struct ControlContext;
struct CutItems;
struct ListRowData;

// Cut and paste: the clipboard filled from the selection (the cut kept for the paste), the
// local move into the tree's selected folder with the move request (action 10), and the
// request for the files the move replaced (action 25) when the page completes it (reply 10).
class CutPasteCommands final {
public:
    // What the cut and the paste read and change: the list's folder, the items it shows (the
    // selection), the tree's nodes, the cut kept for the paste, and the widgets of the cut and
    // the paste (the menus' items, the file toolbar's paste button).
    struct Parts {
        ControlContext& ctx;
        PaneFocus& focus;
        NodeUpdates& updates;
        ListPane& list;
        Selection& selection;
        TreeQueries& tree;
        CutItems& cut;
        MenuSet& menus;
        Toolbar& fileTool;
        ReplyTable& replies;
        ToolCommands& toolCommands;
    };

    // Connects the cut and paste menu items, registers reply 10 (moved) and adds the file
    // toolbar's cut and paste to toolCommands. Every reference is only stored.
    explicit CutPasteCommands(const Parts& parts);

    void CutSelectedItems();
    void PasteSelectedItems();
    void CompletePaste(const QString& vXML);

private:
    struct PasteState;
    void enablePaste(bool on);
    void addClipboardItem(const QString& key, const QString& name, const XmlNode& element,
                          const ListRowData* row, XmlNode& clipRoot);
    bool pasteNameClashes(PasteState& state, const XmlNode& target);
    void moveLocally(PasteState& state, const XmlNode& target, XmlNode& request);

    ControlContext& m_ctx;
    PaneFocus& m_focus;
    NodeUpdates& m_updates;
    ListPane& m_list;
    Selection& m_selection;
    ListRowAccess& m_listRows; // the selection's list rows
    TreeQueries& m_tree;
    CutItems& m_cut; // the cut kept for the paste, with its document
    MenuSet& m_menus;
    Toolbar& m_fileTool;
};
