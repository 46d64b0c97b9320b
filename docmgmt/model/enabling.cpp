/*
 * Works out command states from one examined item without touching any widget. The item is classed
 * as root, folder, file or other, and menu states are appended in the order they are to be
 * applied. Outside the root, sixteen items are switched off first and the item's own settings
 * follow them, so a later entry for the same name wins. Toolbar entries then carry either a fixed
 * state or the name of the menu item they copy once the menus are applied. A version-control
 * update goes before or after the buttons depending on the kind.
 */
#include "docmgmt/model/enabling.h"

namespace {

using Kind = CommandStates::Kind;

// The items that every state but Root first switches off before setting its own ones.
const char* const kOffOutsideRoot[] = {
    "mnuRootRename",     "mnuRootPermissions", "mnuCut",
    "mnuPaste",          "mnuDelete",          "mnuTreePermissions",
    "mnuOpen",           "mnuOpenWithTessor",  "mnuOpenWithNative",
    "mnuFileDownload",   "mnuFileRename",      "mnuFileDelete",
    "mnuFileCut",        "mnuFileComments",    "mnuFileProperties",
    "mnuListPermissions"};

// Case-insensitive, so "treeroot" or "FOLDER" match as well.
bool named(const QString& name, const char* expected) {
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

Kind kindOf(const EnablingInput& in) {
    // A ParentID of exactly "0" makes any item the root whatever its node name; the comparison is
    // textual, so "00" does not count.
    if (named(in.nodeName, "TreeRoot") || in.parentId == QLatin1String("0"))
        return Kind::Root;
    // For a thumbnail the element name decides: nodeName "ThumbNail" with elementName "folder"
    // gives Folder.
    const QString kind = named(in.nodeName, "ThumbNail") ? in.elementName : in.nodeName;
    if (named(kind, "Folder"))
        return Kind::Folder;
    if (named(kind, "File"))
        return Kind::File;
    return Kind::Other;
}

} // namespace

CommandStates enablingFor(const EnablingInput& in) {
    CommandStates out;
    out.kind = kindOf(in);
    const ItemRights& r = in.rights;
    const bool thumbnail = named(in.nodeName, "ThumbNail");
    // Entries are only appended, never replaced, so a name set twice keeps both entries and the
    // later one decides once they are applied in order.
    auto set = [&](const char* name, bool on) { out.menus.append({QLatin1String(name), on}); };

    // The upload, link and new-folder commands of the root and of a folder.
    auto setFolderCommands = [&](bool paste) {
        set("mnuUpload", r.canUpload);
        set("mnuLink", r.canUpload);
        set("mnuListPaste", paste);
        set("mnuNew", r.canCreateFolder);
        set("mnuFolder", r.canCreateFolder);
        // Only the root and a folder set the link buttons; a file or other item leaves both empty,
        // so the band keeps its present state.
        out.addLink = in.canAddLink;
        out.removeLink = in.canRemoveLink;
    };
    if (out.kind != Kind::Root)
        for (const char* name : kOffOutsideRoot)
            set(name, false);
    switch (out.kind) {
    case Kind::Root: {
        // Paste needs both a clipboard and the upload right.
        const bool paste = in.clipboardPresent && r.canUpload;
        set("mnuRootRename", true);
        set("mnuRootPermissions", r.canReadPermissions);
        set("mnuCut", false);
        set("mnuPaste", paste);
        set("mnuDelete", false);
        set("mnuTreePermissions", false);
        // These are the file items of kOffOutsideRoot, which the root skipped, switched off here
        // instead.
        for (const char* name : {"mnuOpen", "mnuOpenWithTessor", "mnuOpenWithNative",
                                 "mnuFileDownload", "mnuFileRename", "mnuFileDelete", "mnuFileCut",
                                 "mnuFileComments", "mnuFileProperties", "mnuListPermissions"})
            set(name, false);
        setFolderCommands(paste);
        break;
    }
    case Kind::Folder: {
        const bool paste = in.clipboardPresent && r.canUpload;
        set("mnuCut", r.canDelete);
        set("mnuPaste", paste);
        set("mnuDelete", r.canDelete);
        set("mnuRename", r.canDelete);
        set("mnuTreePermissions", r.canReadPermissions);
        // The root's own items stay off from kOffOutsideRoot; a folder also sets "mnuRename",
        // which that list does not cover.
        setFolderCommands(paste);
        break;
    }
    case Kind::File: {
        // Exact, case-sensitive "URL": a web link cannot open with Tessor or be downloaded.
        const bool webLink = in.fileType == QLatin1String("URL");
        set("mnuPaste", in.clipboardPresent && in.displayMode != 2 && r.canUpload);
        set("mnuOpen", r.canOpenFiles);
        set("mnuOpenWithTessor", r.canOpenFiles && !webLink);
        set("mnuOpenWithNative", r.canOpenFiles && in.allowedNative);
        set("mnuFileDownload", r.canDownload && !webLink);
        set("mnuFileRename", r.canDelete);
        set("mnuFileDelete", r.canDelete);
        set("mnuFileCut", r.canDelete);
        set("mnuFileComments", !in.isAdmin);
        set("mnuFileProperties", true);
        set("mnuListPermissions", r.canReadPermissions);
        // Mode 4 for a thumbnail, 1 otherwise, carrying the file's type; for a file this update
        // comes before the buttons and there is none after them.
        out.versionBeforeButtons =
            CommandStates::VersionUpdate{int16_t(thumbnail ? 4 : 1), in.fileType};
        break;
    }
    case Kind::Other:
        // Only the sixteen items are off; there are no buttons, no link states and no version
        // update.
        return out;
    }

    // The file toolbar follows the menus.
    auto button = [&](const char* key, bool on) {
        out.buttons.append({QLatin1String(key), QString(), on});
    };
    auto follow = [&](const char* key, const char* menu) {
        out.buttons.append({QLatin1String(key), QLatin1String(menu), false});
    };
    const bool folderKind = out.kind != Kind::File;
    // In display mode 2 a folder or file skips this group but still gets the download, viewer and
    // find entries below; for example, a folder in mode 2 gets only those four, with find off.
    if (out.kind == Kind::Root || in.displayMode != 2) {
        follow("addurllink", "mnuUpload");
        // The root and a folder follow the tree's cut and delete items, and a file follows its
        // own.
        follow("cut", folderKind ? "mnuCut" : "mnuFileCut");
        follow("delete", folderKind ? "mnuDelete" : "mnuFileDelete");
        follow("newfolder", "mnuFolder");
        follow("paste", "mnuPaste");
        follow("permissions", out.kind == Kind::Root     ? "mnuRootPermissions"
                              : out.kind == Kind::Folder ? "mnuTreePermissions"
                                                         : "mnuListPermissions");
        follow("properties", "mnuFileProperties");
        button("refresh", true);
        follow("upload", "mnuUpload");
    }
    // The root switches download and both viewers off, then updates version control with mode 2
    // and no type.
    if (out.kind == Kind::Root) {
        button("download", false);
        button("nativeviewer", false);
        button("tessorviewer", false);
        out.versionAfterButtons = CommandStates::VersionUpdate{2, QString()};
        return out;
    }
    follow("download", "mnuFileDownload");
    follow("nativeviewer", "mnuOpenWithNative");
    follow("tessorviewer", "mnuOpenWithTessor");
    // Find is on only in display mode 0.
    button("find", in.displayMode == 0);
    // A file gets no update here, because its update was placed before the buttons.
    if (out.kind == Kind::Folder)
        out.versionAfterButtons =
            CommandStates::VersionUpdate{int16_t(thumbnail ? 4 : 2), QString()};
    return out;
}
