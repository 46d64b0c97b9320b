// The mouse on the page: what a press, a drag, a release and a click do in each tool mode (pan,
// the three zoom tools, the zoom-window band, the markup tools through MarkupTools), the pop-up
// menu on the right button.
#include "viewer/control/pagemouse.h"

#include "kit/trap.h"
#include "layer/iredlinelayer.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "viewer/control/markuptools.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/toolchoice.h"
#include "viewer/control/viewerimages.h"
#include "viewer/control/viewernav.h"
#include "viewer/control/viewerviews.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"
#include "viewer/model/markuptoolstate.h"

namespace {

// Arguments for the PictureBox's setDrawMode (kInvert, kCopyPen) and setDrawStyle (kSolid, kDot).
constexpr int16_t kInvert = 6, kCopyPen = 13, kSolid = 0, kDot = 2;

// An inclusive range of ToolState values, so it depends on the markup tools being numbered from
// Line to MoveRedlines.
bool isMarkupTool(int32_t state) {
    return state >= ToolState::Line && state <= ToolState::MoveRedlines;
}
} // namespace

// The references in Parts are bound once here; the viewer is held by reference to its owner's
// pointer, so each call sees the engine of the latest load.
PageMouse::PageMouse(Parts parts) : m_parts(std::move(parts)) {}

void PageMouse::followView(col_Markups& markups, cls_Viewer& viewer) {
    // The view is read once; hidden markups keep their old zoom and origin.
    const double zoom = viewer.CurrentZoomLevel();
    const int32_t top = viewer.CurrentTop(), left = viewer.CurrentLeft();
    for (const std::shared_ptr<cls_MarkUp>& markup : markups) {
        if (markup->Hidden())
            continue;
        markup->setZoomLevel(zoom);
        markup->setFileTop(top);
        markup->setFileLeft(left);
    }
}

void PageMouse::followOrigin(col_Markups& markups, cls_Viewer& viewer) {
    // Only the origin changes; the markups keep their zoom level.
    const int32_t top = viewer.CurrentTop(), left = viewer.CurrentLeft();
    for (const std::shared_ptr<cls_MarkUp>& markup : markups) {
        if (markup->Hidden())
            continue;
        markup->setFileLeft(left);
        markup->setFileTop(top);
    }
}

void PageMouse::RedLine_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    m_parts.errors.trap([&] {
        // A scroll bar took the focus in pan mode and the tool was reset since: pan again.
        if (m_parts.nav.prevToolState() == ToolState::Pan &&
            m_parts.tools.tool() == ToolState::None)
            m_parts.tools.setTool(ToolState::Pan);
        if (Button == 1) {
            if (m_parts.tools.tool() == ToolState::Pan) {
                // The closed hand stays while dragging; the release sets the open hand again.
                m_parts.toolChoice.setPagePointer(MousePointer::Custom,
                                                  QStringLiteral("HandClosedCursor"));
                // The press point, rounded to 16 bits, is where the first drag step measures from.
                m_PanLastX = CInt(double(X));
                m_PanLastY = CInt(double(Y));
            } else if (m_parts.tools.tool() >= ToolState::Cloud &&
                       m_parts.tools.tool() <= ToolState::MoveRedlines) {
                // Cloud through MoveRedlines skip the anchor and corner and go straight to the
                // markup tools with the page of the moment.
                MarkupPage page = m_parts.markupPage();
                m_parts.markupTools.press(page, Shift, X, Y);
            } else {
                // The press point becomes the anchor for a later click's zoom and for the
                // zoom-window band; the corner starts on it, so the band starts with no size.
                m_parts.tools.setAnchor(CLng(double(X)), CLng(double(Y)));
                m_parts.tools.setCorner(m_parts.tools.anchorX(), m_parts.tools.anchorY());
                if (isMarkupTool(m_parts.tools.tool())) {
                    MarkupPage page = m_parts.markupPage();
                    m_parts.markupTools.press(page, Shift, X, Y);
                }
            }
        }
        if (Button == 2) {
            // The layer's pixels as the control's twips.
            const QPoint at = m_parts.views.RedLine->mapTo(
                &m_parts.control, QPoint(CLng(double(X)), CLng(double(Y))));
            popupMenuService().popupMenu(m_parts.menus.item(QStringLiteral("mnuPopUp")),
                                         &m_parts.control, at.x() * kTwipsPerPixel,
                                         at.y() * kTwipsPerPixel);
        }
    });
}

void PageMouse::RedLine_MouseMove(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    m_parts.errors.trap([&] {
        if (Button == 1) {
            switch (m_parts.tools.tool()) {
            case ToolState::Pan: {
                // Vertical first, then horizontal: the page follows the pointer.
                if (m_PanLastY > Y)
                    m_parts.viewer->PanUp(CLng(m_PanLastY - double(Y)));
                else if (m_PanLastY < Y)
                    m_parts.viewer->PanDown(CLng(double(Y) - m_PanLastY));
                // Horizontal works the same way: last X 50 and now 60 calls PanRight(10).
                if (m_PanLastX > X)
                    m_parts.viewer->PanLeft(CLng(m_PanLastX - double(X)));
                else if (m_PanLastX < X)
                    m_parts.viewer->PanRight(CLng(double(X) - m_PanLastX));
                // The new position is kept so the next move pans only by its own step; the visible
                // markups then take the new origin.
                m_PanLastY = CInt(double(Y));
                m_PanLastX = CInt(double(X));
                followOrigin(m_parts.markups, *m_parts.viewer);
                m_parts.views.Viewer->Refresh();
                m_parts.nav.UpdateScrollBars();
                break;
            }
            case ToolState::ZoomRealtime:
                // Up zooms in, anything else out: one step per move.
                if (Y < m_LastZoomY)
                    m_parts.viewer->ZoomIn(110);
                else
                    m_parts.viewer->ZoomOut(110);
                m_LastZoomY = CInt(double(Y));
                followView(m_parts.markups, *m_parts.viewer);
                m_parts.views.Viewer->Refresh();
                m_parts.nav.UpdateScrollBars();
                break;
            case ToolState::ZoomWindow: {
                // Inverted dots: the old band drawn again vanishes, then the new one appears.
                PictureBox& box = m_parts.views.Viewer->box();
                const int32_t x = CLng(double(X)), y = CLng(double(Y));
                box.setDrawMode(kInvert);
                box.setDrawStyle(kDot);
                box.setDrawWidth(1);
                const uint32_t pen = box.ForeColor();
                // These four lines redraw the band from the anchor to the last corner, which the
                // inverted mode erases.
                box.Line(m_parts.tools.cornerX(), m_parts.tools.cornerY(), m_parts.tools.cornerX(),
                         m_parts.tools.anchorY(), pen);
                box.Line(m_parts.tools.cornerX(), m_parts.tools.anchorY(), m_parts.tools.anchorX(),
                         m_parts.tools.anchorY(), pen);
                box.Line(m_parts.tools.anchorX(), m_parts.tools.anchorY(), m_parts.tools.anchorX(),
                         m_parts.tools.cornerY(), pen);
                box.Line(m_parts.tools.anchorX(), m_parts.tools.cornerY(), m_parts.tools.cornerX(),
                         m_parts.tools.cornerY(), pen);
                // These four draw the band from the anchor to the pointer, which becomes the
                // corner that the next move erases.
                box.Line(x, y, x, m_parts.tools.anchorY(), pen);
                box.Line(x, m_parts.tools.anchorY(), m_parts.tools.anchorX(),
                         m_parts.tools.anchorY(), pen);
                box.Line(m_parts.tools.anchorX(), m_parts.tools.anchorY(), m_parts.tools.anchorX(),
                         y, pen);
                box.Line(m_parts.tools.anchorX(), y, x, y, pen);
                m_parts.tools.setCorner(x, y);
                // Solid copy-pen is restored so later drawing on the page is neither dotted nor
                // inverted; update shows the band without the clearing that Refresh would do.
                box.setDrawStyle(kSolid);
                box.setDrawMode(kCopyPen);
                m_parts.views.Viewer->update();
                break;
            }
            default:
                if (isMarkupTool(m_parts.tools.tool())) {
                    MarkupPage page = m_parts.markupPage();
                    m_parts.markupTools.move(page, X, Y);
                }
                break;
            }
        }
        // With no button down, only the select tool reacts, letting the markup tools answer the
        // pointer's hover.
        if (Button == 0 && m_parts.tools.tool() == ToolState::SelectRedlines) {
            MarkupPage page = m_parts.markupPage();
            m_parts.markupTools.hover(page, X, Y);
        }
        // Any move over the page, in every tool mode and button state, hides the sub toolbar.
        m_parts.views.SubToolbar->setVisible(false);
    });
}

void PageMouse::RedLine_MouseUp(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    m_parts.errors.trap([&] {
        // Only the left button's release does anything.
        if (Button != 1)
            return;
        switch (m_parts.tools.tool()) {
        case ToolState::Pan:
            m_parts.toolChoice.setPagePointer(MousePointer::Custom,
                                              QStringLiteral("HandOpenCursor"));
            break;
        case ToolState::ZoomIn:
        case ToolState::ZoomOut:
            // The view before the click's zoom.
            followView(m_parts.markups, *m_parts.viewer);
            break;
        case ToolState::ZoomWindow:
            // The band's two corners are the press point and the release point.
            m_parts.viewer->ZoomWindow(m_parts.tools.anchorX(), m_parts.tools.anchorY(),
                                       CLng(double(X)), CLng(double(Y)));
            m_parts.nav.UpdateScrollBars();
            break;
        default:
            if (isMarkupTool(m_parts.tools.tool())) {
                MarkupPage page = m_parts.markupPage();
                m_parts.markupTools.release(page);
            }
            break;
        }
    });
}

void PageMouse::RedLine_Click() {
    m_parts.errors.trap([&] {
        // The zoom centres on the anchor that the press set, not on a click position.
        if (m_parts.tools.tool() == ToolState::ZoomIn) {
            m_parts.viewer->CentreAndZoomInAtPoint(m_parts.tools.anchorX(), m_parts.tools.anchorY(),
                                                   110);
            m_parts.nav.UpdateScrollBars();
        } else if (m_parts.tools.tool() == ToolState::ZoomOut) {
            m_parts.viewer->CentreAndZoomOutAtPoint(m_parts.tools.anchorX(),
                                                    m_parts.tools.anchorY(), 110);
            m_parts.nav.UpdateScrollBars();
        }
        // In every tool mode, the visible markups take the view and the page is redrawn.
        followView(m_parts.markups, *m_parts.viewer);
        m_parts.views.Viewer->Refresh();
    });
}

void PageMouse::RedLine_DblClick() {
    // A double click runs the click's work once more, inside its own trap.
    m_parts.errors.trap([&] { RedLine_Click(); });
}

QVariant PageMouse::MaxOf(int16_t& a, int16_t& b) {
    QVariant result;
    // Equal values give b, the same number; if the trap catches an error, result stays an empty
    // QVariant.
    m_parts.errors.trap([&] { result = QVariant::fromValue<int16_t>(a > b ? a : b); });
    return result;
}

QVariant PageMouse::MinOf(int16_t& a, int16_t& b) {
    QVariant result;
    // Example: MinOf(3, -2) gives -2 as an int16_t in the QVariant.
    m_parts.errors.trap([&] { result = QVariant::fromValue<int16_t>(a < b ? a : b); });
    return result;
}
