#include "docmgmt/control/thumbnailcells.h"

#include "docmgmt/control/dossaroctrl.h"

namespace {
// No cells until the thumbnail view is built.
class NoThumbnailCells final : public ThumbnailCells {
public:
    QList<ThumbnailCell> cells() const override { return {}; }
    void setCutMarked(int, bool) override {}
};
} // namespace

ThumbnailCells& DossaroCtrl::thumbnailCells() {
    static NoThumbnailCells none;
    return none;
}
