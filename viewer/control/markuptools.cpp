// The window's side of the markup tools (tool modes 11 to 19): the page and the layer's drag
// handed to the tools' state, and what it answers drawn: the rubber band on the layer, the
// stroke on the page, the repaints and pointers, and the text dialog of the text tool.
#include "layer/iredlinelayer.h"
#include "platform/forms/cursors.h"
#include "viewer/control/frmredlinetext.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

MarkupPage ViewerCtrl::markupPage() {
    cls_Viewer& viewer = *m_clsViewer;
    MarkupPage page{*m_colMarkUps};
    page.left = viewer.CurrentLeft();
    page.top = viewer.CurrentTop();
    page.zoom = viewer.CurrentZoomLevel();
    page.rotation = viewer.CurrentRotation();
    page.page = viewer.CurrentPage();
    page.userName = m_CurrentUserName;
    page.contactId = m_CurrentContactID;
    page.redlining = redliningOn();
    if (page.redlining) {
        page.colour = redlineColour();
        page.width = redlineWidth();
    }
    return page;
}

LayerDrag ViewerCtrl::layerDrag() const {
    const IRedlineLayer& layer = *m_views.RedLine;
    return LayerDrag{layer.XDown(), layer.YDown(), layer.X(), layer.Y()};
}

void ViewerCtrl::markupPress(int16_t Shift, float X, float Y) {
    MarkupPage page = markupPage();
    showToolAnswer(m_tools.press(page, Shift, X, Y));
}

void ViewerCtrl::markupMove(float X, float Y) {
    MarkupPage page = markupPage();
    showToolAnswer(m_tools.move(page, layerDrag(), X, Y));
}

void ViewerCtrl::markupRelease() {
    MarkupPage page = markupPage();
    const LayerDrag drag = layerDrag();
    const ToolAnswer answer = m_tools.release(page, drag);
    if (answer.askText)
        askMarkupText(page, drag);
    showToolAnswer(answer);
}

void ViewerCtrl::markupHover(float X, float Y) {
    MarkupPage page = markupPage();
    showToolAnswer(m_tools.hover(page, X, Y));
}

// A text at the press point, from the text dialog; a dialog closed without OK adds nothing.
void ViewerCtrl::askMarkupText(MarkupPage& page, const LayerDrag& drag) {
    mRedlineTextForm = std::make_shared<frmRedlineText>();
    frmRedlineText& form = *mRedlineTextForm;
    form.setLanguageObject(m_LanguageObject);
    form.Show(this);
    if (!form.Accepted())
        return;
    MarkupToolState::Text text;
    text.text = form.RedlineText();
    text.fontName = form.RedlineFontName();
    text.fontSize = form.RedlineFontSize();
    text.bold = form.Bold();
    text.italics = form.Italics();
    text.underline = form.Underline();
    text.rotation = form.Rotation();
    m_tools.addText(page, drag, text);
}

void ViewerCtrl::showToolAnswer(const ToolAnswer& a) {
    if (a.trace != ToolAnswer::Trace::None) {
        IRedlineLayer& layer = *m_views.RedLine;
        const LayerDrag d = layerDrag();
        if (a.traceOnBlack) {
            // The selection band: dotted, in the colour that shows on the page's background.
            layer.setLineStyle(a.traceStyle);
            layer.setLineColour(m_views.Viewer->BackColor() == 0 ? 0xFFFFFF : 0);
            layer.setLineWidth(a.traceWidth);
        } else {
            layer.setLineColour(a.traceColour);
            layer.setLineStyle(a.traceStyle);
            layer.setLineWidth(a.traceWidth);
        }
        switch (a.trace) {
        case ToolAnswer::Trace::Line:
            layer.SetTraceLine(d.yDown, d.xDown, d.y, d.x);
            break;
        case ToolAnswer::Trace::Arrow:
            layer.SetTraceArrow(d.yDown, d.xDown, d.y, d.x);
            break;
        case ToolAnswer::Trace::Rect:
            layer.SetTraceRect(d.yDown, d.xDown, d.y, d.x);
            break;
        default:
            layer.SetTraceOval(d.yDown, d.xDown, d.y, d.x);
            break;
        }
    }
    if (a.drawStroke && m_tools.points()) {
        PictureBox& box = m_views.Viewer->box();
        cls_Points& points = *m_tools.points();
        if (m_tools.tool() == ToolState::Cloud)
            points.ConnectWithCurves(box, redlineColour(), redlineWidth(), 1, 0, 0, 0);
        else
            points.ConnectWithLines(box, redlineColour(), redlineWidth(), 1, 0, 0, 0);
        m_views.Viewer->update();
    }
    for (int i = 0; i < a.refreshes; ++i)
        m_views.Viewer->Refresh();
    switch (a.pointer) {
    case ToolAnswer::Pointer::Cross:
        setMousePointer(m_views.Viewer, MousePointer::Cross);
        break;
    case ToolAnswer::Pointer::Arrow:
        setMousePointer(m_views.Viewer, MousePointer::Arrow);
        break;
    case ToolAnswer::Pointer::SizeAll:
        setMousePointer(m_views.Viewer, MousePointer::SizeAll);
        break;
    case ToolAnswer::Pointer::Unchanged:
        break;
    }
}

void ViewerCtrl::installMarkupFeatures() {
    connect(m_views.RedLine, &IRedlineLayer::DblClick, this, [this] { m_tools.doubleClicked(); });
    connect(m_views.RedLine, &IRedlineLayer::KeyDown, this, &ViewerCtrl::RedLine_KeyDown);
    connectPenChoice();
}
