/*
 * Builds KeyedTree on a QTreeWidget. Each node keeps its key, tag, image key and last-seen check
 * mark in custom data roles of column 0. m_keys maps each non-empty key to its node and m_unkeyed
 * counts the nodes without one, so nodeCount needs no walk. Adding, removing and clearing keep
 * that index in step; removal goes through forget, which drops the whole subtree from the index
 * before the delete. Changes made by code raise m_quiet so that the itemChanged handler holds back
 * NodeCheck for them. A label edit starts in startLabelEdit and ends in endLabelEdit, reached
 * through the delegate's closeEditor signal.
 */
#include "platform/forms/keyedtree.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/mouse.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <algorithm>
#include <functional>

namespace {
// Custom roles, all on column 0; the key role is what key() reads and what forget uses to drop a
// node from the index.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kCheckRole = Qt::UserRole + 3; // the mark as last seen, to tell ticks from edits
} // namespace

KeyedTree::KeyedTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setMouseTracking(true);
    // Expand and Collapse are forwarded whether the user or code expanded the node.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { emit Expand(n); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* n) { emit Collapse(n); });
    // itemChanged fires for any data or flag change of a node in the view, so only column 0 of a
    // checkable node is considered here.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n, int column) {
        if (column != 0 || !(n->flags() & Qt::ItemIsUserCheckable))
            return;
        const bool now = n->checkState(0) == Qt::Checked;
        // A text, icon or flag change leaves the mark as stored and returns here. For example, a
        // ticked node that is renamed has now true and a stored true, so no NodeCheck is raised.
        if (n->data(0, kCheckRole).toBool() == now)
            return;
        // The stored mark is updated even while quiet, so the next user tick is compared against a
        // mark set by code.
        n->setData(0, kCheckRole, now);
        if (m_quiet == 0)
            emit NodeCheck(n);
    });
    // closeEditor is the single way out of an edit: Esc sends RevertModelCache, and the other ways
    // out send other hints.
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { endLabelEdit(hint); });
}

void KeyedTree::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    // The scroll range is known by now (nodes added while hidden, the size given before the
    // show), but the scroll area shows a needed scroll bar only from a queued call. A bar shown
    // there, inside a later turn of the event loop, is painted with the window and then again,
    // with the strip of the tree beneath it, one turn after that. Laying the bars out here puts
    // them in the window's first paint.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
}

bool KeyedTree::startLabelEdit(QTreeWidgetItem* node) {
    if (!node)
        return false;
    bool cancel = false;
    emit BeforeLabelEdit(node, cancel);
    if (cancel)
        return false;
    // Noted before editItem, so that endLabelEdit knows the node and the text to restore.
    m_editing = node;
    m_editOldText = node->text(0);
    {
        // The flag change emits itemChanged; the rollback restores m_quiet when this scope ends.
        const QScopedValueRollback quiet(m_quiet, m_quiet + 1);
        // Editable only for this edit and cleared again in endLabelEdit, so the view's own edit
        // triggers cannot open an editor outside startLabelEdit.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    setCurrentItem(node);
    editItem(node, 0);
    return true;
}

void KeyedTree::endLabelEdit(QAbstractItemDelegate::EndEditHint hint) {
    QTreeWidgetItem* node = m_editing;
    if (!node)
        return;
    // Cleared first, so a second closeEditor, or a call made again from a handler, stops at the
    // guard above.
    m_editing = nullptr;
    {
        const QScopedValueRollback quiet(m_quiet, m_quiet + 1);
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    }
    // The Esc case: the delegate wrote nothing back, so the text is unchanged and no
    // AfterLabelEdit follows.
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        emit LabelEditCancelled(node);
        return;
    }
    // The key is read while the node is surely alive; after the handler, only the key reaches it.
    // An unkeyed node cannot be found again, so a cancel leaves its typed text.
    const QString key = KeyedTree::key(node);
    bool cancel = false;
    emit AfterLabelEdit(node, node->text(0), cancel);
    // The handler may have removed the node: find it again by its key.
    if (QTreeWidgetItem* still = key.isEmpty() ? nullptr : findNode(key); cancel && still)
        still->setText(0, m_editOldText);
}

QWidget* KeyedTree::labelEditor() const {
    if (!m_editing)
        return nullptr;
    // The delegate's editor is a line edit inside the viewport; only a visible one counts.
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

QTreeWidgetItem* KeyedTree::addNode(QTreeWidgetItem* parent, const QString& key,
                                    const QString& text, const QString& imageKey) {
    // An empty key skips the check, so any number of placeholder nodes may be added; the node is
    // created only after this check.
    if (!key.isEmpty() && m_keys.contains(key))
        raiseError(CommonControlError::KeyNotUnique,
                   QStringLiteral("Key is not unique in collection"));
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kKeyRole, key);
    // Set before the node joins the tree, so setCheckState raises no itemChanged; kCheckRole
    // starts false to match the unchecked mark.
    if (m_checkboxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kCheckRole, false);
    }
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    if (key.isEmpty())
        ++m_unkeyed;
    else
        m_keys.insert(key, item);
    // Through setImage so that the role and the icon agree; an empty key leaves both unset.
    if (!imageKey.isEmpty())
        setImage(item, imageKey);
    return item;
}

QTreeWidgetItem* KeyedTree::findNode(const QString& key) const {
    // m_keys never holds an empty key, so an empty key gives null.
    return m_keys.value(key);
}

QTreeWidgetItem* KeyedTree::node(const QString& key) const {
    if (QTreeWidgetItem* n = findNode(key))
        return n;
    raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
}

void KeyedTree::forget(QTreeWidgetItem* node) {
    // Children first, then the node itself. Removing a keyed node with two keyed children and one
    // unkeyed child removes three keys and lowers m_unkeyed by one.
    for (int i = 0; i < node->childCount(); ++i)
        forget(node->child(i));
    // An edit of a removed node is dropped, so a later closeEditor finds no node.
    if (node == m_editing)
        m_editing = nullptr;
    const QString k = key(node);
    if (k.isEmpty())
        --m_unkeyed;
    else
        m_keys.remove(k);
}

void KeyedTree::removeNode(QTreeWidgetItem* node) {
    // Deleting an item deletes its children too, so the whole subtree must leave the index first.
    forget(node);
    delete node;
}

void KeyedTree::moveNode(QTreeWidgetItem* node, QTreeWidgetItem* newParent) {
    // Taking and re-adding the node keeps its subtree and keys, so m_keys needs no change.
    QTreeWidgetItem* oldParent = node->parent();
    if (oldParent)
        oldParent->removeChild(node);
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
    if (newParent)
        newParent->addChild(node);
    else
        addTopLevelItem(node);
}

void KeyedTree::clearNodes() {
    // clear() deletes every node, so the index, the counter and the edit are reset with it.
    clear();
    m_keys.clear();
    m_unkeyed = 0;
    m_editing = nullptr;
}

QString KeyedTree::key(const QTreeWidgetItem* node) {
    return node->data(0, kKeyRole).toString();
}
bool KeyedTree::checked(const QTreeWidgetItem* node) {
    return node->checkState(0) == Qt::Checked;
}

void KeyedTree::setChecked(QTreeWidgetItem* node, bool on) {
    // m_quiet makes itemChanged update kCheckRole without raising NodeCheck.
    ++m_quiet;
    node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    --m_quiet;
}

void KeyedTree::sortRootNodesOnce() {
    // The view forgets what was expanded when nodes leave it: note it and restore it.
    QList<QTreeWidgetItem*> expanded;
    for (QTreeWidgetItem* node : allNodes())
        if (node->isExpanded())
            expanded << node;
    QList<QTreeWidgetItem*> roots;
    // Taking index 0 until none is left empties the top level; children travel with their roots.
    while (topLevelItemCount() > 0)
        roots << takeTopLevelItem(0);
    // stable_sort keeps equal texts in place: roots "b", "A", "a" become "A", "a", "b".
    std::stable_sort(roots.begin(), roots.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    // m_quiet only holds back NodeCheck; restoring the expansion below still emits Expand for each
    // node.
    ++m_quiet;
    addTopLevelItems(roots);
    for (QTreeWidgetItem* node : expanded)
        node->setExpanded(true);
    --m_quiet;
}

QList<QTreeWidgetItem*> KeyedTree::allNodes() const {
    QList<QTreeWidgetItem*> out;
    // Pre-order walk: each node comes before its children, as the tree shows them.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        out << n;
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    return out;
}

QString KeyedTree::tag(const QTreeWidgetItem* node) {
    return node->data(0, kTagRole).toString();
}
void KeyedTree::setTag(QTreeWidgetItem* node, const QString& tag) {
    node->setData(0, kTagRole, tag);
}
QString KeyedTree::imageKey(const QTreeWidgetItem* node) {
    return node->data(0, kImageRole).toString();
}

void KeyedTree::setImage(QTreeWidgetItem* node, const QString& imageKey) {
    node->setData(0, kImageRole, imageKey);
    // Without an image list the key is kept but no icon is shown; setImageList only stores the
    // pointer, so icons already set are not redone.
    node->setIcon(0, m_images && !imageKey.isEmpty() ? m_images->icon(imageKey) : QIcon());
}

QString KeyedTree::fullPath(const QTreeWidgetItem* node) const {
    QStringList texts;
    // Walks up to the top node, prepending texts: nodes "C:", "Data", "Logs" give "C:\Data\Logs".
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        texts.prepend(n->text(0));
    return texts.join(pathSeparator());
}

QTreeWidgetItem* KeyedTree::hitTest(float x, float y) const {
    // itemAt takes viewport pixels, so both twip values are converted first.
    return itemAt(twipsToPixels(x), twipsToPixels(y));
}

void KeyedTree::mousePressEvent(QMouseEvent* event) {
    const MouseArgs a = mouseArgs(event);
    // MouseDown goes out before the base handler changes the selection; NodeClick follows only
    // when the press was on a node.
    emit MouseDown(a.button, a.shift, a.x, a.y);
    QTreeWidget::mousePressEvent(event);
    if (QTreeWidgetItem* n = itemAt(event->position().toPoint()))
        emit NodeClick(n);
}

void KeyedTree::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first, so MouseUp comes after the release has taken effect.
    QTreeWidget::mouseReleaseEvent(event);
    const MouseArgs a = mouseArgs(event);
    emit MouseUp(a.button, a.shift, a.x, a.y);
}

void KeyedTree::mouseMoveEvent(QMouseEvent* event) {
    const MouseArgs a = mouseArgs(event);
    // Mouse tracking, set in the constructor, makes this fire with no button held.
    emit MouseMove(a.button, a.shift, a.x, a.y);
    QTreeWidget::mouseMoveEvent(event);
}

void KeyedTree::keyPressEvent(QKeyEvent* event) {
    // Keys the label editor passed on (Enter, Esc) end the edit; they are not the tree's own.
    if (state() != QAbstractItemView::EditingState)
        emit KeyDown(virtualKey(event), shiftMask(event));
    QTreeWidget::keyPressEvent(event);
}
