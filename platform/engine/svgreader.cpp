// SVG drawings through QtSvg: one page, its view box in its own units, drawn as vectors.
#include "platform/engine/enginereaders.h"

#include <QPainter>
#include <QSvgRenderer>

namespace engine {
namespace {

class SvgPage : public EnginePage {
public:
    explicit SvgPage(std::shared_ptr<QSvgRenderer> renderer)
        : m_renderer(std::move(renderer)), m_box(m_renderer->viewBoxF()) {}

    double MediaMinX() override { return 0; }
    double MediaMaxX() override { return m_box.width(); }
    double MediaMinY() override { return 0; }
    double MediaMaxY() override { return m_box.height(); }
    std::shared_ptr<EngineLayerTable> Layers() override { return nullptr; }
    bool DirectionX() override { return true; }
    bool DirectionY() override { return false; }
    int32_t NodeID() override { return 1; }

    void Draw(EngineView& view) override {
        paintPage(view, [&](QPainter& p, const QRect&, const QTransform& t, bool) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setWorldTransform(t, true);
            m_renderer->render(&p, QRectF(QPointF(0, 0), m_box.size()));
        });
    }

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
    QRectF m_box;
};

class SvgDocument : public ReaderDocument {
public:
    explicit SvgDocument(std::shared_ptr<QSvgRenderer> renderer)
        : ReaderDocument(QStringLiteral("EngFilterSVG"), 2), m_renderer(std::move(renderer)) {}

protected:
    std::shared_ptr<FixedContents> makeContents() override {
        auto renderer = m_renderer;
        return std::make_shared<FixedContents>(
            1, [renderer](int32_t) { return std::make_shared<SvgPage>(renderer); });
    }
    void release() override { m_renderer.reset(); }

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
};

} // namespace

bool looksLikeSvg(const QByteArray& head) {
    const QByteArray t = head.trimmed();
    return (t.startsWith("<?xml") || t.startsWith("<svg") || t.startsWith("<!--") ||
            t.startsWith("<!DOCTYPE")) &&
           t.contains("<svg");
}

std::shared_ptr<EngineDocument> openSvg(const QByteArray& bytes) {
    auto renderer = std::make_shared<QSvgRenderer>(bytes);
    if (!renderer->isValid())
        return nullptr;
    const QRectF box = renderer->viewBoxF();
    if (!(box.width() > 0) || !(box.height() > 0))
        return nullptr;
    return std::make_shared<SvgDocument>(std::move(renderer));
}

} // namespace engine
