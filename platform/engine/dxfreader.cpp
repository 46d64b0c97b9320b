// DXF drawings through dxflib: the model space's entities kept in an entity store of our own
// and drawn as vectors; block insertions expanded while drawing, at most 16 deep and 2,000,000
// drawn entities in all; the drawing's layer table as the engine's layers. Drawing units are
// y-up (DirectionY True); the media box is the extent of the entities read.
#include "platform/engine/enginereaders.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <sstream>

namespace engine {
namespace {

constexpr int kMaxDepth = 16;
// The fuzz target builds with a smaller cap, so that its inputs reach the cap within the
// per-input time its sanitizers leave.
#ifdef DOCSTORE_DXF_MAX_DRAWN
constexpr qint64 kMaxDrawn = DOCSTORE_DXF_MAX_DRAWN;
#else
constexpr qint64 kMaxDrawn = 2000000;
#endif
constexpr int kByBlock = 0;
constexpr int kByLayer = 256;

struct Entity {
    enum Kind { Line, Polyline, Circle, Arc, Text, Insert } kind = Line;
    int layer = -1; // index into the layer list, -1: a layer the table does not list
    int colour = kByLayer;
    QPolygonF points; // Line (2), Polyline
    bool closed = false;
    QPointF centre; // Circle, Arc; Text and Insert: the insertion point
    double radius = 0;
    double angle1 = 0, angle2 = 0; // Arc, degrees counter-clockwise
    double height = 0, angle = 0;  // Text (angle in radians); Insert (angle in degrees)
    QString text;
    int block = -1; // Insert
    double sx = 1, sy = 1;
    int cols = 1, rows = 1;
    double colSpacing = 0, rowSpacing = 0;
};

struct Block {
    QPointF base;
    QList<Entity> entities;
};

struct Layer {
    QString name;
    int colour = 7;
    bool defaultVisible = true;
    bool visible = true;
};

struct Drawing {
    QList<Layer> layers;
    QHash<QString, int> layerIndex;
    QList<Block> blocks;
    QHash<QString, int> blockIndex;
    QList<Entity> model;
};

// Collects what dxflib reads into the drawing.
class Reader : public DL_CreationAdapter {
public:
    explicit Reader(Drawing& d) : m_d(d) {}

    void addLayer(const DL_LayerData& data) override {
        const QString name = QString::fromStdString(data.name);
        if (m_d.layerIndex.contains(name))
            return;
        const int colour = attributes.getColor();
        const bool on = !data.off && colour >= 0 && !(data.flags & 1);
        m_d.layerIndex.insert(name, int(m_d.layers.size()));
        m_d.layers << Layer{name, std::abs(colour), on, on};
    }
    void addBlock(const DL_BlockData& data) override {
        const QString name = QString::fromStdString(data.name);
        m_current = int(m_d.blocks.size());
        m_d.blocks << Block{QPointF(data.bpx, data.bpy), {}};
        if (!m_d.blockIndex.contains(name))
            m_d.blockIndex.insert(name, m_current);
    }
    void endBlock() override { m_current = -1; }

    void addLine(const DL_LineData& data) override {
        Entity e = make(Entity::Line);
        e.points << QPointF(data.x1, data.y1) << QPointF(data.x2, data.y2);
        add(std::move(e));
    }
    void addPolyline(const DL_PolylineData& data) override {
        m_polyline = make(Entity::Polyline);
        m_polyline.closed = data.flags & 1;
        m_inPolyline = true;
    }
    void addVertex(const DL_VertexData& data) override {
        if (m_inPolyline && m_polyline.points.size() < 1000000)
            m_polyline.points << QPointF(data.x, data.y);
    }
    void endEntity() override { finishPolyline(); }
    void endSequence() override { finishPolyline(); }
    void addCircle(const DL_CircleData& data) override {
        Entity e = make(Entity::Circle);
        e.centre = QPointF(data.cx, data.cy);
        e.radius = std::abs(data.radius);
        add(std::move(e));
    }
    void addArc(const DL_ArcData& data) override {
        // Angles are kept within one turn: the sweep is then found in one step, where a file's
        // angle of 1e18 degrees would otherwise have the bounds and the drawing count turns.
        if (!std::isfinite(data.angle1) || !std::isfinite(data.angle2))
            return;
        Entity e = make(Entity::Arc);
        e.centre = QPointF(data.cx, data.cy);
        e.radius = std::abs(data.radius);
        e.angle1 = withinTurn(data.angle1);
        e.angle2 = withinTurn(data.angle2);
        add(std::move(e));
    }
    static double withinTurn(double degrees) {
        const double a = std::fmod(degrees, 360.0);
        return a < 0 ? a + 360.0 : a;
    }
    void addText(const DL_TextData& data) override {
        Entity e = make(Entity::Text);
        e.centre = QPointF(data.ipx, data.ipy);
        e.height = data.height;
        e.angle = data.angle;
        e.text = QString::fromStdString(data.text);
        add(std::move(e));
    }
    void addInsert(const DL_InsertData& data) override {
        Entity e = make(Entity::Insert);
        e.text = QString::fromStdString(data.name);
        e.centre = QPointF(data.ipx, data.ipy);
        e.sx = data.sx;
        e.sy = data.sy;
        e.angle = data.angle;
        e.cols = std::max(1, data.cols);
        e.rows = std::max(1, data.rows);
        e.colSpacing = data.colSp;
        e.rowSpacing = data.rowSp;
        add(std::move(e));
    }

    // Inserts name their blocks; the names resolve once everything is read.
    void resolve() {
        auto resolveList = [this](QList<Entity>& list) {
            for (Entity& e : list)
                if (e.kind == Entity::Insert)
                    e.block = m_d.blockIndex.value(e.text, -1);
        };
        resolveList(m_d.model);
        for (Block& b : m_d.blocks)
            resolveList(b.entities);
    }

private:
    Entity make(Entity::Kind kind) {
        Entity e;
        e.kind = kind;
        const QString layer = QString::fromStdString(attributes.getLayer());
        e.layer = m_d.layerIndex.value(layer, -1);
        e.colour = attributes.getColor();
        return e;
    }
    void add(Entity e) {
        // Paper space stays out of the model.
        if (m_current < 0 && attributes.isInPaperSpace())
            return;
        QList<Entity>& list = m_current >= 0 ? m_d.blocks[m_current].entities : m_d.model;
        if (list.size() < kMaxDrawn)
            list << std::move(e);
    }
    void finishPolyline() {
        if (!m_inPolyline)
            return;
        m_inPolyline = false;
        if (m_polyline.points.size() >= 2)
            add(std::move(m_polyline));
        m_polyline = Entity();
    }

    Drawing& m_d;
    int m_current = -1;
    Entity m_polyline;
    bool m_inPolyline = false;
};

// The layer of an entity in a block that sits on layer "0", and the colour of one that is by
// block, come from the insertion.
struct Inherited {
    int layer = -1;
    int colour = 7;
};

// Walks the model space and the blocks it inserts, in drawing units. The visitor gets each
// drawable entity with its transform to the drawing, layer and colour index. At most
// kMaxDrawn entities and insertion copies are visited in all.
class Walker {
public:
    using Visit = std::function<void(const Entity&, const QTransform&, int layer, int colour)>;
    Walker(const Drawing& d, bool visibleOnly)
        : m_d(d), m_visibleOnly(visibleOnly), m_zero(d.layerIndex.value(QStringLiteral("0"), -2)) {}

    void walk(const Visit& visit) {
        m_drawn = 0;
        m_reported = false;
        walkList(m_d.model, QTransform(), Inherited{}, 0, visit);
    }

private:
    bool hidden(int layer) const {
        return m_visibleOnly && layer >= 0 && !m_d.layers[layer].visible;
    }
    void walkList(const QList<Entity>& list, const QTransform& t, const Inherited& inherited,
                  int depth, const Visit& visit) {
        for (const Entity& e : list) {
            if (m_drawn >= kMaxDrawn) {
                report("more than 2000000 entities: the rest is skipped");
                return;
            }
            const int layer = (e.layer == m_zero || e.layer < 0) && inherited.layer >= 0
                                  ? inherited.layer
                                  : e.layer;
            if (hidden(layer))
                continue;
            int colour = e.colour;
            if (colour == kByBlock)
                colour = inherited.colour;
            else if (colour == kByLayer || colour < 0)
                colour = layer >= 0 ? m_d.layers[layer].colour : inherited.colour;
            if (e.kind != Entity::Insert) {
                ++m_drawn;
                visit(e, t, layer, colour);
                continue;
            }
            if (e.block < 0)
                continue;
            if (depth >= kMaxDepth) {
                report("block insertions nested more than 16 deep are skipped");
                continue;
            }
            const Block& block = m_d.blocks[e.block];
            // Every copy counts, drawn or not, so that insertions of insertions stay bounded.
            for (int r = 0; r < e.rows && m_drawn < kMaxDrawn; ++r)
                for (int c = 0; c < e.cols && m_drawn < kMaxDrawn; ++c) {
                    ++m_drawn;
                    const QTransform local =
                        QTransform::fromTranslate(-block.base.x(), -block.base.y()) *
                        QTransform::fromScale(e.sx, e.sy) *
                        QTransform::fromTranslate(c * e.colSpacing, r * e.rowSpacing) *
                        QTransform().rotate(e.angle) *
                        QTransform::fromTranslate(e.centre.x(), e.centre.y());
                    walkList(block.entities, local * t, Inherited{layer, colour}, depth + 1, visit);
                }
        }
    }
    void report(const char* what) {
        if (!m_reported)
            qCInfo(lcEngine) << "DXF:" << what;
        m_reported = true;
    }

    const Drawing& m_d;
    bool m_visibleOnly;
    int m_zero;
    qint64 m_drawn = 0;
    bool m_reported = false;
};

QRectF entityBounds(const Entity& e, const QTransform& t) {
    switch (e.kind) {
    case Entity::Line:
    case Entity::Polyline: {
        // Point by point: no copy of the list for each of up to millions of entities.
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (qsizetype i = 0; i < e.points.size(); ++i) {
            const QPointF p = t.map(e.points[i]);
            minX = i == 0 ? p.x() : std::min(minX, p.x());
            maxX = i == 0 ? p.x() : std::max(maxX, p.x());
            minY = i == 0 ? p.y() : std::min(minY, p.y());
            maxY = i == 0 ? p.y() : std::max(maxY, p.y());
        }
        return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    }
    case Entity::Circle:
        return t.mapRect(
            QRectF(e.centre.x() - e.radius, e.centre.y() - e.radius, 2 * e.radius, 2 * e.radius));
    case Entity::Arc: {
        QPolygonF points;
        double a2 = e.angle2;
        while (a2 < e.angle1)
            a2 += 360;
        for (double a = e.angle1;; a += std::min(15.0, a2 - a)) {
            points << e.centre +
                          QPointF(std::cos(a * M_PI / 180), std::sin(a * M_PI / 180)) * e.radius;
            if (a >= a2)
                break;
        }
        return t.map(points).boundingRect();
    }
    case Entity::Text: {
        const double width = e.height * 0.6 * e.text.size();
        QTransform local = QTransform().rotate(e.angle * 180 / M_PI) *
                           QTransform::fromTranslate(e.centre.x(), e.centre.y());
        return (local * t).mapRect(QRectF(0, 0, width, e.height));
    }
    case Entity::Insert:
        break;
    }
    return {};
}

QColor colourOf(int index) {
    const uint32_t bgr = aciColour(index);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

class DxfLayers : public EngineLayerTable {
public:
    explicit DxfLayers(std::shared_ptr<Drawing> d) : m_d(std::move(d)) {}
    QList<int32_t> indexes() override {
        QList<int32_t> out;
        for (int32_t i = 0; i < m_d->layers.size(); ++i)
            out << i;
        return out;
    }
    EngineLayer Layer(int32_t index) override {
        const struct Layer& l = at(index);
        return EngineLayer{l.name, int32_t(aciColour(l.colour)), l.defaultVisible, l.visible};
    }
    void Show(int32_t index, bool visible) override {
        at(index);
        m_d->layers[index].visible = visible;
    }

private:
    const struct Layer& at(int32_t index) const {
        if (index < 0 || index >= m_d->layers.size())
            raiseError(VbErr::InvalidCall);
        return m_d->layers.at(index);
    }
    std::shared_ptr<Drawing> m_d;
};

class DxfPage : public EnginePage {
public:
    DxfPage(std::shared_ptr<Drawing> d, QRectF extent, std::shared_ptr<DxfLayers> layers)
        : m_d(std::move(d)), m_extent(extent), m_layers(std::move(layers)) {}

    double MediaMinX() override { return m_extent.left(); }
    double MediaMaxX() override { return m_extent.right(); }
    double MediaMinY() override { return m_extent.top(); }
    double MediaMaxY() override { return m_extent.bottom(); }
    std::shared_ptr<EngineLayerTable> Layers() override { return m_layers; }
    bool DirectionX() override { return true; }
    bool DirectionY() override { return true; }
    int32_t NodeID() override { return 1; }

    void Draw(EngineView& view) override {
        // Colour 7 is the one that shows on the background: black on a light one, white on a
        // dark one (thumbnails are drawn on black).
        const uint32_t back = view.backColor();
        const int backGrey =
            qGray(int(back & 0xFF), int((back >> 8) & 0xFF), int((back >> 16) & 0xFF));
        const QColor foreground = backGrey < 128 ? QColor(Qt::white) : QColor(Qt::black);
        // On a dark background (a thumbnail's black) the dark colours are lightened, so that
        // every line shows there as it shows on the light page.
        const auto shown = [dark = backGrey < 128](QColor c) {
            if (dark && c.lightnessF() < 0.7)
                c.setHslF(c.hslHueF(), c.hslSaturationF(), 0.7);
            return c;
        };
        paintPage(view, [&](QPainter& p, const QRect& clip, const QTransform& t, bool) {
            // Smoothing halves a thin line's light across two rows: on a dark background the
            // lines are drawn whole.
            p.setRenderHint(QPainter::Antialiasing, backGrey >= 128);
            p.setBrush(Qt::NoBrush);
            const QRectF visible = QRectF(clip).adjusted(-2, -2, 2, 2);
            Walker(*m_d, true).walk([&](const Entity& e, const QTransform& local, int, int colour) {
                const QTransform device = local * t;
                if (e.kind != Entity::Text && !device.mapRect(entityBounds(e, QTransform()))
                                                   .adjusted(-1, -1, 1, 1)
                                                   .intersects(visible))
                    return;
                QPen pen(colour == 7 ? foreground : shown(colourOf(colour)), 0);
                p.setPen(pen);
                p.setWorldTransform(device);
                switch (e.kind) {
                case Entity::Line:
                    p.drawLine(e.points[0], e.points[1]);
                    break;
                case Entity::Polyline:
                    if (e.closed)
                        p.drawPolygon(e.points);
                    else
                        p.drawPolyline(e.points);
                    break;
                case Entity::Circle:
                    p.drawEllipse(e.centre, e.radius, e.radius);
                    break;
                case Entity::Arc: {
                    double span = e.angle2 - e.angle1;
                    while (span < 0)
                        span += 360;
                    QPainterPath path;
                    const QRectF box(e.centre.x() - e.radius, e.centre.y() - e.radius, 2 * e.radius,
                                     2 * e.radius);
                    // Qt's arcs run counter-clockwise on a y-up page when angles grow the
                    // other way round, as the y axis points down in its own frame.
                    path.arcMoveTo(box, -e.angle1);
                    path.arcTo(box, -e.angle1, -span);
                    p.drawPath(path);
                    break;
                }
                case Entity::Text:
                    drawText(p, e, device);
                    break;
                case Entity::Insert:
                    break;
                }
            });
        });
    }

private:
    // Texts are placed by the transform but drawn upright: the baseline runs along the
    // transformed text direction, the glyphs are never mirrored.
    static void drawText(QPainter& p, const Entity& e, const QTransform& device) {
        const QPointF anchor = device.map(e.centre);
        const QPointF along =
            device.map(e.centre + QPointF(std::cos(e.angle), std::sin(e.angle))) - anchor;
        const double scale = std::sqrt(std::abs(device.determinant()));
        const double pixels = e.height * scale;
        if (!(pixels >= 1) || pixels > 100000 || e.text.isEmpty())
            return;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(int(std::lround(pixels / 0.73)));
        p.save();
        p.setWorldTransform(QTransform());
        p.translate(anchor);
        p.rotate(std::atan2(along.y(), along.x()) * 180 / M_PI);
        p.setFont(font);
        p.drawText(QPointF(0, 0), e.text);
        p.restore();
    }

    std::shared_ptr<Drawing> m_d;
    QRectF m_extent;
    std::shared_ptr<DxfLayers> m_layers;
};

class DxfDocument : public ReaderDocument {
public:
    DxfDocument(std::shared_ptr<Drawing> d, QRectF extent)
        : ReaderDocument(QStringLiteral("EngFilterAutoCAD"), 2), m_d(std::move(d)),
          m_extent(extent) {
        if (!m_d->layers.isEmpty())
            m_layers = std::make_shared<DxfLayers>(m_d);
    }

protected:
    std::shared_ptr<FixedContents> makeContents() override {
        auto d = m_d;
        auto layers = m_layers;
        const QRectF extent = m_extent;
        return std::make_shared<FixedContents>(1, [d, extent, layers](int32_t) {
            return std::make_shared<DxfPage>(d, extent, layers);
        });
    }
    void release() override { m_d.reset(); }

private:
    std::shared_ptr<Drawing> m_d;
    QRectF m_extent;
    std::shared_ptr<DxfLayers> m_layers;
};

} // namespace

uint32_t aciColour(int index) {
    static const uint32_t basic[] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                                     0xFF0000, 0xFF00FF, 0x000000, 0x808080, 0xC0C0C0};
    if (index >= 0 && index <= 9)
        return basic[index];
    if (index >= 250 && index <= 255) {
        static const int greys[] = {51, 91, 132, 173, 214, 255};
        const int g = greys[index - 250];
        return uint32_t(g | (g << 8) | (g << 16));
    }
    if (index < 10 || index > 255)
        return 0;
    // 24 hues of 10 shades: even shades full, odd ones half saturated, darker downwards.
    static const int values[] = {255, 255, 165, 165, 127, 127, 76, 76, 38, 38};
    const int hue = (index - 10) / 10 * 15, shade = (index - 10) % 10;
    const QColor c = QColor::fromHsv(hue, shade % 2 ? 127 : 255, values[shade]);
    return uint32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

bool looksLikeDxf(const QByteArray& head) {
    // The first group: code 0 and "SECTION", after optional comments (code 999).
    QList<QByteArray> lines;
    for (const QByteArray& line : head.split('\n')) {
        lines << line.trimmed();
        if (lines.size() >= 8)
            break;
    }
    qsizetype i = 0;
    while (i + 1 < lines.size() && lines[i] == "999")
        i += 2;
    return i + 1 < lines.size() && lines[i] == "0" && lines[i + 1] == "SECTION";
}

namespace {

// What dxflib cannot read safely is refused before it is parsed: a line of 1024 bytes or more
// (its reader would stop advancing and never end), and counts in the file (vertices, knots,
// control and fit points, loops, edges) from which it sizes arrays before reading them.
bool dxflibCanRead(const QByteArray& bytes) {
    constexpr qsizetype kMaxLine = 1000;
    constexpr int kCountCodes[] = {72, 73, 74, 76, 90, 91, 93, 95, 96, 97, 98};
    constexpr long long kMaxCount = 1000000;
    qsizetype pos = 0;
    QByteArray code;
    bool isCode = true;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        if (end - pos >= kMaxLine)
            return false;
        const QByteArray line = bytes.mid(pos, end - pos).trimmed();
        pos = end + 1;
        if (isCode) {
            code = line;
        } else {
            bool ok = false;
            const int c = code.toInt(&ok);
            if (ok && std::find(std::begin(kCountCodes), std::end(kCountCodes), c) !=
                          std::end(kCountCodes)) {
                bool number = false;
                const long long v = line.toLongLong(&number);
                if (!number || v > kMaxCount || v < -kMaxCount)
                    return false;
            }
        }
        isCode = !isCode;
    }
    return true;
}

} // namespace

std::shared_ptr<EngineDocument> openDxf(const QByteArray& bytes) {
    if (!dxflibCanRead(bytes)) {
        qCInfo(lcEngine) << "DXF refused: a line or a count beyond what the reader can hold";
        return nullptr;
    }
    auto d = std::make_shared<Drawing>();
    {
        Reader reader(*d);
        std::istringstream stream(std::string(bytes.constData(), size_t(bytes.size())));
        DL_Dxf dxf;
        if (!dxf.in(stream, &reader))
            return nullptr;
        reader.resolve();
    }
    QRectF extent;
    bool any = false;
    Walker(*d, false).walk([&](const Entity& e, const QTransform& t, int, int) {
        const QRectF b = entityBounds(e, t);
        if (!std::isfinite(b.left()) || !std::isfinite(b.right()) || !std::isfinite(b.top()) ||
            !std::isfinite(b.bottom()))
            return;
        extent = any ? extent.united(b) : b;
        any = true;
    });
    if (!any || !(extent.width() > 0 || extent.height() > 0)) {
        qCInfo(lcEngine) << "DXF without a drawable entity";
        return nullptr;
    }
    return std::make_shared<DxfDocument>(std::move(d), extent);
}

} // namespace engine
