#pragma once

#include "platform/forms/formsservices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QMenu;
class MenuSet;

// A named menu item: caption, enabled, checked and visible, with child items when it is a
// drop-down or a pop-up title. Items of a control array are named "mnuViewItem(4)".
class MenuItem : public QObject {
    Q_OBJECT
public:
    QString name() const { return objectName(); }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    bool checked() const { return m_checked; }
    void setChecked(bool on) { m_checked = on; }
    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }
    bool isSeparator() const { return m_separator; }

    MenuItem* parentItem() const { return m_parent; }
    QList<MenuItem*> items() const { return m_children; }

    // A user's choice of the item: Click runs when the item is enabled and visible and is no
    // separator or drop-down title. Returns whether Click ran.
    bool choose();

    // A Qt menu of this item's visible children (recursively), for showing it; choosing an
    // entry runs the item's choose(). The menu is owned by the caller.
    QMenu* buildMenu(QWidget* parent = nullptr);

signals:
    void Click();

private:
    friend class MenuSet;
    MenuItem(const QString& name, QString caption, MenuItem* parent, bool separator);

    QString m_caption;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    bool m_separator = false;
    MenuItem* m_parent = nullptr;
    QList<MenuItem*> m_children;
};

// The menus of one form, by name.
class MenuSet {
public:
    MenuSet();
    ~MenuSet();

    // Adds an item under the named parent (empty: a top-level menu). Raises 35602 for a name
    // in use and 35601 for an unknown parent.
    MenuItem& add(const QString& parent, const QString& name, const QString& caption = QString());
    MenuItem& addSeparator(const QString& parent, const QString& name);

    // Raises 35601 ("Element not found") for an unknown name.
    MenuItem& item(const QString& name) const;
    MenuItem* find(const QString& name) const;
    QList<MenuItem*> topLevel() const;
    QList<MenuItem*> all() const; // in the order added

private:
    MenuItem& insert(const QString& parent, const QString& name, const QString& caption,
                     bool separator);
    std::vector<std::unique_ptr<MenuItem>> m_items;
};

// Showing a pop-up menu: blocks until an item is chosen or the menu is dismissed; the chosen
// item's Click has run when the call returns. Position in twips relative to the owner widget.
class PopupMenuService {
public:
    virtual ~PopupMenuService() = default;
    virtual void popupMenu(MenuItem& menu, QWidget* owner, int xTwips, int yTwips) = 0;
    // True while a pop-up or a dropped-down menu is showing.
    virtual bool menuShowing() const = 0;
};

// The menus of a form's window, for hosts that reach a form's menu items by name. The set is not
// owned; the form clears it before it drops the set.
void setFormMenus(QWidget* window, MenuSet* menus);
MenuSet* formMenus(const QWidget* window);

template <> PopupMenuService& qtService<PopupMenuService>();
inline PopupMenuService& popupMenuService() {
    return formsService<PopupMenuService>();
}
