#pragma once

#include <QCursor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <optional>

class ImageList;

// The viewer's pictures: the 48 keyed images of ToolImages, in their order, each from the
// desktop's icon theme where it has a fitting icon and drawn in code otherwise; the grip's
// "corner"; the small pictures of the colour and line-width buttons.
QStringList toolImageKeys();
void fillToolImages(ImageList& images);
QPixmap cornerPicture(int size);
QPixmap colourButtonPicture();
QPixmap lineWidthButtonPicture();

// The page's own pointers ("HandOpenCursor", "HandClosedCursor", "ZoomInCursor",
// "ZoomOutCursor", "ZoomRealtimeCursor", "ZoomWindowCursor", "Pencil"): 32 x 32 pictures on a
// transparent background, dark ink ringed with white so that they show on light and dark
// pages; the hot spot is the hand's centre, the lens's centre or the pencil's tip. Nothing for
// another key.
struct PointerPicture {
    QPixmap picture;
    QPoint hotSpot;
};
std::optional<PointerPicture> pagePointerPicture(const QString& key);

// The mouse cursor of a ToolImages key: the page's own pointer where the key has one, the
// size-all shape for the other hand pointers, else the key's picture with its hot spot at the
// centre. Raises 35601 for a key the list does not hold.
QCursor toolCursor(const ImageList& images, const QString& key);
