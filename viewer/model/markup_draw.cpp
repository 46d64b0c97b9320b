// Drawing a markup in the current view, its selection handles and its hit tests.
#include "viewer/model/cls_markup.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/gdi/canvas.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/markupgeometry.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

using markupgeometry::kPi;

namespace {
// The difference is taken in double so that two far-apart int32 values cannot overflow; for
// example, -5 and 3 give 8.
int32_t absDiff(int32_t a, int32_t b) {
    return CLng(std::abs(double(a) - double(b)));
}
} // namespace

// P1 and P2: the client points of the defining points; of a point list's first and last point
// for freehand lines and clouds.
void cls_MarkUp::definingPoints(QPoint& p1, QPoint& p2) const {
    if (m_MarkUpType == MarkUpTypes::FreeHand || m_MarkUpType == MarkUpTypes::RevisionCloud) {
        if (!m_Points)
            raiseError(VbErr::ObjectNotSet);
        const int16_t n = m_Points->NumPts();
        p1 = toClient(m_Points->GetXPt(1), m_Points->GetYPt(1));
        p2 = toClient(m_Points->GetXPt(n), m_Points->GetYPt(n));
        return;
    }
    p1 = toClient(m_x1, m_y1);
    p2 = toClient(m_x2, m_y2);
}

// True for every type except line, arrow, freehand and cloud. Text, rectangles and ovals therefore
// get handles at all four corners of the box spanned by P1 and P2.
bool cls_MarkUp::hasFourHandles(int32_t type) {
    return type != MarkUpTypes::Line && type != MarkUpTypes::Arrow &&
           type != MarkUpTypes::FreeHand && type != MarkUpTypes::RevisionCloud;
}

// The pen width for the ratio of the current zoom to the zoom the markup was drawn at, the
// ratio rounded to one decimal. 16-bit arithmetic; no trap of its own.
int16_t cls_MarkUp::ZoomedLineWidth() const {
    // A markup with no recorded zoom would divide by zero; it draws one unit wide.
    if (m_DrawnAtZoomLevel == 0)
        return 1;
    // Example: zoom 150 on a markup drawn at 100 gives 15 tenths, so r is 1.5.
    const double r = roundHalfEven(m_ZoomLevel / m_DrawnAtZoomLevel * 10) / 10;
    double width;
    if (r < 0.1)
        width = m_LineWidth - 6;
    else if (r < 0.2)
        width = m_LineWidth - 5;
    else if (r < 0.3)
        width = m_LineWidth - 4;
    else if (r < 0.4)
        width = m_LineWidth - 3;
    else if (r < 0.5)
        width = m_LineWidth - 2;
    else if (r < 1)
        width = m_LineWidth - 1;
    else {
        const double whole = std::floor(r);
        // Each whole step above 1 adds 2, and a remaining half or more adds 1. With r = 1.5 and
        // LineWidth 3 the width is 3 + 0 + 1 = 4; r = 2.5 gives 3 + 2 + 1 = 6.
        width = m_LineWidth + 2 * (whole - 1) + (r - whole >= 0.5 ? 1 : 0);
    }
    const int16_t w = CInt(width);
    // Below 1, for example LineWidth 2 at r = 0.3 giving -1, the width is clamped to 1.
    return w < 1 ? 1 : w;
}

bool cls_MarkUp::Draw(Canvas& oContainer, int16_t iCurPage) {
    // A markup on another page draws nothing and still returns true.
    if (iCurPage != m_Page)
        return true;
    return trap([&] {
        switch (m_MarkUpType) {
        case MarkUpTypes::Line: {
            QPoint p1, p2;
            definingPoints(p1, p2);
            oContainer.setDrawWidth(ZoomedLineWidth());
            oContainer.Line(p1.x(), p1.y(), p2.x(), p2.y(), m_LineColour);
            break;
        }
        case MarkUpTypes::Arrow:
            // A head size of 3 makes the barbs three times the pen width.
            DrawArrow(3, oContainer);
            break;
        case MarkUpTypes::Text:
            drawText(oContainer);
            break;
        case MarkUpTypes::Rectangle: {
            QPoint p1, p2;
            definingPoints(p1, p2);
            oContainer.setDrawWidth(ZoomedLineWidth());
            // Only the defining points turn: the box stays parallel to the screen.
            oContainer.Line(p1.x(), p1.y(), p2.x(), p1.y(), m_LineColour);
            oContainer.Line(p2.x(), p1.y(), p2.x(), p2.y(), m_LineColour);
            oContainer.Line(p2.x(), p2.y(), p1.x(), p2.y(), m_LineColour);
            oContainer.Line(p1.x(), p2.y(), p1.x(), p1.y(), m_LineColour);
            break;
        }
        case MarkUpTypes::Oval: {
            QPoint p1, p2;
            definingPoints(p1, p2);
            oContainer.setDrawWidth(ZoomedLineWidth());
            // An oval with no width is skipped, because its aspect ratio h / w would divide by
            // zero. The pen width has already been set.
            if (p1.x() == p2.x())
                break;
            // Example: P1 (10,20) and P2 (50,40) give w 40 and h 20. The centre is (30,30), the
            // radius is 20 and the aspect ratio is 0.5.
            const int32_t w = absDiff(p2.x(), p1.x()), h = absDiff(p2.y(), p1.y());
            const int16_t cx = CInt(w / 2.0 + MinOf(p1.x(), p2.x()));
            const int16_t cy = CInt(h / 2.0 + MinOf(p1.y(), p2.y()));
            const int16_t radius = CInt(MaxOf(h, w) / 2.0);
            oContainer.Circle(cx, cy, radius, m_LineColour, double(h) / double(w));
            break;
        }
        case MarkUpTypes::FreeHand:
        case MarkUpTypes::RevisionCloud: {
            if (!m_Points)
                raiseError(VbErr::ObjectNotSet);
            // The list receives file coordinates with the zoom, file offsets and view angle, and
            // places its points itself.
            const int16_t width = ZoomedLineWidth();
            if (m_MarkUpType == MarkUpTypes::FreeHand)
                m_Points->ConnectWithLines(oContainer, m_LineColour, width, m_ZoomLevel, m_FileTop,
                                           m_FileLeft, viewAngle());
            else
                m_Points->ConnectWithCurves(oContainer, m_LineColour, width, m_ZoomLevel, m_FileTop,
                                            m_FileLeft, viewAngle());
            break;
        }
        default:
            break;
        }
    });
}

// Lines of "$$"-separated text, each |h| device units below the previous one along the
// text's turned vertical; the output point is the top left of the line's cell.
void cls_MarkUp::drawText(Canvas& oContainer) {
    // Escapement is in tenths of a degree; a file turned 90 with text at 0 gives 900.
    const int32_t escapement = CLng((double(m_FileRotation) + m_Rotation) * 10);
    // A size of 0 or less (the text dialog stores what was typed) draws at the smallest size.
    const int16_t h = std::max<int16_t>(
        1, CInt(markupgeometry::divide(m_ZoomLevel, m_DrawnAtZoomLevel) * m_RedlineFontSize));
    LogFont lf;
    lf.lfHeight = h;
    lf.lfEscapement = escapement;
    lf.lfWeight = m_RedlineBoldText ? 700 : 400;
    lf.lfItalic = m_RedlineItalicsText;
    lf.lfUnderline = m_RedlineUnderlineText;
    lf.lfFaceName = m_RedlineFontName.left(LogFont::kFaceNameChars);
    const FontHandle font = oContainer.CreateFontIndirect(lf);
    oContainer.setForeColor(m_LineColour);
    // Splitting an empty QString yields one empty line, so empty text is treated as having no
    // lines.
    const QStringList lines = m_Text.isEmpty() ? QStringList() : m_Text.split(QStringLiteral("$$"));
    const double a = viewAngle();
    const int16_t scalar = SCALAR();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The font is selected for each line and the previous font is put back before the next
        // line.
        const FontHandle old = oContainer.SelectFont(font);
        // Line i is moved i·|h| device units down in file units, divided by the zoom, and then
        // turned with the view. Example: i = 2, h = 24, zoom 2 gives 24 units down.
        const double y = m_y1 + markupgeometry::divide(double(i) * std::abs(h), m_ZoomLevel);
        const QPoint p = markupgeometry::toDevice(m_x1, y, a, m_ZoomLevel, m_FileLeft, m_FileTop);
        oContainer.TextOut(CLng(double(scalar) * p.x()), CLng(double(scalar) * p.y()), lines[i]);
        oContainer.SelectFont(old);
    }
    // The font is deleted only after the loop, once no line still has it selected.
    oContainer.DeleteFont(font);
}

void cls_MarkUp::DrawArrow(int16_t size, Canvas& oContainer) {
    trap([&] {
        QPoint p1, p2;
        definingPoints(p1, p2);
        double theta;
        // A vertical shaft has no atan, so it gets a fixed angle. atan alone covers only half the
        // turn, so π is added when P2 lies left of P1.
        if (p2.x() == p1.x()) {
            theta = p2.y() < p1.y() ? 3 * kPi / 2 : kPi / 2;
        } else {
            theta = std::atan((double(p2.y()) - p1.y()) / (double(p2.x()) - p1.x()));
            if (p2.x() < p1.x())
                theta += kPi;
        }
        oContainer.setDrawWidth(ZoomedLineWidth());
        // The length follows the width just set; width 2 and size 3 give 6.
        const int16_t length = CInt(double(oContainer.DrawWidth()) * size);
        double angle = theta - 2.513272;
        const QPoint a(CLng(p2.x() + length * std::cos(angle)),
                       CLng(p2.y() + length * std::sin(angle)));
        // 5.026544 is twice 2.513272, so the second barb lies at theta + 2.513272, mirroring the
        // first.
        angle += 5.026544;
        const QPoint b(CLng(p2.x() + length * std::cos(angle)),
                       CLng(p2.y() + length * std::sin(angle)));
        oContainer.Line(p1.x(), p1.y(), p2.x(), p2.y(), m_LineColour);
        oContainer.Line(p2.x(), p2.y(), a.x(), a.y(), m_LineColour);
        oContainer.Line(p2.x(), p2.y(), b.x(), b.y(), m_LineColour);
    });
}

bool cls_MarkUp::DrawCornerBoxes(Canvas& oContainer, int16_t iCurPage) {
    if (iCurPage != m_Page)
        return true;
    return trap([&] {
        // Handle outlines are always one unit wide, whatever the markup's pen.
        oContainer.setDrawWidth(1);
        const uint32_t back = oContainer.BackColor();
        // The outline inverts the 24 colour bits of the background, so a white background gives
        // black. Selected markups get filled handles; the others get hollow ones filled with the
        // background.
        const uint32_t outline = back ^ 0xFFFFFFu;
        const uint32_t fill = m_Selected ? outline : back;
        QPoint p1, p2;
        definingPoints(p1, p2);
        QList<QPoint> handles{p1, p2};
        if (hasFourHandles(m_MarkUpType))
            handles << QPoint(p2.x(), p1.y()) << QPoint(p1.x(), p2.y());
        for (const QPoint& hp : handles) {
            // Each handle spans from 5 below to 5 above its point on both axes.
            const int32_t left = CLng(double(hp.x()) - 5), top = CLng(double(hp.y()) - 5);
            const int32_t right = CLng(double(hp.x()) + 5), bottom = CLng(double(hp.y()) + 5);
            oContainer.FilledBox(left, top, right, bottom, fill);
            oContainer.Box(left, top, right, bottom, outline);
        }
    });
}

// Hit-tests all four box corners whatever the type, with no page test.
bool cls_MarkUp::IsPointInBox(float X, float Y) {
    bool result = false;
    trap([&] {
        QPoint p1, p2;
        definingPoints(p1, p2);
        const QPoint handles[] = {p1, p2, QPoint(p2.x(), p1.y()), QPoint(p1.x(), p2.y())};
        for (const QPoint& hp : handles) {
            const double left = CLng(double(hp.x()) - 5), right = CLng(double(hp.x()) + 5);
            const double top = CLng(double(hp.y()) - 5), bottom = CLng(double(hp.y()) + 5);
            if (left <= X && X <= right && top <= Y && Y <= bottom) {
                result = true;
                // return leaves only the lambda, which ends the search at the first hit.
                return;
            }
        }
    });
    return result;
}

bool cls_MarkUp::IsMarkupInRect(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight,
                                int16_t iCurPage) {
    // A markup on another page is never inside the rectangle.
    if (iCurPage != m_Page)
        return false;
    bool result = false;
    trap([&] {
        QPoint p1, p2;
        definingPoints(p1, p2);
        QList<QPoint> handles{p1, p2};
        if (hasFourHandles(m_MarkUpType))
            handles << QPoint(p2.x(), p1.y()) << QPoint(p1.x(), p2.y());
        for (const QPoint& hp : handles)
            if (iLeft <= hp.x() && hp.x() <= iRight && iTop <= hp.y() && hp.y() <= iBottom) {
                result = true;
                return;
            }
    });
    return result;
}
