#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// Command enabling as a value: which menu items, link buttons and file-toolbar buttons the item
// last examined allows. The control applies the result to its menus and buttons; nothing here
// touches a widget.

// The item's rights, each already through HasRight(IsAdmin, IsOwner, right).
struct ItemRights {
    bool canUpload = false;
    bool canCreateFolder = false;
    bool canReadPermissions = false;
    bool canDelete = false;
    bool canOpenFiles = false;
    bool canDownload = false;
};

// What enabling reads of the item and the control.
struct EnablingInput {
    QString nodeName;           // "TreeRoot", "Folder", "File" or "ThumbNail", in any case
    QString elementName;        // the item's element name ("folder", "file"), read for a thumbnail
    QString parentId;           // the item's ParentID as the permission object holds it
    QString fileType;           // a file's "Type"
    bool allowedNative = false; // whether the file may open in its own program
    ItemRights rights;
    bool isAdmin = false;
    int displayMode = 0; // the session's "Mode", 0 when none
    bool clipboardPresent = false;
    bool canAddLink = false; // the root's CanAddLink / CanRemoveLink, present and not 0
    bool canRemoveLink = false;
};

struct CommandStates {
    enum class Kind { Root, Folder, File, Other };
    Kind kind = Kind::Other;

    // Menu items in the order they are set; items not listed keep their state.
    QList<QPair<QString, bool>> menus;
    std::optional<bool> addLink; // the linked-file band's buttons, when the state sets them
    std::optional<bool> removeLink;

    // A file-toolbar button: a fixed state, or the state its menu item has once `menus` are
    // applied (which may be one they left alone). A button the toolbar lacks is passed over.
    struct Button {
        QString key;
        QString followsMenu; // empty for a fixed state
        bool on = false;
    };
    QList<Button> buttons;

    // The version-control commands' update (mode, file type): before the buttons for a file,
    // after them for the root and a folder.
    struct VersionUpdate {
        int16_t mode = 0;
        QString type;
    };
    std::optional<VersionUpdate> versionBeforeButtons;
    std::optional<VersionUpdate> versionAfterButtons;
};

// The command states of an item. Outside the root every item first switches the root's and the
// items' commands off, and then a folder or a file sets its own (an item of neither kind stops
// there, leaving the buttons alone); the toolbar follows the menus except in display mode 2, where
// only the root's buttons change.
CommandStates enablingFor(const EnablingInput& in);
