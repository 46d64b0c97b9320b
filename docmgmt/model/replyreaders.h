#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The readers of the page's replies and of the texts the control takes from the server: each
// parses a text, checks what it must before anything in it is used, and returns a plain value
// for the control to apply. A text that fails a check raises VbError with the number the control
// reports (it calls the readers inside its trap).

// A whole number written in decimal that fits 32 bits (blanks around it allowed), else nothing.
// Ids from a reply are read this way before any look-up.
std::optional<int32_t> strictInt32(const QString& text);
// As strictInt32; a text that is not such a number raises error 13.
int32_t requireInt32(const QString& text);

// The page's report of a server error (reply -1): the text to show when the first "Error"
// element's "ID" is "1" (the text of the whole reply), nothing for another id. A reply without
// an "Error" element raises error 91; one whose first "Error" has no "ID" raises error 94.
std::optional<QString> readServerError(const QString& text);

// The page's refusal of a rename (reply 2): the item and the names to put back. "ID" and
// "ParentID" must be 32-bit decimal integers (blanks around allowed; the texts are kept as
// given), else error 13; a text without a root element raises error 91.
struct RenameRefusal {
    bool file = false; // a "file" element; any other is a folder
    QString id;
    QString parentId;
    QString oldName;
    QString name; // the name refused
    // "AccessType" 99999: the folder's element and its row take the old name back too.
    bool folderElementRenamed = false;
};
RenameRefusal readRenameRefusal(const QString& text);

// The reply to a paste (reply 10): the files the move replaced, each "FileToDelete" element's
// "ID" and "GUID" as given, in document order. A text that does not parse names none.
struct ReplacedFile {
    QString id;
    QString guid;
};
QList<ReplacedFile> readPasteReply(const QString& text);

// The page's answer to a delete (replies 1 and 25): whether the delete stops, and the files it
// names. It stops for a root with "IsLinked" "1"; or, when the root holds anything, for the first
// "file" that is linked ("IsLinked" "1") or refused (no "IsLinked" and a non-empty "Error"), its
// id leaving the pending items; else for the linked "folder" elements below the root (every one
// up to the first with an "Error" and no "IsLinked", their ids leaving the pending items); else
// for that first folder when its error is not empty. A text without a root element raises
// error 91.
struct DeleteReply {
    enum class Stop { None, LinkedRoot, LinkedFile, RefusedFile, LinkedFolder, RefusedFolder };
    struct File {
        std::optional<QString> id;
        bool destroyed = false; // "DeletionMode" given and not "0"
        QStringList objects;    // the non-empty "GUID" and "TNGUID", in that order
    };
    Stop stop = Stop::None;
    bool holdsItems = false; // the root has child nodes
    QStringList unpendedIds;
    QString refusedName; // RefusedFile, RefusedFolder
    QList<File> files;   // every "file" element, in document order
};
DeleteReply readDeleteReply(const QString& text);

// The text between the quotes that follow `name` in `text` (a window handle after
// "frmViewerHnd="); "" when the name is absent, the closing quote is missing or lies beyond the
// 16-bit positions a page's text is searched in.
QString valueAfterName(const QString& text, const QString& name);

// The answer to saved redlines (reply 12). 'CloseViewer="1"' closes a viewer window: the one
// whose handle follows "frmViewerHnd=", when that is a number; "1" asks for nothing; any other
// text is redlines for the viewer windows of their file.
struct RedlineSaveAnswer {
    enum class Kind { CloseViewer, Nothing, Redlines };
    Kind kind = Kind::Redlines;
    std::optional<QString> handle; // CloseViewer: the window to close
};
RedlineSaveAnswer readRedlineSaveAnswer(const QString& text);

// The file of redlines for the viewer windows (reply 14, and reply 12's redlines): the root's
// "FileID", nothing when it has none. A text that does not parse raises error 91.
std::optional<QString> readRedlinesFileId(const QString& text);

// The properties reply: the file whose cross-references it lists. A "FileID" that is not a
// 32-bit integer raises error 13.
struct PropertiesReply {
    int32_t fileId = 0;
};
PropertiesReply readPropertiesReply(const QString& text);

// The check-out and undo replies: every "file" element, in order, with its "ID" and "WF". A text
// that does not parse names no file.
struct CheckOutFile {
    QString id;
    QString wf;
};
QList<CheckOutFile> readCheckOutReply(const QString& text);

// The "CheckedIn" element of a check-in's store reply. Its last "file" element holds the values
// (one file per upload request). A text that does not parse, or has no "file", raises error 91;
// a "KeepCheckedOut" that is not a number raises error 13.
struct CheckedIn {
    bool keepCheckedOut = false;
    QString id;
    QString uploadDate;
    QString nextVersion;
    QString revisionNumber;
    QString guid;
    QString tnGuid;
    // The new version's "Size" in bytes as the store gives it; none when the store omits it.
    std::optional<QString> size;
};
CheckedIn readCheckedIn(const QString& text);

// The purge reply: the folder whose deleted files are asked for again and the stored objects of
// the purged files. A reply without a "File" element raises error 9.
struct PurgeReply {
    QString folderId;
    QStringList fileGuids;
};
PurgeReply readPurgeReply(const QString& text);

// The recover reply's four children: the folder shown again (its first child's "ID", when it
// has one), the recovered items (the elements' texts), the folders to list again (keys; a bare
// identifier "7" is taken as "ID7") and the conflicts (the elements' texts). Fewer than four
// children raise error 91. A folder that is neither ends the keys there and is marked refused:
// the control lists the folders before it again, then reports error 5.
struct RecoverReply {
    std::optional<QString> shownFolderId;
    QStringList recovered;
    QStringList reloadKeys;
    bool refusedFolder = false;
    QStringList conflicts;
};
RecoverReply readRecoverReply(const QString& text);

// A conflict of the recover reply: the deleted files whose names active files hold. The user is
// asked about each "File" element in document order, by its "Name". A text that does not parse
// raises error 91.
QStringList readRecoverConflict(const QString& text);
// The recover request written from a conflict and the user's answers, one per file of
// readRecoverConflict in its order (a missing answer is "no"): each file to overwrite gets
// "Overwrite" "1", the others leave the element with what they hold. Nothing when no file is
// overwritten. A text that does not parse raises error 91.
std::optional<QString> writeRecoverRequest(const QString& conflict, const QList<bool>& overwrite);

// The OpenFile reply (the text as received; "chr(*)" stands for an apostrophe). Everything that
// becomes a path or a key is checked: "VersionNumber" a whole number of digits (else error 13),
// "FileGUID" and each reference's "FileGUID" a server object name, each reference's "FileName"
// a plain file name that is not one (else error 52), "FileID" a 32-bit integer in its decimal
// text (else error 13); a reference without its name or object raises error 94. Another root, or
// a text that does not parse, raises error 91.
struct OpenFileXref {
    QString name;
    QString guid;
};
struct OpenFileReply {
    QString versionNumber;
    QString fileGuid;
    QString fileId;
    QString fileName;
    QString userName;
    QString contactId;
    // "Xref": references the server holds; "XrefFile": named references it does not.
    QList<OpenFileXref> xrefs;
    QStringList missingXrefs;
};
OpenFileReply readOpenFileReply(const QString& received);

// The store reply to a new file. The stored list is the root's first child when it is
// "NewFile" or "NewFiles" (its text, else empty); "Replace" is absent when the root has none; a
// web link is a stored list whose first file is of type "URL"; the check-in element is there in
// mode "1" (empty when the reply has none). A text that does not parse raises error 91.
struct StoreReply {
    QString storedText;
    std::optional<QString> replace;
    bool replacedFiles = false;
    bool webLink = false;
    std::optional<QString> checkedIn;
};
StoreReply readStoreReply(const QString& text);

// The thumbnails request of the upload wizard: the text up to its first CR LF. A text without
// one raises error 5.
QString cutThumbnailsRequest(const QString& text);
