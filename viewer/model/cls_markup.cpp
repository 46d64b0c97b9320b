/*
 * Holds the smaller members of cls_MarkUp: the SCALAR guard, the view transform from document
 * points to client points, the conversion of client points back to document points, and the
 * LineWidth keep/restore pair. The view values must be set before either conversion is used.
 */
#include "viewer/model/cls_markup.h"

#include "viewer/model/cls_points.h"
#include "viewer/model/markupgeometry.h"

cls_MarkUp::cls_MarkUp(QObject* parent) : QObject(parent) {}
cls_MarkUp::~cls_MarkUp() = default;

int16_t cls_MarkUp::SCALAR() {
    // For example, a stored -2 reads as 1 and stays 1.
    if (m_SCALAR <= 0)
        m_SCALAR = 1;
    return m_SCALAR;
}

double cls_MarkUp::viewAngle() const {
    // Degrees become radians and the sign is flipped. For example, a FileRotation of 90 gives
    // -pi/2.
    return -m_FileRotation * markupgeometry::kPi / 180;
}

QPoint cls_MarkUp::toClient(int32_t x, int32_t y) const {
    return markupgeometry::toDevice(x, y, viewAngle(), m_ZoomLevel, m_FileLeft, m_FileTop);
}

void cls_MarkUp::setPoints(cls_Points& NewPoints) {
    // The old list is replaced before the trap, so a failure leaves a new list that is partial or
    // empty.
    m_Points = std::make_shared<cls_Points>();
    trap([&] {
        const int16_t n = NewPoints.NumPts();
        // Points are numbered from 1. For example, with X 500, FileLeft 100 and zoom 2, the stored
        // x is 200.
        for (int16_t i = 1; i <= n; ++i) {
            const double x =
                markupgeometry::divide(double(NewPoints.GetXPt(i)) - m_FileLeft, m_ZoomLevel);
            const double y =
                markupgeometry::divide(double(NewPoints.GetYPt(i)) - m_FileTop, m_ZoomLevel);
            m_Points->AddPt(x, y);
        }
    });
}

void cls_MarkUp::SetOriginalState(int16_t, int16_t) {
    m_savedWidth = m_LineWidth;
}
void cls_MarkUp::GetOriginalState() {
    m_LineWidth = m_savedWidth;
}
