// The site's answers on earlier versions, deleted files and permissions: a file's history
// (actions 27 and 28) and one of its versions opened (31), the deleted files of a folder (24),
// recovered (30) and purged (29), an item's permissions (4) and their changes (8), and the
// check-in of a new version (the check-in form of action 5). Every request is checked before
// anything in it is used: ids are 32-bit integers naming items of the store, names plain, the
// current user's rights read from the store; a refusal changes nothing.
#include "tools/demo-site/demosite.h"
#include "tools/demo-site/sitechecks.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <limits>

namespace demosite {

namespace {

// Bit that `hasRight` tests on an item before its permission document is answered in action 4.
constexpr int32_t kReadPermissions = 1;
// Bit that `hasRight` tests on an item before any change of action 8 is applied to it.
constexpr int32_t kChangePermissions = 128;
// Every bit a mask may hold, the folder-permissions-prevail flag included.
constexpr int32_t kMaskBits = 0x3FFF;

// Only the exact spellings "True" and "1" count as true; "true", "yes" or an empty attribute all
// count as false.
bool isTrue(const QString& text) {
    return text == QLatin1String("True") || text == QLatin1String("1");
}

// The child of a parent with this tag whose "ID" is the id.
XmlNode childById(const XmlNode& parent, const QString& tag, qint64 id) {
    // A null parent has no children to search, so the lookup answers a null node at once.
    if (parent.isNull())
        return XmlNode();
    // The id is compared as text in its plain decimal form, so id 7 matches an "ID" of "7" but not
    // one of "07".
    const QString text = QString::number(id);
    // The first matching child wins; later children with the same tag and id are never reached.
    for (const XmlNode& e : parent.childElements())
        if (e.nodeName() == tag && e.attribute(QStringLiteral("ID")) == text)
            return e;
    return XmlNode();
}

// Gives the document's root element, creating one with the given name only when the document is
// empty; an existing root is returned whatever its name.
XmlNode ensureRoot(XmlDocument& doc, const char* name) {
    if (doc.isEmpty())
        doc.appendChild(doc.createElement(QLatin1String(name)));
    return doc.documentElement();
}

// Wraps an action code and its data as a successful answer whose third part is left empty.
Answer replyOf(int32_t code, const QString& data) {
    return Answer{Reply{code, data}, true, {}};
}

} // namespace

// The main store is written first; if that fails, none of the three side documents is written.
bool DemoSite::saveAll(QString* error) const {
    if (!save(error))
        return false;
    // The history, deleted-files and permissions documents, each paired with the file name it is
    // kept under in the site's folder.
    const QList<QPair<const char*, const XmlDocument*>> kept = {
        {kHistoryFile, &m_history}, {kDeletedFile, &m_deleted}, {kPermissionsFile, &m_permissions}};
    for (const auto& [name, doc] : kept) {
        // A document that never got content is not written, so a site without history, deletions
        // or permissions of its own creates none of these files.
        if (doc->isEmpty())
            continue;
        // `QSaveFile` writes to a temporary file and replaces the target only on commit, so a
        // failed write leaves the earlier file whole.
        QSaveFile file(QDir(m_dir).filePath(QLatin1String(name)));
        // A failure in any of the three steps stops the loop; documents after the failing one are
        // not written, while those before it stay written.
        if (!file.open(QIODevice::WriteOnly) || file.write(doc->xml().toUtf8()) < 0 ||
            !file.commit()) {
            if (error)
                *error = QStringLiteral("cannot write ") + file.fileName();
            return false;
        }
    }
    return true;
}

XmlNode DemoSite::historyFile(qint64 fileId, bool create) {
    // Looks up the file's record of earlier versions under the history root; with create, a file
    // that has none gets an empty record, which check-in needs before it can append a version.
    XmlNode found = childById(m_history.documentElement(), QStringLiteral("file"), fileId);
    if (found.isNull() && create) {
        found = ensureRoot(m_history, "history")
                    .appendChild(m_history.createElement(QStringLiteral("file")));
        found.setAttribute(QStringLiteral("ID"), QString::number(fileId));
    }
    return found;
}

XmlNode DemoSite::deletedFolder(qint64 folderId, bool create) {
    // The deleted files are grouped by the id of the folder they left; with create, a folder seen
    // for the first time gets an empty group under the "deleted" root.
    XmlNode found = childById(m_deleted.documentElement(), QStringLiteral("folder"), folderId);
    if (found.isNull() && create) {
        found = ensureRoot(m_deleted, "deleted")
                    .appendChild(m_deleted.createElement(QStringLiteral("folder")));
        found.setAttribute(QStringLiteral("ID"), QString::number(folderId));
    }
    return found;
}

// The entries of an item; an item without its own takes those of the nearest folder above it
// that has some (a new file or folder has its folder's permissions). With create, the item gets
// its own entries, copied from the inherited ones, so they can be changed.
XmlNode DemoSite::permissionEntry(const XmlNode& item, bool create) {
    const XmlNode root = m_permissions.documentElement();
    // Finds the entry kept for a node by its tag and id; a node whose "ID" is not a 32-bit integer
    // has none.
    auto own = [&](const XmlNode& e) {
        const std::optional<qint32> id = int32Of(e.attribute(QStringLiteral("ID")));
        return id ? childById(root, e.nodeName(), *id) : XmlNode();
    };
    XmlNode found = own(item);
    // Without create, or when the item has its own entry, the upward walk runs only while nothing
    // is found, so the item's own entry wins over any folder's.
    if (!found.isNull() || !create) {
        // Each step moves to the parent node, so a file inherits from its folder and that folder
        // from the folder above it; the result stays null if no level has entries.
        for (XmlNode up = item.parentNode(); found.isNull() && !up.isNull(); up = up.parentNode())
            found = own(up);
        return found;
    }
    XmlNode inherited;
    for (XmlNode up = item.parentNode(); inherited.isNull() && !up.isNull(); up = up.parentNode())
        inherited = own(up);
    // The new entry is appended even when nothing is inherited; it then starts empty until changes
    // add to it.
    found = ensureRoot(m_permissions, "permissions")
                .appendChild(m_permissions.createElement(item.nodeName()));
    found.setAttribute(QStringLiteral("ID"), item.attribute(QStringLiteral("ID")));
    // The inherited entries are copied deeply, so later changes to this item leave the folder's
    // entries as they were.
    if (!inherited.isNull())
        for (const XmlNode& e : inherited.childElements())
            found.appendChild(e.cloneNode(true));
    return found;
}

std::optional<int32_t> DemoSite::effectiveMask(const XmlNode& entry) const {
    const QString user = currentUser();
    // The current group is read from the root of the folder document, the current user from
    // `currentUser`.
    const QString group = m_folders.documentElement().attribute(QStringLiteral("CurrentGroupID"));
    std::optional<int32_t> all, ofGroup, ofUser;
    for (const XmlNode& e : entry.childElements()) {
        const std::optional<qint32> mask = int32Of(e.attribute(QStringLiteral("AccessType")));
        // An element whose "AccessType" is not a 32-bit integer is ignored, as if it were absent.
        if (!mask)
            continue;
        // A user element counts only for the current user, and a group element only for "all" or
        // the current group; an empty user or group id never matches. When two elements of one
        // kind match, the later one wins.
        if (e.nodeName() == QLatin1String("User") &&
            e.attribute(QStringLiteral("UserID")) == user && !user.isEmpty())
            ofUser = *mask;
        else if (e.nodeName() == QLatin1String("Group") &&
                 e.attribute(QStringLiteral("GroupID")) == QLatin1String("all"))
            all = *mask;
        else if (e.nodeName() == QLatin1String("Group") &&
                 e.attribute(QStringLiteral("GroupID")) == group && !group.isEmpty())
            ofGroup = *mask;
    }
    // The user's own mask beats the group's, which beats that of "all": with a user mask of 1, a
    // group mask of 3 and an "all" mask of 7, the answer is 1. No match gives an empty result.
    return ofUser ? ofUser : ofGroup ? ofGroup : all;
}

void DemoSite::keepDeleted(const XmlNode& file) {
    XmlNode parent = file.parentNode();
    // The deleted list is keyed by the parent folder's id, so a copy is kept only when that parent
    // has an integer "ID".
    const std::optional<qint32> folderId =
        parent.isNull() ? std::nullopt : int32Of(parent.attribute(QStringLiteral("ID")));
    if (folderId)
        deletedFolder(*folderId, true).appendChild(m_deleted.importNode(file, true));
    if (!parent.isNull())
        parent.removeChild(file);
}

// ---- History ------------------------------------------------------------------------------

QString DemoSite::historyOf(const XmlNode& file) const {
    // The answer is built in a separate document, so producing it changes nothing in the store.
    XmlDocument doc;
    XmlNode root = doc.appendChild(doc.createElement(QStringLiteral("VersionHistory")));
    root.setAttribute(QStringLiteral("FileName"), file.attribute(QStringLiteral("Name")));
    root.setAttribute(QStringLiteral("ID"), file.attribute(QStringLiteral("ID")));
    // Adds one "Item" per version; the user name comes through `userAttribute` from the given id,
    // and the listed attributes are copied as they stand from the version's record, empty when
    // absent.
    auto add = [&](const QString& guid, const QString& version, const QString& userId,
                   const XmlNode& from, const QString& size, const QString& linked) {
        XmlNode item = root.appendChild(doc.createElement(QStringLiteral("Item")));
        item.setAttribute(QStringLiteral("GUID"), guid);
        item.setAttribute(QStringLiteral("VersionNumber"), version);
        item.setAttribute(QStringLiteral("UserName"), userAttribute(userId, "UserName"));
        for (const char* name :
             {"UploadDate", "Number", "RevisionNumber", "RevisionDate", "Comment", "TNGUID"})
            item.setAttribute(QLatin1String(name), from.attribute(QLatin1String(name)));
        item.setAttribute(QStringLiteral("FileSize"), size);
        item.setAttribute(QStringLiteral("IsLinked"), linked);
    };
    // The current version comes first and is taken from the file itself; its link flag is
    // normalized to "0" or "1".
    add(file.attribute(QStringLiteral("GUID")), file.attribute(QStringLiteral("VersionNumber")),
        file.attribute(QStringLiteral("UserID")), file, file.attribute(QStringLiteral("Size")),
        file.attribute(QStringLiteral("IsFileLinked")) == QLatin1String("1") ? QStringLiteral("1")
                                                                             : QStringLiteral("0"));
    const std::optional<qint32> id = int32Of(file.attribute(QStringLiteral("ID")));
    const XmlNode earlier =
        id ? childById(m_history.documentElement(), QStringLiteral("file"), *id) : XmlNode();
    if (!earlier.isNull()) {
        const QList<XmlNode> versions = earlier.childElements();
        // Check-in appends each replaced version at the end of the record, so walking backwards
        // lists them newest first: with versions 1, 2 and 3 kept and 4 current, the order is 4, 3,
        // 2, 1.
        for (auto v = versions.crbegin(); v != versions.crend(); ++v)
            add(v->attribute(QStringLiteral("GUID")), v->attribute(QStringLiteral("VersionNumber")),
                v->attribute(QStringLiteral("UserID")), *v,
                v->attribute(QStringLiteral("FileSize")), v->attribute(QStringLiteral("IsLinked")));
    }
    return root.xml();
}

// Action 27: the file's key ("FI" and its id); the versions, newest first.
Answer DemoSite::history(const QString& request) {
    // The pattern lets up to ten digits through; `int32Of` then decides, and an id it refuses ends
    // as "No such file.", the same answer as an unknown id.
    static const QRegularExpression form(QStringLiteral("^FI([0-9]{1,10})$"));
    const QRegularExpressionMatch m = form.match(firstLine(request));
    const std::optional<qint32> id = m.hasMatch() ? int32Of(m.captured(1)) : std::nullopt;
    const XmlNode file = id ? itemById(QStringLiteral("file"), *id) : XmlNode();
    if (file.isNull())
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    if (!hasRight(file, kCanSeeHistory))
        return Answer{serverError(QStringLiteral("You may not see the history of ") +
                                  file.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};
    // Reading the history changes nothing, so nothing is saved here.
    return replyOf(27, historyOf(file));
}

// Action 28: <File Complete ID><Version Number/>...</File>; the named earlier versions leave the
// history, and the history is answered again. The current version stays. Their bodies are
// deleted by the control from the web server, as for any deleted object, so the site leaves
// them (deleting them here too would turn the control's deletes into failures).
Answer DemoSite::deleteVersions(const QString& request) {
    XmlDocument doc;
    // A first line that is not well-formed XML leaves `asked` null, and that path ends in "No such
    // file."
    const XmlNode asked = doc.loadXML(firstLine(request)) ? doc.documentElement() : XmlNode();
    // Only a root element named "File" is read for its id.
    const std::optional<qint32> id = !asked.isNull() && asked.nodeName() == QLatin1String("File")
                                         ? int32Of(asked.attribute(QStringLiteral("ID")))
                                         : std::nullopt;
    const XmlNode file = id ? itemById(QStringLiteral("file"), *id) : XmlNode();
    if (file.isNull())
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    // Deleting versions needs both the delete right and the right to see the history.
    if (!hasRight(file, kCanDelete) || !hasRight(file, kCanSeeHistory))
        return Answer{serverError(QStringLiteral("You may not delete versions of ") +
                                  file.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};
    // Without create, a file with no history leaves `earlier` null, and then every named version
    // is refused below.
    XmlNode earlier = historyFile(*id, false);
    QList<XmlNode> gone;
    // Every named version is found before any is removed, so one unknown number refuses the whole
    // request with the history untouched.
    for (const XmlNode& v : asked.childElements()) {
        // A child not named "Version" gets no number and so ends as "No such version."
        const std::optional<qint32> number =
            v.nodeName() == QLatin1String("Version")
                ? int32Of(v.attribute(QStringLiteral("Number")).trimmed())
                : std::nullopt;
        XmlNode found;
        // The trimmed number is compared in decimal form, so " 3 " names the record "3"; if two
        // records share a number, the last one is taken.
        if (number && !earlier.isNull())
            for (const XmlNode& kept : earlier.childElements())
                if (kept.attribute(QStringLiteral("VersionNumber")) == QString::number(*number))
                    found = kept;
        // The current version is not part of the history record, so naming it is refused here.
        if (found.isNull())
            return Answer{serverError(QStringLiteral("No such version.")), true, {}};
        // Naming the same version twice removes it once.
        if (!gone.contains(found))
            gone.append(found);
    }
    // The bodies stay: the history window has the control delete them from the web server.
    for (const XmlNode& v : gone)
        earlier.removeChild(v);
    QString error;
    // The store is written only when something was removed; a request naming no versions answers
    // the unchanged history without writing.
    if (!gone.isEmpty() && !saveAll(&error))
        return Answer{serverError(error), true, {}};
    return replyOf(28, historyOf(file));
}

// Action 31: "Param1=" file id "Param2=" version; the open reply for that version.
Answer DemoSite::openVersion(const QString& request) {
    // The two numbers follow each other directly, with "Param2=" between them and nothing else on
    // the line.
    static const QRegularExpression form(
        QStringLiteral("^Param1=([0-9]{1,10})Param2=([0-9]{1,10})$"));
    const QRegularExpressionMatch m = form.match(firstLine(request));
    if (!m.hasMatch())
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    const std::optional<qint32> fileId = int32Of(m.captured(1));
    const std::optional<qint32> versionNumber = int32Of(m.captured(2));
    if (!fileId || !versionNumber)
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    // Both values are present after the check above.
    const qint32 id = fileId.value_or(0);
    const qint32 version = versionNumber.value_or(0);
    const XmlNode file = itemById(QStringLiteral("file"), id);
    if (file.isNull())
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    if (!hasRight(file, kCanOpen))
        return Answer{serverError(QStringLiteral("You may not open ") +
                                  file.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};
    const QString number = QString::number(version);
    QString guid;
    // The current version is matched first by its number; any other number is looked up among the
    // earlier versions, where a later record with the same number overrides an earlier one.
    if (file.attribute(QStringLiteral("VersionNumber")) == number) {
        guid = file.attribute(QStringLiteral("GUID"));
    } else if (const XmlNode earlier = historyFile(id, false); !earlier.isNull()) {
        for (const XmlNode& v : earlier.childElements())
            if (v.attribute(QStringLiteral("VersionNumber")) == number)
                guid = v.attribute(QStringLiteral("GUID"));
    }
    // The version is answered only when `bodyArrived` accepts its GUID, whether it came from the
    // file or from the history.
    if (!bodyArrived(guid))
        return Answer{serverError(QStringLiteral("No such version.")), true, {}};
    // The GUID is sent upper-cased, together with the version number as text.
    return replyOf(31, openReply(file, guid.toUpper(), number));
}

// ---- Deleted files ------------------------------------------------------------------------

// Action 24: a folder's id; its deleted files.
Answer DemoSite::deletedFiles(const QString& request) {
    // The whole first line, trimmed, is the folder id.
    const std::optional<qint32> id = int32Of(firstLine(request).trimmed());
    const XmlNode folder = id ? folderById(*id) : XmlNode();
    if (folder.isNull())
        return Answer{serverError(QStringLiteral("No such folder.")), true, {}};
    if (!hasRight(folder, kCanList))
        return Answer{serverError(QStringLiteral("You may not list ") +
                                  folder.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};
    XmlDocument doc;
    XmlNode root = doc.appendChild(doc.createElement(QStringLiteral("DeletedFileList")));
    // The folder id is written from the parsed number, not copied from the request.
    root.setAttribute(QStringLiteral("FolderID"), QString::number(*id));
    // Each file kept for the folder is listed with its name, its id and the mask it carried when
    // it was deleted.
    for (const XmlNode& f : deletedFolder(*id, false).childElements()) {
        XmlNode out = root.appendChild(doc.createElement(QStringLiteral("File")));
        out.setAttribute(QStringLiteral("FileName"), f.attribute(QStringLiteral("Name")));
        out.setAttribute(QStringLiteral("ID"), f.attribute(QStringLiteral("ID")));
        out.setAttribute(QStringLiteral("AccessType"), f.attribute(QStringLiteral("AccessType")));
    }
    return replyOf(24, root.xml());
}

// Action 30: <Recover FolderID><File Name Overwrite ID/>...</Recover>. A deleted file whose
// name an active file of the folder holds comes back as a conflict unless "Overwrite" is "1";
// the file it overwrites goes to the deleted files in its place. The reply: the folder to list
// again, the recovered files, the folders to load again, the conflicts.
Answer DemoSite::recoverFiles(const QString& request) {
    XmlDocument doc;
    const XmlNode asked = doc.loadXML(firstLine(request)) ? doc.documentElement() : XmlNode();
    // Only a root named "Recover" is read, and its "FolderID" is trimmed before parsing.
    const std::optional<qint32> folderId =
        !asked.isNull() && asked.nodeName() == QLatin1String("Recover")
            ? int32Of(asked.attribute(QStringLiteral("FolderID")).trimmed())
            : std::nullopt;
    XmlNode folder = folderId ? folderById(*folderId) : XmlNode();
    if (folder.isNull())
        return Answer{serverError(QStringLiteral("No such folder.")), true, {}};
    // Recovering needs the delete right on the folder itself.
    if (!hasRight(folder, kCanDelete))
        return Answer{serverError(QStringLiteral("You may not recover files in ") +
                                  folder.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};
    const XmlNode deleted = deletedFolder(*folderId, false);
    QList<QPair<XmlNode, bool>> chosen; // the deleted file, whether it may overwrite
    // Every named file is looked up before anything moves; one unknown id or a child not named
    // "File" refuses the whole request with nothing changed.
    for (const XmlNode& f : asked.childElements()) {
        const std::optional<qint32> id = f.nodeName() == QLatin1String("File")
                                             ? int32Of(f.attribute(QStringLiteral("ID")))
                                             : std::nullopt;
        const XmlNode kept = id ? childById(deleted, QStringLiteral("file"), *id) : XmlNode();
        if (kept.isNull())
            return Answer{serverError(QStringLiteral("No such deleted file.")), true, {}};
        // Only "1" grants overwriting; any other value, or none, turns a same-named active file
        // into a conflict.
        chosen.append({kept, f.attribute(QStringLiteral("Overwrite")) == QLatin1String("1")});
    }

    // The four sections are created in this order even when they stay empty, so every successful
    // reply carries Show, Items, Reload and Conflicts.
    XmlDocument reply;
    XmlNode root = reply.appendChild(reply.createElement(QStringLiteral("Recovered")));
    XmlNode show = root.appendChild(reply.createElement(QStringLiteral("Show")));
    XmlNode items = root.appendChild(reply.createElement(QStringLiteral("Items")));
    XmlNode reload = root.appendChild(reply.createElement(QStringLiteral("Reload")));
    XmlNode conflicts = root.appendChild(reply.createElement(QStringLiteral("Conflicts")));
    show.appendChild(reply.createElement(QStringLiteral("folder")))
        .setAttribute(QStringLiteral("ID"), QString::number(*folderId));
    // A single "Recover" element gathers every conflict of the request, in the request's own form;
    // it is created with the first conflict.
    XmlNode conflict;
    for (const auto& [kept, overwrite] : chosen) {
        const QString name = kept.attribute(QStringLiteral("Name"));
        XmlNode clash;
        // Names are compared without case, so "Plan.txt" clashes with "plan.TXT"; if several files
        // match, the last one in the folder is taken.
        for (const XmlNode& child : folder.childElements())
            if (child.nodeName() == QLatin1String("file") &&
                child.attribute(QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0)
                clash = child;
        if (!clash.isNull() && !overwrite) {
            if (conflict.isNull()) {
                conflict = conflicts.appendChild(reply.createElement(QStringLiteral("Recover")));
                conflict.setAttribute(QStringLiteral("FolderID"), QString::number(*folderId));
            }
            XmlNode f = conflict.appendChild(reply.createElement(QStringLiteral("File")));
            f.setAttribute(QStringLiteral("Name"), name);
            // A conflicting file is left in the deleted list and is reported with "Overwrite" set
            // to "0".
            f.setAttribute(QStringLiteral("Overwrite"), QStringLiteral("0"));
            f.setAttribute(QStringLiteral("ID"), kept.attribute(QStringLiteral("ID")));
            continue;
        }
        // The active file being overwritten goes to the deleted list, taking the place of the file
        // that comes back.
        if (!clash.isNull())
            keepDeleted(clash);
        // The recovered file is copied with its children into the folder tree, and "ParentID"
        // points it at the folder.
        XmlNode back = m_folders.importNode(kept, true);
        back.setAttribute(QStringLiteral("ParentID"), QString::number(*folderId));
        folder.appendChild(back);
        // Once the file is back in the tree, its record leaves the deleted list, and the reply
        // gets a copy of the restored node.
        deletedFolder(*folderId, false).removeChild(kept);
        items.appendChild(reply.importNode(back, true));
    }
    // Nothing recovered means nothing changed, so there is no reload entry and no save.
    if (items.hasChildNodes()) {
        // The folder to load again is named as "ID" followed by its number, for example "ID12" for
        // folder 12, unlike Show, which uses the plain number.
        reload.appendChild(reply.createElement(QStringLiteral("folder")))
            .setAttribute(QStringLiteral("ID"), QStringLiteral("ID") + QString::number(*folderId));
        QString error;
        if (!saveAll(&error))
            return Answer{serverError(error), true, {}};
    }
    return replyOf(30, root.xml());
}

// Action 29: <DeletedNodes FolderID><file DeletionMode="1" ID/>...</DeletedNodes>; the files
// leave the deleted list for good, with their earlier versions; the reply names their bodies.
Answer DemoSite::purgeFiles(const QString& request) {
    XmlDocument doc;
    const XmlNode asked = doc.loadXML(firstLine(request)) ? doc.documentElement() : XmlNode();
    const std::optional<qint32> folderId =
        !asked.isNull() && asked.nodeName() == QLatin1String("DeletedNodes")
            ? int32Of(asked.attribute(QStringLiteral("FolderID")).trimmed())
            : std::nullopt;
    const XmlNode folder = folderId ? folderById(*folderId) : XmlNode();
    if (folder.isNull())
        return Answer{serverError(QStringLiteral("No such folder.")), true, {}};
    // Purging, like recovering, needs the delete right on the folder.
    if (!hasRight(folder, kCanDelete))
        return Answer{serverError(QStringLiteral("You may not purge files in ") +
                                  folder.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};
    XmlNode deleted = deletedFolder(*folderId, false);
    QList<XmlNode> gone;
    // Every named file is found before any is purged, and a file named twice is purged once.
    for (const XmlNode& f : asked.childElements()) {
        // Only children named "file" in lower case are read; any other child is refused as no such
        // deleted file.
        const std::optional<qint32> id = f.nodeName() == QLatin1String("file")
                                             ? int32Of(f.attribute(QStringLiteral("ID")))
                                             : std::nullopt;
        const XmlNode kept = id ? childById(deleted, QStringLiteral("file"), *id) : XmlNode();
        if (kept.isNull())
            return Answer{serverError(QStringLiteral("No such deleted file.")), true, {}};
        if (!gone.contains(kept))
            gone.append(kept);
    }
    XmlDocument reply;
    XmlNode root = reply.appendChild(reply.createElement(QStringLiteral("PurgedFiles")));
    root.setAttribute(QStringLiteral("FolderID"), QString::number(*folderId));
    for (const XmlNode& kept : gone) {
        // The reply names the bodies, which the control deletes from the web server; the
        // earlier versions' records go with the file.
        const QString guid = kept.attribute(QStringLiteral("GUID"));
        // The purged file's earlier versions leave the history with it; a file without a history
        // record skips this step.
        const std::optional<qint32> id = int32Of(kept.attribute(QStringLiteral("ID")));
        if (XmlNode earlier = id ? historyFile(*id, false) : XmlNode(); !earlier.isNull())
            m_history.documentElement().removeChild(earlier);
        // Only a GUID that `isObjectName` accepts is named in the reply, upper-cased; the record
        // leaves the deleted list either way.
        if (isObjectName(guid))
            root.appendChild(reply.createElement(QStringLiteral("File")))
                .setAttribute(QStringLiteral("FileGUID"), guid.toUpper());
        deleted.removeChild(kept);
    }
    QString error;
    // The store is written only when at least one file was purged.
    if (!gone.isEmpty() && !saveAll(&error))
        return Answer{serverError(error), true, {}};
    return replyOf(29, root.xml());
}

// ---- Permissions --------------------------------------------------------------------------

// Action 4: "Param1=" id "Param2=" folder or file; the item's permission document with its
// owner, its groups (named from the user list) and its users.
Answer DemoSite::itemPermissions(const QString& request) {
    // The second value is either folder or file, and it chooses which kind of item `itemById`
    // looks in.
    static const QRegularExpression form(
        QStringLiteral("^Param1=([0-9]{1,10})Param2=(folder|file)$"));
    const QRegularExpressionMatch m = form.match(firstLine(request));
    const std::optional<qint32> id = m.hasMatch() ? int32Of(m.captured(1)) : std::nullopt;
    const XmlNode item = id ? itemById(m.captured(2), *id) : XmlNode();
    if (item.isNull())
        return Answer{serverError(QStringLiteral("No such item.")), true, {}};
    if (!hasRight(item, kReadPermissions))
        return Answer{serverError(QStringLiteral("You may not see the permissions of ") +
                                  item.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};
    // The user list is parsed anew for each request; a group's name is looked up in it by
    // "GroupID" and is empty when no group matches.
    XmlDocument users;
    users.loadXML(m_users);
    auto groupName = [&](const QString& groupId) {
        for (const XmlNode& g : users.getElementsByTagName(QStringLiteral("Group")))
            if (g.attribute(QStringLiteral("GroupID")) == groupId)
                return g.attribute(QStringLiteral("GroupName"));
        return QString();
    };
    XmlDocument doc;
    // The answer's root is named after the item's kind, "folder" or "file".
    XmlNode root = doc.appendChild(doc.createElement(item.nodeName()));
    const QString owner = item.attribute(QStringLiteral("OwnerID"));
    root.setAttribute(QStringLiteral("ID"), QString::number(*id));
    root.setAttribute(QStringLiteral("OwnerID"), owner);
    // The owner's name and group are both read through `userAttribute` from the owner's id.
    root.setAttribute(QStringLiteral("OwnerName"), userAttribute(owner, "UserName"));
    root.setAttribute(QStringLiteral("OwnerGroup"), userAttribute(owner, "UsersGroup"));
    // Without create, an item with no entries of its own shows those of the nearest folder above
    // it that has some, and nothing is added to the store.
    const XmlNode entry = permissionEntry(item, false);
    // Child elements other than Group and User are skipped.
    for (const XmlNode& e : entry.childElements()) {
        if (e.nodeName() == QLatin1String("Group")) {
            const QString groupId = e.attribute(QStringLiteral("GroupID"));
            XmlNode g = root.appendChild(doc.createElement(QStringLiteral("Group")));
            g.setAttribute(QStringLiteral("GroupID"), groupId);
            // The group "all" has a fixed display name; any other group is named from the user
            // list.
            g.setAttribute(QStringLiteral("Name"), groupId == QLatin1String("all")
                                                       ? QStringLiteral("All users")
                                                       : groupName(groupId));
            g.setAttribute(QStringLiteral("AccessType"), e.attribute(QStringLiteral("AccessType")));
        } else if (e.nodeName() == QLatin1String("User")) {
            const QString userId = e.attribute(QStringLiteral("UserID"));
            XmlNode u = root.appendChild(doc.createElement(QStringLiteral("User")));
            u.setAttribute(QStringLiteral("UserID"), userId);
            u.setAttribute(QStringLiteral("Name"), userAttribute(userId, "UserName"));
            u.setAttribute(QStringLiteral("AccessType"), e.attribute(QStringLiteral("AccessType")));
            u.setAttribute(QStringLiteral("UsersGroup"), userAttribute(userId, "UsersGroup"));
        }
    }
    return replyOf(4, root.xml());
}

// Action 8: "Param1=" and the changed entries: <folder or file ID Propagate><User UserID
// AccessType ForDeletion/>, <Group GroupID .../>. The changes apply to the item, and with
// "Propagate" to everything a folder holds; each changed item's "AccessType" becomes the
// current user's mask on it. An empty reply.
Answer DemoSite::changePermissions(const QString& request) {
    const QString text = firstLine(request);
    XmlDocument doc;
    // "Param1=" is seven characters, so `mid(7)` is the XML after it; a line without that prefix,
    // or whose rest does not parse, leaves `asked` null.
    const XmlNode asked = text.startsWith(QLatin1String("Param1=")) && doc.loadXML(text.mid(7))
                              ? doc.documentElement()
                              : XmlNode();
    const QString kind = asked.isNull() ? QString() : asked.nodeName();
    // Only a root named "folder" or "file" names an item; any other root ends as "No such item."
    const std::optional<qint32> id =
        kind == QLatin1String("folder") || kind == QLatin1String("file")
            ? int32Of(asked.attribute(QStringLiteral("ID")))
            : std::nullopt;
    XmlNode item = id ? itemById(kind, *id) : XmlNode();
    if (item.isNull())
        return Answer{serverError(QStringLiteral("No such item.")), true, {}};
    if (!hasRight(item, kChangePermissions))
        return Answer{serverError(QStringLiteral("You may not change the permissions of ") +
                                  item.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};

    // Every change is checked before any is applied: known users and groups, masks in range.
    XmlDocument users;
    users.loadXML(m_users);
    // Tells whether the user list holds an element with this tag whose id attribute equals the
    // value.
    auto known = [&](const char* tag, const char* idName, const QString& value) {
        for (const XmlNode& e : users.getElementsByTagName(QLatin1String(tag)))
            if (e.attribute(QLatin1String(idName)) == value)
                return true;
        return false;
    };
    // One checked change: the element's tag, the name and value of its id attribute, the new mask
    // as text, and whether the entry is to be removed.
    struct Change {
        QString tag, idName, id;
        QString mask;
        bool remove;
    };
    QList<Change> changes;
    // Every child is checked before any change is applied; one bad child refuses the whole request
    // and leaves the store as it was.
    for (const XmlNode& e : asked.childElements()) {
        const bool user = e.nodeName() == QLatin1String("User");
        const bool group = e.nodeName() == QLatin1String("Group");
        // Any element not named User gets "GroupID" here; elements that are neither User nor Group
        // are refused below.
        const char* idName = user ? "UserID" : "GroupID";
        const QString rawId = e.attribute(QLatin1String(idName));
        const std::optional<qint32> number = int32Of(rawId);
        // The group "all" is accepted without appearing in the user list.
        const bool everyone = group && rawId == QLatin1String("all");
        // A numeric id is looked up and stored in the decimal form its number prints as, so the
        // entry matches the text that later comparisons use.
        const bool named = everyone || (number && known(user ? "User" : "Group", idName,
                                                        QString::number(*number)));
        const std::optional<qint32> mask = int32Of(e.attribute(QStringLiteral("AccessType")));
        // A mask with any bit outside `kMaskBits`, for example 0x4000, is refused, as is one that
        // is not a 32-bit integer; a removal also needs a valid mask.
        if ((!user && !group) || !named || !mask || (*mask & ~kMaskBits))
            return Answer{serverError(QStringLiteral("The permissions cannot be read.")), true, {}};
        changes.append({e.nodeName(), QLatin1String(idName),
                        everyone ? rawId : QString::number(*number), QString::number(*mask),
                        e.attribute(QStringLiteral("ForDeletion")) == QLatin1String("True")});
    }

    QList<XmlNode> targets = {item};
    // "Propagate" counts only for a folder; `elementsByTagName` reaches every folder and file at
    // any depth below it, and the item itself is left out so it is not listed twice.
    if (kind == QLatin1String("folder") && isTrue(asked.attribute(QStringLiteral("Propagate"))))
        for (const char* tag : {"folder", "file"})
            for (const XmlNode& e : item.elementsByTagName(QLatin1String(tag)))
                if (!(e == item))
                    targets.append(e);
    for (XmlNode target : targets) {
        // The item comes first, so a held item that has no entries of its own copies the item's
        // already-changed entries; applying the same changes to it again sets the same values.
        XmlNode entry = permissionEntry(target, true);
        for (const Change& c : changes) {
            XmlNode found;
            // If several entries match the tag and id, the last one is changed.
            for (const XmlNode& e : entry.childElements())
                if (e.nodeName() == c.tag && e.attribute(c.idName) == c.id)
                    found = e;
            // Removing an entry that is not there does nothing.
            if (c.remove) {
                if (!found.isNull())
                    entry.removeChild(found);
                continue;
            }
            // A missing entry is created with its id, and then the mask is set in either case.
            if (found.isNull()) {
                found = entry.appendChild(m_permissions.createElement(c.tag));
                found.setAttribute(c.idName, c.id);
            }
            found.setAttribute(QStringLiteral("AccessType"), c.mask);
        }
        // The item's shown "AccessType" is recomputed from its entries as the current user would
        // get them, and is 0 when no entry applies.
        target.setAttribute(QStringLiteral("AccessType"),
                            QString::number(effectiveMask(entry).value_or(0)));
    }
    QString error;
    // The store is written even when the request held no changes, since every target now has
    // entries of its own.
    if (!saveAll(&error))
        return Answer{serverError(error), true, {}};
    return replyOf(8, QString());
}

// ---- Check-in -----------------------------------------------------------------------------

// The check-in form of action 5: the uploaded body becomes the new current version of the
// file of that name in the folder, which the user must hold checked out; the version it
// replaces joins the history. The reply names the stored file (the control inserts nothing:
// the file is listed already) and carries the "CheckedIn" element.
Answer DemoSite::checkIn(const XmlNode& newFile, const XmlNode& asked) {
    // The file is found through its parent folder's id and its name, not through its own id.
    const std::optional<qint32> parentId = int32Of(asked.attribute(QStringLiteral("ParentID")));
    const XmlNode parent = parentId ? folderById(*parentId) : XmlNode();
    const QString name = asked.attribute(QStringLiteral("Name"));
    XmlNode file;
    // Names are compared without case; if several files match, the last one in the folder is
    // taken.
    if (!parent.isNull())
        for (const XmlNode& child : parent.childElements())
            if (child.nodeName() == QLatin1String("file") &&
                child.attribute(QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0)
                file = child;
    if (file.isNull())
        return Answer{serverError(QStringLiteral("No such file to check in.")), true, {}};
    const QString user = currentUser();
    // Only a checked-out file may take a new version, and it must be held by the current user
    // unless the settings mark the user as admin.
    const bool held = file.attribute(QStringLiteral("FileStatus")) == QLatin1String("CHECKEDOUT");
    if (!held ||
        (file.attribute(QStringLiteral("CheckedOutToUserID")) != user && !m_settings.IsAdmin))
        return Answer{serverError(file.attribute(QStringLiteral("Name")) +
                                  QStringLiteral(" is not checked out to you.")),
                      true,
                      {}};
    if (!hasRight(file, kCanCheckIn))
        return Answer{serverError(QStringLiteral("You may not check in ") +
                                  file.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};
    const QString guid = asked.attribute(QStringLiteral("GUID"));
    // This and every check above come before any change, so a refusal at any point leaves the
    // store untouched.
    if (!bodyArrived(guid))
        return Answer{serverError(QStringLiteral("The file's content has not arrived.")), true, {}};
    // A file without a version number counts as version 1 for both the kept record and the next
    // number.
    const std::optional<qint32> fileId = int32Of(file.attribute(QStringLiteral("ID")));
    const std::optional<qint32> current = int32Of(file.attribute(QStringLiteral("VersionNumber")));
    if (!fileId)
        return Answer{serverError(QStringLiteral("No such file to check in.")), true, {}};

    // With create, the file gets a history record if it had none; the replaced version is appended
    // last, which `historyOf` relies on to list versions newest first.
    XmlNode earlier = historyFile(*fileId, true);
    XmlNode version = earlier.appendChild(m_history.createElement(QStringLiteral("Version")));
    // The replaced version keeps its own number, GUID and details under the history's attribute
    // names; its link flag is stored as "0".
    const QList<QPair<const char*, QString>> kept = {
        {"VersionNumber", QString::number(current.value_or(1))},
        {"GUID", file.attribute(QStringLiteral("GUID"))},
        {"UserID", file.attribute(QStringLiteral("UserID"))},
        {"UploadDate", file.attribute(QStringLiteral("UploadDate"))},
        {"Number", file.attribute(QStringLiteral("Number"))},
        {"RevisionNumber", file.attribute(QStringLiteral("RevisionNumber"))},
        {"RevisionDate", file.attribute(QStringLiteral("RevisionDate"))},
        {"Comment", file.attribute(QStringLiteral("Comment"))},
        {"TNGUID", file.attribute(QStringLiteral("TNGUID"))},
        {"FileSize", file.attribute(QStringLiteral("Size"))},
        {"IsLinked", QStringLiteral("0")},
    };
    for (const auto& [attribute, value] : kept)
        version.setAttribute(QLatin1String(attribute), value);

    // The next number is computed in 64 bits, so a current version of 2147483647 gives
    // "2147483648" instead of overflowing; a file with no number at all gets 2.
    const QString next = QString::number(qint64(current.value_or(1)) + 1);
    const QString uploaded =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const bool keepCheckedOut =
        asked.attribute(QStringLiteral("KeepCheckedOut")) == QLatin1String("1");
    file.setAttribute(QStringLiteral("GUID"), guid.toUpper());
    file.setAttribute(QStringLiteral("TNGUID"), QString());
    // The size is read from the stored body on disk, not taken from the request.
    file.setAttribute(QStringLiteral("Size"), QString::number(QFileInfo(bodyPath(guid)).size()));
    file.setAttribute(QStringLiteral("VersionNumber"), next);
    file.setAttribute(QStringLiteral("UploadDate"), uploaded);
    file.setAttribute(QStringLiteral("UserID"), user);
    file.setAttribute(QStringLiteral("Comment"), asked.attribute(QStringLiteral("Comment")));
    // A check-in without a revision keeps the current one, as the wizard tells the user, and
    // its date unless the check-in gives a date of its own; a new revision takes the date given.
    const QString revision = asked.attribute(QStringLiteral("RevisionNumber"));
    const QString revisionDate = asked.attribute(QStringLiteral("RevisionDate"));
    // With a new revision, the date is taken whenever the attribute was sent, even if empty;
    // without one, only a non-empty date replaces the old.
    if (!revision.isEmpty()) {
        file.setAttribute(QStringLiteral("RevisionNumber"), revision);
        if (asked.hasAttribute(QStringLiteral("RevisionDate")))
            file.setAttribute(QStringLiteral("RevisionDate"), revisionDate);
    } else if (!revisionDate.isEmpty()) {
        file.setAttribute(QStringLiteral("RevisionDate"), revisionDate);
    }
    // Unless the check-in keeps the file checked out, the file becomes active and loses its
    // holder.
    if (!keepCheckedOut) {
        file.setAttribute(QStringLiteral("FileStatus"), QStringLiteral("ACTIVE"));
        file.setAttribute(QStringLiteral("CheckedOutTo"), QString());
        file.setAttribute(QStringLiteral("CheckedOutToUserID"), QString());
    }
    QString error;
    // The store is written before the reply is built, and a failed write is answered as an error.
    if (!saveAll(&error))
        return Answer{serverError(error), true, {}};

    XmlDocument reply;
    XmlNode root = reply.appendChild(reply.createElement(QStringLiteral("StoreReply")));
    root.setAttribute(QStringLiteral("Replace"), QStringLiteral("False"));
    root.setAttribute(QStringLiteral("Mode"), QStringLiteral("1"));
    XmlNode stored = root.appendChild(reply.createElement(QStringLiteral("NewFile")));
    stored.setAttribute(QStringLiteral("NextSequentialNumber"),
                        newFile.attribute(QStringLiteral("NextSequentialNumber")));
    // `importNode` with false copies only the file element and its attributes, not its children.
    stored.appendChild(reply.importNode(file, false));
    XmlNode checkedIn = root.appendChild(reply.createElement(QStringLiteral("CheckedIn")));
    checkedIn.setAttribute(QStringLiteral("KeepCheckedOut"),
                           keepCheckedOut ? QStringLiteral("1") : QStringLiteral("0"));
    XmlNode f = checkedIn.appendChild(reply.createElement(QStringLiteral("file")));
    f.setAttribute(QStringLiteral("ID"), file.attribute(QStringLiteral("ID")));
    f.setAttribute(QStringLiteral("UploadDate"), uploaded);
    // "NextVersion" carries the number just given, which is now the file's current version.
    f.setAttribute(QStringLiteral("NextVersion"), next);
    f.setAttribute(QStringLiteral("RevisionNumber"),
                   file.attribute(QStringLiteral("RevisionNumber")));
    f.setAttribute(QStringLiteral("GUID"), file.attribute(QStringLiteral("GUID")));
    f.setAttribute(QStringLiteral("TNGUID"), QString());
    f.setAttribute(QStringLiteral("Size"), file.attribute(QStringLiteral("Size")));
    // The whole reply is answered under action code 5.
    return replyOf(5, root.xml());
}

} // namespace demosite
