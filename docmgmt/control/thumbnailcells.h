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

// The thumbnail view's cells as the selection (ShownItems) reads and changes them. cells() and
// setCutMarked take positions in cells(), 0-based; currentCellIndex and setCellCaption take cell
// indices, 1-based (cell i + 1 is entry i of cells()).
class ThumbnailCells {
public:
    virtual ~ThumbnailCells() = default;
    // Every cell in order; empty outside the thumbnail view.
    virtual QList<ThumbnailCell> cells() const = 0;
    // The index of the current cell; 0 for none and outside the thumbnail view.
    virtual int currentCellIndex() const = 0;
    // Sets the caption and the full name of cell `index` and repaints it; an index outside the
    // cells does nothing.
    virtual void setCellCaption(int index, const QString& caption, const QString& fullName) = 0;
    // Gives cell `index` the cut look or takes it away; an index past the cells does nothing.
    virtual void setCutMarked(int index, bool marked) = 0;
    // Starts the caption edit of the current cell.
    virtual void beginCaptionEdit() = 0;
};
