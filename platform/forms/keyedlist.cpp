/*
 * Implements a keyed list control with report, icon and list views, all over one table model
 * shared by a QTreeView and a QListView held in a stack. The model owns the rows as KeyedRow
 * objects. ListItem handles point straight at them, and m_keys maps non-empty keys to rows. Both
 * views share the report's selection model, so switching views keeps the selection. Row edits go
 * through KeyedList::rowChanged, which refreshes icon data and signals the model, and every model
 * signal bumps m_revision. Images are copied from the image lists into m_iconCache, so painting
 * never reaches back to the lists.
 */
#include "platform/forms/keyedlist.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/mouse.h"
#include "platform/gdi/colors.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// These are marked noreturn, so callers that must return a value can end with them.
[[noreturn]] void notFound() {
    raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
}
[[noreturn]] void notUnique() {
    raiseError(CommonControlError::KeyNotUnique, QStringLiteral("Key is not unique in collection"));
}

// A view that tells its list about pointer and key events around its own handling.
template <class Base> class EventView : public Base {
public:
    // Every callback must be set before events arrive, because each handler calls its callback
    // without checking it; wire in the constructor fills all six on both views.
    std::function<void(QMouseEvent*)> beforePress, afterPress, afterRelease, move;
    std::function<void(QKeyEvent*)> key;
    std::function<void()> doubleClick;

protected:
    // MouseDown is raised before the view moves the selection or current item, and afterPress runs
    // once the view has done so.
    void mousePressEvent(QMouseEvent* e) override {
        beforePress(e);
        Base::mousePressEvent(e);
        afterPress(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        afterRelease(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        move(e);
        Base::mouseMoveEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Base::mouseDoubleClickEvent(e);
        doubleClick();
    }
    void keyPressEvent(QKeyEvent* e) override {
        // A key the label editor passed on (the Enter or Esc that ends the edit) belongs to the
        // edit, not to the list.
        if (Base::state() == QAbstractItemView::EditingState) {
            e->accept();
            return;
        }
        key(e);
        // Select-all is the owner's to do on the KeyDown (Ctrl+A), not the view's as well.
        if (e->matches(QKeySequence::SelectAll)) {
            e->accept();
            return;
        }
        Base::keyPressEvent(e);
    }
};

} // namespace

// One row as plain data. A ListItem points at it; it lives while the row is in the list.
struct KeyedRow {
    // tag is never shown by the model; it only bumps the revision when set.
    QString key, text, tag, largeIcon, smallIcon, toolTip;
    std::optional<uint32_t> foreColor; // BGR; the view's own colour when none
    QList<ListRowData::SubItem> subItems;
    bool ghosted = false;
    bool checked = false;
    // Kept equal to the row's position in the model's vector: append sets it, and removeAt and
    // permute renumber. Model indexes and selection queries are built from it.
    int index = 0; // the row's place in the list
    // The row's own icon names (small, large) once asked, until the row changes.
    mutable QString iconNames[2];
    mutable uint8_t iconsNamed = 0; // bit 0 small, bit 1 large

    // Everything except checked and index is replaced. The ghosted flag and the cached icon names
    // are cleared, and replaceItem restores checked itself.
    void fill(const ListRowData& data) {
        key = data.key;
        text = data.text;
        tag = data.tag;
        largeIcon = data.largeIcon;
        smallIcon = data.smallIcon;
        toolTip = data.toolTip;
        foreColor = data.foreColor;
        subItems = data.subItems;
        ghosted = false;
        iconsNamed = 0;
    }
};

// The images the rows name are taken from the image lists when the lists or the rows are set,
// and kept in the icon cache under these prefixes (the image list's size under the bare one):
// the views paint from them, so a list may outlive its image lists.
const QString kImage = QStringLiteral("\x01");
// Both share kImage as a prefix. Icons built by iconOf are cached under keys starting with "L" or
// "S" instead, which is how setIconNamer drops only those.
const QString kLargeImage = QStringLiteral("\x01L:");
const QString kSmallImage = QStringLiteral("\x01S:");

// The rows of a keyed list as the views see them: column 0 is the row's text and icon, column
// n + 1 its n-th sub-item.
class KeyedListModel : public QAbstractTableModel {
public:
    // The width is in twips; setColumnWidth converts it to pixels for the report header.
    struct Column {
        QString key, text;
        int width = 0;
        KeyedList::Align align = KeyedList::Align::Left;
    };

    KeyedListModel(KeyedList* list) : QAbstractTableModel(list), m_list(list) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The table is flat: children of a valid index have no rows.
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        // At least one column is reported, so column 0 exists before any column is added. Once
        // columns exist, columns[0] is the header of the text column.
        return parent.isValid() ? 0 : std::max<int>(1, int(columns.size()));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows.size()))
            return {};
        const KeyedRow& row = *rows[size_t(index.row())];
        const int c = index.column();
        // Column c shows subItems[c - 1]. A row with fewer sub-items gets null here and shows an
        // empty cell.
        const ListRowData::SubItem* sub =
            c > 0 && c - 1 < row.subItems.size() ? &row.subItems[c - 1] : nullptr;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return c == 0 ? row.text : sub ? sub->text : QString();
        case Qt::DecorationRole:
            if (c == 0)
                return m_list->iconOf(row);
            return {};
        case Qt::ToolTipRole:
            // The sub-item's own tooltip is used first, then the row's; an empty one gives no
            // tooltip.
            if (sub && !sub->toolTip.isEmpty())
                return sub->toolTip;
            return row.toolTip.isEmpty() ? QVariant() : QVariant(row.toolTip);
        case Qt::ForegroundRole:
            // An explicit colour wins over the ghosted colour.
            if (row.foreColor)
                return QBrush(colorFromBgr(*row.foreColor));
            if (row.ghosted)
                return QBrush(m_list->palette().color(QPalette::Disabled, QPalette::Text));
            return {};
        case Qt::TextAlignmentRole:
            // Column 0, and columns past the list, keep the view's default alignment.
            if (c > 0 && c < int(columns.size()))
                return QVariant(int(alignment(columns[size_t(c)].align)));
            return {};
        case Qt::CheckStateRole:
            if (c == 0 && m_list->m_checkboxes)
                return int(row.checked ? Qt::Checked : Qt::Unchecked);
            return {};
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (index.column() == 0) {
            if (m_list->m_checkboxes)
                f |= Qt::ItemIsUserCheckable;
            // Only the row in label edit is editable, and startLabelEdit sets m_editing before it
            // calls edit(). The views themselves have no edit triggers.
            if (m_list->m_editing == rows[size_t(index.row())].get())
                f |= Qt::ItemIsEditable;
        }
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.column() != 0)
            return false;
        KeyedRow& row = *rows[size_t(index.row())];
        if (role == Qt::EditRole) {
            row.text = value.toString();
            // The text changed, so the icon names are asked for again; the namer receives the
            // item.
            row.iconsNamed = 0;
            emit dataChanged(index, index);
            return true;
        }
        if (role == Qt::CheckStateRole && m_list->m_checkboxes) {
            const bool on = value.toInt() == Qt::Checked;
            // Setting the state a row already has sends no signal and raises no ItemCheck.
            if (on == row.checked)
                return true;
            row.checked = on;
            emit dataChanged(index, index, {Qt::CheckStateRole});
            // ItemCheck is held back while m_settingCheck is set; ListItem::setChecked sets it for
            // its own duration.
            if (!m_list->m_settingCheck)
                emit m_list->ItemCheck(ListItem(m_list, &row));
            return true;
        }
        return false;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Headers past the columns return an empty string for display, instead of the section
        // numbers QAbstractItemModel shows by default.
        if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size()))
            return role == Qt::DisplayRole && orientation == Qt::Horizontal ? QVariant(QString())
                                                                            : QVariant();
        if (role == Qt::DisplayRole)
            return columns[size_t(section)].text;
        if (role == Qt::TextAlignmentRole)
            return QVariant(int(alignment(columns[size_t(section)].align)));
        return {};
    }

    static Qt::Alignment alignment(KeyedList::Align align) {
        const Qt::Alignment h = align == KeyedList::Align::Right    ? Qt::AlignRight
                                : align == KeyedList::Align::Center ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
        // Text is always centred vertically, whatever the horizontal alignment.
        return h | Qt::AlignVCenter;
    }

    void renumber(size_t from = 0) {
        for (size_t r = from; r < rows.size(); ++r)
            rows[r]->index = int(r);
    }

    void rowChanged(const KeyedRow& row) {
        // The whole row is refreshed, across every column.
        emit dataChanged(index(row.index, 0), index(row.index, columnCount() - 1));
    }

    // The first column takes over the placeholder column 0 that columnCount already reports, so
    // the count stays at 1 and only the header changes. Later columns are real insertions at the
    // end.
    void addColumn(Column column) {
        if (columns.empty()) {
            columns.push_back(std::move(column));
            emit headerDataChanged(Qt::Horizontal, 0, 0);
            return;
        }
        const int c = int(columns.size());
        beginInsertColumns(QModelIndex(), c, c);
        columns.push_back(std::move(column));
        endInsertColumns();
    }

    // Columns 1 onwards are removed with signals, and column 0 remains as the placeholder. With
    // only one column the count stays 1, so only the header is refreshed.
    void clearColumns() {
        if (columns.size() > 1) {
            beginRemoveColumns(QModelIndex(), 1, int(columns.size()) - 1);
            columns.clear();
            endRemoveColumns();
        }
        columns.clear();
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    }

    void append(std::unique_ptr<KeyedRow> row) {
        const int r = int(rows.size());
        beginInsertRows(QModelIndex(), r, r);
        // The index is set before the push, so it equals the row's new position.
        row->index = r;
        rows.push_back(std::move(row));
        endInsertRows();
    }

    void removeAt(int r) {
        beginRemoveRows(QModelIndex(), r, r);
        rows.erase(rows.begin() + r);
        // Rows after r move up one place; they are renumbered before endRemoveRows so the views
        // see consistent indexes.
        renumber(size_t(r));
        endRemoveRows();
    }

    // A stable sort of the rows by the case-folded texts of column c; persistent indexes
    // (selection, current item) move with their rows.
    void sortBy(int c, bool ascending) {
        // Pairs of case-folded text and row are sorted, and a row without the sub-item sorts as an
        // empty text. For example, texts "b", "A", "c" sorted ascending give rows 1, 0, 2, so
        // places is [1, 0, 2].
        std::vector<std::pair<QString, KeyedRow*>> order;
        order.reserve(rows.size());
        for (const auto& row : rows) {
            const QString& text = c == 0                         ? row->text
                                  : c - 1 < row->subItems.size() ? row->subItems[c - 1].text
                                                                 : QString();
            order.emplace_back(text.toCaseFolded(), row.get());
        }
        std::stable_sort(order.begin(), order.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        std::vector<int> places;
        places.reserve(order.size());
        for (const auto& entry : order)
            places.push_back(entry.second->index);
        permute(places);
    }

    // Puts the rows in a new order with one layout change: order[k] is the present place of the
    // row that goes to place k. Persistent indexes (selection, current item) move with their rows.
    void permute(const std::vector<int>& order) {
        // For order [2, 0, 1]: row 2 goes to place 0, row 0 to place 1 and row 1 to place 2, so
        // newPlace is [1, 2, 0]. order must name every row exactly once, which reorderItems
        // checks.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> newPlace(rows.size());
        std::vector<std::unique_ptr<KeyedRow>> moved(rows.size());
        for (size_t r = 0; r < order.size(); ++r) {
            newPlace[size_t(order[r])] = int(r);
            moved[r] = std::move(rows[size_t(order[r])]);
        }
        rows = std::move(moved);
        // The persistent indexes still carry the old row numbers at this point, and newPlace maps
        // each one to where its row went.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& i : from)
            to.append(index(newPlace[size_t(i.row())], i.column()));
        changePersistentIndexList(from, to);
        renumber();
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    static void takeImage(KeyedList& l, const ImageList* list, const QString& prefix,
                          const QString& key) {
        // An image already taken is not copied again. A key the list lacks leaves no entry, and
        // iconOf then shows no icon for it.
        if (list && !key.isEmpty() && !l.m_iconCache.contains(prefix + key) && list->contains(key))
            l.m_iconCache.insert(prefix + key, QIcon(list->image(key)));
    }
    static void takeImages(KeyedList& l, const KeyedRow& row) {
        takeImage(l, l.m_large, kLargeImage, row.largeIcon);
        takeImage(l, l.m_small, kSmallImage, row.smallIcon);
    }
    static void takeAllImages(KeyedList& l) {
        for (auto [list, prefix] :
             {std::pair{l.m_large, kLargeImage}, std::pair{l.m_small, kSmallImage}}) {
            if (!list)
                continue;
            // The bare prefix entry only records the list's image size, as a transparent pixmap;
            // iconOf reads its size from this entry.
            QPixmap sizeOnly(list->imageSize());
            sizeOnly.fill(Qt::transparent);
            l.m_iconCache.insert(prefix, QIcon(sizeOnly));
            for (const QString& key : list->keys())
                takeImage(l, list, prefix, key);
        }
    }

    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;

    // Rows are held through unique_ptr, so a KeyedRow keeps its address through insertions, sorts
    // and permutes; ListItem and m_keys rely on that.
    std::vector<std::unique_ptr<KeyedRow>> rows;
    std::vector<Column> columns;

private:
    KeyedList* m_list;
};

// ---- ListItem ----

QString ListItem::key() const {
    // The accessors dereference the row without checking it, so a handle from findItem,
    // selectedItem or hitTest must be checked with isNull first.
    return m_row->key;
}
QString ListItem::text() const {
    return m_row->text;
}
void ListItem::setText(const QString& text) {
    m_row->text = text;
    // rowChanged drops the cached icon names, takes any newly named images, and repaints the row.
    m_list->rowChanged(m_row);
}
QString ListItem::tag() const {
    return m_row->tag;
}
void ListItem::setTag(const QString& tag) {
    m_row->tag = tag;
    ++m_list->m_revision;
}
QString ListItem::toolTipText() const {
    return m_row->toolTip;
}
void ListItem::setToolTipText(const QString& text) {
    m_row->toolTip = text;
    m_list->rowChanged(m_row);
}
uint32_t ListItem::foreColor() const {
    // A row without its own colour reports 0.
    return m_row->foreColor.value_or(0);
}
void ListItem::setForeColor(uint32_t bgr) {
    m_row->foreColor = bgr;
    m_list->rowChanged(m_row);
}
bool ListItem::ghosted() const {
    return m_row->ghosted;
}
void ListItem::setGhosted(bool on) {
    // An unchanged state returns early, with no repaint and no revision bump.
    if (m_row->ghosted == on)
        return;
    m_row->ghosted = on;
    m_list->rowChanged(m_row);
}
QString ListItem::smallIcon() const {
    return m_row->smallIcon;
}
QString ListItem::icon() const {
    return m_row->largeIcon;
}
void ListItem::setIcons(const QString& largeKey, const QString& smallKey) {
    m_row->largeIcon = largeKey;
    m_row->smallIcon = smallKey;
    m_list->rowChanged(m_row);
}

bool ListItem::selected() const {
    // The report's selection model is also the icon view's, so this holds whichever view is shown.
    return m_list->m_report->selectionModel()->isRowSelected(m_row->index, QModelIndex());
}

bool ListItem::checked() const {
    return m_row->checked;
}

void ListItem::setChecked(bool on) {
    // The rollback restores the flag on return, so setting a check never raises ItemCheck.
    const QScopedValueRollback quiet(m_list->m_settingCheck, true);
    m_row->checked = on;
    m_list->rowChanged(m_row);
}

void ListItem::setSelected(bool on) {
    // Selects or deselects the whole row without moving the current item.
    m_list->m_report->selectionModel()->select(
        m_list->m_model->index(m_row->index, 0),
        (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
            QItemSelectionModel::Rows);
}

// Compares keys exactly; if no sub-item has the key, the not-found error is raised.
int ListItem::subIndex(const QString& key) const {
    for (int i = 0; i < m_row->subItems.size(); ++i)
        if (m_row->subItems[i].key == key)
            return i;
    notFound();
}

bool ListItem::hasSubItem(const QString& key) const {
    for (const ListRowData::SubItem& sub : m_row->subItems)
        if (sub.key == key)
            return true;
    return false;
}

QString ListItem::subItemKey(int index) const {
    if (index < 0 || index >= m_row->subItems.size())
        raiseError(VbErr::SubscriptRange);
    return m_row->subItems[index].key;
}

int ListItem::subItemCount() const {
    return int(m_row->subItems.size());
}

void ListItem::addSubItem(const QString& key, const QString& text, const QString& tag) {
    // Sub-item keys are unique within a row, and a duplicate raises 35602 before anything changes.
    if (hasSubItem(key))
        notUnique();
    m_row->subItems.append({key, text, tag, QString()});
    m_list->rowChanged(m_row);
}

QString ListItem::subItemText(const QString& key) const {
    return m_row->subItems[subIndex(key)].text;
}

QString ListItem::subItemTag(const QString& key) const {
    return m_row->subItems[subIndex(key)].tag;
}

void ListItem::setSubItemText(const QString& key, const QString& text) {
    m_row->subItems[subIndex(key)].text = text;
    m_list->rowChanged(m_row);
}

void ListItem::setSubItemTag(const QString& key, const QString& tag) {
    m_row->subItems[subIndex(key)].tag = tag;
    // Tags are not shown, so only the revision moves.
    ++m_list->m_revision;
}

QString ListItem::subItemToolTipText(const QString& key) const {
    return m_row->subItems[subIndex(key)].toolTip;
}

void ListItem::setSubItemToolTipText(const QString& key, const QString& text) {
    m_row->subItems[subIndex(key)].toolTip = text;
    m_list->rowChanged(m_row);
}

// ---- KeyedList ----

KeyedList::KeyedList(QWidget* parent)
    : QWidget(parent), m_model(new KeyedListModel(this)), m_stack(new QStackedWidget(this)) {
    // A tree without root decoration serves as the flat report table.
    auto* report = new EventView<QTreeView>;
    report->setRootIsDecorated(false);
    report->setUniformRowHeights(true);
    report->setSortingEnabled(false); // rows come sorted; the header only reports clicks
    report->header()->setSectionsClickable(true);
    // Only sections that belong to a defined column raise ColumnClick; the placeholder column
    // shown before any column is added raises nothing.
    connect(report->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < int(m_model->columns.size()))
            emit ColumnClick(m_model->columns[size_t(section)].key);
    });
    // Every change of the rows the views hear of counts; the tags, which no view shows, count
    // where they are set.
    const auto count = [this] { ++m_revision; };
    connect(m_model, &QAbstractItemModel::dataChanged, this, count);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, count);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, count);
    connect(m_model, &QAbstractItemModel::modelReset, this, count);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, count);
    // One QListView serves both the icon and the list view, and setView switches its mode and
    // flow.
    auto* icons = new EventView<QListView>;
    icons->setResizeMode(QListView::Adjust);
    icons->setWrapping(true);
    icons->setUniformItemSizes(true);
    m_report = report;
    m_icons = icons;
    for (QAbstractItemView* v : {m_report, m_icons}) {
        v->setModel(m_model);
        // The editor closes after its text was committed (Enter, focus leaving) or without it
        // (Esc); either way the edit ends here.
        connect(v->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { endLabelEdit(hint); });
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // With no edit triggers, a label edit starts only through startLabelEdit.
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Mouse tracking makes MouseMove fire even with no button held.
        v->setMouseTracking(true);
        m_stack->addWidget(v);
    }
    // Selection queries and changes always go through m_report's selection model, which this line
    // makes the icon view use as well.
    m_icons->setSelectionModel(m_report->selectionModel());
    // A generic lambda is used because the two views are different EventView types.
    auto wire = [this](auto* v) {
        v->beforePress = [this](QMouseEvent* e) {
            const MouseArgs a = mouseArgs(e);
            emit MouseDown(a.button, a.shift, a.x, a.y);
        };
        v->afterPress = [this, v](QMouseEvent* e) {
            // ItemClick is raised only when the press lands on a row; Click is raised for every
            // press.
            if (KeyedRow* row = rowAt(v->indexAt(e->position().toPoint())))
                emit ItemClick(ListItem(this, row));
            emit Click();
        };
        v->afterRelease = [this](QMouseEvent* e) {
            const MouseArgs a = mouseArgs(e);
            emit MouseUp(a.button, a.shift, a.x, a.y);
        };
        v->move = [this](QMouseEvent* e) {
            const MouseArgs a = mouseArgs(e);
            emit MouseMove(a.button, a.shift, a.x, a.y);
        };
        v->key = [this](QKeyEvent* e) { emit KeyDown(virtualKey(e), shiftMask(e)); };
        v->doubleClick = [this] { emit DblClick(); };
    };
    wire(report);
    wire(icons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // The view is set last, after both views are in the stack.
    setView(View::Report);
}

KeyedList::~KeyedList() = default;

// An invalid or out-of-range index gives null, which becomes a null ListItem.
KeyedRow* KeyedList::rowAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= int(m_model->rows.size()))
        return nullptr;
    return m_model->rows[size_t(index.row())].get();
}

// Icon names are cleared and images taken before dataChanged, so the repaint uses the row's new
// icon keys.
void KeyedList::rowChanged(KeyedRow* row) {
    row->iconsNamed = 0;
    KeyedListModel::takeImages(*this, *row);
    m_model->rowChanged(*row);
}

void KeyedList::setImageLists(const ImageList* large, const ImageList* small) {
    m_large = large;
    m_small = small;
    // The whole cache goes, painted icons included, and the images are then taken again from the
    // new lists.
    m_iconCache.clear();
    KeyedListModel::takeAllImages(*this);
    if (!m_model->rows.empty())
        emit m_model->dataChanged(m_model->index(0, 0), m_model->index(count() - 1, 0),
                                  {Qt::DecorationRole});
}

void KeyedList::setIconNamer(IconNamer namer, IconPainter painter) {
    m_iconNamer = std::move(namer);
    m_iconPainter = std::move(painter);
    // The icons made so far go; the images taken from the image lists stay.
    for (auto it = m_iconCache.begin(); it != m_iconCache.end();)
        it = it.key().startsWith(kImage) ? std::next(it) : m_iconCache.erase(it);
    for (const auto& row : m_model->rows)
        row->iconsNamed = 0;
    if (!m_model->rows.empty())
        emit m_model->dataChanged(m_model->index(0, 0), m_model->index(count() - 1, 0),
                                  {Qt::DecorationRole});
}

// Report shows the tree. Any other view shows the list view: icon mode for Icon and list mode
// otherwise, with top-to-bottom flow only for List.
void KeyedList::setView(View view) {
    m_view = view;
    auto* icons = static_cast<QListView*>(m_icons);
    icons->setViewMode(view == View::Icon ? QListView::IconMode : QListView::ListMode);
    icons->setFlow(view == View::List ? QListView::TopToBottom : QListView::LeftToRight);
    m_stack->setCurrentWidget(view == View::Report ? m_report : m_icons);
    // Large or small images now.
    if (!m_model->rows.empty())
        emit m_model->dataChanged(m_model->index(0, 0), m_model->index(count() - 1, 0),
                                  {Qt::DecorationRole});
}

QAbstractItemView* KeyedList::shownView() const {
    return m_view == View::Report ? m_report : m_icons;
}

// Column keys are compared exactly; an unknown key raises the not-found error.
int KeyedList::columnIndex(const QString& key) const {
    for (size_t c = 0; c < m_model->columns.size(); ++c)
        if (m_model->columns[c].key == key)
            return int(c);
    notFound();
}

void KeyedList::addColumn(const QString& key, const QString& text, int width, Align align) {
    // The duplicate check runs before the model changes, so a refused column leaves nothing
    // behind.
    for (const KeyedListModel::Column& c : m_model->columns)
        if (c.key == key)
            notUnique();
    m_model->addColumn({key, text, width, align});
    setColumnWidth(key, width);
}

QStringList KeyedList::columnKeys() const {
    QStringList keys;
    for (const KeyedListModel::Column& c : m_model->columns)
        keys << c.key;
    return keys;
}

QString KeyedList::columnText(const QString& key) const {
    return m_model->columns[size_t(columnIndex(key))].text;
}

void KeyedList::setColumnText(const QString& key, const QString& text) {
    const int c = columnIndex(key);
    m_model->columns[size_t(c)].text = text;
    emit m_model->headerDataChanged(Qt::Horizontal, c, c);
}

int KeyedList::columnWidth(const QString& key) const {
    return m_model->columns[size_t(columnIndex(key))].width;
}

KeyedList::Align KeyedList::columnAlignment(const QString& key) const {
    return m_model->columns[size_t(columnIndex(key))].align;
}

void KeyedList::setColumnWidth(const QString& key, int width) {
    const int c = columnIndex(key);
    m_model->columns[size_t(c)].width = width;
    auto* tree = static_cast<QTreeView*>(m_report);
    // A width of 0 or less hides the column, while the stored width keeps the given value.
    tree->setColumnHidden(c, width <= 0);
    if (width > 0)
        tree->setColumnWidth(c, twipsToPixels(width));
}

void KeyedList::clearColumns() {
    m_model->clearColumns();
    // Column 0 remains as the placeholder and is shown again, even if it was hidden before.
    static_cast<QTreeView*>(m_report)->setColumnHidden(0, false);
}

ListItem KeyedList::addItem(const QString& key, const QString& text, const QString& largeIcon,
                            const QString& smallIcon) {
    // Empty keys are allowed and may repeat; only non-empty keys go into m_keys and are checked
    // for uniqueness.
    if (!key.isEmpty() && m_keys.contains(key))
        notUnique();
    auto row = std::make_unique<KeyedRow>();
    row->key = key;
    row->text = text;
    row->largeIcon = largeIcon;
    row->smallIcon = smallIcon;
    KeyedRow* added = row.get();
    // Images are taken before the append, so the views' first paint of the row finds them.
    KeyedListModel::takeImages(*this, *added);
    m_model->append(std::move(row));
    if (!key.isEmpty())
        m_keys.insert(key, added);
    return ListItem(this, added);
}

ListItem KeyedList::findItem(const QString& key) {
    // A missing key looks up a null row, so the handle is null; item() turns that into an error.
    return ListItem(this, m_keys.value(key));
}

ListItem KeyedList::item(const QString& key) {
    const ListItem found = findItem(key);
    if (found.isNull())
        notFound();
    return found;
}

ListItem KeyedList::itemAt(int index) {
    // Indexes are 0-based, and an index outside 0 to count() - 1 raises a subscript error.
    if (index < 0 || index >= count())
        raiseError(VbErr::SubscriptRange);
    return ListItem(this, m_model->rows[size_t(index)].get());
}

int KeyedList::indexOf(const ListItem& item) const {
    // Returns -1 for a null handle or for an item of another list.
    return item.m_list == this && item.m_row ? item.m_row->index : -1;
}

int KeyedList::count() const {
    return int(m_model->rows.size());
}

void KeyedList::removeItem(const QString& key) {
    const ListItem found = item(key);
    // item() raises the error for a missing key before any removal.
    removeItemAt(found.m_row->index);
}

void KeyedList::removeItemAt(int index) {
    KeyedRow* row = itemAt(index).m_row;
    if (!row->key.isEmpty())
        m_keys.remove(row->key);
    // Removing the row under edit clears m_editing, so endLabelEdit then returns without touching
    // it.
    if (m_editing == row)
        m_editing = nullptr;
    m_model->removeAt(index);
}

void KeyedList::clearItems() {
    // The key map and edit state are cleared even when there are no rows.
    m_editing = nullptr;
    m_keys.clear();
    if (m_model->rows.empty())
        return;
    bulkChange([this] { m_model->rows.clear(); });
}

void KeyedList::bulkChange(const std::function<void()>& change) {
    // A reset forgets the header's sections: keep their sizes and hidden states.
    QHeaderView* header = static_cast<QTreeView*>(m_report)->header();
    QList<QPair<int, bool>> sections;
    // Section sizes and hidden states are saved per header section before the reset.
    for (int c = 0; c < header->count(); ++c)
        sections.append({header->sectionSize(c), header->isSectionHidden(c)});
    m_model->beginResetModel();
    change();
    m_model->endResetModel();
    // Only sections present both before and after the change are restored.
    for (int c = 0; c < sections.size() && c < header->count(); ++c) {
        header->resizeSection(c, sections[c].first);
        header->setSectionHidden(c, sections[c].second);
    }
}

QList<ListItem> KeyedList::selectedItems() {
    QList<ListItem> result;
    // Rows come back in selection order and are then sorted into list order by index.
    const QModelIndexList rows = m_report->selectionModel()->selectedRows();
    result.reserve(rows.size());
    for (const QModelIndex& index : rows)
        result << ListItem(this, rowAt(index));
    std::sort(result.begin(), result.end(),
              [](const ListItem& a, const ListItem& b) { return a.m_row->index < b.m_row->index; });
    return result;
}

ListItem KeyedList::selectedItem() {
    // Uses the current index, which may not be selected; with no current index the handle is null.
    return ListItem(this, rowAt(m_report->selectionModel()->currentIndex()));
}

ListItem KeyedList::hitTest(float x, float y) {
    // x and y are twips, converted to pixels and tested against the shown view. Empty space gives
    // a null handle.
    return ListItem(this, rowAt(shownView()->indexAt(QPoint(twipsToPixels(x), twipsToPixels(y)))));
}

QString KeyedList::iconName(const ListItem& item) const {
    if (!m_iconNamer || item.isNull())
        return {};
    const KeyedRow& row = *item.m_row;
    // The Icon view names from the large key into slot 1; every other view names from the small
    // key into slot 0.
    const int which = m_view == View::Icon ? 1 : 0;
    // Each slot is cached until iconsNamed is cleared by rowChanged, a text edit, fill or
    // setIconNamer.
    if (!(row.iconsNamed & (1 << which))) {
        row.iconNames[which] = m_iconNamer(item, which == 1 ? row.largeIcon : row.smallIcon);
        row.iconsNamed |= uint8_t(1 << which);
    }
    return row.iconNames[which];
}

QIcon KeyedList::iconOf(const KeyedRow& row) const {
    const bool large = m_view == View::Icon;
    const QString prefix = large ? kLargeImage : kSmallImage;
    // A name is asked for only when a painter is set, so without one the row's image key alone
    // decides.
    const QString named =
        m_iconPainter
            ? iconName(ListItem(const_cast<KeyedList*>(this), const_cast<KeyedRow*>(&row)))
            : QString();
    const QString iconKey = large ? row.largeIcon : row.smallIcon;
    const auto image = m_iconCache.constFind(prefix + iconKey);
    // A row with neither a name nor a taken image gets no icon.
    if (named.isEmpty() && (iconKey.isEmpty() || image == m_iconCache.constEnd()))
        return QIcon();
    // In the report view, a row with small key "doc" caches under "S:doc", or "SG:doc" when
    // ghosted. A painted name "folder" caches under "S:*folder".
    const QString cacheKey = (large ? QStringLiteral("L") : QStringLiteral("S")) +
                             (row.ghosted ? QStringLiteral("G:") : QStringLiteral(":")) +
                             (named.isEmpty() ? iconKey : QStringLiteral("*") + named);
    if (const auto cached = m_iconCache.constFind(cacheKey); cached != m_iconCache.constEnd())
        return cached.value();
    // The size comes from the bare prefix entry, capped at 256 by 256. Without an image list that
    // entry is empty, so the painter gets 16 by 16.
    const QSize size = m_iconCache.value(prefix).actualSize(QSize(256, 256));
    const QPixmap pixmap = named.isEmpty()
                               ? image.value().pixmap(size)
                               : m_iconPainter(named, size.isEmpty() ? QSize(16, 16) : size);
    QIcon icon(pixmap);
    if (row.ghosted) {
        // The ghosted look: the disabled rendering, faded to well under half strength, so a
        // cut row stands out from its neighbours whatever the theme's disabled icons look like.
        const QPixmap disabled = icon.pixmap(pixmap.size(), QIcon::Disabled);
        QPixmap faded(disabled.size());
        faded.setDevicePixelRatio(disabled.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.4);
        painter.drawPixmap(0, 0, disabled);
        painter.end();
        icon = QIcon(faded);
    }
    // Ghosted and plain icons have different cache keys, so toggling ghosting reuses each one.
    m_iconCache.insert(cacheKey, icon);
    return icon;
}

// All rows go in under one model reset. Keys are entered into m_keys as each row is added, so a
// repeated key is caught whether it clashes with an earlier row in the batch or with one already
// in the list.
void KeyedList::addItems(const QList<ListRowData>& rows) {
    if (rows.isEmpty())
        return;
    // The error is kept and thrown only after bulkChange returns, so endResetModel always runs.
    // Rows added before the duplicate stay in the list.
    std::optional<VbError> failed;
    bulkChange([&] {
        m_model->rows.reserve(m_model->rows.size() + size_t(rows.size()));
        for (const ListRowData& data : rows) {
            if (!data.key.isEmpty() && m_keys.contains(data.key)) {
                failed = VbError(CommonControlError::KeyNotUnique,
                                 QStringLiteral("Key is not unique in collection"));
                return;
            }
            auto row = std::make_unique<KeyedRow>();
            row->fill(data);
            KeyedListModel::takeImages(*this, *row);
            row->index = int(m_model->rows.size());
            if (!data.key.isEmpty())
                m_keys.insert(data.key, row.get());
            m_model->rows.push_back(std::move(row));
        }
    });
    if (failed)
        throw *failed;
}

void KeyedList::replaceItem(int index, const ListRowData& data) {
    KeyedRow* row = itemAt(index).m_row;
    const QString oldKey = row->key;
    // A row may keep its own key; only a key held by another row is refused, and it is refused
    // before anything changes.
    if (!data.key.isEmpty() && data.key != oldKey && m_keys.contains(data.key))
        notUnique();
    if (!oldKey.isEmpty())
        m_keys.remove(oldKey);
    // fill does not touch checked, but it is saved and restored so the row keeps its check.
    const bool checked = row->checked;
    row->fill(data);
    row->checked = checked;
    if (!data.key.isEmpty())
        m_keys.insert(data.key, row);
    rowChanged(row);
}

// Bit 1 of shift selects the range from the current row to the target, and bit 2 adds to the
// selection instead of replacing it. For example, shift 1 with current row 2 and target 5 selects
// rows 2 to 5 alone.
void KeyedList::setSelectedItem(const ListItem& item, int shift) {
    QItemSelectionModel* selection = m_report->selectionModel();
    if (item.isNull()) {
        // A null item clears only the current index and leaves the selection as it is.
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex target = m_model->index(item.m_row->index, 0);
    if (shift & 1) {
        const QModelIndex anchor = selection->currentIndex();
        const int from = anchor.isValid() ? anchor.row() : target.row();
        const QItemSelection range(m_model->index(qMin(from, target.row()), 0),
                                   m_model->index(qMax(from, target.row()), 0));
        const auto mode =
            (shift & 2) ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
        selection->select(range, mode | QItemSelectionModel::Rows);
        selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        return;
    }
    const auto mode =
        (shift & 2) ? QItemSelectionModel::Toggle : QItemSelectionModel::ClearAndSelect;
    selection->setCurrentIndex(target, mode | QItemSelectionModel::Rows);
}

void KeyedList::clearSelection() {
    m_report->selectionModel()->clearSelection();
}

void KeyedList::setCheckboxes(bool on) {
    // Turning checkboxes on or off unchecks every row, and no ItemCheck is raised because the
    // flags are set directly.
    m_checkboxes = on;
    for (const auto& row : m_model->rows)
        row->checked = false;
    if (!m_model->rows.empty())
        emit m_model->dataChanged(m_model->index(0, 0), m_model->index(count() - 1, 0));
}

void KeyedList::toggleCheck(const ListItem& item) {
    // Does nothing without checkboxes, for a null handle, or for an item of another list.
    if (!m_checkboxes || item.isNull() || item.m_list != this)
        return;
    // Through the model, as the view's own toggle goes: that raises ItemCheck.
    m_model->setData(m_model->index(item.m_row->index, 0),
                     item.m_row->checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void KeyedList::setHeaderVisible(bool on) {
    static_cast<QTreeView*>(m_report)->setHeaderHidden(!on);
}

bool KeyedList::headerVisible() const {
    return !static_cast<QTreeView*>(m_report)->isHeaderHidden();
}

void KeyedList::setMultiSelect(bool on) {
    // Multi-select uses extended selection and single select otherwise, set on both views.
    for (QAbstractItemView* v : {m_report, m_icons})
        v->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                               : QAbstractItemView::SingleSelection);
}

void KeyedList::sortItems(const QString& columnKey, bool ascending) {
    // An unknown column key raises the not-found error before any row moves.
    m_model->sortBy(columnIndex(columnKey), ascending);
}

void KeyedList::reorderItems(const std::vector<int>& order) {
    const size_t n = m_model->rows.size();
    std::vector<bool> seen(n, false);
    bool permutation = order.size() == n;
    // order must have one entry per row, each in range and none repeated. For 3 rows, [2, 0, 1]
    // passes, while [0, 0, 1] or [0, 1] raises InvalidCall.
    for (size_t k = 0; permutation && k < n; ++k) {
        const int from = order[k];
        permutation = from >= 0 && size_t(from) < n && !seen[size_t(from)];
        if (permutation)
            seen[size_t(from)] = true;
    }
    if (!permutation)
        raiseError(VbErr::InvalidCall);
    // An empty list has nothing to move, so no layout change is signalled.
    if (n > 0)
        m_model->permute(order);
}

bool KeyedList::startLabelEdit(const ListItem& item) {
    if (item.isNull())
        return false;
    bool cancel = false;
    // The handler may set cancel to refuse the edit.
    emit BeforeLabelEdit(item, cancel);
    if (cancel || indexOf(item) < 0)
        return false;
    QAbstractItemView* view = shownView();
    // m_editing is set before edit(), because flags() marks only that row editable.
    m_editing = item.m_row;
    m_editOldText = item.m_row->text;
    const QModelIndex index = m_model->index(item.m_row->index, 0);
    view->setCurrentIndex(index);
    view->edit(index);
    return true;
}

// Runs when the delegate closes its editor. On a commit, setData has already stored the new text.
void KeyedList::endLabelEdit(QAbstractItemDelegate::EndEditHint hint) {
    if (!m_editing)
        return;
    KeyedRow* row = m_editing;
    // m_editing is cleared first, so the row stops being editable and a second close returns at
    // once.
    m_editing = nullptr;
    const QPersistentModelIndex index(m_model->index(row->index, 0));
    const QString oldText = m_editOldText;
    // RevertModelCache, the Esc path, committed nothing, so the text is still the old one.
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        emit LabelEditCancelled(ListItem(this, row));
        return;
    }
    bool cancel = false;
    emit AfterLabelEdit(ListItem(this, row), row->text, cancel);
    // The handler may have listed the folder again: the row is then gone.
    if (cancel && index.isValid())
        ListItem(this, rowAt(index)).setText(oldText);
}

QWidget* KeyedList::labelEditor() const {
    if (!m_editing)
        return nullptr;
    // Returns the first visible line edit in the shown view's viewport, or null when there is
    // none.
    for (QLineEdit* editor : shownView()->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}
