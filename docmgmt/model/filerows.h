#pragma once

#include "docmgmt/model/folderdocument.h"
#include "platform/automation/vberror.h"
#include "platform/core/listrowdata.h"
#include "platform/xml/xmldom.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The file list's pure half: the rows of a listing, which files a folder lists, and the sort by
// a column. Raises VbError as the listing reports it; nothing here touches a widget.

// What every file row of one listing is built from: read once per listing, not once per row.
struct FileRowContext {
    bool vcOn = false;
    QString fileText;         // "DM.File"
    QString netLinkText;      // "DM.NetLink"
    QString checkedOutToText; // "DM.VC.CheckedOutTo"
    // The user list: the first UserName of each UserID text, and the entries whose UserID is the
    // current user's identifier as a number, in list order (UserID text, UserName).
    QHash<QString, QString> userNames;
    QList<QPair<QString, QString>> currentUserEntries;

    // Reads the user list text (a "UserList" of "User" elements); an empty or unreadable text
    // gives no entries.
    void readUserList(const QString& userListXml, int32_t currentUserId);

    bool operator==(const FileRowContext&) const = default;
};

// What building the row of a file owned by userId does to currentUserName: the current user's
// last entry under another id names the current user.
void noteCurrentUser(const FileRowContext& context, const QString& userId,
                     QString& currentUserName);

// The row of a "file" element: key "FI" + ID, text Name, tag AccessType, icons, blue text for a
// web link, the checked-out tool tip under version control, and the sub-items in their fixed
// order with their tags. Raises VbError where the element lacks an attribute the row reads or
// holds a value of the wrong form. Looking up the owner sets currentUserName as the user list's
// entries for the current user say.
ListRowData fileRowData(const XmlNode& file, const FileRowContext& context,
                        QString& currentUserName);

// Whether a file element is shown in a listing: IsUploaded "True", or "False" for a web link.
// Raises VbError when IsUploaded is missing.
bool isListedFile(const XmlNode& file);

// The elements being sorted with their keys, read once: for the attribute "Size" (exactly) its
// text as a 32-bit integer, for any other attribute its text in upper case. An element that
// cannot give its key keeps the error that reading it raises, and raises it whenever it is
// compared, as reading the attribute at that comparison would. 1-based: entry 0 is unused.
class NodeSortArray {
public:
    struct Entry {
        XmlNode node;
        qint32 origin = 0; // its 0-based place in the list the array was made from
        bool numeric = false;
        int32_t number = 0;
        QString text;
        std::optional<VbError> error;
    };

    NodeSortArray(const QList<XmlNode>& nodes, const QString& sortBy);

    qint32 upper() const { return qint32(m_entries.size()) - 1; }
    Entry& at(qint32 index) { return m_entries[size_t(index)]; }
    void swap(qint32 a, qint32 b) { std::swap(m_entries[size_t(a)], m_entries[size_t(b)]); }
    QList<XmlNode> nodes() const; // entries 1 to upper, in their order now

    // Negative, 0 or positive as a's key compares with b's; raises a's kept error, then b's.
    static int compare(const Entry& a, const Entry& b);

private:
    std::vector<Entry> m_entries;
};

// The quicksort of the range l..r: the pivot is the element at (l + r) \ 2 when the range's
// sort begins; any order but 0 sorts ascending. Each range (and each sub-range it recurses into)
// runs under the trap it is given, so an error ends that range's sort only, keeping the order
// reached; the ranges it had not begun are not sorted.
using SortTrap = std::function<void(const std::function<void()>& body)>;
void quickSortNodes(NodeSortArray& array, qint32 l, qint32 r, qint16 order, const SortTrap& trap);

// The listed folder's files in document order: every file element whose ParentID names the
// folder, wherever it stands, and the files inside the folder's element whose ParentID is
// missing or no number (listing them reports that). Files of other folders are left alone:
// they are neither sorted nor read further. The document's index of files by folder spares the
// scan of every file element.
QList<XmlNode> folderFiles(const FolderDocument& folders, int32_t folderId);

// Whether a file of folderFiles gets a row: it is listed (isListedFile) and its ParentID reads
// as the folder's number. Raises VbError for a missing attribute or a ParentID that is no number.
bool listsInFolder(const XmlNode& file, int32_t folderId);

// The attribute a column sorts by: the "Revision" column shows the element's "RevisionNumber".
QString sortAttributeOf(const QString& columnKey);

// The column sort's memory: each column click flips the order, the first click sorting
// ascending (1 ascending, 0 descending).
class ColumnSortMemory {
public:
    qint16 flip() {
        m_order = m_order == 1 ? 0 : 1;
        return m_order;
    }
    qint16 order() const { return m_order; }

private:
    qint16 m_order = 0;
};
