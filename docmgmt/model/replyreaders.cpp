#include "docmgmt/model/replyreaders.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/shell/paths.h"
#include "platform/xml/xmldom.h"

#include <QRegularExpression>

namespace {

// A whole number written with digits only.
bool isWholeNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

// The reply's file id as a 32-bit integer, in its decimal text.
QString checkedFileId(const QString& text) {
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok || text != QString::number(id))
        raiseError(VbErr::TypeMismatch);
    return text;
}

// A referenced file's name becomes a copy target beside the bodies: a plain name that cannot be
// taken for another file's body.
void checkXrefName(const QString& name) {
    if (!shell::isPlainFileName(name) || shell::isServerObjectName(name))
        raiseError(VbErr::BadFileName);
}

void checkObjectName(const QString& guid) {
    if (!shell::isServerObjectName(guid))
        raiseError(VbErr::BadFileName);
}

} // namespace

std::optional<int32_t> strictInt32(const QString& text) {
    bool ok = false;
    const int32_t n = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(n) : std::nullopt;
}

int32_t requireInt32(const QString& text) {
    const std::optional<int32_t> n = strictInt32(text);
    if (!n)
        raiseError(VbErr::TypeMismatch);
    return *n;
}

PropertiesReply readPropertiesReply(const QString& text) {
    XmlDocument reply;
    reply.loadXML(text);
    return {requireInt32(reply.documentElement().attribute(QStringLiteral("FileID")))};
}

QList<CheckOutFile> readCheckOutReply(const QString& text) {
    XmlDocument reply;
    reply.loadXML(text);
    QList<CheckOutFile> files;
    for (const XmlNode& file : reply.getElementsByTagName(QStringLiteral("file")))
        files.append({file.attribute(QStringLiteral("ID")), file.attribute(QStringLiteral("WF"))});
    return files;
}

CheckedIn readCheckedIn(const QString& text) {
    XmlDocument reply;
    if (!reply.loadXML(text))
        raiseError(VbErr::ObjectNotSet);
    CheckedIn c;
    c.keepCheckedOut =
        CInt(reply.documentElement().attribute(QStringLiteral("KeepCheckedOut"))) != 0;
    const QList<XmlNode> files = reply.getElementsByTagName(QStringLiteral("file"));
    if (files.isEmpty())
        raiseError(VbErr::ObjectNotSet);
    const XmlNode& f = files.back();
    c.id = f.attribute(QStringLiteral("ID"));
    c.uploadDate = f.attribute(QStringLiteral("UploadDate"));
    c.nextVersion = f.attribute(QStringLiteral("NextVersion"));
    c.revisionNumber = f.attribute(QStringLiteral("RevisionNumber"));
    c.guid = f.attribute(QStringLiteral("GUID"));
    c.tnGuid = f.attribute(QStringLiteral("TNGUID"));
    return c;
}

PurgeReply readPurgeReply(const QString& text) {
    XmlDocument reply;
    reply.loadXML(text);
    const QList<XmlNode> files = reply.getElementsByTagName(QStringLiteral("File"));
    if (files.isEmpty())
        raiseError(VbErr::SubscriptRange);
    PurgeReply p;
    for (const XmlNode& file : files)
        p.fileGuids << file.attribute(QStringLiteral("FileGUID"));
    p.folderId = reply.documentElement().attribute(QStringLiteral("FolderID"));
    return p;
}

RecoverReply readRecoverReply(const QString& text) {
    XmlDocument reply;
    reply.loadXML(text);
    const XmlNode root = reply.documentElement();
    if (root.isNull())
        raiseError(VbErr::ObjectNotSet);
    const QList<XmlNode> parts = root.childElements();
    if (parts.size() < 4)
        raiseError(VbErr::ObjectNotSet);
    RecoverReply r;
    for (const XmlNode& item : parts[1].childElements())
        r.recovered << item.xml();
    static const QRegularExpression folderKey(QStringLiteral("^ID\\d+$"));
    static const QRegularExpression bareId(QStringLiteral("^\\d+$"));
    for (const XmlNode& folder : parts[2].childElements()) {
        const QString id = folder.attribute(QStringLiteral("ID"));
        if (bareId.match(id).hasMatch())
            r.reloadKeys << QStringLiteral("ID") + id;
        else if (folderKey.match(id).hasMatch())
            r.reloadKeys << id;
        else {
            r.refusedFolder = true;
            break;
        }
    }
    for (const XmlNode& conflict : parts[3].childElements())
        r.conflicts << conflict.xml();
    const XmlNode shown = parts[0].firstChildElement();
    if (!shown.isNull())
        r.shownFolderId = shown.attribute(QStringLiteral("ID"));
    return r;
}

OpenFileReply readOpenFileReply(const QString& received) {
    QString text = received;
    text.replace(QStringLiteral("chr(*)"), QStringLiteral("'"));
    XmlDocument doc;
    if (!doc.loadXML(text))
        raiseError(VbErr::ObjectNotSet);
    const XmlNode root = doc.documentElement();
    if (!root || root.nodeName() != QLatin1String("OpenFile"))
        raiseError(VbErr::ObjectNotSet);
    OpenFileReply r;
    r.versionNumber = root.attribute(QStringLiteral("VersionNumber"));
    if (!isWholeNumber(r.versionNumber))
        raiseError(VbErr::TypeMismatch);
    r.fileGuid = root.attribute(QStringLiteral("FileGUID"));
    checkObjectName(r.fileGuid);
    r.fileId = checkedFileId(root.attribute(QStringLiteral("FileID")));
    for (const XmlNode& x : doc.getElementsByTagName(QStringLiteral("Xref"))) {
        if (!x.hasAttribute(QStringLiteral("FileName")) ||
            !x.hasAttribute(QStringLiteral("FileGUID")))
            raiseError(VbErr::InvalidUseOfNull);
        OpenFileXref ref{x.attribute(QStringLiteral("FileName")),
                         x.attribute(QStringLiteral("FileGUID"))};
        checkXrefName(ref.name);
        checkObjectName(ref.guid);
        r.xrefs << ref;
    }
    for (const XmlNode& x : doc.getElementsByTagName(QStringLiteral("XrefFile"))) {
        if (!x.hasAttribute(QStringLiteral("FileName")))
            raiseError(VbErr::InvalidUseOfNull);
        r.missingXrefs << x.attribute(QStringLiteral("FileName"));
    }
    r.fileName = root.attribute(QStringLiteral("FileName"));
    r.userName = root.attribute(QStringLiteral("UserName"));
    r.contactId = root.attribute(QStringLiteral("ContactID"));
    return r;
}

StoreReply readStoreReply(const QString& text) {
    XmlDocument reply;
    if (!reply.loadXML(text))
        raiseError(VbErr::ObjectNotSet);
    const XmlNode root = reply.documentElement();
    const XmlNode stored = root.firstChildElement();
    StoreReply r;
    if (!stored.isNull() && (stored.nodeName() == QLatin1String("NewFile") ||
                             stored.nodeName() == QLatin1String("NewFiles")))
        r.storedText = stored.xml();
    if (root.hasAttribute(QStringLiteral("Replace")))
        r.replace = root.attribute(QStringLiteral("Replace"));
    r.replacedFiles =
        r.replace && (*r.replace == QLatin1String("1") || *r.replace == QLatin1String("True"));
    const XmlNode firstFile = stored.isNull() ? XmlNode() : stored.firstChildElement();
    r.webLink =
        !firstFile.isNull() && firstFile.attribute(QStringLiteral("Type")) == QLatin1String("URL");
    if (root.attribute(QStringLiteral("Mode")) == QLatin1String("1")) {
        const XmlNode checkedIn = root.firstChildElement(QStringLiteral("CheckedIn"));
        r.checkedIn = checkedIn.isNull() ? QString() : checkedIn.xml();
    }
    return r;
}

QString cutThumbnailsRequest(const QString& text) {
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
    if (end < 0)
        raiseError(VbErr::InvalidCall);
    return text.left(end);
}
