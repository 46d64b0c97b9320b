// The file list: listing a folder's sub-folders and files, and sorting them by a column.
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/listcolumns.h"
#include "docmgmt/control/panefocus.h"
#include "docmgmt/control/viewstyle.h"

#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/twips.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <algorithm>

namespace {

// Tells the pane the button and place of each double click on the list's views, before the view
// handles it: the view reports the double click without a press of its own.
class DblClickRecorder final : public QObject {
public:
    // The recorder is a child of the list, so it is deleted with the list.
    DblClickRecorder(QObject* parent, std::function<void(const MouseArgs&)> record)
        : QObject(parent), m_record(std::move(record)) {}

protected:
    // The base filter does not consume the event, so after recording, the view still handles the
    // double click.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_record(mouseArgs(static_cast<QMouseEvent*>(event)));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const MouseArgs&)> m_record;
};

} // namespace

// ---- The list's rows for the node updates ----------------------------------------------------

int KeyedFileListRows::count() const {
    // Row indexes are the list's own, counted from 0, and each call goes straight to the list.
    return m_list.count();
}
QString KeyedFileListRows::text(int row) const {
    return at(row).text();
}
QString KeyedFileListRows::key(int row) const {
    return at(row).key();
}
bool KeyedFileListRows::hasSubItems(int row) const {
    // Folder rows, as addFolderRow makes them, have no sub-items; FileList_ItemClick also takes a
    // row with sub-items for a file.
    return at(row).subItemCount() > 0;
}
QString KeyedFileListRows::subItemText(int row, const QString& subKey) const {
    const ListItem item = at(row);
    // An absent sub-item gives an empty text rather than reaching the item, so folder rows can be
    // asked for file columns.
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
    // The new row goes at the end, so its index is the count minus one.
    return m_list.count() - 1;
}
void KeyedFileListRows::setText(int row, const QString& text) {
    at(row).setText(text);
}
void KeyedFileListRows::selectAndFocus(int row) {
    m_list.setSelectedItem(at(row));
    // Focus goes to the view the list is showing, not to the list widget itself.
    m_list.shownView()->setFocus();
}
QString KeyedFileListRows::selectedKey() const {
    const ListItem current = m_list.selectedItem();
    return current.isNull() ? QString() : current.key();
}
void KeyedFileListRows::startLabelEdit(int row) {
    // Out-of-range rows are ignored.
    if (row >= 0 && row < m_list.count())
        m_list.startLabelEdit(at(row));
}
void KeyedFileListRows::rebuildFileRow(int row, const XmlNode& file) {
    // m_build builds the row with the context of the moment, so a rebuilt row reads the language
    // texts and user list as they are now.
    m_list.replaceItem(row, m_build(file));
}
void KeyedFileListRows::repaint() {
    // Only the shown view's viewport is repainted.
    m_list.shownView()->viewport()->update();
}

// ---- The pane ----------------------------------------------------------------------

FileListPane::FileListPane(Parts parts)
    : m_ctx(parts.ctx), m_focus(parts.focus), m_listView(parts.listView),
      m_treeView(parts.treeView), m_style(parts.style), m_enabling(parts.enabling),
      m_userListXml(std::move(parts.userListXml)) {
    KeyedList* list = &m_listView;
    // The builder calls fileRowContext at each use rather than capturing a context once.
    m_rows = std::make_unique<KeyedFileListRows>(*list, [this](const XmlNode& file) {
        return fileRowData(file, fileRowContext(), m_ctx.currentUserName);
    });
    // A column click sorts: in place when the last listing still holds, else by listing the folder
    // again.
    QObject::connect(list, &KeyedList::ColumnClick, list,
                     [this](const QString& key) { FileList_ColumnClick(key); });
    // The double click, with the button and place its views recorded.
    auto* recorder =
        new DblClickRecorder(list, [this](const MouseArgs& args) { m_lastDoubleClick = args; });
    // Mouse events reach a view's viewport, so the filter goes there; only the item views that are
    // the list's children at this point get it.
    for (QAbstractItemView* view : list->findChildren<QAbstractItemView*>())
        view->viewport()->installEventFilter(recorder);
    // The handler uses the button and place recorded by the filter, which saw the same click
    // first.
    QObject::connect(list, &KeyedList::DblClick, list,
                     [this] { doubleClicked(m_lastDoubleClick); });
    // cancel is passed by reference, so a listener of labelEdits can refuse the edit.
    QObject::connect(list, &KeyedList::BeforeLabelEdit, list,
                     [this](const ListItem&, bool& cancel) { labelEdits.starts(cancel); });
    QObject::connect(list, &KeyedList::AfterLabelEdit, list,
                     [this](const ListItem&, const QString& text, bool& cancel) {
                         labelEdits.confirmed(text, cancel);
                     });
    QObject::connect(list, &KeyedList::LabelEditCancelled, list,
                     [this](const ListItem&) { labelEdits.cancelled(); });
    // The pointer and keys are the list handlers' (listhandlers.cpp), the double click the
    // open with the desktop's program (desktopopen.cpp), the label edits the rename's
    // (renameitems.cpp).
    QObject::connect(list, &KeyedList::MouseDown, list, [this](int b, int s, float x, float y) {
        mouseDown(MouseArgs{b, s, x, y});
    });
    QObject::connect(list, &KeyedList::MouseUp, list, [this](int b, int s, float x, float y) {
        mouseUp(MouseArgs{b, s, x, y});
    });
    QObject::connect(list, &KeyedList::Click, list, [this] { clicked(); });
    QObject::connect(list, &KeyedList::ItemClick, list,
                     [this](const ListItem& item) { itemClicked(m_listView.indexOf(item)); });
    QObject::connect(list, &KeyedList::MouseMove, list, [this](int b, int s, float x, float y) {
        mouseMoved(MouseArgs{b, s, x, y});
    });
    QObject::connect(list, &KeyedList::KeyDown, list,
                     [this](int code, int shift) { keyDown(code, shift); });
}

// Built anew at each call: the three texts come from the language object, and the user list is
// read for the session's current user.
FileRowContext FileListPane::fileRowContext() const {
    FileRowContext context;
    context.vcOn = m_ctx.vcOn;
    context.fileText = m_ctx.lang->GetString(QStringLiteral("DM.File"));
    context.netLinkText = m_ctx.lang->GetString(QStringLiteral("DM.NetLink"));
    context.checkedOutToText = m_ctx.lang->GetString(QStringLiteral("DM.VC.CheckedOutTo"));
    context.readUserList(m_userListXml(), m_ctx.folders.session().CurrentUserID);
    return context;
}

void FileListPane::FileList_ItemClick(const ListItem& item) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_ItemClick "), [&] {
        // A row with sub-items is reported as a file, any other as a folder; then the list becomes
        // the active pane.
        m_enabling.SetUIState(item.subItemCount() > 0 ? QStringLiteral("File")
                                                      : QStringLiteral("Folder"),
                              item.key());
        m_focus.setListActive();
    });
}

void FileListPane::FileList_ColumnClick(const QString& columnKey) {
    m_ctx.page.trap(QStringLiteral(" Private Sub FileList_ColumnClick "), [&] {
        // The order for this click comes from m_sortMemory.flip(), called once per click.
        const qint16 order = m_sortMemory.flip();
        const QString folderKey = m_listView.tag();
        // The full listing runs whenever the in-place sort declines.
        if (!sortInPlace(folderKey, columnKey, order))
            LoadListView(folderKey, columnKey, order);
    });
}

QString FileListPane::listTag() const {
    return m_listView.tag();
}

void FileListPane::setListTag(const QString& key) {
    m_listView.setTag(key);
}

bool FileListPane::thumbnailView() const {
    return m_style.thumbnails();
}

void FileListPane::setActivePaneList() {
    m_focus.setListActive();
}

int FileListPane::rowCount() const {
    return m_listView.count();
}

// Copies the row's own fields and every sub-item with its key, text, tag and tip, in sub-item
// order.
ListRowData FileListPane::rowData(int row) const {
    const ListItem item = m_listView.itemAt(row);
    ListRowData data;
    data.key = item.key();
    data.text = item.text();
    data.tag = item.tag();
    data.largeIcon = item.icon();
    data.smallIcon = item.smallIcon();
    data.toolTip = item.toolTipText();
    data.foreColor = item.foreColor();
    for (int i = 0; i < item.subItemCount(); ++i) {
        const QString subKey = item.subItemKey(i);
        data.subItems.append({subKey, item.subItemText(subKey), item.subItemTag(subKey),
                              item.subItemToolTipText(subKey)});
    }
    return data;
}

QString FileListPane::rowKey(int row) const {
    return m_listView.itemAt(row).key();
}

QString FileListPane::rowText(int row) const {
    return m_listView.itemAt(row).text();
}

// -1 when no row has the key.
int FileListPane::rowOfKey(const QString& key) const {
    const ListItem item = m_listView.findItem(key);
    return item.isNull() ? -1 : m_listView.indexOf(item);
}

// -1 when no row is selected.
int FileListPane::currentRow() const {
    const ListItem current = m_listView.selectedItem();
    return current.isNull() ? -1 : m_listView.indexOf(current);
}

QList<int> FileListPane::selectedRows() const {
    QList<int> rows;
    for (const ListItem& item : m_listView.selectedItems())
        rows << m_listView.indexOf(item);
    return rows;
}

// -1 when no row is under the point.
int FileListPane::rowAt(float x, float y) const {
    const ListItem item = m_listView.hitTest(x, y);
    return item.isNull() ? -1 : m_listView.indexOf(item);
}

void FileListPane::setRowText(int row, const QString& text) {
    m_listView.itemAt(row).setText(text);
}

void FileListPane::setRowTag(int row, const QString& tag) {
    m_listView.itemAt(row).setTag(tag);
}

void FileListPane::setRowIcons(int row, const QString& largeIcon, const QString& smallIcon) {
    m_listView.itemAt(row).setIcons(largeIcon, smallIcon);
}

void FileListPane::setRowSubItemText(int row, const QString& subKey, const QString& text) {
    m_listView.itemAt(row).setSubItemText(subKey, text);
}

void FileListPane::setRowSubItemTag(int row, const QString& subKey, const QString& tag) {
    m_listView.itemAt(row).setSubItemTag(subKey, tag);
}

void FileListPane::setRowSelected(int row, bool selected) {
    m_listView.itemAt(row).setSelected(selected);
}

void FileListPane::selectRowAlone(int row) {
    m_listView.setSelectedItem(m_listView.itemAt(row));
}

void FileListPane::repaintRows() {
    m_listView.update();
}

QRect FileListPane::area() const {
    const KeyedList* list = &m_listView;
    // Measured in twips.
    return {twips::left(list), twips::top(list), twips::width(list), twips::height(list)};
}

// Without version control the plain columns are added only where missing, so the list keeps its
// other columns; with it every column is cleared first and the version columns added.
void FileListPane::setUpColumns(bool versionControl) {
    if (!versionControl) {
        for (const ListColumn& c : kPlainColumns)
            addColumnOnce(m_listView, c, c.width);
        return;
    }
    m_listView.clearColumns();
    for (const ListColumn& c : kVersionColumns)
        addColumnOnce(m_listView, c, c.width);
}

void FileListPane::emptyForCells() {
    m_listView.setView(KeyedList::View::List);
    m_listView.clearItems();
}

bool FileListPane::rowGhosted(int row) const {
    return m_listView.itemAt(row).ghosted();
}

void FileListPane::setRowGhosted(int row, bool ghosted) {
    m_listView.itemAt(row).setGhosted(ghosted);
}

void FileListPane::startRowLabelEdit(int row) {
    // Only a negative row is ignored here.
    if (row >= 0)
        m_listView.startLabelEdit(m_listView.itemAt(row));
}

void FileListPane::clickRow(int row) {
    FileList_ItemClick(m_listView.itemAt(row));
}

KeyedList::View FileListPane::listStyle() const {
    return m_listView.view();
}

void FileListPane::setListStyle(KeyedList::View style) {
    m_listView.setView(style);
}

void FileListPane::showColumn(const QString& key, bool shown, int width) {
    // A hidden column keeps its place with width 0.
    m_listView.setColumnWidth(key, shown ? width : 0);
}

void FileListPane::clearCurrentRow() {
    // A null item leaves no row current.
    m_listView.setSelectedItem(ListItem());
}

void FileListPane::deselectRows() {
    m_listView.clearSelection();
}

void FileListPane::setLinkPointer(bool overLink) {
    // Hand pointer over a link, the default pointer elsewhere.
    if (overLink)
        setMouseIcon(&m_listView, QCursor(Qt::PointingHandCursor));
    else
        setMousePointer(&m_listView, MousePointer::Default);
}

void FileListPane::LoadListView(const QString& sNodeKey, const QString& sSortCol,
                                qint16 iSortOrder) {
    m_ctx.page.trap(QStringLiteral(" LoadListView "), [&] {
        KeyedList* list = &m_listView;
        // Dropped first, so after a failed listing a column click lists the folder again rather
        // than reordering from old data.
        m_listing.reset();
        list->clearItems();
        thumbnailsBeforeListing();
        const int32_t folderId = CLng(KeyToNum(sNodeKey));

        // Sub-folders in the tree's order, never sorted.
        QList<ListRowData> rows;
        // Sub-folder rows come from the tree node's children; the tree must hold a node for the
        // key.
        QTreeWidgetItem* node = m_treeView.node(sNodeKey);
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
        // The document order is kept: the listing stores it, and an in-place sort starts again
        // from it.
        const QList<XmlNode> inDocumentOrder = files;
        QList<int> sortOrigins; // each sorted file's place in document order
        if (!sSortCol.isEmpty()) {
            // NodeSortArray is 1-based and upper is its last index, so one file or none is left as
            // it is.
            NodeSortArray sorted(files, sortAttributeOf(sSortCol));
            if (sorted.upper() >= 1)
                sortNodes(sorted, 1, sorted.upper(), iSortOrder);
            files = sorted.nodes();
            sortOrigins.reserve(files.size());
            // sortOrigins[k - 1] is the document index of the k-th sorted file: for files A, B, C
            // sorted to C, A, B it holds 2, 0, 1.
            for (qint32 k = 1; k <= sorted.upper(); ++k)
                sortOrigins.append(sorted.at(k).origin);
        }

        const FileRowContext context = fileRowContext();
        Listing listing;
        listing.folderKey = sNodeKey;
        listing.context = context;
        listing.folderRows = int(rows.size());
        listing.files = inDocumentOrder;
        listing.rowOf.assign(size_t(inDocumentOrder.size()), -1);
        try {
            for (qsizetype k = 0; k < files.size(); ++k) {
                // A file not listed in this folder gets no row, and its rowOf entry stays -1.
                if (!listsInFolder(files[k], folderId))
                    continue;
                rows.append(fileRowData(files[k], context, m_ctx.currentUserName));
                const int origin = sortOrigins.isEmpty() ? int(k) : sortOrigins[k];
                // rowOf maps each file's place in document order to its list row: with one
                // sub-folder and the order above, rowOf becomes 2, 3, 1.
                listing.rowOf[size_t(origin)] = int(rows.size()) - 1;
            }
        } catch (...) {
            list->addItems(rows); // the rows before the failing one stay
            throw;
        }
        // In the thumbnail view the cells alone show the folder: the rows go to the pass only,
        // and a column click lists the folder again.
        if (!m_style.thumbnails() || !rowsListed.connected()) {
            list->addItems(rows);
            // The revisions recorded here let sortInPlace detect any later change to the document
            // or the list and fall back to a full listing.
            listing.documentRevision = m_ctx.folders.revision();
            listing.listRevision = list->revision();
            m_listing = std::move(listing);
        }
        // The pass and the navigation step run in both views.
        thumbnailPass(rows);
        findNavigationStep();
    });
}

bool FileListPane::sortInPlace(const QString& sNodeKey, const QString& sSortCol,
                               qint16 iSortOrder) {
    KeyedList* list = &m_listView;
    // Any failed check returns false and the caller lists the folder again: no listing, no column,
    // another folder, a changed document or list, a label being edited, or the thumbnail view.
    if (!m_listing || sSortCol.isEmpty() || m_listing->folderKey != sNodeKey ||
        m_listing->documentRevision != m_ctx.folders.revision() ||
        m_listing->listRevision != list->revision() || list->isEditingLabel() ||
        m_style.thumbnails())
        return false;
    Listing& listing = *m_listing;
    // The sub-folder rows are the tree's children as the listing reads them.
    const QTreeWidgetItem* node = m_treeView.node(sNodeKey);
    // The folder rows at the top must still match the node's children one for one in key, text,
    // icons and tag; an added or renamed sub-folder forces a full listing.
    if (!node || node->childCount() != listing.folderRows)
        return false;
    for (int c = 0; c < listing.folderRows; ++c) {
        const QTreeWidgetItem* child = node->child(c);
        const ListItem row = list->itemAt(c);
        if (row.key() != KeyedTree::key(child) || row.text() != child->text(0) ||
            row.icon() != QLatin1String("largefolder") ||
            row.smallIcon() != KeyedTree::imageKey(child) || row.tag() != KeyedTree::tag(child))
            return false;
    }
    const FileRowContext context = fileRowContext();
    // A different context would change the file rows' texts, so it also forces a full listing.
    if (!(context == listing.context))
        return false;

    // The listing's steps, with the rows it would build taken from the list.
    m_ctx.page.trap(QStringLiteral(" LoadListView "), [&] {
        thumbnailsBeforeListing();
        list->setTag(sNodeKey);
        // Sorted from document order, not from the list's present order, so the result equals what
        // LoadListView would list for this column and order.
        NodeSortArray sorted(listing.files, sortAttributeOf(sSortCol));
        if (sorted.upper() >= 1)
            sortNodes(sorted, 1, sorted.upper(), iSortOrder);

        // order[k] is the present row that moves to place k: folder rows first where they are,
        // then the file rows in sorted order, skipping files without a row.
        std::vector<int> order;
        order.reserve(size_t(list->count()));
        for (int c = 0; c < listing.folderRows; ++c)
            order.push_back(c);
        for (qint32 k = 1; k <= sorted.upper(); ++k) {
            const int row = listing.rowOf[size_t(sorted.at(k).origin)];
            if (row < 0)
                continue;
            order.push_back(row);
        }
        list->reorderItems(order);
        // A refill leaves no row selected or current, and the list at its top.
        list->shownView()->selectionModel()->clear();
        list->shownView()->scrollToTop();

        // Building the rows in this order would have left the current user's name as the last
        // row that sets it does (each row's "user" tag is its owner).
        if (!context.currentUserEntries.isEmpty()) {
            // Scans upward from the last file row; the first row whose owner differs from at least
            // one entry's key sets the name, and the scan ends.
            for (int r = list->count() - 1; r >= listing.folderRows; --r) {
                const QString owner = list->itemAt(r).subItemTag(QStringLiteral("user"));
                const auto& entries = context.currentUserEntries;
                if (std::any_of(entries.begin(), entries.end(),
                                [&](const auto& entry) { return entry.first != owner; })) {
                    noteCurrentUser(context, owner, m_ctx.currentUserName);
                    break;
                }
            }
        }

        // placeOf inverts order: for order 0, 2, 3, 1 it is 0, 3, 1, 2, and rowOf 2, 3, 1 becomes
        // 1, 2, 3.
        std::vector<int> placeOf(order.size());
        for (size_t k = 0; k < order.size(); ++k)
            placeOf[size_t(order[k])] = int(k);
        for (int& row : listing.rowOf)
            if (row >= 0)
                row = placeOf[size_t(row)];
        // Recorded after the reorder, so the next check compares against the reordered list.
        listing.listRevision = list->revision();
        // No rows go to the pass; the thumbnail view was ruled out above.
        thumbnailPass({});
        findNavigationStep();
    });
    return true;
}

void FileListPane::sortNodes(NodeSortArray& array, qint32 l, qint32 r, qint16 order) {
    // The wrapper reports errors raised by the sort under " QuickSortNodes ".
    quickSortNodes(array, l, r, order, [this](const std::function<void()>& body) {
        m_ctx.page.trap(QStringLiteral(" QuickSortNodes "), body);
    });
}

// The page's form: the elements as XML texts in a list, l and r indexes into that list; the
// list comes back with the range reordered (the page cannot pass an array by reference).
QVariant FileListPane::QuickSortNodes(const QVariant& SortArray, qint32 l, qint32 r,
                                      const QString& sSortBy, qint16 iSortOrder) {
    // Converted before the trap, so the function returns a list even when the trap reports an
    // error.
    QVariantList texts = SortArray.toList();
    m_ctx.page.trap(QStringLiteral(" QuickSortNodes "), [&] {
        if (SortArray.typeId() != QMetaType::QVariantList &&
            SortArray.typeId() != QMetaType::QStringList)
            raiseError(VbErr::TypeMismatch);
        // An empty or reversed range returns the list unchanged.
        if (l > r)
            return;
        if (l < 0 || r >= texts.size())
            raiseError(VbErr::SubscriptRange);
        QList<XmlNode> nodes;
        for (qint32 i = l; i <= r; ++i) {
            XmlDocument scratch;
            // Each text gets a document of its own; a text that does not parse has no root and
            // raises ObjectNotSet.
            scratch.loadXML(texts[i].toString());
            const XmlNode element = scratch.documentElement(); // keeps its document alive
            if (element.isNull())
                raiseError(VbErr::ObjectNotSet);
            nodes.append(element);
        }
        NodeSortArray sorted(nodes, sSortBy);
        sortNodes(sorted, 1, sorted.upper(), iSortOrder);
        const QVariantList range = texts.mid(l, r - l + 1);
        // Writes back by origin: with l 2, r 4 and texts X, Y, Z there sorted to Z, X, Y, places
        // 2, 3, 4 get Z, X, Y.
        for (qint32 k = 1; k <= sorted.upper(); ++k)
            texts[l + k - 1] = range[sorted.at(k).origin];
    });
    return texts;
}

// The thumbnail view's part of a listing: before it, the check-out marks go (version control)
// and the cells and pane go when the view is not the thumbnails; after it, the thumbnail pass
// builds the cells from the rows, or the thumbnail scroll bar is hidden. The view follows them.
void FileListPane::thumbnailsBeforeListing() {
    // Both LoadListView and sortInPlace emit this before touching any row.
    listingStarts();
}

void FileListPane::thumbnailPass(const QList<ListRowData>& rows) {
    // LoadListView passes every row it built, folder rows first; sortInPlace passes an empty list.
    rowsListed(rows);
}

// A find navigation that is under way takes its next step once the list is filled.
void FileListPane::findNavigationStep() {
    // Emitted last in both listing paths.
    listingEnded();
}
