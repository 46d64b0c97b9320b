#include "docmgmt/control/thumbnailcells.h"

#include "platform/automation/vberror.h"

namespace {

class NoCells final : public ThumbnailCells {
public:
    QList<ThumbnailCell> cells() const override { return {}; }
    int currentCellIndex() const override { return 0; }
    void setCellCaption(int, const QString&, const QString&) override {}
    void setCutMarked(int, bool) override {}
    void beginCaptionEdit() override {}
};

} // namespace

ThumbnailCell currentCell(const ThumbnailCells& cells) {
    const int current = cells.currentCellIndex();
    const QList<ThumbnailCell> all = cells.cells();
    if (current < 1 || current > all.size())
        raiseError(VbErr::SubscriptRange);
    return all[current - 1];
}

ThumbnailCells& noThumbnailCells() {
    static NoCells none;
    return none;
}
