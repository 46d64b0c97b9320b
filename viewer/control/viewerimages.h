#pragma once

#include <QCursor>
#include <QPixmap>
#include <QString>
#include <QStringList>

class ImageList;

// The viewer's pictures: the 48 keyed images of ToolImages, in their order, each from the
// desktop's icon theme where it has a fitting icon and drawn in code otherwise; the grip's
// "corner"; the small pictures of the colour and line-width buttons.
QStringList toolImageKeys();
void fillToolImages(ImageList& images);
QPixmap cornerPicture(int size);
QPixmap colourButtonPicture();
QPixmap lineWidthButtonPicture();

// The mouse cursor of a ToolImages key: Qt's own shapes where the key means one (open and closed
// hand, cross-hair, size-all), else the key's picture with its hot spot where the picture points.
// Raises 35601 for a key the list does not hold.
QCursor toolCursor(const ImageList& images, const QString& key);
