/*
 * Holds what the real engine's readers share: the decode limit, the page drawing frame and the
 * base classes for contents and documents. paintPage borrows a painter from the view's canvas,
 * clips and fills the output rectangle, and hands the page body a painter with no transform
 * applied. FixedContents runs its first-access action at the first TotalNodes, Item or touch call.
 * ReaderDocument makes its contents once, and Close drops them before release.
 */
#include "platform/automation/vbconvert.h"
#include "platform/engine/enginereaders.h"
#include "platform/gdi/canvas.h"

#include <QPaintEngine>
#include <QPainter>
#include <QtGlobal>

Q_LOGGING_CATEGORY(lcEngine, "docstore.viewer.engine")

namespace engine {

std::function<void(const QSize&)> renderHook;
std::function<void(const QSize&)> decodeHook;

qint64 decodeLimit() {
    // Read once per process; an unset, unparsable or non-positive value gives 1 << 30, which is 1
    // GiB.
    static const qint64 limit = [] {
        bool ok = false;
        const qint64 v = qEnvironmentVariable("DOCSTORE_ENGINE_MAX_IMAGE_BYTES").toLongLong(&ok);
        return ok && v > 0 ? v : qint64(1) << 30;
    }();
    return limit;
}

void paintPage(EngineView& view, const PageBody& body) {
    Canvas* canvas = view.canvas();
    if (!canvas)
        return;
    const QRect output = view.outputRect();
    const QTransform t = view.transform();
    canvas->lendPainter(output, view.backColor(), [&](QPainter& p, const QSize& device) {
        const QRect clip = output.intersected(QRect(QPoint(0, 0), device));
        // A scale of 0 (the zoom has no lower bound) draws nothing at all.
        if (clip.isEmpty() || !t.isInvertible() || !(std::abs(t.determinant()) > 1e-18))
            return;
        p.save();
        p.setClipRect(clip);
        p.fillRect(clip, colorFromBgr(view.backColor()));
        QPaintEngine* engine = p.paintEngine();
        const bool vector = engine && (engine->type() == QPaintEngine::Pdf ||
                                       p.device()->devType() == QInternal::Printer);
        body(p, clip, t, vector);
        p.restore();
    });
}

void fillPaper(QPainter& p, const QTransform& t, const QSizeF& size) {
    p.save();
    p.setWorldTransform(t, true);
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    p.restore();
}

int32_t FixedContents::TotalNodes() {
    touch();
    return m_count;
}

std::shared_ptr<EnginePage> FixedContents::Item(const QVariant& index, int32_t) {
    touch();
    int32_t n = 1;
    // A Bool index such as False selects page 1; any other index goes through CLng, so 0 or more
    // than m_count pages returns null.
    if (index.typeId() != QMetaType::Bool)
        n = CLng(index);
    if (n < 1 || n > m_count)
        return nullptr;
    return m_make(n);
}

void FixedContents::touch() {
    if (m_firstAccess) {
        // Cleared before it runs, so a touch reached from inside the action does not run it again.
        auto action = std::move(m_firstAccess);
        m_firstAccess = nullptr;
        action();
    }
}

std::shared_ptr<EngineContents> ReaderDocument::Contents() {
    if (m_closed)
        return nullptr;
    if (!m_contents)
        m_contents = makeContents();
    m_contents->touch();
    return m_contents;
}

void ReaderDocument::Close() {
    // Once closed, Contents returns null rather than making new contents.
    m_closed = true;
    m_contents.reset();
    release();
}

} // namespace engine
