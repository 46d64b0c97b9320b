#pragma once

#include <QSize>

class QWidget;

// Form geometry in twips (15 per pixel, fixed), converted only here at the widget boundary.
// Positions are relative to the parent widget, or to the screen for top-level windows.
namespace twips {

int left(const QWidget* widget);
int top(const QWidget* widget);
int width(const QWidget* widget);
int height(const QWidget* widget);

void setLeft(QWidget* widget, int value);
void setTop(QWidget* widget, int value);
void setWidth(QWidget* widget, int value);
void setHeight(QWidget* widget, int value);
// Move with all four values, as the forms' Move method does.
void move(QWidget* widget, int left, int top, int width, int height);

// The primary screen's size, for "centred on the screen".
QSize screenSize();

} // namespace twips
