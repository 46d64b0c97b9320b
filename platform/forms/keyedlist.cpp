#include "platform/forms/keyedlist.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/mouse.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

namespace {

enum Role {
    KeyRole = Qt::UserRole,
    TagRole,
    LargeIconRole,
    SmallIconRole,
    SubItemsRole, // QVariantList of QStringList{key, text, tag}
    GhostedRole,
    ForeColorRole,
};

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
        key(e);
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
    m_row->setData(on, GhostedRole);
    m_list->syncRow(m_row);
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

// ---- KeyedList ----

KeyedList::KeyedList(QWidget* parent)
    : QWidget(parent), m_model(new QStandardItemModel(this)), m_stack(new QStackedWidget(this)) {
    auto* report = new EventView<QTreeView>;
    report->setRootIsDecorated(false);
    report->setUniformRowHeights(true);
    auto* icons = new EventView<QListView>;
    icons->setResizeMode(QListView::Adjust);
    icons->setWrapping(true);
    m_report = report;
    m_icons = icons;
    for (QAbstractItemView* v : {m_report, m_icons}) {
        v->setModel(m_model);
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

int KeyedList::count() const {
    return m_model->rowCount();
}

void KeyedList::removeItem(const QString& key) {
    const ListItem found = item(key);
    m_keys.remove(key);
    m_model->removeRow(found.m_row->row());
}

void KeyedList::clearItems() {
    m_model->removeRows(0, m_model->rowCount());
    m_keys.clear();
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

void KeyedList::syncRow(QStandardItem* row) {
    const bool large = m_view == View::Icon;
    const QString iconKey = row->data(large ? LargeIconRole : SmallIconRole).toString();
    const ImageList* images = large ? m_large : m_small;
    QIcon icon;
    if (images && !iconKey.isEmpty() && images->contains(iconKey)) {
        const QPixmap pixmap = images->image(iconKey);
        icon = row->data(GhostedRole).toBool()
                   ? QIcon(QIcon(pixmap).pixmap(pixmap.size(), QIcon::Disabled))
                   : QIcon(pixmap);
    }
    row->setIcon(icon);
    if (row->data(ForeColorRole).isValid())
        row->setForeground(colorFromBgr(row->data(ForeColorRole).toUInt()));
    // Sub-item n shows under column n + 1.
    const QVariantList subs = row->data(SubItemsRole).toList();
    for (int c = 1; c < m_model->columnCount(); ++c) {
        const QString text = c - 1 < subs.size() ? subs[c - 1].toStringList().value(1) : QString();
        QStandardItem* cell = m_model->item(row->row(), c);
        if (!cell) {
            cell = new QStandardItem;
            cell->setEditable(false);
            m_model->setItem(row->row(), c, cell);
        }
        cell->setText(text);
        if (QStandardItem* header = m_model->horizontalHeaderItem(c))
            cell->setTextAlignment(header->textAlignment());
    }
}
