/*
 * Returns a copy of the current cell, raising a subscript-range error when no cell is current.
 */
#include "docmgmt/control/thumbnailcells.h"

#include "platform/automation/vberror.h"

ThumbnailCell currentCell(const ThumbnailCells& cells) {
    const int current = cells.currentCellIndex();
    const QList<ThumbnailCell> all = cells.cells();
    if (current < 1 || current > all.size())
        raiseError(VbErr::SubscriptRange);
    return all[current - 1];
}
