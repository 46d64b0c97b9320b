// Printing a markup with its page on the printer object.
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/gdi/printerobject.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/markupgeometry.h"

#include <QStringList>
#include <cmath>

using markupgeometry::kPi;

namespace {

// Puts a markup's ZoomLevel back when it goes out of scope, on every path.
class ZoomKeeper {
public:
    // Holds a reference, so it must not outlive the zoom it guards.
    ZoomKeeper(double& zoom) : m_zoom(zoom), m_kept(zoom) {}
    ~ZoomKeeper() { m_zoom = m_kept; }
    double kept() const { return m_kept; }

private:
    double& m_zoom;
    double m_kept;
};

} // namespace

// The pen at the drawn width times the print scale: ZoomedLineWidth at the zoom the markup was
// drawn at.
void cls_MarkUp::setPrinterPen(PrinterObject& Printer, double dScalar) {
    // With the zoom set to the drawn zoom, the ratio is 1 and ZoomedLineWidth returns LineWidth,
    // clamped to at least 1. Example: LineWidth 3 and dScalar 2.5 give CInt(7.5), which is 8.
    ZoomKeeper keeper(m_ZoomLevel);
    m_ZoomLevel = m_DrawnAtZoomLevel;
    const int16_t w = ZoomedLineWidth();
    Printer.setDrawWidth(CInt(w * dScalar));
}

void cls_MarkUp::PrintToFit(PrinterObject& Printer, double dScalar, int32_t lXShift,
                            int32_t lYShift) {
    // The zoom is restored on every path when printing ends.
    ZoomKeeper keeper(m_ZoomLevel);
    trap([&] {
        setPrinterPen(Printer, dScalar);
        // File coordinates are scaled and shifted onto the page. Example: x1 100, scalar 0.5,
        // shift 20 gives 70.
        const int32_t px1 = CLng(m_x1 * dScalar + lXShift);
        const int32_t py1 = CLng(m_y1 * dScalar + lYShift);
        const int32_t px2 = CLng(m_x2 * dScalar + lXShift);
        const int32_t py2 = CLng(m_y2 * dScalar + lYShift);
        switch (m_MarkUpType) {
        case MarkUpTypes::Line:
            Printer.Line(px1, py1, px2, py2, m_LineColour);
            break;
        case MarkUpTypes::Arrow:
            // PrintArrow takes the Y shift before the X shift, and the call follows that order.
            PrintArrow(Printer, 3, dScalar, lYShift, lXShift);
            break;
        case MarkUpTypes::Text: {
            // The printed page is never turned, so the text turns by its own angle only.
            const int32_t escapement = CLng(double(m_Rotation) * 10);
            // Text that would print below one unit high is dropped. For example, size 10 at scalar
            // 0.04 gives CInt(0.4), which is 0.
            const int16_t h = CInt(m_RedlineFontSize * dScalar);
            if (h < 1)
                break;
            LogFont lf;
            lf.lfHeight = h;
            lf.lfEscapement = escapement;
            lf.lfWeight = m_RedlineBoldText ? 700 : 400;
            lf.lfItalic = m_RedlineItalicsText;
            lf.lfUnderline = m_RedlineUnderlineText;
            lf.lfFaceName = m_RedlineFontName.left(LogFont::kFaceNameChars);
            Printer.setForeColor(m_LineColour);
            const FontHandle font = Printer.CreateFontIndirect(lf);
            const QStringList lines =
                m_Text.isEmpty() ? QStringList() : m_Text.split(QStringLiteral("$$"));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const FontHandle old = Printer.SelectFont(font);
                // Lines are stacked h printer units apart, straight down, with no turn.
                Printer.TextOut(px1, CLng(double(py1) + double(i) * h), lines[i]);
                Printer.SelectFont(old);
            }
            Printer.DeleteFont(font);
            break;
        }
        case MarkUpTypes::Rectangle:
            Printer.Line(px1, py1, px2, py1, m_LineColour);
            Printer.Line(px2, py1, px2, py2, m_LineColour);
            Printer.Line(px2, py2, px1, py2, m_LineColour);
            Printer.Line(px1, py2, px1, py1, m_LineColour);
            break;
        case MarkUpTypes::Oval: {
            // An oval with no width is skipped, because h / w would divide by zero.
            if (px1 == px2)
                break;
            const double w = std::abs(double(px2) - px1), h = std::abs(double(py2) - py1);
            const int16_t cx = CInt(w / 2 + MinOf(px1, px2));
            const int16_t cy = CInt(h / 2 + MinOf(py1, py2));
            const int16_t radius = CInt(MaxOf(CLng(h), CLng(w)) / 2.0);
            Printer.Circle(cx, cy, radius, m_LineColour, h / w);
            break;
        }
        case MarkUpTypes::FreeHand:
        case MarkUpTypes::RevisionCloud: {
            if (!m_Points)
                raiseError(VbErr::ObjectNotSet);
            // The width is the pen that setPrinterPen has just set.
            const int16_t width = Printer.DrawWidth();
            if (m_MarkUpType == MarkUpTypes::FreeHand)
                m_Points->ConnectWithLines(Printer, m_LineColour, width, dScalar, lYShift, lXShift,
                                           0);
            else
                m_Points->ConnectWithCurves(Printer, m_LineColour, width, dScalar, lYShift, lXShift,
                                            0);
            break;
        }
        default:
            break;
        }
    });
}

void cls_MarkUp::PrintArrow(PrinterObject& Printer, int16_t size, double dScalar, int32_t lYShift,
                            int32_t lXShift) {
    trap([&] {
        // The pen is set here too, so a direct call gets the same width as one from PrintToFit.
        setPrinterPen(Printer, dScalar);
        const int32_t px1 = CLng(m_x1 * dScalar + lXShift);
        const int32_t py1 = CLng(m_y1 * dScalar + lYShift);
        const int32_t px2 = CLng(m_x2 * dScalar + lXShift);
        const int32_t py2 = CLng(m_y2 * dScalar + lYShift);
        double theta;
        if (px2 == px1) {
            theta = py2 < py1 ? 3 * kPi / 2 : kPi / 2;
        } else {
            theta = std::atan((double(py2) - py1) / (double(px2) - px1));
            if (px2 < px1)
                theta += kPi;
        }
        // The barbs measure size times the printer pen width; pen 4 and size 3 give 12.
        const int16_t length = CInt(double(Printer.DrawWidth()) * size);
        double angle = theta - 2.513272;
        const int32_t ax = CLng(length * std::cos(angle) + px2);
        const int32_t ay = CLng(length * std::sin(angle) + py2);
        angle += 5.026544;
        const int32_t bx = CLng(length * std::cos(angle) + px2);
        const int32_t by = CLng(length * std::sin(angle) + py2);
        // The shaft is drawn first and the two barbs after it, all from P2.
        Printer.Line(px1, py1, px2, py2, m_LineColour);
        Printer.Line(px2, py2, ax, ay, m_LineColour);
        Printer.Line(px2, py2, bx, by, m_LineColour);
    });
}
