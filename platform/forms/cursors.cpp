/*
 * Maps the forms' pointer numbers to Qt cursors and applies them either to one widget or to the
 * whole application. Each widget keeps its pointer number in a dynamic property, which
 * mousePointer reads back and setMousePointer compares against to skip repeated sets. The screen
 * pointer is an application override cursor, and a single static records which one is in force.
 * Each new screen setting first pops the override that the previous non-Default setting pushed, so
 * overrides never pile up.
 */
#include "platform/forms/cursors.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {

constexpr char kPointerProperty[] = "docstoreMousePointer";
// The screen pointer last set; while it is Default, no override cursor is pushed.
MousePointer g_screenPointer = MousePointer::Default;

// Default, any value not listed, and Custom without an image all fall back to the arrow. A hot
// spot of (-1, -1) makes QCursor centre it on the image.
QCursor cursorFor(MousePointer pointer, const QPixmap& customImage, QPoint hotSpot = {-1, -1}) {
    switch (pointer) {
    case MousePointer::Arrow:
        return QCursor(Qt::ArrowCursor);
    case MousePointer::Cross:
        return QCursor(Qt::CrossCursor);
    case MousePointer::SizeAll:
        return QCursor(Qt::SizeAllCursor);
    case MousePointer::SizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case MousePointer::SizeNS:
        return QCursor(Qt::SizeVerCursor);
    case MousePointer::SizeWE:
        return QCursor(Qt::SizeHorCursor);
    case MousePointer::Hourglass:
        return QCursor(Qt::WaitCursor);
    case MousePointer::ArrowHourglass:
        return QCursor(Qt::BusyCursor);
    case MousePointer::Custom:
        return customImage.isNull() ? QCursor(Qt::ArrowCursor)
                                    : QCursor(customImage, hotSpot.x(), hotSpot.y());
    case MousePointer::Default:
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace

// The early return needs the stored number to match and the widget's cursor to still fit it: no
// cursor set for Default, or the shape cursorFor gives for the others. Custom is always applied
// again, since its image may differ.
void setMousePointer(QWidget* widget, MousePointer pointer, const QPixmap& customImage,
                     QPoint hotSpot) {
    // A pointer set again, as a long task does at each step, changes nothing.
    if (pointer != MousePointer::Custom && mousePointer(widget) == pointer &&
        (pointer == MousePointer::Default
             ? !widget->testAttribute(Qt::WA_SetCursor)
             : widget->testAttribute(Qt::WA_SetCursor) &&
                   widget->cursor().shape() == cursorFor(pointer, {}).shape()))
        return;
    // The number is stored even for Custom, so mousePointer reports 99 for an image cursor.
    widget->setProperty(kPointerProperty, int(pointer));
    if (pointer == MousePointer::Default)
        widget->unsetCursor();
    else
        widget->setCursor(cursorFor(pointer, customImage, hotSpot));
}

void setMouseIcon(QWidget* widget, const QCursor& cursor) {
    widget->setProperty(kPointerProperty, int(MousePointer::Custom));
    widget->setCursor(cursor);
}

MousePointer mousePointer(const QWidget* widget) {
    // A widget that was never given a pointer has no property; toInt then gives 0, which reads as
    // Default.
    return MousePointer(widget->property(kPointerProperty).toInt());
}

void setScreenMousePointer(MousePointer pointer) {
    // Each non-Default setting pushed exactly one override, so it is popped before the next one is
    // set.
    if (g_screenPointer != MousePointer::Default)
        QApplication::restoreOverrideCursor();
    g_screenPointer = pointer;
    if (pointer != MousePointer::Default)
        QApplication::setOverrideCursor(cursorFor(pointer, {}));
}

MousePointer screenMousePointer() {
    return g_screenPointer;
}
