// The toolbar keys, the "Zoom" and "Red" drop-downs' picks and the items of the page's pop-up
// menu, each connected straight to the member that runs it; the tool selections (ToolChoice).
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
} // namespace

void ViewerCtrl::connectCommands() {
    const std::pair<const char*, Member> items[] = {
        {"mnuPan", &ViewerCtrl::SelectPanTool},
        {"mnuZoomRealtime", &ViewerCtrl::SelectZoomRealtimeTool},
        {"mnuZoomWindow", &ViewerCtrl::SelectZoomWindowTool},
        {"mnuZoomIn", &ViewerCtrl::SelectZoomInTool},
        {"mnuZoomOut", &ViewerCtrl::SelectZoomOutTool},
        {"mnuZoomAll", &ViewerCtrl::ZoomAllView},
        {"mnuRotate", &ViewerCtrl::RotateView},
        {"mnuBackground", &ViewerCtrl::ToggleBackground},
        {"mnuNextPage", &ViewerCtrl::GoToNextPage},
        {"mnuPreviousPage", &ViewerCtrl::GoToPreviousPage},
        {"mnuFreeHand", &ViewerCtrl::SelectPenTool},
        {"mnuRevCloud", &ViewerCtrl::SelectCloudTool},
        {"mnuLine", &ViewerCtrl::SelectLineTool},
        {"mnuArrow", &ViewerCtrl::SelectArrowTool},
        {"mnuText", &ViewerCtrl::SelectTextTool},
        {"mnuRect", &ViewerCtrl::SelectRectTool},
        {"mnuOval", &ViewerCtrl::SelectOvalTool},
        {"mnuSelect", &ViewerCtrl::SelectRedlinesTool},
    };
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
    for (const auto& [name, member] : items) {
        const QString menu = QString::fromLatin1(name);
        const auto picture = pictures.value(menu, {nullptr, nullptr});
        connect(&m_menus.item(menu), &MenuItem::Click, this, [this, member = member, picture] {
            const int32_t before = m_tools.tool();
            (this->*member)();
            if (!picture.first || m_tools.tool() == before)
                return;
            trap([&] {
                ToolButton& main = m_views.MainToolbar->button(QString::fromLatin1(picture.first));
                main.setImage(QString::fromLatin1(picture.second));
                if (const char* tip = ToolChoice::dropDownTip(picture.second))
                    main.setToolTipText(m_LanguageObject->GetString(QString::fromLatin1(tip)));
            });
        });
    }
    // The commands: each item straight to the member that runs it (each traps its own errors).
    const std::pair<const char*, Member> commands[] = {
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
    for (int i = 1; i <= 7; ++i)
        connect(&m_menus.item(QStringLiteral("mnuThick(%1)").arg(i)), &MenuItem::Click, this,
                [this, i] { mnuThick_Click(int16_t(i)); });

    connect(m_views.MainToolbar, &Toolbar::ButtonClick, this, &ViewerCtrl::MainToolbar_ButtonClick);
    connect(m_views.MainToolbar, &Toolbar::MouseMove, this, [this] { MainToolbar_MouseMove(); });
    connect(m_views.SubToolbar, &Toolbar::ButtonClick, this, &ViewerCtrl::SubToolbar_ButtonClick);
}

void ViewerCtrl::MainToolbar_ButtonClick(ToolButton* Button) {
    trap([&] {
        const QString key = Button->key();
        // Each key straight to the member that runs it.
        static const QHash<QString, Member> members = {
            {"Refresh", &ViewerCtrl::RefreshRedlinesCommand},
            {"SaveRedlines", &ViewerCtrl::SaveRedlinesCommand},
            {"Print", &ViewerCtrl::PrintDocumentCommand},
            {"PrintVisible", &ViewerCtrl::PrintVisibleCommand},
            {"PrintWithRedLines", &ViewerCtrl::PrintWithRedlinesCommand},
            {"BGColour", &ViewerCtrl::ToggleBackground},
            {"NextPage", &ViewerCtrl::GoToNextPage},
            {"PrevPage", &ViewerCtrl::GoToPreviousPage},
            {"Hand", &ViewerCtrl::SelectPanTool},
            {"Zoom", &ViewerCtrl::ZoomButton_Click},
            {"Rotate", &ViewerCtrl::RotateView},
            {"Xrefs", &ViewerCtrl::ShowXrefInfo},
            {"Layers", &ViewerCtrl::ShowLayerInfo},
            {"Info", &ViewerCtrl::ShowFileInfo},
            {"About", &ViewerCtrl::ShowAbout},
            {"RedlineUsers", &ViewerCtrl::ShowRedlineUsers},
            {"Red", &ViewerCtrl::RedButton_Click},
            {"EditRedlines", &ViewerCtrl::SelectRedlinesTool},
        };
        if (const Member member = members.value(key))
            (this->*member)();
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

void ViewerCtrl::SubToolbar_ButtonClick(ToolButton* Button) {
    trap([&] {
        const QString key = Button->key();
        Toolbar& main = *m_views.MainToolbar;
        if (key.contains(QLatin1String("Zoom"))) {
            ToolButton& zoom = main.button(QStringLiteral("Zoom"));
            zoom.setImage(Button->imageKey());
            zoom.setToolTipText(Button->toolTipText());
            if (key == QLatin1String("ZoomRealtime"))
                SelectZoomRealtimeTool();
            else if (key == QLatin1String("ZoomIn"))
                SelectZoomInTool();
            else if (key == QLatin1String("ZoomOut"))
                SelectZoomOutTool();
            else if (key == QLatin1String("ZoomWindow"))
                SelectZoomWindowTool();
            else if (key == QLatin1String("ZoomAll"))
                ZoomAllView();
        } else if (key.contains(QLatin1String("Red"))) {
            ToolButton& red = main.button(QStringLiteral("Red"));
            red.setImage(Button->imageKey());
            red.setToolTipText(Button->toolTipText());
            static const QHash<QString, Member> tools = {
                {"RedPen", &ViewerCtrl::SelectPenTool},
                {"RedCloud", &ViewerCtrl::SelectCloudTool},
                {"RedLine", &ViewerCtrl::SelectLineTool},
                {"RedArrow", &ViewerCtrl::SelectArrowTool},
                {"RedText", &ViewerCtrl::SelectTextTool},
                {"RedRect", &ViewerCtrl::SelectRectTool},
                {"RedOval", &ViewerCtrl::SelectOvalTool},
            };
            if (const auto it = tools.find(key); it != tools.end())
                (this->*it.value())();
        }
        m_views.SubToolbar->setVisible(false);
    });
}

void ViewerCtrl::SelectZoomInTool() {
    m_toolChoice->selectViewTool(ToolState::ZoomIn, "ZoomInCursor");
}

void ViewerCtrl::SelectZoomOutTool() {
    m_toolChoice->selectViewTool(ToolState::ZoomOut, "ZoomOutCursor");
}

void ViewerCtrl::SelectZoomRealtimeTool() {
    m_toolChoice->selectViewTool(ToolState::ZoomRealtime, "ZoomRealtimeCursor");
}

void ViewerCtrl::SelectZoomWindowTool() {
    m_toolChoice->selectViewTool(ToolState::ZoomWindow, "ZoomWindowCursor");
}

#define DRAWING_TOOL(Name, State)                                                                  \
    void ViewerCtrl::Name() {                                                                      \
        m_toolChoice->selectDrawingTool(State, m_CanRedline);                                      \
    }
DRAWING_TOOL(SelectLineTool, ToolState::Line)
DRAWING_TOOL(SelectArrowTool, ToolState::Arrow)
DRAWING_TOOL(SelectTextTool, ToolState::Text)
DRAWING_TOOL(SelectRectTool, ToolState::Rect)
DRAWING_TOOL(SelectOvalTool, ToolState::Oval)
DRAWING_TOOL(SelectCloudTool, ToolState::Cloud)
DRAWING_TOOL(SelectPenTool, ToolState::Pen)
#undef DRAWING_TOOL
