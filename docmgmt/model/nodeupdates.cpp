/*
 * Applies the page's replies to the control's folder document, tree and list in place: a new
 * folder, stored files and recovered files. A rename step updates the row, the node and the
 * element, then tells the page. The reply handlers and RequestNewFolder run under the page
 * channel's trap, so a raised error stops them midway and reaches the page as an error report.
 * Replacing a stored file adds a record to a DeletedNodes document, which is returned as text, and
 * fills PendingNodes and PendingGUIDs for later commands.
 */
#include "docmgmt/model/nodeupdates.h"

#include "docmgmt/model/ensureunique.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/replytable.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

namespace {

// A web link is a file whose Type is exactly "URL". Such a file has no stored content, so no size
// or object names are taken from it.
bool isWebLink(const XmlNode& f) {
    return f.attribute(QStringLiteral("Type")) == QLatin1String("URL");
}

} // namespace

NodeUpdates::NodeUpdates(const Parts& parts)
    : m_folders(parts.folders), m_page(parts.page), m_list(parts.list), m_tree(parts.tree),
      m_rules(parts.rules), m_box(parts.box) {
    // The handler captures this, so the reply table must not call it after this object is gone.
    parts.replies.setHandler(6, [this](const QString& data) { AddNewFolder(data); });
}

void NodeUpdates::RequestNewFolder() {
    m_page.trap(QStringLiteral("  "), [&] {
        const QString listed = m_list.listTag();
        // The right is judged on the folder the list shows. On success the list pane becomes
        // active and the page is asked (action 6) to create a folder under that id; for example,
        // key ID12 sends Param1=12.
        if (m_rules.canCreateFolderIn(listed)) {
            m_list.setActivePaneList();
            m_page.raiseAction(6, QStringLiteral("Param1=") + KeyToNum(listed));
            return;
        }
        const XmlNode folder = m_folders.GetXMlNode(listed, ItemType::Folder);
        m_box.msgBox(m_rules.GetString(QStringLiteral("DM.PermFldr"),
                                       folder.attribute(QStringLiteral("Name"))) +
                         QStringLiteral(".") + vbCrLf + vbCrLf +
                         m_rules.GetString(QStringLiteral("DM.AccDeny"), QString()),
                     MessageBoxNeed::kCritical,
                     m_rules.GetString(QStringLiteral("DM.PermDen"), QString()));
    });
}

void NodeUpdates::AddNewFolder(const QString& vXML) {
    m_page.trap(QStringLiteral(" Public Sub AddNewFolder(vXML As Variant) "), [&] {
        XmlDocument reply;
        reply.loadXML(replaceChrStar(vXML));
        const XmlNode created = reply.documentElement();
        if (created.isNull())
            raiseError(VbErr::ObjectNotSet);
        // Name and ID are required. A missing one raises Invalid use of Null, and the trap ends
        // the handler before the tree, list or document change.
        QString name = attributeRequired(created, QStringLiteral("Name"));
        // name may be changed here against the names the list shows, and the tree, the row and the
        // element all use the result.
        EnsureUnique(name, m_list.rows().shownNames());
        const QString listed = m_list.listTag();
        const QString key = ItemKey::folder(attributeRequired(created, QStringLiteral("ID")));
        const QString tag = created.attribute(QStringLiteral("AccessType"));
        // The new node goes under the listed folder's node, with the reply's AccessType as its
        // tag.
        m_tree.addTreeFolder(listed, key, name, tag);
        const XmlNode parent = m_folders.GetXMlNode(listed, ItemType::Folder);
        if (parent.isNull())
            raiseError(VbErr::ObjectNotSet);
        const XmlNode folder = m_folders.appendCopy(parent, created);
        FileListRows& rows = m_list.rows();
        rows.selectAndFocus(rows.addFolderRow(key, name, tag));
        // The copied element carries the reply's Name, so it is set again to the name possibly
        // changed above.
        m_folders.setAttribute(folder, QStringLiteral("Name"), name);
        // The new folder's own row and node, whatever the user selected in the meantime.
        applyName(key, name, 0, QString());
        // In thumbnail view the list is reloaded rather than edited in place; otherwise a label
        // edit starts on the new row.
        if (m_list.thumbnailView())
            m_list.LoadListView(listed);
        else
            rows.startLabelEdit(rows.findKey(key));
    });
}

void NodeUpdates::applyName(const QString& key, const QString& newName, int listMode,
                            const QString& oldName) {
    FileListRows& rows = m_list.rows();
    const bool file = ItemKey::isFile(key);
    // Only list mode 0 touches the row; any other mode leaves the list text as it is.
    if (listMode == 0) {
        const int row = rows.findKey(key);
        if (row >= 0)
            rows.setText(row, newName);
    }
    // Only a folder's tree node is renamed.
    if (!file)
        m_tree.setTreeText(key, newName);
    // The lookup kind follows the key's prefix. A key whose element is absent stops after the row
    // and node, without sending anything to the page.
    const XmlNode element = m_folders.GetXMlNode(key, file ? ItemType::File : ItemType::Folder);
    if (element.isNull())
        return;
    m_folders.setAttribute(element, QStringLiteral("Name"), newName);
    // OldName travels to the page inside the action 2 text and stays on the element afterwards.
    m_folders.setAttribute(element, QStringLiteral("OldName"), oldName);
    m_page.raiseAction(2, element.xml());
    m_rules.SetUIState(file ? QStringLiteral("File") : QStringLiteral("Folder"), key);
}

void NodeUpdates::replaceRow(int row, XmlNode deletedRoot, bool firstReplaced) {
    FileListRows& rows = m_list.rows();
    // Reads the row's key and guid column; the row itself is not removed here.
    const QString rowKey = rows.key(row);
    const QString guid = rows.subItemText(row, QStringLiteral("guid"));
    // Both the cached copy under the shown name and any cached copy under the object name are
    // removed.
    m_rules.deleteCacheFile(rows.text(row));
    if (!guid.isEmpty())
        m_rules.deleteCacheFile(guid);
    // The first replacement of a call clears the names left by an earlier call, so the pending
    // names belong to this call's replacements only.
    if (firstReplaced)
        PendingGUIDs.clear();
    // Two entries per replaced file with a guid: the guid column's text, then its tag.
    if (!guid.isEmpty())
        PendingGUIDs << guid << rows.subItemTag(row, QStringLiteral("guid"));
    const XmlNode old = m_folders.GetXMlNode(rowKey);
    if (!old.isNull())
        PendingNodes.append(old);
    // The record is built in deletedRoot's own document; for key FI42 it is a file element with ID
    // "42".
    XmlDocument owner = deletedRoot.ownerDocument();
    XmlNode record = owner.createElement(QStringLiteral("file"));
    record.setAttribute(QStringLiteral("ID"), KeyToNum(rowKey));
    deletedRoot.appendChild(record);
}

// Builds the folder document's element for a stored file from the reply element f. copy takes a
// required attribute (a missing one raises Invalid use of Null), and set writes a fixed or derived
// value.
XmlNode NodeUpdates::newFileElement(const XmlNode& f, const XmlNode& folder, Copy mode) {
    XmlNode e = m_folders.createElement(QStringLiteral("file"));
    const auto copy = [&](const char* name) {
        e.setAttribute(QLatin1String(name), attributeRequired(f, QLatin1String(name)));
    };
    const auto set = [&](const char* name, const QString& value) {
        e.setAttribute(QLatin1String(name), value);
    };
    copy("Name");
    copy("ID");
    set("ParentID", folder.attribute(QStringLiteral("ID")));
    copy("Type");
    set("AccessType", QStringLiteral("4095"));
    copy("Number");
    copy("Title");
    copy("Description");
    copy("UploadDate");
    set("UserID", QString::number(m_folders.session().CurrentUserID));
    copy("IsUploaded");
    set("XRefID", f.attribute(QStringLiteral("XRefID")));
    copy("OwnerID");
    const bool link = isWebLink(f);
    // Many mode stops here, so elements from AddFiles never get version, status or checkout
    // attributes, and a link gets no Size, GUID or TNGUID at all.
    if (mode == Copy::Many) {
        if (!link) {
            copy("Size");
            copy("GUID");
            set("TNGUID", QString());
        }
        return e;
    }
    // In One mode a link gets Size 0 and an empty GUID, but no TNGUID.
    if (link) {
        set("Size", QStringLiteral("0"));
        set("GUID", QString());
    } else {
        copy("Size");
        copy("GUID");
        set("TNGUID", QString());
    }
    // Version attributes are copied only for stored content under version control. Otherwise the
    // file starts at version 1 with empty WF and revision values.
    if (m_rules.versionControlOn() && !link) {
        copy("VersionNumber");
        copy("WF");
        copy("RevisionNumber");
        copy("RevisionDate");
    } else {
        set("VersionNumber", QStringLiteral("1"));
        set("WF", QString());
        set("RevisionNumber", QString());
        set("RevisionDate", QString());
    }
    set("FileStatus", QStringLiteral("ACTIVE"));
    set("CheckedOutTo", QString());
    set("CheckedOutToUserID", QString());
    return e;
}

XmlDocument NodeUpdates::deletedNodes() {
    XmlDocument deleted;
    // The DeletedNodes root starts empty; finish returns its text only when replaceRow has added a
    // record.
    deleted.appendChild(deleted.createElement(QStringLiteral("DeletedNodes")));
    return deleted;
}

void NodeUpdates::insertFile(const XmlNode& f, Copy mode) {
    // The file goes into the folder the list shows, not into the folder named by the reply's
    // ParentID.
    const XmlNode folder = m_folders.GetXMlNode(m_list.listTag(), ItemType::Folder);
    if (folder.isNull())
        raiseError(VbErr::ObjectNotSet);
    m_folders.appendChild(folder, newFileElement(f, folder, mode));
}

QString NodeUpdates::finish(const XmlDocument& deleted) {
    // Reloading the list from the document is what makes inserted elements and removed rows
    // visible.
    m_list.LoadListView(m_list.listTag());
    return deleted.documentElement().hasChildNodes() ? deleted.xml() : QString();
}

QString NodeUpdates::AddFile(const QString& vXML) {
    QString result;
    m_page.trap(QStringLiteral(" AddFile "), [&] {
        XmlDocument deleted = deletedNodes();
        XmlDocument reply;
        reply.loadXML(replaceChrStar(vXML));
        // PendingNodes restarts with each reply, while PendingGUIDs restarts only when a file is
        // replaced.
        PendingNodes.clear();
        const XmlNode f = reply.documentElement().firstChildElement();
        if (f.isNull())
            raiseError(VbErr::ObjectNotSet);

        bool insert = false;
        // Only a file reported as uploaded ("True") changes anything. A name not shown in the list
        // is inserted; a shown name is replaced only with Replace "True" or "1", and otherwise
        // nothing happens.
        if (f.attribute(QStringLiteral("IsUploaded")) == QLatin1String("True")) {
            FileListRows& rows = m_list.rows();
            const int row = rows.findText(f.attribute(QStringLiteral("Name")));
            const QString replace = f.attribute(QStringLiteral("Replace"));
            if (row < 0) {
                insert = true;
            } else if (replace == QLatin1String("True") || replace == QLatin1String("1")) {
                replaceRow(row, deleted.documentElement(), true);
                rows.removeRow(row);
                // The server may keep the id for the new version.
                const XmlNode sameId = m_folders.fileInFolderByNumber(CLng(f.attribute("ID")));
                if (!sameId.isNull())
                    m_folders.removeElement(sameId);
                insert = true;
            }
        }
        if (insert)
            insertFile(f, Copy::One);
        result = finish(deleted);
    });
    return result;
}

QString NodeUpdates::AddFiles(const QString& vXML) {
    QString result;
    m_page.trap(QStringLiteral(" AddFiles "), [&] {
        XmlDocument deleted = deletedNodes();
        XmlDocument reply;
        reply.loadXML(replaceChrStar(vXML));
        PendingNodes.clear();
        bool firstReplaced = true;
        const XmlNode root = reply.documentElement();
        if (root.isNull())
            raiseError(VbErr::ObjectNotSet);
        for (XmlNode f = root.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
            if (f.attribute(QStringLiteral("IsUploaded")) != QLatin1String("True"))
                continue;
            const int row = m_list.rows().findText(f.attribute(QStringLiteral("Name")));
            if (row >= 0) {
                // Here Replace must be exactly "True"; the "1" that AddFile accepts does not
                // count.
                if (f.attribute(QStringLiteral("Replace")) != QLatin1String("True"))
                    continue;
                // Every replaced file's names stay pending, not only the last one's.
                replaceRow(row, deleted.documentElement(), firstReplaced);
                firstReplaced = false;
            }
            // For a replaced name the old row stays until finish reloads the list. The old element
            // stays in the document, held in PendingNodes.
            insertFile(f, Copy::Many);
        }
        result = finish(deleted);
    });
    return result;
}

void NodeUpdates::ReplaceNode(const QString& vItem) {
    m_page.trap(QStringLiteral(" Public Sub ReplaceNode "), [&] {
        XmlDocument reply;
        // Unlike the stored-file replies, the text is loaded as it comes, without replaceChrStar.
        reply.loadXML(vItem);
        const XmlNode root = reply.documentElement();
        if (root.isNull())
            raiseError(VbErr::ObjectNotSet);
        // A Replacement root wraps the recovered element; any other root is the element itself.
        const bool replacement = root.nodeName() == QLatin1String("Replacement");
        const XmlNode item = replacement ? root.firstChildElement() : root;
        if (item.isNull())
            raiseError(VbErr::ObjectNotSet);
        const QString name = item.attribute(QStringLiteral("Name"));
        const QString folderId = item.attribute(QStringLiteral("ParentID"));

        // A recovered file replaces its namesake in its own folder only: names repeat across
        // folders.
        QList<XmlNode> matches;
        // The whole document is searched, so matches can hold several elements when one folder
        // repeats a name.
        for (const XmlNode& e : m_folders.document().getElementsByTagName(QStringLiteral("file")))
            if (e.attribute(QStringLiteral("Name")) == name &&
                e.attribute(QStringLiteral("ParentID")) == folderId)
                matches.append(e);
        static const char* const kCopied[] = {"Name",
                                              "ID",
                                              "ParentID",
                                              "Type",
                                              "AccessType",
                                              "Number",
                                              "Title",
                                              "Description",
                                              "UploadDate",
                                              "UserID",
                                              "IsUploaded",
                                              "XRefID",
                                              "OwnerID",
                                              "GUID",
                                              "TNGUID",
                                              "WF",
                                              "RevisionNumber",
                                              "VersionNumber",
                                              "FileStatus",
                                              "CheckedOutTo",
                                              "CheckedOutToUserID"};
        // A bare element updates every match attribute by attribute. A listed attribute missing on
        // the held element raises ObjectNotSet, and one missing on the reply raises Invalid use of
        // Null, stopping the update partway.
        if (!replacement) {
            for (const XmlNode& held : matches)
                for (const char* attribute : kCopied) {
                    const QString a = QLatin1String(attribute);
                    if (!held.hasAttribute(a))
                        raiseError(VbErr::ObjectNotSet);
                    m_folders.setAttribute(held, a, attributeRequired(item, a));
                }
        } else if (!matches.isEmpty()) {
            // A Replacement acts on the first match only.
            m_folders.replaceElement(item, matches.first());
        }
        // Without a match, the whole root is copied under the document's root, including the
        // Replacement wrapper when there is one.
        if (matches.isEmpty())
            m_folders.appendCopy(m_folders.root(), root);

        // The rows showing the file are built again from the element now in the document.
        const XmlNode current =
            m_folders.GetXMlNode(ItemKey::file(item.attribute(QStringLiteral("ID"))));
        FileListRows& rows = m_list.rows();
        // A row is rebuilt when it has sub-items and shows the root's Name. For a Replacement
        // root, that is the wrapper's Name attribute, not the item's.
        for (int row = 0; row < rows.count(); ++row)
            if (rows.hasSubItems(row) && rows.text(row) == root.attribute(QStringLiteral("Name")) &&
                !current.isNull())
                rows.rebuildFileRow(row, current);
        rows.repaint();
    });
}
