#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcontext.h"
#include "kit/notifier.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class CommandEnabling;
class ImageList;
class ExaminedItem;
class FileListPane;
class ListRowAccess;
class MenuSet;
class Toolbar;

// The version-control update that command enabling and the display modes ask for.
class VersionUpdates {
public:
    virtual ~VersionUpdates() = default;
    // The version-control menu items and toolbar for a selection: mode 1 the selected rows of
    // the list, 2 a folder or the root, 3 none (a display without version control), 4 the
    // thumbnail view's current cell; sType is the examined file's type ("URL" for a web link).
    virtual void SetVCUI(int16_t iMode, const QString& sType) = 0;
};

// What version control asks of the control around it.
class VersionControlHost {
public:
    virtual ~VersionControlHost() = default;
    // Sets every caption again in the control's language (the columns' headers among them).
    virtual void applyCaptions() = 0;
};

// Version control: its toolbar, columns and menu states and the table of its commands.
class VersionControl final : public VersionUpdates {
public:
    // The widgets version control shows and sets up: its toolbar (VCTool, with the images of VC)
    // beside the view toolbar, and the menus it shows, hides and enables.
    struct Widgets {
        Toolbar& VCTool;
        ImageList& VC;
        const Toolbar& viewTool;
        MenuSet& menus;
    };

    struct Parts {
        ControlContext& ctx;
        const ExaminedItem& examined;
        VersionControlHost& host;
        // Asks for the updates.
        CommandEnabling& enabling;
        // The updates read the file list's selected and current rows from it; it is given its
        // columns at the set-up.
        FileListPane& list;
        // Mode 4 reads the current item through it.
        const Selection& selection;
        Widgets widgets;
    };

    // All but enabling are only stored. Follows the updates enabling asks for, connects the
    // version-control menu items and toolbar, and hides the items version control shows.
    explicit VersionControl(const Parts& parts);
    // Sets version control up, on or off as the context says. A repeated set-up skips what the
    // first one built.
    void InitVC();
    void SetVCUI(int16_t iMode, const QString& sType) override;
    // Each update (mode, type) as it starts, before anything changes.
    Notifier<int16_t, const QString&> updating;
    // The set-up's columns (version control on or off), after the file list's, for the parts
    // made later that show lists of files (the linked-file band).
    Notifier<bool> columnsSetUp;
    // Runs a version-control command by name ("CheckIn", "CheckOutNodes", "UndoCheckOut",
    // "VCHistory", "ViewDeletedItems"); a name without a command does nothing.
    void runVCCommand(const QString& name);
    void VCTool_ButtonClick(const QString& key);

    // Registers the command of a name (each command's part registers its own); a null command
    // takes the name's command away.
    void setCommand(const QString& name, const std::function<void()>& command);

private:
    ControlContext& m_ctx;
    const ExaminedItem& m_examined;
    VersionControlHost& m_host;
    QHash<QString, std::function<void()>> m_commands;
    FileListPane& m_list;
    const ListRowAccess& m_listRows;
    const Selection& m_selection;
    Toolbar& m_vcTool;
    ImageList& m_vcImages;
    const Toolbar& m_viewTool;
    MenuSet& m_menus;
};
