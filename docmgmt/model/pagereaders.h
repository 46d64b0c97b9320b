#pragma once

#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The readers of the page's other texts: the permissions reply and the permissions form's answer,
// the download answers, the found items, the linked files, a recovered item and the user list.
// Like the reply readers (replyreaders.h) each parses a text and returns plain values; a text
// that fails a check raises VbError with the number the control reports. A reader whose items
// are shown one after another returns the items before the first that fails, with the error
// that one raises: the control shows those, then raises it.

// An attribute an element must carry: a missing one reads as Null, which no conversion accepts,
// and raises error 94 ("Invalid use of Null").
QString attributeRequired(const XmlNode& e, const QString& name);

// The permissions reply (reply 4): its root names the item, a "file" or any other element for a
// folder, by the root's "ID" as given. A text that does not parse raises error 91.
struct PermissionsReply {
    bool file = false;
    QString id;
};
PermissionsReply readPermissionsReply(const QString& text);

// The permissions form's whole answer: the item (a root named "file" in any case, else a folder)
// and the entries that may set the user's rights, as given. A text that does not parse raises
// error 91.
struct SecurityEntry {
    QString id;
    QString accessType;
};
struct SecurityAnswer {
    bool file = false;
    QString id;
    QList<SecurityEntry> groups; // every "Group" element, in document order
    QList<SecurityEntry> users;  // every "User" element, in document order
};
SecurityAnswer readSecurityAnswer(const QString& text);
// The masks that apply to the user, in the order they are set (later ones win): everyone's
// ("GroupID" "all"), the user's group's, then the user's own. A group id that is not a 32-bit
// integer is no group of the user's; a user id that is not one raises error 13.
QStringList securityMasks(const SecurityAnswer& answer, int32_t userId, int32_t groupId);

// The answer to a download request (reply 33): the OpenFile reply itself (its characters two to
// nine are "OpenFile"), or the go-ahead of a download to show.
bool isOpenFileAnswer(const QString& text);
// The stored object of an OpenFile reply as received ("chr(*)" stands for an apostrophe): its
// root's "FileGUID"; "" when the text does not parse.
QString openFileObject(const QString& received);

// The page's report of a failed download: "404" (not on the server) or "407" (the proxy's
// refusal) as the root's first child's text, with the first "Description" text for a refusal.
struct DownloadError {
    enum class Kind { NotOnServer, ProxyRefused, Other };
    Kind kind = Kind::Other;
    QString description; // ProxyRefused: "" when the report has none
};
DownloadError readDownloadError(const QString& text);

// The found items (replies 35 and 36, and the sort's result): every "Item", in document order,
// and the root's "Total" and "Left" as given. An item without one of its six attributes stops
// the items with error 94.
struct FoundItem {
    QString type;
    QString name;
    QString path;
    QString idPath;
    QString id;
    QString itemId;
};
struct FoundItems {
    QList<FoundItem> items;
    std::optional<VbError> error;
    std::optional<QString> total;
    std::optional<QString> left;
};
// The text as received ("chr(*)" stands for an apostrophe); a text that does not parse raises
// error 91.
FoundItems readFoundItems(const QString& received);
FoundItems readFoundItems(const XmlDocument& doc);

// The linked files the page sets ("XMLLinkedFiles"): every "file" element, in document order. A
// missing attribute stops the files with error 94; a size that is not a number with error 13 (or
// 6). A web link (type "URL") carries its name, access type, id and type only; with version
// control a file carries its revision, title, description, upload date and number too. A text
// that does not parse lists no file.
struct LinkedFile {
    QString name;
    QString accessType;
    QString id;
    QString type;
    bool webLink = false;
    QString size;
    double bytes = 0;
    QString tnGuid;
    QString guid;
    QString revision;
    QString title;
    QString description;
    QString uploadDate;
    QString number;
};
struct LinkedFileList {
    QList<LinkedFile> files;
    std::optional<VbError> error;
};
LinkedFileList readLinkedFiles(const QString& text, bool versionControl);

// A recovered item the page hands back: the element (its own document) and its "ParentID" as
// given. A text that does not parse raises error 91.
struct RecoveredItem {
    XmlDocument item;
    QString parentId;
};
RecoveredItem readRecoveredItem(const QString& text);

// The page's user list ("XMLUserList"): every "User" element, in document order, with its
// "UserID" and "UserName" as given and where it stands. A text that does not parse lists no
// user. Each caller picks the users and matches their ids by its own rule.
struct UserEntry {
    QString id;
    QString name;
    bool inUserList = false; // its parent element is named "UserList"
    // The path "//UserList/User" selects it: it and that parent are of no namespace.
    bool onListPath = false;
};
QList<UserEntry> readUserEntries(const QString& text);
