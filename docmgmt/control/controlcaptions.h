#pragma once

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/ctlviews.h"
#include "docmgmt/control/versioncontrol.h"

// The captions: every text the control shows on its own surface (menus, the version-control
// toolbar, the lists' column headers, the tool tips, the band's buttons), in the context's
// language. With version control on, its menu items are shown and checked and the lists' columns
// get their texts; off, the lists get their plain columns first when they have none.
class ControlCaptions final : public VersionControlHost {
public:
    struct Parts {
        ControlContext& ctx;
        // The captions go to every widget of them (menus, toolbars, lists, buttons).
        ControlViews& views;
    };

    // Both references are only stored.
    explicit ControlCaptions(const Parts& parts) : m_ctx(parts.ctx), m_views(parts.views) {}

    // Sets every caption again. An error is reported to the page under " SetLanguage " and the
    // number of the step (1 to 6) that failed; the captions set before it stay.
    void SetLanguage();
    void applyCaptions() override { SetLanguage(); }

private:
    ControlContext& m_ctx;
    ControlViews& m_views;
};
