/*
 * Translates Qt mouse and key events into the forms' handler arguments. mouseArgs builds the
 * button mask, the Shift/Ctrl/Alt mask and a twip position, and mousePixelArgs reuses it,
 * overwriting only the position with pixels. virtualKey maps a Qt key code to a numeric key code.
 * Mouse and key handlers take their shift mask from the same helper, so they see identical shift
 * values.
 */
#include "platform/forms/mouse.h"
#include "platform/automation/vbconvert.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Each modifier sets one bit, so Ctrl+Alt gives 2 | 4 = 6.
int shiftFrom(Qt::KeyboardModifiers mods) {
    return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
           (mods & Qt::AltModifier ? 4 : 0);
}

} // namespace

MouseArgs mouseArgs(const QMouseEvent* event) {
    // Press and release name the button that changed; a move names the buttons held.
    const Qt::MouseButtons buttons =
        event->type() == QEvent::MouseMove ? event->buttons() : Qt::MouseButtons(event->button());
    MouseArgs args;
    // Left and right held together during a move give 1 | 2 = 3; other buttons, such as back or
    // forward, set no bit.
    args.button = (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                  (buttons & Qt::MiddleButton ? 4 : 0);
    args.shift = shiftFrom(event->modifiers());
    // The position is scaled by the twips-per-pixel factor and narrowed to float, so fractional
    // pixel positions stay fractional.
    args.x = float(event->position().x() * kTwipsPerPixel);
    args.y = float(event->position().y() * kTwipsPerPixel);
    return args;
}

MouseArgs mousePixelArgs(const QMouseEvent* event) {
    MouseArgs args = mouseArgs(event);
    args.x = float(event->position().x());
    args.y = float(event->position().y());
    return args;
}

int shiftMask(const QKeyEvent* event) {
    return shiftFrom(event->modifiers());
}

int virtualKey(const QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    // Relies on Qt's F1..F24 codes being consecutive: F3 gives 112 + 2 = 114.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}
