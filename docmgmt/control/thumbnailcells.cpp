#include "docmgmt/control/thumbnailcells.h"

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

ThumbnailCells& noThumbnailCells() {
    static NoCells none;
    return none;
}
