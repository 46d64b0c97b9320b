#pragma once

#include <QPixmap>

class QWidget;

// Mouse pointers by the automation numbers the forms use.
enum class MousePointer {
    Default = 0,
    Arrow = 1,
    SizeNS = 7,
    SizeWE = 9,
    Hourglass = 11,
    ArrowHourglass = 13,
    Custom = 99,
};

// Sets a widget's pointer; Custom takes the image as the cursor (hot spot at its centre).
void setMousePointer(QWidget* widget, MousePointer pointer, const QPixmap& customImage = {});
MousePointer mousePointer(const QWidget* widget);

// The screen's pointer, over every window of the application; Default lifts the override.
void setScreenMousePointer(MousePointer pointer);
MousePointer screenMousePointer();
