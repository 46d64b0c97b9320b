/*
 * Rotation, view placement and division for markup coordinates; toDevice rounds once after turning
 * and again after scaling and offsetting, and divide raises before dividing by zero.
 */
#include "viewer/model/markupgeometry.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

#include <cmath>

namespace markupgeometry {

QPoint rotate(double x, double y, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return QPoint(CLng(x * c - y * s), CLng(y * c + x * s));
}

QPoint toDevice(double x, double y, double a, double zoom, int32_t left, int32_t top) {
    const QPoint r = rotate(x, y, a);
    return QPoint(CLng(r.x() * zoom + left), CLng(r.y() * zoom + top));
}

double divide(double a, double b) {
    // A NaN numerator also raises overflow.
    if (b == 0)
        raiseError(a == 0 || std::isnan(a) ? VbErr::Overflow : VbErr::DivisionByZero);
    return a / b;
}

} // namespace markupgeometry
