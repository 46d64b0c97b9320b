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
class KeyedList;
class ListRowAccess;
class MenuSet;
class ViewStyle;
struct CommandPorts;
struct ControlContext;

// The thumbnail view's cells over the file list's widget, as the commands on cells reach them:
// outside the thumbnail view (style) there is no current cell. Made before the parts that act on
// cells; the thumbnail part fills the cells and handles their events.
class ThumbnailViewCells final : public ThumbnailCells {
public:
    // The view lies over listView; ctx, examined and style are only stored.
    ThumbnailViewCells(ControlContext& ctx, const ExaminedItem& examined, const ViewStyle& style,
                       KeyedList& listView);
    ~ThumbnailViewCells() override;

    ThumbnailView& view() { return *m_view; }

    QList<ThumbnailCell> cells() const override;
    int currentCellIndex() const override;
    void setCellCaption(int index, const QString& caption, const QString& fullName) override;
    void setCutMarked(int index, bool marked) override;
    void beginCaptionEdit() override;

    // F2 on a cell, and the rename command with the current cell.
    void beginCaptionEdit(int index, int shift);
    void startEditing(int index);

private:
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
    // folder through ports.list, opens files through ports.open and deletes and renames through
    // edits. Each fetch batch gets a Connector of its own from the context's services. Every
    // reference is only stored.
    ThumbnailPart(ControlContext& ctx, const ExaminedItem& examined, PaneFocus& focus,
                  QWidget& surface, ThumbnailViewCells& cells, TreeQueries& tree, MenuSet& menus,
                  const ViewStyle& style, CommandEnabling& enabling, ControlLayout& layout,
                  FileListPane& list, CommandPorts& ports, const Port<ItemEdits>& edits);
    ~ThumbnailPart();
    ThumbnailPart(const ThumbnailPart&) = delete;
    ThumbnailPart& operator=(const ThumbnailPart&) = delete;

    ThumbnailView& view() { return m_view; }
    ThumbnailFetcher& fetcher() { return m_fetcher; }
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
    TreeQueries& m_tree;
    MenuSet& m_menus;
    const ViewStyle& m_style;
    CommandEnabling& m_enabling;
    ControlLayout& m_layout;
    CommandPorts& m_ports;
    ThumbnailViewCells& m_cells;
    ThumbnailView& m_view;
    const Port<ItemEdits>& m_edits;
    std::shared_ptr<IConnector> m_connector;
    ThumbnailFetcher m_fetcher;
    QHash<QString, QPixmap> m_icons; // the cells' icons by name and size
};
