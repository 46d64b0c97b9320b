// The viewer's commands, each the member of the part that runs it, and the toolbar keys, the
// "Zoom" and "Red" drop-downs' picks and the items of the page's pop-up menu that run them; the
// tools are chosen by ToolChoice.
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/penchoice.h"
#include "viewer/control/redlineexchange.h"
#include "viewer/control/toolchoice.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerdialogs.h"
#include "viewer/control/viewernav.h"
#include "viewer/control/viewerprint.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QHash>

namespace {
// Each command with the toolbar key and the pop-up menu item that run it (null: none); the
// width menu's items "mnuThick(1)" to "mnuThick(7)" run "Thick1" to "Thick7", and the colour key
// runs "Colour".
struct CommandKeys {
    const char* command;
    const char* key;
    const char* item;
};
constexpr CommandKeys kCommandKeys[] = {
    {"Refresh", "Refresh", "mnuRefresh"},
    {"Save", "SaveRedlines", "mnuSave"},
    {"Print", "Print", "mnuPrint"},
    {"PrintVisible", "PrintVisible", "mnuPrintVisible"},
    {"PrintWithRedLines", "PrintWithRedLines", "mnuPrintWithRedLines"},
    {"Background", "BGColour", "mnuBackground"},
    {"NextPage", "NextPage", "mnuNextPage"},
    {"PreviousPage", "PrevPage", "mnuPreviousPage"},
    {"Pan", "Hand", nullptr},
    {"ZoomDropDown", "Zoom", nullptr},
    {"ZoomAll", nullptr, "mnuZoomAll"},
    {"Rotate", "Rotate", "mnuRotate"},
    {"Xrefs", "Xrefs", "mnuXrefInfo"},
    {"Layers", "Layers", "mnuLayerInfo"},
    {"Info", "Info", "mnuFileInfo"},
    {"About", "About", nullptr},
    {"Users", "RedlineUsers", "mnuShowRedlineUsers"},
    {"RedDropDown", "Red", nullptr},
    {"SelectRedlines", "EditRedlines", nullptr},
    {"Colour", nullptr, "mnuChangeColour"},
};

// The tools the pop-up menu and the drop-downs select, by item or key.
const QHash<QString, int32_t>& toolsByName() {
    static const QHash<QString, int32_t> tools = {
        {"mnuPan", ToolState::Pan},
        {"mnuZoomRealtime", ToolState::ZoomRealtime},
        {"mnuZoomWindow", ToolState::ZoomWindow},
        {"mnuZoomIn", ToolState::ZoomIn},
        {"mnuZoomOut", ToolState::ZoomOut},
        {"mnuFreeHand", ToolState::Pen},
        {"mnuRevCloud", ToolState::Cloud},
        {"mnuLine", ToolState::Line},
        {"mnuArrow", ToolState::Arrow},
        {"mnuText", ToolState::Text},
        {"mnuRect", ToolState::Rect},
        {"mnuOval", ToolState::Oval},
        {"mnuSelect", ToolState::SelectRedlines},
        {"ZoomRealtime", ToolState::ZoomRealtime},
        {"ZoomIn", ToolState::ZoomIn},
        {"ZoomOut", ToolState::ZoomOut},
        {"ZoomWindow", ToolState::ZoomWindow},
        {"RedPen", ToolState::Pen},
        {"RedCloud", ToolState::Cloud},
        {"RedLine", ToolState::Line},
        {"RedArrow", ToolState::Arrow},
        {"RedText", ToolState::Text},
        {"RedRect", ToolState::Rect},
        {"RedOval", ToolState::Oval},
    };
    return tools;
}
} // namespace

void ViewerCtrl::addCommands() {
    ViewerCommands& c = m_commands;
    // Save and Refresh: the exchange's requests raised as SendRedlinesToServer.
    c.set("Refresh", [this] {
        trap([&] {
            releaseToolButtons(m_views);
            if (const std::optional<QString> xml = m_parts.exchange->refreshCommand())
                emit SendRedlinesToServer(*xml);
        });
    });
    c.set("Save", [this] {
        trap([&] {
            releaseToolButtons(m_views);
            emit SendRedlinesToServer(m_parts.exchange->saveCommand());
        });
    });
    // Printing: each asks for the printer through the printer dialog, prints on the printer
    // object in force and reports failures through RaiseError; a cancel ends it quietly.
    ViewerPrinting* printing = m_parts.printing.get();
    c.set("Print", [printing] { printing->printPages(false); });
    c.set("PrintVisible", [printing] { printing->PrintVisibleCommand(); });
    c.set("PrintWithRedLines", [printing] { printing->printPages(true); });
    ViewerNavigation* nav = m_parts.nav.get();
    c.set("Background", [nav] { nav->ToggleBackground(); });
    c.set("NextPage", [nav] { nav->GoToNextPage(); });
    c.set("PreviousPage", [nav] { nav->GoToPreviousPage(); });
    // The tool keys and the drop-downs (run inside the toolbar's trap).
    ToolChoice* tools = m_parts.toolChoice.get();
    c.set("Pan", [tools] { tools->select(ToolState::Pan); });
    c.set("SelectRedlines", [tools] { tools->select(ToolState::SelectRedlines); });
    c.set("ZoomDropDown", [this, tools] {
        tools->DropDownClick(m_views.MainToolbar->button(QStringLiteral("Zoom")),
                             QStringLiteral("Red"));
    });
    c.set("RedDropDown", [this, tools] {
        tools->DropDownClick(m_views.MainToolbar->button(QStringLiteral("Red")),
                             QStringLiteral("Zoom"));
        m_tools.setNeedToSave(true);
    });
    c.set("ZoomAll", [this] { ZoomAllView(); });
    c.set("Rotate", [this] { RotateView(); });
    // The users, layers, information, cross-reference and About dialogs.
    ViewerDialogs* dialogs = m_parts.dialogs.get();
    c.set("Users", [dialogs] { dialogs->ShowRedlineUsers(); });
    c.set("Layers", [dialogs] { dialogs->ShowLayerInfo(); });
    c.set("Info", [this, dialogs] {
        dialogs->ShowFileInfo({m_FileName, m_Number, m_Title, m_Description, m_ParentFolder, m_Size,
                               m_FileType, m_UploadDate, m_UploadUser});
    });
    c.set("Xrefs", [this, dialogs] { dialogs->ShowXrefInfo(m_XMLXrefs); });
    c.set("About", [dialogs] { dialogs->ShowAbout(); });
    // The pen: the colour dialog and the widths.
    PenChoice* pen = m_parts.pen.get();
    c.set("Colour", [pen] { pen->chooseColour(); });
    for (int16_t i = 1; i <= 7; ++i)
        c.set(QStringLiteral("Thick%1").arg(i),
              [this, pen, i] { trap([&] { pen->setLineWidthChoice(i); }); });
}

void ViewerCtrl::connectCommands() {
    // A tool the drop-downs offer too shows as picked on its main button, as a pick from the
    // drop-down does, once the menu has changed the tool.
    static const QHash<QString, std::pair<const char*, const char*>> pictures = {
        {"mnuZoomRealtime", {"Zoom", "ZoomRealtime"}},
        {"mnuZoomWindow", {"Zoom", "ZoomWindow"}},
        {"mnuZoomIn", {"Zoom", "ZoomIn"}},
        {"mnuZoomOut", {"Zoom", "ZoomOut"}},
        {"mnuFreeHand", {"Red", "RedPen"}},
        {"mnuRevCloud", {"Red", "RedCloud"}},
        {"mnuLine", {"Red", "RedLine"}},
        {"mnuArrow", {"Red", "RedArrow"}},
        {"mnuText", {"Red", "RedText"}},
        {"mnuRect", {"Red", "RedRect"}},
        {"mnuOval", {"Red", "RedOval"}},
    };
    const QHash<QString, int32_t>& tools = toolsByName();
    for (auto it = tools.begin(); it != tools.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("mnu")))
            continue;
        const auto picture = pictures.value(it.key(), {nullptr, nullptr});
        connect(
            &m_menus.item(it.key()), &MenuItem::Click, this, [this, state = it.value(), picture] {
                const int32_t before = m_tools.tool();
                m_parts.toolChoice->select(state);
                if (!picture.first || m_tools.tool() == before)
                    return;
                trap([&] {
                    ToolButton& main =
                        m_views.MainToolbar->button(QString::fromLatin1(picture.first));
                    main.setImage(QString::fromLatin1(picture.second));
                    if (const char* tip = ToolChoice::dropDownTip(picture.second))
                        main.setToolTipText(m_LanguageObject->GetString(QString::fromLatin1(tip)));
                });
            });
    }
    // The commands: each item to the command it runs, looked up when chosen (each traps its
    // own errors).
    const auto runOnClick = [this](const QString& item, const QString& command) {
        connect(&m_menus.item(item), &MenuItem::Click, this,
                [this, command] { m_commands.run(command); });
    };
    for (const CommandKeys& row : kCommandKeys)
        if (row.item)
            runOnClick(QString::fromLatin1(row.item), QString::fromLatin1(row.command));
    for (int i = 1; i <= 7; ++i)
        runOnClick(QStringLiteral("mnuThick(%1)").arg(i), QStringLiteral("Thick%1").arg(i));

    connect(m_views.MainToolbar, &Toolbar::ButtonClick, this, &ViewerCtrl::MainToolbar_ButtonClick);
    connect(m_views.MainToolbar, &Toolbar::MouseMove, this,
            [this] { m_parts.toolChoice->MainToolbar_MouseMove(); });
    connect(m_views.SubToolbar, &Toolbar::ButtonClick, this, &ViewerCtrl::SubToolbar_ButtonClick);
}

void ViewerCtrl::MainToolbar_ButtonClick(ToolButton* Button) {
    trap([&] {
        const QString key = Button->key();
        for (const CommandKeys& row : kCommandKeys)
            if (row.key && key == QLatin1String(row.key))
                m_commands.run(QString::fromLatin1(row.command));
        if (key != QLatin1String("Hand") && key != QLatin1String("Zoom") &&
            key != QLatin1String("Red"))
            m_parts.toolChoice->dropDownLeft();
    });
}

// A pick shows on its main button, then selects its tool (Zoom All runs at once).
void ViewerCtrl::SubToolbar_ButtonClick(ToolButton* Button) {
    trap([&] {
        const QString key = Button->key();
        const bool zoom = key.contains(QLatin1String("Zoom"));
        if (zoom || key.contains(QLatin1String("Red"))) {
            ToolButton& main =
                m_views.MainToolbar->button(zoom ? QStringLiteral("Zoom") : QStringLiteral("Red"));
            main.setImage(Button->imageKey());
            main.setToolTipText(Button->toolTipText());
            if (key == QLatin1String("ZoomAll"))
                ZoomAllView();
            else if (const auto it = toolsByName().find(key); it != toolsByName().end())
                m_parts.toolChoice->select(it.value());
        }
        m_views.SubToolbar->setVisible(false);
    });
}
