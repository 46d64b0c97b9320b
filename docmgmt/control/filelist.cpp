// The file list: listing a folder's sub-folders and files, and sorting them by a column.
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/thumbpart.h"

#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"

#include <QAbstractItemView>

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

// ---- The pane ----------------------------------------------------------------------

FileListPane::FileListPane(ControlContext& ctx, CommandEnabling& enabling,
                           std::function<QString()> userListXml)
    : m_ctx(ctx), m_enabling(enabling), m_userListXml(std::move(userListXml)) {}

FileRowContext FileListPane::fileRowContext() const {
    FileRowContext context;
    context.vcOn = m_ctx.vcOn;
    context.fileText = m_ctx.lang->GetString(QStringLiteral("DM.File"));
    context.netLinkText = m_ctx.lang->GetString(QStringLiteral("DM.NetLink"));
    context.checkedOutToText = m_ctx.lang->GetString(QStringLiteral("DM.VC.CheckedOutTo"));
    context.readUserList(m_userListXml(), m_ctx.folders.session().CurrentUserID);
    return context;
}

void FileListPane::setup() {
    KeyedList* list = m_ctx.views.FileList;
    setRows(std::make_unique<KeyedFileListRows>(*list, [this](const XmlNode& file) {
        return fileRowData(file, fileRowContext(), m_ctx.currentUserName);
    }));
    QObject::connect(list, &KeyedList::ColumnClick, list,
                     [this](const QString& key) { FileList_ColumnClick(key); });
    // The pointer and keys are the list handlers' (listhandlers.cpp), the double click the
    // control's open (ctlnative.cpp).
}

void FileListPane::FileList_ItemClick(const ListItem& item) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_ItemClick "), [&] {
        m_enabling.SetUIState(item.subItemCount() > 0 ? QStringLiteral("File")
                                                      : QStringLiteral("Folder"),
                              item.key());
        m_ctx.activePane = QStringLiteral("list");
    });
}

void FileListPane::FileList_ColumnClick(const QString& columnKey) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_ColumnClick "), [&] {
        const qint16 order = m_sortMemory.flip();
        LoadListView(m_ctx.views.FileList->tag(), columnKey, order);
    });
}

void FileListPane::LoadListView(const QString& sNodeKey, const QString& sSortCol,
                                qint16 iSortOrder) {
    m_ctx.page.trap(QStringLiteral(" LoadListView "), [&] {
        KeyedList* list = m_ctx.views.FileList;
        list->clearItems();
        thumbnailsBeforeListing();
        const int32_t folderId = CLng(KeyToNum(sNodeKey));

        // Sub-folders in the tree's order, never sorted.
        QList<ListRowData> rows;
        QTreeWidgetItem* node = m_ctx.views.FileTree->node(sNodeKey);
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

        QList<XmlNode> files = folderFiles(m_ctx.folders, folderId);
        if (!sSortCol.isEmpty()) {
            NodeSortArray sorted(files, sortAttributeOf(sSortCol));
            if (sorted.upper() >= 1)
                sortNodes(sorted, 1, sorted.upper(), iSortOrder);
            files = sorted.nodes();
        }

        const FileRowContext context = fileRowContext();
        try {
            for (const XmlNode& file : files) {
                if (!listsInFolder(file, folderId))
                    continue;
                rows.append(fileRowData(file, context, m_ctx.currentUserName));
            }
        } catch (...) {
            list->addItems(rows); // the rows before the failing one stay
            throw;
        }
        // In the thumbnail view the cells alone show the folder: the rows go to the pass only.
        if (m_ctx.currentView != ListView::Thumbnails || !m_ctx.thumbnails)
            list->addItems(rows);
        thumbnailPass(rows);
        findNavigationStep();
    });
}

void FileListPane::sortNodes(NodeSortArray& array, qint32 l, qint32 r, qint16 order) {
    quickSortNodes(array, l, r, order, [this](const std::function<void()>& body) {
        m_ctx.page.trap(QStringLiteral(" QuickSortNodes "), body);
    });
}

// The page's form: the elements as XML texts in a list, l and r indexes into that list; the
// list comes back with the range reordered (the page cannot pass an array by reference).
QVariant FileListPane::QuickSortNodes(const QVariant& SortArray, qint32 l, qint32 r,
                                      const QString& sSortBy, qint16 iSortOrder) {
    QVariantList texts = SortArray.toList();
    m_ctx.page.trap(QStringLiteral(" QuickSortNodes "), [&] {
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
        sortNodes(sorted, 1, sorted.upper(), iSortOrder);
        const QVariantList range = texts.mid(l, r - l + 1);
        for (qint32 k = 1; k <= sorted.upper(); ++k)
            texts[l + k - 1] = range[sorted.at(k).origin];
    });
    return texts;
}

// The thumbnail view's part of a listing: before it, the check-out marks go (version control)
// and the cells and pane go when the view is not the thumbnails; after it, the thumbnail pass
// builds the cells from the rows, or the thumbnail scroll bar is hidden. Built with that view.
void FileListPane::thumbnailsBeforeListing() {
    if (m_ctx.thumbnails)
        m_ctx.thumbnails->beforeListing();
}

void FileListPane::thumbnailPass(const QList<ListRowData>& rows) {
    if (m_ctx.thumbnails)
        m_ctx.thumbnails->pass(rows);
}

// A find navigation that is under way takes its next step once the list is filled.
void FileListPane::findNavigationStep() {
    if (m_findStep)
        m_findStep();
}
