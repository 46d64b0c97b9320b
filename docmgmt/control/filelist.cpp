// The file list: listing a folder's sub-folders and files, and sorting them by a column.
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/dossaroctrl.h"

#include "docmgmt/control/texthelpers.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vbdate.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"

#include <QAbstractItemView>

namespace {

constexpr int32_t kInvalidUseOfNull = 94;
[[noreturn]] void missingAttribute() {
    raiseError(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}
constexpr uint32_t kWebLinkColor = RGB(0, 0, 255);
const QString kUrl = QStringLiteral("URL");

// An element's attributes read in one pass, in place (the row is built before anything changes
// the element); a missing attribute that the row reads raises.
class Attributes {
public:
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

QString attributeOf(const XmlNode& element, const QString& name) {
    if (!element.hasAttribute(name))
        missingAttribute();
    return element.attribute(name);
}

// Whether an element's ParentID text names the folder, read as a number the automation way;
// plain decimal digits, the usual form, are read without the general conversion.
bool namesFolder(QByteArrayView parentId, int32_t folderId) {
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
    const QString text = QString::fromUtf8(parentId);
    return IsNumeric(text) && CDbl(text) == double(folderId);
}

// A number as the automation world reads an attribute's text (raises 13 for no number).
bool sameNumber(const QString& text, double number) {
    return CDbl(text) == number;
}

} // namespace

// ---- Rows ----------------------------------------------------------------------------------

void FileRowContext::readUserList(const QString& userListXml, int32_t currentUserId) {
    userNames.clear();
    currentUserEntries.clear();
    XmlDocument users;
    if (userListXml.isEmpty() || !users.loadXML(userListXml))
        return;
    for (const XmlNode& user : users.getElementsByTagName(QStringLiteral("User"))) {
        if (user.parentNode().nodeName() != QLatin1String("UserList"))
            continue;
        const QString id = user.attribute(QStringLiteral("UserID"));
        const QString name = user.attribute(QStringLiteral("UserName"));
        if (!userNames.contains(id))
            userNames.insert(id, name);
        if (IsNumeric(id) && CDbl(id) == double(currentUserId))
            currentUserEntries.append({id, name});
    }
}

bool isListedFile(const XmlNode& file) {
    const QString uploaded = attributeOf(file, QStringLiteral("IsUploaded"));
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
    const bool versioned = context.vcOn && !webLink;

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
    subs.reserve(11);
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
    if (a.has("TNGUID"))
        subs.append({QStringLiteral("guid"), a.value("GUID"), a.value("TNGUID")});
    else
        subs.append({QStringLiteral("guid"), {}, {}});

    // The owner's name; the current user's entries under another id name the current user.
    const QString userId = a.value("UserID");
    subs.append({QStringLiteral("user"), context.userNames.value(userId), userId});
    for (const auto& [id, name] : context.currentUserEntries)
        if (id != userId)
            currentUserName = name;

    subs.append(
        {QStringLiteral("VersionNumber"), versioned ? a.value("VersionNumber") : QString(), {}});
    return row;
}

// ---- Sorting -------------------------------------------------------------------------------

NodeSortArray::NodeSortArray(const QList<XmlNode>& nodes, const QString& sortBy) {
    const bool numeric = sortBy == QLatin1String("Size");
    m_entries.resize(size_t(nodes.size()) + 1);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        Entry& e = m_entries[size_t(i) + 1];
        e.node = nodes[i];
        e.origin = qint32(i);
        e.numeric = numeric;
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
    result.reserve(qsizetype(m_entries.size()) - 1);
    for (size_t i = 1; i < m_entries.size(); ++i)
        result.append(m_entries[i].node);
    return result;
}

int NodeSortArray::compare(const Entry& a, const Entry& b) {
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
        if (l > r)
            return;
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
        while (i <= j) {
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
        if (l < j)
            quickSortNodes(array, l, j, order, trap);
        if (i < r)
            quickSortNodes(array, i, r, order, trap);
    });
}

// ---- The list's rows for the node updates ----------------------------------------------------

int KeyedFileListRows::count() const {
    return m_list.count();
}
QString KeyedFileListRows::text(int row) const {
    return at(row).text();
}
QString KeyedFileListRows::key(int row) const {
    return at(row).key();
}
bool KeyedFileListRows::hasSubItems(int row) const {
    return at(row).subItemCount() > 0;
}
QString KeyedFileListRows::subItemText(int row, const QString& subKey) const {
    const ListItem item = at(row);
    return item.hasSubItem(subKey) ? item.subItemText(subKey) : QString();
}
QString KeyedFileListRows::subItemTag(int row, const QString& subKey) const {
    const ListItem item = at(row);
    return item.hasSubItem(subKey) ? item.subItemTag(subKey) : QString();
}
QStringList KeyedFileListRows::shownNames() const {
    QStringList names;
    for (int row = 0; row < m_list.count(); ++row)
        names << at(row).text();
    return names;
}
void KeyedFileListRows::removeRow(int row) {
    m_list.removeItemAt(row);
}
int KeyedFileListRows::addFolderRow(const QString& key, const QString& text, const QString& tag) {
    ListItem item =
        m_list.addItem(key, text, QStringLiteral("largefolder"), QStringLiteral("closed"));
    item.setTag(tag);
    return m_list.count() - 1;
}
void KeyedFileListRows::setText(int row, const QString& text) {
    at(row).setText(text);
}
void KeyedFileListRows::selectAndFocus(int row) {
    m_list.setSelectedItem(at(row));
    m_list.shownView()->setFocus();
}
QString KeyedFileListRows::selectedKey() const {
    const ListItem current = m_list.selectedItem();
    return current.isNull() ? QString() : current.key();
}
void KeyedFileListRows::startLabelEdit(int row) {
    if (row >= 0 && row < m_list.count())
        m_list.startLabelEdit(at(row));
}
void KeyedFileListRows::rebuildFileRow(int row, const XmlNode& file) {
    m_list.replaceItem(row, m_build(file));
}
void KeyedFileListRows::repaint() {
    m_list.shownView()->viewport()->update();
}

// ---- The control's list ----------------------------------------------------------------------

// The listed folder's files in document order: every file element whose ParentID names the
// folder, wherever it stands, and the files inside the folder's element whose ParentID is
// missing or no number (listing them reports that). Files of other folders are left alone:
// they are neither sorted nor read further.
QList<XmlNode> DossaroCtrl::folderFiles(int32_t folderId) const {
    const XmlNode root = m_folders.root();
    if (root.isNull())
        return {};
    const XmlNode folder = m_folders.folderByNumber(folderId);
    return root.elementsByTagName(
        "file", "ParentID", folder,
        [folderId](std::optional<QByteArrayView> parentId, bool inFolder) {
            if (parentId && namesFolder(*parentId, folderId))
                return true;
            return inFolder && (!parentId || !IsNumeric(QString::fromUtf8(*parentId)));
        });
}

FileRowContext DossaroCtrl::fileRowContext() const {
    FileRowContext context;
    context.vcOn = m_vcOn;
    context.fileText = m_lang->GetString(QStringLiteral("DM.File"));
    context.netLinkText = m_lang->GetString(QStringLiteral("DM.NetLink"));
    context.checkedOutToText = m_lang->GetString(QStringLiteral("DM.VC.CheckedOutTo"));
    context.readUserList(m_xmlUserList.toString(), m_folders.session().CurrentUserID);
    return context;
}

void DossaroCtrl::setupFileList() {
    KeyedList* list = m_views.FileList;
    setFileListRows(std::make_unique<KeyedFileListRows>(*list, [this](const XmlNode& file) {
        return fileRowData(file, fileRowContext(), m_currentUserName);
    }));
    connect(list, &KeyedList::ColumnClick, this,
            [this](const QString& key) { FileList_ColumnClick(key); });
    // Until the list's own pointer and key handling is in place: a press records its button as
    // the tree's does, a row taken is examined, and a double click opens a folder row.
    connect(list, &KeyedList::MouseDown, this,
            [this](int button, int, float, float) { m_lastButton = button; });
    connect(list, &KeyedList::ItemClick, this,
            [this](const ListItem& item) { FileList_ItemClick(item); });
    connect(list, &KeyedList::DblClick, this, [this] { FileList_DblClick(); });
    // Applying a new name belongs to the rename command; until it is connected an edited label
    // goes back to the item's name, so the list never shows a name the store lacks.
    connect(list, &KeyedList::AfterLabelEdit, this, [this](const ListItem& item, const QString&) {
        const XmlNode element = m_folders.GetXMlNode(item.key());
        if (!element.isNull())
            ListItem(item).setText(element.attribute(QStringLiteral("Name")));
    });
}

void DossaroCtrl::FileList_ItemClick(const ListItem& item) {
    trap(QStringLiteral(" Private Sub FileList_ItemClick "), [&] {
        SetUIState(item.subItemCount() > 0 ? QStringLiteral("File") : QStringLiteral("Folder"),
                   item.key());
        m_activePane = QStringLiteral("list");
    });
}

void DossaroCtrl::FileList_DblClick() {
    trap(QStringLiteral(" Private Sub FileList_DblClick "), [&] {
        const ListItem item = m_views.FileList->selectedItem();
        if (item.isNull() || item.subItemCount() > 0 || item.key().isEmpty())
            return;
        KeyedTree* tree = m_views.FileTree;
        QTreeWidgetItem* node = tree->node(item.key());
        tree->setCurrentItem(node);
        node->setSelected(true);
        m_folderTree->FileTree_NodeClick(node);
    });
}

void DossaroCtrl::FileList_ColumnClick(const QString& columnKey) {
    trap(QStringLiteral(" Private Sub FileList_ColumnClick "), [&] {
        m_sortOrder = m_sortOrder == 1 ? 0 : 1;
        LoadListView(m_views.FileList->tag(), columnKey, m_sortOrder);
    });
}

void DossaroCtrl::LoadListView(const QString& sNodeKey, const QString& sSortCol,
                               qint16 iSortOrder) {
    trap(QStringLiteral(" LoadListView "), [&] {
        KeyedList* list = m_views.FileList;
        list->clearItems();
        thumbnailsBeforeListing();
        const int32_t folderId = CLng(KeyToNum(sNodeKey));

        // Sub-folders in the tree's order, never sorted.
        QList<ListRowData> rows;
        QTreeWidgetItem* node = m_views.FileTree->node(sNodeKey);
        for (int c = 0; c < node->childCount(); ++c) {
            const QTreeWidgetItem* child = node->child(c);
            ListRowData folder;
            folder.key = KeyedTree::key(child);
            folder.text = child->text(0);
            folder.largeIcon = QStringLiteral("largefolder");
            folder.smallIcon = KeyedTree::imageKey(child);
            folder.tag = KeyedTree::tag(child);
            rows.append(folder);
        }
        list->setTag(sNodeKey);

        QList<XmlNode> files = folderFiles(folderId);
        if (!sSortCol.isEmpty()) {
            // The "Revision" column shows the element's "RevisionNumber".
            const QString sortBy =
                sSortCol == QLatin1String("Revision") ? QStringLiteral("RevisionNumber") : sSortCol;
            NodeSortArray sorted(files, sortBy);
            if (sorted.upper() >= 1)
                QuickSortNodes(sorted, 1, sorted.upper(), iSortOrder);
            files = sorted.nodes();
        }

        const FileRowContext context = fileRowContext();
        try {
            for (const XmlNode& file : files) {
                if (!isListedFile(file) ||
                    !sameNumber(attributeOf(file, QStringLiteral("ParentID")), folderId))
                    continue;
                rows.append(fileRowData(file, context, m_currentUserName));
            }
        } catch (...) {
            list->addItems(rows); // the rows before the failing one stay
            throw;
        }
        list->addItems(rows);
        thumbnailPass();
        findNavigationStep();
    });
}

void DossaroCtrl::QuickSortNodes(NodeSortArray& SortArray, qint32 l, qint32 r, qint16 iSortOrder) {
    quickSortNodes(SortArray, l, r, iSortOrder, [this](const std::function<void()>& body) {
        trap(QStringLiteral(" QuickSortNodes "), body);
    });
}

// The page's form: the elements as XML texts in a list, l and r indexes into that list; the
// list comes back with the range reordered (the page cannot pass an array by reference).
QVariant DossaroCtrl::QuickSortNodes(const QVariant& SortArray, qint32 l, qint32 r,
                                     const QString& sSortBy, qint16 iSortOrder) {
    QVariantList texts = SortArray.toList();
    trap(QStringLiteral(" QuickSortNodes "), [&] {
        if (SortArray.typeId() != QMetaType::QVariantList &&
            SortArray.typeId() != QMetaType::QStringList)
            raiseError(VbErr::TypeMismatch);
        if (l > r)
            return;
        if (l < 0 || r >= texts.size())
            raiseError(VbErr::SubscriptRange);
        QList<XmlNode> nodes;
        for (qint32 i = l; i <= r; ++i) {
            XmlDocument scratch;
            scratch.loadXML(texts[i].toString());
            const XmlNode element = scratch.documentElement(); // keeps its document alive
            if (element.isNull())
                raiseError(VbErr::ObjectNotSet);
            nodes.append(element);
        }
        NodeSortArray sorted(nodes, sSortBy);
        QuickSortNodes(sorted, 1, sorted.upper(), iSortOrder);
        const QVariantList range = texts.mid(l, r - l + 1);
        for (qint32 k = 1; k <= sorted.upper(); ++k)
            texts[l + k - 1] = range[sorted.at(k).origin];
    });
    return texts;
}

// The thumbnail view's part of a listing: before it, the check-out marks go (version control)
// and the cells and pane go when the view is not the thumbnails; after it, the thumbnail pass
// builds the cells from the rows, or the thumbnail scroll bar is hidden. Built with that view.
void DossaroCtrl::thumbnailsBeforeListing() {}
void DossaroCtrl::thumbnailPass() {}

// A find navigation that is under way takes its next step once the list is filled. Built with
// the find.
void DossaroCtrl::findNavigationStep() {}
