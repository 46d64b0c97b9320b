// The toolbar keys, the "Zoom" and "Red" drop-downs, the tool selections with their pointers
// and the items of the page's pop-up menu, each connected straight to the member that runs it.
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QHash>

namespace {

struct DropDownSpec {
    const char* key; // also the picture's key
    const char* tip; // language key of the tool tip
};

const DropDownSpec kZoomDropDown[] = {
    {"ZoomRealtime", "DM.ZoomRT"}, {"ZoomIn", "DM.ZoomIn"},   {"ZoomOut", "DM.ZoomOut"},
    {"ZoomWindow", "DM.ZoomWin"},  {"ZoomAll", "DM.ZoomAll"},
};

const DropDownSpec kRedDropDown[] = {
    {"RedPen", "DM.Freehand"}, {"RedCloud", "DM.RevCloud"}, {"RedLine", "DM.Line"},
    {"RedArrow", "DM.Arrow"},  {"RedText", "DM.Text"},      {"RedRect", "DM.Rect"},
    {"RedOval", "DM.Oval"},
};

// The language key of the tool tip of a drop-down's pick; nullptr for a key no drop-down has.
const char* dropDownTip(const char* key) {
    for (const DropDownSpec& spec : kZoomDropDown)
        if (qstrcmp(spec.key, key) == 0)
            return spec.tip;
    for (const DropDownSpec& spec : kRedDropDown)
        if (qstrcmp(spec.key, key) == 0)
            return spec.tip;
    return nullptr;
}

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
                if (const char* tip = dropDownTip(picture.second))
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
            m_SubToolbarShown = false;
    });
}

void ViewerCtrl::ZoomButton_Click() {
    DropDownClick(m_views.MainToolbar->button(QStringLiteral("Zoom")), QStringLiteral("Red"));
}

void ViewerCtrl::RedButton_Click() {
    DropDownClick(m_views.MainToolbar->button(QStringLiteral("Red")), QStringLiteral("Zoom"));
    m_tools.setNeedToSave(true);
}

void ViewerCtrl::MainToolbar_MouseMove() {
    trap([&] {
        if (!m_SubToolbarShown)
            m_views.SubToolbar->setVisible(false);
    });
}

// A click on "Zoom" or "Red" (D); other is the key of the other drop-down button.
void ViewerCtrl::DropDownClick(ToolButton& D, const QString& other) {
    trap([&] {
        Toolbar& main = *m_views.MainToolbar;
        Toolbar& sub = *m_views.SubToolbar;
        for (ToolButton* b : sub.buttons())
            sub.removeButton(b->key());
        twips::setLeft(&sub, twips::left(&main) + D.left());
        if (!sub.isHidden()) {
            D.setValue(false);
            sub.setVisible(false);
        } else {
            D.setValue(true);
            sub.setVisible(true);
            sub.raise();
        }
        main.button(QStringLiteral("Hand")).setValue(false);
        main.button(other).setValue(false);
        sub.setImageList(&m_ToolImages);
        sub.setVertical(true);
        const bool zoom = D.key() == QLatin1String("Zoom");
        const auto fill = [&](const auto& specs) {
            for (const DropDownSpec& spec : specs) {
                const QString key = QString::fromLatin1(spec.key);
                sub.addButton(key, ToolButton::Style::Default, key)
                    .setToolTipText(m_LanguageObject->GetString(QString::fromLatin1(spec.tip)));
            }
        };
        if (zoom)
            fill(kZoomDropDown);
        else
            fill(kRedDropDown);
        m_SubToolbarShown = true;
    });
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

// The tool state, then the page's pointer and picture.
void ViewerCtrl::setTool(int32_t state, const char* iconKey) {
    m_tools.setTool(state);
    setPagePointer(MousePointer::Custom, QString::fromLatin1(iconKey));
}

// The drawing and select tools need the redline right and an unturned page: their commands are
// disabled otherwise, and a selection reached another way changes nothing either.
bool ViewerCtrl::drawingAllowed() {
    return m_CanRedline && m_clsViewer->CurrentRotation() == 0;
}

void ViewerCtrl::SelectPanTool() {
    trap([&] {
        Toolbar& main = *m_views.MainToolbar;
        main.button(QStringLiteral("Red")).setValue(false);
        main.button(QStringLiteral("Zoom")).setValue(false);
        m_views.SubToolbar->setVisible(false);
        setTool(ToolState::Pan, "HandOpenCursor");
    });
}

void ViewerCtrl::SelectZoomInTool() {
    trap([&] { setTool(ToolState::ZoomIn, "ZoomInCursor"); });
}

void ViewerCtrl::SelectZoomOutTool() {
    trap([&] { setTool(ToolState::ZoomOut, "ZoomOutCursor"); });
}

void ViewerCtrl::SelectZoomRealtimeTool() {
    trap([&] { setTool(ToolState::ZoomRealtime, "ZoomRealtimeCursor"); });
}

void ViewerCtrl::SelectZoomWindowTool() {
    trap([&] { setTool(ToolState::ZoomWindow, "ZoomWindowCursor"); });
}

#define DRAWING_TOOL(Name, State)                                                                  \
    void ViewerCtrl::Name() {                                                                      \
        trap([&] {                                                                                 \
            if (!drawingAllowed())                                                                 \
                return;                                                                            \
            setTool(State, "Pencil");                                                              \
            m_tools.setNeedToSave(true);                                                           \
        });                                                                                        \
    }
DRAWING_TOOL(SelectLineTool, ToolState::Line)
DRAWING_TOOL(SelectArrowTool, ToolState::Arrow)
DRAWING_TOOL(SelectTextTool, ToolState::Text)
DRAWING_TOOL(SelectRectTool, ToolState::Rect)
DRAWING_TOOL(SelectOvalTool, ToolState::Oval)
DRAWING_TOOL(SelectCloudTool, ToolState::Cloud)
DRAWING_TOOL(SelectPenTool, ToolState::Pen)
#undef DRAWING_TOOL

void ViewerCtrl::SelectRedlinesTool() {
    trap([&] {
        if (!drawingAllowed())
            return;
        Toolbar& main = *m_views.MainToolbar;
        for (const char* key : {"Hand", "Zoom", "Red"})
            main.button(QString::fromLatin1(key)).setValue(false);
        m_tools.setTool(ToolState::SelectRedlines);
        setPagePointer(MousePointer::Cross);
        // Straight onto the picture, no repaint: the next repaint draws them again in this mode.
        // Only the selected markups show their handles.
        PictureBox& box = m_views.Viewer->box();
        for (const std::shared_ptr<cls_MarkUp>& markup : *m_colMarkUps)
            if (markup->Selected())
                markup->DrawCornerBoxes(box, m_clsViewer->CurrentPage());
        m_views.Viewer->update();
        m_tools.setNeedToSave(true);
    });
}
