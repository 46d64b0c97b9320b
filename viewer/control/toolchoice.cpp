// The tool's choice: the "Zoom" and "Red" drop-downs, the selections with their pointers.
#include "viewer/control/toolchoice.h"

#include "kit/cls_language.h"
#include "kit/trap.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerimages.h"
#include "viewer/control/viewerviews.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"
#include "viewer/model/markuptoolstate.h"

namespace {

// One pick of a drop-down; the order of the arrays below is the order the picks appear in the
// vertical sub-toolbar.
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

} // namespace

ToolChoice::ToolChoice(ErrorOwner& errors, const ViewerViews& views, MarkupToolState& tools,
                       const ImageList& images, const std::unique_ptr<cls_Viewer>& viewer,
                       col_Markups& markups, const std::shared_ptr<cls_Language>& language,
                       const bool& canRedline)
    : m_errors(errors), m_views(views), m_tools(tools), m_images(images), m_viewer(viewer),
      m_markups(markups), m_language(language), m_canRedline(canRedline) {}

// Pan and select have their own members; the four zoom tools only set the state and a named custom
// pointer; the drawing tools go through the redline check. The drawing range relies on ToolState
// keeping Line to Pen contiguous.
void ToolChoice::select(int32_t state) {
    // The view tools' pointers; the drawing tools share the pencil.
    static const std::pair<int32_t, const char*> viewTools[] = {
        {ToolState::ZoomIn, "ZoomInCursor"},
        {ToolState::ZoomOut, "ZoomOutCursor"},
        {ToolState::ZoomRealtime, "ZoomRealtimeCursor"},
        {ToolState::ZoomWindow, "ZoomWindowCursor"},
    };
    if (state == ToolState::Pan)
        return SelectPanTool();
    if (state == ToolState::SelectRedlines)
        return SelectRedlinesTool();
    for (const std::pair<int32_t, const char*>& tool : viewTools)
        if (state == tool.first)
            return void(m_errors.trap([&] { setTool(state, tool.second); }));
    if (state >= ToolState::Line && state <= ToolState::Pen)
        selectDrawingTool(state);
}

// A linear search of both arrays by exact key; the Zoom picks are tried first.
const char* ToolChoice::dropDownTip(const char* key) {
    for (const DropDownSpec& entry : kZoomDropDown)
        if (qstrcmp(entry.key, key) == 0)
            return entry.tip;
    for (const DropDownSpec& entry : kRedDropDown)
        if (qstrcmp(entry.key, key) == 0)
            return entry.tip;
    return nullptr;
}

void ToolChoice::MainToolbar_MouseMove() {
    m_errors.trap([&] {
        // The sub-toolbar closes on a move over the main toolbar only after a main key other than
        // a drop-down one has cleared the flag (dropDownLeft).
        if (!m_SubToolbarShown)
            m_views.SubToolbar->setVisible(false);
    });
}

void ToolChoice::DropDownClick(ToolButton& D, const QString& other) {
    m_errors.trap([&] {
        Toolbar& main = *m_views.MainToolbar;
        Toolbar& sub = *m_views.SubToolbar;
        // The sub-toolbar is shared by both drop-downs, so its old picks go before the new ones
        // are added.
        for (ToolButton* b : sub.buttons())
            sub.removeButton(b->key());
        // Placed under the clicked key: the main toolbar's left plus the key's offset in it.
        twips::setLeft(&sub, twips::left(&main) + D.left());
        // A second click on an open drop-down closes it and releases its key; otherwise it opens,
        // above its siblings.
        if (!sub.isHidden()) {
            D.setValue(false);
            sub.setVisible(false);
        } else {
            D.setValue(true);
            sub.setVisible(true);
            sub.raise();
        }
        // Hand and the other drop-down key are released whether the drop-down opened or closed.
        main.button(QStringLiteral("Hand")).setValue(false);
        main.button(other).setValue(false);
        sub.setImageList(&m_images);
        sub.setVertical(true);
        const bool zoom = D.key() == QLatin1String("Zoom");
        const auto fill = [&](const auto& specs) {
            for (const DropDownSpec& entry : specs) {
                const QString key = QString::fromLatin1(entry.key);
                sub.addButton(key, ToolButton::Style::Default, key)
                    .setToolTipText(m_language->GetString(QString::fromLatin1(entry.tip)));
            }
        };
        if (zoom)
            fill(kZoomDropDown);
        else
            fill(kRedDropDown);
        // Set also when the click closed the sub-toolbar.
        m_SubToolbarShown = true;
    });
}

// The tool state, then the page's pointer and picture.
void ToolChoice::setTool(int32_t state, const char* iconKey) {
    // The state first, then the pointer; the key of the custom pointer is remembered by
    // setPagePointer.
    m_tools.setTool(state);
    setPagePointer(MousePointer::Custom, QString::fromLatin1(iconKey));
}

// The drawing and select tools need the redline right and an unturned page: their commands are
// disabled otherwise, and a selection reached another way changes nothing either.
bool ToolChoice::drawingAllowed() {
    // The right is read through a reference on each call, so a change by the host takes effect at
    // the next selection.
    return m_canRedline && m_viewer->CurrentRotation() == 0;
}

void ToolChoice::SelectPanTool() {
    m_errors.trap([&] {
        Toolbar& main = *m_views.MainToolbar;
        main.button(QStringLiteral("Red")).setValue(false);
        main.button(QStringLiteral("Zoom")).setValue(false);
        m_views.SubToolbar->setVisible(false);
        setTool(ToolState::Pan, "HandOpenCursor");
    });
}

void ToolChoice::selectDrawingTool(int32_t state) {
    m_errors.trap([&] {
        if (!drawingAllowed())
            return;
        setTool(state, "Pencil");
        // Choosing a drawing tool marks the markups as needing a save, before anything is drawn.
        m_tools.setNeedToSave(true);
    });
}

void ToolChoice::SelectRedlinesTool() {
    m_errors.trap([&] {
        if (!drawingAllowed())
            return;
        Toolbar& main = *m_views.MainToolbar;
        // All three main keys are released; no toolbar key shows select as chosen.
        for (const char* key : {"Hand", "Zoom", "Red"})
            main.button(QString::fromLatin1(key)).setValue(false);
        m_tools.setTool(ToolState::SelectRedlines);
        setPagePointer(MousePointer::Cross);
        // Straight onto the picture, no repaint: the next repaint draws them again in this mode.
        // Only the selected markups show their handles.
        PictureBox& box = m_views.Viewer->box();
        // Handles are drawn for selected markups of the current page only, as DrawCornerBoxes is
        // given that page.
        for (const std::shared_ptr<cls_MarkUp>& markup : m_markups)
            if (markup->Selected())
                markup->DrawCornerBoxes(box, m_viewer->CurrentPage());
        m_views.Viewer->update();
        m_tools.setNeedToSave(true);
    });
}

void ToolChoice::setPagePointer(MousePointer pointer, const QString& iconKey) {
    if (pointer == MousePointer::Custom) {
        // m_MouseIconKey changes only for a custom pointer; a standard pointer leaves the last key
        // in place.
        setMouseIcon(m_views.Viewer, toolCursor(m_images, iconKey));
        m_MouseIconKey = iconKey;
    } else {
        setMousePointer(m_views.Viewer, pointer);
    }
}
