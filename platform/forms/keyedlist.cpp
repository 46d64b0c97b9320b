#include "platform/forms/keyedlist.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/mouse.h"
#include "platform/gdi/colors.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace {

enum Role {
    KeyRole = Qt::UserRole,
    TagRole,
    LargeIconRole,
    SmallIconRole,
    SubItemsRole, // QVariantList of QStringList{key, text, tag}
    GhostedRole,
    ForeColorRole,
    CheckedRole, // the state last reported, to tell a toggle from other changes of the row
    SortRole,
};

// The item model with its reset brackets open to the list, which tells the views of a bulk
// change once instead of once per row.
class KeyedModel : public QStandardItemModel {
public:
    using QStandardItemModel::beginResetModel;
    using QStandardItemModel::endResetModel;
    using QStandardItemModel::QStandardItemModel;
};

QVariantList subItemsValue(const QList<ListRowData::SubItem>& subs) {
    QVariantList list;
    list.reserve(subs.size());
    for (const ListRowData::SubItem& s : subs)
        list.append(QStringList{s.key, s.text, s.tag, s.toolTip});
    return list;
}

[[noreturn]] void notFound() {
    raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
}
[[noreturn]] void notUnique() {
    raiseError(CommonControlError::KeyNotUnique, QStringLiteral("Key is not unique in collection"));
}

// A view that tells its list about pointer and key events around its own handling.
template <class Base> class EventView : public Base {
public:
    std::function<void(QMouseEvent*)> beforePress, afterPress, afterRelease, move;
    std::function<void(QKeyEvent*)> key;
    std::function<void()> doubleClick;

protected:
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

// ---- ListItem ----

QString ListItem::key() const {
    return m_row->data(KeyRole).toString();
}
QString ListItem::text() const {
    return m_row->text();
}
void ListItem::setText(const QString& text) {
    m_row->setText(text);
}
QString ListItem::tag() const {
    return m_row->data(TagRole).toString();
}
void ListItem::setTag(const QString& tag) {
    m_row->setData(tag, TagRole);
}
QString ListItem::toolTipText() const {
    return m_row->toolTip();
}
void ListItem::setToolTipText(const QString& text) {
    m_row->setToolTip(text);
    m_list->syncRow(m_row);
}
uint32_t ListItem::foreColor() const {
    return m_row->data(ForeColorRole).toUInt();
}
void ListItem::setForeColor(uint32_t bgr) {
    m_row->setData(bgr, ForeColorRole);
    m_list->syncRow(m_row);
}
bool ListItem::ghosted() const {
    return m_row->data(GhostedRole).toBool();
}
void ListItem::setGhosted(bool on) {
    if (ghosted() == on)
        return;
    m_row->setData(on, GhostedRole);
    // The mark changes the row's icon and, without a colour of its own, its text colour; the
    // cells stay as they are.
    m_row->setIcon(m_list->iconOf(m_row));
    if (m_row->data(ForeColorRole).isValid())
        return;
    if (on)
        m_row->setForeground(m_list->palette().color(QPalette::Disabled, QPalette::Text));
    else
        m_row->setData(QVariant(), Qt::ForegroundRole);
}
QString ListItem::smallIcon() const {
    return m_row->data(SmallIconRole).toString();
}
QString ListItem::icon() const {
    return m_row->data(LargeIconRole).toString();
}
void ListItem::setIcons(const QString& largeKey, const QString& smallKey) {
    m_row->setData(largeKey, LargeIconRole);
    m_row->setData(smallKey, SmallIconRole);
    m_list->syncRow(m_row);
}

bool ListItem::selected() const {
    return m_list->m_report->selectionModel()->isRowSelected(m_row->row(), QModelIndex());
}

bool ListItem::checked() const {
    return m_row->checkState() == Qt::Checked;
}

void ListItem::setChecked(bool on) {
    const QScopedValueRollback quiet(m_list->m_settingCheck, true);
    m_row->setData(on, CheckedRole);
    m_row->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void ListItem::setSelected(bool on) {
    m_list->m_report->selectionModel()->select(
        m_row->index(), (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                            QItemSelectionModel::Rows);
}

int ListItem::subIndex(const QString& key) const {
    const QVariantList subs = m_row->data(SubItemsRole).toList();
    for (int i = 0; i < subs.size(); ++i)
        if (subs[i].toStringList().value(0) == key)
            return i;
    notFound();
}

bool ListItem::hasSubItem(const QString& key) const {
    for (const QVariant& sub : m_row->data(SubItemsRole).toList())
        if (sub.toStringList().value(0) == key)
            return true;
    return false;
}

QString ListItem::subItemKey(int index) const {
    const QVariantList subs = m_row->data(SubItemsRole).toList();
    if (index < 0 || index >= subs.size())
        raiseError(VbErr::SubscriptRange);
    return subs[index].toStringList().value(0);
}

int ListItem::subItemCount() const {
    return int(m_row->data(SubItemsRole).toList().size());
}

void ListItem::addSubItem(const QString& key, const QString& text, const QString& tag) {
    if (hasSubItem(key))
        notUnique();
    QVariantList subs = m_row->data(SubItemsRole).toList();
    subs.append(QStringList{key, text, tag});
    m_row->setData(subs, SubItemsRole);
    m_list->syncRow(m_row);
}

QString ListItem::subItemText(const QString& key) const {
    return m_row->data(SubItemsRole).toList()[subIndex(key)].toStringList()[1];
}

QString ListItem::subItemTag(const QString& key) const {
    return m_row->data(SubItemsRole).toList()[subIndex(key)].toStringList()[2];
}

void ListItem::setSubItemText(const QString& key, const QString& text) {
    QVariantList subs = m_row->data(SubItemsRole).toList();
    QStringList sub = subs[subIndex(key)].toStringList();
    sub[1] = text;
    subs[subIndex(key)] = sub;
    m_row->setData(subs, SubItemsRole);
    m_list->syncRow(m_row);
}

void ListItem::setSubItemTag(const QString& key, const QString& tag) {
    QVariantList subs = m_row->data(SubItemsRole).toList();
    QStringList sub = subs[subIndex(key)].toStringList();
    sub[2] = tag;
    subs[subIndex(key)] = sub;
    m_row->setData(subs, SubItemsRole);
}

QString ListItem::subItemToolTipText(const QString& key) const {
    return m_row->data(SubItemsRole).toList()[subIndex(key)].toStringList().value(3);
}

void ListItem::setSubItemToolTipText(const QString& key, const QString& text) {
    QVariantList subs = m_row->data(SubItemsRole).toList();
    const int index = subIndex(key);
    QStringList sub = subs[index].toStringList();
    while (sub.size() < 4)
        sub.append(QString());
    sub[3] = text;
    subs[index] = sub;
    m_row->setData(subs, SubItemsRole);
    m_list->syncRow(m_row);
}

// ---- KeyedList ----

KeyedList::KeyedList(QWidget* parent)
    : QWidget(parent), m_model(new KeyedModel(this)), m_stack(new QStackedWidget(this)) {
    auto* report = new EventView<QTreeView>;
    report->setRootIsDecorated(false);
    report->setUniformRowHeights(true);
    report->setSortingEnabled(false); // rows come sorted; the header only reports clicks
    report->header()->setSectionsClickable(true);
    connect(report->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < m_columnKeys.size())
            emit ColumnClick(m_columnKeys[section]);
    });
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* changed) {
        if (m_checkboxes && changed->column() == 0 &&
            changed->data(CheckedRole).toBool() != (changed->checkState() == Qt::Checked)) {
            changed->setData(changed->checkState() == Qt::Checked, CheckedRole);
            if (!m_settingCheck)
                emit ItemCheck(ListItem(this, changed));
            return;
        }
    });
    auto* icons = new EventView<QListView>;
    icons->setResizeMode(QListView::Adjust);
    icons->setWrapping(true);
    m_report = report;
    m_icons = icons;
    for (QAbstractItemView* v : {m_report, m_icons}) {
        v->setModel(m_model);
        // The editor closes after its text was committed (Enter, focus leaving) or without it
        // (Esc); either way the edit ends here.
        connect(v->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { endLabelEdit(hint); });
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setMouseTracking(true);
        m_stack->addWidget(v);
    }
    m_icons->setSelectionModel(m_report->selectionModel());
    auto wire = [this](auto* v) {
        v->beforePress = [this](QMouseEvent* e) {
            const MouseArgs a = mouseArgs(e);
            emit MouseDown(a.button, a.shift, a.x, a.y);
        };
        v->afterPress = [this, v](QMouseEvent* e) {
            const QModelIndex index = v->indexAt(e->position().toPoint());
            if (index.isValid())
                emit ItemClick(ListItem(this, m_model->item(index.row(), 0)));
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
    m_model->setColumnCount(1);
    setView(View::Report);
}

KeyedList::~KeyedList() = default;

void KeyedList::setImageLists(const ImageList* large, const ImageList* small) {
    m_large = large;
    m_small = small;
    m_ghostedIcons.clear();
    for (int r = 0; r < m_model->rowCount(); ++r)
        syncRow(m_model->item(r, 0));
}

void KeyedList::setView(View view) {
    m_view = view;
    auto* icons = static_cast<QListView*>(m_icons);
    icons->setViewMode(view == View::Icon ? QListView::IconMode : QListView::ListMode);
    icons->setFlow(view == View::List ? QListView::TopToBottom : QListView::LeftToRight);
    m_stack->setCurrentWidget(view == View::Report ? m_report : m_icons);
    for (int r = 0; r < m_model->rowCount(); ++r)
        syncRow(m_model->item(r, 0));
}

QAbstractItemView* KeyedList::shownView() const {
    return m_view == View::Report ? m_report : m_icons;
}

int KeyedList::columnIndex(const QString& key) const {
    const qsizetype i = m_columnKeys.indexOf(key);
    if (i < 0)
        notFound();
    return int(i);
}

void KeyedList::addColumn(const QString& key, const QString& text, int width, Align align) {
    if (m_columnKeys.contains(key))
        notUnique();
    m_columnKeys << key;
    const int c = int(m_columnKeys.size()) - 1;
    m_model->setColumnCount(qMax(1, int(m_columnKeys.size())));
    auto* header = new QStandardItem(text);
    const Qt::Alignment flags = align == Align::Right    ? Qt::AlignRight
                                : align == Align::Center ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
    header->setTextAlignment(flags | Qt::AlignVCenter);
    m_model->setHorizontalHeaderItem(c, header);
    setColumnWidth(key, width);
    for (int r = 0; r < m_model->rowCount(); ++r)
        syncRow(m_model->item(r, 0));
}

QStringList KeyedList::columnKeys() const {
    return m_columnKeys;
}

QString KeyedList::columnText(const QString& key) const {
    return m_model->horizontalHeaderItem(columnIndex(key))->text();
}

void KeyedList::setColumnText(const QString& key, const QString& text) {
    m_model->horizontalHeaderItem(columnIndex(key))->setText(text);
}

int KeyedList::columnWidth(const QString& key) const {
    return m_model->horizontalHeaderItem(columnIndex(key))->data(Qt::UserRole).toInt();
}

KeyedList::Align KeyedList::columnAlignment(const QString& key) const {
    const Qt::Alignment a = m_model->horizontalHeaderItem(columnIndex(key))->textAlignment();
    return (a & Qt::AlignRight)     ? Align::Right
           : (a & Qt::AlignHCenter) ? Align::Center
                                    : Align::Left;
}

void KeyedList::setColumnWidth(const QString& key, int width) {
    const int c = columnIndex(key);
    m_model->horizontalHeaderItem(c)->setData(width, Qt::UserRole);
    auto* tree = static_cast<QTreeView*>(m_report);
    tree->setColumnHidden(c, width <= 0);
    if (width > 0)
        tree->setColumnWidth(c, twipsToPixels(width));
}

void KeyedList::clearColumns() {
    m_columnKeys.clear();
    m_model->setColumnCount(1);
    m_model->setHorizontalHeaderItem(0, new QStandardItem);
}

ListItem KeyedList::addItem(const QString& key, const QString& text, const QString& largeIcon,
                            const QString& smallIcon) {
    if (!key.isEmpty() && m_keys.contains(key))
        notUnique();
    auto* row = new QStandardItem(text);
    row->setEditable(false);
    row->setData(key, KeyRole);
    row->setData(largeIcon, LargeIconRole);
    row->setData(smallIcon, SmallIconRole);
    if (m_checkboxes) {
        row->setCheckable(true);
        row->setData(false, CheckedRole);
        row->setCheckState(Qt::Unchecked);
    }
    m_model->appendRow(row);
    if (!key.isEmpty())
        m_keys.insert(key, row);
    syncRow(row);
    return ListItem(this, row);
}

ListItem KeyedList::findItem(const QString& key) {
    return ListItem(this, m_keys.value(key));
}

ListItem KeyedList::item(const QString& key) {
    const ListItem found = findItem(key);
    if (found.isNull())
        notFound();
    return found;
}

ListItem KeyedList::itemAt(int index) {
    if (index < 0 || index >= m_model->rowCount())
        raiseError(VbErr::SubscriptRange);
    return ListItem(this, m_model->item(index, 0));
}

int KeyedList::indexOf(const ListItem& item) const {
    return item.m_list == this && item.m_row ? item.m_row->row() : -1;
}

int KeyedList::count() const {
    return m_model->rowCount();
}

void KeyedList::removeItem(const QString& key) {
    const ListItem found = item(key);
    m_keys.remove(key);
    if (m_editing == found.m_row)
        m_editing = nullptr;
    m_model->removeRow(found.m_row->row());
}

void KeyedList::removeItemAt(int index) {
    QStandardItem* row = itemAt(index).m_row;
    const QString key = row->data(KeyRole).toString();
    if (!key.isEmpty())
        m_keys.remove(key);
    if (m_editing == row)
        m_editing = nullptr;
    m_model->removeRow(index);
}

void KeyedList::clearItems() {
    m_editing = nullptr;
    m_keys.clear();
    if (m_model->rowCount() == 0)
        return;
    bulkChange([this] { m_model->removeRows(0, m_model->rowCount()); });
}

void KeyedList::bulkChange(const std::function<void()>& change) {
    auto* model = static_cast<KeyedModel*>(m_model);
    // A reset forgets the header's sections: keep their sizes and hidden states.
    QHeaderView* header = static_cast<QTreeView*>(m_report)->header();
    QList<QPair<int, bool>> sections;
    for (int c = 0; c < header->count(); ++c)
        sections.append({header->sectionSize(c), header->isSectionHidden(c)});
    model->beginResetModel();
    {
        const QSignalBlocker quiet(model);
        change();
    }
    model->endResetModel();
    for (int c = 0; c < sections.size() && c < header->count(); ++c) {
        header->resizeSection(c, sections[c].first);
        header->setSectionHidden(c, sections[c].second);
    }
}

QList<ListItem> KeyedList::selectedItems() {
    QList<ListItem> result;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_report->selectionModel()->isRowSelected(r, QModelIndex()))
            result << ListItem(this, m_model->item(r, 0));
    return result;
}

ListItem KeyedList::selectedItem() {
    const QModelIndex current = m_report->selectionModel()->currentIndex();
    return current.isValid() ? ListItem(this, m_model->item(current.row(), 0)) : ListItem();
}

ListItem KeyedList::hitTest(float x, float y) {
    const QModelIndex index = shownView()->indexAt(QPoint(twipsToPixels(x), twipsToPixels(y)));
    return index.isValid() ? ListItem(this, m_model->item(index.row(), 0)) : ListItem();
}

QIcon KeyedList::iconOf(const QStandardItem* row) const {
    const bool large = m_view == View::Icon;
    const QString iconKey = row->data(large ? LargeIconRole : SmallIconRole).toString();
    const ImageList* images = large ? m_large : m_small;
    if (!images || iconKey.isEmpty() || !images->contains(iconKey))
        return QIcon();
    const QPixmap pixmap = images->image(iconKey);
    if (!row->data(GhostedRole).toBool())
        return QIcon(pixmap);
    const QString cacheKey = (large ? QStringLiteral("L:") : QStringLiteral("S:")) + iconKey;
    if (const auto cached = m_ghostedIcons.constFind(cacheKey); cached != m_ghostedIcons.constEnd())
        return cached.value();
    // The ghosted look: the disabled rendering, faded to well under half strength, so a cut
    // row stands out from its neighbours whatever the theme's disabled icons look like.
    const QPixmap disabled = QIcon(pixmap).pixmap(pixmap.size(), QIcon::Disabled);
    QPixmap faded(disabled.size());
    faded.setDevicePixelRatio(disabled.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.4);
    painter.drawPixmap(0, 0, disabled);
    painter.end();
    const QIcon icon(faded);
    m_ghostedIcons.insert(cacheKey, icon);
    return icon;
}

void KeyedList::syncRow(QStandardItem* row) {
    row->setIcon(iconOf(row));
    if (row->data(ForeColorRole).isValid())
        row->setForeground(colorFromBgr(row->data(ForeColorRole).toUInt()));
    else if (row->data(GhostedRole).toBool())
        row->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    else
        row->setData(QVariant(), Qt::ForegroundRole);
    // Sub-item n shows under column n + 1; the row's tool tip shows over each of its cells.
    const QVariantList subs = row->data(SubItemsRole).toList();
    const QString toolTip = row->toolTip();
    for (int c = 1; c < m_model->columnCount(); ++c) {
        const QStringList sub = c - 1 < subs.size() ? subs[c - 1].toStringList() : QStringList();
        const QString text = sub.value(1);
        const QString cellTip = sub.value(3);
        QStandardItem* cell = m_model->item(row->row(), c);
        if (!cell) {
            cell = new QStandardItem;
            cell->setEditable(false);
            m_model->setItem(row->row(), c, cell);
        }
        cell->setText(text);
        cell->setToolTip(cellTip.isEmpty() ? toolTip : cellTip);
        if (QStandardItem* header = m_model->horizontalHeaderItem(c))
            cell->setTextAlignment(header->textAlignment());
    }
}

void KeyedList::fillRow(QStandardItem* row, const ListRowData& data) {
    row->setText(data.text);
    row->setData(data.key, KeyRole);
    row->setData(data.tag, TagRole);
    row->setData(data.largeIcon, LargeIconRole);
    row->setData(data.smallIcon, SmallIconRole);
    row->setData(subItemsValue(data.subItems), SubItemsRole);
    row->setData(QVariant(), GhostedRole);
    row->setData(data.foreColor ? QVariant(*data.foreColor) : QVariant(), ForeColorRole);
    row->setToolTip(data.toolTip);
}

void KeyedList::addItems(const QList<ListRowData>& rows) {
    if (rows.isEmpty())
        return;
    QHash<QString, QIcon> icons;
    const int columns = m_model->columnCount();
    QList<Qt::Alignment> alignments;
    for (int c = 0; c < columns; ++c) {
        const QStandardItem* h = m_model->horizontalHeaderItem(c);
        alignments.append(h ? h->textAlignment() : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    std::optional<VbError> failed;
    bulkChange([&] {
        for (const ListRowData& data : rows) {
            if (!data.key.isEmpty() && m_keys.contains(data.key)) {
                failed = VbError(CommonControlError::KeyNotUnique,
                                 QStringLiteral("Key is not unique in collection"));
                return;
            }
            auto* row = new QStandardItem;
            row->setEditable(false);
            if (m_checkboxes) {
                row->setCheckable(true);
                row->setData(false, CheckedRole);
                row->setCheckState(Qt::Unchecked);
            }
            fillRow(row, data);
            const QString& iconKey = m_view == View::Icon ? data.largeIcon : data.smallIcon;
            auto icon = icons.find(iconKey);
            if (icon == icons.end())
                icon = icons.insert(iconKey, iconOf(row));
            row->setIcon(*icon);
            if (data.foreColor)
                row->setForeground(colorFromBgr(*data.foreColor));
            QList<QStandardItem*> cells;
            cells.reserve(columns);
            cells.append(row);
            for (int c = 1; c < columns; ++c) {
                auto* cell = new QStandardItem(
                    c - 1 < data.subItems.size() ? data.subItems[c - 1].text : QString());
                cell->setEditable(false);
                if (!data.toolTip.isEmpty())
                    cell->setToolTip(data.toolTip);
                if (alignments[c] != (Qt::AlignLeft | Qt::AlignVCenter))
                    cell->setTextAlignment(alignments[c]);
                cells.append(cell);
            }
            m_model->appendRow(cells);
            if (!data.key.isEmpty())
                m_keys.insert(data.key, row);
        }
    });
    if (failed)
        throw *failed;
}

void KeyedList::replaceItem(int index, const ListRowData& data) {
    QStandardItem* row = itemAt(index).m_row;
    const QString oldKey = row->data(KeyRole).toString();
    if (!data.key.isEmpty() && data.key != oldKey && m_keys.contains(data.key))
        notUnique();
    if (!oldKey.isEmpty())
        m_keys.remove(oldKey);
    fillRow(row, data);
    if (!data.key.isEmpty())
        m_keys.insert(data.key, row);
    syncRow(row);
}

void KeyedList::setSelectedItem(const ListItem& item, int shift) {
    QItemSelectionModel* selection = m_report->selectionModel();
    if (item.isNull()) {
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex target = item.m_row->index();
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
    m_checkboxes = on;
    const QScopedValueRollback quiet(m_settingCheck, true);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStandardItem* row = m_model->item(r, 0);
        row->setCheckable(on);
        row->setData(false, CheckedRole);
        row->setData(on ? QVariant(Qt::Unchecked) : QVariant(), Qt::CheckStateRole);
    }
}

void KeyedList::toggleCheck(const ListItem& item) {
    if (!m_checkboxes || item.isNull() || item.m_list != this)
        return;
    // Through the model, as the view's own toggle goes: itemChanged raises ItemCheck.
    item.m_row->setCheckState(item.m_row->checkState() == Qt::Checked ? Qt::Unchecked
                                                                      : Qt::Checked);
}

void KeyedList::setHeaderVisible(bool on) {
    static_cast<QTreeView*>(m_report)->setHeaderHidden(!on);
}

bool KeyedList::headerVisible() const {
    return !static_cast<QTreeView*>(m_report)->isHeaderHidden();
}

void KeyedList::setMultiSelect(bool on) {
    for (QAbstractItemView* v : {m_report, m_icons})
        v->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                               : QAbstractItemView::SingleSelection);
}

void KeyedList::sortItems(const QString& columnKey, bool ascending) {
    const int c = columnIndex(columnKey);
    // The model sorts by a role holding each cell's text folded to lower case; persistent
    // indexes (selection, current item) move with their rows.
    {
        const QSignalBlocker quiet(m_model);
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (QStandardItem* cell = m_model->item(r, c))
                cell->setData(cell->text().toCaseFolded(), SortRole);
    }
    m_model->setSortRole(SortRole);
    m_model->sort(c, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool KeyedList::startLabelEdit(const ListItem& item) {
    if (item.isNull())
        return false;
    bool cancel = false;
    emit BeforeLabelEdit(item, cancel);
    if (cancel || indexOf(item) < 0)
        return false;
    QAbstractItemView* view = shownView();
    item.m_row->setEditable(true);
    m_editing = item.m_row;
    m_editOldText = item.m_row->text();
    view->setCurrentIndex(item.m_row->index());
    view->edit(item.m_row->index());
    return true;
}

void KeyedList::endLabelEdit(QAbstractItemDelegate::EndEditHint hint) {
    if (!m_editing)
        return;
    QStandardItem* row = m_editing;
    m_editing = nullptr;
    row->setEditable(false);
    const QPersistentModelIndex index(row->index());
    const QString oldText = m_editOldText;
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        emit LabelEditCancelled(ListItem(this, row));
        return;
    }
    bool cancel = false;
    emit AfterLabelEdit(ListItem(this, row), row->text(), cancel);
    // The handler may have listed the folder again: the row is then gone.
    if (cancel && index.isValid())
        m_model->itemFromIndex(index)->setText(oldText);
}

QWidget* KeyedList::labelEditor() const {
    if (!m_editing)
        return nullptr;
    for (QLineEdit* editor : shownView()->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}
