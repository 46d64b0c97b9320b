/*
 * Implements the keyed folder tree widget on top of QTreeWidget. Each node keeps its key, tag and
 * image key in data roles of column 0, and a hash maps keys to items: makeNode is the one place
 * that adds entries, and forgetKeys and clearNodes are the places that drop them, so the hash
 * stays in step with the items. Qt's expand, collapse, mouse and key events are sent on as signals
 * with masks, twips and virtual keys. A label edit begins only in startLabelEdit and ends in
 * closeEditor, which emits AfterLabelEdit and puts back the old text on cancel or Esc.
 */
#include "docmgmt/control/foldertreeview.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/mouse.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
// The key, the tag and the image key sit in their own roles beside the text, so an item carries
// all of them and the static accessors need no lookup.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
} // namespace

FolderTreeView::FolderTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers); // label edits are started explicitly
    setExpandsOnDoubleClick(true);
    // QTreeWidget emits itemExpanded and itemCollapsed for setExpanded calls as well as for user
    // clicks, so Expand and Collapse follow both unless signals are blocked, as addTop does.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { emit Expand(n); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* n) { emit Collapse(n); });
}

QTreeWidgetItem* FolderTreeView::makeNode(const QString& key, const QString& text,
                                          const QString& image) {
    // The check runs before the item is created. An empty key skips both the check and the hash,
    // so any number of nodes may have no key, and nodeByKey never finds them.
    if (!key.isEmpty() && m_byKey.contains(key))
        raiseError(35602, QStringLiteral("Key is not unique in collection"));
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, kKeyRole, key);
    // Editable is needed for editItem to open an editor; because the edit triggers are
    // NoEditTriggers, no user gesture starts one.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    setImage(node, image);
    if (!key.isEmpty())
        m_byKey.insert(key, node);
    return node;
}

void FolderTreeView::clearNodes() {
    // clear() deletes every item, so the hash and m_editing are emptied first; otherwise they
    // would keep pointers to deleted items.
    m_byKey.clear();
    m_editing = nullptr;
    clear();
}

QTreeWidgetItem* FolderTreeView::addTop(const QString& key, const QString& text,
                                        const QString& image) {
    QTreeWidgetItem* node = makeNode(key, text, image);
    addTopLevelItem(node);
    // Created expanded: that is its initial state, not the user's expanding.
    const QSignalBlocker quiet(this);
    node->setExpanded(true);
    return node;
}

QTreeWidgetItem* FolderTreeView::addChild(const QString& relativeKey, const QString& key,
                                          const QString& text, const QString& image) {
    // value() gives null for a key that is not in the hash, which includes the empty key, so a
    // node cannot be added under a node that has no key.
    QTreeWidgetItem* relative = m_byKey.value(relativeKey);
    if (!relative)
        raiseError(35601, QStringLiteral("Element not found"));
    QTreeWidgetItem* node = makeNode(key, text, image);
    relative->addChild(node);
    return node;
}

void FolderTreeView::forgetKeys(QTreeWidgetItem* node) {
    const QString k = key(node);
    // The entry is removed only when it points at this very node, so another item registered under
    // the same key is left alone.
    if (!k.isEmpty() && m_byKey.value(k) == node)
        m_byKey.remove(k);
    if (m_editing == node)
        m_editing = nullptr;
    // The recursion covers every descendant, because deleting the node also deletes its subtree.
    for (int i = 0; i < node->childCount(); ++i)
        forgetKeys(node->child(i));
}

void FolderTreeView::removeNode(QTreeWidgetItem* node) {
    if (!node)
        return;
    // Keys are forgotten before the delete, while the items can still be read.
    forgetKeys(node);
    delete node; // detaches it from its parent or the top level
}

QTreeWidgetItem* FolderTreeView::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // In single-selection mode at most one item is selected, and first() returns it.
    return selected.isEmpty() ? nullptr : selected.first();
}

void FolderTreeView::selectNode(QTreeWidgetItem* node) {
    if (!node)
        return;
    setCurrentItem(node);
    node->setSelected(true);
}

QList<QTreeWidgetItem*> FolderTreeView::allNodes() const {
    QList<QTreeWidgetItem*> nodes;
    // QTreeWidgetItemIterator needs a non-const widget. It walks in pre-order, which includes the
    // children of collapsed nodes.
    for (QTreeWidgetItemIterator it(const_cast<FolderTreeView*>(this)); *it; ++it)
        nodes.append(*it);
    return nodes;
}

QTreeWidgetItem* FolderTreeView::nodeAt(int xTwips, int yTwips) const {
    return itemAt(twipsToPixels(xTwips), twipsToPixels(yTwips));
}

QString FolderTreeView::key(const QTreeWidgetItem* node) {
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QString FolderTreeView::tag(const QTreeWidgetItem* node) {
    return node ? node->data(0, kTagRole).toString() : QString();
}

void FolderTreeView::setTag(QTreeWidgetItem* node, const QString& tag) {
    node->setData(0, kTagRole, tag);
}

QString FolderTreeView::image(const QTreeWidgetItem* node) {
    return node ? node->data(0, kImageRole).toString() : QString();
}

void FolderTreeView::setImage(QTreeWidgetItem* node, const QString& image) {
    node->setData(0, kImageRole, image);
    // An icon is set only when both the key and an image list are present. setImageList later does
    // not refresh nodes that already exist.
    node->setIcon(0, image.isEmpty() || !m_images ? QIcon() : m_images->icon(image));
}

QString FolderTreeView::fullPath(const QTreeWidgetItem* node) {
    QStringList texts;
    // The loop walks upward and prepends each text. For example, a top node "Root", a child "A"
    // and a grandchild "B" give "Root\A\B".
    for (; node; node = node->parent())
        texts.prepend(node->text(0));
    return texts.join(QLatin1Char('\\'));
}

QTreeWidgetItem* FolderTreeView::rootOf(QTreeWidgetItem* node) {
    while (node && node->parent())
        node = node->parent();
    return node;
}

void FolderTreeView::startLabelEdit() {
    QTreeWidgetItem* node = selectedNode();
    bool cancel = false;
    // The signal is emitted even when no node is selected. A handler cancels the edit by setting
    // the referenced flag.
    emit BeforeLabelEdit(cancel);
    if (cancel || !node)
        return;
    m_editing = node;
    // The saved text is what closeEditor puts back after a cancel or an Esc.
    m_textBeforeEdit = node->text(0);
    editItem(node, 0);
}

void FolderTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTreeWidgetItem* node = m_editing;
    m_editing = nullptr;
    QString newText; // null: the user pressed Esc
    // RevertModelCache is the hint Qt gives for Esc, so newText stays null; any other hint takes
    // the editor's text.
    if (hint != QAbstractItemDelegate::RevertModelCache)
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            newText = line->text();
    // m_editing is cleared before this call, so a closeEditor reached again finds no node and
    // emits nothing.
    QTreeWidget::closeEditor(editor, hint);
    // An editor not opened by startLabelEdit has no node, so it gets no AfterLabelEdit.
    if (!node)
        return;
    bool cancel = false;
    emit AfterLabelEdit(cancel, newText);
    // The delegate may already have written the new text into the item, so a cancel or an Esc
    // restores the text saved at the start.
    if (cancel || newText.isNull())
        node->setText(0, m_textBeforeEdit);
}

void FolderTreeView::mousePressEvent(QMouseEvent* event) {
    const MouseArgs a = mouseArgs(event);
    // MouseDown goes out before Qt's own press handling and NodeClick after it, so by the time
    // NodeClick arrives the press has already moved the current item.
    emit MouseDown(a.button, a.shift, a.x, a.y);
    QTreeWidget::mousePressEvent(event);
    if (QTreeWidgetItem* node = itemAt(event->position().toPoint()))
        emit NodeClick(node);
}

void FolderTreeView::mouseReleaseEvent(QMouseEvent* event) {
    // MouseUp goes out after Qt's release handling has run.
    QTreeWidget::mouseReleaseEvent(event);
    const MouseArgs a = mouseArgs(event);
    emit MouseUp(a.button, a.shift, a.x, a.y);
}

void FolderTreeView::mouseMoveEvent(QMouseEvent* event) {
    // No drag and drop: the handler selects the node under the pointer itself.
    const MouseArgs a = mouseArgs(event);
    // The base handler is never called, so dragging does not move the selection by itself.
    emit MouseMove(a.button, a.shift, a.x, a.y);
}

void FolderTreeView::keyPressEvent(QKeyEvent* event) {
    // KeyDown goes out before Qt's key navigation moves the current item.
    emit KeyDown(virtualKey(event), shiftMask(event));
    QTreeWidget::keyPressEvent(event);
}
