#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/control/thumbfetcher.h"
#include "docmgmt/control/thumbnailcells.h"
#include "docmgmt/control/thumbview.h"
#include "platform/core/listrowdata.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

class CommandEnabling;
class ExaminedItem;
class FileListPane;
class PaneFocus;
class TreeQueries;
class ControlLayout;
class IConnector;
class ListRowAccess;
class MenuSet;
class ViewStyle;
struct ControlContext;

// The thumbnail view's cells over the file list, as the commands on cells reach them: outside
// the thumbnail view (style) there is no current cell. Made before the parts that act on cells;
// the thumbnail part, made last, fills the cells and handles their events on the view these
// cells own.
class ThumbnailViewCells final : public ThumbnailCells {
public:
    // The view lies on surface (the control's widget) over the area of list; ctx, examined,
    // style and list are only stored.
    struct Parts {
        ControlContext& ctx;
        const ExaminedItem& examined;
        const ViewStyle& style;
        QWidget& surface;
        const FileListPane& list;
    };

    explicit ThumbnailViewCells(const Parts& parts);
    ~ThumbnailViewCells() override;

    QList<ThumbnailCell> cells() const override;
    int currentCellIndex() const override;
    void setCellCaption(int index, const QString& caption, const QString& fullName) override;
    void setCutMarked(int index, bool marked) override;
    void beginCaptionEdit() override;

    // F2 on a cell, and the rename command with the current cell.
    void beginCaptionEdit(int index, int shift);
    void startEditing(int index);

private:
    friend class ThumbnailPart;

    ControlContext& m_ctx;
    const ExaminedItem& m_examined;
    const ViewStyle& m_style;
    std::unique_ptr<ThumbnailView> m_view;
};

// The control's thumbnail view: the cells a listing shows, their pictures and fetches, the
// selection and caption editing on them.
class ThumbnailPart final {
public:
    // The part fills cells, which lie over the file list (list, emptied while the cells show the
    // folder), and follows list's listings and layout's tiling; menus pop up and
    // the pointer shape is set over surface, the control's widget. A folder cell is selected
    // and opened through tree. The cells show while style is the thumbnail view. A cell
    // examines its item through enabling, takes the border drag state from layout, lists a
    // folder through list, opens files through viewer and open, deletes through deletes and renames
    // through renames. Each fetch batch gets a Connector of its own from the context's services.
    // Every reference is only stored.
    struct Parts {
        ControlContext& ctx;
        const ExaminedItem& examined;
        PaneFocus& focus;
        QWidget& surface;
        ThumbnailViewCells& cells;
        TreeQueries& tree;
        MenuSet& menus;
        const ViewStyle& style;
        CommandEnabling& enabling;
        ControlLayout& layout;
        FileListPane& list;
        ViewerStart& viewer;
        FileOpen& open;
        ItemDelete& deletes;
        ItemRename& renames;
    };

    explicit ThumbnailPart(const Parts& parts);
    ~ThumbnailPart();
    ThumbnailPart(const ThumbnailPart&) = delete;
    ThumbnailPart& operator=(const ThumbnailPart&) = delete;

    // The latest batch's Connector, made when there is none; raises CantCreate when the
    // services make none.
    std::shared_ptr<IConnector> connector();
    // Stops the fetches and lets the latest Connector go (the control's Terminate).
    void stop();

    // Before a listing: the marks go under version control, the cells outside the view.
    void beforeListing();
    // After a listing's rows are built: the cells of the thumbnail view, and the fetches.
    void pass(const QList<ListRowData>& rows);
    // The layout changed (TileThumbnails).
    void tile();

    // The key of the current cell, or "" (no current cell or another view).
    QString currentCellKey() const;
    // Ctrl+A in the thumbnail view: every cell, the command state unchanged.
    void selectAll();
    // F2 on a cell, and the rename command with the current cell.
    void beginCaptionEdit(int index, int shift);

    // The handlers of the cells, their captions and the pane.
    void cellMouseDown(int index, int button, int shift);
    void cellClick(int index);
    void cellDblClick(int index);
    void cellKeyDown(int index, int keyCode, int shift);
    void captionMouseDown(int index, int button, int shift);
    void captionLostFocus(int index);
    void paneMouseUp(int button);
    void paneMouseMove(int button);
    void paneKeyDown(int keyCode, int shift);

    // Takes every cell out of the selection (the list's own press in the thumbnail view).
    void deselectAll();
    // Takes the check-out marks away (a switch of the view).
    void removeMarks();

    // ---- The view as a host drives and reports it (the page-host, tests, benchmarks) ----
    // Shows these cells as the thumbnail pass shows a listing's (no fetches), captions fitted
    // from the full names.
    void showCells(const QList<ThumbnailGrid::Cell>& cells);
    // Whether the view shows cells (the thumbnail pass ran and the view was not left since).
    bool active() const;
    // The cells: their number, a copy of cell index (1-based), the index of the cell with a key
    // (0 for none) and the first and last cells in the pane's view (0, -1 for none).
    int cellCount() const;
    ThumbnailGrid::Cell cell(int index) const;
    int cellIndex(const QString& key) const;
    std::pair<int, int> cellsInView() const;
    // Where cell index's parts stand on the pane, scrolled, in twips.
    QRect pictureRect(int index) const;
    QRect captionRect(int index) const;
    QRect frameRect(int index) const;
    QRect markRect(int index) const;
    // The cell last pressed (0 for none, whatever the view style) and the anchor of a Shift
    // selection.
    int currentIndex() const;
    int selectionAnchor() const;
    // The scroll bar's value, maximum and page step.
    int scrollValue() const;
    int scrollMax() const;
    int largeChange() const;
    // The caption as it shows (the editor's text while it edits the cell), whether it may be
    // edited, and the cell whose caption is being edited (0 for none).
    QString captionText(int index) const;
    bool captionEditable(int index) const;
    int editingIndex() const;
    // The cell that takes the pane's keys, as a press on it makes it.
    void setFocusCell(int index);
    // The path a cell's picture comes from ("" for an icon cell); the scaled picture of a path
    // while the cache holds it (null otherwise); whether the path was read as a picture; the
    // cache's bound in KiB.
    QString picturePath(int index) const;
    QImage picture(const QString& path) const;
    bool pictureRead(const QString& path) const;
    void setPictureCacheLimit(qsizetype kib);
    // No picture left to decode; and, besides, no thumbnail left to fetch.
    bool picturesIdle() const;
    bool settled() const;

private:
    QString keyOf(int index) const;
    bool isWebLink(const QString& key) const;
    void popup(const QString& menu);
    void openFolderCell(int index);
    void reportPictureFailure(const QString& path);

    ControlContext& m_ctx;
    const ExaminedItem& m_examined;
    PaneFocus& m_focus;
    QWidget& m_surface;
    ListRowAccess& m_listRows;
    ListPane& m_listPane;
    TreeQueries& m_tree;
    MenuSet& m_menus;
    const ViewStyle& m_style;
    CommandEnabling& m_enabling;
    ControlLayout& m_layout;
    ViewerStart& m_viewer;
    FileOpen& m_open;
    ThumbnailViewCells& m_cells;
    ThumbnailView& m_view;
    ItemDelete& m_deletes;
    ItemRename& m_renames;
    std::shared_ptr<IConnector> m_connector;
    ThumbnailFetcher m_fetcher;
    QHash<QString, QPixmap> m_icons; // the cells' icons by name and size
};
