#pragma once

#include "docmgmt/control/filelistrows.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/xml/xmldom.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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
};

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

// The file list's rows as the node updates see them, over the control's list. File rows are
// built again through the same row builder the listing uses.
class KeyedFileListRows : public FileListRows {
public:
    KeyedFileListRows(KeyedList& list, std::function<ListRowData(const XmlNode&)> buildFileRow)
        : m_list(list), m_build(std::move(buildFileRow)) {}

    int count() const override;
    QString text(int row) const override;
    QString key(int row) const override;
    bool hasSubItems(int row) const override;
    QString subItemText(int row, const QString& subKey) const override;
    QString subItemTag(int row, const QString& subKey) const override;
    QStringList shownNames() const override;
    void removeRow(int row) override;
    int addFolderRow(const QString& key, const QString& text, const QString& tag) override;
    void setText(int row, const QString& text) override;
    void selectAndFocus(int row) override;
    QString selectedKey() const override;
    void startLabelEdit(int row) override;
    void rebuildFileRow(int row, const XmlNode& file) override;
    void repaint() override;

private:
    ListItem at(int row) const { return m_list.itemAt(row); }
    KeyedList& m_list;
    std::function<ListRowData(const XmlNode&)> m_build;
};
