#pragma once

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/examineditem.h"
#include "kit/notifier.h"

#include <QString>
#include <cstdint>

struct CutItems;
class MenuSet;
class QPushButton;
class Toolbar;
class XmlNode;

// Command enabling: examines an item (loads it into the item examined last) and applies the
// command states it allows (docmgmt/model/enabling.h) to the menus, the link buttons and the
// file toolbar, with the version-control update in between.
class CommandEnabling {
public:
    // The states go to the menus, the link buttons and the file toolbar's buttons.
    struct Parts {
        ControlContext& ctx;
        // Each item examined is loaded into it.
        ExaminedItem& examined;
        // The paste follows whether it holds a cut.
        const CutItems& cut;
        MenuSet& menus;
        QPushButton& addLink;
        QPushButton& removeLink;
        Toolbar& fileTool;
    };

    // Every reference is only stored.
    explicit CommandEnabling(const Parts& parts)
        : m_ctx(parts.ctx), m_examined(parts.examined), m_cut(parts.cut), m_menus(parts.menus),
          m_cmdAddLink(parts.addLink), m_cmdRemoveLink(parts.removeLink),
          m_fileTool(parts.fileTool) {}

    // sNodeName is "TreeRoot", "Folder", "File" or "ThumbNail" (any case); an empty key does
    // nothing. Errors are reported under the location " SetUIState " and leave the toolbar.
    void SetUIState(const QString& sNodeName, const QString& sKey);

    // The version-control update (mode, type) a selection asks for, before the file toolbar
    // follows the menus or after it, as the selection's states say. Version control, made
    // after this part, follows it.
    Notifier<int16_t, const QString&> versionUpdate;

private:
    ControlContext& m_ctx;
    ExaminedItem& m_examined;
    const CutItems& m_cut;
    MenuSet& m_menus;
    QPushButton& m_cmdAddLink;
    QPushButton& m_cmdRemoveLink;
    Toolbar& m_fileTool;
};
