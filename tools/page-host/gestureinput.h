#pragma once

#include <Qt>

// The keyboard modifiers of a script's shift mask: 1 Shift, 2 Ctrl, 4 Alt.
inline Qt::KeyboardModifiers modifiersOf(int shift) {
    Qt::KeyboardModifiers m;
    if (shift & 1)
        m |= Qt::ShiftModifier;
    if (shift & 2)
        m |= Qt::ControlModifier;
    if (shift & 4)
        m |= Qt::AltModifier;
    return m;
}
