#pragma once

#include <QPoint>
#include <cstdint>

// Arithmetic shared by the point lists and the markups. Angles take pi as 3.14159, as the
// stored markups were drawn with it: quarter turns are therefore not exact far from the origin.
// Rounding is stepwise (turn, round, then scale and move, round), never one fused matrix.
namespace markupgeometry {

constexpr double kPi = 3.14159;

// Turns (x, y) by a radians about the origin and rounds each coordinate half to even to 32 bits;
// overflow raises error 6.
QPoint rotate(double x, double y, double a);

// The view transform: rotate, then v * zoom + offset on each axis, rounded to 32 bits.
QPoint toDevice(double x, double y, double a, double zoom, int32_t left, int32_t top);

// a / b as the automation world divides Doubles: b = 0 raises error 11 (division by zero), or
// error 6 (overflow) when a is 0 too.
double divide(double a, double b);

} // namespace markupgeometry
