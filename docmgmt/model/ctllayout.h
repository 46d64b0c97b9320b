#pragma once

// The control's layout arithmetic, in twips, apart from the widgets: the resize layout, the
// linked-file band and the border between the tree and the list. DossaroCtrl applies the results
// to its views (ctllayout.cpp); the widgets round them to whole pixels.

#include <cstdint>
#include <optional>

namespace ctllayout {

constexpr int kMinimumWidth = 2500;
constexpr int kResizeGap = 30;      // between tree and list after a resize
constexpr int kDragHalfGap = 20;    // each side of the border after a drag
constexpr int kDragMargin = 1000;   // a drag keeps this far from either edge
constexpr int kLinkBandRoom = 3000; // LinkBandHeight in the band modes
constexpr int kDesignTreeWidth = 3000;

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
};

// The linked-file band below the list with its two buttons above it. The band takes the list's
// left and width and keeps its own height; the buttons stand 50 above the band, centred over it,
// or from the list's left when together (with the 50 between them) they are at least as wide as
// the list.
struct BandPlacement {
    Rect band;
    Rect addLink;
    Rect removeLink;
};
BandPlacement placeBand(const Rect& list, int bandHeight, Size addLink, Size removeLink);

// The height the band modes give the band list: the reserved room less the toolbar and 50.
constexpr int bandListHeight(int toolbarHeight) {
    return kLinkBandRoom - toolbarHeight - 50;
}

// What the resize layout reads: the control's size, the toolbar height, the tree's width (the one
// value that survives resizes), the views' present heights (kept when the new ones are not
// positive), LinkBandHeight, the display mode (empty before a load carried one) and the band.
struct ResizeInput {
    int width = 0;
    int height = 0;
    int toolbarHeight = 0;
    Rect tree;
    Rect list;
    int linkBandHeight = 0;
    std::optional<int16_t> mode;
    int bandHeight = 0;
    Size addLink;
    Size removeLink;
};

struct ResizeLayout {
    int width = 0;         // the control's width, at least the minimum
    bool treeShown = true; // every mode but 2 lays out the tree left of the list
    Rect tree;
    Rect list;
    std::optional<BandPlacement> band; // modes 1 and 3
};
ResizeLayout resizeLayout(const ResizeInput& in);

// The border moved to x (control coordinates). Empty when x is not strictly inside the drag
// margins and the move is not final: nothing moves then. The list keeps its right margin (the
// control's width less the list's right edge, in whole twips, measured before the move).
struct BorderPlacement {
    int treeWidth = 0;
    int listLeft = 0;
    int listWidth = 0;
};
std::optional<BorderPlacement> borderPlacement(double x, bool bFinal, int controlWidth,
                                               int listLeft, int listWidth);

// Whether a point of the control's surface lies in the border gap: between the tree's right edge
// and the list's left edge, within the tree's height.
bool inBorderGap(double x, double y, const Rect& tree, const Rect& list);

} // namespace ctllayout
