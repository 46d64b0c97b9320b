#include "docmgmt/control/listhandlers.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/panefocus.h"

#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/thumbpart.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/permrequest.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/cursors.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/twips.h"

#include <QCursor>
#include <QTreeWidgetItem>
#include <cmath>

namespace {

bool isWebLinkRow(const ListItem& item) {
    return item.subItemCount() >= 2 && item.hasSubItem(QStringLiteral("type")) &&
           item.subItemTag(QStringLiteral("type")) == QLatin1String("URL");
}

} // namespace

ListHandlers::ListHandlers(ControlContext& ctx, const ExaminedItem& examined, PaneFocus& focus,
                           QWidget& surface, KeyedList& listView, TreeQueries& tree, MenuSet& menus,
                           const ViewStyle& style, CommandEnabling& enabling, ControlLayout& layout,
                           ThumbnailPart& thumbnails, CommandPorts& ports,
                           const Port<ItemEdits>& edits)
    : m_ctx(ctx), m_examined(examined), m_focus(focus), m_surface(surface), m_listView(listView),
      m_tree(tree), m_menus(menus), m_style(style), m_enabling(enabling), m_layout(layout),
      m_thumbnails(thumbnails), m_ports(ports), m_edits(edits) {
    KeyedList* list = &m_listView;
    QObject::connect(list, &KeyedList::MouseDown, list,
                     [this](int b, int s, float x, float y) { FileList_MouseDown(b, s, x, y); });
    QObject::connect(list, &KeyedList::MouseUp, list,
                     [this](int b, int s, float x, float y) { FileList_MouseUp(b, s, x, y); });
    QObject::connect(list, &KeyedList::Click, list, [this] { FileList_Click(); });
    QObject::connect(list, &KeyedList::ItemClick, list,
                     [this](const ListItem& item) { FileList_ItemClick(item); });
    QObject::connect(list, &KeyedList::MouseMove, list,
                     [this](int b, int s, float x, float y) { FileList_MouseMove(b, s, x, y); });
    QObject::connect(list, &KeyedList::KeyDown, list,
                     [this](int code, int shift) { FileList_KeyDown(code, shift); });
}

void ListHandlers::popup(const char* menu) {
    const QPoint at = m_surface.mapFromGlobal(QCursor::pos());
    popupMenuService().popupMenu(m_menus.item(QLatin1String(menu)), &m_surface,
                                 pixelsToTwips(at.x()), pixelsToTwips(at.y()));
}

void ListHandlers::FileList_MouseDown(int button, int, float x, float y) {
    m_ctx.page.trap(QStringLiteral(" FileList_MouseDown "), [&] {
        KeyedList* list = &m_listView;
        const ListItem item = list->hitTest(x, y);
        if (item.isNull()) {
            m_emptySpace = true;
            const QString folder = list->tag();
            m_enabling.SetUIState(QStringLiteral("Folder"), folder);
            m_tree.selectFolderNode(folder);
        } else {
            m_emptySpace = false;
            m_enabling.SetUIState(item.smallIcon() == QLatin1String("closed")
                                      ? QStringLiteral("Folder")
                                      : QStringLiteral("File"),
                                  item.key());
        }
        if (m_style.thumbnails())
            m_thumbnails.deselectAll();
        m_focus.setListActive();
        m_pressPending = true;
        m_releasePending = true;
        m_focus.setLastButton(button);
        m_last = QPoint(int(std::lround(x)), int(std::lround(y)));
    });
}

void ListHandlers::FileList_MouseUp(int button, int, float x, float y) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_MouseUp "), [&] {
        if (button == 2 && m_emptySpace)
            popup("mnuRootList");
        m_pressPending = false;
        m_releasePending = false;
        m_focus.setLastButton(1);
        m_last = QPoint(int(std::lround(x)), int(std::lround(y)));
    });
}

void ListHandlers::FileList_Click() {
    m_ctx.page.trap(QStringLiteral(" FileList_Click() 0"), [&] {
        KeyedList* list = &m_listView;
        if (list->hitTest(float(m_last.x()), float(m_last.y())).isNull())
            list->clearSelection();
    });
}

void ListHandlers::FileList_ItemClick(const ListItem& clicked) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_ItemClick "), [&] {
        if (clicked.isNull() || !clicked.selected())
            return;
        KeyedList* list = &m_listView;
        ListItem item = clicked;
        // Made current; the selection with Shift or Ctrl stays as the press left it.
        if (!(list->selectedItem() == item) && list->selectedItems().size() == 1)
            list->setSelectedItem(item);
        const QString key = item.key();
        const int position = list->indexOf(item);
        m_enabling.SetUIState(ItemKey::kindName(key), key);
        m_focus.setListActive();
        if (key.startsWith(QLatin1String("ID"))) {
            m_tree.selectFolderNode(key);
            if (m_focus.lastButton() == 2)
                popup("mnuRootTree");
            return;
        }
        if (m_focus.lastButton() == 2)
            popup("mnuRootFile");
        // The chosen command may have removed rows: examine what stands at the place now.
        ignoringErrors([&] {
            if (list->count() > 0) {
                ListItem now = list->itemAt(std::min(position, list->count() - 1));
                now.setSelected(true);
                m_enabling.SetUIState(ItemKey::kindName(now.key()), now.key());
            } else if (m_examined.request()) {
                m_enabling.SetUIState(QStringLiteral("Folder"),
                                      QStringLiteral("ID") + m_examined.request()->ParentID());
            }
        });
    });
}

void ListHandlers::FileList_MouseMove(int button, int shift, float x, float y) {
    m_ctx.page.trap(QStringLiteral(" FileList_MouseMove "), [&] {
        if (m_layout.state() == ControlLayout::eOpeningFile)
            return;
        KeyedList* list = &m_listView;
        m_layout.followBorderDrag(button, float(twips::left(list)) + x);
        if (m_pressPending) {
            list->setSelectedItem(ListItem());
            m_pressPending = false;
        }
        // A press whose release the list did not report is completed here (only then: after a
        // reported release the click would run again where the pointer now is).
        if (button == 0 && m_focus.listActive() && m_focus.lastButton() != 0 && m_releasePending) {
            FileList_MouseUp(m_focus.lastButton(), shift, x, y);
            FileList_Click();
            m_focus.setLastButton(0);
        }
        const ListItem over = list->hitTest(x, y);
        if (!over.isNull() && isWebLinkRow(over))
            setMouseIcon(list, QCursor(Qt::PointingHandCursor));
        else
            setMousePointer(list, MousePointer::Default);
        m_layout.releaseViewToolButtons();
    });
}

bool ListHandlers::selectionHasCheckedOut() const {
    ControlContext& ctx = m_ctx;
    for (const ListItem& item : m_listView.selectedItems()) {
        const XmlNode element = ctx.folders.GetXMlNode(item.key());
        if (!element.isNull() &&
            element.attribute(QStringLiteral("FileStatus")) == QLatin1String("CHECKEDOUT"))
            return true;
    }
    return false;
}

void ListHandlers::FileList_KeyDown(int keyCode, int shift) {
    ControlContext& ctx = m_ctx;
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_KeyDown "), [&] {
        KeyedList* list = &m_listView;
        const bool locked =
            ctx.vcOn && (keyCode == 113 || keyCode == 46) && selectionHasCheckedOut();
        if (locked)
            return;
        switch (keyCode) {
        case 113: {
            const ListItem current = list->selectedItem();
            if (!current.isNull())
                list->startLabelEdit(current);
            break;
        }
        case 46:
            m_edits->DeleteSelectedItems();
            break;
        case 65:
            if (shift & 2)
                SelectAll();
            break;
        case 13:
            if (m_examined.hasRight(&cls_PermRequest::CanOpenFiles)) {
                const ListItem current = list->selectedItem();
                if (!current.isNull() && isWebLinkRow(current)) {
                    m_ports.open->OpenWithNativeViewer();
                } else {
                    m_ports.open->openSelectedInViewer();
                }
            }
            break;
        default:
            break;
        }
    });
}

void ListHandlers::SelectAll() {
    if (m_style.thumbnails()) {
        m_thumbnails.selectAll();
        return;
    }
    m_ctx.page.trap(QStringLiteral(" Private Sub SelectAll() "), [&] {
        KeyedList* list = &m_listView;
        for (int r = 0; r < list->count(); ++r)
            list->itemAt(r).setSelected(true);
        if (list->count() > 0) {
            m_focus.setLastButton(0);
            const QString key = list->itemAt(0).key();
            m_enabling.SetUIState(ItemKey::kindName(key), key);
        }
    });
}
