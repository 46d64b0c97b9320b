#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The page's texts that the history, deleted-files and picker windows read, and the requests the
// two version-control windows write. No widgets: the windows show what these give.

// One "Item" of a VersionHistory text, its attributes as they stand ("" when missing).
struct HistoryVersion {
    QString guid, versionNumber, userName, uploadDate, number, revisionNumber, revisionDate,
        comment, tnguid, fileSize, isLinked;
};

struct VersionHistory {
    bool parsed = false;
    QString fileName; // of the root element
    QString id;
    QList<HistoryVersion> versions; // every "Item" element, in document order
};

// A text that does not parse gives parsed false and nothing else.
VersionHistory readVersionHistory(const QString& text);

struct DeletedFile {
    QString fileName, id, accessType;
};

struct DeletedFileList {
    bool parsed = false;
    QString folderID;         // of the root element
    QList<DeletedFile> files; // every "File" element, in document order
};

DeletedFileList readDeletedFileList(const QString& text);

// A candidate of the user and group picker, in the picker's row format.
struct UserCandidate {
    QString key;  // "group" & GroupID or "user" & UserID
    QString text; // GroupName or UserName
    QString icon; // "group" or "user"
    QString tag;  // "usersgroup" & UsersGroup for users, "" for groups
};

// The groups, then the users, of a User list text ("Group" and "User" elements wherever they
// stand, each kind in document order), without users named exactly "Admin". A text that does not
// parse, or an empty one, gives none. The all-users row is the picker's own.
QList<UserCandidate> readUserList(const QString& text);

// The history deletion request: <File Complete="1|0" ID="..."><Version Number="..."/>...</File>,
// one Version per non-empty number in the order given.
QString historyDeleteRequest(bool complete, const QString& fileID,
                             const QStringList& versionNumbers);

// <Recover FolderID = "..."><File Name="..." Overwrite="0" ID="..."/>...</Recover>
struct RecoverEntry {
    QString name, id;
};
QString recoverRequest(const QString& folderID, const QList<RecoverEntry>& files);

// <DeletedNodes FolderID = "..."><file DeletionMode="1" ID="..."/>...</DeletedNodes>
QString purgeRequest(const QString& folderID, const QStringList& fileIDs);
