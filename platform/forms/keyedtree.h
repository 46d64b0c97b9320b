#pragma once

#include <QAbstractItemDelegate>
#include <QHash>
#include <QTreeWidget>

class ImageList;

// A tree view whose nodes are addressed by text keys, with a tag and an image key each, as the
// folder tree uses it. A node may have no key (a placeholder); keys that are not empty are
// unique. Events follow the common control's order: a press gives MouseDown, then NodeClick,
// then (on release) MouseUp; expanding a node, by the user or by code, gives Expand. Positions
// in twips.
class KeyedTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit KeyedTree(QWidget* parent = nullptr);

    void setImageList(const ImageList* images) { m_images = images; }
    QString pathSeparator() const { return QStringLiteral("\\"); }

    // Adds a node at the top level or as the last child of a parent. Raises 35602 for a key in
    // use; an empty key adds a node without key. An empty image key adds no image.
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                             const QString& imageKey = QString());
    // The node of a key; raises 35601 ("Element not found") when there is none.
    QTreeWidgetItem* node(const QString& key) const;
    QTreeWidgetItem* findNode(const QString& key) const;
    // Removes the node with everything below it.
    void removeNode(QTreeWidgetItem* node);
    // Makes the node, with its subtree, the last child of a new parent (null: the top level).
    void moveNode(QTreeWidgetItem* node, QTreeWidgetItem* newParent);
    void clearNodes();
    int nodeCount() const { return int(m_keys.size()) + m_unkeyed; }

    static QString key(const QTreeWidgetItem* node);
    static QString tag(const QTreeWidgetItem* node);
    static void setTag(QTreeWidgetItem* node, const QString& tag);
    static QString imageKey(const QTreeWidgetItem* node);
    void setImage(QTreeWidgetItem* node, const QString& imageKey);
    // The texts from the top node down to this one, joined by the path separator.
    QString fullPath(const QTreeWidgetItem* node) const;
    // The node at a point of the view, in twips; null when there is none.
    QTreeWidgetItem* hitTest(float x, float y) const;

    // Check boxes on every node added from now on (added unchecked). NodeCheck follows the
    // user's ticks only: setChecked changes the mark quietly.
    void setCheckboxes(bool on) { m_checkboxes = on; }
    bool checkboxes() const { return m_checkboxes; }
    static bool checked(const QTreeWidgetItem* node);
    void setChecked(QTreeWidgetItem* node, bool on);
    // The top-level nodes sorted once by their text, ignoring case (an empty text first); the
    // order of equal texts and of every node's children is kept, and later nodes are appended.
    void sortRootNodesOnce();
    // Every node in display order (depth first).
    QList<QTreeWidgetItem*> allNodes() const;

    // Starts editing the node's text, unless BeforeLabelEdit cancels it (then false). The edit
    // ends with AfterLabelEdit when the user confirms a text (Enter, or the focus leaving; a
    // handler that cancels puts the text before the edit back), or with LabelEditCancelled (Esc).
    bool startLabelEdit(QTreeWidgetItem* node);
    // The open label editor, null when no edit is open (for hosts that type into it).
    QWidget* labelEditor() const;

signals:
    void Expand(QTreeWidgetItem* node);
    void Collapse(QTreeWidgetItem* node);
    void NodeClick(QTreeWidgetItem* node);
    void NodeCheck(QTreeWidgetItem* node);
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void KeyDown(int keyCode, int shift);
    // A label edit is about to start; setting cancel refuses it.
    void BeforeLabelEdit(QTreeWidgetItem* node, bool& cancel);
    // The user confirmed a label edit with this text; setting cancel puts the old text back.
    void AfterLabelEdit(QTreeWidgetItem* node, const QString& newText, bool& cancel);
    // The user left a label edit with Esc: the text is as before.
    void LabelEditCancelled(QTreeWidgetItem* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void forget(QTreeWidgetItem* node);
    void endLabelEdit(QAbstractItemDelegate::EndEditHint hint);

    const ImageList* m_images = nullptr;
    QHash<QString, QTreeWidgetItem*> m_keys;
    int m_unkeyed = 0;
    bool m_checkboxes = false;
    int m_quiet = 0;                      // inside a change made by code
    QTreeWidgetItem* m_editing = nullptr; // the node whose label is being edited
    QString m_editOldText;
};
