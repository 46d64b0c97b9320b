// The file list's rows and sort.
#include "docmgmt/model/filerows.h"

#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/texthelpers.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vbdate.h"

namespace {

// A missing attribute raises as reading a Null value does.
[[noreturn]] void missingAttribute() {
    raiseError(VbErr::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}
constexpr uint32_t kWebLinkColor = RGB(0, 0, 255);
const QString kUrl = QStringLiteral("URL");

// An element's attributes read in one pass, in place (the row is built before anything changes
// the element); a missing attribute that the row reads raises.
class Attributes {
public:
    // Holds a view onto the element's attributes in place, so the element must not change while
    // this lives.
    explicit Attributes(const XmlNode& element) : m_list(element.attributeView()) {}
    bool has(const char* name) const { return m_list.find(name).has_value(); }
    QString value(const char* name) const {
        const auto found = m_list.find(name);
        if (!found)
            missingAttribute();
        return QString::fromUtf8(found->data(), found->size());
    }

private:
    XmlAttributeView m_list;
};

// For single reads; a missing attribute raises before any conversion of the value.
QString attributeOf(const XmlNode& element, const QString& name) {
    if (!element.hasAttribute(name))
        missingAttribute();
    return element.attribute(name);
}

// Whether an element's ParentID text names the folder, read as a number the automation way;
// plain decimal digits, the usual form, are read without the general conversion.
bool namesFolder(QByteArrayView parentId, int32_t folderId) {
    // At most nine digits, so n stays within 999,999,999 and cannot overflow; for example, "42"
    // gives 42 at once.
    if (!parentId.isEmpty() && parentId.size() <= 9) {
        int32_t n = 0;
        bool plain = true;
        for (char c : parentId) {
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (plain)
            return n == folderId;
    }
    // Signs, spaces, decimals, longer or empty texts go through the general numeric conversion.
    const QString text = QString::fromUtf8(parentId);
    return IsNumeric(text) && CDbl(text) == double(folderId);
}

// A number as the automation world reads an attribute's text (raises 13 for no number).
bool sameNumber(const QString& text, double number) {
    // CDbl raises for a text that is no number, so a ParentID such as "abc" raises.
    return CDbl(text) == number;
}

} // namespace

// ---- Rows ----------------------------------------------------------------------------------

void FileRowContext::readUserList(const QString& userListXml, int32_t currentUserId) {
    // Cleared first, so a second call replaces the entries instead of adding to them.
    userNames.clear();
    currentUserEntries.clear();
    // The users whose parent is a "UserList": the first name of each id, and every entry of the
    // current user's number.
    for (const UserEntry& user : readUserEntries(userListXml)) {
        if (!user.inUserList)
            continue;
        // For a UserID listed twice, the first name wins.
        if (!userNames.contains(user.id))
            userNames.insert(user.id, user.name);
        // Compared as a number, so a UserID of "007" matches user 7 while its text is kept.
        if (IsNumeric(user.id) && CDbl(user.id) == double(currentUserId))
            currentUserEntries.append({user.id, user.name});
    }
}

void noteCurrentUser(const FileRowContext& context, const QString& userId,
                     QString& currentUserName) {
    // The last entry whose id text differs from the owner's wins; with entries ("7","Ann") and
    // ("07","Ann B") and owner "7", the name becomes "Ann B". With no such entry the name is
    // unchanged.
    for (const auto& [id, name] : context.currentUserEntries)
        if (id != userId)
            currentUserName = name;
}

bool isListedFile(const XmlNode& file) {
    const QString uploaded = attributeOf(file, QStringLiteral("IsUploaded"));
    // "True" is matched exactly and Type is not read then; any text other than "True" or "False"
    // gives false.
    if (uploaded == QLatin1String("True"))
        return true;
    return uploaded == QLatin1String("False") && attributeOf(file, QStringLiteral("Type")) == kUrl;
}

ListRowData fileRowData(const XmlNode& file, const FileRowContext& context,
                        QString& currentUserName) {
    const Attributes a(file);
    ListRowData row;
    row.key = ItemKey::file(a.value("ID"));
    row.text = a.value("Name");
    row.tag = a.value("AccessType");
    const QString type = a.value("Type");
    const bool webLink = type == kUrl;
    // A web link is never shown as versioned, even with version control on.
    const bool versioned = context.vcOn && !webLink;

    // Icons are chosen in order: web link, then checked out, then a version above 1 (CDbl raises
    // if VersionNumber is no number), otherwise a plain file.
    if (webLink) {
        row.largeIcon = row.smallIcon = QStringLiteral("web");
        row.foreColor = kWebLinkColor;
    } else if (versioned && a.value("FileStatus") == QLatin1String("CHECKEDOUT")) {
        row.largeIcon = QStringLiteral("largefilecheckedout");
        row.smallIcon = QStringLiteral("filecheckedout");
        row.toolTip = context.checkedOutToText + QStringLiteral(": ") + a.value("CheckedOutTo");
    } else if (versioned && CDbl(a.value("VersionNumber")) > 1) {
        row.largeIcon = QStringLiteral("largefileversion");
        row.smallIcon = QStringLiteral("fileversion");
    } else {
        row.largeIcon = row.smallIcon = QStringLiteral("file");
    }

    auto& subs = row.subItems;
    // Eleven sub-items when versioned and ten otherwise, because CheckedOutTo is added only under
    // version control.
    subs.reserve(11);
    // Versioned rows put RevisionNumber in the first column; other rows use Number there, left
    // blank for a web link, which must still have Number because it is read again below.
    if (versioned)
        subs.append({QStringLiteral("RevisionNumber"), a.value("RevisionNumber"), {}});
    else
        subs.append({QStringLiteral("number"), webLink ? QString() : a.value("Number"), {}});
    subs.append({QStringLiteral("title"), a.value("Title"), {}});
    subs.append({QStringLiteral("description"), a.value("Description"), {}});
    if (webLink) {
        subs.append({QStringLiteral("size"), {}, {}});
        subs.append({QStringLiteral("type"), context.netLinkText, kUrl});
    } else {
        // The tag keeps the raw size text and the shown text is formatted; an empty size shows
        // nothing.
        const QString size = a.value("Size");
        subs.append({QStringLiteral("size"),
                     size.isEmpty() ? QString() : FormatFileSize(CDbl(size)), size});
        subs.append({QStringLiteral("type"), type + QLatin1Char(' ') + context.fileText, type});
    }
    const QString uploadDate = a.value("UploadDate");
    subs.append({QStringLiteral("date"),
                 uploadDate.isEmpty() ? QString() : FormatGeneralDate(CDate(uploadDate)),
                 {}});
    subs.append({QStringLiteral("Number"), a.value("Number"), {}});
    if (versioned)
        subs.append({QStringLiteral("CheckedOutTo"), a.value("CheckedOutTo"), {}});
    // GUID is read only when TNGUID exists, and TNGUID becomes the sub-item's tag.
    if (a.has("TNGUID"))
        subs.append({QStringLiteral("guid"), a.value("GUID"), a.value("TNGUID")});
    else
        subs.append({QStringLiteral("guid"), {}, {}});

    // The owner's name; the current user's entries under another id name the current user.
    const QString userId = a.value("UserID");
    // An id missing from the user list gives an empty name.
    subs.append({QStringLiteral("user"), context.userNames.value(userId), userId});
    noteCurrentUser(context, userId, currentUserName);

    subs.append(
        {QStringLiteral("VersionNumber"), versioned ? a.value("VersionNumber") : QString(), {}});
    return row;
}

// ---- Sorting -------------------------------------------------------------------------------

NodeSortArray::NodeSortArray(const QList<XmlNode>& nodes, const QString& sortBy) {
    // Only the exact attribute name "Size" sorts numerically.
    const bool numeric = sortBy == QLatin1String("Size");
    // Slot 0 stays unused, so n nodes fill entries 1 to n.
    m_entries.resize(size_t(nodes.size()) + 1);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        Entry& e = m_entries[size_t(i) + 1];
        e.node = nodes[i];
        e.origin = qint32(i);
        e.numeric = numeric;
        // Errors are kept instead of raised, so the array is always complete; compare raises them
        // later.
        try {
            const QString text = attributeOf(e.node, sortBy);
            if (numeric)
                e.number = CLng(text);
            else
                e.text = text.toUpper();
        } catch (const VbError& error) {
            e.error = error;
        }
    }
}

QList<XmlNode> NodeSortArray::nodes() const {
    QList<XmlNode> result;
    // Never negative, because slot 0 always exists.
    result.reserve(qsizetype(m_entries.size()) - 1);
    for (size_t i = 1; i < m_entries.size(); ++i)
        result.append(m_entries[i].node);
    return result;
}

int NodeSortArray::compare(const Entry& a, const Entry& b) {
    // a's error is raised before b's.
    if (a.error)
        throw *a.error;
    if (b.error)
        throw *b.error;
    if (a.numeric)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    return a.text.compare(b.text, Qt::CaseSensitive);
}

void quickSortNodes(NodeSortArray& array, qint32 l, qint32 r, qint16 order, const SortTrap& trap) {
    trap([&] {
        // An empty range returns before the bounds check, so quickSortNodes(array, 1, 0, ...) does
        // nothing on an empty array.
        if (l > r)
            return;
        // Slot 0 lies outside the sortable entries, so l must be at least 1.
        if (l < 1 || r > array.upper())
            raiseError(VbErr::SubscriptRange);
        const bool ascending = order != 0;
        // The pivot's key, taken when the range's sort begins; keys never change meanwhile.
        const NodeSortArray::Entry pivot = array.at(qint32((qint64(l) + r) / 2));
        auto before = [&](qint32 i) {
            const int c = NodeSortArray::compare(array.at(i), pivot);
            return ascending ? c < 0 : c > 0;
        };
        auto after = [&](qint32 j) {
            const int c = NodeSortArray::compare(array.at(j), pivot);
            return ascending ? c > 0 : c < 0;
        };
        qint32 i = l;
        qint32 j = r;
        // Keys [B, A, C] ascending: the pivot is A; i stops at 1, j moves to 2; the swap gives [A,
        // B, C] with i 2 and j 1, so only 2..3 recurses.
        while (i <= j) {
            // The limits i < r and j > l keep the scans inside the range when every key compares
            // as before or after the pivot.
            while (i < r && before(i))
                ++i;
            while (j > l && after(j))
                --j;
            if (i <= j) {
                array.swap(i, j);
                ++i;
                --j;
            }
        }
        // Each sub-range calls the trap again for itself, so an error raised there meets its own
        // trap first.
        if (l < j)
            quickSortNodes(array, l, j, order, trap);
        if (i < r)
            quickSortNodes(array, i, r, order, trap);
    });
}

// ---- Which files a folder lists --------------------------------------------------------------

QList<XmlNode> folderFiles(const FolderDocument& folders, int32_t folderId) {
    const XmlNode root = folders.root();
    // A document without a root lists nothing.
    if (root.isNull())
        return {};
    const XmlNode folder = folders.folderByNumber(folderId);
    // The files stand under one element as a rule: only its descendants are scanned then.
    const std::optional<XmlNode> place = folders.placeOfFolderFiles(folderId, folder);
    // A place that is given but null means the folder's files have no place, so nothing is listed;
    // with no place at all, the whole document is scanned from the root.
    if (place && place->isNull())
        return {};
    return (place ? *place : root)
        .elementsByTagName("file", "ParentID", folder,
                           [folderId](std::optional<QByteArrayView> parentId, bool inFolder) {
                               // A ParentID naming the folder counts wherever the element stands.
                               if (parentId && namesFolder(*parentId, folderId))
                                   return true;
                               // Inside the folder's element, a missing or non-numeric ParentID is
                               // kept so that listing raises on it; "9" inside folder 5 is
                               // dropped.
                               return inFolder &&
                                      (!parentId || !IsNumeric(QString::fromUtf8(*parentId)));
                           });
}

bool listsInFolder(const XmlNode& file, int32_t folderId) {
    // ParentID is read only for a listed file; a missing one raises through attributeOf, and one
    // that is no number raises through CDbl.
    return isListedFile(file) &&
           sameNumber(attributeOf(file, QStringLiteral("ParentID")), folderId);
}

QString sortAttributeOf(const QString& columnKey) {
    return columnKey == QLatin1String("Revision") ? QStringLiteral("RevisionNumber") : columnKey;
}
