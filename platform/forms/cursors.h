#pragma once

#include <QCursor>
#include <QPixmap>
#include <QPoint>

class QWidget;

// Mouse pointers by the automation numbers the forms use.
enum class MousePointer {
    Default = 0,
    Arrow = 1,
    Cross = 2,
    SizeAll = 5,
    SizeNS = 7,
    SizeNWSE = 8,
    SizeWE = 9,
    Hourglass = 11,
    ArrowHourglass = 13,
    Custom = 99,
};

// Sets a widget's pointer; Custom takes the image as the cursor (hot spot at its centre, or at
// the given point of the image).
void setMousePointer(QWidget* widget, MousePointer pointer, const QPixmap& customImage = {},
                     QPoint hotSpot = QPoint(-1, -1));
// Custom with a ready cursor (one of Qt's shapes, or a picture with its hot spot).
void setMouseIcon(QWidget* widget, const QCursor& cursor);
MousePointer mousePointer(const QWidget* widget);

// The screen's pointer, over every window of the application; Default lifts the override.
void setScreenMousePointer(MousePointer pointer);
MousePointer screenMousePointer();
