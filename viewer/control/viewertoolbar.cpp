// The toolbar keys, the "Zoom" and "Red" drop-downs' picks and the items of the page's pop-up
// menu, each connected straight to the part or member that runs it; the tools are chosen by
// ToolChoice.
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/toolchoice.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QHash>

namespace {
using Member = void (ViewerCtrl::*)();
using Command = void (*)(ViewerCtrl&);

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
                m_toolChoice->select(state);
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
    // The commands: each item straight to the member that runs it (each traps its own errors).
    const std::pair<const char*, Member> commands[] = {
        {"mnuZoomAll", &ViewerCtrl::ZoomAllView},
        {"mnuRotate", &ViewerCtrl::RotateView},
        {"mnuXrefInfo", &ViewerCtrl::ShowXrefInfo},
        {"mnuLayerInfo", &ViewerCtrl::ShowLayerInfo},
        {"mnuFileInfo", &ViewerCtrl::ShowFileInfo},
        {"mnuChangeColour", &ViewerCtrl::ChooseRedlineColour},
        {"mnuShowRedlineUsers", &ViewerCtrl::ShowRedlineUsers},
        {"mnuRefresh", &ViewerCtrl::RefreshRedlinesCommand},
        {"mnuSave", &ViewerCtrl::SaveRedlinesCommand},
        {"mnuPrint", &ViewerCtrl::PrintDocumentCommand},
        {"mnuPrintVisible", &ViewerCtrl::PrintVisibleCommand},
        {"mnuPrintWithRedLines", &ViewerCtrl::PrintWithRedlinesCommand},
    };
    for (const auto& [name, member] : commands)
        connect(&m_menus.item(QString::fromLatin1(name)), &MenuItem::Click, this, member);
    ViewerNavigation* nav = m_nav.get();
    connect(&m_menus.item(QStringLiteral("mnuBackground")), &MenuItem::Click, nav,
            &ViewerNavigation::ToggleBackground);
    connect(&m_menus.item(QStringLiteral("mnuNextPage")), &MenuItem::Click, nav,
            &ViewerNavigation::GoToNextPage);
    connect(&m_menus.item(QStringLiteral("mnuPreviousPage")), &MenuItem::Click, nav,
            &ViewerNavigation::GoToPreviousPage);
    for (int i = 1; i <= 7; ++i)
        connect(&m_menus.item(QStringLiteral("mnuThick(%1)").arg(i)), &MenuItem::Click, this,
                [this, i] { mnuThick_Click(int16_t(i)); });

    connect(m_views.MainToolbar, &Toolbar::ButtonClick, this, &ViewerCtrl::MainToolbar_ButtonClick);
    connect(m_views.MainToolbar, &Toolbar::MouseMove, this,
            [this] { m_toolChoice->MainToolbar_MouseMove(); });
    connect(m_views.SubToolbar, &Toolbar::ButtonClick, this, &ViewerCtrl::SubToolbar_ButtonClick);
}

void ViewerCtrl::MainToolbar_ButtonClick(ToolButton* Button) {
    trap([&] {
        const QString key = Button->key();
        // Each key straight to the part or member that runs it.
        static const QHash<QString, Command> commands = {
            {"Refresh", [](ViewerCtrl& c) { c.RefreshRedlinesCommand(); }},
            {"SaveRedlines", [](ViewerCtrl& c) { c.SaveRedlinesCommand(); }},
            {"Print", [](ViewerCtrl& c) { c.PrintDocumentCommand(); }},
            {"PrintVisible", [](ViewerCtrl& c) { c.PrintVisibleCommand(); }},
            {"PrintWithRedLines", [](ViewerCtrl& c) { c.PrintWithRedlinesCommand(); }},
            {"BGColour", [](ViewerCtrl& c) { c.m_nav->ToggleBackground(); }},
            {"NextPage", [](ViewerCtrl& c) { c.m_nav->GoToNextPage(); }},
            {"PrevPage", [](ViewerCtrl& c) { c.m_nav->GoToPreviousPage(); }},
            {"Hand", [](ViewerCtrl& c) { c.m_toolChoice->select(ToolState::Pan); }},
            {"Zoom", [](ViewerCtrl& c) { c.ZoomButton_Click(); }},
            {"Rotate", [](ViewerCtrl& c) { c.RotateView(); }},
            {"Xrefs", [](ViewerCtrl& c) { c.ShowXrefInfo(); }},
            {"Layers", [](ViewerCtrl& c) { c.ShowLayerInfo(); }},
            {"Info", [](ViewerCtrl& c) { c.ShowFileInfo(); }},
            {"About", [](ViewerCtrl& c) { c.ShowAbout(); }},
            {"RedlineUsers", [](ViewerCtrl& c) { c.ShowRedlineUsers(); }},
            {"Red", [](ViewerCtrl& c) { c.RedButton_Click(); }},
            {"EditRedlines",
             [](ViewerCtrl& c) { c.m_toolChoice->select(ToolState::SelectRedlines); }},
        };
        if (const Command command = commands.value(key))
            command(*this);
        if (key != QLatin1String("Hand") && key != QLatin1String("Zoom") &&
            key != QLatin1String("Red"))
            m_toolChoice->dropDownLeft();
    });
}

void ViewerCtrl::ZoomButton_Click() {
    m_toolChoice->DropDownClick(m_views.MainToolbar->button(QStringLiteral("Zoom")),
                                QStringLiteral("Red"));
}

void ViewerCtrl::RedButton_Click() {
    m_toolChoice->DropDownClick(m_views.MainToolbar->button(QStringLiteral("Red")),
                                QStringLiteral("Zoom"));
    m_tools.setNeedToSave(true);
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
                m_toolChoice->select(it.value());
        }
        m_views.SubToolbar->setVisible(false);
    });
}
