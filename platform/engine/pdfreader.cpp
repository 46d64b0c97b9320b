// PDF documents through poppler-qt6: pages as displayed (their own /Rotate applied), in points;
// optional content groups as the layer table; fonts that are not embedded reported by path, the
// first page's at once and the others' from a background pass.
#include "platform/engine/enginereaders.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <cmath>
#include <poppler-optcontent.h>
#include <poppler-qt6.h>

namespace engine {
namespace {

struct PdfState {
    std::unique_ptr<Poppler::Document> doc;
    quint64 layersChanged = 0; // counts the changes of the layers' visibility
};

// The leaves of poppler's optional content model, depth first.
class PdfLayers : public EngineLayerTable {
public:
    explicit PdfLayers(std::shared_ptr<PdfState> state) : m_state(std::move(state)) {
        // Asking a document without optional content for its model is not safe in poppler.
        if (!m_state->doc->hasOptionalContent())
            return;
        collect(m_state->doc->optionalContentModel(), QModelIndex());
        for (const QPersistentModelIndex& i : m_leaves)
            m_defaults << (i.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    }
    bool empty() const { return m_leaves.isEmpty(); }

    QList<int32_t> indexes() override {
        QList<int32_t> out;
        for (int32_t i = 0; i < m_leaves.size(); ++i)
            out << i;
        return out;
    }
    EngineLayer Layer(int32_t index) override {
        const QPersistentModelIndex& i = leaf(index);
        return EngineLayer{i.data(Qt::DisplayRole).toString(), 0, m_defaults.at(index),
                           i.data(Qt::CheckStateRole).toInt() == Qt::Checked};
    }
    void Show(int32_t index, bool visible) override {
        const QPersistentModelIndex& i = leaf(index);
        m_state->doc->optionalContentModel()->setData(i, visible ? Qt::Checked : Qt::Unchecked,
                                                      Qt::CheckStateRole);
        ++m_state->layersChanged;
    }

private:
    void collect(QAbstractItemModel* model, const QModelIndex& parent) {
        if (!model)
            return;
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            if (model->hasChildren(i))
                collect(model, i);
            else if (model->flags(i) & Qt::ItemIsUserCheckable)
                m_leaves << QPersistentModelIndex(i);
        }
    }
    const QPersistentModelIndex& leaf(int32_t index) const {
        if (index < 0 || index >= m_leaves.size())
            raiseError(VbErr::InvalidCall);
        return m_leaves.at(index);
    }

    std::shared_ptr<PdfState> m_state;
    QList<QPersistentModelIndex> m_leaves;
    QList<bool> m_defaults;
};

// The largest picture of a page kept for the next draw of the same view (a screenful is a few
// megabytes; a printer's page at its resolution is not kept).
constexpr qsizetype kLastPictureBytes = qsizetype(64) * 1024 * 1024;

// The page as displayed at 72 dpi is the page's own coordinate system (points, y down), so a
// region of it rendered at 72 * s dpi is placed on the device by T after a scale of 1 / s.
class PdfPage : public EnginePage {
public:
    PdfPage(std::shared_ptr<PdfState> state, std::shared_ptr<PdfLayers> layers, int32_t number)
        : m_state(std::move(state)), m_layers(std::move(layers)), m_number(number),
          m_page(m_state->doc->page(number - 1)) {
        if (m_page)
            m_size = m_page->pageSizeF();
    }

    double MediaMinX() override { return 0; }
    double MediaMaxX() override { return m_size.width(); }
    double MediaMinY() override { return 0; }
    double MediaMaxY() override { return m_size.height(); }
    std::shared_ptr<EngineLayerTable> Layers() override { return m_layers; }
    bool DirectionX() override { return true; }
    bool DirectionY() override { return false; }
    int32_t NodeID() override { return m_number; }

    void Draw(EngineView& view) override {
        if (!m_page)
            return;
        // Screens and printers alike get the visible part rendered at the device's own
        // resolution: poppler's painter backend draws from the device's origin whatever the
        // painter's transform, and a recorded picture of it loses its fills to their clips.
        paintPage(view, [&](QPainter& p, const QRect& clip, const QTransform& t, bool) {
            drawRaster(p, clip, t);
        });
    }

private:
    void drawRaster(QPainter& p, const QRect& clip, const QTransform& t) {
        const QRect visible =
            t.mapRect(QRectF(QPointF(0, 0), m_size)).toAlignedRect().intersected(clip);
        if (visible.isEmpty())
            return;
        const double s = std::sqrt(std::abs(t.determinant()));
        // The part of the page under the visible rectangle, in pixels of the page at scale s.
        const QRectF region = t.inverted().mapRect(QRectF(visible));
        const int maxX = int(std::ceil(m_size.width() * s)),
                  maxY = int(std::ceil(m_size.height() * s));
        const int x0 = std::clamp(int(std::floor(region.left() * s)), 0, maxX);
        const int y0 = std::clamp(int(std::floor(region.top() * s)), 0, maxY);
        const int x1 = std::clamp(int(std::ceil(region.right() * s)), 0, maxX);
        const int y1 = std::clamp(int(std::ceil(region.bottom() * s)), 0, maxY);
        if (x1 <= x0 || y1 <= y0)
            return;
        // A window draws the same view several times while it opens and on every repaint that
        // moves nothing (a markup drawn over it, say): the last picture serves again.
        const QRect area(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
        if (m_last.image.isNull() || m_last.scale != s || m_last.area != area ||
            m_last.layersChanged != m_state->layersChanged) {
            m_last = {};
            QImage rendered = m_page->renderToImage(72 * s, 72 * s, x0, y0, x1 - x0, y1 - y0);
            if (renderHook)
                renderHook(rendered.size());
            if (rendered.isNull())
                return;
            if (rendered.sizeInBytes() <= kLastPictureBytes)
                m_last = {s, area, m_state->layersChanged, rendered};
            else
                return place(p, t, x0, y0, s, rendered);
        }
        place(p, t, x0, y0, s, m_last.image);
    }

    static void place(QPainter& p, const QTransform& t, int x0, int y0, double s,
                      const QImage& image) {
        const QTransform toDevice =
            QTransform::fromTranslate(x0, y0) * QTransform::fromScale(1 / s, 1 / s) * t;
        if (toDevice.type() <= QTransform::TxTranslate) {
            p.drawImage(QPoint(int(std::lround(toDevice.dx())), int(std::lround(toDevice.dy()))),
                        image);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.setWorldTransform(toDevice, true);
            p.drawImage(QPoint(0, 0), image);
        }
    }

    std::shared_ptr<PdfState> m_state;
    std::shared_ptr<PdfLayers> m_layers;
    int32_t m_number;
    std::unique_ptr<Poppler::Page> m_page;
    QSizeF m_size;
    struct Picture {
        double scale = 0;
        QRect area; // in pixels of the page at that scale
        quint64 layersChanged = 0;
        QImage image;
    };
    Picture m_last;
};

// The fonts of a PDF that are not embedded, by path, each once: the first page's at the first
// read, so that page shows without waiting for the others, then the other pages' from a pass
// in the background: slices of at most kSliceMs (at least a page each) run from a zero timer in
// the document's thread, so the window stays responsive and the events arrive in that thread
// as the others do. The pass uses the document itself (no second copy of it in memory) and
// stops when the document closes.
class PdfDocument : public ReaderDocument {
    static constexpr int kSliceMs = 8;

public:
    explicit PdfDocument(std::shared_ptr<PdfState> state)
        : ReaderDocument(QStringLiteral("EngFilterPDF"), 2), m_state(std::move(state)) {
        auto layers = std::make_shared<PdfLayers>(m_state);
        if (!layers->empty())
            m_layers = layers;
        m_pass.setInterval(0);
        connect(&m_pass, &QTimer::timeout, this, [this] { scan(kSliceMs); });
    }
    ~PdfDocument() override { stopPass(); }

    void reportAllReferences() override {
        if (!m_state)
            return;
        Contents();
        scan(-1);
    }

protected:
    std::shared_ptr<FixedContents> makeContents() override {
        auto state = m_state;
        auto layers = m_layers;
        QPointer<PdfDocument> self(this);
        return std::make_shared<FixedContents>(
            m_state->doc->numPages(),
            [state, layers](int32_t n) -> std::shared_ptr<EnginePage> {
                auto page = std::make_shared<PdfPage>(state, layers, n);
                return page->MediaMaxX() > 0 ? page : nullptr;
            },
            [self, state] {
                if (self)
                    self->firstRead();
            });
    }
    void release() override {
        stopPass();
        m_state.reset();
    }

private:
    static QStringList pathsOf(const QList<Poppler::FontInfo>& fonts) {
        QStringList paths;
        for (const Poppler::FontInfo& font : fonts) {
            if (font.isEmbedded() || font.file().isEmpty())
                continue;
            const QFileInfo file(font.file());
            if (file.exists())
                paths << file.absoluteFilePath();
        }
        return paths;
    }

    void report(const QStringList& paths) {
        for (const QString& path : paths) {
            if (m_closed || m_reported.contains(path))
                continue;
            m_reported.insert(path);
            emit FontPath(path, QVariant(0));
        }
    }

    void firstRead() {
        if (!m_state)
            return;
        m_fonts = m_state->doc->newFontIterator(0);
        if (m_fonts && m_fonts->hasNext())
            report(pathsOf(m_fonts->next()));
        if (m_fonts && m_fonts->hasNext())
            m_pass.start();
        else
            m_fonts.reset();
    }

    // Scans pages for at most budget milliseconds (a page at least), or to the end when the
    // budget is negative; the pass ends with the last page.
    void scan(int budget) {
        QElapsedTimer spent;
        spent.start();
        while (m_fonts && m_fonts->hasNext()) {
            report(pathsOf(m_fonts->next()));
            if (budget >= 0 && spent.elapsed() >= budget)
                return;
        }
        stopPass();
    }

    void stopPass() {
        m_pass.stop();
        m_fonts.reset();
    }

    std::shared_ptr<PdfState> m_state;
    std::shared_ptr<PdfLayers> m_layers;
    QSet<QString> m_reported;
    // Declared after the state it reads: it goes first.
    std::unique_ptr<Poppler::FontIterator> m_fonts;
    QTimer m_pass;
};

} // namespace

bool looksLikePdf(const QByteArray& head) {
    return head.left(1024).contains("%PDF-");
}

bool mayBePdf(const QByteArray& head, const QByteArray& tail) {
    for (const QByteArray* part : {&head, &tail})
        for (const char* mark : {" obj", "endobj", "startxref", "%%EOF"})
            if (part->contains(mark))
                return true;
    return false;
}

std::shared_ptr<EngineDocument> openPdf(const QString& path) {
    auto state = std::make_shared<PdfState>();
    state->doc = Poppler::Document::load(path);
    if (!state->doc || state->doc->isLocked() || state->doc->numPages() < 1)
        return nullptr;
    state->doc->setPaperColor(Qt::white);
    state->doc->setRenderHint(Poppler::Document::Antialiasing, true);
    state->doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return std::make_shared<PdfDocument>(std::move(state));
}

} // namespace engine
