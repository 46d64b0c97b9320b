// The window's side of the markup tools (tool modes 11 to 19): the page and the layer's drag
// handed to the tools' state, and what it answers drawn: the rubber band on the layer, the
// stroke on the page, the repaints and pointers, and the text dialog of the text tool.
#include "viewer/control/markuptools.h"

#include "layer/iredlinelayer.h"
#include "platform/forms/cursors.h"
#include "viewer/control/frmredlinetext.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/penchoice.h"
#include "viewer/model/cls_points.h"

// Only references are kept, one of them to the caller's language pointer, so every argument must
// outlive this object; the text dialog gets whichever language that pointer holds when the dialog
// opens.
MarkupTools::MarkupTools(MarkupToolState& tools, PagePicture& picture, IRedlineLayer& layer,
                         const PenChoice& pen, QWidget& dialogOwner,
                         const std::shared_ptr<cls_Language>& language)
    : m_tools(tools), m_picture(picture), m_layer(layer), m_pen(pen), m_dialogOwner(dialogOwner),
      m_language(language) {}

MarkupTools::~MarkupTools() = default;

// Read from the layer at each call, so the press point and the pointer's present point are those
// of the layer's current drag.
LayerDrag MarkupTools::layerDrag() const {
    return LayerDrag{m_layer.XDown(), m_layer.YDown(), m_layer.X(), m_layer.Y()};
}

void MarkupTools::press(MarkupPage& page, int16_t Shift, float X, float Y) {
    showToolAnswer(m_tools.press(page, Shift, X, Y));
}

void MarkupTools::move(MarkupPage& page, float X, float Y) {
    showToolAnswer(m_tools.move(page, layerDrag(), X, Y));
}

void MarkupTools::release(MarkupPage& page) {
    // The drag is read once and given to both the tools and the text dialog, so both work from the
    // same points.
    const LayerDrag drag = layerDrag();
    const ToolAnswer answer = m_tools.release(page, drag);
    // The text is asked for and added before the answer's repaints run.
    if (answer.askText)
        askMarkupText(page, drag);
    showToolAnswer(answer);
}

void MarkupTools::hover(MarkupPage& page, float X, float Y) {
    showToolAnswer(m_tools.hover(page, X, Y));
}

// A text at the press point, from the text dialog; a dialog closed without OK adds nothing.
void MarkupTools::askMarkupText(MarkupPage& page, const LayerDrag& drag) {
    // A new dialog each time; this object's hold on the previous one is dropped, and the new one
    // stays reachable through redlineTextForm until the next text markup.
    mRedlineTextForm = std::make_shared<frmRedlineText>();
    frmRedlineText& form = *mRedlineTextForm;
    form.setLanguageObject(m_language);
    form.Show(&m_dialogOwner);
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

void MarkupTools::showToolAnswer(const ToolAnswer& a) {
    if (a.trace != ToolAnswer::Trace::None) {
        IRedlineLayer& layer = m_layer;
        const LayerDrag d = layerDrag();
        if (a.traceOnBlack) {
            // The selection band: dotted, in the colour that shows on the page's background.
            layer.setLineStyle(a.traceStyle);
            // A black page (0) gets a white band (0xFFFFFF); any other background gets a black
            // one.
            layer.setLineColour(m_picture.BackColor() == 0 ? 0xFFFFFF : 0);
            layer.setLineWidth(a.traceWidth);
        } else {
            layer.setLineColour(a.traceColour);
            layer.setLineStyle(a.traceStyle);
            layer.setLineWidth(a.traceWidth);
        }
        switch (a.trace) {
        case ToolAnswer::Trace::Line:
            // The layer's trace calls take each end as y, then x.
            layer.SetTraceLine(d.yDown, d.xDown, d.y, d.x);
            break;
        case ToolAnswer::Trace::Arrow:
            layer.SetTraceArrow(d.yDown, d.xDown, d.y, d.x);
            break;
        case ToolAnswer::Trace::Rect:
            layer.SetTraceRect(d.yDown, d.xDown, d.y, d.x);
            break;
        // Any other trace kind is drawn as an oval.
        default:
            layer.SetTraceOval(d.yDown, d.xDown, d.y, d.x);
            break;
        }
    }
    // The tools' points are joined in the pen's current colour and width, as curves for the cloud
    // tool and as straight lines otherwise; update repaints the picture without clearing it.
    if (a.drawStroke && m_tools.points()) {
        PictureBox& box = m_picture.box();
        cls_Points& points = *m_tools.points();
        const uint32_t colour = m_pen.redlineColour();
        const int16_t width = m_pen.redlineWidth();
        if (m_tools.tool() == ToolState::Cloud)
            points.ConnectWithCurves(box, colour, width, 1, 0, 0, 0);
        else
            points.ConnectWithLines(box, colour, width, 1, 0, 0, 0);
        m_picture.update();
    }
    // A count of zero repaints nothing; each Refresh clears the picture and redraws it through
    // Paint.
    for (int i = 0; i < a.refreshes; ++i)
        m_picture.Refresh();
    switch (a.pointer) {
    case ToolAnswer::Pointer::Cross:
        setMousePointer(&m_picture, MousePointer::Cross);
        break;
    case ToolAnswer::Pointer::Arrow:
        setMousePointer(&m_picture, MousePointer::Arrow);
        break;
    case ToolAnswer::Pointer::SizeAll:
        setMousePointer(&m_picture, MousePointer::SizeAll);
        break;
    case ToolAnswer::Pointer::Unchanged:
        break;
    }
}
