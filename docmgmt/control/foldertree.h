#pragma once

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/model/folderdocument.h"
#include "platform/forms/keyedtree.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>

// The rights of the item last examined (the permission object that SetUIState loaded), each
// through HasRight(IsAdmin, IsOwner, right).
enum class FolderRight { CanListContents, HasPermission, CanCreateFolder };

// What the folder tree asks of the other parts of the control.
struct FolderTreeHooks {
    // Lists a folder (empty sort column, order 0).
    std::function<void(const QString& key)> LoadListView;
    // Loads the item into the permission object and sets every command's state.
    std::function<void(const QString& nodeName, const QString& key)> SetUIState;
    std::function<bool(FolderRight right)> hasRight;
    // The full load's steps that belong to other parts: the display mode and the permission
    // object made at the first load.
    std::function<void()> ApplyDisplayMode;
    std::function<void()> InitPermClassOnce;
    // Pops up a menu of the control at a position in twips relative to the control.
    std::function<void(const QString& menu, int xTwips, int yTwips)> popupMenu;
    // Splitter drag and toolbar release of the mouse-move handling.
    std::function<void(int button, float x)> mouseMoveFrame;
};

// The folder tree pane: the full load of the folder XML, one level of folders at a time with
// placeholders, the request and merge of a folder's children, and the tree's event handling.
class FolderTree {
public:
    // The tree is the context's FileTree; the constructor connects its events.
    FolderTree(ControlContext& ctx, FolderTreeHooks hooks);

    // The full load from the folder XML text (apostrophes already restored).
    void RefreshData(const QString& folderXml);
    // The reply to action 3: a folder element holding its children.
    void xmlSubTree(const QString& text);
    // Shows a folder: asks the page for its children once, or lists it.
    void ShowFolder(const QString& key);

    QTreeWidgetItem* CurrentNode() const { return m_tree.findNode(m_currentKey); }
    void setCurrentNode(QTreeWidgetItem* node);
    // Folders whose children were asked for and have not arrived.
    const QSet<QString>& outstanding() const { return m_outstanding; }
    QPoint lastPress() const { return m_lastPress; }

    // The tree's handlers; connected by the constructor.
    void FileTree_Expand(QTreeWidgetItem* node);
    void FileTree_Collapse(QTreeWidgetItem* node);
    void FileTree_NodeClick(QTreeWidgetItem* node);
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

    ControlContext& m_ctx;
    FolderDocument& m_folders;
    KeyedTree& m_tree;
    FolderTreeHooks m_hooks;
    QString m_currentKey; // the node of the folder last loaded or opened
    QSet<QString> m_outstanding;
    QPoint m_lastPress;
    bool m_silentClick = false;
};
