#pragma once

class QMouseEvent;
class QKeyEvent;

// Mouse and key arguments as the forms' handlers take them: button mask 1 left, 2 right,
// 4 middle; shift mask 1 Shift, 2 Ctrl, 4 Alt; position in twips relative to the widget.
struct MouseArgs {
    int button = 0;
    int shift = 0;
    float x = 0;
    float y = 0;
};

MouseArgs mouseArgs(const QMouseEvent* event);
int shiftMask(const QKeyEvent* event);
// The old virtual-key number of a key event (F2 113, Delete 46, Enter 13, letters their capital
// code, digits their code); 0 for a key without one.
int virtualKey(const QKeyEvent* event);

// The same arguments with the position in pixels of the widget, unrounded, for controls that
// measure in pixels (the redline layer).
MouseArgs mousePixelArgs(const QMouseEvent* event);
