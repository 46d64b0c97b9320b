// Command enabling: which menu items, toolbar buttons and link buttons the selection allows.
#include "docmgmt/control/dossaroctrl.h"

#include "docmgmt/dialogs/permhelper.h"
#include "docmgmt/dialogs/permrequest.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

#include <QPushButton>

namespace {

// Decides which menu items, file-toolbar buttons and link buttons are enabled for the selected
// item, sorting it into one of the four UiState kinds. SetUIState fetches the item by key and has
// loadPermissions copy its attributes (and, for a file, those of its folder) into the shared
// permission object. It then sets each menu item from rights checked through hasItemRight. Only
// after that trapped pass succeeds do the toolbar buttons copy the enabled state of their menu
// items, so the menus must be settled first. The session's display mode, where 2 hides the tree,
// further limits paste and the toolbar.
enum class UiState { Root, Folder, File, Other };

// The items that every state but Root first switches off before setting its own ones.
const char* const kOffOutsideRoot[] = {
    "mnuRootRename",     "mnuRootPermissions", "mnuCut",
    "mnuPaste",          "mnuDelete",          "mnuTreePermissions",
    "mnuOpen",           "mnuOpenWithTessor",  "mnuOpenWithNative",
    "mnuFileDownload",   "mnuFileRename",      "mnuFileDelete",
    "mnuFileCut",        "mnuFileComments",    "mnuFileProperties",
    "mnuListPermissions"};

// The first "file" element below a folder, in document order.
XmlNode firstFileBelow(const XmlNode& folder) {
    // A pre-order walk over element children only: it goes down first, then to the next sibling,
    // and climbs back up when a branch ends. Example: for folder > a > b, with c after a, the walk
    // visits a, then b, then climbs back to a and takes c.
    XmlNode n = folder.firstChildElement();
    while (!n.isNull()) {
        if (n.nodeName() == QLatin1String("file"))
            return n;
        if (XmlNode child = n.firstChildElement(); !child.isNull()) {
            n = child;
            continue;
        }
        // Climbs until a node has a next sibling or its parent is the folder itself, so the walk
        // never leaves the folder's subtree.
        while (!n.isNull() && n.nextSiblingElement().isNull() && !(n.parentNode() == folder))
            n = n.parentNode();
        // A direct child of the folder with no next sibling yields a null node here, which ends
        // the loop with a null result.
        n = n.isNull() ? XmlNode() : n.nextSiblingElement();
    }
    return XmlNode();
}

} // namespace

// The request reads an item's own attributes and, for a file, its folder's attributes and the
// folder's first file (which may carry the folder's mask as "ParentAccessType"). The texts hold
// just these elements, not their subtrees, so examining the top folder of a large store costs
// no more than examining any other item.
void DossaroCtrl::loadPermissions(cls_PermRequest& request, const XmlNode& element) const {
    // Holds the shallow copies made by importNode, so both texts are built apart from the store's
    // own tree.
    XmlDocument scratch;
    QString parent;
    if (element.nodeName() == QLatin1String("file")) {
        const XmlNode folder = m_folders.GetXMlNode(
            ItemKey::folder(element.attribute(QStringLiteral("ParentID"))), ItemType::Folder);
        if (!folder.isNull()) {
            XmlNode copy = scratch.importNode(folder, false);
            // The first file is appended under the folder's copy, so the parent text is the folder
            // with at most one file child.
            if (const XmlNode first = firstFileBelow(folder); !first.isNull())
                copy.appendChild(scratch.importNode(first, false));
            parent = copy.xml();
        }
    }
    request.SetItemPermissions(scratch.importNode(element, false).xml(), parent);
}

// Takes a cls_PermRequest getter as a member pointer and reads it from the current permission
// object. Every check therefore reflects the item last loaded by loadPermissions, so callers must
// load first. A missing object raises ObjectNotSet.
bool DossaroCtrl::hasItemRight(bool (cls_PermRequest::*right)() const) const {
    if (!m_permissionObject)
        raiseError(VbErr::ObjectNotSet);
    return basPermHelper::HasRight(m_isAdmin, m_permissionObject->IsOwner(),
                                   (m_permissionObject.get()->*right)());
}

void DossaroCtrl::SetUIState(const QString& sNodeName, const QString& sKey) {
    if (sKey.isEmpty())
        return;
    // An unset mode counts as 0. Mode 2 (list without tree) refuses paste on files and skips most
    // toolbar buttons below.
    const int displayMode = m_folders.session().Mode.value_or(0);
    const bool thumbnail = sNodeName.compare(QLatin1String("ThumbNail"), Qt::CaseInsensitive) == 0;
    UiState state = UiState::Other;
    QString fileType;

    // trap returns false when the body raised. The toolbar step is then skipped, and the menus
    // keep whatever the body set before failing.
    const bool ok = trap(QStringLiteral(" SetUIState "), [&] {
        // 1. The item into the permission object.
        const XmlNode element = m_folders.GetXMlNode(sKey);
        if (element.isNull() || !m_permissionObject)
            raiseError(VbErr::ObjectNotSet);
        loadPermissions(*m_permissionObject, element);

        // 2. The state.
        if (sNodeName.compare(QLatin1String("TreeRoot"), Qt::CaseInsensitive) == 0 ||
            m_permissionObject->ParentID() == QLatin1String("0")) {
            // An item whose ParentID is "0" counts as the root even when it is reached by its own
            // key.
            state = UiState::Root;
        } else {
            const QString kind = thumbnail ? element.nodeName() : sNodeName;
            // Compared without case, so an element named "folder" or "file" matches. Any other
            // kind stays Other and leaves the menus untouched.
            if (kind.compare(QLatin1String("Folder"), Qt::CaseInsensitive) == 0)
                state = UiState::Folder;
            else if (kind.compare(QLatin1String("File"), Qt::CaseInsensitive) == 0)
                state = UiState::File;
        }

        // 3. Menu items and link buttons.
        MenuSet& menus = m_views.menus;
        auto set = [&](const char* name, bool on) {
            menus.item(QLatin1String(name)).setEnabled(on);
        };
        // Reads back a state already set. setFolderCommands copies mnuPaste and mnuNew this way,
        // so those two must be set before the copy.
        auto enabled = [&](const char* name) { return menus.item(QLatin1String(name)).enabled(); };
        const auto R = [this](bool (cls_PermRequest::*right)() const) {
            return hasItemRight(right);
        };
        // A link button's root attribute allows it when present and not zero as a number.
        auto linkAllowed = [&](const QString& name) {
            const XmlNode root = m_folders.root();
            // Prefixing "0" makes an empty attribute read as 0. Example: "1" becomes "01", which
            // is 1, so the button is on; "" becomes "0", so it is off.
            return root.hasAttribute(name) && Val(QLatin1String("0") + root.attribute(name)) != 0;
        };
        // Shared by Root and Folder, and run at the end of each case, after mnuPaste is set. The
        // two link buttons follow the root's attributes, not the item's rights.
        auto setFolderCommands = [&] {
            set("mnuUpload", R(&cls_PermRequest::CanUpload));
            set("mnuLink", R(&cls_PermRequest::CanUpload));
            set("mnuListPaste", enabled("mnuPaste"));
            set("mnuNew", R(&cls_PermRequest::CanCreateFolder));
            set("mnuFolder", enabled("mnuNew"));
            m_views.cmdAddLink->setEnabled(linkAllowed(QStringLiteral("CanAddLink")));
            m_views.cmdRemoveLink->setEnabled(linkAllowed(QStringLiteral("CanRemoveLink")));
        };
        // Folder and File start with all these items off, so only the items their case sets end up
        // on. Root skips this and sets each item itself.
        if (state != UiState::Root)
            for (const char* name : kOffOutsideRoot)
                set(name, false);
        switch (state) {
        case UiState::Root:
            set("mnuRootRename", true);
            set("mnuRootPermissions", R(&cls_PermRequest::CanReadPermissions));
            set("mnuCut", false);
            set("mnuPaste", clipboardPresent() && R(&cls_PermRequest::CanUpload));
            set("mnuDelete", false);
            set("mnuTreePermissions", false);
            for (const char* name :
                 {"mnuOpen", "mnuOpenWithTessor", "mnuOpenWithNative", "mnuFileDownload",
                  "mnuFileRename", "mnuFileDelete", "mnuFileCut", "mnuFileComments",
                  "mnuFileProperties", "mnuListPermissions"})
                set(name, false);
            setFolderCommands();
            break;
        case UiState::Folder:
            set("mnuCut", R(&cls_PermRequest::CanDelete));
            set("mnuPaste", clipboardPresent() && R(&cls_PermRequest::CanUpload));
            set("mnuDelete", R(&cls_PermRequest::CanDelete));
            set("mnuRename", R(&cls_PermRequest::CanDelete));
            set("mnuTreePermissions", R(&cls_PermRequest::CanReadPermissions));
            setFolderCommands();
            break;
        case UiState::File: {
            fileType = element.attribute(QStringLiteral("Type"));
            // A web link (type URL) can be opened, but not in the Tessor viewer, and it cannot be
            // downloaded.
            const bool webLink = fileType == QLatin1String("URL");
            const bool canOpen = R(&cls_PermRequest::CanOpenFiles);
            set("mnuPaste",
                clipboardPresent() && displayMode != 2 && R(&cls_PermRequest::CanUpload));
            set("mnuOpen", canOpen);
            set("mnuOpenWithTessor", canOpen && !webLink);
            set("mnuOpenWithNative",
                canOpen &&
                    m_folders.IsAllowedNative(fileType, element.attribute(QStringLiteral("Name"))));
            set("mnuFileDownload", R(&cls_PermRequest::CanDownload) && !webLink);
            set("mnuFileRename", R(&cls_PermRequest::CanDelete));
            set("mnuFileDelete", R(&cls_PermRequest::CanDelete));
            set("mnuFileCut", R(&cls_PermRequest::CanDelete));
            set("mnuFileComments", !m_isAdmin);
            set("mnuFileProperties", true);
            set("mnuListPermissions", R(&cls_PermRequest::CanReadPermissions));
            break;
        }
        case UiState::Other:
            break;
        }
    });
    if (!ok || state == UiState::Other)
        return;

    // 4. The file toolbar follows the menus; a button that does not exist is passed over.
    MenuSet& menus = m_views.menus;
    // Mode 2 removes the editing buttons from the toolbar, so a missing button is passed over
    // rather than treated as an error.
    auto button = [&](const char* key, bool on) {
        if (ToolButton* b = m_views.FileTool->findButton(QLatin1String(key)))
            b->setEnabled(on);
    };
    auto follow = [&](const char* key, const char* menu) {
        button(key, menus.item(QLatin1String(menu)).enabled());
    };
    const bool folderKind = state != UiState::File;
    if (state == UiState::File)
        SetVCUI(thumbnail ? 4 : 1, fileType);
    // In mode 2 these buttons follow their menus only for the root.
    if (state == UiState::Root || displayMode != 2) {
        follow("addurllink", "mnuUpload");
        follow("cut", folderKind ? "mnuCut" : "mnuFileCut");
        follow("delete", folderKind ? "mnuDelete" : "mnuFileDelete");
        follow("newfolder", "mnuFolder");
        follow("paste", "mnuPaste");
        follow("permissions", state == UiState::Root     ? "mnuRootPermissions"
                              : state == UiState::Folder ? "mnuTreePermissions"
                                                         : "mnuListPermissions");
        follow("properties", "mnuFileProperties");
        button("refresh", true);
        follow("upload", "mnuUpload");
    }
    // The root has no file to download or view. It returns here, so the find button keeps its
    // previous state.
    if (state == UiState::Root) {
        button("download", false);
        button("nativeviewer", false);
        button("tessorviewer", false);
        SetVCUI(2, QString());
        return;
    }
    follow("download", "mnuFileDownload");
    follow("nativeviewer", "mnuOpenWithNative");
    follow("tessorviewer", "mnuOpenWithTessor");
    button("find", displayMode == 0);
    if (state == UiState::Folder)
        SetVCUI(thumbnail ? 4 : 2, QString());
}
