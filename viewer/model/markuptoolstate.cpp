// The markup tools of tool modes 11 to 19: the rubber band of a drag, the new markup of each
// drawing tool at the release, the capture of freehand and cloud strokes, the selection by
// click and by band, the hover over handles and the moving of the selection.
#include "viewer/model/markuptoolstate.h"

#include "platform/automation/vbconvert.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/col_markups.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>

namespace {
// A stroke keeps at most this many points; a point is taken at every tenth move.
constexpr int16_t kMaxStrokePoints = 100;
constexpr int32_t kMoveCountWrap = 1000000000; // a multiple of 10

bool visibleOnPage(const MarkupPage& page, const cls_MarkUp& m) {
    return !m.Hidden() && m.Page() == page.page;
}
bool selectable(const MarkupPage& page, const cls_MarkUp& m) {
    return m.ContactID() == page.contactId && visibleOnPage(page, m);
}
} // namespace

MarkupToolState::MarkupToolState() = default;
MarkupToolState::~MarkupToolState() = default;

ToolAnswer MarkupToolState::press(MarkupPage& page, int16_t Shift, float X, float Y) {
    ToolAnswer a;
    m_releaseEndsDoubleClick = false;
    if (!page.redlining)
        return a;
    switch (m_tool) {
    case ToolState::Cloud:
    case ToolState::Pen:
        m_points = std::make_shared<cls_Points>();
        break;
    case ToolState::SelectRedlines:
        selectByClick(a, page, Shift, X, Y);
        break;
    case ToolState::MoveRedlines:
        m_cornerX = m_moveStartX = CLng(double(X));
        m_cornerY = m_moveStartY = CLng(double(Y));
        m_movedU = m_movedV = 0;
        break;
    default: // 11 to 15 take the press point from the layer at the release
        break;
    }
    return a;
}

ToolAnswer MarkupToolState::move(MarkupPage& page, const LayerDrag& drag, float X, float Y) {
    ToolAnswer a;
    if (!page.redlining)
        return a;
    switch (m_tool) {
    case ToolState::Line:
    case ToolState::Arrow:
    case ToolState::Rect:
    case ToolState::Oval:
        a.trace = m_tool == ToolState::Line    ? ToolAnswer::Trace::Line
                  : m_tool == ToolState::Arrow ? ToolAnswer::Trace::Arrow
                  : m_tool == ToolState::Rect  ? ToolAnswer::Trace::Rect
                                               : ToolAnswer::Trace::Oval;
        a.traceColour = page.colour;
        a.traceStyle = 1;
        a.traceWidth = page.width;
        break;
    case ToolState::Cloud:
    case ToolState::Pen:
        capture(a, X, Y);
        break;
    case ToolState::SelectRedlines:
        selectByBand(a, page, drag);
        break;
    case ToolState::MoveRedlines:
        moveSelection(a, page, X, Y);
        break;
    default:
        break;
    }
    return a;
}

ToolAnswer MarkupToolState::release(MarkupPage& page, const LayerDrag& drag) {
    ToolAnswer a;
    const bool endsDoubleClick = m_releaseEndsDoubleClick;
    m_releaseEndsDoubleClick = false;
    if (!page.redlining)
        return a;
    switch (m_tool) {
    case ToolState::Line:
    case ToolState::Arrow:
    case ToolState::Rect:
        // The second release of a double click has no press of its own.
        if (endsDoubleClick)
            return a;
        makeMarkup(page, drag);
        m_needToSave = true;
        break;
    case ToolState::Oval:
        if (!endsDoubleClick && std::abs(drag.y - drag.yDown) > 0 &&
            std::abs(drag.x - drag.xDown) > 0)
            makeMarkup(page, drag);
        m_needToSave = true;
        break;
    case ToolState::Text:
        a.askText = !endsDoubleClick;
        break;
    case ToolState::Cloud:
    case ToolState::Pen:
        makeStroke(page);
        break;
    case ToolState::MoveRedlines:
        for (const std::shared_ptr<cls_MarkUp>& m : page.markups)
            m->setSelected(false);
        m_tool = ToolState::SelectRedlines;
        m_needToSave = true;
        break;
    default:
        break;
    }
    return a;
}

// The pointer over the page without a button in the select tool: the size-all pointer and the
// move tool over a handle of a selected markup, the arrow over another handle, else the cross.
// Only markups the user sees count.
ToolAnswer MarkupToolState::hover(MarkupPage& page, float X, float Y) {
    ToolAnswer a;
    if (!page.redlining)
        return a;
    for (const std::shared_ptr<cls_MarkUp>& m : page.markups) {
        if (!visibleOnPage(page, *m))
            continue;
        if (m->IsPointInBox(X, Y)) {
            if (m->Selected()) {
                a.pointer = ToolAnswer::Pointer::SizeAll;
                m_tool = ToolState::MoveRedlines;
            } else {
                a.pointer = ToolAnswer::Pointer::Arrow;
            }
            return a;
        }
        a.pointer = ToolAnswer::Pointer::Cross;
    }
    return a;
}

// Every tenth move adds the pointer to the stroke, and the stroke so far is drawn straight onto
// the page (no repaint: the next one replaces it with the page and the markups).
void MarkupToolState::capture(ToolAnswer& a, float X, float Y) {
    m_moveCount = m_moveCount + 1 >= kMoveCountWrap ? 0 : m_moveCount + 1;
    if (m_moveCount % 10 != 0 || !m_points)
        return;
    if (m_points->NumPts() >= kMaxStrokePoints)
        return;
    m_points->AddPt(double(X), double(Y));
    a.drawStroke = true;
}

// A plain click leaves selected exactly the user's visible markups with a handle under the
// pointer; with a modifier the others keep their state.
void MarkupToolState::selectByClick(ToolAnswer& a, MarkupPage& page, int16_t Shift, float X,
                                    float Y) {
    // Only the selected markups show their handles: a markup that loses its selection is
    // drawn again without them.
    bool deselected = false;
    for (const std::shared_ptr<cls_MarkUp>& m : page.markups) {
        if (m->ContactID() != page.contactId)
            continue;
        if (Shift == 0) {
            deselected = deselected || m->Selected();
            m->setSelected(false);
        }
        if (selectable(page, *m) && m->IsPointInBox(X, Y)) {
            m->setSelected(true);
            ++a.refreshes;
            deselected = false;
        }
    }
    if (deselected)
        ++a.refreshes;
}

void MarkupToolState::selectByBand(ToolAnswer& a, MarkupPage& page, const LayerDrag& drag) {
    a.trace = ToolAnswer::Trace::Rect;
    a.traceStyle = 3;
    a.traceOnBlack = true;
    a.traceWidth = 1;
    const int16_t top = std::min(drag.yDown, drag.y), left = std::min(drag.xDown, drag.x);
    const int16_t bottom = std::max(drag.yDown, drag.y), right = std::max(drag.xDown, drag.x);
    for (const std::shared_ptr<cls_MarkUp>& m : page.markups)
        m->setSelected(selectable(page, *m) &&
                       m->IsMarkupInRect(top, left, bottom, right, page.page));
    // The picture drawn again: the handles of the selected markups only.
    a.refreshes = 1;
}

// The selection follows the pointer: the file offset since the press, turned with the page,
// of which the whole part not yet applied is added now (so no fraction is lost at any zoom).
void MarkupToolState::moveSelection(ToolAnswer& a, MarkupPage& page, float X, float Y) {
    const double Z = page.zoom;
    const double dx = (double(X) - m_moveStartX) / Z, dy = (double(Y) - m_moveStartY) / Z;
    double u = 0, v = 0;
    switch (page.rotation) {
    case 0:
        u = dx, v = dy;
        break;
    case 90:
        u = -dy, v = dx;
        break;
    case 180:
        u = -dx, v = -dy;
        break;
    case 270:
        u = dy, v = -dx;
        break;
    default:
        return;
    }
    const int32_t targetU = CLng(u), targetV = CLng(v);
    const int32_t du = targetU - m_movedU, dv = targetV - m_movedV;
    for (const std::shared_ptr<cls_MarkUp>& m : page.markups) {
        if (!m->Selected() || !visibleOnPage(page, *m))
            continue;
        const int32_t type = m->MarkUpType();
        if (type == MarkUpTypes::FreeHand || type == MarkUpTypes::RevisionCloud) {
            if (const std::shared_ptr<cls_Points> points = m->Points()) {
                points->AddToXCoords(du);
                points->AddToYCoords(dv);
            }
        } else {
            m->setX1(CLng(double(m->x1()) + du));
            m->setY1(CLng(double(m->y1()) + dv));
            m->setX2(CLng(double(m->x2()) + du));
            m->setY2(CLng(double(m->y2()) + dv));
        }
    }
    m_movedU = targetU;
    m_movedV = targetV;
    m_cornerX = CLng(double(X));
    m_cornerY = CLng(double(Y));
    a.refreshes = 1;
}

std::shared_ptr<cls_MarkUp> MarkupToolState::newMarkup(const MarkupPage& page, int32_t type) const {
    auto m = std::make_shared<cls_MarkUp>();
    m->setMarkUpType(type);
    m->setFileLeft(page.left);
    m->setFileTop(page.top);
    return m;
}

// The owner, the view and the page, then the markup joins the collection.
void MarkupToolState::finish(const MarkupPage& page, cls_MarkUp& m) const {
    m.setUserName(page.userName);
    m.setContactID(page.contactId);
    m.setZoomLevel(page.zoom);
    m.setDrawnAtZoomLevel(page.zoom);
    m.setPage(page.page);
}

// A line, arrow, rectangle or oval from the layer's press and release points, in the pen the
// user chose (not the layer's, which a selection band may have left in its own pen).
void MarkupToolState::makeMarkup(MarkupPage& page, const LayerDrag& drag) {
    static const QHash<int32_t, int32_t> types = {{ToolState::Line, MarkUpTypes::Line},
                                                  {ToolState::Arrow, MarkUpTypes::Arrow},
                                                  {ToolState::Rect, MarkUpTypes::Rectangle},
                                                  {ToolState::Oval, MarkUpTypes::Oval}};
    const double L = page.left, T = page.top, Z = page.zoom;
    const std::shared_ptr<cls_MarkUp> m = newMarkup(page, types.value(m_tool));
    m->setX1(CLng((drag.xDown - L) / Z));
    m->setY1(CLng((drag.yDown - T) / Z));
    m->setX2(CLng((drag.x - L) / Z));
    m->setY2(CLng((drag.y - T) / Z));
    m->setLineColour(page.colour);
    m->setLineWidth(std::max<int16_t>(page.width, 1));
    finish(page, *m);
    page.markups.Add(m);
}

// A text at the press point, from the text the window asked the user for.
void MarkupToolState::addText(MarkupPage& page, const LayerDrag& drag, const Text& text) {
    const double L = page.left, T = page.top, Z = page.zoom;
    const std::shared_ptr<cls_MarkUp> m = newMarkup(page, MarkUpTypes::Text);
    m->setX1(CLng((drag.xDown - L) / Z));
    m->setY1(CLng((drag.yDown - T) / Z));
    m->setX2(m->x1());
    m->setY2(m->y1());
    m->setRedlineFontName(text.fontName);
    m->setRedlineFontSize(text.fontSize);
    m->setRedlineBoldText(text.bold);
    m->setRedlineItalicsText(text.italics);
    m->setRedlineUnderlineText(text.underline);
    m->setLineColour(page.colour);
    m->setRotation(text.rotation);
    m->setText(QString(text.text).replace(vbCrLf, QStringLiteral("$$")));
    m->setLineWidth(std::max<int16_t>(page.width, 1));
    finish(page, *m);
    page.markups.Add(m);
    m_needToSave = true;
}

// A freehand line (the pen) or a revision cloud from the captured stroke of 2 points or more.
void MarkupToolState::makeStroke(MarkupPage& page) {
    if (!m_points || m_points->NumPts() < 2)
        return;
    const int32_t type =
        m_tool == ToolState::Cloud ? MarkUpTypes::RevisionCloud : MarkUpTypes::FreeHand;
    const std::shared_ptr<cls_MarkUp> m = newMarkup(page, type);
    m->setLineColour(page.colour);
    m->setLineWidth(page.width);
    finish(page, *m);
    // The points last: they are converted with the view just set.
    m->setPoints(*m_points);
    page.markups.Add(m);
}
