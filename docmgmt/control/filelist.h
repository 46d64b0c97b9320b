#pragma once

#include "docmgmt/control/labeledits.h"
#include "docmgmt/model/filelistrows.h"
#include "docmgmt/model/filerows.h"
#include "docmgmt/model/panes.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/mouse.h"

#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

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

// The file list's look as the view menus set it: the style its rows show in and its columns.
class ListViewLook {
public:
    virtual ~ListViewLook() = default;

    virtual KeyedList::View listStyle() const = 0;
    virtual void setListStyle(KeyedList::View style) = 0;
    // Shows the column with that key at width twips, or hides it.
    virtual void showColumn(const QString& key, bool shown, int width) = 0;
};

class CommandEnabling;
class KeyedTree;
class ViewStyle;
class PaneFocus;
struct ControlContext;
class QTreeWidgetItem;

// The file-list pane: a folder's listing with its sort, the list's clicks, and the rows the node
// updates change. The control's LoadListView and QuickSortNodes forward here.
class FileListPane final : public ListPane, public ListRowAccess, public ListViewLook {
public:
    struct Parts {
        ControlContext& ctx;
        PaneFocus& focus;
        // The list the pane shows.
        KeyedList& listView;
        // A folder's sub-folders are listed in the order of their nodes in it.
        const KeyedTree& treeView;
        // In the thumbnail view the cells alone show the folder.
        const ViewStyle& style;
        CommandEnabling& enabling;
        // The host's user list text.
        std::function<QString()> userListXml;
    };

    // Every reference is only stored. Installs the list's rows and connects the list's events:
    // the column click, the label edits (labelEdits), and the pointer, keys and double click it
    // passes on (mouseDown ... doubleClicked).
    explicit FileListPane(Parts parts);

    // Lists a folder: its sub-folders in the tree's order, then its files, sorted by a column
    // when one is given (any order but 0 ascending). Errors are reported under " LoadListView ";
    // the rows before a failing file stay.
    void LoadListView(const QString& sNodeKey, const QString& sSortCol, qint16 iSortOrder);
    // The page's sort: elements as XML texts in a list, l and r indexes into it; the list comes
    // back with the range reordered.
    QVariant QuickSortNodes(const QVariant& SortArray, qint32 l, qint32 r, const QString& sSortBy,
                            qint16 iSortOrder);
    // A row of the list taken as the user's click on it (the selection's command states).
    void FileList_ItemClick(const ListItem& item);
    // Flips the sort memory and shows the folder sorted by the column's key: the rows the list
    // holds are put in the order the sorted listing would give them when nothing changed since
    // the folder was listed, otherwise the folder is listed again.
    void FileList_ColumnClick(const QString& columnKey);

    // A listing's steps for the views that show the folder too (the thumbnail view): before the
    // rows are built, and with the rows once built. While a listing is followed, the thumbnail
    // view's cells alone show the folder in that view.
    Notifier<> listingStarts;
    Notifier<const QList<ListRowData>&> rowsListed;

    // The list is filled: a find walk under way takes its next step (the walk goes on while a
    // path is pending).
    Notifier<> listingEnded;

    // The list as the tree and the node updates see it.
    QString listTag() const override;
    void setListTag(const QString& key) override;
    FileListRows& rows() override { return *m_rows; }
    void LoadListView(const QString& key) override { LoadListView(key, QString(), 0); }
    bool thumbnailView() const override;
    void setActivePaneList() override;

    // The rows as the commands read and change them.
    int rowCount() const override;
    ListRowData rowData(int row) const override;
    QString rowKey(int row) const override;
    QString rowText(int row) const override;
    int rowOfKey(const QString& key) const override;
    int currentRow() const override;
    QList<int> selectedRows() const override;
    int rowAt(float x, float y) const override;
    void setRowText(int row, const QString& text) override;
    void setRowTag(int row, const QString& tag) override;
    void setRowIcons(int row, const QString& largeIcon, const QString& smallIcon) override;
    void setRowSubItemText(int row, const QString& subKey, const QString& text) override;
    void setRowSubItemTag(int row, const QString& subKey, const QString& tag) override;
    void setRowSelected(int row, bool selected) override;
    void selectRowAlone(int row) override;
    void repaintRows() override;
    void emptyForCells() override;
    bool rowGhosted(int row) const override;
    void setRowGhosted(int row, bool ghosted) override;
    void startRowLabelEdit(int row) override;
    void clickRow(int row) override;

    // The list's look as the view menus set it.
    KeyedList::View listStyle() const override;
    void setListStyle(KeyedList::View style) override;
    void showColumn(const QString& key, bool shown, int width) override;

    // The pointer and the keys on the list, as the list's handlers follow them (places in twips
    // of the shown view): a press, its release, the click that follows a press, the click on a
    // row (its row), a move, and a key (its code and the shift mask).
    Notifier<const MouseArgs&> mouseDown;
    Notifier<const MouseArgs&> mouseUp;
    Notifier<> clicked;
    Notifier<int> itemClicked;
    Notifier<const MouseArgs&> mouseMoved;
    Notifier<int, int> keyDown;
    // The list's double click, with the button and place of the click on its view.
    Notifier<const MouseArgs&> doubleClicked;
    // The label edits of the list's rows (the rename follows them).
    LabelEditEvents labelEdits;

    // What the list's handlers change besides the rows.
    // Leaves no row current; the selection stays.
    void clearCurrentRow();
    // Takes every row out of the selection.
    void deselectRows();
    // The pointer over the list: the pointing hand (over a web link) or the default one.
    void setLinkPointer(bool overLink);

    // The list's place on the control, in twips (the thumbnail view lies over it).
    QRect area() const;

    // Version control's set-up of the columns: on, the list's columns are built anew; off, each
    // plain column the list has not got is added (a column present stays as it is).
    void setUpColumns(bool versionControl);

private:
    // What the last listing that completed built its rows from, so that a later sort of the same
    // rows can order them in place.
    struct Listing {
        QString folderKey;
        quint64 documentRevision = 0;
        quint64 listRevision = 0;
        FileRowContext context;
        int folderRows = 0;
        QList<XmlNode> files;   // the folder's files in document order, listed or not
        std::vector<int> rowOf; // each file's row in the list, -1 for a file without one
    };
    // The sorted listing done by ordering the rows the list holds; false (nothing done) when the
    // list, the document, the folder's sub-folders or the row context changed since the listing.
    bool sortInPlace(const QString& sNodeKey, const QString& sSortCol, qint16 iSortOrder);
    // The listing's sort over a 1-based array; errors end the range's sort and are reported.
    void sortNodes(NodeSortArray& array, qint32 l, qint32 r, qint16 order);
    FileRowContext fileRowContext() const;
    // The listing's steps that belong to the thumbnail view and to find.
    void thumbnailsBeforeListing();
    void thumbnailPass(const QList<ListRowData>& rows);
    void findNavigationStep();

    ControlContext& m_ctx;
    PaneFocus& m_focus;
    KeyedList& m_listView;
    const KeyedTree& m_treeView;
    const ViewStyle& m_style;
    CommandEnabling& m_enabling;
    std::function<QString()> m_userListXml;
    ColumnSortMemory m_sortMemory;
    std::unique_ptr<FileListRows> m_rows; // over the list, made by the constructor
    std::optional<Listing> m_listing;
    MouseArgs m_lastDoubleClick; // the button and place of the list's last double click
};
