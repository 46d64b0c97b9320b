/*
 * Reads and sets widget geometry in twips by converting Qt's pixel values at the widget boundary.
 * Each single-value setter keeps the widget's other coordinates in pixels as they are, so they do
 * not make a round trip through twips. Sizes below zero pixels are clamped to zero. Without a
 * primary screen, the -1 dimensions of an empty QSize are converted.
 */
#include "platform/forms/twips.h"
#include "platform/automation/vbconvert.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace twips {

int left(const QWidget* widget) {
    return pixelsToTwips(widget->x());
}
int top(const QWidget* widget) {
    return pixelsToTwips(widget->y());
}
int width(const QWidget* widget) {
    return pixelsToTwips(widget->width());
}
int height(const QWidget* widget) {
    return pixelsToTwips(widget->height());
}

void setLeft(QWidget* widget, int value) {
    widget->move(twipsToPixels(value), widget->y());
}
void setTop(QWidget* widget, int value) {
    widget->move(widget->x(), twipsToPixels(value));
}
void setWidth(QWidget* widget, int value) {
    widget->resize(qMax(0, twipsToPixels(value)), widget->height());
}
void setHeight(QWidget* widget, int value) {
    widget->resize(widget->width(), qMax(0, twipsToPixels(value)));
}

void move(QWidget* widget, int l, int t, int w, int h) {
    widget->setGeometry(twipsToPixels(l), twipsToPixels(t), qMax(0, twipsToPixels(w)),
                        qMax(0, twipsToPixels(h)));
}

QSize screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->size() : QSize();
    return {pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height())};
}

} // namespace twips
