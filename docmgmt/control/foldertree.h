#pragma once

#include "docmgmt/control/controlcontext.h"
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
    // Makes node the node of the folder last loaded or opened.
    virtual void setCurrentNode(QTreeWidgetItem* node) = 0;
    // The position of the last press on the tree, in twips.
    virtual QPoint lastPress() const = 0;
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
    // The part shows tree and connects its events; its menus (of menus) pop up below the file
    // toolbar (fileTool). Every reference is only stored.
    FolderTree(ControlContext& ctx, ExaminedItem& examined, PaneFocus& focus, KeyedTree& tree,
               MenuSet& menus, const Toolbar& fileTool, ListPane& list, CommandEnabling& enabling,
               ControlLayout& layout, QWidget& surface);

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
    void setCurrentNode(QTreeWidgetItem* node) override;
    // Folders whose children were asked for and have not arrived.
    const QSet<QString>& outstanding() const { return m_outstanding; }
    QPoint lastPress() const override { return m_lastPress; }
    bool childrenLoaded(const QString& folderKey) const override;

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
    QList<QTreeWidgetItem*> allNodes() const; // in display order
    void selectNode(QTreeWidgetItem* node);
    // The label edit of the selected node (F2), through the rename's before-edit handler.
    void startLabelEdit();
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
