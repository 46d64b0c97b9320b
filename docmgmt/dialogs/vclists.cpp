/*
 * Reads the page's version-history, deleted-file and user-list XML texts into plain structs, and
 * writes the history-deletion, recover and purge request texts. The readers parse with XmlDocument
 * and copy attributes through attr, so a missing attribute reads as an empty string. The writers
 * build UTF-8 bytes with xmltext::appendAttribute and convert them to QString only at the end.
 * Recover and purge share appendFolderID for their spaced root attribute.
 */
#include "docmgmt/dialogs/vclists.h"

#include "platform/xml/xmldom.h"
#include "platform/xml/xmltext.h"

namespace {

// Gives an empty QString both when the attribute is absent and when it is present but empty, so
// callers cannot tell the two apart.
QString attr(const XmlAttributeView& view, QByteArrayView name) {
    const std::optional<QByteArrayView> value = view.find(name);
    return value ? QString::fromUtf8(*value) : QString();
}

// ` FolderID = "value"`: the folder attribute of the recover and purge requests carries a blank
// on each side of its equals sign, which the page's reader has always been given.
void appendFolderID(QByteArray& out, const QString& folderID) {
    QByteArray attribute;
    xmltext::appendAttribute(attribute, "FolderID", folderID.toUtf8());
    // appendAttribute writes into a scratch buffer with the name. Slicing off the length of "
    // FolderID=" keeps only the quoted value that follows the spaced name and equals sign; sizeof
    // counts the terminating zero, hence the minus one.
    out += " FolderID = ";
    out += QByteArrayView(attribute).sliced(int(sizeof(" FolderID=")) - 1);
}

} // namespace

VersionHistory readVersionHistory(const QString& text) {
    VersionHistory history;
    XmlDocument doc;
    if (!doc.loadXML(text))
        return history;
    // Set only after a successful parse, so a root with no Items still reads as parsed, with empty
    // fields.
    history.parsed = true;
    const XmlNode root = doc.documentElement();
    history.fileName = root.attribute(QStringLiteral("FileName"));
    history.id = root.attribute(QStringLiteral("ID"));
    for (const XmlNode& item : root.elementsByTagName(QStringLiteral("Item"))) {
        const XmlAttributeView a = item.attributeView();
        // The braced values follow HistoryVersion's field order; reordering either side silently
        // swaps columns.
        history.versions.append(
            {attr(a, "GUID"), attr(a, "VersionNumber"), attr(a, "UserName"), attr(a, "UploadDate"),
             attr(a, "Number"), attr(a, "RevisionNumber"), attr(a, "RevisionDate"),
             attr(a, "Comment"), attr(a, "TNGUID"), attr(a, "FileSize"), attr(a, "IsLinked")});
    }
    return history;
}

DeletedFileList readDeletedFileList(const QString& text) {
    DeletedFileList list;
    XmlDocument doc;
    if (!doc.loadXML(text))
        return list;
    list.parsed = true;
    const XmlNode root = doc.documentElement();
    list.folderID = root.attribute(QStringLiteral("FolderID"));
    for (const XmlNode& file : root.elementsByTagName(QStringLiteral("File"))) {
        const XmlAttributeView a = file.attributeView();
        list.files.append({attr(a, "FileName"), attr(a, "ID"), attr(a, "AccessType")});
    }
    return list;
}

QList<UserCandidate> readUserList(const QString& text) {
    QList<UserCandidate> result;
    XmlDocument doc;
    if (text.isEmpty() || !doc.loadXML(text))
        return result;
    const QString group = QStringLiteral("group");
    const QString user = QStringLiteral("user");
    const QString usersgroup = QStringLiteral("usersgroup");
    const XmlNode root = doc.documentElement();
    const QList<XmlNode> groups = root.elementsByTagName(QStringLiteral("Group"));
    const QList<XmlNode> users = root.elementsByTagName(QStringLiteral("User"));
    // Reserves room for every element, so skipped Admin users leave the reserve larger than the
    // result.
    result.reserve(groups.size() + users.size());
    for (const XmlNode& element : groups) {
        const XmlAttributeView a = element.attributeView();
        result.append({group + attr(a, "GroupID"), attr(a, "GroupName"), group, QString()});
    }
    for (const XmlNode& element : users) {
        const XmlAttributeView a = element.attributeView();
        QString userName = attr(a, "UserName");
        // Exact, case-sensitive match: "admin" stays in the list.
        if (userName == QLatin1String("Admin"))
            continue;
        result.append({user + attr(a, "UserID"), std::move(userName), user,
                       usersgroup + attr(a, "UsersGroup")});
    }
    return result;
}

QString historyDeleteRequest(bool complete, const QString& fileID,
                             const QStringList& versionNumbers) {
    QByteArray out("<File");
    xmltext::appendAttribute(out, "Complete", complete ? "1" : "0");
    xmltext::appendAttribute(out, "ID", fileID.toUtf8());
    out += '>';
    // With complete true, ID "7" and numbers {"2", "", "3"}, this writes two Version elements, for
    // 2 and 3. An all-empty list gives a File with no Versions.
    for (const QString& number : versionNumbers) {
        if (number.isEmpty())
            continue;
        out += "<Version";
        xmltext::appendAttribute(out, "Number", number.toUtf8());
        out += "/>";
    }
    out += "</File>";
    return QString::fromUtf8(out);
}

QString recoverRequest(const QString& folderID, const QList<RecoverEntry>& files) {
    QByteArray out("<Recover");
    appendFolderID(out, folderID);
    out += '>';
    for (const RecoverEntry& file : files) {
        out += "<File";
        xmltext::appendAttribute(out, "Name", file.name.toUtf8());
        // Overwrite is fixed at 0 for every file; an empty list still writes the Recover element
        // with its FolderID.
        xmltext::appendAttribute(out, "Overwrite", "0");
        xmltext::appendAttribute(out, "ID", file.id.toUtf8());
        out += "/>";
    }
    out += "</Recover>";
    return QString::fromUtf8(out);
}

QString purgeRequest(const QString& folderID, const QStringList& fileIDs) {
    QByteArray out("<DeletedNodes");
    appendFolderID(out, folderID);
    out += '>';
    for (const QString& id : fileIDs) {
        // The child element is lowercase "file" here, unlike the "File" of the other requests.
        out += "<file";
        xmltext::appendAttribute(out, "DeletionMode", "1");
        xmltext::appendAttribute(out, "ID", id.toUtf8());
        out += "/>";
    }
    out += "</DeletedNodes>";
    return QString::fromUtf8(out);
}
