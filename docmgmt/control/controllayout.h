#pragma once

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/ctlviews.h"
#include "docmgmt/model/ctllayout.h"
#include "kit/notifier.h"

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
class VersionUpdates;
struct MouseArgs;

// The control's layout: the display modes, the resize layout, the linked-file band and the
// border drag between the tree and the list. The arithmetic is docmgmt/model/ctllayout.h; this
// part applies it to the views and keeps the band's room and the mouse state.
class ControlLayout {
public:
    // State (the mouse state)
    enum MouseState { eDefault = 1, eChangeBorderWidth = 2, eOpeningFile = 3 };

    struct Parts {
        ControlContext& ctx;
        // The control's own widget.
        QWidget& surface;
        // Every widget on the surface, which the layout places (it alone takes all of them).
        ControlViews& views;
        // Tells when the thumbnail view is tiled.
        const ViewStyle& style;
        // The version-control updates the display modes ask for.
        VersionUpdates& versions;
        // Takes a list row as the user's click on it (the bare-list mode examines the first row).
        std::function<void(int row)> examineRow;
    };

    // Every reference is only stored. Sets the design sizes and the splitter line's look.
    explicit ControlLayout(Parts parts);

    // The layout of the session's display mode ("Mode"): 0 tree and list, 1 and 3 with the
    // linked-file band, 2 the bare list without the editing commands.
    void ApplyDisplayMode();
    void UserControl_Resize();
    // The border moved to x (control coordinates, twips); see ctllayout::borderPlacement.
    void MoveControls(float x, bool bFinal);
    // The splitter step of the tree's and the list's pointer moves (x in control coordinates):
    // while the border is dragged with the left button held it follows x (true); otherwise the
    // mouse state and the pointer return to the default (false).
    bool followBorderDrag(int button, float x);
    // Releases the view toolbar's buttons whose drop-down menus are not showing.
    void releaseViewToolButtons();

    // The control surface's own pointer handling: a press in the border gap starts the drag.
    void mousePress(const MouseArgs& a);
    void mouseMove(const MouseArgs& a);
    void mouseRelease(const MouseArgs& a);

    // The layout changed while the thumbnail view shows (TileThumbnails); the view follows it.
    Notifier<> thumbnailsTile;

    MouseState state() const { return m_state; }
    void setState(MouseState state) { m_state = state; }
    // Room below the list for the linked-file band, twips.
    int16_t linkBandHeight() const { return m_linkBandHeight; }

private:
    std::optional<int16_t> displayMode() const; // empty until a load carried "Mode"
    void TileThumbnails();
    void placeLinkBand(const ctllayout::BandPlacement& placement);
    ctllayout::BandPlacement bandOverList(int bandHeight) const;
    bool inBorderGap(float x, float y) const; // control coordinates, twips
    bool thumbnails() const { return m_style.thumbnails(); }

    ControlContext& m_ctx;
    QWidget& m_surface;
    ControlViews& m_views;
    const ViewStyle& m_style;
    VersionUpdates& m_versions;
    std::function<void(int row)> m_examineRow;
    int16_t m_linkBandHeight = 0;
    MouseState m_state = eDefault;
};
