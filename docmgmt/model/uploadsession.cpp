/*
 * Keeps the upload wizard's batch state as plain data: the chosen files with a count per name,
 * page 2's tree as three parallel lists, the detail and summary rows, and the name-check pass
 * state. The name check opens nested passes. A folder index and the listed names read during those
 * passes last until the outermost pass ends, and isNameTaken and nextNumberSuffix read them.
 * addNewFileElement grows one NewFile document a file at a time and, on the call that completes
 * the batch, swaps reference placeholders for copies of the batch's own elements. popFile splits
 * an element handed to it into one-child pieces, one per call, and keeps the rest as queued text.
 */
#include "docmgmt/model/uploadsession.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

#include <algorithm>

// ---- rows ----

bool UploadDetailRow::has(const QString& key) const {
    // Keys are lower-case and matched exactly, so "Number" is not a key. The check-in keys count
    // only while checkIn is set.
    static const QSet<QString> always = {QStringLiteral("number"), QStringLiteral("title"),
                                         QStringLiteral("description"),
                                         QStringLiteral("workingfolder")};
    static const QSet<QString> checkInOnly = {
        QStringLiteral("revisionnumber"), QStringLiteral("revisiondate"), QStringLiteral("comment"),
        QStringLiteral("preserveredlines")};
    return always.contains(key) || (checkIn && checkInOnly.contains(key));
}

namespace {

// Maps a column key to the member that stores it, or null when has() rejects it. Because has() has
// already limited the key to the eight known ones, the final fall-through can only be
// "preserveredlines".
QString* field(UploadDetailRow& row, const QString& key) {
    if (!row.has(key))
        return nullptr;
    if (key == QLatin1String("number"))
        return &row.number;
    if (key == QLatin1String("title"))
        return &row.title;
    if (key == QLatin1String("description"))
        return &row.description;
    if (key == QLatin1String("workingfolder"))
        return &row.workingFolder;
    if (key == QLatin1String("revisionnumber"))
        return &row.revisionNumber;
    if (key == QLatin1String("revisiondate"))
        return &row.revisionDate;
    if (key == QLatin1String("comment"))
        return &row.comment;
    return &row.preserveRedlines;
}

} // namespace

QString UploadDetailRow::value(const QString& key) const {
    // field takes a mutable row, so const is cast away here; the pointer is only read.
    const QString* text = field(const_cast<UploadDetailRow&>(*this), key);
    return text ? *text : QString();
}

bool UploadDetailRow::setValue(const QString& key, const QString& text) {
    QString* target = field(*this, key);
    if (!target)
        return false;
    *target = text;
    return true;
}

// A document without a root leaves the index empty, with both IDs blank and no names, so
// isNameTaken then finds nothing in it.
UploadFolderIndex::UploadFolderIndex(const QString& xml) {
    doc.loadXML(xml);
    const XmlNode root = doc.documentElement();
    if (!root)
        return;
    currentUserID = root.attribute(QStringLiteral("CurrentUserID"));
    currentGroupID = root.attribute(QStringLiteral("CurrentGroupID"));
    QList<QString> names;
    // The filter records a name only for the elements it keeps, which are those with a Name
    // attribute, so names[i] lines up with found[i] in the loop below.
    const QList<XmlNode> found = root.elementsByTagName(
        "file", "Name", XmlNode(), [&](std::optional<QByteArrayView> value, bool) {
            if (!value)
                return false;
            names << QString::fromUtf8(*value);
            return true;
        });
    filesByName.reserve(found.size());
    upperNames.reserve(found.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        // Several elements of one exact name share a list in document order. Names that differ
        // only in case collapse to one upper-cased entry.
        filesByName[names[i]].append(found[i]);
        upperNames.insert(names[i].toUpper());
    }
}

// ---- the session ----

UploadSession::UploadSession() = default;
UploadSession::~UploadSession() = default;

// Pass state (depth, folder index, listed names) is not touched, so clearing inside an open pass
// keeps what the pass has read.
void UploadSession::clear() {
    m_files.clear();
    m_fileNames.clear();
    m_totalSize = 0;
    clearTree();
    m_references.clear();
    m_details.clear();
    m_summary.clear();
    m_newFileDoc = XmlDocument();
    m_queuedText.clear();
    m_fullText.clear();
}

void UploadSession::clearTree() {
    m_treeNames.clear();
    m_treePaths.clear();
    m_treeChecked.clear();
}

// The three tree lists grow together, so a node's index is valid in each of them. The new node
// starts with no path and unticked, and its index is returned for setTreePath and setTreeChecked.
int UploadSession::addTreeNode(const QString& name) {
    m_treeNames << name;
    m_treePaths << QString();
    m_treeChecked << false;
    return int(m_treeNames.size() - 1);
}

QList<int> UploadSession::treeNamesakes(int node) const {
    QList<int> namesakes;
    // An index out of range reads as the empty name, so the call then returns every node whose
    // name is empty, such as the root.
    const QString name = m_treeNames.value(node);
    for (int i = 0; i < int(m_treeNames.size()); ++i)
        if (i != node && m_treeNames[i] == name)
            namesakes << i;
    return namesakes;
}

void UploadSession::addFile(UploadFileRow row) {
    // Rows are counted per exact name, so two files stored under one name both count, and removing
    // one of them keeps the name known.
    ++m_fileNames[row.name];
    m_files.push_back(std::move(row));
}

void UploadSession::removeFileAt(int index) {
    // at() throws for an index out of range before anything is changed.
    const QString name = m_files.at(size_t(index)).name;
    m_files.erase(m_files.begin() + index);
    // The count entry is erased when it falls to zero, which keeps hasFileNamed and the early
    // return of fileNamed exact.
    if (auto it = m_fileNames.find(name); it != m_fileNames.end() && --*it <= 0)
        m_fileNames.erase(it);
}

void UploadSession::setFileWorkingFolder(int index, const QString& folder) {
    m_files.at(size_t(index)).workingFolder = folder;
}

int UploadSession::fileNamed(const QString& name) const {
    // The hash lookup rejects absent names quickly. The scan then returns the first row with the
    // name, which is what duplicates resolve to.
    if (!m_fileNames.contains(name))
        return -1;
    for (size_t i = 0; i < m_files.size(); ++i)
        if (m_files[i].name == name)
            return int(i);
    return -1;
}

// Unlike totalSize, which holds whatever setTotalSize last stored, this adds up the rows as they
// are now.
double UploadSession::sumOfFileSizes() const {
    double total = 0;
    for (const UploadFileRow& row : m_files)
        total += row.size;
    return total;
}

std::vector<int> UploadSession::sortFiles(const QStringList& texts, bool ascending) {
    std::vector<std::pair<QString, int>> keyed;
    keyed.reserve(m_files.size());
    for (size_t i = 0; i < m_files.size(); ++i)
        keyed.emplace_back(texts.value(qsizetype(i)).toCaseFolded(), int(i));
    // For texts "b", "A", "a" ascending, the keys are "b", "a", "a" and the order is 1, 2, 0;
    // descending gives 0, 1, 2.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
    });
    std::vector<int> order;
    std::vector<UploadFileRow> sorted;
    order.reserve(keyed.size());
    sorted.reserve(keyed.size());
    for (const auto& entry : keyed) {
        order.push_back(entry.second);
        // Each row is moved out once, by its index, so the old vector holds only moved-from rows
        // when it is replaced.
        sorted.push_back(std::move(m_files[size_t(entry.second)]));
    }
    m_files = std::move(sorted);
    return order;
}

// ---- the name check ----

void UploadSession::endPass() {
    // Only the outermost end drops the folder index and the listed names, so nested passes share
    // one read. A Pass guard pairs each begin with this end.
    if (--m_passDepth == 0) {
        m_folder.reset();
        m_listedRead = false;
        m_listed.clear();
        m_listedSet.clear();
    }
}

const UploadFolderIndex& UploadSession::readFolder(const QString& xml) {
    // A second read in the same pass replaces the index. The returned reference lasts until that
    // happens or until the outermost pass ends.
    m_folder = std::make_unique<UploadFolderIndex>(xml);
    return *m_folder;
}

void UploadSession::setListedNames(const QStringList& names) {
    m_listedRead = true;
    // The list keeps the control's order for nextNumberSuffix, and the set gives isListed its
    // exact, case-sensitive lookup.
    m_listed = names;
    m_listedSet = QSet<QString>(names.cbegin(), names.cend());
}

bool UploadSession::isNameTaken(const QString& name) const {
    const QString upper = name.toUpper();
    // Without a folder index read in this pass, only the chosen files are checked.
    if (m_folder && m_folder->upperNames.contains(upper))
        return true;
    // The chosen names are upper-cased on every call, in a scan over the distinct names.
    for (auto it = m_fileNames.cbegin(); it != m_fileNames.cend(); ++it)
        if (it.key().toUpper() == upper)
            return true;
    return false;
}

QString UploadSession::nextNumberSuffix(const QString& name) const {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the part before the last dot must match a listed name's text before its last "(",
    // exactly and with case.
    const QString stem = dot < 0 ? name : name.left(dot);
    QVariantList numbers;
    for (const QString& listed : m_listed) {
        qsizetype close;
        // A name without a dot counts only listed names ending in ")". A name with a dot counts
        // only listed names whose last dot follows ")", whatever extension comes after it.
        if (dot < 0) {
            if (!listed.endsWith(QLatin1Char(')')))
                continue;
            close = listed.size() - 1;
        } else {
            const qsizetype listedDot = listed.lastIndexOf(QLatin1Char('.'));
            if (listedDot < 1 || listed[listedDot - 1] != QLatin1Char(')'))
                continue;
            close = listedDot - 1;
        }
        // For "plan.dwg", the listed names "plan(2).pdf" and "plan(7).dwg" give 2 and 7. "plan
        // (3).dwg" is skipped because "plan " is not the stem, and the answer is built from 7 + 1.
        const qsizetype open = listed.lastIndexOf(QLatin1Char('('), close);
        if (open < 0 || listed.left(open) != stem)
            continue;
        const QString number = listed.mid(open + 1, close - open - 1);
        // Numbers that are not above zero are dropped, so "(0)" never moves the count.
        if (IsNumeric(number) && CDbl(number) > 0)
            numbers << CDbl(number);
    }
    if (numbers.isEmpty())
        return QStringLiteral("(1)");
    // Sorted descending, the first entry is the largest number found, whatever order the listed
    // names came in.
    NumSort(numbers, false);
    return QStringLiteral("(") + CStr(numbers.first().toDouble() + 1) + QStringLiteral(")");
}

QString UploadSession::suffixedName(const QString& name, const QString& suffix) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.b.dwg" with "(2)" gives "a.b(2).dwg", "readme" gives "readme(2)", and ".cfg" gives
    // "(2).cfg" because its dot is at position 0.
    return dot < 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
}

namespace {

// Compares two values as what they hold; false when they cannot be compared.
bool lessThan(const QVariant& a, const QVariant& b, bool& comparable) {
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    comparable = true;
    if (aText && bText)
        return a.toString() < b.toString();
    // A text against a number compares numerically only when the text is numeric. Two values that
    // are not texts always compare through CDbl.
    if (aText != bText && !IsNumeric(aText ? a : b)) {
        comparable = false;
        return false;
    }
    return CDbl(a) < CDbl(b);
}

} // namespace

// Every pair (i, j) of the whole list is visited, and the items swap when the item at i belongs
// before the item at j. Ascending, 3, 1, 2 becomes 1, 3, 2 at i = 1 and 1, 2, 3 at i = 2. Pairs
// that cannot be compared stay where they are.
void UploadSession::NumSort(QVariantList& values, bool ascending) {
    const qsizetype n = values.size();
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = 0; j < n; ++j) {
            bool comparable = false;
            const bool swap = ascending ? lessThan(values[i], values[j], comparable)
                                        : lessThan(values[j], values[i], comparable);
            if (comparable && swap)
                values.swapItemsAt(i, j);
        }
}

// ---- details and summary ----

void UploadSession::setAllDetails(const QString& key, const QString& text) {
    // setValue's false answer is ignored, so the check-in keys reach only check-in rows.
    for (UploadDetailRow& row : m_details)
        row.setValue(key, text);
}

int UploadSession::summaryOf(const QString& path) const {
    for (size_t i = 0; i < m_summary.size(); ++i)
        if (m_summary[i].path == path)
            return int(i);
    return -1;
}

// ---- the new-file element ----

bool UploadSession::addNewFileElement(const QStringList& values, const UploadBatchContext& batch,
                                      const XmlDocument& refs) {
    // Only the first file creates the root, so NextSequentialNumber comes from the first call's
    // batch, and later calls' values for it are ignored.
    if (m_newFileDoc.isEmpty()) {
        m_newFileDoc = XmlDocument();
        XmlNode root =
            m_newFileDoc.appendChild(m_newFileDoc.createElement(QStringLiteral("NewFile")));
        root.setAttribute(QStringLiteral("NextSequentialNumber"),
                          batch.nextSequentialNumber ? QStringLiteral("1") : QStringLiteral("0"));
    }
    XmlNode root = m_newFileDoc.documentElement();
    XmlNode file = m_newFileDoc.createElement(QStringLiteral("file"));
    auto set = [&file](const char* name, const QString& value) {
        file.setAttribute(QLatin1String(name), value);
    };
    set("Name", values[uvName]);
    set("ParentID", batch.parentFolderID);
    set("Size", values[uvSize]);
    set("Type", values[uvType]);
    set("GUID", values[uvGUID]);
    set("Number", values[uvNumber]);
    set("Title", values[uvTitle]);
    set("Description", values[uvDescription]);
    set("XrefFile", values[uvXrefFile]);
    set("IsUploaded", QStringLiteral("True"));
    set("Replace", values[uvReplace]);
    // WF is written either way. The revision fields, the comment and the checkout flag are written
    // only under version control, with VersionNumber fixed at 1.
    if (batch.versionControl) {
        set("VersionNumber", QStringLiteral("1"));
        set("RevisionNumber", values[uvRevisionNumber]);
        set("RevisionDate", values[uvRevisionDate]);
        set("PreserveRedlines", values[uvPreserveRedlines]);
        set("WF", values[uvWorkingFolder]);
        set("UploadMode", QString::number(batch.uploadMode));
        set("Comment", values[uvComment]);
        set("KeepCheckedOut", batch.keepCheckedOut ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        set("WF", values[uvWorkingFolder]);
    }
    root.appendChild(file);

    // A placeholder for each reference of the drawing of this name (compared in code).
    if (const XmlNode drawings = refs.documentElement())
        for (const XmlNode& drawing : drawings.elementsByTagName(QStringLiteral("file")))
            if (drawing.attribute(QStringLiteral("IsUploaded")) == QLatin1String("True") &&
                drawing.attribute(QStringLiteral("Name")) == values[uvName]) {
                // Only the first uploaded drawing of exactly this name is used, because of the
                // break below. Each of its child elements becomes a placeholder carrying that
                // child's Name, this batch's parent ID, blank fields and IsUploaded "False".
                for (const XmlNode& ref : drawing.childElements()) {
                    XmlNode placeholder = m_newFileDoc.createElement(QStringLiteral("file"));
                    placeholder.setAttribute(QStringLiteral("Name"),
                                             ref.attribute(QStringLiteral("Name")));
                    placeholder.setAttribute(QStringLiteral("ParentID"), batch.parentFolderID);
                    for (const char* empty :
                         {"Size", "Type", "GUID", "Number", "Title", "Description"})
                        placeholder.setAttribute(QLatin1String(empty), QString());
                    placeholder.setAttribute(QStringLiteral("IsUploaded"), QStringLiteral("False"));
                    file.appendChild(placeholder);
                }
                break;
            }

    // Each call adds exactly one child to the root, so only the call that brings the count to
    // batchSize does the swap and answers true. With batchSize 3, calls one and two answer false,
    // call three answers true, and any later call answers false.
    if (root.childElements().size() != batch.batchSize)
        return false;
    QList<XmlNode> placeholders, uploaded;
    // Placeholders and uploaded elements are both gathered before any node moves, so the swap
    // below works on a fixed set.
    for (const XmlNode& element : root.elementsByTagName(QStringLiteral("file"))) {
        const QString state = element.attribute(QStringLiteral("IsUploaded"));
        if (state == QLatin1String("False"))
            placeholders << element;
        else if (state == QLatin1String("True"))
            uploaded << element;
    }
    for (const XmlNode& placeholder : placeholders)
        for (const XmlNode& element : uploaded)
            if (element.attribute(QStringLiteral("Name")) ==
                placeholder.attribute(QStringLiteral("Name"))) {
                // A placeholder matched to a batch file is replaced by a childless copy of that
                // file's element, added at the end of its parent. Placeholders with no matching
                // name stay as they are.
                XmlNode parent = placeholder.parentNode();
                parent.appendChild(element.cloneNode(false));
                parent.removeChild(placeholder);
                break;
            }
    return true;
}

UploadSession::Pop UploadSession::popFile(const QString& sXML) {
    XmlDocument doc;
    // An empty queue starts from sXML and remembers it as the full text. Otherwise sXML is ignored
    // and the queued remainder is read.
    if (m_queuedText.isEmpty()) {
        m_fullText = sXML;
        doc.loadXML(sXML);
    } else {
        doc.loadXML(m_queuedText);
    }
    XmlNode root = doc.documentElement();
    if (!root)
        raiseError(VbErr::ObjectNotSet);
    const XmlNode first = root.firstChildElement();
    // No child left means done. Once a child has been popped, the queued text still holds the
    // emptied root, so later calls keep answering done with the same full text until clear().
    if (!first)
        return Pop{true, m_fullText};
    // The piece is a shallow copy of the root that keeps the root's attributes and holds just the
    // removed first child; the rest of the document becomes the queue.
    XmlNode copy = root.cloneNode(false);
    copy.appendChild(root.removeChild(first));
    m_queuedText = doc.xml();
    QString text = copy.xml();
    // Only the text before the first CRLF is handed over.
    const qsizetype crlf = text.indexOf(QLatin1String("\r\n"));
    if (crlf >= 0)
        text.truncate(crlf);
    return Pop{false, text};
}
