#include "docmgmt/control/viewmenus.h"

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controllayout.h"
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

const ColumnItem* columnItem(const QString& name) {
    for (const ColumnItem& c : kColumnItems)
        if (name == QLatin1String(c.item))
            return &c;
    return nullptr;
}

constexpr KeyedList::View kListStyles[] = {KeyedList::View::Icon, KeyedList::View::SmallIcon,
                                           KeyedList::View::List, KeyedList::View::Report};

} // namespace

ViewMenus::ViewMenus(ControlContext& ctx, QWidget& surface, ControlLayout& layout, ListPane& list,
                     VersionUpdates& updates, ThumbnailPart* thumbnails)
    : m_ctx(ctx), m_surface(surface), m_layout(layout), m_list(list), m_updates(updates),
      m_thumbnails(thumbnails) {
    ControlViews& v = ctx.views;
    QObject::connect(v.ViewTool, &Toolbar::ButtonClick, &surface,
                     [this](ToolButton* button) { ViewTool_ButtonClick(button->key()); });
    for (int i = 1; i <= 5; ++i) {
        QObject::connect(&v.menus.item(QStringLiteral("mnuViewItem(%1)").arg(i)), &MenuItem::Click,
                         &surface, [this, i] { chooseView(i, false); });
        QObject::connect(&v.menus.item(QStringLiteral("mnuToolViewItem(%1)").arg(i)),
                         &MenuItem::Click, &surface, [this, i] { chooseView(i, true); });
    }
    for (const ColumnItem& c : kColumnItems) {
        const QString name = QLatin1String(c.item);
        v.menus.item(name).setChecked(true); // every column shows at start
        QObject::connect(&v.menus.item(name), &MenuItem::Click, &surface,
                         [this, name] { chooseColumn(name); });
    }
    // Pointer moves over either toolbar release the buttons whose menus are closed.
    QObject::connect(v.FileTool, &Toolbar::MouseMove, &surface, [this](int, int, float, float) {
        m_ctx.page.trap(QStringLiteral(" Private Sub FileTool_MouseMove "),
                        [&] { m_layout.releaseViewToolButtons(); });
    });
    QObject::connect(v.ViewTool, &Toolbar::MouseMove, &surface, [this](int, int, float, float) {
        m_ctx.page.trap(QStringLiteral("  "), [&] { m_layout.releaseViewToolButtons(); });
    });
}

int ViewMenus::shownWidth(const QString& itemName) {
    const ColumnItem* c = columnItem(itemName);
    return c ? c->width : 0;
}

void ViewMenus::ViewTool_ButtonClick(const QString& key) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        ControlViews& v = m_ctx.views;
        ToolButton& button = v.ViewTool->button(key);
        if (!button.value())
            return; // a click that releases drops nothing
        if (key == QLatin1String("view")) {
            popupMenuService().popupMenu(v.menus.item(QStringLiteral("mnuToolView")), &m_surface,
                                         twips::left(v.ViewTool) + button.left(),
                                         twips::top(v.ViewTool) + twips::height(v.ViewTool));
        } else if (key == QLatin1String("selectcolumns") &&
                   v.FileList->view() == KeyedList::View::Report) {
            popupMenuService().popupMenu(
                v.menus.item(QStringLiteral("mnuSelectColumns")), &m_surface,
                twips::left(v.FileTool) + twips::width(v.FileTool) + button.left(),
                button.top() + button.height());
        }
    });
}

void ViewMenus::chooseView(int index, bool fromToolMenu) {
    const QString location =
        fromToolMenu ? QStringLiteral("  ") : QStringLiteral(" Private Sub mnuViewItem_Click ");
    m_ctx.page.trap(location, [&] {
        ControlContext& ctx = m_ctx;
        ControlViews& v = ctx.views;
        ToolButton& viewButton = v.ViewTool->button(QStringLiteral("view"));
        if (index == ListView::Thumbnails) {
            const auto* perm = ctx.permissionObject.get();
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
            v.menus.item(QStringLiteral("mnuViewItem(%1)").arg(i)).setChecked(i == index);
            v.menus.item(QStringLiteral("mnuToolViewItem(%1)").arg(i)).setChecked(i == index);
        }
        if (m_thumbnails)
            m_thumbnails->view().removeMarks();
        ToolButton& find = v.FileTool->button(QStringLiteral("find"));
        find.setEnabled(false);
        ctx.currentView = static_cast<ListView::State>(index);
        if (index <= 4)
            v.FileList->setView(kListStyles[index - 1]);
        if (index == ListView::Report)
            find.setEnabled(true);
        m_list.LoadListView(v.FileList->tag());
        m_updates.SetVCUI(2, QString());
    });
}

void ViewMenus::chooseColumn(const QString& itemName) {
    const ColumnItem* c = columnItem(itemName);
    if (!c)
        return;
    m_ctx.page.trap(QLatin1String(c->location), [&] {
        ControlViews& v = m_ctx.views;
        MenuItem& item = v.menus.item(itemName);
        item.setChecked(!item.checked());
        v.FileList->setColumnWidth(QLatin1String(c->column), item.checked() ? c->width : 0);
        v.ViewTool->button(QStringLiteral("selectcolumns")).setValue(false);
    });
}
