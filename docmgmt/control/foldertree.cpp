/*
 * Keeps the folder tree in step with the page's folder document. RefreshData does the full load
 * and must come first, since AddNode builds the root only while the tree is empty and otherwise
 * merges. Each child folder gets one placeholder child; ShowFolder turns it into an action-3
 * request, and xmlSubTree merges the reply and fills the list. The tree's signals drive the
 * expand, click, mouse and key handlers, which check rights, set the UI state and open popup
 * menus. m_currentKey, the m_outstanding request set, m_lastPress and m_silentClick are shared
 * between these paths, and the remaining methods let other panes query, select, edit and walk
 * nodes by key.
 */
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/panefocus.h"

#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/model/permrequest.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <QSignalBlocker>
#include <cmath>

namespace {
const QString kFolder = QStringLiteral("Folder");
const QString kTreeRoot = QStringLiteral("TreeRoot");
const QString kClosed = QStringLiteral("closed");
const QString kOpen = QStringLiteral("open");
const QString kRoot = QStringLiteral("root");
// Mouse button values, compared with the events' button argument; MouseMove also tests kLeft as a
// bit, so it holds while other buttons are down too.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kF2 = 113;
} // namespace

// Each tree signal goes to its handler. The label-edit signals go to labelEdits, which can veto
// the start or the commit of an edit through the cancel flag.
FolderTree::FolderTree(const Parts& parts)
    : m_ctx(parts.ctx), m_examined(parts.examined), m_focus(parts.focus),
      m_folders(parts.ctx.folders), m_tree(parts.tree), m_menus(parts.menus),
      m_fileTool(parts.fileTool), m_list(parts.list), m_enabling(parts.enabling),
      m_layout(parts.layout), m_surface(parts.surface) {
    KeyedTree& tree = m_tree;
    QObject::connect(&tree, &KeyedTree::Expand, &tree, [this](auto* n) { FileTree_Expand(n); });
    QObject::connect(&tree, &KeyedTree::Collapse, &tree, [this](auto* n) { FileTree_Collapse(n); });
    QObject::connect(&tree, &KeyedTree::NodeClick, &tree,
                     [this](auto* n) { FileTree_NodeClick(n); });
    QObject::connect(&tree, &KeyedTree::MouseDown, &tree,
                     [this](int b, int s, float x, float y) { FileTree_MouseDown(b, s, x, y); });
    QObject::connect(&tree, &KeyedTree::MouseUp, &tree,
                     [this](int b, int s, float x, float y) { FileTree_MouseUp(b, s, x, y); });
    QObject::connect(&tree, &KeyedTree::MouseMove, &tree,
                     [this](int b, int s, float x, float y) { FileTree_MouseMove(b, s, x, y); });
    QObject::connect(&tree, &KeyedTree::KeyDown, &tree,
                     [this](int k, int s) { FileTree_KeyDown(k, s); });
    QObject::connect(&tree, &KeyedTree::BeforeLabelEdit, &tree,
                     [this](QTreeWidgetItem*, bool& cancel) { labelEdits.starts(cancel); });
    QObject::connect(&tree, &KeyedTree::AfterLabelEdit, &tree,
                     [this](QTreeWidgetItem*, const QString& text, bool& cancel) {
                         labelEdits.confirmed(text, cancel);
                     });
    QObject::connect(&tree, &KeyedTree::LabelEditCancelled, &tree,
                     [this](QTreeWidgetItem*) { labelEdits.cancelled(); });
}

bool FolderTree::isTopNode(QTreeWidgetItem* node) const {
    // The top folder is known by its node, never by its text.
    return node && node == m_tree.topLevelItem(0);
}

// The placeholder made by addChildFolders has no key and no image. Child folders made in this file
// always get an image, so an image-less first child marks a folder whose children are still to be
// asked for.
bool FolderTree::holdsPlaceholder(QTreeWidgetItem* node) const {
    return node && node->childCount() > 0 && KeyedTree::imageKey(node->child(0)).isEmpty();
}

// True only when the node exists, no request for it is waiting and no placeholder remains.
bool FolderTree::childrenLoaded(const QString& folderKey) const {
    QTreeWidgetItem* node = m_tree.findNode(folderKey);
    return node && !m_outstanding.contains(folderKey) && !holdsPlaceholder(node);
}

void FolderTree::selectNode(QTreeWidgetItem* node) {
    if (!node)
        return;
    m_tree.setCurrentItem(node);
    node->setSelected(true);
}

void FolderTree::startLabelEdit() {
    m_tree.startLabelEdit(m_tree.currentItem());
}

void FolderTree::setCurrentNode(QTreeWidgetItem* node) {
    m_currentKey = node ? KeyedTree::key(node) : QString();
}

void FolderTree::setCurrentFolder(const QString& key) {
    m_currentKey = key;
}

bool FolderTree::pressedOnNode() const {
    return m_tree.hitTest(float(m_lastPress.x()), float(m_lastPress.y())) != nullptr;
}

// The current item wins only if it is selected. Otherwise the first selected item is used, falling
// back to the unselected current item when nothing is selected.
QTreeWidgetItem* FolderTree::commandItem() const {
    QTreeWidgetItem* node = m_tree.currentItem();
    if (node && !node->isSelected()) {
        const QList<QTreeWidgetItem*> selected = m_tree.selectedItems();
        node = selected.isEmpty() ? node : selected.first();
    }
    return node;
}

// parentKey stays empty for a top-level node; top compares against the first top-level item, as
// isTopNode does.
std::optional<TreeQueries::CommandNode> FolderTree::commandNode() const {
    const QTreeWidgetItem* node = commandItem();
    if (!node)
        return std::nullopt;
    CommandNode info;
    info.key = KeyedTree::key(node);
    info.text = node->text(0);
    info.tag = KeyedTree::tag(node);
    if (const QTreeWidgetItem* parent = node->parent())
        info.parentKey = KeyedTree::key(parent);
    info.top = node == m_tree.topLevelItem(0);
    return info;
}

// Siblings of a top-level node are the other top-level items. The node itself is skipped, so
// keeping its own name is no clash.
bool FolderTree::commandNodeSiblingNamed(const QString& text) const {
    QTreeWidgetItem* node = commandItem();
    if (!node)
        return false;
    QTreeWidgetItem* parent = node->parent();
    const int siblings = parent ? parent->childCount() : m_tree.topLevelItemCount();
    for (int i = 0; i < siblings; ++i) {
        const QTreeWidgetItem* sibling = parent ? parent->child(i) : m_tree.topLevelItem(i);
        if (sibling != node && sibling->text(0) == text)
            return true;
    }
    return false;
}

void FolderTree::editCommandNodeLabel() {
    m_tree.startLabelEdit(commandItem());
}

// nullopt both for an unknown key and for a top-level node.
std::optional<QString> FolderTree::parentFolderKey(const QString& key) const {
    const QTreeWidgetItem* node = m_tree.findNode(key);
    if (!node || !node->parent())
        return std::nullopt;
    return KeyedTree::key(node->parent());
}

void FolderTree::removeTreeFolder(const QString& key) {
    if (QTreeWidgetItem* node = m_tree.findNode(key))
        m_tree.removeNode(node);
}

// Nothing moves unless both the node and the new parent are in the tree.
void FolderTree::moveTreeFolder(const QString& key, const QString& parentKey) {
    QTreeWidgetItem* node = m_tree.findNode(key);
    QTreeWidgetItem* parent = m_tree.findNode(parentKey);
    if (node && parent)
        m_tree.moveNode(node, parent);
}

// --- Loading -------------------------------------------------------------------------------

void FolderTree::RefreshData(const QString& folderXml) {
    m_ctx.page.trap(QStringLiteral(" RefreshData() "), [&] {
        XmlDocument parsed;
        parsed.loadXML(folderXml);
        // The tree, the current key and the waiting requests are cleared before the root is
        // checked, so a reply without a root leaves an empty tree.
        m_tree.clearNodes();
        m_currentKey.clear();
        m_outstanding.clear();
        const XmlNode root = parsed.documentElement();
        if (root.isNull())
            raiseError(VbErr::ObjectNotSet);
        m_folders.readSessionAttributes(root);
        m_layout.ApplyDisplayMode();
        m_folders.readTransportAttribute(root);
        if (!m_ctx.vcOn) {
            m_menus.item(QStringLiteral("mnuVCMain")).setVisible(false);
            m_menus.item(QStringLiteral("mnuSeparator2")).setVisible(false);
        }
        // The tree is now empty, so AddNode takes its full-load branch and builds the root node.
        m_folders.loadRoot(parsed);
        AddNode(m_folders.root());
        const QString rootKey = KeyedTree::key(m_tree.topLevelItem(0));
        m_list.LoadListView(rootKey);
        m_examined.ensure();
        m_enabling.SetUIState(kTreeRoot, rootKey);
    });
}

void FolderTree::xmlSubTree(const QString& text) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        XmlDocument reply;
        reply.loadXML(text);
        const XmlNode root = reply.documentElement();
        if (root.isNull())
            raiseError(VbErr::ObjectNotSet);
        // The reply's ID names the folder that was asked for. It leaves the waiting set before the
        // existence check, so a reply for a folder removed meanwhile still clears its request.
        const QString key = ItemKey::folder(root.attribute(QStringLiteral("ID")));
        m_outstanding.remove(key);
        if (!m_tree.findNode(key))
            raiseError(VbErr::ObjectNotSet); // no such folder in the tree: nothing changes
        // The folder exists, so the tree is not empty and AddNode merges.
        AddNode(root);
        m_list.LoadListView(key);
    });
}

// Two branches. With an empty tree the element is the whole document and becomes the root node.
// Otherwise the element is a reply for an existing folder: its children merge into the folder's
// element in m_folders, and that merged element then gives the name, tag and child folders. Both
// branches make the folder the list's tag and the current key.
void FolderTree::AddNode(const XmlNode& element) {
    const QString key = ItemKey::folder(element.attribute(QStringLiteral("ID")));
    QTreeWidgetItem* node = nullptr;
    XmlNode folder = element;
    if (m_tree.topLevelItemCount() > 0) {
        // A merge: the placeholder goes, the reply's children join the folder's element.
        node = m_tree.findNode(key);
        if (!node)
            raiseError(VbErr::ObjectNotSet);
        // The placeholder is known here by its empty key.
        if (node->childCount() > 0 && KeyedTree::key(node->child(0)).isEmpty())
            m_tree.removeNode(node->child(0));
        folder = m_folders.GetXMlNode(key, ItemType::Folder);
        if (folder.isNull())
            raiseError(VbErr::ObjectNotSet);
        m_folders.mergeChildren(folder, element);
        // A node without an image gets the closed folder image.
        if (KeyedTree::imageKey(node).isEmpty())
            m_tree.setImage(node, kClosed);
    } else {
        // A full load: the element is already the folder document's root.
        node = m_tree.addNode(nullptr, key, folder.attribute(QStringLiteral("Name")), kRoot);
        // Created expanded: its first state, not the user's expanding.
        const QSignalBlocker quiet(&m_tree);
        // The blocker keeps this first expansion from reaching FileTree_Expand, which would check
        // rights and ask for the folder.
        node->setExpanded(true);
    }
    node->setText(0, folder.attribute(QStringLiteral("Name")));
    KeyedTree::setTag(node, folder.attribute(QStringLiteral("AccessType")));
    m_list.setListTag(key);
    m_currentKey = key;
    addChildFolders(folder, key);
}

void FolderTree::addChildFolders(const XmlNode& folder, const QString& key) {
    // One level only: every child folder gets a placeholder, whatever lies below it. A folder
    // that already has its node (a repeated reply) is left as it is.
    const QString placeholder = m_ctx.GetString(QLatin1String(kPlaceholderKey), QString());
    for (XmlNode child = folder.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.nodeName() != QLatin1String("folder"))
            continue;
        const QString childKey = ItemKey::folder(child.attribute(QStringLiteral("ID")));
        // A merged reply lists children already shown, and skipping them keeps their subtrees and
        // expansion.
        if (m_tree.findNode(childKey))
            continue;
        QTreeWidgetItem* node = m_tree.addNode(m_tree.node(key), childKey,
                                               child.attribute(QStringLiteral("Name")), kClosed);
        KeyedTree::setTag(node, child.attribute(QStringLiteral("AccessType")));
        // With no key, the placeholder makes holdsPlaceholder true until a reply removes it.
        m_tree.addNode(node, QString(), placeholder);
    }
}

// A folder whose children are still unknown sends action 3 with its number, e.g. Param1=42. The
// list is then filled by xmlSubTree when the reply comes; a loaded folder fills the list at once.
void FolderTree::ShowFolder(const QString& key) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        QTreeWidgetItem* node = m_tree.findNode(key);
        if (!node)
            raiseError(VbErr::ObjectNotSet);
        if (holdsPlaceholder(node)) {
            // Asked once: a second open before the answer arrives asks nothing more.
            if (!m_outstanding.contains(key)) {
                m_outstanding.insert(key);
                m_ctx.page.raiseAction(3, QStringLiteral("Param1=") + KeyToNum(key));
            }
            return;
        }
        m_list.LoadListView(key);
    });
}

// --- Tree events ---------------------------------------------------------------------------

void FolderTree::refuseOpening(QTreeWidgetItem* node) {
    // The message names the folder, leaves a blank line, adds the access-denied text and has the
    // folder's full path as its title.
    MsgBox(m_ctx.GetString(QStringLiteral("DM.NotAcc"), node->text(0)) + vbCrLf + vbCrLf +
               m_ctx.GetString(QStringLiteral("DM.AccDeny"), QString()),
           MsgBoxStyle::vbCritical, m_tree.fullPath(node));
}

void FolderTree::FileTree_Expand(QTreeWidgetItem* node) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_Expand "), [&] {
        const QString key = KeyedTree::key(node);
        // The UI state is set for this folder before the rights are asked for.
        m_enabling.SetUIState(kFolder, key);
        if (m_examined.hasRightOrAdmin(&cls_PermRequest::CanListContents)) {
            m_tree.viewport()->update();
            ShowFolder(key);
            return;
        }
        // Without the right to list contents the expansion is undone, a message is shown and the
        // selection goes back to the current node.
        node->setExpanded(false);
        refuseOpening(node);
        selectNode(CurrentNode());
    });
}

void FolderTree::FileTree_Collapse(QTreeWidgetItem* node) {
    m_ctx.page.trap(QStringLiteral(" FileTree Collapse "), [&] {
        // The top node cannot stay collapsed and is expanded again at once.
        if (isTopNode(node))
            node->setExpanded(true);
    });
}

void FolderTree::FileTree_NodeClick(QTreeWidgetItem* node) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_NodeClick "), [&] {
        const QString key = KeyedTree::key(node);
        m_enabling.SetUIState(kFolder, key);
        // The UI state follows every click, but only a left-button click on a node with an access
        // tag opens the folder.
        if (m_focus.lastButton() != kLeft || KeyedTree::tag(node).isEmpty())
            return;
        if (m_examined.hasRightOrAdmin(&cls_PermRequest::CanListContents)) {
            closeOpenFolders();
            m_currentKey = key;
            // The root keeps its own image; closeOpenFolders has just closed every other open
            // folder.
            if (KeyedTree::imageKey(node) != kRoot)
                m_tree.setImage(node, kOpen);
            // The list's folder changes when the list shows it; a folder whose children are
            // still to come leaves the list, and so the target of new items, as it is.
            if (!holdsPlaceholder(node))
                m_list.setListTag(key);
            ShowFolder(key);
            return;
        }
        // m_silentClick is set while MouseUp calls in, so the refusal message is not shown twice.
        if (!m_silentClick)
            refuseOpening(node);
        selectNode(CurrentNode());
    });
}

// The button is stored for FileTree_NodeClick, which runs after it. The UI state follows the node
// under the pointer, or else the current one; untagged, non-top nodes such as placeholders change
// nothing.
void FolderTree::FileTree_MouseDown(int button, int, float x, float y) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_MouseDown "), [&] {
        m_focus.setLastButton(button);
        QTreeWidgetItem* under = m_tree.hitTest(x, y);
        QTreeWidgetItem* selected = m_tree.currentItem();
        QTreeWidgetItem* item = under ? under : selected;
        if (item) {
            if (isTopNode(item))
                m_enabling.SetUIState(kTreeRoot, KeyedTree::key(item));
            else if (!KeyedTree::tag(item).isEmpty())
                m_enabling.SetUIState(kFolder, KeyedTree::key(item));
        }
        // The press point is rounded, e.g. 10.6 becomes 11, and pressedOnNode tests it later.
        m_lastPress = QPoint(int(std::lround(x)), int(std::lround(y)));
        m_focus.setTreeActive();
    });
}

void FolderTree::FileTree_MouseUp(int button, int, float x, float y) {
    const bool ok = m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_MouseUp "), [&] {
        QTreeWidgetItem* node = m_tree.hitTest(x, y);
        if (node) {
            // The release selects the node and replays the click as a left click, with refusal
            // messages off.
            selectNode(node);
            m_focus.setLastButton(kLeft);
            m_silentClick = true;
            FileTree_NodeClick(node);
            m_silentClick = false;
            // The menu's y is the release y plus the file toolbar's height, e.g. 600 + 420 = 1020
            // twips.
            const int menuY = int(y) + twips::height(&m_fileTool);
            if (isTopNode(node)) {
                const QString rootKey = KeyedTree::key(m_tree.topLevelItem(0));
                if (button == kRight) {
                    m_enabling.SetUIState(kTreeRoot, rootKey);
                    // The root menu needs the permission; the root UI state is set again
                    // afterwards, whatever the menu did.
                    if (m_examined.hasRightOrAdmin(&cls_PermRequest::HasPermission))
                        popupMenu(QStringLiteral("mnuRootMenu"), int(x), menuY);
                }
                m_enabling.SetUIState(kTreeRoot, rootKey);
            } else if (button == kRight && !KeyedTree::tag(node).isEmpty()) {
                const QString key = KeyedTree::key(node);
                QTreeWidgetItem* parent = node->parent();
                // The parent's key is taken before the menu opens, because the chosen command may
                // delete the node.
                const QString parentKey = KeyedTree::key(parent);
                m_enabling.SetUIState(kFolder, key);
                popupMenu(QStringLiteral("mnuRootTree"), int(x), menuY);
                // The chosen command may have removed the node: errors are ignored from here.
                try {
                    if (m_tree.findNode(key)) {
                        m_enabling.SetUIState(kFolder, key);
                    } else if (QTreeWidgetItem* former = m_tree.findNode(parentKey)) {
                        // If the node is gone, the parent's first remaining child is selected, or
                        // the parent itself when it has none left.
                        QTreeWidgetItem* next = former->childCount() ? former->child(0) : former;
                        selectNode(next);
                        m_enabling.SetUIState(kFolder, KeyedTree::key(next));
                    }
                } catch (...) {
                }
            }
        }
        m_focus.setTreeActive();
    });
    // A raised error may have skipped the reset above, so the silent flag is cleared here.
    if (!ok)
        m_silentClick = false;
}

void FolderTree::FileTree_MouseMove(int button, int, float x, float y) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_MouseMove "), [&] {
        // The tree's left is added to turn x into the control's coordinates, which the border drag
        // works in.
        m_layout.followBorderDrag(button, float(twips::left(&m_tree)) + x);
        m_layout.releaseViewToolButtons();
        // While the left button is held, the selection follows the pointer.
        if (button & kLeft)
            if (QTreeWidgetItem* node = m_tree.hitTest(x, y))
                selectNode(node);
    });
}

void FolderTree::FileTree_KeyDown(int keyCode, int) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileTree_KeyDown "), [&] {
        // F2 starts a label edit on the current item, with the same labelEdits checks as any other
        // edit.
        if (keyCode == kF2)
            startLabelEdit();
    });
}

void FolderTree::popupMenu(const QString& menu, int xTwips, int yTwips) {
    // The menu is placed in twips on the control's surface.
    popupMenuService().popupMenu(m_menus.item(menu), &m_surface, xTwips, yTwips);
}

void FolderTree::addTreeFolder(const QString& parentKey, const QString& key, const QString& text,
                               const QString& tag) {
    // A folder added here gets no placeholder, so it counts as loaded at once.
    QTreeWidgetItem* node = m_tree.addNode(m_tree.node(parentKey), key, text, kClosed);
    KeyedTree::setTag(node, tag);
}

void FolderTree::setTreeText(const QString& key, const QString& text) {
    if (QTreeWidgetItem* node = m_tree.findNode(key))
        node->setText(0, text);
}

void FolderTree::selectFolderNode(const QString& key) {
    if (QTreeWidgetItem* node = m_tree.findNode(key)) {
        m_tree.setCurrentItem(node);
        node->setSelected(true);
    }
}

QString FolderTree::folderPath(const QString& key) const {
    return m_tree.fullPath(m_tree.node(key));
}

void FolderTree::closeOpenFolders() {
    // Only nodes showing the open image change, so the root keeps its own image.
    for (QTreeWidgetItem* n : m_tree.allNodes())
        if (KeyedTree::imageKey(n) == kOpen)
            m_tree.setImage(n, kClosed);
}

// Opens the folder in the tree only; unlike openFolderFromList, it neither asks for children nor
// moves the list's tag.
void FolderTree::showFolderOpened(const QString& key) {
    QTreeWidgetItem* node = m_tree.node(key);
    closeOpenFolders();
    m_tree.setImage(node, kOpen);
    node->setExpanded(true);
    if (QTreeWidgetItem* parent = node->parent(); parent && !parent->isExpanded())
        parent->setExpanded(true);
    m_tree.setCurrentItem(node);
    node->setSelected(true);
}

// Raises when the tree has no current item instead of returning an empty key.
QString FolderTree::cursorNodeKey() const {
    const QTreeWidgetItem* node = m_tree.currentItem();
    if (!node)
        raiseError(VbErr::ObjectNotSet);
    return KeyedTree::key(node);
}

QString FolderTree::cursorNodeText() const {
    const QTreeWidgetItem* node = m_tree.currentItem();
    if (!node)
        raiseError(VbErr::ObjectNotSet);
    return node->text(0);
}

void FolderTree::setFolderTag(const QString& key, const QString& tag) {
    if (QTreeWidgetItem* node = m_tree.findNode(key))
        KeyedTree::setTag(node, tag);
}

QString FolderTree::folderName(const QString& key) const {
    const QTreeWidgetItem* node = m_tree.findNode(key);
    return node ? node->text(0) : QString();
}

void FolderTree::openFolderFromList(const QString& key) {
    QTreeWidgetItem* node = m_tree.node(key);
    closeOpenFolders();
    // ShowFolder goes first because it may add the key to the waiting set. The check below then
    // keeps the list's tag unchanged while the children are still to come, as a click does.
    ShowFolder(key);
    m_tree.setImage(node, kOpen);
    node->setExpanded(true);
    if (QTreeWidgetItem* parent = node->parent(); parent && !parent->isExpanded())
        parent->setExpanded(true);
    setCurrentNode(node);
    m_tree.setCurrentItem(node);
    node->setSelected(true);
    if (!m_outstanding.contains(key))
        m_list.setListTag(key);
}

std::optional<QString> FolderTree::selectedNodeKey() const {
    const QList<QTreeWidgetItem*> selected = m_tree.selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return KeyedTree::key(selected.first());
}

// Unknown keys raise "Element not found". The current item changes with signals blocked, so only
// the NodeClick call below reacts. That call still returns early unless the last recorded button
// is left and the node has a tag.
void FolderTree::walkToFolder(const QString& key) {
    QTreeWidgetItem* node = m_tree.findNode(key);
    if (!node)
        raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
    {
        const QSignalBlocker quiet(&m_tree);
        m_tree.setCurrentItem(node);
    }
    FileTree_NodeClick(node);
}
