#include "platform/forms/keyedtree.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/mouse.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
} // namespace

KeyedTree::KeyedTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setMouseTracking(true);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { emit Expand(n); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* n) { emit Collapse(n); });
}

QTreeWidgetItem* KeyedTree::addNode(QTreeWidgetItem* parent, const QString& key,
                                    const QString& text, const QString& imageKey) {
    if (!key.isEmpty() && m_keys.contains(key))
        raiseError(CommonControlError::KeyNotUnique,
                   QStringLiteral("Key is not unique in collection"));
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kKeyRole, key);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    if (key.isEmpty())
        ++m_unkeyed;
    else
        m_keys.insert(key, item);
    if (!imageKey.isEmpty())
        setImage(item, imageKey);
    return item;
}

QTreeWidgetItem* KeyedTree::findNode(const QString& key) const {
    return m_keys.value(key);
}

QTreeWidgetItem* KeyedTree::node(const QString& key) const {
    if (QTreeWidgetItem* n = findNode(key))
        return n;
    raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
}

void KeyedTree::forget(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i)
        forget(node->child(i));
    const QString k = key(node);
    if (k.isEmpty())
        --m_unkeyed;
    else
        m_keys.remove(k);
}

void KeyedTree::removeNode(QTreeWidgetItem* node) {
    forget(node);
    delete node;
}

void KeyedTree::moveNode(QTreeWidgetItem* node, QTreeWidgetItem* newParent) {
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
    clear();
    m_keys.clear();
    m_unkeyed = 0;
}

QString KeyedTree::key(const QTreeWidgetItem* node) {
    return node->data(0, kKeyRole).toString();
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
    node->setIcon(0, m_images && !imageKey.isEmpty() ? m_images->icon(imageKey) : QIcon());
}

QString KeyedTree::fullPath(const QTreeWidgetItem* node) const {
    QStringList texts;
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        texts.prepend(n->text(0));
    return texts.join(pathSeparator());
}

QTreeWidgetItem* KeyedTree::hitTest(float x, float y) const {
    return itemAt(twipsToPixels(x), twipsToPixels(y));
}

void KeyedTree::mousePressEvent(QMouseEvent* event) {
    const MouseArgs a = mouseArgs(event);
    emit MouseDown(a.button, a.shift, a.x, a.y);
    QTreeWidget::mousePressEvent(event);
    if (QTreeWidgetItem* n = itemAt(event->position().toPoint()))
        emit NodeClick(n);
}

void KeyedTree::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    const MouseArgs a = mouseArgs(event);
    emit MouseUp(a.button, a.shift, a.x, a.y);
}

void KeyedTree::mouseMoveEvent(QMouseEvent* event) {
    const MouseArgs a = mouseArgs(event);
    emit MouseMove(a.button, a.shift, a.x, a.y);
    QTreeWidget::mouseMoveEvent(event);
}

void KeyedTree::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(virtualKey(event), shiftMask(event));
    QTreeWidget::keyPressEvent(event);
}
