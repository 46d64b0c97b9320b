// Version control: the version-control toolbar and columns, their enabling and the handlers that
// start the version-control commands.
#include "docmgmt/control/versioncontrol.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/ctlviews.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/menucommands.h"

#include "docmgmt/model/permrequest.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <utility>

namespace {

struct VCButton {
    const char* key;
    ToolButton::Style style;
    const char* toolTip;
};

constexpr VCButton kVCButtons[] = {
    {"Sep52", ToolButton::Style::Separator, ""},
    {"checkout", ToolButton::Style::Check, "Check Out"},
    {"checkin", ToolButton::Style::Check, "Check In"},
    {"undo", ToolButton::Style::Check, ""},
    {"history", ToolButton::Style::Check, ""},
    {"viewdeleted", ToolButton::Style::Check, ""},
    {"Sep53", ToolButton::Style::Separator, ""},
};

// The command each version-control button and menu item starts.
const std::pair<const char*, const char*> kButtonCommands[] = {
    {"checkin", "CheckIn"},   {"checkout", "CheckOutNodes"},       {"undo", "UndoCheckOut"},
    {"history", "VCHistory"}, {"viewdeleted", "ViewDeletedItems"},
};
const std::pair<const char*, const char*> kMenuCommands[] = {
    {"mnuVCCheckIn", "CheckIn"},
    {"mnuVCCheckOut", "CheckOutNodes"},
    {"mnuVCUndo", "UndoCheckOut"},
    {"mnuVCHistory", "VCHistory"},
    {"mnuVCViewDeleted", "ViewDeletedItems"},
    {"mnuRootViewDeleted", "ViewDeletedItems"},
};

} // namespace

VersionControl::VersionControl(const Parts& parts)
    : m_ctx(parts.ctx), m_examined(parts.examined), m_host(parts.host), m_list(parts.list),
      m_listRows(parts.list), m_selection(parts.selection), m_vcTool(parts.widgets.VCTool),
      m_vcImages(parts.widgets.VC), m_viewTool(parts.widgets.viewTool),
      m_menus(parts.widgets.menus) {
    parts.enabling.versionUpdate.connect(
        [this](int16_t mode, const QString& type) { SetVCUI(mode, type); });
    // Design state: both hidden until version control shows them.
    m_menus.item(QStringLiteral("mnuRootViewDeleted")).setVisible(false);
    m_menus.item(QStringLiteral("mnuSeparator1")).setVisible(false);
    QObject::connect(&m_vcTool, &Toolbar::ButtonClick, &m_vcTool,
                     [this](ToolButton* button) { VCTool_ButtonClick(button->key()); });
    for (const auto& [menu, command] : kMenuCommands) {
        connectMenuCommand(m_ctx.page, m_menus, menu, QStringLiteral("  "),
                           [this, name = QString::fromLatin1(command)] { runVCCommand(name); });
    }
}

void VersionControl::setCommand(const QString& name, const std::function<void()>& command) {
    if (command)
        m_commands.insert(name, command);
    else
        m_commands.remove(name);
}

void VersionControl::runVCCommand(const QString& name) {
    if (const auto it = m_commands.constFind(name); it != m_commands.constEnd() && *it)
        (*it)();
}

// The buttons are check buttons, which a click leaves pressed: each is released before its
// command starts, except "undo", which stays pressed while its command runs.
void VersionControl::VCTool_ButtonClick(const QString& key) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        for (const auto& [button, command] : kButtonCommands) {
            if (key != QLatin1String(button))
                continue;
            const bool releaseFirst = key != QLatin1String("undo");
            auto release = [&] {
                if (ToolButton* b = m_vcTool.findButton(key))
                    b->setValue(false);
            };
            if (releaseFirst)
                release();
            runVCCommand(QLatin1String(command));
            if (!releaseFirst)
                release();
            return;
        }
    });
}

// A repeated set-up skips what the first one built: the toolbar's buttons and each list column
// whose key is present stay as they are. The file list's columns are rebuilt when version control
// is on, as at the first time; the captions are applied again.
void VersionControl::InitVC() {
    m_ctx.page.trap(QStringLiteral(" InitVC() "), [&] {
        if (!m_ctx.vcOn) {
            m_menus.item(QStringLiteral("mnuVCMain")).setVisible(false);
            m_menus.item(QStringLiteral("mnuSeparator2")).setVisible(false);
            m_list.setUpColumns(false);
            columnsSetUp(false);
            m_host.applyCaptions();
            return;
        }
        // Images and height.
        Toolbar& tool = m_vcTool;
        tool.setImageList(&m_vcImages);
        twips::setHeight(&tool, twips::height(&m_viewTool));
        // The buttons, disabled until a selection enables them.
        for (const VCButton& b : kVCButtons) {
            const QString key = QLatin1String(b.key);
            if (tool.findButton(key))
                continue;
            const bool separator = b.style == ToolButton::Style::Separator;
            ToolButton& button = tool.addButton(key, b.style, separator ? QString() : key);
            if (!separator) {
                button.setToolTipText(QLatin1String(b.toolTip));
                button.setEnabled(false);
            }
        }
        // Beside the view toolbar, over the room at its right end.
        twips::setLeft(&tool,
                       twips::left(&m_viewTool) + twips::width(&m_viewTool) - kViewToolRoomTwips);
        twips::setTop(&tool, twips::top(&m_viewTool));
        // The columns.
        m_list.setUpColumns(true);
        columnsSetUp(true);
        // Captions.
        m_host.applyCaptions();
    });
}

void VersionControl::SetVCUI(int16_t iMode, const QString& sType) {
    updating(iMode, sType);
    m_ctx.page.trap(QStringLiteral(" SetVCUI "), [&] {
        MenuSet& menus = m_menus;
        auto item = [&](const char* name) -> MenuItem& { return menus.item(QLatin1String(name)); };
        item("mnuRootViewDeleted").setVisible(m_ctx.vcOn);
        item("mnuVCViewDeleted").setVisible(m_ctx.vcOn);
        if (!m_ctx.vcOn)
            return;
        // The toolbar is enabled again too: a web link selected before disabled it.
        Toolbar& tool = m_vcTool;
        MenuItem& main = item("mnuVCMain");
        tool.setEnabled(true);
        tool.show();
        main.setVisible(true);
        main.setEnabled(true);
        item("mnuSeparator1").setVisible(true);
        // The selected rows: a web link among them leaves nothing to version.
        XmlNode last;
        int counted = 0;
        for (const int row : m_listRows.selectedRows()) {
            const XmlNode element = m_ctx.folders.GetXMlNode(m_listRows.rowKey(row));
            if (element.isNull())
                raiseError(VbErr::ObjectNotSet);
            ++counted;
            if (element.nodeName() != QLatin1String("folder") &&
                element.attribute(QStringLiteral("Type")) == QLatin1String("URL")) {
                tool.hide();
                main.setEnabled(false);
                return;
            }
            last = element;
        }
        // A web link, or a display mode without version control.
        if (sType == QLatin1String("URL") || m_ctx.folders.session().Mode.value_or(0) > 1) {
            tool.setEnabled(false);
            tool.hide();
            main.setEnabled(false);
            return;
        }
        MenuItem& checkIn = item("mnuVCCheckIn");
        MenuItem& checkOut = item("mnuVCCheckOut");
        MenuItem& undo = item("mnuVCUndo");
        MenuItem& history = item("mnuVCHistory");
        MenuItem& deleted = item("mnuVCViewDeleted");
        const auto R = [this](bool (cls_PermRequest::*right)() const) {
            return m_examined.hasRight(right);
        };
        auto set = [](MenuItem& i, bool on) { i.setEnabled(on); };
        // A checked-out file allows no comments, cut or rename; delete as given.
        auto lockCheckedOut = [&](bool canDelete) {
            set(item("mnuFileComments"), false);
            set(item("mnuFileCut"), false);
            set(item("mnuFileRename"), false);
            set(item("mnuFileDelete"), canDelete);
        };
        // Checked out to the acting user: the holder recorded is the session's user.
        const QString sessionUser = QString::number(m_ctx.folders.session().CurrentUserID);
        const auto mine = [&](const XmlNode& e) {
            return e.attribute(QStringLiteral("CheckedOutToUserID")) == sessionUser;
        };
        switch (iMode) {
        case 1:
            // No selected row leaves nothing to decide: the states stay.
            if (last.isNull())
                break;
            if (last.nodeName() == QLatin1String("folder")) {
                set(deleted, false);
            } else if (last.attribute(QStringLiteral("FileStatus")) ==
                       QLatin1String("CHECKEDOUT")) {
                const bool a = m_ctx.isAdmin || mine(last);
                set(checkIn, a);
                set(checkOut, false);
                set(undo, a);
                set(history, R(&cls_PermRequest::CanVCHistory));
                set(deleted, false);
                lockCheckedOut(m_ctx.isAdmin || m_examined.request()->IsOwner());
            } else {
                set(checkIn, false);
                set(checkOut, R(&cls_PermRequest::CanVCCheckOut));
                set(undo, false);
                set(history, R(&cls_PermRequest::CanVCHistory));
                set(deleted, false);
            }
            break;
        case 2:
            set(checkIn, false);
            set(checkOut, false);
            set(undo, false);
            set(history, false);
            set(deleted, R(&cls_PermRequest::CanDelete));
            set(item("mnuRootViewDeleted"), R(&cls_PermRequest::CanDelete));
            set(main, true);
            break;
        case 3:
            for (MenuItem* i : {&checkIn, &checkOut, &undo, &history, &deleted})
                set(*i, false);
            set(main, false);
            break;
        case 4: {
            // The current item, else the list's current row.
            QString key;
            if (const std::optional<ShownItem> current = m_selection.currentItem())
                key = current->key;
            if (const int current = m_listRows.currentRow(); key.isEmpty() && current >= 0)
                key = m_listRows.rowKey(current);
            const XmlNode element = key.isEmpty() ? XmlNode() : m_ctx.folders.GetXMlNode(key);
            // No current item leaves nothing to decide: the states stay.
            if (element.isNull())
                break;
            if (!element.hasAttribute(QStringLiteral("CheckedOutTo"))) {
                set(deleted, false);
                break;
            }
            set(history, R(&cls_PermRequest::CanVCHistory));
            set(deleted, R(&cls_PermRequest::CanDelete));
            if (element.attribute(QStringLiteral("CheckedOutTo")).isEmpty()) {
                set(checkIn, false);
                set(checkOut, R(&cls_PermRequest::CanVCCheckOut));
                set(undo, false);
            } else {
                const bool holder = mine(element);
                set(checkIn, holder);
                set(checkOut, false);
                set(undo, holder || m_ctx.isAdmin);
                lockCheckedOut(m_ctx.isAdmin);
            }
            break;
        }
        default:
            break;
        }
        if (iMode == 1 && counted > 1)
            set(history, false);
        // The toolbar follows the menu.
        tool.button(QStringLiteral("checkin")).setEnabled(checkIn.enabled());
        tool.button(QStringLiteral("checkout")).setEnabled(checkOut.enabled());
        tool.button(QStringLiteral("history")).setEnabled(history.enabled());
        tool.button(QStringLiteral("undo")).setEnabled(undo.enabled());
        tool.button(QStringLiteral("viewdeleted")).setEnabled(deleted.enabled());
    });
}
