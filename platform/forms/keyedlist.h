#pragma once

#include "platform/core/listrowdata.h"

#include <QAbstractItemDelegate>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class ImageList;
class QIcon;
class QStackedWidget;
class QAbstractItemView;
class KeyedList;
class KeyedListModel;
struct KeyedRow;

// One row of a keyed list: a handle that stays valid while the item is in the list. Sub-items
// are kept by key (case-sensitive) in the order added; the n-th one shows under column n + 1 in
// the report view, and those past the columns are kept for lookup only.
class ListItem {
public:
    ListItem() = default;
    bool isNull() const { return m_row == nullptr; }
    bool operator==(const ListItem& other) const { return m_row == other.m_row; }

    QString key() const;
    QString text() const;
    void setText(const QString& text);
    QString tag() const;
    void setTag(const QString& tag);
    QString toolTipText() const;
    void setToolTipText(const QString& text);
    uint32_t foreColor() const; // BGR
    void setForeColor(uint32_t bgr);
    bool ghosted() const;
    void setGhosted(bool on);
    QString smallIcon() const;
    QString icon() const;
    void setIcons(const QString& largeKey, const QString& smallKey);
    bool selected() const;
    void setSelected(bool on);
    // The row's check box (lists with check boxes): set by code without an ItemCheck event.
    bool checked() const;
    void setChecked(bool on);

    // Adds a sub-item at the end; raises 35602 for a key in use on this item.
    void addSubItem(const QString& key, const QString& text, const QString& tag = QString());
    bool hasSubItem(const QString& key) const;
    int subItemCount() const;
    QString subItemKey(int index) const; // 0-based, in the order added
    // Raise 35601 ("Element not found") for a key that is not there.
    QString subItemText(const QString& key) const;
    QString subItemTag(const QString& key) const;
    void setSubItemText(const QString& key, const QString& text);
    void setSubItemTag(const QString& key, const QString& tag);
    // The cell's own tool tip; while it is empty the row's shows over the cell.
    QString subItemToolTipText(const QString& key) const;
    void setSubItemToolTipText(const QString& key, const QString& text);

private:
    friend class KeyedList;
    friend class KeyedListModel;
    ListItem(KeyedList* list, KeyedRow* row) : m_list(list), m_row(row) {}
    int subIndex(const QString& key) const; // raises 35601
    KeyedList* m_list = nullptr;
    KeyedRow* m_row = nullptr;
};

// A list view whose items and columns are addressed by key, in the four styles of the common
// list view. One model is shown by a tree view (report) and a list view (the icon styles).
// Events follow the common control's order: a press on an item gives MouseDown, ItemClick, Click,
// then (on release) MouseUp; a press beside the items gives MouseDown, Click, MouseUp. Positions
// in twips.
class KeyedList : public QWidget {
    Q_OBJECT
public:
    enum class View { Icon = 0, SmallIcon = 1, List = 2, Report = 3 };
    enum class Align { Left = 0, Right = 1, Center = 2 };

    explicit KeyedList(QWidget* parent = nullptr);
    ~KeyedList() override;

    void setImageLists(const ImageList* large, const ImageList* small);
    View view() const { return m_view; }
    void setView(View view);

    // Columns; raise 35602 for a key in use and 35601 for an unknown one. Width in twips; 0 hides.
    void addColumn(const QString& key, const QString& text, int width, Align align = Align::Left);
    QStringList columnKeys() const;
    QString columnText(const QString& key) const;
    void setColumnText(const QString& key, const QString& text);
    int columnWidth(const QString& key) const;
    Align columnAlignment(const QString& key) const;
    void setColumnWidth(const QString& key, int width);
    void clearColumns();

    // Items; addItem raises 35602 for a key in use (an empty key is allowed and not indexed).
    ListItem addItem(const QString& key, const QString& text, const QString& largeIcon = QString(),
                     const QString& smallIcon = QString());
    // Adds the rows at the end in one pass (the views are told once). A key in use raises 35602
    // after the rows before it were added. The selection and the current item are cleared.
    void addItems(const QList<ListRowData>& rows);
    // Gives the row at index (0-based) everything anew from the data; it keeps its place and its
    // selection, and is no longer ghosted. Raises 35602 when another row has the new key.
    void replaceItem(int index, const ListRowData& data);
    ListItem item(const QString& key); // raises 35601
    ListItem findItem(const QString& key);
    ListItem itemAt(int index);              // 0-based, in display order
    int indexOf(const ListItem& item) const; // -1 when not a row of this list
    int count() const;
    void removeItem(const QString& key);
    void removeItemAt(int index); // 0-based; raises 9 outside the rows
    void clearItems();
    QList<ListItem> selectedItems();
    ListItem selectedItem(); // the current item, null when none
    // Makes the item current (null: none) and selects it, as a click with these shift keys
    // would (mask 1 Shift, 2 Ctrl): alone; with Shift the range from the current item to it;
    // with Ctrl toggled, the others kept.
    void setSelectedItem(const ListItem& item, int shift = 0);
    void clearSelection();
    // Starts editing the item's text, unless BeforeLabelEdit cancels it (then false). The edit
    // ends with AfterLabelEdit when the user confirms a text (Enter, or the focus leaving; a
    // handler that cancels puts the text before the edit back), or with LabelEditCancelled (Esc).
    bool startLabelEdit(const ListItem& item);
    // The open label editor, null when no edit is open (for hosts that type into it).
    QWidget* labelEditor() const;
    // The item at a point of the shown view, in twips; null when none.
    ListItem hitTest(float x, float y);

    // A check box on every row; ItemCheck reports the user's toggles only.
    void setCheckboxes(bool on);
    bool checkboxes() const { return m_checkboxes; }
    // The user's toggle of a row's box (a click on the box or Space): flips it, then ItemCheck.
    void toggleCheck(const ListItem& item);
    // Whether the report view shows its column headers.
    void setHeaderVisible(bool on);
    bool headerVisible() const;
    // Several rows selectable (Ctrl and Shift), or one at a time.
    void setMultiSelect(bool on);
    // Sorts the rows by the texts of a column (case-insensitive); rows keep their keys, selection
    // and check state. Raises 35601 for an unknown column.
    void sortItems(const QString& columnKey, bool ascending);
    // Puts the rows in a new order with one layout change: order[k] is the present place
    // (0-based) of the row that goes to place k. Rows keep their keys, selection and check
    // state. Raises 5 when the order is not a permutation of the rows.
    void reorderItems(const std::vector<int>& order);
    // Counts every change of the rows (added, removed, reordered, or any of a row's values):
    // while it stays the same, the rows are as they were.
    quint64 revision() const { return m_revision; }
    // Whether a label edit is open.
    bool isEditingLabel() const { return m_editing != nullptr; }

    // Rows may show an icon of their own in place of their image-list image (a file's type, say).
    // The namer gives a row's icon name from the row and its image key ("" keeps the image); it
    // runs once for a row when the row is first shown and again after the row changes. The
    // painter draws a named icon at the image lists' size.
    using IconNamer = std::function<QString(const ListItem& item, const QString& imageKey)>;
    using IconPainter = std::function<QPixmap(const QString& name, QSize size)>;
    void setIconNamer(IconNamer namer, IconPainter painter);
    // The name of the icon the row shows in the current view ("" for its image-list image).
    QString iconName(const ListItem& item) const;

    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    QAbstractItemView* shownView() const;

signals:
    void ItemClick(const ListItem& item);
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void KeyDown(int keyCode, int shift);
    // A click on a column header of the report view.
    void ColumnClick(const QString& columnKey);
    // A label edit is about to start; setting cancel refuses it.
    void BeforeLabelEdit(const ListItem& item, bool& cancel);
    // The user confirmed a label edit with this text; setting cancel puts the old text back.
    void AfterLabelEdit(const ListItem& item, const QString& newText, bool& cancel);
    // The user left a label edit with Esc: the text is as before.
    void LabelEditCancelled(const ListItem& item);
    // The user ticked or unticked the row's box; never raised for ticks set by code.
    void ItemCheck(const ListItem& item);

private:
    friend class ListItem;
    friend class KeyedListModel;
    // Tells the views that a row's cells changed.
    void rowChanged(KeyedRow* row);
    // Runs a change of many rows with the views told once (a reset); the header keeps its
    // section sizes and hidden states. The selection and the current item are cleared.
    void bulkChange(const std::function<void()>& change);
    QIcon iconOf(const KeyedRow& row) const;
    void endLabelEdit(QAbstractItemDelegate::EndEditHint hint);
    int columnIndex(const QString& key) const; // raises 35601
    KeyedRow* rowAt(const QModelIndex& index) const;

    KeyedListModel* m_model;
    QStackedWidget* m_stack;
    QAbstractItemView* m_report;
    QAbstractItemView* m_icons;
    const ImageList* m_large = nullptr;
    const ImageList* m_small = nullptr;
    View m_view = View::Report;
    QHash<QString, KeyedRow*> m_keys;
    QString m_tag;
    KeyedRow* m_editing = nullptr; // the row whose label is being edited
    QString m_editOldText;
    // Each image's icon as shown, made once per list ("L:" or "S:", "G" when ghosted, the key).
    mutable QHash<QString, QIcon> m_iconCache;
    IconNamer m_iconNamer;
    IconPainter m_iconPainter;
    bool m_checkboxes = false;
    bool m_settingCheck = false; // a tick set by code is under way
    quint64 m_revision = 0;
};
