#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/trap.h"

class Canvas;

// A list of whole-number points: a freehand line's or a revision cloud's points, in document
// coordinates inside a markup, in client coordinates while the viewer shows a line being drawn.
// Points are numbered from 1 to NumPts. Every member traps its own errors; they are logged
// through an error object whose report reaches nobody.
class cls_Points : public ErrorOwner {
public:
    cls_Points();
    ~cls_Points();
    cls_Points(const cls_Points&) = delete;
    cls_Points& operator=(const cls_Points&) = delete;

    int16_t NumPts() const { return m_count; }

    // Appends (X, Y), each rounded half to even, when both are numbers below 2147483647.
    void AddPt(const QVariant& X, const QVariant& Y);
    void AddPt(double X, double Y);
    // AddPt for whole numbers, without the conversions: readers of stored points use it.
    void appendPoint(int32_t X, int32_t Y) {
        if (X == INT32_MAX || Y == INT32_MAX)
            return;
        if (m_count == INT16_MAX)
            return reportFull();
        m_points.push_back(Pt{X, Y});
        ++m_count;
    }
    // Room for that many points, for readers that know how many will come.
    void reserve(int16_t count) { m_points.reserve(size_t(std::max<int16_t>(count, 0))); }
    // X or Y of point Index (from 1); 0 for an empty list or an index outside the list.
    int32_t GetXPt(int16_t Index);
    int32_t GetYPt(int16_t Index);
    // Adds iAmt to every point's X (Y), from the first; stops at the first sum that overflows.
    void AddToXCoords(int32_t iAmt);
    void AddToYCoords(int32_t iAmt);

    // Draws the points on the canvas with a round solid pen of the given width and colour
    // (COLORREF): each point turned by dRot radians about the list's origin and rounded, then
    // scaled by dZoom and moved by (lLeft, lTop) and rounded. ConnectWithLines joins them by
    // straight lines, ConnectWithCurves by one cloud scallop per pair of neighbours.
    void ConnectWithLines(Canvas& oContainer, uint32_t lColour, int16_t iWidth, double dZoom,
                          int32_t lTop, int32_t lLeft, double dRot);
    void ConnectWithCurves(Canvas& oContainer, uint32_t lColour, int16_t iWidth, double dZoom,
                           int32_t lTop, int32_t lLeft, double dRot);

    // "(x,y)  " per point.
    QString PointsToString();
    // The stored form: the first point absolute, then the steps, "|" between points; from the
    // fourth point on a step that repeats the previous one on an axis is left empty.
    QString CompressedPointsToString();
    // The same text in bytes (ASCII), for writers of UTF-8.
    QByteArray compressedPoints();

private:
    struct Pt {
        int32_t x, y;
    };
    void reportFull(); // a list that cannot take another point
    int32_t coordinate(int16_t Index, bool x);
    void addToCoords(int32_t iAmt, bool x);
    void drawCloudArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Canvas& oContainer,
                      uint32_t lColour, int width);

    std::vector<Pt> m_points;
    int16_t m_count = 0;
};
