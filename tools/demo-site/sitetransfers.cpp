// The demo site's answers to the upload, download and open roads: the wizard's new files
// (action 5) and numbers (16), thumbnails (9), working folders (32), the download list (33) and
// the open reply (13). Every request is checked before anything in it is used: ids are 32-bit
// integers naming items of the store, object names 32 hexadecimal digits, names plain; nothing
// from a request becomes a path.
#include "tools/demo-site/demosite.h"
#include "tools/demo-site/sitechecks.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <limits>

namespace demosite {

namespace {

// The series of numbers the page hands out (the sample's "RL-G-0001" numbering).
constexpr const char* kNumberSeries = "RL-G-";

// The element of a "Param1=" request, or a null node.
XmlNode param1Element(XmlDocument& doc, const QString& request) {
    // "Param1=" is 7 characters long, so mid(7) is the XML that follows it. A missing prefix or
    // unreadable XML gives a null node.
    const QString text = firstLine(request);
    if (!text.startsWith(QLatin1String("Param1=")) || !doc.loadXML(text.mid(7)))
        return XmlNode();
    return doc.documentElement();
}

// Case is ignored for the words but not for the digit. For example, "TRUE" and "yes" count as yes,
// while "y" and "2" do not.
bool isYes(const QString& text) {
    return text.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           text == QLatin1String("1");
}

} // namespace

// The reply root carries Replace and Mode and holds one list element, named by listName, with a
// copy of each given file node.
QString storeReply(const QString& replace, const QString& mode, const QString& listName,
                   const QList<XmlNode>& files) {
    XmlDocument doc;
    XmlNode root = doc.appendChild(doc.createElement(QStringLiteral("StoreReply")));
    root.setAttribute(QStringLiteral("Replace"), replace);
    root.setAttribute(QStringLiteral("Mode"), mode);
    XmlNode list = root.appendChild(doc.createElement(listName));
    for (const XmlNode& f : files)
        list.appendChild(doc.importNode(f, false));
    return root.xml();
}

bool DemoSite::versionControl() const {
    return isYes(m_settings.VCState);
}

QString DemoSite::currentUser() const {
    return m_folders.documentElement().attribute(QStringLiteral("CurrentUserID"));
}

// Any one of three grants the right: an admin, the item's owner, or the bit set in AccessType. The
// owner test needs a non-empty user, so an empty OwnerID never matches an empty user. For example,
// AccessType "6" grants bit 2, and a non-numeric AccessType gives 0, which grants no bit.
bool DemoSite::hasRight(const XmlNode& item, int32_t bit) const {
    const QString user = currentUser();
    return m_settings.IsAdmin ||
           (!user.isEmpty() && item.attribute(QStringLiteral("OwnerID")) == user) ||
           (item.attribute(QStringLiteral("AccessType")).toInt() & bit);
}

// The name is checked before bodyPath is called, so a path is only ever built from a valid object
// name.
bool DemoSite::bodyArrived(const QString& guid) const {
    return isObjectName(guid) && QFileInfo(bodyPath(guid)).isFile();
}

QString DemoSite::bodyPath(const QString& guid) const {
    // Only ever called with an object name (32 hexadecimal digits).
    return QDir(m_dir).filePath(QLatin1String(kBodiesFolder) + QLatin1Char('/') + guid);
}

// The users XML is parsed again on every call. The first User with the matching UserID wins, and
// the result is empty when there is none.
QString DemoSite::userAttribute(const QString& userId, const char* attribute) const {
    XmlDocument users;
    users.loadXML(m_users);
    for (const XmlNode& u : users.getElementsByTagName(QStringLiteral("User")))
        if (u.attribute(QStringLiteral("UserID")) == userId)
            return u.attribute(QLatin1String(attribute));
    return QString();
}

// The next number is the highest existing number in the series plus one. For example, RL-G-0007
// and RL-G-0012 give RL-G-0013, and no match gives RL-G-0001. At most nine digits keep toInt
// within int, and 4 is only the minimum width, so 10000 prints as RL-G-10000.
QString DemoSite::nextSequentialNumber() const {
    const QString series = QLatin1String(kNumberSeries);
    static const QRegularExpression form(QStringLiteral("^RL-G-([0-9]{1,9})$"));
    int highest = 0;
    for (const XmlNode& f : m_folders.getElementsByTagName(QStringLiteral("file"))) {
        const QRegularExpressionMatch m = form.match(f.attribute(QStringLiteral("Number")));
        if (m.hasMatch())
            highest = std::max(highest, m.captured(1).toInt());
    }
    return series + QStringLiteral("%1").arg(highest + 1, 4, 10, QLatin1Char('0'));
}

// Action 5 from the wizard: "Param1=" and a "NewFile" element holding one "file".
Answer DemoSite::storeNewFile(const QString& request) {
    XmlDocument doc;
    const XmlNode root = param1Element(doc, request);
    if (root.isNull() || root.nodeName() != QLatin1String("NewFile"))
        return Answer{serverError(QStringLiteral("The new file cannot be read.")), true, {}};
    const XmlNode asked = root.firstChildElement(QStringLiteral("file"));
    if (asked.isNull())
        return Answer{serverError(QStringLiteral("The new file cannot be read.")), true, {}};
    // A check-in stores a new version of a file the user holds.
    if (asked.attribute(QStringLiteral("UploadMode")) == QLatin1String("1"))
        return checkIn(root, asked);

    // The parent must parse as a 32-bit integer and name an existing folder.
    const std::optional<qint32> parentId = int32Of(asked.attribute(QStringLiteral("ParentID")));
    XmlNode parent = parentId ? folderById(*parentId) : XmlNode();
    if (parent.isNull())
        return Answer{serverError(QStringLiteral("No such folder.")), true, {}};
    if (!hasRight(parent, kCanUpload))
        return Answer{serverError(QStringLiteral("You may not upload files here.")), true, {}};
    const QString name = asked.attribute(QStringLiteral("Name"));
    if (!plainUploadName(name))
        return Answer{serverError(QStringLiteral("That name cannot be used.")), true, {}};
    static const QRegularExpression typeForm(QStringLiteral("^[A-Za-z0-9]{0,16}$"));
    const QString type = asked.attribute(QStringLiteral("Type"));
    if (!typeForm.match(type).hasMatch())
        return Answer{serverError(QStringLiteral("That file type cannot be used.")), true, {}};
    // The body must already be stored under this object name; the record's Size comes from that
    // stored file.
    const QString guid = asked.attribute(QStringLiteral("GUID"));
    if (!bodyArrived(guid))
        return Answer{serverError(QStringLiteral("The file's content has not arrived.")), true, {}};

    // Names are compared without case among the folder's direct files only. If several match, the
    // last one becomes the clash.
    XmlNode clash;
    for (const XmlNode& child : parent.childElements())
        if (child.nodeName() == QLatin1String("file") &&
            child.attribute(QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0)
            clash = child;
    const QString replaceAsked = asked.attribute(QStringLiteral("Replace"));
    // Only the exact texts "True" or "1" ask for a replace; isYes is not used here.
    const bool replace =
        replaceAsked == QLatin1String("True") || replaceAsked == QLatin1String("1");
    if (!clash.isNull() && !replace)
        return Answer{
            serverError(QStringLiteral("A file named ") + name + QStringLiteral(" exists here.")),
            true,
            {}};
    const bool vc = versionControl();
    QString version = QStringLiteral("1");
    QString replyReplace = QStringLiteral("False");
    if (!clash.isNull()) {
        if (vc) {
            // The old record gives way to the new one, which takes its version number + 1.
            const std::optional<qint32> old =
                int32Of(clash.attribute(QStringLiteral("VersionNumber")));
            // The addition is done in 64 bits so that a stored maximum 32-bit version cannot
            // overflow. For example, "3" gives "4", and a missing or unreadable version gives "1".
            version = QString::number(old.value_or(0) + qint64(1));
            replyReplace = QStringLiteral("True");
        } else {
            // The old record stays until the control asks for its deletion (action 1).
            replyReplace = QStringLiteral("1");
        }
    }

    const QString user = currentUser();
    // With NextSequentialNumber "1" the page picks the number; otherwise the request's Number is
    // stored as given.
    const QString number =
        root.attribute(QStringLiteral("NextSequentialNumber")) == QLatin1String("1")
            ? nextSequentialNumber()
            : asked.attribute(QStringLiteral("Number"));
    XmlNode file = m_folders.createElement(QStringLiteral("file"));
    // Access rights are inherited from the parent folder. Uploader and owner are both the current
    // user, and checkout and thumbnail start empty.
    const QList<QPair<const char*, QString>> values = {
        {"ID", QString::number(nextId(QStringLiteral("file")))},
        {"ParentID", parent.attribute(QStringLiteral("ID"))},
        {"Name", name},
        {"Type", type.toLower()}, // as the sample's files: one spelling in the Type column
        {"GUID", guid.toUpper()},
        {"TNGUID", QString()},
        {"Size", QString::number(QFileInfo(bodyPath(guid)).size())},
        {"Number", number},
        {"Title", asked.attribute(QStringLiteral("Title"))},
        {"Description", asked.attribute(QStringLiteral("Description"))},
        {"UploadDate",
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"UserID", user},
        {"OwnerID", user},
        {"AccessType", parent.attribute(QStringLiteral("AccessType"))},
        {"ParentAccessType", parent.attribute(QStringLiteral("AccessType"))},
        {"IsUploaded", QStringLiteral("True")},
        {"XRefID", QString()},
        {"VersionNumber", version},
        {"RevisionNumber", asked.attribute(QStringLiteral("RevisionNumber"))},
        {"RevisionDate", asked.attribute(QStringLiteral("RevisionDate"))},
        {"FileStatus", QStringLiteral("ACTIVE")},
        {"CheckedOutTo", QString()},
        {"CheckedOutToUserID", QString()},
        {"WF", asked.attribute(QStringLiteral("WF"))},
        {"IsFileLinked", QStringLiteral("0")},
    };
    for (const auto& [attribute, value] : values)
        file.setAttribute(QLatin1String(attribute), value);
    // Only under version control is the old record removed. Without it, the old record stays and
    // the reply's Replace "1" leaves its deletion to the control.
    if (!clash.isNull() && vc)
        parent.removeChild(clash);
    parent.appendChild(file);
    QString error;
    // Save's reason is returned as a server error in place of the reply.
    if (!save(&error))
        return Answer{serverError(error), true, {}};
    // The action 5 reply carries the single new record, whose ID the wizard needs for the next
    // steps.
    return Answer{
        Reply{5, storeReply(replyReplace, QStringLiteral("0"), QStringLiteral("NewFile"), {file})},
        true,
        {}};
}

// Action 9: the thumbnails the wizard stored, one "TN" per file.
Answer DemoSite::storeThumbnails(const QString& request) {
    XmlDocument doc;
    // This action has no "Param1=" prefix: the first line itself is the XML.
    if (!doc.loadXML(firstLine(request)) ||
        doc.documentElement().nodeName() != QLatin1String("Thumbnails"))
        return Answer{std::nullopt, true,
                      QStringLiteral("action 9: the thumbnails cannot be read")};
    int kept = 0;
    for (const XmlNode& tn : doc.documentElement().childElements()) {
        if (tn.nodeName() != QLatin1String("TN"))
            continue;
        const std::optional<qint32> id = int32Of(tn.attribute(QStringLiteral("FileID")));
        XmlNode file = id ? itemById(QStringLiteral("file"), *id) : XmlNode();
        const QString guid = tn.attribute(QStringLiteral("TNGUID"));
        // Unknown file ids and thumbnails whose body has not arrived are skipped without error.
        if (file.isNull() || !bodyArrived(guid))
            continue;
        // The name is stored uppercased, so it matches how bodies are named elsewhere.
        file.setAttribute(QStringLiteral("TNGUID"), guid.toUpper());
        ++kept;
    }
    QString error;
    // The store is saved only when at least one record changed; a save failure is returned as the
    // answer's text, with no reply.
    if (kept > 0 && !save(&error))
        return Answer{std::nullopt, true, error};
    return Answer{std::nullopt, true, {}};
}

// Action 32: the working folders of a download, as given ("Path" is the user's own folder).
Answer DemoSite::storeWorkingFolders(const QString& request) {
    XmlDocument doc;
    const XmlNode root = param1Element(doc, request);
    if (root.isNull() || root.nodeName() != QLatin1String("Files"))
        return Answer{std::nullopt, true,
                      QStringLiteral("action 32: the working folders cannot be read")};
    int kept = 0;
    for (const XmlNode& f : root.childElements()) {
        if (f.nodeName() != QLatin1String("File"))
            continue;
        const std::optional<qint32> id = int32Of(f.attribute(QStringLiteral("FileID")));
        XmlNode file = id ? itemById(QStringLiteral("file"), *id) : XmlNode();
        if (file.isNull())
            continue;
        // The path is stored as the text the user gave; nothing here opens or checks it.
        file.setAttribute(QStringLiteral("WF"), f.attribute(QStringLiteral("Path")));
        ++kept;
    }
    QString error;
    if (kept > 0 && !save(&error))
        return Answer{std::nullopt, true, error};
    return Answer{std::nullopt, true, {}};
}

// Action 33: the list of a download, or an open reply handed back so that the download stays
// hidden.
Answer DemoSite::confirmDownload(const QString& request) {
    const QString text = firstLine(request);
    XmlDocument doc;
    if (!doc.loadXML(text))
        return Answer{serverError(QStringLiteral("The download cannot be read.")), true, {}};
    const XmlNode root = doc.documentElement();
    // An open reply is handed back unchanged under action 33, with no checks.
    if (root.nodeName() == QLatin1String("OpenFile"))
        return Answer{Reply{33, text}, true, {}};
    if (root.nodeName() != QLatin1String("DownloadedFiles"))
        return Answer{serverError(QStringLiteral("The download cannot be read.")), true, {}};
    // Keys are uppercased so that a request GUID matches whatever its case. When two records share
    // a GUID, insert keeps the later one.
    QHash<QString, XmlNode> byGuid;
    for (const XmlNode& f : m_folders.getElementsByTagName(QStringLiteral("file")))
        if (isObjectName(f.attribute(QStringLiteral("GUID"))))
            byGuid.insert(f.attribute(QStringLiteral("GUID")).toUpper(), f);
    // One unknown or forbidden entry fails the whole download; the text is echoed back only when
    // every entry passes.
    for (const XmlNode& f : root.childElements()) {
        const QString guid = f.attribute(QStringLiteral("GUID"));
        const XmlNode file = isObjectName(guid) ? byGuid.value(guid.toUpper()) : XmlNode();
        if (f.nodeName() != QLatin1String("File") || file.isNull())
            return Answer{serverError(QStringLiteral("No such file.")), true, {}};
        if (!hasRight(file, kCanDownload))
            return Answer{serverError(QStringLiteral("You may not download ") +
                                      file.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                          true,
                          {}};
    }
    return Answer{Reply{33, text}, true, {}};
}

// Action 13: "Param1=" file id "Param2=" version; the open reply of the file at its current
// version, its references and its stored markups.
Answer DemoSite::openFile(const QString& request) {
    // The pattern allows up to 10 digits, and int32Of then decides whether each number fits. A
    // match looks like "Param1=12Param2=1".
    static const QRegularExpression form(
        QStringLiteral("^Param1=([0-9]{1,10})Param2=([0-9]{1,10})$"));
    const QRegularExpressionMatch m = form.match(firstLine(request));
    const std::optional<qint32> id = m.hasMatch() ? int32Of(m.captured(1)) : std::nullopt;
    const std::optional<qint32> version = m.hasMatch() ? int32Of(m.captured(2)) : std::nullopt;
    if (!id || !version)
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    const qint32 fileId = *id;
    const XmlNode file = itemById(QStringLiteral("file"), fileId);
    if (file.isNull() || !isObjectName(file.attribute(QStringLiteral("GUID"))))
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    if (!hasRight(file, kCanOpen))
        return Answer{serverError(QStringLiteral("You may not open ") +
                                  file.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                      true,
                      {}};
    const QString current = file.attribute(QStringLiteral("VersionNumber"));
    // Without version control the control always asks for version 1: the current one.
    if (versionControl() && QString::number(*version) != current)
        return Answer{serverError(QStringLiteral("No such version.")), true, {}};

    // An empty stored version is reported as "1".
    return Answer{Reply{13, openReply(file, file.attribute(QStringLiteral("GUID")),
                                      current.isEmpty() ? QStringLiteral("1") : current)},
                  true,
                  {}};
}

QString DemoSite::openReply(const XmlNode& file, const QString& guid,
                            const QString& version) const {
    XmlDocument reply;
    XmlNode root = reply.appendChild(reply.createElement(QStringLiteral("OpenFile")));
    root.setAttribute(QStringLiteral("VersionNumber"), version);
    root.setAttribute(QStringLiteral("FileName"), file.attribute(QStringLiteral("Name")));
    root.setAttribute(QStringLiteral("FileGUID"), guid);
    root.setAttribute(QStringLiteral("FileID"), file.attribute(QStringLiteral("ID")));
    root.setAttribute(QStringLiteral("UserName"),
                      userAttribute(file.attribute(QStringLiteral("UserID")), "UserName"));
    root.setAttribute(QStringLiteral("ContactID"), userAttribute(currentUser(), "ContactID"));
    // XRefID holds ids separated by ';'. For example, "12; 15;;" yields 12 and 15, and ids that
    // name no file with a valid object name are dropped.
    for (const QString& ref :
         file.attribute(QStringLiteral("XRefID")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const std::optional<qint32> refId = int32Of(ref.trimmed());
        const XmlNode named = refId ? itemById(QStringLiteral("file"), *refId) : XmlNode();
        if (named.isNull() || !isObjectName(named.attribute(QStringLiteral("GUID"))))
            continue;
        XmlNode x = root.appendChild(reply.createElement(QStringLiteral("Xref")));
        x.setAttribute(QStringLiteral("FileName"), named.attribute(QStringLiteral("Name")));
        x.setAttribute(QStringLiteral("FileGUID"), named.attribute(QStringLiteral("GUID")));
    }
    XmlDocument stored;
    // Markups are added only when the stored text parses; each child is copied in full into the
    // reply.
    if (stored.loadXML(redlinesOf(file.attribute(QStringLiteral("ID")).toLongLong())))
        for (const XmlNode& r : stored.documentElement().childElements())
            root.appendChild(reply.importNode(r, true));
    // The control reads an apostrophe back from "chr(*)".
    return root.xml().replace(QLatin1Char('\''), QLatin1String("chr(*)"));
}

} // namespace demosite
