#pragma once

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/labeledits.h"
#include "docmgmt/model/folderdocument.h"
#include "docmgmt/model/panes.h"
#include "platform/forms/keyedtree.h"

#include <QPoint>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>

class CommandEnabling;
class PaneFocus;
class ControlLayout;
class ExaminedItem;
class MenuSet;
class Toolbar;
class QWidget;

// The folder tree as the item commands ask it.
class TreeQueries {
public:
    virtual ~TreeQueries() = default;
    // Makes the folder with that key the folder last loaded or opened.
    virtual void setCurrentFolder(const QString& key) = 0;
    // Whether the last press on the tree lies on a node, as the tree shows its nodes now.
    virtual bool pressedOnNode() const = 0;

    // A node as the item commands read it.
    struct CommandNode {
        QString key, text, tag;           // the key is "" for a placeholder
        std::optional<QString> parentKey; // none for a top node
        bool top = false;                 // the first top node: the top folder's
    };
    // The node the item commands act on: the tree's current item, or the first selected node
    // when the current item is not selected; none when the tree has no current item.
    virtual std::optional<CommandNode> commandNode() const = 0;
    // Whether another node beside the command node (under the same parent, or at the top level)
    // shows that text; false without a command node.
    virtual bool commandNodeSiblingNamed(const QString& text) const = 0;
    // Starts the label edit of the command node, through the tree's before-edit handling; none
    // starts nothing.
    virtual void editCommandNodeLabel() = 0;
    // The key of the parent of the folder's node; none for a top node or a key without a node.
    virtual std::optional<QString> parentFolderKey(const QString& key) const = 0;
    // Removes the folder's node with everything below it; a key without a node is passed over.
    virtual void removeTreeFolder(const QString& key) = 0;
    // Makes the folder's node, with its subtree, the last child of the node parentKey; passed
    // over when either key has no node.
    virtual void moveTreeFolder(const QString& key, const QString& parentKey) = 0;
    // Whether the children of the folder with that key have arrived: it has a node, nothing is
    // outstanding for it and it holds no placeholder.
    virtual bool childrenLoaded(const QString& folderKey) const = 0;
    // The tree's click on node: examines its folder and, with the left button last pressed
    // and the right to list it, opens and lists it (asking for its children when they are not
    // loaded); without the right the user is told and the current node is selected again.
    virtual void FileTree_NodeClick(QTreeWidgetItem* node) = 0;
    // Makes the node of the folder with that key the tree's current node and selects it; a key
    // without a node is passed over.
    virtual void selectFolderNode(const QString& key) = 0;
    // The path of texts from the root to the node of the folder with that key; raises
    // "Element not found" when it has no node.
    virtual QString folderPath(const QString& key) const = 0;
    // Shows the folder with that key opened (the only open image), expanded under an expanded
    // parent, and makes it the current, selected node; raises "Element not found" when it has
    // no node.
    virtual void showFolderOpened(const QString& key) = 0;
    // The key and the text of the tree's current item, the node the user is on (not the folder
    // last opened); both raise "Object variable not set" when the tree has no current item.
    virtual QString cursorNodeKey() const = 0;
    virtual QString cursorNodeText() const = 0;
    // Sets the tag kept with the node of the folder with that key; a key without a node is
    // passed over.
    virtual void setFolderTag(const QString& key, const QString& tag) = 0;
    // The text of the node of the folder with that key; "" when it has no node.
    virtual QString folderName(const QString& key) const = 0;
    // The list's double click on the row of a folder: shows the folder (ShowFolder) with its
    // node the only open one, expanded under an expanded parent, and makes it the current,
    // selected node; as a click on the tree does, the list takes the folder's key only when its
    // children are not still to come. Raises "Element not found" when the folder has no node.
    virtual void openFolderFromList(const QString& key) = 0;
    // The key of the first of the tree's selected nodes; none when no node is selected.
    virtual std::optional<QString> selectedNodeKey() const = 0;
    // A find walk's step to the folder with that key: its node becomes the tree's current item
    // without the tree's expand handling (scrolling it into view opens its closed parent, whose
    // children are loaded already), then the click on the node (FileTree_NodeClick). Raises
    // "Element not found" when the folder has no node.
    virtual void walkToFolder(const QString& key) = 0;
};

// The folder tree pane: the full load of the folder XML, one level of folders at a time with
// placeholders, the request and merge of a folder's children, and the tree's event handling.
// It lists folders through the list, examines them through command enabling, and takes the
// border drag and the display mode through the layout; its menus pop up over surface, the
// control's own widget.
class FolderTree final : public TreePane, public TreeQueries {
public:
    struct Parts {
        ControlContext& ctx;
        ExaminedItem& examined;
        PaneFocus& focus;
        // The tree the part shows.
        KeyedTree& tree;
        // The tree's menus, which pop up below the file toolbar.
        MenuSet& menus;
        const Toolbar& fileTool;
        ListPane& list;
        CommandEnabling& enabling;
        ControlLayout& layout;
        // The control's own widget.
        QWidget& surface;
    };

    // Every reference is only stored. Connects the tree's events (its label edits to
    // labelEdits).
    explicit FolderTree(const Parts& parts);

    // The tree as the node updates change it.
    void addTreeFolder(const QString& parentKey, const QString& key, const QString& text,
                       const QString& tag) override;
    void setTreeText(const QString& key, const QString& text) override;

    // The full load from the folder XML text (apostrophes already restored).
    void RefreshData(const QString& folderXml);
    // The reply to action 3: a folder element holding its children.
    void xmlSubTree(const QString& text);
    // Shows a folder: asks the page for its children once, or lists it.
    void ShowFolder(const QString& key);

    QTreeWidgetItem* CurrentNode() const { return m_tree.findNode(m_currentKey); }
    void setCurrentNode(QTreeWidgetItem* node);
    void setCurrentFolder(const QString& key) override;
    // Folders whose children were asked for and have not arrived.
    const QSet<QString>& outstanding() const { return m_outstanding; }
    bool pressedOnNode() const override;
    bool childrenLoaded(const QString& folderKey) const override;

    // The tree as the item commands read and change it.
    std::optional<CommandNode> commandNode() const override;
    bool commandNodeSiblingNamed(const QString& text) const override;
    void editCommandNodeLabel() override;
    std::optional<QString> parentFolderKey(const QString& key) const override;
    void removeTreeFolder(const QString& key) override;
    void moveTreeFolder(const QString& key, const QString& parentKey) override;
    // The label edits of the tree's nodes (the rename follows them).
    LabelEditEvents labelEdits;

    // The tree's handlers; connected by the constructor.
    void FileTree_Expand(QTreeWidgetItem* node);
    void FileTree_Collapse(QTreeWidgetItem* node);
    void FileTree_NodeClick(QTreeWidgetItem* node) override;
    void selectFolderNode(const QString& key) override;
    QString folderPath(const QString& key) const override;
    void showFolderOpened(const QString& key) override;
    QString cursorNodeKey() const override;
    QString cursorNodeText() const override;
    void setFolderTag(const QString& key, const QString& tag) override;
    QString folderName(const QString& key) const override;
    void openFolderFromList(const QString& key) override;
    std::optional<QString> selectedNodeKey() const override;
    void walkToFolder(const QString& key) override;
    void FileTree_MouseDown(int button, int shift, float x, float y);
    void FileTree_MouseUp(int button, int shift, float x, float y);
    void FileTree_MouseMove(int button, int shift, float x, float y);
    void FileTree_KeyDown(int keyCode, int shift);

    static constexpr const char* kPlaceholderKey = "DM.RetrievingData";

private:
    void AddNode(const XmlNode& element);
    void addChildFolders(const XmlNode& folder, const QString& key);
    void refuseOpening(QTreeWidgetItem* node);
    bool isTopNode(QTreeWidgetItem* node) const;
    bool holdsPlaceholder(QTreeWidgetItem* node) const;
    // Shows every open folder's node closed again.
    void closeOpenFolders();
    void selectNode(QTreeWidgetItem* node);
    // The label edit of the selected node (F2), through the rename's before-edit handler.
    void startLabelEdit();
    // The node the item commands act on (commandNode); null without a current item.
    QTreeWidgetItem* commandItem() const;
    // Pops up a menu of the control at a position in twips relative to the control.
    void popupMenu(const QString& menu, int xTwips, int yTwips);

    ControlContext& m_ctx;
    ExaminedItem& m_examined;
    PaneFocus& m_focus;
    FolderDocument& m_folders;
    KeyedTree& m_tree;
    MenuSet& m_menus;
    const Toolbar& m_fileTool;
    ListPane& m_list;
    CommandEnabling& m_enabling;
    ControlLayout& m_layout;
    QWidget& m_surface;
    QString m_currentKey; // the node of the folder last loaded or opened
    QSet<QString> m_outstanding;
    QPoint m_lastPress;
    bool m_silentClick = false;
};
