#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>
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

// One mouse event at a point of the target (pixels), with the buttons held after it.
inline void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

// A click as the user makes it: press and release, and for a double click the second press
// (a double-click event) and its release.
inline void clickAt(QWidget* target, QPointF at, Qt::MouseButton button,
                    Qt::KeyboardModifiers modifiers, bool twice) {
    sendMouse(target, QEvent::MouseButtonPress, at, button, button, modifiers);
    sendMouse(target, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    if (twice) {
        sendMouse(target, QEvent::MouseButtonDblClick, at, button, button, modifiers);
        sendMouse(target, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    }
}
