/*
 * Builds the menu model. MenuSet owns every MenuItem through unique pointers, in the order added.
 * Each item keeps a plain pointer to its parent and a list of its children, and names are found by
 * a linear scan. buildMenu turns an item's visible children into a fresh QMenu tree whose actions
 * call choose. The pop-up service builds such a menu, runs it modally and deletes it, and a window
 * keeps a pointer to its MenuSet in a dynamic property.
 */
#include "platform/forms/menus.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

MenuItem::MenuItem(const QString& name, QString caption, MenuItem* parent, bool separator)
    : m_caption(std::move(caption)), m_separator(separator), m_parent(parent) {
    setObjectName(name);
}

bool MenuItem::choose() {
    // Checked at the time of the choice: an enabled drop-down title with children returns false
    // and raises no Click.
    if (!m_enabled || !m_visible || m_separator || !m_children.isEmpty())
        return false;
    emit Click();
    return true;
}

QMenu* MenuItem::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (MenuItem* child : m_children) {
        // A hidden item is skipped together with its whole subtree.
        if (!child->m_visible)
            continue;
        if (child->m_separator) {
            menu->addSeparator();
        } else if (!child->m_children.isEmpty()) {
            // The submenu is parented to this menu, so deleting the top QMenu deletes it too.
            QMenu* sub = child->buildMenu(menu);
            sub->setTitle(child->m_caption);
            sub->setEnabled(child->m_enabled);
            menu->addMenu(sub);
        } else {
            QAction* action = menu->addAction(child->m_caption);
            action->setEnabled(child->m_enabled);
            // Checkable only while checked, so an unchecked item shows as a plain entry without a
            // check mark.
            action->setCheckable(child->m_checked);
            action->setChecked(child->m_checked);
            // The connection's context is the item, so the connection goes away with it; choose
            // checks the item's state again at trigger time.
            QObject::connect(action, &QAction::triggered, child, [child] { child->choose(); });
        }
    }
    return menu;
}

MenuSet::MenuSet() = default;
MenuSet::~MenuSet() = default;

MenuItem& MenuSet::add(const QString& parent, const QString& name, const QString& caption) {
    return insert(parent, name, caption, false);
}

MenuItem& MenuSet::addSeparator(const QString& parent, const QString& name) {
    return insert(parent, name, QStringLiteral("-"), true);
}

MenuItem& MenuSet::insert(const QString& parent, const QString& name, const QString& caption,
                          bool separator) {
    // Names are unique across the whole set, not per parent.
    if (find(name))
        raiseError(CommonControlError::KeyNotUnique,
                   QStringLiteral("Key is not unique in collection"));
    // An unknown parent raises in item() before anything is created.
    MenuItem* parentItem = parent.isEmpty() ? nullptr : &item(parent);
    // The set is the sole owner; items have no QObject parent.
    m_items.emplace_back(new MenuItem(name, caption, parentItem, separator));
    if (parentItem)
        parentItem->m_children.append(m_items.back().get());
    return *m_items.back();
}

MenuItem* MenuSet::find(const QString& name) const {
    for (const auto& i : m_items)
        if (i->objectName() == name)
            return i.get();
    return nullptr;
}

MenuItem& MenuSet::item(const QString& name) const {
    if (MenuItem* i = find(name))
        return *i;
    raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
}

QList<MenuItem*> MenuSet::topLevel() const {
    QList<MenuItem*> result;
    for (const auto& i : m_items)
        if (!i->parentItem())
            result << i.get();
    return result;
}

QList<MenuItem*> MenuSet::all() const {
    QList<MenuItem*> result;
    for (const auto& i : m_items)
        result << i.get();
    return result;
}

namespace {

class QtPopupMenuService final : public PopupMenuService {
public:
    void popupMenu(MenuItem& menu, QWidget* owner, int xTwips, int yTwips) override {
        // The unique_ptr deletes the built menu once exec returns.
        std::unique_ptr<QMenu> qmenu(menu.buildMenu(owner));
        const QPoint local(twipsToPixels(xTwips), twipsToPixels(yTwips));
        // exec() returns after the chosen action's triggered() (and so Click) has run.
        qmenu->exec(owner ? owner->mapToGlobal(local) : local);
    }
    bool menuShowing() const override { return QApplication::activePopupWidget() != nullptr; }
};

} // namespace

void setFormMenus(QWidget* window, MenuSet* menus) {
    // A raw pointer in a dynamic property; formMenus gives null for a window that never had one
    // set.
    window->setProperty("formMenus", QVariant::fromValue(static_cast<void*>(menus)));
}

MenuSet* formMenus(const QWidget* window) {
    return static_cast<MenuSet*>(window->property("formMenus").value<void*>());
}

template <> PopupMenuService& qtService<PopupMenuService>() {
    static QtPopupMenuService service;
    return service;
}
