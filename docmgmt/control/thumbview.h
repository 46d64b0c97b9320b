#pragma once

#include "docmgmt/control/thumbnailcells.h"
#include "docmgmt/control/thumbnailgrid.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStaticText>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QLineEdit;
class QScrollBar;
class ThumbnailView;

// Decodes and scales thumbnail files on worker threads, the cells asked first first. Results
// come back to the UI thread in batches of a few milliseconds per turn of its event loop; a new
// start drops what an earlier one left pending. A path is decoded once however many cells show
// it or ask for it again while it is on its way.
class ThumbnailImages : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailImages(QObject* parent = nullptr);
    ~ThumbnailImages() override;

    // Loads each (cell index, path) not yet in the cache, at size, in the order given.
    void start(const QList<std::pair<int, QString>>& jobs, QSize size);
    // Adds jobs to the current start (an arrival), after those queued; same size.
    void add(const QList<std::pair<int, QString>>& jobs);
    // Adds jobs ahead of everything queued: cells in view whose pictures are not in the cache.
    void prefer(const QList<std::pair<int, QString>>& jobs);
    // Drops pending work and forgets results still on their way.
    void cancel();
    // The scaled image of a path, or null.
    const QImage* image(const QString& path) const { return m_cache.object(path); }
    // Whether the path was read as a picture (its scaled image may have left the cache since).
    bool hasPicture(const QString& path) const {
        return m_cache.contains(path) || m_readable.contains(path);
    }
    bool idle() const { return m_jobs.isEmpty(); }
    // The cache's bound, in KiB of scaled pictures (64 MiB unless set).
    void setCacheLimit(qsizetype kib) { m_cache.setMaxCost(kib); }
    void waitForDone() { m_pool.waitForDone(); }

signals:
    // A cell's picture is ready (ok) or its file cannot be read as a picture.
    void loaded(int index, const QString& path, bool ok);

private:
    struct Job;
    struct Result {
        std::shared_ptr<Job> job;
        QImage image;
    };
    void schedule(const QList<std::pair<int, QString>>& jobs, bool first);
    void run(const std::shared_ptr<Job>& job, int priority);
    void deliver(Result result); // on a worker thread
    void wake();                 // a drain is queued once until it runs
    void drain();
    void apply(Result& result);

    QThreadPool m_pool;
    std::atomic<int> m_generation{0};
    QSize m_size;
    QHash<QString, std::shared_ptr<Job>> m_jobs; // queued or decoding, by path
    QList<Result> m_ready;                       // taken from the workers, not applied yet
    QMutex m_mutex;                              // guards the two below
    QList<Result> m_results;
    bool m_drainQueued = false;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_readable; // paths read fine, cached or not
};

// The pane (ThumbBack) that paints the cells in its visible band.
// The font a caption is drawn in: base, made smaller until the text fits the box whole (its
// height from ascent to descent, its width), and never below 6 pixels.
QFont captionFont(const QFont& base, const QString& text, const QSize& box);

class ThumbPane : public QWidget {
    Q_OBJECT
public:
    ThumbPane(ThumbnailView& view, QWidget* parent);
    // Drops the laid-out captions (a new set of cells).
    void forgetCaptions() { m_captions.clear(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawCaption(QPainter& p, const QRect& box, const QString& text);

    ThumbnailView& m_view;
    struct Caption {
        QStaticText text;
        QFont font;
    };
    QHash<QString, Caption> m_captions; // laid out once per caption text and font
    int m_pressed = 0; // the cell a press began on (its release is the cell's Click)
};

// The thumbnail view: the grid of cells over the file list with its pane, scroll bar, caption
// editor and picture loading. Cells are addressed by index from 1, as the handlers and the
// page-host read them. Geometry reaching the handlers is in twips, pane coordinates.
class ThumbnailView : public QObject {
    Q_OBJECT
public:
    // The pane, its scroll bar and the caption editor lie on surface, over the file list's
    // area (twips on surface, asked at each tiling).
    ThumbnailView(QWidget* surface, std::function<QRect()> listArea);
    ~ThumbnailView() override;

    ThumbPane* pane() const { return m_pane; }
    QScrollBar* scrollBar() const { return m_bar; }
    QLineEdit* captionEditor() const { return m_edit; }

    // The cells: their number, a copy of cell index (1 <= index <= count()), the index of the
    // cell with a key (0 for none) and the first and last cells in the pane's view (0, -1 for
    // none).
    int count() const { return m_grid.count(); }
    ThumbnailGrid::Cell cell(int index) const { return m_grid.cell(index); }
    int indexOf(const QString& key) const { return m_grid.indexOf(key); }
    std::pair<int, int> cellsInView() const;
    // Where cell index's parts stand in the pane, scrolled.
    QRect pictureRect(int index) const { return m_grid.pictureRect(index); }
    QRect captionRect(int index) const { return m_grid.captionRect(index); }
    QRect frameRect(int index) const { return m_grid.frameRect(index); }
    QRect markRect(int index) const { return m_grid.markRect(index); }
    // The cell last pressed (0 for none) and the anchor of a Shift selection.
    int currentCellIndex() const { return m_grid.currentCellIndex(); }
    void setCurrentCellIndex(int index) { m_grid.setCurrentCellIndex(index); }
    int selectionAnchor() const { return m_grid.selectionAnchor(); }
    // The scroll bar's value, maximum and page step, as the grid keeps them.
    int scrollValue() const { return m_grid.scrollValue(); }
    int scrollMax() const { return m_grid.scrollMax(); }
    int largeChange() const { return m_grid.largeChange(); }
    // Sets the caption and the full name of cell index and repaints it; an index outside the
    // cells does nothing.
    void setCellCaption(int index, const QString& caption, const QString& fullName);

    // The scaled picture of a path while the cache holds it (null otherwise), whether the path
    // was read as a picture, and the cache's bound in KiB.
    QImage picture(const QString& path) const;
    bool pictureRead(const QString& path) const { return m_images.hasPicture(path); }
    void setPictureCacheLimit(qsizetype kib) { m_images.setCacheLimit(kib); }

    // The icons of icon cells and the check-out mark (key: "file", "largefileversion",
    // "largefolder", "mark"; the cell for a file's own type icon). Asked on every paint: it keeps
    // what it loads.
    std::function<QPixmap(const QString& key, const ThumbnailGrid::Cell& cell, QSize size)> icon;

    bool active() const { return m_active; }
    // Leaves the view: no cells, pane and bar hidden.
    void leave();
    // Takes the check-out marks away.
    void removeMarks();
    // Shows these cells (the thumbnail pass), tiles once and starts loading their pictures.
    void showCells(const QList<ThumbnailGrid::Cell>& cells);
    // Lays the cells out over the list's current geometry (TileThumbnails).
    void tile();
    // A thumbnail arrived in the cache: the cells of that GUID get it as their picture.
    void thumbnailArrived(const QString& guid, const QString& path);

    // Selection looks, by index.
    void setSelected(int index, bool on);
    void showFrame(int index, int shift);
    void selectAll();
    void deselectAll();

    // Caption editing: the caption shows the whole name selected and takes the focus.
    void setCaptionEditable(int index, bool editable);
    bool captionEditable(int index) const { return index == m_editable; }
    void startCaptionEdit(int index);
    // The caption's text as it shows now (the editor's text while it edits that cell).
    QString captionText(int index) const;
    // Ends an edit: the caption shows text fitted; the full name becomes fullName.
    void finishCaptionEdit(int index, const QString& fullName);
    int editingIndex() const { return m_editing; }
    // The cell that takes the pane's keys (the one last pressed).
    void setFocusCell(int index) { m_focusCell = index; }

    // The pictures still loading (a thumbnail not yet decoded counts).
    bool updaterIdle() const { return m_images.idle(); }
    // The path a cell's picture comes from, or "" for an icon cell.
    QString picturePath(int index) const;

    void repaintCell(int index);

    // Every cell in order, and the cut look of the cell at a position in cells() (0-based; a
    // position past the cells does nothing).
    QList<ThumbnailCell> cells() const;
    void setCutMarked(int index, bool marked);

signals:
    void cellMouseDown(int index, int button, int shift, int x, int y);
    void cellClick(int index);
    void cellDblClick(int index);
    void cellKeyDown(int index, int keyCode, int shift);
    void captionMouseDown(int index, int button, int shift);
    void captionLostFocus(int index);
    void paneMouseUp(int button, int shift, int x, int y);
    void paneMouseMove(int button, int shift, int x, int y);
    void paneKeyDown(int keyCode, int shift);
    // A cached thumbnail could not be read as a picture.
    void pictureFailed(const QString& path);

private:
    friend class ThumbPane;
    ThumbnailGrid& grid() { return m_grid; }
    const ThumbnailGrid& grid() const { return m_grid; }
    ThumbnailImages& images() { return m_images; }
    void onScroll(int value);
    void placeEditor();
    void loadVisibleFirst();
    void prepareIcons();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::function<QRect()> m_listArea;
    ThumbnailGrid m_grid;
    ThumbPane* m_pane;
    QScrollBar* m_bar;
    QLineEdit* m_edit;
    ThumbnailImages m_images;
    bool m_active = false;
    bool m_tiling = false;
    int m_editable = 0; // the caption that is not read-only
    int m_editing = 0;  // the caption whose editor shows
    int m_focusCell = 0;
    QSet<QString> m_failed; // reported once each
};
