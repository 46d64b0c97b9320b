#pragma once

#include <QHash>
#include <QString>
#include <QTreeWidget>

class ImageList;

// The folder tree view: nodes with a unique key, a text, a tag and an image key, kept in
// insertion order (never sorted). A node without an image key is a placeholder. Nodes are
// looked up by key in constant time. Events carry the old control's argument shapes: mouse
// buttons and shift states as masks, positions in twips, keys as virtual-key numbers.
//
// Event order of a click: MouseDown, then NodeClick for the node under the pointer (any
// button; the handler tells them apart), then MouseUp. Expand and Collapse run for programmatic
// changes of the expanded state too.
class FolderTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderTreeView(QWidget* parent = nullptr);

    void setImageList(const ImageList* images) { m_images = images; }

    // Removes every node.
    void clearNodes();
    // The top node (no relative), created expanded. Raises 35602 for a key in use.
    QTreeWidgetItem* addTop(const QString& key, const QString& text, const QString& image);
    // A last child of the node with the relative key; an empty key adds a node without key.
    // Raises 35601 for an unknown relative and 35602 for a key in use.
    QTreeWidgetItem* addChild(const QString& relativeKey, const QString& key, const QString& text,
                              const QString& image);
    // Removes the node with its subtree.
    void removeNode(QTreeWidgetItem* node);

    QTreeWidgetItem* nodeByKey(const QString& key) const { return m_byKey.value(key); }
    QTreeWidgetItem* firstNode() const { return topLevelItem(0); }
    QTreeWidgetItem* selectedNode() const;
    void selectNode(QTreeWidgetItem* node);
    QList<QTreeWidgetItem*> allNodes() const; // in display order
    // The node at a position in twips, or none.
    QTreeWidgetItem* nodeAt(int xTwips, int yTwips) const;

    static QString key(const QTreeWidgetItem* node);
    static QString tag(const QTreeWidgetItem* node);
    static void setTag(QTreeWidgetItem* node, const QString& tag);
    static QString image(const QTreeWidgetItem* node); // "" when unset
    void setImage(QTreeWidgetItem* node, const QString& image);
    // The texts from the top node down, joined by "\".
    static QString fullPath(const QTreeWidgetItem* node);
    static QTreeWidgetItem* rootOf(QTreeWidgetItem* node);

    // Starts the label edit of the selected node unless BeforeLabelEdit cancels it.
    void startLabelEdit();

signals:
    void Expand(QTreeWidgetItem* node);
    void Collapse(QTreeWidgetItem* node);
    void NodeClick(QTreeWidgetItem* node);
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void KeyDown(int keyCode, int shift);
    void BeforeLabelEdit(bool& cancel);
    // newText is null when the user left the edit with Esc.
    void AfterLabelEdit(bool& cancel, const QString& newText);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QTreeWidgetItem* makeNode(const QString& key, const QString& text, const QString& image);
    void forgetKeys(QTreeWidgetItem* node);

    const ImageList* m_images = nullptr;
    QHash<QString, QTreeWidgetItem*> m_byKey;
    QTreeWidgetItem* m_editing = nullptr;
    QString m_textBeforeEdit;
};
