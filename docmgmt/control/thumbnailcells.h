#pragma once

#include <QList>
#include <QString>

// One cell of the thumbnail view as the commands on cells see it.
struct ThumbnailCell {
    QString key;      // the item's key (the picture's tag)
    QString caption;  // the text shown under the picture
    QString fullName; // the item's whole name (the caption's tag)
    bool selected = false;
    bool cutMarked = false; // shown with the cut look
};

// The thumbnail view's cells for the commands that act on them (rename, delete, cut and paste,
// links). Indices are positions in cells(), 0-based, in the view's order.
class ThumbnailCells {
public:
    virtual ~ThumbnailCells() = default;
    // Every cell in order; empty outside the thumbnail view.
    virtual QList<ThumbnailCell> cells() const = 0;
    // Gives cell `index` the cut look or takes it away; an index past the cells does nothing.
    virtual void setCutMarked(int index, bool marked) = 0;
};
