/*
 * Reads a demo document store from a directory and answers numbered control actions against it, so
 * a client can be exercised without a real server. load reads the marker JSON and the folders,
 * language and users files, plus the history, deleted-files, permissions and markups XML where
 * present; answer must come after a successful load, because the handlers look items up in
 * m_folders by ID and save writes under the directory load recorded. answer sends each action
 * number to a handler. Each handler parses the request, resolves every item first, checks rights
 * with mayDelete or the AccessType bits, then changes m_folders and saves. Failures come back as
 * serverError replies rather than as an unanswered action.
 */
#include "tools/demo-site/demosite.h"
#include "tools/demo-site/sitechecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace demosite {

namespace {

// Reads the named file as UTF-8 into text. On failure it leaves text untouched, fills error only
// when a pointer is given, and returns false.
bool readText(const QDir& dir, const char* name, QString& text, QString* error) {
    QFile file(dir.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + file.fileName();
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

// The id of a request "Param1=N"; nullopt for anything else, so that no outside text reaches a
// lookup unchecked.
std::optional<qint64> param1Id(const QString& request) {
    // The pattern is anchored and takes at most 18 digits, so any match fits a qint64. A sign,
    // spaces or extra text give nullopt: "Param1=42" yields 42, while "Param1=42 " and "Param1=-1"
    // yield nothing.
    static const QRegularExpression form(QStringLiteral("^Param1=([0-9]{1,18})$"));
    const QRegularExpressionMatch m = form.match(request);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

// A missing or non-numeric ID fails the ok flag and gives nullopt, so such an element never equals
// a numeric id in the comparisons below.
std::optional<qint64> idOf(const XmlNode& element) {
    bool ok = false;
    const qint64 id = element.attribute(QStringLiteral("ID")).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

bool isSite(const QString& dir) {
    // A directory counts as a store when its marker exists as a regular file; a directory of that
    // name does not count.
    return QFileInfo(QDir(dir).filePath(QLatin1String(kMarkerFile))).isFile();
}

int storeFormat(const QString& dir) {
    QFile file(QDir(dir).filePath(QLatin1String(kMarkerFile)));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Returns 0 when the marker can't be opened, does not parse as a JSON object, or has no
    // numeric "format" key.
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("format")).toInt();
}

QString notAnsweredText(int32_t action) {
    return QStringLiteral("action %1: not answered by the demo site yet").arg(action);
}

// The four required files are read first. m_language and m_users are read straight into the
// members, so a later failure leaves them replaced while m_dir keeps its earlier value.
bool DemoSite::load(const QString& dir, QString* error) {
    const QDir d(dir);
    QString marker, folders;
    if (!readText(d, kMarkerFile, marker, error) || !readText(d, kFoldersFile, folders, error) ||
        !readText(d, kLanguageFile, m_language, error) || !readText(d, kUsersFile, m_users, error))
        return false;
    const QJsonObject settings = QJsonDocument::fromJson(marker.toUtf8()).object();
    // Resets to the defaults so that keys absent from this marker do not keep values from an
    // earlier load.
    m_settings = PageSettings{};
    if (settings.contains("VCState"))
        m_settings.VCState = settings.value("VCState").toString();
    // A missing or non-boolean IsAdmin means not an administrator; a missing Mode leaves Mode
    // empty, which fullLoad treats as no mode.
    m_settings.IsAdmin = settings.value("IsAdmin").toBool(false);
    if (settings.contains("ServerPath"))
        m_settings.ServerPath = settings.value("ServerPath").toString();
    m_settings.Mode = settings.value("Mode").toString();
    m_folders.clear();
    // The folder tree must parse and its root must be a "folder" element; everything else looks
    // items up beneath that root.
    if (!m_folders.loadXML(folders) ||
        m_folders.documentElement().nodeName() != QLatin1String("folder")) {
        if (error)
            *error = QStringLiteral("the folder XML of the store does not parse");
        return false;
    }
    // The earlier versions, deleted files and permissions; a store may have none of them yet.
    const QList<QPair<const char*, XmlDocument*>> optional = {
        {kHistoryFile, &m_history}, {kDeletedFile, &m_deleted}, {kPermissionsFile, &m_permissions}};
    // Each optional document is cleared first, so a file absent from this store leaves it empty
    // rather than holding the last load's contents; a file that exists but fails to read or parse
    // fails the whole load.
    for (const auto& [name, doc] : optional) {
        doc->clear();
        QString text;
        if (QFileInfo::exists(d.filePath(QLatin1String(name))) &&
            (!readText(d, name, text, error) || !doc->loadXML(text))) {
            if (error)
                *error = QStringLiteral("%1 of the store does not parse").arg(QLatin1String(name));
            return false;
        }
    }
    m_redlines.clear();
    QString redlines;
    // Markups are optional too, but when present their root must be "redlines".
    if (QFileInfo::exists(d.filePath(QLatin1String(kRedlinesFile))) &&
        (!readText(d, kRedlinesFile, redlines, error) || !m_redlines.loadXML(redlines) ||
         m_redlines.documentElement().nodeName() != QLatin1String("redlines"))) {
        if (error)
            *error = QStringLiteral("the markups of the store do not parse");
        return false;
    }
    // Stored only once every step has passed, so save keeps writing to the last store that loaded
    // in full.
    m_dir = d.absolutePath();
    return true;
}

XmlNode DemoSite::itemById(const QString& kind, qint64 id) const {
    // A linear search in document order over every element of that tag name; the first match wins,
    // and a null node means none.
    for (const XmlNode& e : m_folders.getElementsByTagName(kind))
        if (idOf(e) == id)
            return e;
    return XmlNode();
}

XmlNode DemoSite::folderById(qint64 id) const {
    return itemById(QStringLiteral("folder"), id);
}

// Returns one more than the highest ID in use; elements without a numeric ID count as 0, so an
// empty store starts at 1. Example: folder IDs 3 and 7 give 8.
qint64 DemoSite::nextId(const QString& kind) const {
    qint64 highest = 0;
    for (const XmlNode& e : m_folders.getElementsByTagName(kind))
        highest = std::max(highest, idOf(e).value_or(0));
    // A deleted file keeps its id: it may be recovered.
    if (kind == QLatin1String("file"))
        for (const XmlNode& e : m_deleted.getElementsByTagName(kind))
            highest = std::max(highest, idOf(e).value_or(0));
    return highest + 1;
}

// Copies the folder without its children, then adds each child element: non-folder children are
// copied deep, while subfolders are copied without their own contents, so the reply holds exactly
// one level of the tree.
QString DemoSite::oneLevel(const XmlNode& folder) const {
    XmlDocument out;
    XmlNode top = out.importNode(folder, false);
    out.appendChild(top);
    for (const XmlNode& child : folder.childElements())
        top.appendChild(out.importNode(child, child.nodeName() != QLatin1String("folder")));
    return top.xml();
}

QString DemoSite::fullLoad() const {
    QString level = oneLevel(m_folders.documentElement());
    // With no mode set, the one-level XML is returned as it is; otherwise it is parsed again so
    // that attributes can be set on its root.
    if (m_settings.Mode.isEmpty())
        return level;
    XmlDocument doc;
    doc.loadXML(level);
    XmlNode root = doc.documentElement();
    root.setAttribute(QStringLiteral("Mode"), m_settings.Mode);
    if (const auto rights = imageLinkRights()) {
        root.setAttribute(QStringLiteral("CanAddLink"),
                          rights->first ? QStringLiteral("1") : QStringLiteral("0"));
        root.setAttribute(QStringLiteral("CanRemoveLink"),
                          rights->second ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return root.xml();
}

std::optional<std::pair<bool, bool>> DemoSite::imageLinkRights() const {
    // Link rights exist only in mode "3", and they are opposites: CanAddLink while no file is
    // linked, CanRemoveLink once one is.
    if (m_settings.Mode != QLatin1String("3"))
        return std::nullopt;
    // The image-link mode links one image.
    const bool linked = !linkedFileIds().isEmpty();
    return std::pair{!linked, linked};
}

bool DemoSite::save(QString* error) const {
    // Only the folders file is written. QSaveFile writes a temporary copy and replaces the target
    // on commit, so a failed write leaves the old file in place; an open or commit failure both
    // yield the same "cannot write" message.
    QSaveFile file(QDir(m_dir).filePath(QLatin1String(kFoldersFile)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(m_folders.xml().toUtf8());
        if (file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("cannot write ") + file.fileName();
    return false;
}

Reply DemoSite::serverError(const QString& text) const {
    // Every server error takes reply code -1 with one Error element whose ID attribute is "1" and
    // whose text is the message.
    XmlDocument doc;
    XmlNode e = doc.createElement(QStringLiteral("Error"));
    e.setAttribute(QStringLiteral("ID"), QStringLiteral("1"));
    e.setText(text);
    doc.appendChild(e);
    return Reply{-1, e.xml()};
}

// Answer carries an optional reply, whether the action was handled, and a text used only for
// unhandled actions; the default branch alone sets handled to false.
Answer DemoSite::answer(int32_t action, const QString& request) {
    switch (action) {
    case 1:
    case 25:
        return deleteItems(action, request);
    case 10:
        return moveItems(request);
    case 2:
        return changeItem(request);
    case 3:
        return children(request);
    case 6:
        return newFolder(request);
    // Both forms reach saveRedlines with the bare markup text, the prefix cut by its own length.
    case 12:
        // The control sends the viewer's markups behind "Param1="; a viewer hosted alone sends
        // them bare.
        return saveRedlines(request.startsWith(QLatin1String("Param1="))
                                ? request.mid(int(qstrlen("Param1=")))
                                : request);
    case 14:
        return deleteRedlines(request);
    case 17:
        return Answer{Reply{17, fullLoad()}, true, {}};
    case 18:
    case 19:
        return itemNote(action, request);
    case 22:
        return crossReferences(request);
    case 23:
        return checkOut(request, false);
    case 26:
        return checkOut(request, true);
    case 37:
        return storeProxyUser(request);
    case 4:
        return itemPermissions(request);
    case 8:
        return changePermissions(request);
    case 24:
        return deletedFiles(request);
    case 27:
        return history(request);
    case 28:
        return deleteVersions(request);
    case 29:
        return purgeFiles(request);
    case 30:
        return recoverFiles(request);
    case 31:
        return openVersion(request);
    case 35:
        return find(request);
    case 36:
        return nextFindPage(request);
    // "Param1=<NewFiles" also begins with "Param1=<NewFile", so the second test is what sends a
    // multi-file request to storeWebLink.
    case 5: // the wizard's "NewFile", or a web link's "NewFiles"
        return request.startsWith(QLatin1String("Param1=<NewFile")) &&
                       !request.startsWith(QLatin1String("Param1=<NewFiles"))
                   ? storeNewFile(request)
                   : storeWebLink(request);
    case 9:
        return storeThumbnails(request);
    case 13:
        return openFile(request);
    case 16:
        return Answer{Reply{16, nextSequentialNumber()}, true, {}};
    case 32:
        return storeWorkingFolders(request);
    case 33:
        return confirmDownload(request);
    case 15:
        return keepLinkedFiles(request);
    case 34: // the downloaded copies are noted; the reply lets a waiting check-out go on
        return Answer{Reply{34, QString()}, true, {}};
    // Handled with no reply at all, unlike 34, which replies with an empty body.
    case 11: // an error report, a viewer window opened or closed: nothing to answer
    case 20:
    case 21:
        return Answer{std::nullopt, true, {}};
    default:
        return Answer{std::nullopt, false, notAnsweredText(action)};
    }
}

Answer DemoSite::children(const QString& request) {
    // An unreadable request and an unknown folder ID end in the same "No such folder." error.
    const std::optional<qint64> id = param1Id(request);
    const XmlNode folder = id ? folderById(*id) : XmlNode();
    if (folder.isNull())
        return Answer{serverError(QStringLiteral("No such folder.")), true, {}};
    return Answer{Reply{3, oneLevel(folder)}, true, {}};
}

Answer DemoSite::newFolder(const QString& request) {
    const std::optional<qint64> id = param1Id(request);
    XmlNode parent = id ? folderById(*id) : XmlNode();
    if (parent.isNull())
        return Answer{serverError(QStringLiteral("No such folder.")), true, {}};
    const XmlNode root = m_folders.documentElement();
    const QString user = root.attribute(QStringLiteral("CurrentUserID"));
    const bool owner = parent.attribute(QStringLiteral("OwnerID")) == user;
    // Administrators and the folder's owner may always create folders; anyone else needs the
    // kCanCreateFolder bit in the parent's stored AccessType, where a non-numeric value counts as
    // 0.
    if (!m_settings.IsAdmin && !owner &&
        !(parent.attribute(QStringLiteral("AccessType")).toInt() & kCanCreateFolder))
        return Answer{serverError(QStringLiteral("You may not create folders here.")), true, {}};

    XmlNode folder = m_folders.createElement(QStringLiteral("folder"));
    // The ID comes from nextId over every folder in the store, not only those under this parent.
    folder.setAttribute(QStringLiteral("ID"), QString::number(nextId(QStringLiteral("folder"))));
    folder.setAttribute(QStringLiteral("Name"), QStringLiteral("New Folder"));
    folder.setAttribute(QStringLiteral("ParentID"), parent.attribute(QStringLiteral("ID")));
    folder.setAttribute(QStringLiteral("AccessType"), QStringLiteral("4095"));
    folder.setAttribute(QStringLiteral("OwnerID"), user);
    // The folder joins the tree before saving; the reply echoes the new element so the control
    // learns its ID.
    parent.appendChild(folder);
    QString error;
    if (!save(&error))
        return Answer{serverError(error), true, {}};
    return Answer{Reply{6, folder.xml()}, true, {}};
}

// Action 2: a renamed item, or a file with its edited properties. Only what a user may change
// is taken from the request.
Answer DemoSite::changeItem(const QString& request) {
    XmlDocument doc;
    // A request that does not parse leaves a null root, which takes the same error path as an
    // unknown kind or a missing ID.
    doc.loadXML(request);
    const XmlNode changed = doc.documentElement();
    const QString kind = changed.isNull() ? QString() : changed.nodeName();
    const std::optional<qint64> id = changed.isNull() ? std::nullopt : idOf(changed);
    if ((kind != QLatin1String("folder") && kind != QLatin1String("file")) || !id)
        return Answer{serverError(QStringLiteral("The item cannot be changed.")), true, {}};
    XmlNode item = itemById(kind, *id);
    if (item.isNull())
        return Answer{serverError(QStringLiteral("No such item.")), true, {}};
    const QString name = changed.attribute(QStringLiteral("Name"));
    if (changed.hasAttribute(QStringLiteral("Name")) && !plainName(name))
        return Answer{serverError(QStringLiteral("That name cannot be used.")), true, {}};
    // A name another item of the folder has is refused; the control puts the stored name back.
    if (changed.hasAttribute(QStringLiteral("Name")) && !item.parentNode().isNull()) {
        for (const XmlNode& sibling : item.parentNode().childElements()) {
            if (sibling == item || sibling.attribute(QStringLiteral("Name")) != name)
                continue;
            XmlDocument reply;
            XmlNode refusal = reply.createElement(kind);
            refusal.setAttribute(QStringLiteral("ID"), item.attribute(QStringLiteral("ID")));
            refusal.setAttribute(QStringLiteral("Name"), name);
            refusal.setAttribute(QStringLiteral("OldName"), item.attribute(QStringLiteral("Name")));
            refusal.setAttribute(QStringLiteral("ParentID"),
                                 item.attribute(QStringLiteral("ParentID")));
            // A refused folder reports AccessType "99999"; a refused file reports its stored
            // AccessType.
            refusal.setAttribute(QStringLiteral("AccessType"),
                                 kind == QLatin1String("folder")
                                     ? QStringLiteral("99999")
                                     : item.attribute(QStringLiteral("AccessType")));
            reply.appendChild(refusal);
            return Answer{Reply{2, refusal.xml()}, true, {}};
        }
    }
    // The same rule as the control's before a rename: administrators and owners may, anybody
    // else needs the delete right on the item, read from the store (never from the request).
    if (!mayDelete(item)) {
        if (kind != QLatin1String("folder"))
            return Answer{serverError(QStringLiteral("You may not change this file.")), true, {}};
        // A refused folder rename: the control puts the stored name back.
        XmlDocument reply;
        XmlNode refusal = reply.createElement(QStringLiteral("folder"));
        refusal.setAttribute(QStringLiteral("ID"), item.attribute(QStringLiteral("ID")));
        refusal.setAttribute(QStringLiteral("Name"), changed.hasAttribute(QStringLiteral("Name"))
                                                         ? name
                                                         : item.attribute(QStringLiteral("Name")));
        refusal.setAttribute(QStringLiteral("OldName"), item.attribute(QStringLiteral("Name")));
        refusal.setAttribute(QStringLiteral("ParentID"),
                             item.attribute(QStringLiteral("ParentID")));
        refusal.setAttribute(QStringLiteral("AccessType"), QStringLiteral("99999"));
        reply.appendChild(refusal);
        return Answer{Reply{2, refusal.xml()}, true, {}};
    }

    // The order matters: a folder takes only the first entry, Name, while a file takes all seven.
    // Any other attribute in the request, AccessType or OwnerID for example, is ignored.
    static const char* const kFileFields[] = {
        "Name", "Number", "Title", "Description", "XRefID", "RevisionNumber", "RevisionDate"};
    const int fields = kind == QLatin1String("folder") ? 1 : int(std::size(kFileFields));
    for (int i = 0; i < fields; ++i) {
        const QString field = QLatin1String(kFileFields[i]);
        if (changed.hasAttribute(field))
            item.setAttribute(field, changed.attribute(field));
    }
    // The attributes are already changed in m_folders when saving runs, so a failed save still
    // leaves them changed in memory.
    QString error;
    if (!save(&error))
        return Answer{serverError(error), true, {}};
    return Answer{Reply{2, QString()}, true, {}};
}

bool DemoSite::mayDelete(const XmlNode& item) const {
    const QString user = m_folders.documentElement().attribute(QStringLiteral("CurrentUserID"));
    // An empty CurrentUserID makes nobody an owner, even of items with no OwnerID.
    const bool owner = !user.isEmpty() && item.attribute(QStringLiteral("OwnerID")) == user;
    return m_settings.IsAdmin || owner ||
           (item.attribute(QStringLiteral("AccessType")).toInt() & kCanDelete);
}

XmlNode DemoSite::requestedItem(const XmlNode& element) const {
    // Turns one request element into the stored item of the same kind and ID, or a null node for
    // any other element name or a missing ID.
    const QString kind = element.nodeName();
    const std::optional<qint64> id = idOf(element);
    if ((kind != QLatin1String("folder") && kind != QLatin1String("file")) || !id)
        return XmlNode();
    return itemById(kind, *id);
}

// Actions 1 and 25: the items of a DeletedNodes document leave the store, folders with all they
// hold. An item the user may not delete comes back with "Error", and then nothing is deleted.
Answer DemoSite::deleteItems(int32_t action, const QString& request) {
    QString text = request.trimmed();
    // Action 1 requires the "Param1=" prefix and cuts its 7 characters; action 25 sends the
    // DeletedNodes XML bare.
    if (action == 1) {
        if (!text.startsWith(QLatin1String("Param1=")))
            return Answer{serverError(QStringLiteral("The request cannot be read.")), true, {}};
        text = text.mid(7);
    }
    XmlDocument doc;
    if (!doc.loadXML(text) || doc.documentElement().nodeName() != QLatin1String("DeletedNodes"))
        return Answer{serverError(QStringLiteral("The request cannot be read.")), true, {}};
    QList<XmlNode> items;
    // Every requested element is resolved before anything else, so one unknown item aborts the
    // request with nothing changed.
    for (const XmlNode& e : doc.documentElement().childElements()) {
        const XmlNode item = requestedItem(e);
        if (item.isNull())
            return Answer{serverError(QStringLiteral("No such item.")), true, {}};
        items.append(item);
    }
    // A file is linked while the page's linked-file set holds it or a file that stays names it
    // as a reference; a folder while it holds a linked file. Linked items are not deleted.
    QSet<qint64> leaving;
    const auto filesIn = [](const XmlNode& item) {
        return item.elementsByTagName(QStringLiteral("file")); // the item itself when a file
    };
    // Collects every file inside any requested item, so references among files that leave together
    // do not count as links.
    for (const XmlNode& item : items)
        for (const XmlNode& file : filesIn(item))
            if (const auto id = idOf(file))
                leaving.insert(*id);
    QSet<qint64> linked;
    for (const qint64 id : linkedFileIds())
        linked.insert(id);
    // Each file that stays may name others in XRefID as a semicolon-separated list; parts that are
    // not numbers are skipped. Example: "12; 15;x" marks files 12 and 15 as linked.
    for (const XmlNode& file : m_folders.getElementsByTagName(QStringLiteral("file"))) {
        const auto id = idOf(file);
        if (!id || leaving.contains(*id))
            continue;
        for (const QString& ref :
             file.attribute(QStringLiteral("XRefID")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 n = ref.trimmed().toLongLong(&ok);
            if (ok)
                linked.insert(n);
        }
    }
    const auto isLinked = [&](const XmlNode& item) {
        for (const XmlNode& file : filesIn(item))
            if (const auto id = idOf(file); id && linked.contains(*id))
                return true;
        return false;
    };
    XmlDocument reply;
    XmlNode deleted = reply.appendChild(reply.createElement(QStringLiteral("DeletedNodes")));
    bool refused = false;
    // Indexes line up with items because both come from the same childElements in the same order.
    const QList<XmlNode> requested = doc.documentElement().childElements();
    for (int i = 0; i < items.size(); ++i) {
        const XmlNode& item = items[i];
        XmlNode out = reply.createElement(item.nodeName());
        // The reply names each item by whichever of these identifying attributes the stored item
        // has, plus the requested DeletionMode.
        for (const char* name : {"ID", "Name", "GUID", "TNGUID"})
            if (item.hasAttribute(QLatin1String(name)))
                out.setAttribute(QLatin1String(name), item.attribute(QLatin1String(name)));
        if (requested[i].hasAttribute(QStringLiteral("DeletionMode")))
            out.setAttribute(QStringLiteral("DeletionMode"),
                             requested[i].attribute(QStringLiteral("DeletionMode")));
        // A linked item is marked IsLinked ahead of any rights check. The loop runs on after a
        // refusal, so the reply lists every item with its mark.
        if (isLinked(item)) {
            out.setAttribute(QStringLiteral("IsLinked"), QStringLiteral("1"));
            refused = true;
        } else if (!mayDelete(item)) {
            out.setAttribute(QStringLiteral("Error"), QStringLiteral("Access denied"));
            refused = true;
        }
        deleted.appendChild(out);
    }
    // All or nothing: a single refused item leaves the whole store unchanged, though the reply
    // still carries the marked list.
    if (!refused) {
        // Under version control a file deleted with mode "0" goes to its folder's deleted
        // files, from which it can be recovered.
        for (int i = 0; i < items.size(); ++i) {
            XmlNode item = items[i];
            // An item whose parent is null by now, such as one listed twice, is skipped.
            if (item.parentNode().isNull())
                continue;
            // Only a file whose request says DeletionMode "0" is moved aside under version
            // control; folders and every other mode are removed outright.
            if (versionControl() && item.nodeName() == QLatin1String("file") &&
                requested[i].attribute(QStringLiteral("DeletionMode")) == QLatin1String("0"))
                keepDeleted(item);
            else
                item.parentNode().removeChild(item);
        }
        QString error;
        // Deletion can change more than the folder tree, so saveAll is used here rather than save.
        if (!saveAll(&error))
            return Answer{serverError(error), true, {}};
    }
    // The reply carries the action number it was asked with, 1 or 25.
    return Answer{Reply{action, deleted.xml()}, true, {}};
}

// Action 10: the items move under the target folder; the files they replace are named back, to
// be deleted with action 25. A folder never moves under itself.
Answer DemoSite::moveItems(const QString& request) {
    XmlDocument doc;
    const QString text = request.trimmed();
    // The root of the request, after its 7-character "Param1=" prefix, must be the target folder,
    // with the items to move and any FileToDelete entries as its children.
    if (!text.startsWith(QLatin1String("Param1=")) || !doc.loadXML(text.mid(7)) ||
        doc.documentElement().nodeName() != QLatin1String("folder"))
        return Answer{serverError(QStringLiteral("The request cannot be read.")), true, {}};
    XmlNode target = requestedItem(doc.documentElement());
    if (target.isNull())
        return Answer{serverError(QStringLiteral("No such folder.")), true, {}};
    XmlDocument reply;
    // The answer begins as a copy of the request's root without children; only FileToDelete
    // entries are added to it.
    XmlNode answer = reply.appendChild(reply.importNode(doc.documentElement(), false));
    QList<XmlNode> moving;
    for (const XmlNode& e : doc.documentElement().childElements()) {
        // A replaced file is looked up only to echo its stored ID and GUID; it stays in place here
        // and is left to a later action 25.
        if (e.nodeName() == QLatin1String("FileToDelete")) {
            const std::optional<qint64> id = idOf(e);
            const XmlNode replaced = id ? itemById(QStringLiteral("file"), *id) : XmlNode();
            if (replaced.isNull())
                return Answer{serverError(QStringLiteral("No such item.")), true, {}};
            XmlNode out = reply.createElement(QStringLiteral("FileToDelete"));
            out.setAttribute(QStringLiteral("ID"), replaced.attribute(QStringLiteral("ID")));
            out.setAttribute(QStringLiteral("GUID"), replaced.attribute(QStringLiteral("GUID")));
            answer.appendChild(out);
            continue;
        }
        const XmlNode item = requestedItem(e);
        if (item.isNull())
            return Answer{serverError(QStringLiteral("No such item.")), true, {}};
        // Walks from the target up to the root. Meeting the item means the target is the item
        // itself or lies inside it, which would detach the subtree from the tree.
        for (XmlNode up = target; !up.isNull(); up = up.parentNode())
            if (up == item)
                return Answer{
                    serverError(QStringLiteral("A folder cannot move into itself.")), true, {}};
        // Rights are checked item by item while nothing has moved yet, so the first refusal aborts
        // the whole move.
        if (!mayDelete(item))
            return Answer{serverError(QStringLiteral("You may not move ") +
                                      item.attribute(QStringLiteral("Name")) + QStringLiteral(".")),
                          true,
                          {}};
        moving.append(item);
    }
    // Moves start only after every item has passed; each one's ParentID is rewritten to match its
    // new parent element.
    for (XmlNode item : moving) {
        item.parentNode().removeChild(item);
        item.setAttribute(QStringLiteral("ParentID"), target.attribute(QStringLiteral("ID")));
        target.appendChild(item);
    }
    QString error;
    if (!save(&error))
        return Answer{serverError(error), true, {}};
    return Answer{Reply{10, answer.xml()}, true, {}};
}

} // namespace demosite
