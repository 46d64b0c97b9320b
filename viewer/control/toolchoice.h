#pragma once

#include "platform/forms/cursors.h"

#include <QString>
#include <cstdint>
#include <memory>

class ErrorOwner;
class ImageList;
class MarkupToolState;
class ToolButton;
class cls_Language;
class cls_Viewer;
class col_Markups;
struct ViewerViews;

// The choice of the tool: the "Zoom" and "Red" keys' drop-downs, each tool's selection with the
// page's pointer (a custom pointer from the tool images, or a standard one), and the closing of
// the drop-down when the pointer leaves the toolbar. The drawing and select tools need the
// redline right and an unturned page: a selection without them changes nothing.
//
// Owns whether the drop-down was just opened and the key of the page's custom pointer. Made by
// ViewerCtrl, which hands it its child widgets, the tools' state, the tool images, the holder of
// the document's engine wrapper (replaced by each load), the markups, the language, the user's
// redline right and its trap; called by the control's tool selections (toolbar keys, drop-down
// picks, pop-up menu items) and its mouse and navigation parts (the pointer).
class ToolChoice {
public:
    ToolChoice(ErrorOwner& errors, const ViewerViews& views, MarkupToolState& tools,
               const ImageList& images, const std::unique_ptr<cls_Viewer>& viewer,
               col_Markups& markups, const std::shared_ptr<cls_Language>& language,
               const bool& canRedline);

    // The selection of a tool (a ToolState): pan; zoom in, zoom out, realtime zoom and zoom
    // window; the line, arrow, text, rectangle, oval, cloud and pen tools; select. Any other
    // state changes nothing.
    void select(int32_t state);
    // A click on "Zoom" or "Red" (D); other is the key of the other drop-down button.
    void DropDownClick(ToolButton& D, const QString& other);
    void MainToolbar_MouseMove();
    // A main key other than the drop-down ones: the next move over the toolbar closes it.
    void dropDownLeft() { m_SubToolbarShown = false; }
    // The page's pointer: a custom one from the tool images (iconKey), or a standard one.
    void setPagePointer(MousePointer pointer, const QString& iconKey = {});
    // The ToolImages key of the page's custom pointer ("" before the first).
    QString mouseIconKey() const { return m_MouseIconKey; }
    // The language key of the tool tip of a drop-down's pick; nullptr for a key no drop-down has.
    static const char* dropDownTip(const char* key);

private:
    void SelectPanTool();
    void selectDrawingTool(int32_t state);
    void SelectRedlinesTool();
    void setTool(int32_t state, const char* iconKey);
    bool drawingAllowed();

    ErrorOwner& m_errors;
    const ViewerViews& m_views;
    MarkupToolState& m_tools;
    const ImageList& m_images;
    const std::unique_ptr<cls_Viewer>& m_viewer;
    col_Markups& m_markups;
    const std::shared_ptr<cls_Language>& m_language;
    const bool& m_canRedline;
    bool m_SubToolbarShown = false;
    QString m_MouseIconKey;
};
