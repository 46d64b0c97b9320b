#pragma once

#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class ErrorOwner;
class MarkupToolState;
class MarkupTools;
class MenuSet;
class QWidget;
class ToolChoice;
class ViewerNavigation;
class cls_Viewer;
class col_Markups;
struct MarkupPage;
struct ViewerViews;

// The mouse on the page, as the redline layer relays it: what a press, a drag, a release and a
// click do in each tool mode (pan, the three zoom tools, the zoom-window band, the markup tools
// through MarkupTools), and the pop-up menu on the right button. Coordinates are the layer's
// pixels.
//
// Owns the pan's and the realtime zoom's last pointer position. Made by ViewerCtrl once its
// parts exist, with its widget (the pop-up's frame), child widgets, menus, the tools' state, the
// holder of the document's engine wrapper (replaced by each load), the markups, the navigation,
// the tool choice (the page's pointer), the markup tools, the page the markup tools work on now,
// and its trap; the control connects the layer's mouse events to it.
class PageMouse {
public:
    struct Parts {
        ErrorOwner& errors;
        QWidget& control;
        const ViewerViews& views;
        MenuSet& menus;
        MarkupToolState& tools;
        const std::unique_ptr<cls_Viewer>& viewer;
        col_Markups& markups;
        ViewerNavigation& nav;
        ToolChoice& toolChoice;
        MarkupTools& markupTools;
        std::function<MarkupPage()> markupPage;
    };
    explicit PageMouse(Parts parts);

    void RedLine_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void RedLine_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void RedLine_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void RedLine_Click();
    void RedLine_DblClick();
    // The larger and the smaller of two 16-bit numbers (the selection band, the printing).
    QVariant MaxOf(int16_t& a, int16_t& b);
    QVariant MinOf(int16_t& a, int16_t& b);

    // The markups that are not hidden take the view's zoom and origin (the zoom tools), or its
    // origin only (pan).
    static void followView(col_Markups& markups, cls_Viewer& viewer);
    static void followOrigin(col_Markups& markups, cls_Viewer& viewer);

private:
    Parts m_parts;
    int16_t m_PanLastX = 0, m_PanLastY = 0;
    int16_t m_LastZoomY = 0;
};
