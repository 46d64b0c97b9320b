/*
 * Keeps an ordered list of whole-number points and turns it into drawings on a Canvas or into
 * text. The 16-bit count m_count is kept next to the vector, and callers number points from 1.
 * AddPt rounds doubles with CLng. ConnectWithLines and ConnectWithCurves map every point to device
 * space through markupgeometry::toDevice, then draw one polyline or one Bézier scallop per
 * neighbouring pair. compressedPoints writes the first point in full and every later point as a
 * step from the one before. Each member runs its body under trap, so an error ends only that call.
 */
#include "viewer/model/cls_points.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/gdi/canvas.h"
#include "viewer/model/markupgeometry.h"

#include <QPolygon>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

cls_Points::cls_Points() = default;
cls_Points::~cls_Points() = default;

// Both values are converted before anything is stored, so if either conversion fails, trap reports
// failure and no point is added.
void cls_Points::AddPt(const QVariant& X, const QVariant& Y) {
    double x = 0, y = 0;
    if (trap([&] {
            x = CDbl(X);
            y = CDbl(Y);
        }))
        AddPt(x, y);
}

void cls_Points::AddPt(double X, double Y) {
    trap([&] {
        constexpr double kLimit = 2147483647.0;
        // NaN fails both comparisons, so it is skipped like a value at or above the limit, with no
        // error.
        if (!(X < kLimit && Y < kLimit))
            return;
        const Pt p{CLng(X), CLng(Y)};
        // The new count is computed before push_back, so CInt's overflow at 32767 + 1 raises while
        // the vector is still unchanged, and m_points.size() stays equal to m_count.
        const int16_t count = CInt(double(m_count) + 1);
        m_points.push_back(p);
        m_count = count;
    });
}

// Reports the error without raising it, so appendPoint just returns after the report.
void cls_Points::reportFull() {
    reportError(VbErr::Overflow, vbErrorText(VbErr::Overflow));
}

// An empty list returns 0 without raising. Otherwise an index outside 1..m_count raises
// SubscriptRange inside trap, and result keeps its 0. With 3 points, Index 3 reads m_points[2] and
// Index 4 gives 0.
int32_t cls_Points::coordinate(int16_t Index, bool x) {
    int32_t result = 0;
    if (m_count == 0)
        return result;
    trap([&] {
        if (Index < 1 || Index > m_count)
            raiseError(VbErr::SubscriptRange);
        const Pt& p = m_points[size_t(Index - 1)];
        result = x ? p.x : p.y;
    });
    return result;
}

int32_t cls_Points::GetXPt(int16_t Index) {
    return coordinate(Index, true);
}
int32_t cls_Points::GetYPt(int16_t Index) {
    return coordinate(Index, false);
}

// Each sum is taken in double and rounded by CLng. A sum that overflows raises and ends the loop,
// so earlier points keep the shift and later ones do not.
void cls_Points::addToCoords(int32_t iAmt, bool x) {
    trap([&] {
        for (Pt& p : m_points) {
            int32_t& v = x ? p.x : p.y;
            v = CLng(double(v) + iAmt);
        }
    });
}

void cls_Points::AddToXCoords(int32_t iAmt) {
    addToCoords(iAmt, true);
}
void cls_Points::AddToYCoords(int32_t iAmt) {
    addToCoords(iAmt, false);
}

// A single point still goes to Polyline as a one-point polygon.
void cls_Points::ConnectWithLines(Canvas& oContainer, uint32_t lColour, int16_t iWidth,
                                  double dZoom, int32_t lTop, int32_t lLeft, double dRot) {
    if (m_count < 1)
        return;
    QPolygon line;
    line.reserve(m_count);
    trap([&] {
        try {
            for (const Pt& p : m_points)
                line << markupgeometry::toDevice(p.x, p.y, dRot, dZoom, lLeft, lTop);
        } catch (const VbError&) {
            // The segments up to the failing point are drawn, as with MoveTo/LineTo.
            if (line.size() > 1)
                oContainer.Polyline(line, lColour, iWidth);
            // Rethrown so trap still sees the error after the partial line is drawn.
            throw;
        }
        oContainer.Polyline(line, lColour, iWidth);
    });
}

void cls_Points::ConnectWithCurves(Canvas& oContainer, uint32_t lColour, int16_t iWidth,
                                   double dZoom, int32_t lTop, int32_t lLeft, double dRot) {
    if (m_count < 1)
        return;
    trap([&] {
        // n points give n − 1 scallops, and a single point draws nothing. Inner points are
        // converted twice, once for each pair they belong to.
        for (size_t k = 0; k + 1 < m_points.size(); ++k) {
            const QPoint a =
                markupgeometry::toDevice(m_points[k].x, m_points[k].y, dRot, dZoom, lLeft, lTop);
            const QPoint b = markupgeometry::toDevice(m_points[k + 1].x, m_points[k + 1].y, dRot,
                                                      dZoom, lLeft, lTop);
            drawCloudArc(a.x(), a.y(), b.x(), b.y(), oContainer, lColour, iWidth);
        }
    });
}

// One scallop from the later point back to the earlier one, bulging to the left of the
// direction of travel on a y-down screen. Offsets are 16-bit: a longer chord is skipped.
void cls_Points::drawCloudArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Canvas& oContainer,
                              uint32_t lColour, int width) {
    trap([&] {
        const int16_t adx = CInt(std::abs(double(x2) - x1));
        const int16_t ady = CInt(std::abs(double(y2) - y1));
        // Example: from (0,0) to (10,0), adx 10 and ady 0 give offX 0 and offY −10. The curve runs
        // from (10,0) through (10,−10) and (0,−10) to (0,0), bulging upwards on screen.
        const int32_t offX = y1 > y2 ? -ady : ady;
        const int32_t offY = x1 < x2 ? -adx : adx;
        const std::array<QPoint, 4> p{
            QPoint(x2, y2), QPoint(CLng(double(x2) + offX), CLng(double(y2) + offY)),
            QPoint(CLng(double(x1) + offX), CLng(double(y1) + offY)), QPoint(x1, y1)};
        oContainer.PolyBezier(p, lColour, width);
    });
}

// Every point, the last included, is followed by two spaces. An empty list gives an empty string.
QString cls_Points::PointsToString() {
    QString s;
    trap([&] {
        for (const Pt& p : m_points)
            s += QStringLiteral("(%1,%2)  ").arg(p.x).arg(p.y);
    });
    return s;
}

QString cls_Points::CompressedPointsToString() {
    return QString::fromLatin1(compressedPoints());
}

namespace {

// The texts of -99 to 99, padded to four bytes.
struct SmallNumber {
    char text[4];
    int size;
};
struct SmallNumbers {
    SmallNumber entries[199] = {};
    // Runs at compile time. The zeroed padding after size is also copied by the 4-byte memcpy, but
    // out advances only by size, so the next write covers it. For example −7 gives "−7" with size
    // 2, and 42 gives "42".
    constexpr SmallNumbers() {
        for (int v = -99; v <= 99; ++v) {
            SmallNumber& n = entries[v + 99];
            int a = v < 0 ? -v : v;
            if (v < 0)
                n.text[n.size++] = '-';
            if (a >= 10)
                n.text[n.size++] = char('0' + a / 10);
            n.text[n.size++] = char('0' + a % 10);
        }
    }
};
constexpr SmallNumbers kSmallNumbers;

} // namespace

QByteArray cls_Points::compressedPoints() {
    QByteArray s;
    const bool ok = trap([&] {
        // An empty list raises, so trap fails and the result is an empty array.
        if (m_points.empty())
            raiseError(VbErr::SubscriptRange);
        // At most two 32-bit numbers (11 characters each) and two separators per point.
        s.resize(qsizetype(m_points.size()) * 24);
        char* out = s.data();
        auto put = [&out](int32_t v) {
            // The small steps of a drawn line from a table, without branching on their form.
            if (v >= -99 && v <= 99) {
                const SmallNumber& n = kSmallNumbers.entries[v + 99];
                std::memcpy(out, n.text, 4);
                out += n.size;
            } else {
                // Eleven bytes hold the longest 32-bit text, "-2147483648".
                out = std::to_chars(out, out + 11, v).ptr;
            }
        };
        put(m_points[0].x);
        *out++ = ',';
        put(m_points[0].y);
        *out++ = '|';
        // Steps are whole numbers of the 32-bit grid; the difference of two extremes does not
        // fit 32 bits and is an overflow.
        int32_t prevDx = 0, prevDy = 0;
        for (size_t k = 1; k < m_points.size(); ++k) {
            const qint64 wideDx = qint64(m_points[k].x) - m_points[k - 1].x;
            const qint64 wideDy = qint64(m_points[k].y) - m_points[k - 1].y;
            if (wideDx != int32_t(wideDx) || wideDy != int32_t(wideDy))
                raiseError(VbErr::Overflow);
            const int32_t dx = int32_t(wideDx), dy = int32_t(wideDy);
            // Example: points (0,0), (5,0), (10,0), (15,0), (15,3) give "0,0|5,0|5,0|,|0,3". The
            // step at k = 2 repeats the one before but is still written, because omission starts
            // at k = 3.
            const bool repeat = k >= 3;
            if (!(repeat && dx == prevDx))
                put(dx);
            *out++ = ',';
            if (!(repeat && dy == prevDy))
                put(dy);
            if (k + 1 < m_points.size())
                *out++ = '|';
            prevDx = dx;
            prevDy = dy;
        }
        // Cuts the 24-bytes-per-point buffer down to the bytes actually written.
        s.truncate(out - s.constData());
    });
    // A string cut short by a failure would describe other points: give none.
    return ok ? s : QByteArray();
}
