#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// The bounding box of the pixels of an image that pass a colour test (empty when none does).
template <class Pass> QRect boxOf(const QImage& image, Pass pass) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pass(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}
