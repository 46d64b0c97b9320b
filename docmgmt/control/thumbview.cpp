/*
 * Shows a scrollable grid of thumbnail cells, decodes their pictures on worker threads, and turns
 * the pane's mouse and key input into index-based signals with twips coordinates. ThumbnailView
 * owns the grid model, the ThumbPane that paints it, a scroll bar, a caption editor and a
 * ThumbnailImages loader. showCells fills the grid, tiles it and starts loading, with the cells in
 * view queued ahead of the rest. Workers hand decoded images back under a mutex, and the UI thread
 * applies them in time-limited drains that emit loaded. The view then repaints the matching cell,
 * or turns it into an icon cell if its file could not be read.
 */
#include "docmgmt/control/thumbview.h"

#include "docmgmt/model/texthelpers.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/mouse.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Left and top are divided by kTwipsPerPixel, while width and height go through twipsToPixels, so
// a rectangle converts the same way the grid's other rectangles do.
QRect toPixels(const QRect& t) {
    return QRect(t.left() / kTwipsPerPixel, t.top() / kTwipsPerPixel, twipsToPixels(t.width()),
                 twipsToPixels(t.height()));
}

// Modifier bit mask: Shift 1, Control 2, Alt 4. Control+Shift gives 3.
int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// Only one button counts, for press and release events. Any other button gives 0.
int buttonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// The same bits as buttonOf, but combined, because a move can happen with several buttons held.
int buttonsOf(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
           (b & Qt::MiddleButton ? 4 : 0);
}

// The key codes the handlers compare: letters upper case, F2, Del, Enter.
int keyCodeOf(const QKeyEvent* e) {
    // F2, Delete and Enter/Return get the codes the handlers test for.
    switch (e->key()) {
    case Qt::Key_F2:
        return 113;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    default:
        break;
    }
    // Letters map to 65 and up. Key_C gives 65 + 2 = 67.
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return 65 + (e->key() - Qt::Key_A);
    // Keys whose Qt code is 256 or more, such as the arrows, give 0.
    return e->key() < 256 ? e->key() : 0;
}

// The image-list key of the icon a cell shows while it has no picture.
QString iconKeyOf(ThumbnailGrid::Picture picture) {
    switch (picture) {
    case ThumbnailGrid::Picture::FolderIcon:
        return QStringLiteral("largefolder");
    case ThumbnailGrid::Picture::VersionIcon:
        return QStringLiteral("largefileversion");
    default:
        return QStringLiteral("file");
    }
}

QSize iconPixels() {
    return {twipsToPixels(ThumbnailGrid::IconSize), twipsToPixels(ThumbnailGrid::IconSize)};
}

// The cache cost is counted in KiB, so 64 * 1024 KiB bounds the scaled pictures at 64 MiB.
constexpr qsizetype kCacheKiB = qsizetype{64} * 1024; // scaled pictures kept
constexpr qint64 kSliceNs = 4'000'000;                // results applied per turn of the event loop

// Decoding yields to the UI thread: the workers run at a lower scheduling priority (nice 10;
// Linux has per-thread nice values). Done once per worker thread.
void lowerThisThread() {
#ifdef Q_OS_LINUX
    // thread_local makes setpriority run only on a thread's first decode; std::exchange returns
    // the old false exactly once.
    thread_local bool lowered = false;
    if (!std::exchange(lowered, true))
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

} // namespace

// ---- the picture loader ----

// One path to decode. The cells are the UI thread's; a worker reads only the rest, and the first
// runnable to take the job decodes it (a preferred job has a second runnable ahead of the queue).
struct ThumbnailImages::Job {
    // Compared with m_generation, so a job started before a cancel or start is neither decoded nor
    // applied.
    int generation = 0;
    QString path;
    QSize size;
    // Grid indices that show this path. A job is shared per path, so one decode serves all of
    // them.
    QList<int> cells;
    bool preferred = false;
    // Set by whichever runnable reaches the job first; any second runnable returns without
    // decoding.
    std::atomic<bool> taken{false};
};

// The cache's max cost is in KiB, matching the per-image cost set in apply.
ThumbnailImages::ThumbnailImages(QObject* parent) : QObject(parent), m_cache(kCacheKiB) {
    // Half the cores: decoding a folder's pictures must not crowd out the rest of the desktop.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
}

ThumbnailImages::~ThumbnailImages() {
    // Cancel first, so decodes still running see a new generation and their results are dropped.
    // waitForDone then blocks until they finish.
    cancel();
    m_pool.waitForDone();
}

void ThumbnailImages::cancel() {
    // Bumping the generation invalidates jobs already running, which clear() cannot stop.
    ++m_generation;
    // Removes only runnables not yet started; running ones are stopped by the generation check.
    m_pool.clear();
    // Emptying m_jobs makes idle() true, and lets the same paths be scheduled afresh.
    m_jobs.clear();
    m_ready.clear();
    QMutexLocker lock(&m_mutex);
    m_results.clear();
}

void ThumbnailImages::start(const QList<std::pair<int, QString>>& jobs, QSize size) {
    cancel();
    // Cached images were scaled to the old size. They are kept only while the size stays the same.
    if (size != m_size)
        m_cache.clear();
    m_size = size;
    schedule(jobs, false);
}

void ThumbnailImages::add(const QList<std::pair<int, QString>>& jobs) {
    schedule(jobs, false);
}

void ThumbnailImages::prefer(const QList<std::pair<int, QString>>& jobs) {
    schedule(jobs, true);
}

void ThumbnailImages::schedule(const QList<std::pair<int, QString>>& jobs, bool first) {
    for (const auto& [index, path] : jobs) {
        // Already decoded at the current size, so the cell will find it in the cache when painted.
        if (m_cache.contains(path))
            continue;
        // A default-constructed null entry is created for a new path and filled below.
        std::shared_ptr<Job>& job = m_jobs[path];
        if (!job) {
            job = std::make_shared<Job>();
            job->generation = m_generation;
            job->path = path;
            job->size = m_size;
            job->preferred = first;
            job->cells.append(index);
            // Priority 1 puts preferred jobs ahead of those queued at 0 in the pool's queue.
            run(job, first ? 1 : 0);
            continue;
        }
        // A second request for a path already on its way only adds the cell, so the file is
        // decoded once.
        if (!job->cells.contains(index))
            job->cells.append(index);
        // A queued job becoming preferred gets a second runnable at priority 1. Whichever runnable
        // runs first takes the job through taken.
        if (first && !job->preferred) {
            job->preferred = true;
            run(job, 1);
        }
    }
}

void ThumbnailImages::run(const std::shared_ptr<Job>& job, int priority) {
    m_pool.start(
        [this, job] {
            // exchange marks the job taken even when it is stale, so the duplicate runnable for a
            // preferred job also stops here.
            if (job->taken.exchange(true) || job->generation != m_generation)
                return;
            lowerThisThread();
            QImageReader reader(job->path);
            reader.setDecideFormatFromContent(true);
            // Asks the reader to decode straight at the target size, which for some formats is
            // cheaper than decoding full size.
            reader.setScaledSize(job->size);
            QImage image = reader.read();
            // A reader that ignored the scaled size is corrected here. IgnoreAspectRatio fills the
            // picture box exactly.
            if (!image.isNull() && image.size() != job->size)
                image = image.scaled(job->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // A null image is still delivered, so its cells learn the file could not be read.
            deliver({job, std::move(image)});
        },
        priority);
}

void ThumbnailImages::deliver(Result result) {
    {
        QMutexLocker lock(&m_mutex);
        // Runs on a worker thread. The mutex guards m_results against the UI thread's drain.
        m_results.append(std::move(result));
    }
    wake();
}

void ThumbnailImages::wake() {
    {
        QMutexLocker lock(&m_mutex);
        // Only the first result since the last drain posts an invocation; later ones are picked up
        // by that same drain.
        if (std::exchange(m_drainQueued, true))
            return;
    }
    // The queued connection runs drain on the thread this object lives in, that is, the UI thread.
    QMetaObject::invokeMethod(this, &ThumbnailImages::drain, Qt::QueuedConnection);
}

// Applies what the workers finished, for a few milliseconds; the rest waits for the next turn so
// that painting, input and scrolling keep going while thousands of pictures come in.
void ThumbnailImages::drain() {
    {
        QMutexLocker lock(&m_mutex);
        // Cleared under the lock before taking the results, so a result delivered after this point
        // queues a new drain.
        m_drainQueued = false;
        m_ready.append(std::move(m_results));
        m_results.clear();
    }
    // A receiver of loaded may cancel or start again: the batch is taken out of the members.
    QList<Result> batch = std::exchange(m_ready, {});
    const int generation = m_generation;
    QElapsedTimer slice;
    slice.start();
    qsizetype done = 0;
    // Stops early if a receiver of loaded cancelled, because the remaining results belong to the
    // old generation.
    while (done < batch.size() && generation == m_generation) {
        apply(batch[done++]);
        // With kSliceNs at 4 ms, the loop gives control back to the event loop about every 4 ms.
        if (slice.nsecsElapsed() > kSliceNs)
            break;
    }
    // After a generation change, the rest of the batch is dropped, not kept.
    if (generation != m_generation || done == batch.size())
        return;
    batch.remove(0, done);
    // Unapplied results stay ahead of anything put into m_ready meanwhile, which keeps arrival
    // order.
    batch.append(std::move(m_ready));
    m_ready = std::move(batch);
    // Queues another drain for the remainder, even if no worker delivers again.
    wake();
}

void ThumbnailImages::apply(Result& result) {
    const std::shared_ptr<Job> job = result.job;
    if (job->generation != m_generation)
        return;
    // Erased only if the entry is this very job object, so a newer job for the same path stays.
    if (const auto it = m_jobs.constFind(job->path);
        it != m_jobs.constEnd() && it->get() == job.get())
        m_jobs.erase(it);
    QImage& image = result.image;
    const bool ok = !image.isNull();
    // m_readable remembers a good read after the cache evicts the image, which hasPicture relies
    // on.
    if (ok)
        m_readable.insert(job->path);
    else
        m_readable.remove(job->path);
    if (ok) {
        // A 160×120 ARGB32 image is 76,800 bytes, giving a cost of 75. Tiny images still cost at
        // least 1.
        const int cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
        m_cache.insert(job->path, new QImage(std::move(image)), cost);
    }
    // Every cell that asked for the path is told, in the order they asked.
    for (const int index : std::as_const(job->cells))
        emit loaded(index, job->path, ok);
}

// ---- the pane ----

ThumbPane::ThumbPane(ThumbnailView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    setObjectName(QStringLiteral("ThumbBack"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // StrongFocus lets the pane receive keyPressEvent, and mouseTracking delivers moves with no
    // button held.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void ThumbPane::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const ThumbnailGrid& grid = m_view.grid();
    const QRect dirty = event->rect();
    const auto [first, last] =
        grid.cellsInBand(pixelsToTwips(dirty.top()), pixelsToTwips(dirty.bottom() + 1));
    const QPalette& pal = palette();
    const QSize iconSize = iconPixels();
    // Pictures in view that are not decoded yet, or no longer in the cache, go first.
    QList<std::pair<int, QString>> missing;
    for (int i = first; i <= last; ++i) {
        const ThumbnailGrid::Cell& c = grid.cell(i);
        const QRect frame = toPixels(grid.frameRect(i));
        // cellsInBand selects cells by rows, so cells in those rows that lie outside the dirty
        // rectangle are skipped.
        if (!frame.intersects(dirty))
            continue;
        if (c.selected)
            p.fillRect(frame, pal.color(QPalette::Highlight));
        const QRect pic = toPixels(grid.pictureRect(i));
        p.fillRect(pic, pal.color(QPalette::Base));
        // Only thumbnail cells look in the cache; icon cells always draw their icon.
        const QImage* image = c.picture == ThumbnailGrid::Picture::Thumbnail
                                  ? m_view.images().image(c.frameTag)
                                  : nullptr;
        if (c.picture == ThumbnailGrid::Picture::Thumbnail && !image)
            missing.append({i, c.frameTag});
        if (image) {
            // Cut cells draw their picture inverted, or their icon in its disabled look.
            if (c.cut) {
                QImage inverted = *image;
                inverted.invertPixels();
                p.drawImage(pic, inverted);
            } else {
                p.drawImage(pic, *image);
            }
        } else if (m_view.icon) {
            QPixmap pm = m_view.icon(iconKeyOf(c.picture), c, iconSize);
            if (c.cut) {
                pm = QIcon(pm).pixmap(iconSize, QIcon::Disabled);
            }
            const QRect box = toPixels(ThumbnailGrid::iconRect()).translated(pic.topLeft());
            p.drawPixmap(box, pm);
        }
        if (c.mark && m_view.icon) {
            const QRect mark = toPixels(grid.markRect(i));
            p.drawPixmap(mark, m_view.icon(QStringLiteral("mark"), c, mark.size()));
        }
        // While this cell's caption is being edited, the line edit covers the caption and nothing
        // is painted under it.
        if (m_view.editingIndex() != i) {
            const QRect cap = toPixels(grid.captionRect(i));
            const bool sel = c.selected;
            p.fillRect(cap, sel ? pal.color(QPalette::Highlight) : QColor(Qt::white));
            p.setPen(sel ? QColor(Qt::white) : QColor(Qt::black));
            // One pixel of padding on each side of the caption.
            drawCaption(p, cap.adjusted(1, 0, -1, 0), m_view.captionText(i));
        }
    }
    if (!missing.isEmpty())
        m_view.images().prefer(missing);
}

QFont captionFont(const QFont& base, const QString& text, const QSize& box) {
    // The box is as small as the original's captions: the pane's font, made smaller where the
    // text would lose its descenders or its last characters, never below 6 pixels.
    QFont font = base;
    // A font set in points has pixelSize -1, so its metrics height is used as the starting size.
    int pixels = base.pixelSize() > 0 ? base.pixelSize() : QFontMetrics(base).height();
    // Shrinks one pixel at a time until both the height and the width fit. If nothing fits, it
    // ends at 6. A base of 13 px in an 11 px-high box tries 13 and 12 first.
    for (; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF m(font);
        if (m.ascent() + m.descent() <= box.height() && m.horizontalAdvance(text) <= box.width())
            break;
    }
    font.setPixelSize(pixels);
    return font;
}

// A caption on one line, left and vertically centred, clipped to its box, in a font that fits
// it whole. Its layout is made once per text: a page of cells repaints dozens of captions on
// every scroll step.
void ThumbPane::drawCaption(QPainter& p, const QRect& box, const QString& text) {
    // The cache is bounded by clearing it all once it exceeds 8192 texts.
    if (m_captions.size() > 8192)
        m_captions.clear();
    auto it = m_captions.find(text);
    if (it == m_captions.end()) {
        // The fitted font depends on the box size, but the entry is keyed by text alone. The
        // entries are cleared with the cells and on font changes.
        const QFont fitted = captionFont(font(), text, box.size());
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), fitted);
        it = m_captions.insert(text, {laidOut, fitted});
    }
    const QFontMetricsF metrics(it->font);
    // Centred on ascent plus descent: with a 16 px box and 12 px of text, the top is box.top() +
    // 2.
    const qreal top = box.top() + (box.height() - (metrics.ascent() + metrics.descent())) / 2;
    // save and restore keep the clip and the font from reaching the drawing of the next cell.
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.setFont(it->font);
    p.drawStaticText(QPointF(box.left(), top), it->text);
    p.restore();
}

void ThumbPane::changeEvent(QEvent* event) {
    // The cached fonts were fitted from the old font and must be laid out again.
    if (event->type() == QEvent::FontChange)
        m_captions.clear();
    QWidget::changeEvent(event);
}

void ThumbPane::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const int x = pixelsToTwips(int(event->position().x()));
    const int y = pixelsToTwips(int(event->position().y()));
    // cellAt gives 0 outside any cell. m_pressed is set even then, so a later release knows the
    // press missed every cell.
    const int index = m_view.grid().cellAt(x, y);
    m_pressed = index;
    if (index == 0)
        return;
    // The pressed cell takes the pane's keys from now on, see keyPressEvent.
    m_view.m_focusCell = index;
    if (m_view.grid().captionRect(index).contains(x, y))
        emit m_view.captionMouseDown(index, buttonOf(event->button()), shiftOf(event->modifiers()));
    else
        emit m_view.cellMouseDown(index, buttonOf(event->button()), shiftOf(event->modifiers()),
                                  x - m_view.grid().pictureRect(index).left(),
                                  y - m_view.grid().pictureRect(index).top());
}

void ThumbPane::mouseReleaseEvent(QMouseEvent* event) {
    const int x = pixelsToTwips(int(event->position().x()));
    const int y = pixelsToTwips(int(event->position().y()));
    // Reset on every release, so each press produces at most one Click.
    const int pressed = std::exchange(m_pressed, 0);
    const int index = m_view.grid().cellAt(x, y);
    if (pressed != 0) {
        // A release over the cell pressed is its Click (not for a press on its caption).
        if (index == pressed && !m_view.grid().captionRect(index).contains(x, y))
            emit m_view.cellClick(index);
        // A release that began on a cell never reports paneMouseUp, even over empty pane.
        return;
    }
    if (index == 0)
        emit m_view.paneMouseUp(buttonOf(event->button()), shiftOf(event->modifiers()), x, y);
}

void ThumbPane::mouseDoubleClickEvent(QMouseEvent* event) {
    const int x = pixelsToTwips(int(event->position().x()));
    const int y = pixelsToTwips(int(event->position().y()));
    const int index = m_view.grid().cellAt(x, y);
    if (index != 0 && event->button() == Qt::LeftButton &&
        !m_view.grid().captionRect(index).contains(x, y)) {
        // Clearing the press keeps the release that follows the double click from also reporting a
        // Click.
        m_pressed = 0;
        emit m_view.cellDblClick(index);
    } else {
        // Other double clicks, such as a right button or a caption, count as another press.
        mousePressEvent(event);
    }
}

void ThumbPane::mouseMoveEvent(QMouseEvent* event) {
    emit m_view.paneMouseMove(buttonsOf(event->buttons()), shiftOf(event->modifiers()),
                              pixelsToTwips(int(event->position().x())),
                              pixelsToTwips(int(event->position().y())));
}

void ThumbPane::keyPressEvent(QKeyEvent* event) {
    const int code = keyCodeOf(event);
    const int shift = shiftOf(event->modifiers());
    const int cell = m_view.m_focusCell;
    // A focus cell outside 1..count, including 0 after showCells or leave, sends the key to the
    // pane instead.
    if (cell >= 1 && cell <= m_view.grid().count())
        emit m_view.cellKeyDown(cell, code, shift);
    else
        emit m_view.paneKeyDown(code, shift);
}

void ThumbPane::wheelEvent(QWheelEvent* event) {
    // Wheel steps move the scroll bar, which scrolls the grid through onScroll. With no bar shown,
    // wheel events are not forwarded.
    if (!m_view.scrollBar()->isHidden())
        QApplication::sendEvent(m_view.scrollBar(), event);
}

// ---- the view ----

ThumbnailView::ThumbnailView(QWidget* surface, std::function<QRect()> listArea)
    : m_listArea(std::move(listArea)), m_pane(new ThumbPane(*this, surface)),
      m_bar(new QScrollBar(Qt::Vertical, surface)), m_edit(new QLineEdit(m_pane)) {
    m_pane->hide();
    m_bar->setObjectName(QStringLiteral("VScroll"));
    m_bar->hide();
    m_bar->setSingleStep(1);
    m_edit->setObjectName(QStringLiteral("txtThumbName"));
    m_edit->setFrame(false);
    m_edit->hide();
    // The filter reports the editor losing focus as captionLostFocus.
    m_edit->installEventFilter(this);
    connect(m_bar, &QScrollBar::valueChanged, this, &ThumbnailView::onScroll);
    connect(&m_images, &ThumbnailImages::loaded, this,
            [this](int index, const QString& path, bool ok) {
                // Checking the tag skips stale results: the index may now hold another cell or
                // another picture.
                if (index >= 1 && index <= m_grid.count() && m_grid.cell(index).frameTag == path) {
                    if (!ok) {
                        // The cell keeps its icon.
                        m_grid.cell(index).picture = ThumbnailGrid::Picture::FileIcon;
                        m_grid.cell(index).frameTag.clear();
                    }
                    repaintCell(index);
                }
                // m_failed keeps a path from being reported twice; thumbnailArrived clears the
                // entry again.
                if (!ok && !m_failed.contains(path)) {
                    m_failed.insert(path);
                    emit pictureFailed(path);
                }
            });
}

ThumbnailView::~ThumbnailView() {
    // Cancelling before the widgets go keeps queued results from reaching a pane that has been
    // deleted.
    m_images.cancel();
    // The pane and the bar call back into the view: they go with it.
    delete m_pane;
    delete m_bar;
}

void ThumbnailView::leave() {
    m_images.cancel();
    m_grid.clear();
    // Cell indices from the previous cells must not outlive them.
    m_editable = m_editing = m_focusCell = 0;
    m_edit->hide();
    m_pane->hide();
    m_bar->hide();
    m_active = false;
}

void ThumbnailView::removeMarks() {
    for (int i = 1; i <= m_grid.count(); ++i)
        m_grid.cell(i).mark = false;
    m_pane->update();
}

void ThumbnailView::showCells(const QList<ThumbnailGrid::Cell>& cells) {
    m_images.cancel();
    m_grid.clear();
    m_editable = m_editing = m_focusCell = 0;
    m_edit->hide();
    for (const ThumbnailGrid::Cell& c : cells)
        m_grid.addCell(c);
    // The text cache could be rebuilt lazily, but clearing it keeps fonts fitted under an old
    // geometry from being reused.
    m_pane->forgetCaptions();
    // Must come before tile, which does nothing while inactive. tile must in turn run before
    // loadVisibleFirst, whose view band uses the pane height tile sets.
    m_active = true;
    tile();
    loadVisibleFirst();
    prepareIcons();
}

// Every cell in view shows its icon until its picture is decoded: the icons (one per kind and
// file type, kept by the icon function) are read from the theme here, with the cells, rather
// than in the first paint, which must come quickly.
void ThumbnailView::prepareIcons() {
    if (!icon)
        return;
    const auto [first, last] = cellsInView();
    const QSize size = iconPixels();
    for (int i = first; i <= last; ++i) {
        const ThumbnailGrid::Cell& c = m_grid.cell(i);
        // The returned pixmaps are thrown away; the calls only make the icon function load and
        // keep them.
        if (c.picture != ThumbnailGrid::Picture::Thumbnail || !m_images.image(c.frameTag))
            icon(iconKeyOf(c.picture), c, size);
        if (c.mark) {
            const QRect mark = toPixels(m_grid.markRect(i));
            icon(QStringLiteral("mark"), c, mark.size());
        }
    }
}

void ThumbnailView::loadVisibleFirst() {
    QList<std::pair<int, QString>> jobs;
    const auto [first, last] = cellsInView();
    auto want = [&](int i) {
        const ThumbnailGrid::Cell& c = m_grid.cell(i);
        if (c.picture == ThumbnailGrid::Picture::Thumbnail)
            jobs.append({i, c.frameTag});
    };
    // With cells 5–12 in view out of 20, the order is 5..12, then 1..4 and 13..20.
    for (int i = first; i <= last; ++i)
        want(i);
    for (int i = 1; i <= m_grid.count(); ++i)
        if (i < first || i > last)
            want(i);
    // The loader scales every picture to the grid's picture box in pixels.
    m_images.start(jobs, QSize(twipsToPixels(ThumbnailGrid::PictureWidth),
                               twipsToPixels(ThumbnailGrid::PictureHeight)));
}

void ThumbnailView::tile() {
    if (!m_active)
        return;
    const QRect list = m_listArea();
    // The bar's width is reserved in twips, so the pane's layout leaves room for it.
    const int barWidth = pixelsToTwips(m_bar->sizeHint().width());
    const QRect pane = ThumbnailGrid::paneRect(list, barWidth);
    twips::move(m_pane, pane.left(), pane.top(), pane.width(), std::max(0, pane.height()));
    m_pane->show();
    m_pane->raise();
    m_grid.tile(pane.width(), pane.height());
    // setMaximum and setValue may emit valueChanged. m_tiling keeps onScroll from writing those
    // values back into the grid, which already holds them.
    m_tiling = true;
    if (m_grid.scrollBarVisible()) {
        const QRect bar = ThumbnailGrid::scrollBarRect(list, barWidth);
        twips::move(m_bar, bar.left(), bar.top(), bar.width(), std::max(0, bar.height()));
        // The grid is where the scroll values live; the bar only mirrors them.
        m_bar->setMaximum(m_grid.scrollMax());
        m_bar->setPageStep(m_grid.largeChange());
        m_bar->setValue(m_grid.scrollValue());
        m_bar->show();
        m_bar->raise();
    } else {
        m_bar->hide();
    }
    m_tiling = false;
    // Tiling may move the caption being edited, so the editor is placed again.
    placeEditor();
    m_pane->update();
}

void ThumbnailView::onScroll(int value) {
    if (m_tiling)
        return;
    // Repaints only when the grid reports that its scroll position changed.
    if (m_grid.setScrollValue(value)) {
        placeEditor();
        m_pane->update();
    }
}

void ThumbnailView::thumbnailArrived(const QString& guid, const QString& path) {
    QList<std::pair<int, QString>> jobs;
    for (int i = 1; i <= m_grid.count(); ++i) {
        ThumbnailGrid::Cell& c = m_grid.cell(i);
        // Cells that already show a thumbnail keep it. Only icon cells of that guid switch to the
        // new file.
        if (c.guid != guid || c.picture == ThumbnailGrid::Picture::Thumbnail)
            continue;
        c.picture = ThumbnailGrid::Picture::Thumbnail;
        c.frameTag = path;
        jobs.append({i, path});
    }
    // A path that failed before can be reported again if the new file fails too.
    m_failed.remove(path);
    if (!jobs.isEmpty())
        m_images.add(jobs);
}

std::pair<int, int> ThumbnailView::cellsInView() const {
    // The band runs from the pane's top, 0, to its height, both in twips.
    return m_grid.cellsInBand(0, twips::height(m_pane));
}

void ThumbnailView::setCellCaption(int index, const QString& caption, const QString& fullName) {
    if (index < 1 || index > m_grid.count())
        return;
    m_grid.cell(index).caption = caption;
    m_grid.cell(index).fullName = fullName;
    repaintCell(index);
}

QImage ThumbnailView::picture(const QString& path) const {
    const QImage* image = m_images.image(path);
    // A null QImage when the path is not in the cache.
    return image ? *image : QImage();
}

void ThumbnailView::repaintCell(int index) {
    if (index >= 1 && index <= m_grid.count())
        m_pane->update(toPixels(m_grid.frameRect(index)).adjusted(-1, -1, 1, 1));
}

void ThumbnailView::setSelected(int index, bool on) {
    if (index < 1 || index > m_grid.count())
        return;
    m_grid.cell(index).selected = on;
    repaintCell(index);
}

void ThumbnailView::showFrame(int index, int shift) {
    m_grid.showFrame(index, shift);
    m_pane->update();
}

void ThumbnailView::selectAll() {
    m_grid.selectAll();
    m_pane->update();
}

void ThumbnailView::deselectAll() {
    m_grid.deselectAll();
    m_pane->update();
}

void ThumbnailView::setCaptionEditable(int index, bool editable) {
    if (editable)
        m_editable = index;
    else if (m_editable == index)
        m_editable = 0;
}

void ThumbnailView::startCaptionEdit(int index) {
    if (index < 1 || index > m_grid.count())
        return;
    const QString full = m_grid.cell(index).fullName;
    m_editing = index;
    // At least CaptionChars, but never shorter than the current full name, so setText does not cut
    // it.
    m_edit->setMaxLength(std::max<int>(ThumbnailGrid::CaptionChars, full.size()));
    m_edit->setText(full);
    // Cells that are not editable still show the whole name in the editor, read-only.
    m_edit->setReadOnly(!captionEditable(index));
    m_edit->setStyleSheet(QStringLiteral("background: white; color: black;"));
    placeEditor();
    m_edit->show();
    m_edit->selectAll();
    m_edit->setFocus(Qt::MouseFocusReason);
    repaintCell(index);
}

QString ThumbnailView::captionText(int index) const {
    // While editing, paint draws the editor's live text. The editor's isHidden check keeps a
    // hidden editor's text from being used.
    if (index == m_editing && !m_edit->isHidden())
        return m_edit->text();
    return m_grid.cell(index).caption;
}

void ThumbnailView::finishCaptionEdit(int index, const QString& fullName) {
    if (index >= 1 && index <= m_grid.count()) {
        ThumbnailGrid::Cell& c = m_grid.cell(index);
        c.fullName = fullName;
        // The caption is the full name fitted to CaptionChars characters.
        c.caption = fitText(fullName, ThumbnailGrid::CaptionChars);
    }
    // The editor is hidden only when it is editing this cell. Finishing any other cell leaves an
    // edit in progress alone.
    if (index == m_editing) {
        m_editing = 0;
        m_edit->hide();
    }
    repaintCell(index);
}

void ThumbnailView::placeEditor() {
    // With no edit in progress, m_editing is 0 and nothing moves.
    if (m_editing < 1 || m_editing > m_grid.count())
        return;
    const QRect cap = toPixels(m_grid.captionRect(m_editing));
    // The editor is a child of the pane, so pixel pane coordinates place it directly over the
    // caption.
    m_edit->setGeometry(cap);
}

bool ThumbnailView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusOut && m_editing != 0)
        emit captionLostFocus(m_editing);
    // The event still reaches the editor: the filter only watches it.
    return QObject::eventFilter(watched, event);
}

QString ThumbnailView::picturePath(int index) const {
    const ThumbnailGrid::Cell& c = m_grid.cell(index);
    // Only thumbnail cells have a picture path; the frame tag of an icon cell is not returned.
    return c.picture == ThumbnailGrid::Picture::Thumbnail ? c.frameTag : QString();
}

QList<ThumbnailCell> ThumbnailView::cells() const {
    QList<ThumbnailCell> out;
    out.reserve(m_grid.count());
    for (const ThumbnailGrid::Cell& c : m_grid.cells())
        out.append({c.key, c.caption, c.fullName, c.selected, c.cut});
    return out;
}

void ThumbnailView::setCutMarked(int index, bool marked) {
    // position is 0-based: position 0 marks cell 1, and count() or more does nothing.
    if (index < 0 || index >= m_grid.count())
        return;
    m_grid.cell(index + 1).cut = marked;
    repaintCell(index + 1);
}
