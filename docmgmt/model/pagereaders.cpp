/*
 * Reads the page's XML answers into plain structs and lists. A missing required attribute raises
 * Invalid use of Null. Readers that need a document raise ObjectNotSet on text that does not load,
 * while the others return defaults or empty results. The list readers stop at the first item that
 * fails and keep that error beside the items already read.
 */
#include "docmgmt/model/pagereaders.h"

#include "docmgmt/model/replyreaders.h"
#include "platform/automation/vbconvert.h"

namespace {

const QString kInvalidUseOfNull = QStringLiteral("Invalid use of Null");

QString required(const XmlNode& e, const char* name) {
    return attributeRequired(e, QLatin1String(name));
}

// Same rule as attributeRequired, but read from the attribute view, with the bytes decoded as
// UTF-8.
QString required(const XmlAttributeView& attributes, const char* name) {
    const std::optional<QByteArrayView> value = attributes.find(name);
    if (!value)
        raiseError(VbErr::InvalidUseOfNull, kInvalidUseOfNull);
    return QString::fromUtf8(*value);
}

std::optional<QString> attributeIfAny(const XmlNode& e, const QString& name) {
    if (!e.hasAttribute(name))
        return std::nullopt;
    return e.attribute(name);
}

FoundItem foundItem(const XmlNode& item) {
    const XmlAttributeView attributes = item.attributeView();
    FoundItem found;
    found.type = required(attributes, "ItemType");
    found.name = required(attributes, "ItemName");
    found.path = required(attributes, "StringPath");
    found.idPath = required(attributes, "IDPath");
    found.id = required(attributes, "ID");
    found.itemId = required(attributes, "ItemID");
    return found;
}

LinkedFile linkedFile(const XmlNode& file, bool versionControl) {
    LinkedFile f;
    f.name = required(file, "Name");
    f.accessType = required(file, "AccessType");
    f.id = required(file, "ID");
    f.webLink = required(file, "Type") == QLatin1String("URL");
    f.type = file.attribute(QStringLiteral("Type"));
    // A web link returns here, so its size, object names, bytes and descriptive fields keep their
    // defaults.
    if (f.webLink)
        return f;
    f.size = required(file, "Size");
    f.tnGuid = required(file, "TNGUID");
    f.guid = required(file, "GUID");
    // bytes is Size as a number; for example, "2048" gives 2048.0.
    f.bytes = CDbl(f.size);
    // The descriptive attributes are required only under version control; without it they are not
    // read even when present.
    if (versionControl) {
        f.revision = required(file, "RevisionNumber");
        f.title = required(file, "Title");
        f.description = required(file, "Description");
        f.uploadDate = required(file, "UploadDate");
        f.number = required(file, "Number");
    }
    return f;
}

} // namespace

QString attributeRequired(const XmlNode& e, const QString& name) {
    if (!e.hasAttribute(name))
        raiseError(VbErr::InvalidUseOfNull, kInvalidUseOfNull);
    return e.attribute(name);
}

PermissionsReply readPermissionsReply(const QString& text) {
    XmlDocument reply;
    if (!reply.loadXML(text))
        raiseError(VbErr::ObjectNotSet);
    const XmlNode root = reply.documentElement();
    // The root name must be exactly "file" here, with case counted.
    return {root.nodeName() == QLatin1String("file"), root.attribute(QStringLiteral("ID"))};
}

SecurityAnswer readSecurityAnswer(const QString& text) {
    XmlDocument entire;
    if (!entire.loadXML(text))
        raiseError(VbErr::ObjectNotSet);
    const XmlNode root = entire.documentElement();
    SecurityAnswer a;
    // The name is compared upper-cased, so "file", "File" and "FILE" all mark a file.
    a.file = root.nodeName().toUpper() == QLatin1String("FILE");
    a.id = root.attribute(QStringLiteral("ID"));
    for (const XmlNode& group : entire.getElementsByTagName(QStringLiteral("Group")))
        a.groups.append({group.attribute(QStringLiteral("GroupID")),
                         group.attribute(QStringLiteral("AccessType"))});
    for (const XmlNode& user : entire.getElementsByTagName(QStringLiteral("User")))
        a.users.append({user.attribute(QStringLiteral("UserID")),
                        user.attribute(QStringLiteral("AccessType"))});
    return a;
}

QStringList securityMasks(const SecurityAnswer& answer, int32_t userId, int32_t groupId) {
    QStringList masks;
    // Masks come in a fixed order: every "all" group first, then groups whose id equals groupId,
    // then entries for userId. For groups all, 3 and 7 with groupId 7, that gives the masks of all
    // and of 7, then the user's.
    for (const SecurityEntry& group : answer.groups)
        if (group.id == QLatin1String("all"))
            masks << group.accessType;
    for (const SecurityEntry& group : answer.groups) {
        // strictInt32 yields nothing for a non-integer id such as "all", so those groups are not
        // matched in this loop.
        const std::optional<int32_t> g = strictInt32(group.id);
        if (g && *g == groupId)
            masks << group.accessType;
    }
    for (const SecurityEntry& user : answer.users)
        if (requireInt32(user.id) == userId)
            masks << user.accessType;
    return masks;
}

bool isOpenFileAnswer(const QString& text) {
    // mid(1, 8) skips the first character, so an answer starting "<OpenFile" matches.
    return text.mid(1, 8) == QLatin1String("OpenFile");
}

QString openFileObject(const QString& received) {
    XmlDocument parsed;
    // Here chr(*) becomes an apostrophe directly. An answer that does not parse gives an empty
    // name instead of an error.
    if (!parsed.loadXML(QString(received).replace(QLatin1String("chr(*)"), QLatin1String("'"))))
        return QString();
    return parsed.documentElement().attribute(QStringLiteral("FileGUID"));
}

DownloadError readDownloadError(const QString& text) {
    XmlDocument doc;
    doc.loadXML(text);
    const XmlNode root = doc.documentElement();
    // The error number is the text of the root's first child. Without a root it is empty, and the
    // kind keeps its default.
    const QString number = root ? root.firstChild().text() : QString();
    DownloadError e;
    // Only 404 and 407 set a kind. For 407 the text of the first Description element anywhere in
    // the document is kept.
    if (number == QLatin1String("404")) {
        e.kind = DownloadError::Kind::NotOnServer;
    } else if (number == QLatin1String("407")) {
        e.kind = DownloadError::Kind::ProxyRefused;
        const QList<XmlNode> descriptions = doc.getElementsByTagName(QStringLiteral("Description"));
        if (!descriptions.isEmpty())
            e.description = descriptions.front().text();
    }
    return e;
}

FoundItems readFoundItems(const QString& received) {
    XmlDocument doc;
    if (!doc.loadXML(replaceChrStar(received)))
        raiseError(VbErr::ObjectNotSet);
    return readFoundItems(doc);
}

FoundItems readFoundItems(const XmlDocument& doc) {
    FoundItems r;
    // An item lacking one of the six attributes stops the scan. The items before it are kept, its
    // error goes to r.error, and Total and Left are still read.
    try {
        for (const XmlNode& item : doc.getElementsByTagName(QStringLiteral("Item")))
            r.items.append(foundItem(item));
    } catch (const VbError& e) {
        r.error = e;
    }
    const XmlNode root = doc.documentElement();
    // An absent Total or Left gives nullopt, while an empty attribute gives an empty string.
    r.total = attributeIfAny(root, QStringLiteral("Total"));
    r.left = attributeIfAny(root, QStringLiteral("Left"));
    return r;
}

LinkedFileList readLinkedFiles(const QString& text, bool versionControl) {
    XmlDocument doc;
    // The load result is ignored: text that does not parse gives an empty list and no error.
    doc.loadXML(text);
    LinkedFileList r;
    try {
        for (const XmlNode& file : doc.getElementsByTagName(QStringLiteral("file")))
            r.files.append(linkedFile(file, versionControl));
    } catch (const VbError& e) {
        r.error = e;
    }
    return r;
}

RecoveredItem readRecoveredItem(const QString& text) {
    RecoveredItem r;
    if (!r.item.loadXML(text))
        raiseError(VbErr::ObjectNotSet);
    // The whole answer stays in r.item; only the root's ParentID is copied out.
    r.parentId = r.item.documentElement().attribute(QStringLiteral("ParentID"));
    return r;
}

QList<UserEntry> readUserEntries(const QString& text) {
    XmlDocument users;
    QList<UserEntry> r;
    if (text.isEmpty() || !users.loadXML(text))
        return r;
    for (const XmlNode& user : users.getElementsByTagName(QStringLiteral("User"))) {
        const XmlNode parent = user.parentNode();
        UserEntry entry;
        entry.id = user.attribute(QStringLiteral("UserID"));
        entry.name = user.attribute(QStringLiteral("UserName"));
        // inUserList holds for a User directly under a UserList element. onListPath also needs
        // both nodes to carry no namespace.
        entry.inUserList = parent.nodeName() == QLatin1String("UserList");
        entry.onListPath =
            entry.inUserList && parent.namespaceURI().isEmpty() && user.namespaceURI().isEmpty();
        r.append(entry);
    }
    return r;
}
