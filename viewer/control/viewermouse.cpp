// Zoom All and Rotate, after which the markups follow the view.
#include "platform/forms/toolbar.h"
#include "viewer/control/pagemouse.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/toolchoice.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewernav.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

void ViewerCtrl::ZoomAllView() {
    trap([&] {
        m_tools.setTool(ToolState::ZoomAll);
        m_parts.toolChoice->setPagePointer(MousePointer::Default);
        m_views.MainToolbar->button(QStringLiteral("Zoom")).setValue(false);
        m_clsViewer->ZoomAll();
        PageMouse::followView(*m_colMarkUps, *m_clsViewer);
        m_parts.nav->UpdateScrollBars();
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
            setRedlining(false);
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
