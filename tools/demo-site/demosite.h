#pragma once

#include "platform/xml/xmldom.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

// A small stand-in for the site's page and the web server behind it: a store of folders and
// files kept in one folder on disk, answering the document-management control's requests as the
// server would. No widgets; the page host drives it.
//
// The store's folder holds:
//   demo-site.json  the marker (what makes a folder a store) and the page's settings
//   folders.xml     the whole folder tree: the root "folder" with the session attributes and
//                   every folder and file below it
//   language.xml    the English texts of every key the control, its dialogs and the viewer use
//   users.xml       the user list
// Every change a request makes (a new folder, a name) is written back to folders.xml at once,
// so it survives a restart.
namespace demosite {

inline constexpr const char* kMarkerFile = "demo-site.json";
inline constexpr const char* kFoldersFile = "folders.xml";
inline constexpr const char* kLanguageFile = "language.xml";
inline constexpr const char* kUsersFile = "users.xml";
// The viewer's markups, per file: <redlines><file ID="n"><Redline .../>...</file></redlines>.
// Absent until the first markup is saved.
inline constexpr const char* kRedlinesFile = "redlines.xml";
// The earlier versions of files: <history><file ID="n"><Version VersionNumber GUID UserID
// UploadDate Number RevisionNumber RevisionDate Comment TNGUID FileSize IsLinked/>...</file>
// </history>, the oldest version first; the current version is the file's own element.
inline constexpr const char* kHistoryFile = "history.xml";
// The files deleted from each folder, whole file elements, to be recovered or purged:
// <deleted><folder ID="n"><file .../>...</folder></deleted>.
inline constexpr const char* kDeletedFile = "deleted.xml";
// The permission entries of every item: <permissions><folder ID="n"> or <file ID="n"> holding
// <Group GroupID="all" or a number AccessType/> and <User UserID AccessType/>.
inline constexpr const char* kPermissionsFile = "permissions.xml";
// The files' bodies, each named by its object name (32 hexadecimal digits), as the web server
// serves them.
inline constexpr const char* kBodiesFolder = "bodies";

// Whether the folder holds a store (its marker file is there).
bool isSite(const QString& dir);

// The marker's "format": 2 since every stored file has a body in the bodies folder, 3 since the
// store keeps earlier versions, deleted files and permission entries, 4 since every drawable file
// has a thumbnail in the bodies folder too, 5 since the drawings' thumbnails show every line on
// their black.
inline constexpr int kStoreFormat = 5;
// The format a store's marker names (0 when it names none or cannot be read).
int storeFormat(const QString& dir);

// Writes a sample store into the folder (created when absent), replacing the store's files and
// its bodies folder (one body per file, under its object name). The content depends on nothing
// but this code: two runs give the same bytes. False, with the
// reason in error, when a file cannot be written.
bool generate(const QString& dir, QString* error = nullptr);

// The English language XML with every key the control, its dialogs and the viewer look up.
QString englishLanguageXml();
// Writes the store's language.xml anew with those texts when it holds others (a store written
// by an earlier build), so that a kept store reads as the program's texts; nothing else of the
// store changes. False, with the reason in error, when the file cannot be written.
bool refreshLanguage(const QString& dir, QString* error = nullptr);

struct Reply {
    int32_t code = 0;
    QString data;
};

// What the site does with one request: a reply to hand to the control, nothing (a request that
// only informs, such as an error report; its note, when any, goes to the status line), or "not
// answered" with a note naming the action.
struct Answer {
    std::optional<Reply> reply;
    bool answered = true;
    QString note;
};

// The page's settings for the control, kept in the marker file.
struct PageSettings {
    QString VCState = QStringLiteral("Yes");
    bool IsAdmin = false;
    // The web server of the files' bodies (services.sh serves them on loopback; the port comes
    // from DOCSTORE_HTTP_PORT).
    QString ServerPath = QStringLiteral("127.0.0.1/docstore/");
    // The display mode ("Mode" of the full load's root) when the page sets one; the store's own
    // otherwise.
    QString Mode;
};

// Keeps a display mode (0 to 3) in the store's page settings; false, with the reason in error,
// when the marker cannot be written.
bool setDisplayMode(const QString& dir, int mode, QString* error = nullptr);
// Keeps one page setting ("Mode", "VCState" as "Yes" or "No", "IsAdmin" as true or false) in the
// store's marker, until it is set again or the store is written anew.
bool setPageSetting(const QString& dir, const QString& name, const QJsonValue& value,
                    QString* error = nullptr);

class DemoSite {
public:
    // Reads a store; false, with the reason in error, when a file is missing or does not parse.
    bool load(const QString& dir, QString* error = nullptr);

    const PageSettings& settings() const { return m_settings; }
    QString languageXml() const { return m_language; }
    QString userListXml() const { return m_users; }
    // The folder XML of a full load: the root with its session attributes and its direct
    // children, child folders without their content (one level, as the page delivers it).
    QString fullLoad() const;
    // The linked-file set kept from the last action 15, as the control's linked-file text, each
    // file's upload date written as the file list shows it (the general date of the default
    // locale).
    QString linkedFilesXml() const;
    // The ids of that set; in the image-link mode (3), before any set was kept, the sample's
    // first picture.
    QList<qint64> linkedFileIds() const;
    // The whole store's folder XML as it stands.
    QString storeXml() const { return m_folders.xml(); }

    // Answers one request of the control (action code and request text).
    Answer answer(int32_t action, const QString& request);
    // The stored markups of a file as the open reply carries them: a "RedLines" document of its
    // "Redline" elements, FileID on the root.
    QString redlinesOf(qint64 fileId) const;
    // The number the page hands out next ("RL-G-0001", counting on from the highest stored).
    QString nextSequentialNumber() const;

private:
    XmlNode folderById(qint64 id) const;
    XmlNode itemById(const QString& kind, qint64 id) const;
    // The folder's element with its direct children, child folders without their content.
    QString oneLevel(const XmlNode& folder) const;
    qint64 nextId(const QString& kind) const;
    // The band's rights of the image-link mode (3) as "CanAddLink" and "CanRemoveLink": Add
    // while no image is linked, Remove while one is. Nullopt in the other modes, whose rights
    // are the store's own.
    std::optional<std::pair<bool, bool>> imageLinkRights() const;
    bool save(QString* error) const;
    Reply serverError(const QString& text) const;

    Answer children(const QString& request);
    Answer newFolder(const QString& request);
    Answer changeItem(const QString& request);
    // Action 12 (a viewer's save or refresh) and action 14 (its deletion of stored markups).
    Answer saveRedlines(const QString& request);
    Answer deleteRedlines(const QString& request);
    XmlNode redlineFile(qint64 fileId, bool create);
    bool saveRedlineStore(QString* error) const;
    // Version control and the item commands answered from the store (demoversions.cpp).
    Answer checkOut(const QString& request, bool undo);
    Answer itemNote(int32_t action, const QString& request);
    Answer crossReferences(const QString& request);
    Answer storeProxyUser(const QString& request);
    Answer find(const QString& request);
    Answer nextFindPage(const QString& request);
    QString findPage(qsizetype from) const;
    Answer storeWebLink(const QString& request);
    Answer keepLinkedFiles(const QString& request);
    Answer deleteItems(int32_t action, const QString& request);
    // Earlier versions, deleted files and permissions (sitehistory.cpp).
    Answer history(const QString& request);
    Answer deleteVersions(const QString& request);
    Answer openVersion(const QString& request);
    Answer deletedFiles(const QString& request);
    Answer recoverFiles(const QString& request);
    Answer purgeFiles(const QString& request);
    Answer itemPermissions(const QString& request);
    Answer changePermissions(const QString& request);
    Answer checkIn(const XmlNode& newFile, const XmlNode& asked);
    // The history reply of a file: its current version first, then the earlier ones, newest
    // first.
    QString historyOf(const XmlNode& file) const;
    XmlNode historyFile(qint64 fileId, bool create);
    XmlNode deletedFolder(qint64 folderId, bool create);
    XmlNode permissionEntry(const XmlNode& item, bool create);
    // The current user's mask on an item from its permission entries: the user's own entry,
    // else the user's group's, else the all-users group's; nullopt when none applies.
    std::optional<int32_t> effectiveMask(const XmlNode& entry) const;
    // The first line of the "OpenFile" reply for a file at one of its versions.
    QString openReply(const XmlNode& file, const QString& guid, const QString& version) const;
    // Moves a file element into its folder's deleted list.
    void keepDeleted(const XmlNode& file);
    bool saveAll(QString* error) const;
    // The upload, download and open roads (sitetransfers.cpp).
    Answer storeNewFile(const QString& request);
    Answer storeThumbnails(const QString& request);
    Answer storeWorkingFolders(const QString& request);
    Answer confirmDownload(const QString& request);
    Answer openFile(const QString& request);
    bool versionControl() const;
    QString currentUser() const;
    // Administrators and owners may; anybody else needs the right's bit on the item.
    bool hasRight(const XmlNode& item, int32_t bit) const;
    // Whether a body named by the object name arrived in the store's bodies folder.
    bool bodyArrived(const QString& guid) const;
    QString bodyPath(const QString& guid) const;
    QString userAttribute(const QString& userId, const char* attribute) const;
    Answer moveItems(const QString& request);
    // Whether the current user may delete (and so rename or move) the item.
    bool mayDelete(const XmlNode& item) const;
    // A stored item named by a request element: "file" or "folder" with an integer "ID".
    XmlNode requestedItem(const XmlNode& element) const;

    QString m_dir;
    PageSettings m_settings;
    QString m_language;
    QString m_users;
    XmlDocument m_folders;
    XmlDocument m_redlines;
    XmlDocument m_history;
    XmlDocument m_deleted;
    XmlDocument m_permissions;
    XmlDocument m_findDoc;     // makes the result items
    QStringList m_findResults; // the last search's items, as texts
};

// The site's reply to a store request (action 5), whichever form it came in: the root's
// "Replace" and "Mode", then the list element holding the stored file records.
QString storeReply(const QString& replace, const QString& mode, const QString& listName,
                   const QList<XmlNode>& files);

// The text of an action the site cannot answer yet, as the host shows it.
QString notAnsweredText(int32_t action);

} // namespace demosite
