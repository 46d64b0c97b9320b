// The demo site's find (actions 35 and 36), web links (action 5) and linked files (action 15).
#include "tools/demo-site/demosite.h"
#include "tools/demo-site/sitechecks.h"

#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <functional>

namespace demosite {

namespace {

// Results per page. With 120 matches, the first reply carries results 0 to 49 and reports 70 left.
constexpr int kFindPage = 50;

// Search kinds, as the control numbers them.
enum SearchKind { FileName, FolderName, FileAndFolderName, FileNumber, FileTitle, FileDescription };

// The argument is taken by value, so the caller's string is untouched. Every apostrophe becomes
// the literal text chr(*), so "Owner's Copy" is sent as "Ownerchr(*)s Copy".
QString chrStar(QString text) {
    return text.replace(QLatin1Char('\''), QLatin1String("chr(*)"));
}

// Parses the whole text as a 64-bit integer. Empty, non-numeric or out-of-range text gives no
// value, so a missing attribute is told apart from an ID of 0.
std::optional<qint64> number(const QString& text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A missing or unopenable marker file gives an empty object, and so do bytes that do not parse as
// a JSON object.
QJsonObject readMarker(const QString& dir) {
    QFile file(QDir(dir).filePath(QLatin1String(kMarkerFile)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

// The mode is kept as its decimal text under "Mode", so mode 3 is stored as "3". Other keys of the
// marker keep their values.
bool setDisplayMode(const QString& dir, int mode, QString* error) {
    return setPageSetting(dir, QStringLiteral("Mode"), QString::number(mode), error);
}

// Reads the whole marker, sets one key and writes the object back, replacing any earlier value of
// that key. QSaveFile replaces the file only when commit succeeds, so a failed write leaves the
// old marker whole. If the marker could not be read, the rewritten file holds only this key. The
// error text is set only when a pointer is given.
bool setPageSetting(const QString& dir, const QString& name, const QJsonValue& value,
                    QString* error) {
    QJsonObject marker = readMarker(dir);
    marker.insert(name, value);
    QSaveFile out(QDir(dir).filePath(QLatin1String(kMarkerFile)));
    if (out.open(QIODevice::WriteOnly)) {
        out.write(QJsonDocument(marker).toJson());
        if (out.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("cannot write ") + out.fileName();
    return false;
}

// Action 35: every match under the request's folder in document order, kept for the pages.
Answer DemoSite::find(const QString& request) {
    // The request is the search XML: a root with FolderID and SearchForType, whose first child
    // element carries the Text to look for.
    XmlDocument doc;
    doc.loadXML(request);
    const XmlNode findRoot = doc.documentElement();
    const XmlNode item = findRoot.isNull() ? XmlNode() : findRoot.firstChildElement();
    const std::optional<qint64> folderId =
        findRoot.isNull() ? std::nullopt : number(findRoot.attribute(QStringLiteral("FolderID")));
    const std::optional<qint64> kind =
        findRoot.isNull() ? std::nullopt
                          : number(findRoot.attribute(QStringLiteral("SearchForType")));
    // Any of the three missing, or a FolderID or SearchForType that is not an integer, ends the
    // search here. This happens before the results are cleared, so the pages of the previous
    // search stay readable.
    if (item.isNull() || !folderId || !kind)
        return Answer{serverError(QStringLiteral("The search cannot be read.")), true, {}};
    // FolderID 0 searches the whole tree. An ID with no folder also falls back to the root rather
    // than failing.
    XmlNode top = *folderId == 0 ? m_folders.documentElement() : folderById(*folderId);
    if (top.isNull())
        top = m_folders.documentElement();
    const QString text = item.attribute(QStringLiteral("Text"));
    // Cleared before the kind check, so an unsupported kind leaves no pages from the previous
    // search.
    m_findResults.clear();
    if (*kind > FileDescription) // comments are not kept by the demo store
        return Answer{Reply{35, QStringLiteral("0")}, true, {}};

    // A plain substring test that ignores case, so an empty Text matches every item the kind
    // allows.
    const auto matches = [&](const QString& value) {
        return value.contains(text, Qt::CaseInsensitive);
    };
    // The walk keeps the names and ids of the folders above the item.
    std::function<void(const XmlNode&, const QString&, const QString&)> walk =
        [&](const XmlNode& folder, const QString& path, const QString& ids) {
            // Pre-order: a child is tested before its contents are walked. A matching folder
            // therefore comes ahead of the matches inside it, and siblings keep the order of the
            // store.
            for (const XmlNode& child : folder.childElements()) {
                const bool isFolder = child.nodeName() == QLatin1String("folder");
                // Elements other than folder and file are neither matched nor descended into,
                // though their siblings still are.
                if (!isFolder && child.nodeName() != QLatin1String("file"))
                    continue;
                const QString id = child.attribute(QStringLiteral("ID"));
                bool hit = false;
                if (isFolder) {
                    // Folders count only for kinds 1 and 2 (folder name, file and folder name),
                    // and only by their Name.
                    hit = (*kind == FolderName || *kind == FileAndFolderName) &&
                          matches(child.attribute(QStringLiteral("Name")));
                } else {
                    // Indexed by SearchKind. Kinds 0 and 2 test Name. Kind 1 has no field, so
                    // files never match a folder-name search. Kinds 3 to 5 test Number, Title and
                    // Description.
                    static const char* const kFields[] = {"Name",   nullptr, "Name",
                                                          "Number", "Title", "Description"};
                    const char* field = kFields[*kind];
                    hit = field && matches(child.attribute(QLatin1String(field)));
                }
                if (hit) {
                    XmlNode out = m_findDoc.createElement(QStringLiteral("Item"));
                    // ItemType 1 is a folder, 3 a file stored with Type URL, and 2 any other file.
                    const bool link =
                        child.attribute(QStringLiteral("Type")) == QLatin1String("URL");
                    out.setAttribute(QStringLiteral("ItemType"),
                                     isFolder ? QStringLiteral("1")
                                              : (link ? QStringLiteral("3") : QStringLiteral("2")));
                    out.setAttribute(QStringLiteral("ItemName"),
                                     chrStar(child.attribute(QStringLiteral("Name"))));
                    // StringPath is the containing folder's path without the item's own name,
                    // while IDPath ends with the item's own ID. A file 214 in folder 5 under root
                    // 1 gets IDPath "1|5|214".
                    out.setAttribute(QStringLiteral("StringPath"), chrStar(path));
                    out.setAttribute(QStringLiteral("IDPath"), ids + id);
                    out.setAttribute(QStringLiteral("ID"), id);
                    out.setAttribute(QStringLiteral("ItemID"), id);
                    // Only the serialized text is kept, so later changes to the store leave
                    // results already found as they were.
                    m_findResults.append(out.xml());
                }
                // The child folder's name and ID are added for the level below. The id path always
                // ends in "|" so the next ID can be appended directly.
                if (isFolder)
                    walk(child, path + QLatin1Char('/') + child.attribute(QStringLiteral("Name")),
                         ids + id + QLatin1Char('|'));
            }
        };
    // The path and id path of the searched folder itself, from the root down.
    QStringList names, idList;
    // Climbs from the searched folder, stopping at the first ancestor that is not a folder
    // element, and prepends so both lists read root first. With the root itself as top, the path
    // is "/" plus the root's name and the id path is its ID followed by "|".
    for (XmlNode f = top; !f.isNull() && f.nodeName() == QLatin1String("folder");
         f = f.parentNode()) {
        names.prepend(f.attribute(QStringLiteral("Name")));
        idList.prepend(f.attribute(QStringLiteral("ID")));
    }
    walk(top, QLatin1Char('/') + names.join(QLatin1Char('/')), idList.join(QLatin1Char('|')) + '|');
    if (m_findResults.isEmpty())
        return Answer{Reply{35, QStringLiteral("0")}, true, {}};
    // The first page starts at result 0. Its Left tells the control how many to ask for with
    // action 36.
    return Answer{Reply{35, findPage(0)}, true, {}};
}

// Action 36: the data is the number of results still to come.
Answer DemoSite::nextFindPage(const QString& request) {
    // The first result of the page is total minus left. With 120 results, left 70 gives results 50
    // to 99 and a reply reporting 20 left; left 20 then gives 100 to 119 and 0 left. Zero,
    // negative, unparsable, or more than total is refused.
    bool ok = false;
    const double left = request.toDouble(&ok);
    const qsizetype total = m_findResults.size();
    if (!ok || left <= 0 || left > total)
        return Answer{serverError(QStringLiteral("No such page of results.")), true, {}};
    return Answer{Reply{36, findPage(total - qsizetype(left))}, true, {}};
}

// Joins up to kFindPage stored items starting at from. They are wrapped in Results with the
// overall Total and, in Left, the count after this page.
QString DemoSite::findPage(qsizetype from) const {
    const qsizetype total = m_findResults.size();
    const qsizetype to = std::min(total, from + kFindPage);
    QString page = QStringLiteral("<Results Total=\"%1\" Left=\"%2\">").arg(total).arg(total - to);
    for (qsizetype i = from; i < to; ++i)
        page += m_findResults[i];
    return page + QStringLiteral("</Results>");
}

// Action 5 for a web link: stored as a "file" of type URL in its folder; "Replace" "True"
// takes over the same-named link's record.
Answer DemoSite::storeWebLink(const QString& request) {
    // The request is form text: "Param1=" followed by the item XML. The 7 characters of that
    // prefix are cut off before parsing.
    if (!request.startsWith(QLatin1String("Param1=")))
        return Answer{serverError(QStringLiteral("The new item cannot be read.")), true, {}};
    XmlDocument doc;
    doc.loadXML(request.mid(7));
    // Only the first file element under the root is read. One that is missing, or whose Type is
    // not URL, returns the not-answered text for action 5 with the second field false.
    const XmlNode asked = doc.documentElement().firstChildElement(QStringLiteral("file"));
    if (asked.isNull() || asked.attribute(QStringLiteral("Type")) != QLatin1String("URL"))
        return Answer{std::nullopt, false, notAnsweredText(5)};
    const std::optional<qint64> parentId = number(asked.attribute(QStringLiteral("ParentID")));
    XmlNode parent = parentId ? folderById(*parentId) : XmlNode();
    const QString name = asked.attribute(QStringLiteral("Name"));
    // A missing or non-numeric ParentID, an ID with no folder, and an empty name all give the same
    // error.
    if (parent.isNull() || name.isEmpty())
        return Answer{serverError(QStringLiteral("No such folder.")), true, {}};
    const QString user = m_folders.documentElement().attribute(QStringLiteral("CurrentUserID"));
    // An admin may add anywhere. Anyone else must own the folder or have the kCanUpload bit in its
    // AccessType.
    if (!m_settings.IsAdmin && parent.attribute(QStringLiteral("OwnerID")) != user &&
        !(parent.attribute(QStringLiteral("AccessType")).toInt() & kCanUpload))
        return Answer{serverError(QStringLiteral("You may not add links here.")), true, {}};

    XmlNode link;
    // The loop does not stop at a match, so when several links in the folder share the name, the
    // last one is taken over. Matching is exact and case-sensitive, and files of other types with
    // that name are ignored.
    if (asked.attribute(QStringLiteral("Replace")) == QLatin1String("True"))
        for (const XmlNode& child : parent.childElements())
            if (child.nodeName() == QLatin1String("file") &&
                child.attribute(QStringLiteral("Type")) == QLatin1String("URL") &&
                child.attribute(QStringLiteral("Name")) == name)
                link = child;
    const bool replaced = !link.isNull();
    // A new link gets the next file ID and is attached to the folder before its attributes are
    // set.
    if (!replaced) {
        link = m_folders.createElement(QStringLiteral("file"));
        link.setAttribute(QStringLiteral("ID"), QString::number(nextId(QStringLiteral("file"))));
        parent.appendChild(link);
    }
    // Both paths write every attribute listed. A taken-over record loses its old Title, Number and
    // Description and is reset to version 1, owned by the current user. Attributes outside this
    // list, such as RevisionDate or FileStatus, keep their old values.
    const std::pair<const char*, QString> values[] = {
        {"Name", name},
        {"ParentID", parent.attribute(QStringLiteral("ID"))},
        {"Type", QStringLiteral("URL")},
        {"AccessType", QStringLiteral("4095")},
        {"OwnerID", user},
        {"UserID", user},
        {"IsUploaded", QStringLiteral("True")},
        {"Size", QStringLiteral("0")},
        {"Number", QString()},
        {"Title", QString()},
        {"Description", QString()},
        {"UploadDate", QString()},
        {"GUID", QString()},
        {"XRefID", QString()},
        {"RevisionNumber", QString()},
        {"VersionNumber", QStringLiteral("1")}};
    for (const auto& [attribute, value] : values)
        link.setAttribute(QLatin1String(attribute), value);
    // The store is saved before the reply is built. On failure the save's error text goes back as
    // a server error.
    QString error;
    if (!save(&error))
        return Answer{serverError(error), true, {}};
    // A record taken over keeps its id and its row: the reply adds nothing twice.
    return Answer{Reply{5, storeReply(QStringLiteral("False"), QStringLiteral("0"),
                                      QStringLiteral("NewFiles"), {link})},
                  true,
                  {}};
}

// Action 15: the set is kept with the page's settings. When that changes the band's rights
// (the image-link mode's Add and Remove follow the set), the page gives the control its folder
// XML anew, as a full load (reply 17), so that the band's buttons follow at once; otherwise
// nothing comes back.
Answer DemoSite::keepLinkedFiles(const QString& request) {
    // Taken before the marker changes so that it can be compared with the rights after the write.
    const std::optional<std::pair<bool, bool>> rightsBefore = imageLinkRights();
    XmlDocument doc;
    doc.loadXML(request);
    QJsonArray ids;
    // Every file element in the request counts, at any depth. IDs that are not integers are
    // dropped, and the rest are stored as decimal text, so "007" is kept as "7". Duplicates are
    // kept as given.
    for (const XmlNode& file : doc.getElementsByTagName(QStringLiteral("file")))
        if (const auto id = number(file.attribute(QStringLiteral("ID"))))
            ids.append(QString::number(*id));
    QJsonObject marker = readMarker(m_dir);
    marker.insert(QStringLiteral("LinkedFiles"), ids);
    // The same read-modify-write as setPageSetting, but a failure comes back as a server error in
    // the answer.
    QSaveFile out(QDir(m_dir).filePath(QLatin1String(kMarkerFile)));
    if (!out.open(QIODevice::WriteOnly))
        return Answer{serverError(QStringLiteral("cannot write ") + out.fileName()), true, {}};
    out.write(QJsonDocument(marker).toJson());
    if (!out.commit())
        return Answer{serverError(QStringLiteral("cannot write ") + out.fileName()), true, {}};
    // Recomputed from the new marker. Only a change in the rights sends the full load as reply 17.
    if (imageLinkRights() != rightsBefore)
        return Answer{Reply{17, fullLoad()}, true, {}};
    return Answer{std::nullopt, true, {}};
}

// The kept set as the control's linked-file text: each file's record with every attribute the
// band reads.
QList<qint64> DemoSite::linkedFileIds() const {
    QList<qint64> ids;
    const QJsonObject marker = readMarker(m_dir);
    // A LinkedFiles key, even one holding an empty array, means a set has been kept. The sample
    // picture below is then no longer offered.
    if (!marker.contains(QStringLiteral("LinkedFiles"))) {
        // Until the page keeps a set, the image-link mode shows the sample's first picture.
        if (m_settings.Mode != QLatin1String("3"))
            return ids;
        // Takes the first file in store order whose name ends in .png, .jpg, .jpeg or .gif in any
        // letter case. The loop stops at that file even when its ID is not a number, which leaves
        // the list empty.
        for (const XmlNode& file : m_folders.getElementsByTagName(QStringLiteral("file"))) {
            const QString name = file.attribute(QStringLiteral("Name")).toUpper();
            if (name.endsWith(QLatin1String(".PNG")) || name.endsWith(QLatin1String(".JPG")) ||
                name.endsWith(QLatin1String(".JPEG")) || name.endsWith(QLatin1String(".GIF"))) {
                if (const auto id = number(file.attribute(QStringLiteral("ID"))))
                    ids << *id;
                break;
            }
        }
        return ids;
    }
    // Stored IDs that no longer parse, or whose file is gone from the store, are skipped without
    // rewriting the marker.
    for (const QJsonValue id : marker.value(QStringLiteral("LinkedFiles")).toArray()) {
        const std::optional<qint64> n = number(id.toString());
        if (n && !itemById(QStringLiteral("file"), *n).isNull())
            ids << *n;
    }
    return ids;
}

QString DemoSite::linkedFilesXml() const {
    XmlDocument out;
    XmlNode root = out.createElement(QStringLiteral("LinkedFiles"));
    out.appendChild(root);
    for (const qint64 id : linkedFileIds()) {
        const XmlNode file = itemById(QStringLiteral("file"), id);
        // Copies the file element with its attributes but not its children into the output
        // document. The store's own record is not changed.
        XmlNode copy = out.importNode(file, false);
        // Each listed attribute the record lacks is added, Size as "0" and the others empty.
        // Attributes already present keep their values.
        for (const char* name : {"Size", "TNGUID", "GUID", "RevisionNumber", "Title", "Description",
                                 "UploadDate", "Number", "AccessType"})
            if (!copy.hasAttribute(QLatin1String(name)))
                copy.setAttribute(QLatin1String(name),
                                  QLatin1String(name) == QLatin1String("Size") ? "0" : "");
        // The band shows the page's date text as it stands, the list its own general date: the
        // page writes the list's form. A text that is no date goes as it is.
        const QString uploaded = copy.attribute(QStringLiteral("UploadDate"));
        // An empty date is left alone. CDate throws VbError on text it cannot read as a date, and
        // catching it keeps the text as stored.
        if (!uploaded.isEmpty()) {
            try {
                copy.setAttribute(QStringLiteral("UploadDate"), FormatGeneralDate(CDate(uploaded)));
            } catch (const VbError&) {
            }
        }
        root.appendChild(copy);
    }
    return root.xml();
}

} // namespace demosite
