// Permissions, properties, subscribe and comments.
#include "docmgmt/control/rightscommands.h"
#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/menucommands.h"
#include "docmgmt/control/panefocus.h"

#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/replyreaders.h"
#include "docmgmt/model/replytable.h"
#include "docmgmt/model/texthelpers.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"

#include <optional>

namespace {

// Type value that leaves out the size and revision fields in properties and their saving.
const QString kURL = QStringLiteral("URL");

} // namespace

// Adds three toolbar commands, binds six menu items and registers replies 4, 8 and 22. Only
// references are kept.
RightsCommands::RightsCommands(const Parts& parts)
    : m_ctx(parts.ctx), m_examined(parts.examined), m_focus(parts.focus), m_channel(parts.channel),
      m_list(parts.list), m_selection(parts.selection), m_listRows(parts.selection.listRows()),
      m_tree(parts.tree), m_menus(parts.menus) {
    parts.toolCommands.insert(QStringLiteral("permissions"), [this] { ShowPermissions(); });
    parts.toolCommands.insert(QStringLiteral("featurepermissions"),
                              [this] { featurePermissions(); });
    parts.toolCommands.insert(QStringLiteral("properties"), [this] { RequestProperties(); });
    // Binds a member function to a named menu item, which then runs it under the page's trap at
    // the location given.
    auto connect = [&](const char* name, const char* location, void (RightsCommands::*command)()) {
        connectMenuCommand(m_ctx.page, m_menus, name, QLatin1String(location),
                           [this, command] { (this->*command)(); });
    };
    connect("mnuRootPermissions", " Private Sub mnuRootPermissions_Click() ",
            &RightsCommands::ShowPermissions);
    connect("mnuTreePermissions", "  ", &RightsCommands::ShowPermissions);
    connect("mnuListPermissions", "  ", &RightsCommands::ShowPermissions);
    connect("mnuFileProperties", " Private Sub mnuFileProperties_Click() ",
            &RightsCommands::RequestProperties);
    connect("mnuTreeSubscribe", " Private Sub mnuTreeSubscribe_Click() ",
            &RightsCommands::Subscribe);
    connect("mnuFileComments", " Private Sub mnuFileComments_Click() ", &RightsCommands::Comments);

    ReplyTable& replies = m_channel.replies();
    // Reply 4 brings an item's permissions and opens the dialog. Reply 8 passes ChangesCompleted
    // to that dialog. Reply 22 brings cross-references and opens the properties dialog.
    replies.setHandler(4, [this](const QString& data) { SetXMLPermissions(data); });
    replies.setHandler(8, [this](const QString&) { ChangesCompleted(); });
    replies.setHandler(22, [this](const QString& data) { ShowProperties(data); });
}

// Returns the key whose permissions are wanted. After telling the user that only one item may be
// chosen, it returns an empty string.
QString RightsCommands::permissionsItemKey() {
    ControlContext& ctx = m_ctx;
    const bool listPane = m_focus.listActive();
    auto oneOnly = [&] {
        MsgBox(ctx.GetString(QStringLiteral("DM.PermOneOnly")), MsgBoxStyle::vbExclamation,
               ctx.GetString(QStringLiteral("DM.JqDocMgt")));
        return QString();
    };
    // With the tree active, the tree's cursor node is the item.
    if (!listPane)
        return m_tree.cursorNodeKey();
    // An empty list, or a lone cell left unselected, asks for the folder the tree shows.
    if (const ListRowAccess* rows = m_selection.shownRows()) {
        if (rows->rowCount() == 0)
            return m_tree.cursorNodeKey();
    } else if (const QList<ShownItem> cells = m_selection.items();
               cells.size() == 1 && !cells[0].selected) {
        return m_tree.cursorNodeKey();
    }
    // Two or more selected items show the one-only message and give an empty key, which
    // ShowPermissions treats as nothing to do.
    const QStringList selected = selectedKeys(m_selection);
    if (selected.size() > 1)
        return oneOnly();
    // Nothing selected in the pane: the folder the tree shows.
    return selected.isEmpty() ? m_tree.cursorNodeKey() : selected.front();
}

void RightsCommands::ShowPermissions() {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" Private Sub ShowPermissions() "), [&] {
        const QString key = permissionsItemKey();
        if (key.isEmpty())
            return;
        // Any key that is not a folder key counts as a file.
        const QString kind =
            ItemKey::isFolder(key) ? QStringLiteral("folder") : QStringLiteral("file");
        // Action 4 joins the parts without a separator: folder number 12 gives
        // "Param1=12Param2=folder".
        ctx.page.raiseAction(4, QStringLiteral("Param1=") + QString::number(CLng(KeyToNum(key))) +
                                    QStringLiteral("Param2=") + kind);
    });
}

void RightsCommands::featurePermissions() {
    ControlContext& ctx = m_ctx;
    // Unlike ShowPermissions, this runs outside the page's trap, so a missing root raises straight
    // out. The root's ID attribute is sent as is.
    const XmlNode root = ctx.folders.root();
    if (root.isNull())
        raiseError(VbErr::ObjectNotSet);
    ctx.page.raiseAction(4, QStringLiteral("Param1=") + root.attribute(QStringLiteral("ID")) +
                                QStringLiteral("Param2=folder"));
}

void RightsCommands::SetXMLPermissions(const QString& vXML) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" Public Sub SetXMLPermissions "), [&] {
        // The form is kept here for ChangesCompleted and is also held by the channel.
        const PermissionsReply reply = readPermissionsReply(vXML);
        auto form = ctx.dialogs().createPermissionsForm();
        if (!form)
            raiseError(VbErr::CantCreate);
        m_permissionsForm = form;
        m_channel.holdPermissionsForm(form);
        QString key;
        // A folder gets no folder-prevails note. A file gets one naming the current user when the
        // examined request says folder permissions prevail.
        if (!reply.file) {
            key = ItemKey::folder(reply.id);
            form->ShowUserFolderPermission = QString();
        } else {
            key = ItemKey::file(reply.id);
            const bool prevail =
                m_examined.request() && m_examined.request()->IsFolderPermissionPrevail();
            form->ShowUserFolderPermission =
                prevail ? ctx.GetString(QStringLiteral("DM.FolderPermsPrevailInEffect"),
                                        ctx.currentUserName)
                        : QString();
        }
        const XmlNode element = ctx.folders.GetXMlNode(key);
        if (element.isNull())
            raiseError(VbErr::ObjectNotSet);
        const QString name = element.attribute(QStringLiteral("Name"));
        if (!m_examined.request())
            raiseError(VbErr::ObjectNotSet);
        form->VCState = ctx.vcOn;
        form->IsAdmin = ctx.isAdmin;
        // Changing permissions is allowed by HasRight from the admin flag, ownership and the
        // change-permission right of the examined request.
        form->AllowChangePermission =
            basPermHelper::HasRight(ctx.isAdmin, m_examined.request()->IsOwner(),
                                    m_examined.request()->CanChangePermissions());
        form->LanguageObject = ctx.lang;
        form->XMLUserList = m_ctx.xmlUserList.toString();
        form->CurrentUserID = ctx.folders.session().CurrentUserID;
        form->CurrentGroupID = ctx.folders.session().CurrentGroupID;
        // The dialog gets the raw reply before it shows. Its save is routed to UpdateSecurity
        // below.
        form->SetItemPermissions(vXML);
        form->UpdateSecurity = [this](const QString& changes, const QString& entire) {
            UpdateSecurity(changes, entire);
        };
        form->Caption = ctx.GetString(QStringLiteral("DM.ItemPerms"), name);
        form->Show(true);
    });
}

void RightsCommands::UpdateSecurity(const QString& vXMLChanges, const QString& vXMLEntire) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" Private Sub mPermissionsForm_UpdateSecurity "), [&] {
        // The entire answer names the item, and its element must exist and carry AccessType before
        // any mask is applied.
        const SecurityAnswer entire = readSecurityAnswer(vXMLEntire);
        const QString key = entire.file ? ItemKey::file(entire.id) : ItemKey::folder(entire.id);
        const XmlNode element = ctx.folders.GetXMlNode(key);
        if (element.isNull() || !element.hasAttribute(QStringLiteral("AccessType")))
            raiseError(VbErr::ObjectNotSet);
        // Every mask is checked before anything changes, so a bad entry changes nothing.
        const FolderSession& session = ctx.folders.session();
        const QStringList masks =
            securityMasks(entire, session.CurrentUserID, session.CurrentGroupID);
        // Later entries win: the user's own over the group's, the group's over everyone's.
        for (const QString& mask : masks) {
            // Each mask overwrites the previous one in the element, in the list row's tag and, for
            // folders, in the tree node's tag.
            ctx.folders.setAttribute(element, QStringLiteral("AccessType"), mask);
            if (const int row = m_listRows.rowOfKey(key); row >= 0)
                m_listRows.setRowTag(row, mask);
            if (ItemKey::isFolder(key))
                m_tree.setFolderTag(key, mask);
        }
        // Only the changes go on to the page, as action 8, after the local state is updated.
        ctx.page.raiseAction(8, QStringLiteral("Param1=") + vXMLChanges);
    });
}

void RightsCommands::ChangesCompleted() {
    // This runs outside the page's trap. A reply 8 before any permissions dialog was made raises
    // here.
    if (!m_permissionsForm)
        raiseError(VbErr::ObjectNotSet);
    m_permissionsForm->ChangesCompleted();
}

void RightsCommands::RequestProperties() {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral("  "), [&] {
        // Action 22 sends the current item's key without its first two characters.
        const QString key = m_selection.requireCurrentItem().key;
        ctx.page.raiseAction(22, QStringLiteral("Param1=") + key.mid(2));
    });
}

// Scans the user list for the id. Entries whose id strictInt32 rejects are skipped, and an unknown
// id gives an empty name.
QString RightsCommands::userNameOf(int32_t userId) const {
    for (const UserEntry& user : readUserEntries(m_ctx.xmlUserList.toString())) {
        const std::optional<int32_t> id = strictInt32(user.id);
        if (id && *id == userId)
            return user.name;
    }
    return QString();
}

void RightsCommands::ShowProperties(const QString& vXrefs) {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" Public Sub ShowProperties "), [&] {
        auto form = ctx.dialogs().createPropertiesForm();
        if (!form)
            raiseError(VbErr::CantCreate);
        m_propertiesForm = form;
        form->LanguageObject = ctx.lang;
        FileProperties p;
        // The folder the list shows supplies the parent folder name. If it is missing, that name
        // stays empty.
        const XmlNode listed = ctx.folders.GetXMlNode(m_list.listTag());
        // Checked-out state and revision fields are read only under version control; otherwise
        // IsCheckedOut stays false.
        auto readVersion = [&](const XmlNode& element) {
            if (!ctx.vcOn)
                return;
            p.IsCheckedOut = !element.attribute(QStringLiteral("CheckedOutToUserID")).isEmpty();
            p.RevDate = element.attribute(QStringLiteral("RevisionDate"));
            p.RevNumber = element.attribute(QStringLiteral("RevisionNumber"));
        };
        p.VCState = ctx.vcOn;
        p.IsCheckedOut = false;
        // Without shown rows, the current cell's element fills every field. With rows, the reply's
        // file id finds the row, and most fields come from its sub-items.
        if (!m_selection.shownRows()) {
            const ShownItem cell = m_selection.requireCurrentItem();
            const XmlNode element = ctx.folders.GetXMlNode(cell.key);
            if (element.isNull())
                raiseError(VbErr::ObjectNotSet);
            p.FileName = cell.name.trimmed();
            p.Title = element.attribute(QStringLiteral("Title"));
            p.Number = element.attribute(QStringLiteral("Number"));
            p.Description = element.attribute(QStringLiteral("Description"));
            p.FileType = element.attribute(QStringLiteral("Type"));
            p.UploadDate = element.attribute(QStringLiteral("UploadDate"));
            const std::optional<int32_t> uploader =
                strictInt32(element.attribute(QStringLiteral("UserID")));
            // An uploader id that strictInt32 rejects leaves UploadUser empty instead of naming a
            // user.
            p.UploadUser = uploader ? userNameOf(*uploader) : QString();
            p.Key = cell.key;
            // PicIndex is one-based, so that SaveProperties can tell a cell (above 0) from a list
            // row (0). The third cell, at position 2, gives 3.
            p.PicIndex = QString::number(cell.position + 1);
            readVersion(element);
            if (p.FileType != kURL)
                p.Size = element.attribute(QStringLiteral("Size"));
        } else {
            const int32_t fileId = readPropertiesReply(vXrefs).fileId;
            const QString key = ItemKey::file(QString::number(fileId));
            const ListRowData row = m_listRows.rowData(requireRow(m_listRows, key));
            const XmlNode owned = ctx.folders.fileInFolderByNumber(fileId);
            if (owned.isNull())
                raiseError(VbErr::ObjectNotSet);
            const int32_t owner = requireInt32(owned.attribute(QStringLiteral("OwnerID")));
            // Owner id 0 is shown as Admin without a lookup. Any other id is looked up in the user
            // list.
            p.UploadUser = owner == 0 ? QStringLiteral("Admin") : userNameOf(owner);
            const XmlNode element = ctx.folders.GetXMlNode(row.key);
            if (element.isNull())
                raiseError(VbErr::ObjectNotSet);
            p.FileName = row.text;
            p.Title = subItemText(row, QStringLiteral("title"));
            p.Number = subItemText(row, QStringLiteral("Number"));
            p.Description = subItemText(row, QStringLiteral("description"));
            p.UploadDate = subItemText(row, QStringLiteral("date"));
            p.FileType = element.attribute(QStringLiteral("Type"));
            // In this branch a URL gets neither a size nor revision fields.
            if (p.FileType != kURL) {
                p.Size = subItemText(row, QStringLiteral("size"));
                readVersion(element);
            }
            p.Key = row.key;
            p.PicIndex = QStringLiteral("0");
        }
        p.ParentFolder = listed.isNull() ? QString() : listed.attribute(QStringLiteral("Name"));
        p.XMLXrefs = vXrefs;
        form->properties = p;
        // Without the delete right, or with no examined request, the name, number, title,
        // description and revision boxes are disabled.
        if (!m_examined.request() || !m_examined.request()->CanDelete())
            for (const char* box : {"txtName", "txtNumber", "txtTitle", "txtDescription",
                                    "txtRevNumber", "txtRevDate"})
                form->setTextBoxEnabled(QLatin1String(box), false);
        form->SaveProperties = [this] { SaveProperties(); };
        form->Show(true);
    });
}

void RightsCommands::SaveProperties() {
    ControlContext& ctx = m_ctx;
    ctx.page.trap(QStringLiteral(" Private Sub mPropertiesForm_SaveProperties() "), [&] {
        if (!m_propertiesForm)
            raiseError(VbErr::ObjectNotSet);
        const FileProperties& p = m_propertiesForm->properties;
        const XmlNode element = ctx.folders.GetXMlNode(p.Key);
        if (element.isNull())
            raiseError(VbErr::ObjectNotSet);
        // All four attributes must already be on the element; a missing one raises before anything
        // changes.
        for (const char* name : {"Name", "Number", "Title", "Description"})
            if (!element.hasAttribute(QLatin1String(name)))
                raiseError(VbErr::ObjectNotSet);
        // Revision fields are written back only under version control, and only for items that are
        // not URLs.
        const bool versioned = ctx.vcOn && element.attribute(QStringLiteral("Type")) != kURL;
        // PicIndex as ShowProperties set it picks the target: 0 or less means the list row with
        // the key, and above 0 means the cell at PicIndex - 1.
        const int32_t picIndex = CLng(Val(p.PicIndex));
        if (picIndex <= 0) {
            // The row's type and sub-items, which the changes below leave as they are.
            const int rowIndex = requireRow(m_listRows, p.Key);
            const ListRowData row = m_listRows.rowData(rowIndex);
            m_listRows.setRowText(rowIndex, p.FileName);
            m_listRows.setRowSubItemText(rowIndex, QStringLiteral("Number"), p.Number);
            m_listRows.setRowSubItemText(rowIndex, QStringLiteral("title"), p.Title);
            m_listRows.setRowSubItemText(rowIndex, QStringLiteral("description"), p.Description);
            // The revision sub-item changes only under version control, when the row's type tag is
            // not URL and the row has that sub-item.
            if (ctx.vcOn && subItemTag(row, QStringLiteral("type")) != kURL &&
                hasSubItem(row, QStringLiteral("RevisionNumber")))
                m_listRows.setRowSubItemText(rowIndex, QStringLiteral("RevisionNumber"),
                                             p.RevNumber);
        } else {
            // The caption gets the name shortened by fitText to 16, and the full name goes along
            // with it.
            m_selection.setCaption(picIndex - 1, fitText(p.FileName, 16), p.FileName);
        }
        ctx.folders.setAttribute(element, QStringLiteral("Name"), p.FileName);
        ctx.folders.setAttribute(element, QStringLiteral("Number"), p.Number);
        ctx.folders.setAttribute(element, QStringLiteral("Title"), p.Title);
        ctx.folders.setAttribute(element, QStringLiteral("Description"), p.Description);
        if (versioned) {
            ctx.folders.setAttribute(element, QStringLiteral("RevisionNumber"), p.RevNumber);
            ctx.folders.setAttribute(element, QStringLiteral("RevisionDate"), p.RevDate);
        }
        // The whole changed element goes to the page as action 2.
        ctx.page.raiseAction(2, element.xml());
    });
}

// Runs outside the page's trap. With the list active and no current row, it raises.
void RightsCommands::Subscribe() {
    ControlContext& ctx = m_ctx;
    QString key;
    QString name;
    if (!m_focus.listActive()) {
        key = m_tree.cursorNodeKey();
        name = m_tree.cursorNodeText();
    } else {
        const int selected = m_listRows.currentRow();
        if (selected < 0)
            raiseError(VbErr::ObjectNotSet);
        const ListRowData row = m_listRows.rowData(selected);
        key = row.key;
        name = row.text;
    }
    // Action 18 goes out only on Yes, with the item's number taken from its key.
    if (MsgBox(ctx.GetString(QStringLiteral("DM.SubConf1"), name) + QStringLiteral("?"),
               MsgBoxStyle::vbYesNo + MsgBoxStyle::vbQuestion,
               ctx.GetString(QStringLiteral("DM.ConfirmSubscription"))) == MsgBoxResult::vbYes)
        ctx.page.raiseAction(18, QStringLiteral("Param1=") + KeyToNum(key));
}

void RightsCommands::Comments() {
    ControlContext& ctx = m_ctx;
    // A current list row holding a file sends action 19 with its number. With shown rows, nothing
    // more happens.
    const int current = m_listRows.currentRow();
    const QString selected = current < 0 ? QString() : m_listRows.rowKey(current);
    if (current >= 0 && ItemKey::isFile(selected))
        ctx.page.raiseAction(19, QStringLiteral("Param1=") + KeyToNum(selected));
    if (m_selection.shownRows())
        return;
    // The first selected cell; none sends nothing.
    const QList<ShownItem> selectedCells = m_selection.selectedItems();
    if (selectedCells.isEmpty())
        return;
    // Without shown rows, the first selected cell's element also sends action 19, with its ID, so
    // two actions can go out.
    const XmlNode element = ctx.folders.GetXMlNode(selectedCells.front().key);
    if (element.isNull())
        raiseError(VbErr::ObjectNotSet);
    ctx.page.raiseAction(19, QStringLiteral("Param1=") + element.attribute(QStringLiteral("ID")));
}
