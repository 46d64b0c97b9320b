#pragma once

#include "docmgmt/control/controlcontext.h"

#include <QString>

class VersionUpdates;
class XmlNode;

// Command enabling: examines an item (loads it into the permission object) and applies the
// command states it allows (docmgmt/model/enabling.h) to the menus, the link buttons and the
// file toolbar, with the version-control update in between.
class CommandEnabling {
public:
    CommandEnabling(ControlContext& ctx, VersionUpdates& versions)
        : m_ctx(ctx), m_versions(versions) {}

    // sNodeName is "TreeRoot", "Folder", "File" or "ThumbNail" (any case); an empty key does
    // nothing. Errors are reported under the location " SetUIState " and leave the toolbar.
    void SetUIState(const QString& sNodeName, const QString& sKey);

private:
    ControlContext& m_ctx;
    VersionUpdates& m_versions;
};
