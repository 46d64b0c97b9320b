/*
 * Turns reply texts from the page and the server into plain values. Each reader loads its text as
 * XML, or scans it as a string, checks ids, numbers and names with the helpers here, and returns a
 * struct. A failed check stops the reader through raiseError with a VbErr number. Readers keep no
 * state between calls beyond their compiled regular expressions, so they can be called in any
 * order.
 */
#include "docmgmt/model/replyreaders.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/shell/paths.h"
#include "platform/xml/xmldom.h"

#include <QRegularExpression>

namespace {

// A whole number written with digits only.
bool isWholeNumber(const QString& text) {
    // One to nine digits always fit 32 bits. A sign, blanks or an empty text fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

// The reply's file id as a 32-bit integer, in its decimal text.
QString checkedFileId(const QString& text) {
    bool ok = false;
    const int id = text.toInt(&ok);
    // The round trip rejects texts that parse but are not in plain decimal form, such as "007"
    // against "7".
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
    // Blanks are trimmed and base 10 is forced. toInt fails on overflow, so "2147483648" gives
    // nothing and " 12 " gives 12.
    const int32_t n = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(n) : std::nullopt;
}

int32_t requireInt32(const QString& text) {
    const std::optional<int32_t> n = strictInt32(text);
    if (!n)
        raiseError(VbErr::TypeMismatch);
    return *n;
}

std::optional<QString> readServerError(const QString& text) {
    XmlDocument doc;
    doc.loadXML(text);
    // Only the first "Error" element is looked at; any later ones are ignored.
    const QList<XmlNode> errors = doc.getElementsByTagName(QStringLiteral("Error"));
    if (errors.isEmpty())
        raiseError(VbErr::ObjectNotSet);
    if (!errors.front().hasAttribute(QStringLiteral("ID")))
        raiseError(VbErr::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    if (errors.front().attribute(QStringLiteral("ID")) != QLatin1String("1"))
        return std::nullopt;
    return doc.text();
}

RenameRefusal readRenameRefusal(const QString& text) {
    XmlDocument reply;
    reply.loadXML(text);
    const XmlNode e = reply.documentElement();
    if (e.isNull())
        raiseError(VbErr::ObjectNotSet);
    RenameRefusal r;
    r.id = e.attribute(QStringLiteral("ID"));
    // The result is dropped: the call only checks, and r.id keeps the text as given, blanks
    // included.
    requireInt32(r.id);
    r.parentId = e.attribute(QStringLiteral("ParentID"));
    requireInt32(r.parentId);
    r.file = e.nodeName() == QLatin1String("file");
    r.oldName = e.attribute(QStringLiteral("OldName"));
    r.name = e.attribute(QStringLiteral("Name"));
    r.folderElementRenamed =
        !r.file && e.attribute(QStringLiteral("AccessType")) == QLatin1String("99999");
    return r;
}

QList<ReplacedFile> readPasteReply(const QString& text) {
    XmlDocument reply;
    reply.loadXML(text);
    QList<ReplacedFile> files;
    // Elements are taken from anywhere in the document, not only below the root.
    for (const XmlNode& f : reply.getElementsByTagName(QStringLiteral("FileToDelete")))
        files.append({f.attribute(QStringLiteral("ID")), f.attribute(QStringLiteral("GUID"))});
    return files;
}

DeleteReply readDeleteReply(const QString& text) {
    using Stop = DeleteReply::Stop;
    XmlDocument reply;
    reply.loadXML(text);
    const XmlNode root = reply.documentElement();
    if (root.isNull())
        raiseError(VbErr::ObjectNotSet);
    DeleteReply r;
    // Files are gathered before any stop is decided, so every return below carries the full list.
    const QList<XmlNode> files = reply.getElementsByTagName(QStringLiteral("file"));
    for (const XmlNode& f : files) {
        DeleteReply::File file;
        if (f.hasAttribute(QStringLiteral("ID")))
            file.id = f.attribute(QStringLiteral("ID"));
        file.destroyed = f.hasAttribute(QStringLiteral("DeletionMode")) &&
                         f.attribute(QStringLiteral("DeletionMode")) != QLatin1String("0");
        for (const char* name : {"GUID", "TNGUID"})
            if (const QString g = f.attribute(QLatin1String(name)); !g.isEmpty())
                file.objects << g;
        r.files << file;
    }
    // A linked root returns before holdsItems is set, so it stays false.
    if (root.attribute(QStringLiteral("IsLinked")) == QLatin1String("1")) {
        r.stop = Stop::LinkedRoot;
        return r;
    }
    // Any child node counts, text nodes included.
    r.holdsItems = root.hasChildNodes();
    if (!r.holdsItems)
        return r;
    // Only the first linked or refused file is reported; the scan ends with its id alone.
    for (const XmlNode& f : files) {
        const bool linked = f.attribute(QStringLiteral("IsLinked")) == QLatin1String("1");
        // A file with "IsLinked" present but not "1" is never refused, even with an error.
        const bool refused = !f.hasAttribute(QStringLiteral("IsLinked")) &&
                             !f.attribute(QStringLiteral("Error")).isEmpty();
        if (!linked && !refused)
            continue;
        r.unpendedIds << f.attribute(QStringLiteral("ID"));
        r.stop = linked ? Stop::LinkedFile : Stop::RefusedFile;
        if (!linked)
            r.refusedName = f.attribute(QStringLiteral("Name"));
        return r;
    }
    XmlNode refusedFolder;
    for (const XmlNode& folder : reply.getElementsByTagName(QStringLiteral("folder"))) {
        // A folder root also appears in the document's folder list, so it is skipped.
        if (folder == root)
            continue;
        // The first folder with an error and no "IsLinked" ends the scan even when its error is
        // empty. Only a non-empty one is remembered.
        if (!folder.hasAttribute(QStringLiteral("IsLinked")) &&
            folder.hasAttribute(QStringLiteral("Error"))) {
            if (!folder.attribute(QStringLiteral("Error")).isEmpty())
                refusedFolder = folder;
            break;
        }
        if (folder.attribute(QStringLiteral("IsLinked")) == QLatin1String("1")) {
            r.stop = Stop::LinkedFolder;
            r.unpendedIds << folder.attribute(QStringLiteral("ID"));
        }
    }
    // Linked folders win: with folder A linked and a later folder B holding error "x", the stop is
    // LinkedFolder with A's id and B is not reported.
    if (r.stop == Stop::None && !refusedFolder.isNull()) {
        r.stop = Stop::RefusedFolder;
        r.refusedName = refusedFolder.attribute(QStringLiteral("Name"));
    }
    return r;
}

QString valueAfterName(const QString& text, const QString& name) {
    // Positions are 16-bit in the original: a position beyond that, or no closing quote, gives "".
    const qsizetype found = text.indexOf(name);
    if (found < 0)
        return QString();
    // Skips the name and the one character after it, the opening quote. For 'frmViewerHnd="42"'
    // the name ends at 12, start is 14, the closing quote is at 16, and the value is "42".
    const qsizetype start = found + name.size() + 1;
    // A start past the end would be out of range for indexOf, so it counts as no closing quote.
    const qsizetype end = start <= text.size() ? text.indexOf(QLatin1Char('"'), start) : -1;
    if (end < 0 || end + 1 > 32767)
        return QString();
    return text.mid(start, end - start);
}

RedlineSaveAnswer readRedlineSaveAnswer(const QString& text) {
    RedlineSaveAnswer a;
    // This test comes first, so a text holding it is never taken as "1". A handle that is not
    // numeric leaves the kind CloseViewer with no handle.
    if (text.contains(QLatin1String("CloseViewer=\"1\""))) {
        a.kind = RedlineSaveAnswer::Kind::CloseViewer;
        const QString handle = valueAfterName(text, QStringLiteral("frmViewerHnd="));
        if (IsNumeric(handle))
            a.handle = handle;
    } else if (text == QLatin1String("1")) {
        a.kind = RedlineSaveAnswer::Kind::Nothing;
    }
    return a;
}

std::optional<QString> readRedlinesFileId(const QString& text) {
    XmlDocument doc;
    if (!doc.loadXML(text))
        raiseError(VbErr::ObjectNotSet);
    const XmlNode root = doc.documentElement();
    // A present but empty "FileID" comes back as "".
    if (!root.hasAttribute(QStringLiteral("FileID")))
        return std::nullopt;
    return root.attribute(QStringLiteral("FileID"));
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
    // The last "file" wins when several are present.
    const XmlNode& f = files.back();
    c.id = f.attribute(QStringLiteral("ID"));
    c.uploadDate = f.attribute(QStringLiteral("UploadDate"));
    c.nextVersion = f.attribute(QStringLiteral("NextVersion"));
    c.revisionNumber = f.attribute(QStringLiteral("RevisionNumber"));
    c.guid = f.attribute(QStringLiteral("GUID"));
    c.tnGuid = f.attribute(QStringLiteral("TNGUID"));
    if (f.hasAttribute(QStringLiteral("Size")))
        c.size = f.attribute(QStringLiteral("Size"));
    return c;
}

PurgeReply readPurgeReply(const QString& text) {
    XmlDocument reply;
    reply.loadXML(text);
    const QList<XmlNode> files = reply.getElementsByTagName(QStringLiteral("File"));
    // An empty list raises error 9 before any field is read.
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
    // The children are taken by position: shown folder, recovered items, folders to list again,
    // conflicts. Any after the fourth are ignored.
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
        // The bare form is tested first. "7" becomes "ID7" and "ID7" stays, while "x7" marks a
        // refusal and stops, so the folders after it are not listed.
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
    // Only the first child element of the first part is read.
    const XmlNode shown = parts[0].firstChildElement();
    if (!shown.isNull())
        r.shownFolderId = shown.attribute(QStringLiteral("ID"));
    return r;
}

QStringList readRecoverConflict(const QString& text) {
    XmlDocument list;
    if (!list.loadXML(text))
        raiseError(VbErr::ObjectNotSet);
    QStringList names;
    for (const XmlNode& file : list.getElementsByTagName(QStringLiteral("File")))
        names << file.attribute(QStringLiteral("Name"));
    return names;
}

std::optional<QString> writeRecoverRequest(const QString& conflict, const QList<bool>& overwrite) {
    XmlDocument list;
    if (!list.loadXML(conflict))
        raiseError(VbErr::ObjectNotSet);
    const XmlNode root = list.documentElement();
    int kept = 0;
    qsizetype i = 0;
    for (XmlNode file : list.getElementsByTagName(QStringLiteral("File"))) {
        // Answers pair with files by index. A file beyond the answers, or answered false, is
        // removed.
        if (i < overwrite.size() && overwrite[i]) {
            file.setAttribute(QStringLiteral("Overwrite"), QStringLiteral("1"));
            ++kept;
        } else {
            // The element is removed from its own parent, so nested files are handled as well.
            file.parentNode().removeChild(file);
        }
        ++i;
    }
    // When no file is kept, the reader answers nothing instead of a request with no files.
    if (kept == 0)
        return std::nullopt;
    return root.xml();
}

OpenFileReply readOpenFileReply(const QString& received) {
    QString text = received;
    // The substitution is made on the raw text before parsing.
    text.replace(QStringLiteral("chr(*)"), QStringLiteral("'"));
    XmlDocument doc;
    if (!doc.loadXML(text))
        raiseError(VbErr::ObjectNotSet);
    const XmlNode root = doc.documentElement();
    if (!root || root.nodeName() != QLatin1String("OpenFile"))
        raiseError(VbErr::ObjectNotSet);
    OpenFileReply r;
    r.versionNumber = root.attribute(QStringLiteral("VersionNumber"));
    // Every check runs before the reply is returned, so a caller never sees a partly checked
    // reply.
    if (!isWholeNumber(r.versionNumber))
        raiseError(VbErr::TypeMismatch);
    r.fileGuid = root.attribute(QStringLiteral("FileGUID"));
    checkObjectName(r.fileGuid);
    r.fileId = checkedFileId(root.attribute(QStringLiteral("FileID")));
    // Every "Xref" in the document is taken, wherever it is nested, and each is checked before it
    // is added.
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
    // A first child with another name leaves storedText empty.
    if (!stored.isNull() && (stored.nodeName() == QLatin1String("NewFile") ||
                             stored.nodeName() == QLatin1String("NewFiles")))
        r.storedText = stored.xml();
    if (root.hasAttribute(QStringLiteral("Replace")))
        r.replace = root.attribute(QStringLiteral("Replace"));
    // Only "1" or "True" exactly; "true" does not count.
    r.replacedFiles =
        r.replace && (*r.replace == QLatin1String("1") || *r.replace == QLatin1String("True"));
    // The first file is the first child element of the root's first child.
    const XmlNode firstFile = stored.isNull() ? XmlNode() : stored.firstChildElement();
    r.webLink =
        !firstFile.isNull() && firstFile.attribute(QStringLiteral("Type")) == QLatin1String("URL");
    // In mode "1" a missing "CheckedIn" gives "". In any other mode checkedIn stays absent.
    if (root.attribute(QStringLiteral("Mode")) == QLatin1String("1")) {
        const XmlNode checkedIn = root.firstChildElement(QStringLiteral("CheckedIn"));
        r.checkedIn = checkedIn.isNull() ? QString() : checkedIn.xml();
    }
    return r;
}

QString cutThumbnailsRequest(const QString& text) {
    // Everything before the first CR LF: "a\r\nb" gives "a", and a text that starts with CR LF
    // gives "".
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
    if (end < 0)
        raiseError(VbErr::InvalidCall);
    return text.left(end);
}
