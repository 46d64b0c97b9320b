/*
 * Wires the view toolbar, the file toolbar's pointer moves and the view and column menu items to
 * the file list's presentation. Five view items in two menus are kept checked in step. Nine column
 * items come from the kColumnItems table, and view toolbar buttons pop up their menus. Each
 * handler runs inside the page's trap under its own location. Choosing a view sets the style state
 * and list look, then reloads the list and refreshes the version-control UI.
 */
#include "docmgmt/control/viewmenus.h"

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/thumbpart.h"
#include "docmgmt/control/versioncontrol.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

namespace {

// One row per column menu item: the menu item, the list column it toggles, the width used when
// shown, and the trap location for its click.
struct ColumnItem {
    const char* item;
    const char* column;
    int width; // when shown, twips
    const char* location;
};

constexpr ColumnItem kColumnItems[] = {
    {"mnuColName", "Name", 2500, " Private Sub mnuColName_Click() "},
    {"mnuColNumber", "Number", 1500, " mnuColNumber_Click "},
    {"mnuColTitle", "Title", 1500, " mnuColTitle_Click "},
    {"mnuColDescription", "Description", 1500, " Private Sub mnuColDescription_Click() "},
    {"mnuColSize", "Size", 1000, " mnuColSize_Click "},
    {"mnuColType", "Type", 1500, " mnuColType "},
    {"mnuColUploadDate", "UploadDate", 2000, " mnuColUploadDate "},
    {"mnuFileRevision", "Revision", 2500, " Private Sub mnuFileRevision_Click() "},
    {"mnuFileCheckedOutTo", "CheckedOutTo", 2500, " Private Sub mnuFileCheckedOutTo_Click() "},
};

// A name not in the table gives null, and chooseColumn then does nothing.
const ColumnItem* columnItem(const QString& name) {
    for (const ColumnItem& c : kColumnItems)
        if (name == QLatin1String(c.item))
            return &c;
    return nullptr;
}

// View indexes 1 to 4 map in order onto these styles. Index 5 leaves the list style as it was.
constexpr KeyedList::View kListStyles[] = {KeyedList::View::Icon, KeyedList::View::SmallIcon,
                                           KeyedList::View::List, KeyedList::View::Report};

} // namespace

ViewMenus::ViewMenus(const Parts& parts)
    : m_ctx(parts.ctx), m_examined(parts.examined), m_surface(parts.surface),
      m_viewTool(parts.widgets.viewTool), m_fileTool(parts.widgets.fileTool),
      m_menus(parts.widgets.menus), m_style(parts.style), m_layout(parts.layout),
      m_list(parts.list), m_look(parts.look), m_updates(parts.updates),
      m_thumbnails(parts.thumbnails) {
    QObject::connect(&m_viewTool, &Toolbar::ButtonClick, &m_surface,
                     [this](ToolButton* button) { ViewTool_ButtonClick(button->key()); });
    // The same index arrives from either menu; only the trap location depends on which menu sent
    // it.
    for (int i = 1; i <= 5; ++i) {
        QObject::connect(&m_menus.item(QStringLiteral("mnuViewItem(%1)").arg(i)), &MenuItem::Click,
                         &m_surface, [this, i] { chooseView(i, false); });
        QObject::connect(&m_menus.item(QStringLiteral("mnuToolViewItem(%1)").arg(i)),
                         &MenuItem::Click, &m_surface, [this, i] { chooseView(i, true); });
    }
    for (const ColumnItem& c : kColumnItems) {
        const QString name = QLatin1String(c.item);
        // All column items start checked.
        m_menus.item(name).setChecked(true); // every column shows at start
        QObject::connect(&m_menus.item(name), &MenuItem::Click, &m_surface,
                         [this, name] { chooseColumn(name); });
    }
    // Pointer moves over either toolbar release the buttons whose menus are closed.
    QObject::connect(&m_fileTool, &Toolbar::MouseMove, &m_surface, [this](int, int, float, float) {
        m_ctx.page.trap(QStringLiteral(" Private Sub FileTool_MouseMove "),
                        [&] { m_layout.releaseViewToolButtons(); });
    });
    QObject::connect(&m_viewTool, &Toolbar::MouseMove, &m_surface, [this](int, int, float, float) {
        m_ctx.page.trap(QStringLiteral("  "), [&] { m_layout.releaseViewToolButtons(); });
    });
}

void ViewMenus::ViewTool_ButtonClick(const QString& key) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        ToolButton& button = m_viewTool.button(key);
        // A button's value is false when the click released it, so a menu pops up only when the
        // button is pressed.
        if (!button.value())
            return; // a click that releases drops nothing
        if (key == QLatin1String("view")) {
            popupMenuService().popupMenu(m_menus.item(QStringLiteral("mnuToolView")), &m_surface,
                                         twips::left(&m_viewTool) + button.left(),
                                         twips::top(&m_viewTool) + twips::height(&m_viewTool));
        } else if (key == QLatin1String("selectcolumns") &&
                   m_look.listStyle() == KeyedList::View::Report) {
            // The select-columns menu opens only in Report style. It is placed to the right of the
            // file toolbar, under the button.
            popupMenuService().popupMenu(
                m_menus.item(QStringLiteral("mnuSelectColumns")), &m_surface,
                twips::left(&m_fileTool) + twips::width(&m_fileTool) + button.left(),
                button.top() + button.height());
        }
    });
}

void ViewMenus::chooseView(int index, bool fromToolMenu) {
    const QString location =
        fromToolMenu ? QStringLiteral("  ") : QStringLiteral(" Private Sub mnuViewItem_Click ");
    m_ctx.page.trap(location, [&] {
        ControlContext& ctx = m_ctx;
        ToolButton& viewButton = m_viewTool.button(QStringLiteral("view"));
        // The Thumbnails view needs both list-contents and read-permissions rights. With no
        // request, the check runs with owner false and the right false. On a refusal the button is
        // released and the checks are left as they were.
        if (index == ListView::Thumbnails) {
            const auto* perm = m_examined.request().get();
            const bool allowed = perm ? basPermHelper::HasRight(ctx.isAdmin, perm->IsOwner(),
                                                                perm->CanListContents() &&
                                                                    perm->CanReadPermissions())
                                      : basPermHelper::HasRight(ctx.isAdmin, false, false);
            if (!allowed) {
                MsgBox(ctx.GetString(QStringLiteral("DM.AccDeny")), MsgBoxStyle::vbCritical);
                viewButton.setValue(false);
                return;
            }
        }
        viewButton.setValue(false);
        for (int i = 1; i <= 5; ++i) {
            m_menus.item(QStringLiteral("mnuViewItem(%1)").arg(i)).setChecked(i == index);
            m_menus.item(QStringLiteral("mnuToolViewItem(%1)").arg(i)).setChecked(i == index);
        }
        if (m_thumbnails)
            m_thumbnails->removeMarks();
        // Find is disabled for every view and re-enabled only for Report.
        ToolButton& find = m_fileTool.button(QStringLiteral("find"));
        find.setEnabled(false);
        m_style.set(static_cast<ListView::State>(index));
        // The style is looked up by index minus one. For example, index 2 gives SmallIcon.
        if (index <= 4)
            m_look.setListStyle(kListStyles[index - 1]);
        if (index == ListView::Report)
            find.setEnabled(true);
        // The list is reloaded with its current tag so it is redrawn in the new style.
        m_list.LoadListView(m_list.listTag());
        m_updates.SetVCUI(2, QString());
    });
}

void ViewMenus::chooseColumn(const QString& itemName) {
    const ColumnItem* c = columnItem(itemName);
    if (!c)
        return;
    // The check is toggled first, and its new state decides whether the column is shown. The width
    // is applied when it is shown.
    m_ctx.page.trap(QLatin1String(c->location), [&] {
        MenuItem& item = m_menus.item(itemName);
        item.setChecked(!item.checked());
        m_look.showColumn(QLatin1String(c->column), item.checked(), c->width);
        // Releasing the button lets the next click pop the menu up again.
        m_viewTool.button(QStringLiteral("selectcolumns")).setValue(false);
    });
}
