// The mouse on the page: what a press, a drag, a release and a click do in each tool mode (pan,
// the three zoom tools, the zoom-window band, the markup tools through MarkupTools), the pop-up
// menu on the right button; Zoom All and Rotate, after which the markups follow the view.
#include "layer/iredlinelayer.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "viewer/control/markuptools.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerimages.h"
#include "viewer/control/viewernav.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

namespace {

constexpr int16_t kInvert = 6, kCopyPen = 13, kSolid = 0, kDot = 2;

bool isMarkupTool(int32_t state) {
    return state >= ToolState::Line && state <= ToolState::MoveRedlines;
}
} // namespace

void ViewerCtrl::markupsFollowView() {
    const double zoom = m_clsViewer->CurrentZoomLevel();
    const int32_t top = m_clsViewer->CurrentTop(), left = m_clsViewer->CurrentLeft();
    for (const std::shared_ptr<cls_MarkUp>& markup : *m_colMarkUps) {
        if (markup->Hidden())
            continue;
        markup->setZoomLevel(zoom);
        markup->setFileTop(top);
        markup->setFileLeft(left);
    }
}

void ViewerCtrl::markupsFollowOrigin() {
    const int32_t top = m_clsViewer->CurrentTop(), left = m_clsViewer->CurrentLeft();
    for (const std::shared_ptr<cls_MarkUp>& markup : *m_colMarkUps) {
        if (markup->Hidden())
            continue;
        markup->setFileLeft(left);
        markup->setFileTop(top);
    }
}

void ViewerCtrl::RedLine_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    trap([&] {
        // A scroll bar took the focus in pan mode and the tool was reset since: pan again.
        if (m_nav->prevToolState() == ToolState::Pan && m_tools.tool() == ToolState::None)
            m_tools.setTool(ToolState::Pan);
        if (Button == 1) {
            if (m_tools.tool() == ToolState::Pan) {
                m_toolChoice->setPagePointer(MousePointer::Custom,
                                             QStringLiteral("HandClosedCursor"));
                m_PanLastX = CInt(double(X));
                m_PanLastY = CInt(double(Y));
            } else if (m_tools.tool() >= ToolState::Cloud &&
                       m_tools.tool() <= ToolState::MoveRedlines) {
                MarkupPage page = markupPage();
                m_markupTools->press(page, Shift, X, Y);
            } else {
                m_tools.setAnchor(CLng(double(X)), CLng(double(Y)));
                m_tools.setCorner(m_tools.anchorX(), m_tools.anchorY());
                if (isMarkupTool(m_tools.tool())) {
                    MarkupPage page = markupPage();
                    m_markupTools->press(page, Shift, X, Y);
                }
            }
        }
        if (Button == 2) {
            // The layer's pixels as the control's twips.
            const QPoint at =
                m_views.RedLine->mapTo(this, QPoint(CLng(double(X)), CLng(double(Y))));
            popupMenuService().popupMenu(m_menus.item(QStringLiteral("mnuPopUp")), this,
                                         at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel);
        }
    });
}

void ViewerCtrl::RedLine_MouseMove(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    trap([&] {
        if (Button == 1) {
            switch (m_tools.tool()) {
            case ToolState::Pan: {
                // Vertical first, then horizontal: the page follows the pointer.
                if (m_PanLastY > Y)
                    m_clsViewer->PanUp(CLng(m_PanLastY - double(Y)));
                else if (m_PanLastY < Y)
                    m_clsViewer->PanDown(CLng(double(Y) - m_PanLastY));
                if (m_PanLastX > X)
                    m_clsViewer->PanLeft(CLng(m_PanLastX - double(X)));
                else if (m_PanLastX < X)
                    m_clsViewer->PanRight(CLng(double(X) - m_PanLastX));
                m_PanLastY = CInt(double(Y));
                m_PanLastX = CInt(double(X));
                markupsFollowOrigin();
                m_views.Viewer->Refresh();
                UpdateScrollBars();
                break;
            }
            case ToolState::ZoomRealtime:
                // Up zooms in, anything else out: one step per move.
                if (Y < m_LastZoomY)
                    m_clsViewer->ZoomIn(110);
                else
                    m_clsViewer->ZoomOut(110);
                m_LastZoomY = CInt(double(Y));
                markupsFollowView();
                m_views.Viewer->Refresh();
                UpdateScrollBars();
                break;
            case ToolState::ZoomWindow: {
                // Inverted dots: the old band drawn again vanishes, then the new one appears.
                PictureBox& box = m_views.Viewer->box();
                const int32_t x = CLng(double(X)), y = CLng(double(Y));
                box.setDrawMode(kInvert);
                box.setDrawStyle(kDot);
                box.setDrawWidth(1);
                const uint32_t pen = box.ForeColor();
                box.Line(m_tools.cornerX(), m_tools.cornerY(), m_tools.cornerX(), m_tools.anchorY(),
                         pen);
                box.Line(m_tools.cornerX(), m_tools.anchorY(), m_tools.anchorX(), m_tools.anchorY(),
                         pen);
                box.Line(m_tools.anchorX(), m_tools.anchorY(), m_tools.anchorX(), m_tools.cornerY(),
                         pen);
                box.Line(m_tools.anchorX(), m_tools.cornerY(), m_tools.cornerX(), m_tools.cornerY(),
                         pen);
                box.Line(x, y, x, m_tools.anchorY(), pen);
                box.Line(x, m_tools.anchorY(), m_tools.anchorX(), m_tools.anchorY(), pen);
                box.Line(m_tools.anchorX(), m_tools.anchorY(), m_tools.anchorX(), y, pen);
                box.Line(m_tools.anchorX(), y, x, y, pen);
                m_tools.setCorner(x, y);
                box.setDrawStyle(kSolid);
                box.setDrawMode(kCopyPen);
                m_views.Viewer->update();
                break;
            }
            default:
                if (isMarkupTool(m_tools.tool())) {
                    MarkupPage page = markupPage();
                    m_markupTools->move(page, X, Y);
                }
                break;
            }
        }
        if (Button == 0 && m_tools.tool() == ToolState::SelectRedlines) {
            MarkupPage page = markupPage();
            m_markupTools->hover(page, X, Y);
        }
        m_views.SubToolbar->setVisible(false);
    });
}

void ViewerCtrl::RedLine_MouseUp(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    trap([&] {
        if (Button != 1)
            return;
        switch (m_tools.tool()) {
        case ToolState::Pan:
            m_toolChoice->setPagePointer(MousePointer::Custom, QStringLiteral("HandOpenCursor"));
            break;
        case ToolState::ZoomIn:
        case ToolState::ZoomOut:
            // The view before the click's zoom.
            markupsFollowView();
            break;
        case ToolState::ZoomWindow:
            m_clsViewer->ZoomWindow(m_tools.anchorX(), m_tools.anchorY(), CLng(double(X)),
                                    CLng(double(Y)));
            UpdateScrollBars();
            break;
        default:
            if (isMarkupTool(m_tools.tool())) {
                MarkupPage page = markupPage();
                m_markupTools->release(page);
            }
            break;
        }
    });
}

void ViewerCtrl::RedLine_Click() {
    trap([&] {
        if (m_tools.tool() == ToolState::ZoomIn) {
            m_clsViewer->CentreAndZoomInAtPoint(m_tools.anchorX(), m_tools.anchorY(), 110);
            UpdateScrollBars();
        } else if (m_tools.tool() == ToolState::ZoomOut) {
            m_clsViewer->CentreAndZoomOutAtPoint(m_tools.anchorX(), m_tools.anchorY(), 110);
            UpdateScrollBars();
        }
        markupsFollowView();
        m_views.Viewer->Refresh();
    });
}

void ViewerCtrl::RedLine_DblClick() {
    trap([&] { RedLine_Click(); });
}

QVariant ViewerCtrl::MaxOf(int16_t& a, int16_t& b) {
    QVariant result;
    trap([&] { result = QVariant::fromValue<int16_t>(a > b ? a : b); });
    return result;
}

QVariant ViewerCtrl::MinOf(int16_t& a, int16_t& b) {
    QVariant result;
    trap([&] { result = QVariant::fromValue<int16_t>(a < b ? a : b); });
    return result;
}

void ViewerCtrl::ZoomAllView() {
    trap([&] {
        m_tools.setTool(ToolState::ZoomAll);
        m_toolChoice->setPagePointer(MousePointer::Default);
        m_views.MainToolbar->button(QStringLiteral("Zoom")).setValue(false);
        m_clsViewer->ZoomAll();
        markupsFollowView();
        UpdateScrollBars();
        m_views.Viewer->Refresh();
    });
}

void ViewerCtrl::RotateView() {
    trap([&] {
        m_clsViewer->Rotate(90);
        for (const std::shared_ptr<cls_MarkUp>& markup : *m_colMarkUps) {
            markup->setFileTop(m_clsViewer->CurrentTop());
            markup->setFileLeft(m_clsViewer->CurrentLeft());
            markup->setFileRotation(m_clsViewer->CurrentRotation());
        }
        if (m_clsViewer->CurrentRotation() != 0) {
            DisableRedlining();
            // Markups drawn on a turned page would land elsewhere once it turns back: no drawing
            // tool and no redline drop-down stays open while the page is turned.
            m_views.SubToolbar->setVisible(false);
            if (m_tools.tool() >= ToolState::Line && m_tools.tool() <= ToolState::MoveRedlines)
                ResetTool();
        } else if (m_CanRedline) {
            EnableRedlining();
        }
        m_views.Viewer->Refresh();
    });
}
