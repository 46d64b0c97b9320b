/*
 * Computes the geometry of a tree-beside-list control from plain rectangles, with no widgets.
 * resizeLayout places tree and list under the toolbar and, in modes 1 and 3, calls placeBand for
 * the link band. borderPlacement and inBorderGap serve dragging the divider.
 */
#include "docmgmt/model/ctllayout.h"
#include "platform/automation/vbconvert.h"

#include <algorithm>

namespace ctllayout {

BandPlacement placeBand(const Rect& list, int bandHeight, Size addLink, Size removeLink) {
    BandPlacement p;
    // Example: list {100,200,1000,500}, add 300x200, remove 400x250 gives band top 1000, add link
    // at 225/750 and remove link at 575/700.
    p.band = {list.left, list.top + list.height + addLink.height + 50 + 50, list.width, bandHeight};
    const int buttonsTop = p.band.top - addLink.height - 50;
    int addLeft = list.left;
    // Centred only when both links and their gap fit inside the list; otherwise the add link
    // aligns with the list's left edge.
    if (addLink.width + 50 + removeLink.width < list.width)
        addLeft =
            p.band.left + CLng(double(p.band.width - addLink.width - removeLink.width - 50) / 2);
    p.addLink = {addLeft, buttonsTop, addLink.width, addLink.height};
    p.removeLink = {addLeft + addLink.width + 50, p.band.top - removeLink.height - 50,
                    removeLink.width, removeLink.height};
    return p;
}

ResizeLayout resizeLayout(const ResizeInput& in) {
    ResizeLayout out;
    out.width = std::max(in.width, kMinimumWidth);
    out.tree = in.tree;
    out.list = in.list;
    // A missing mode counts as 0; only mode 2 hides the tree.
    out.treeShown = in.mode.value_or(0) != 2;
    if (!out.treeShown) {
        // The bare list takes the whole control below the toolbar.
        out.list.top = in.toolbarHeight;
        out.list.left = 0;
        out.list.width = out.width;
        // Heights change only when positive, so a control no taller than the toolbar keeps the
        // incoming heights.
        if (const int h = in.height - in.toolbarHeight; h > 0)
            out.list.height = h;
        return out;
    }
    out.tree.top = in.toolbarHeight;
    out.tree.left = 0;
    if (const int h = in.height - in.toolbarHeight; h > 0)
        out.tree.height = h;
    out.list.top = in.toolbarHeight;
    out.list.left = out.tree.width + kResizeGap;
    if (const int h = out.tree.height - in.linkBandHeight; h > 0)
        out.list.height = h;
    if (const int w = out.width - kResizeGap - out.tree.width; w > 0)
        out.list.width = w;
    if (in.mode == 1 || in.mode == 3)
        out.band = placeBand(out.list, in.bandHeight, in.addLink, in.removeLink);
    return out;
}

std::optional<BorderPlacement> borderPlacement(double x, bool bFinal, int controlWidth,
                                               int listLeft, int listWidth) {
    // A final placement is always made; mid-drag, x must stay more than kDragMargin from both
    // edges.
    if (!bFinal && !(x > kDragMargin && x < controlWidth - kDragMargin))
        return std::nullopt;
    // Keeps the list's right margin: width 5000, list at 2000 with width 2800, keeps 200.
    const int margin = CLng(double(controlWidth - listLeft - listWidth));
    BorderPlacement p;
    p.treeWidth = CLng(x - kDragHalfGap);
    p.listLeft = CLng(x + kDragHalfGap);
    p.listWidth = controlWidth - p.listLeft - margin;
    return p;
}

bool inBorderGap(double x, double y, const Rect& tree, const Rect& list) {
    return x >= tree.left + tree.width && x <= list.left && y >= tree.top &&
           y < tree.top + tree.height;
}

} // namespace ctllayout
