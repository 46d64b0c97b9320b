// DXF drawings: the header and the tables (layers, line types, text styles) through dxflib,
// the blocks and entities through our own reader (dxfparse.cpp) into an entity store, drawn
// as vectors. Block insertions are expanded once, when the drawing is opened, into a flat list
// of drawn items (at most 16 deep; a block that inserts itself is drawn once). What the store
// and the list hold is counted against a budget in bytes: a drawing beyond it is refused with
// the reason in the log, never cut. Drawing units are y-up (DirectionY True); the media box is
// the drawing's extent scaled so that its longer side is that of an A0 sheet in points, for
// every drawing whatever its units, so that it arrives at the size of a sheet on the screen,
// in thumbnails and in print alike.
#include "platform/engine/dxfdrawing.h"
#include "platform/engine/enginereaders.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStandardPaths>
#include <cmath>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <sstream>

namespace engine {
namespace {

using namespace dxf;

constexpr int kMaxDepth = 16;
// The longer side of an A0 sheet (1189 mm) in points.
constexpr double kSheetSide = 1189.0 / 25.4 * 72;
// The fuzz target builds with a smaller budget, so that its inputs reach it within the
// per-input time its sanitizers leave.
#ifdef DOCSTORE_DXF_BUDGET
constexpr qint64 kDefaultBudget = DOCSTORE_DXF_BUDGET;
#else
constexpr qint64 kDefaultBudget = qint64(1) << 30;
#endif

// Reads what dxflib reads well: the header's variables and the tables.
class TableReader : public DL_CreationAdapter {
public:
    explicit TableReader(Drawing& d) : m_d(d) {}

    void addLayer(const DL_LayerData& data) override {
        const QString name = QString::fromStdString(data.name);
        if (m_d.layerIndex.contains(name))
            return;
        const int colour = attributes.getColor();
        const bool on = !data.off && colour >= 0 && !(data.flags & 1);
        m_d.layerIndex.insert(name, int(m_d.layers.size()));
        Layer layer{name, std::abs(colour), 0, kTypeContinuous, kWeightDefault, on, on};
        if (attributes.getColor24() >= 0)
            layer.trueColour = 0x01000000u | (uint32_t(attributes.getColor24()) & 0xFFFFFFu);
        const int weight = attributes.getWidth();
        if (weight >= 0 && weight <= 211)
            layer.weight = int16_t(weight);
        m_d.layers << layer;
        m_layerTypes << QString::fromStdString(attributes.getLinetype()).toUpper();
    }
    void addLinetypeDash(double length) override {
        if (std::isfinite(length))
            m_dashes << length;
    }
    void addLinetype(const DL_LinetypeData& data) override {
        const QString name = QString::fromStdString(data.name).toUpper();
        const QList<double> dashes = std::exchange(m_dashes, {});
        if (name.isEmpty() || m_d.linetypeIndex.contains(name))
            return;
        m_d.linetypeIndex.insert(name, int(m_d.linetypes.size()));
        m_d.linetypes << Linetype{name, dashes};
    }
    void addTextStyle(const DL_StyleData& data) override {
        for (const std::string& file : {data.primaryFontFile, data.bigFontFile}) {
            const QString f = QString::fromStdString(file).trimmed();
            if (!f.isEmpty() && !m_d.fonts.contains(f))
                m_d.fonts << f;
        }
    }
    void setVariableDouble(const std::string& key, double value, int) override {
        if (!std::isfinite(value) || !(value > 0))
            return;
        if (key == "$LTSCALE")
            m_d.ltscale = value;
        else if (key == "$DIMASZ")
            m_arrow = value;
        else if (key == "$DIMSCALE")
            m_dimScale = value;
        m_d.arrowSize = m_arrow * m_dimScale;
    }

    // Layers name their line types; the names resolve once the tables are read.
    void resolve() {
        for (qsizetype i = 0; i < m_d.layers.size(); ++i) {
            const int t = m_d.linetypeIndex.value(m_layerTypes.value(i), kTypeContinuous);
            m_d.layers[i].linetype =
                t >= 0 && m_d.linetypes[t].dashes.size() >= 2 ? t : kTypeContinuous;
        }
    }

private:
    Drawing& m_d;
    QStringList m_layerTypes;
    QList<double> m_dashes;
    double m_arrow = 0.18, m_dimScale = 1;
};

// Where the blocks and entities start: the first BLOCKS or ENTITIES section.
qsizetype entitiesStart(const QByteArray& bytes) {
    qsizetype pos = 0;
    QByteArray previous[3];
    qsizetype lineStart[3] = {0, 0, 0};
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        const QByteArray line = bytes.mid(pos, std::min<qsizetype>(end - pos, 64)).trimmed();
        // "0" "SECTION" "2" NAME: the pair of lines before the name's code.
        if ((line == "BLOCKS" || line == "ENTITIES") && previous[2] == "2" &&
            previous[1] == "SECTION" && previous[0] == "0")
            return lineStart[0];
        previous[0] = previous[1];
        previous[1] = previous[2];
        previous[2] = line;
        lineStart[0] = lineStart[1];
        lineStart[1] = lineStart[2];
        lineStart[2] = pos;
        pos = end + 1;
    }
    return bytes.size();
}

// The header and tables go to dxflib; what it cannot read safely is refused first: a line of
// 1024 bytes or more (its reader would stop advancing and never end), and counts from which
// it sizes arrays before reading them.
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

QColor colourOf(int index) {
    const uint32_t bgr = aciColour(index);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// What an insertion hands down to the entities of its block.
struct Inherited {
    int layer = -1;
    uint32_t colour = 0;
    int16_t weight = kWeightDefault;
    int linetype = kTypeContinuous;
};

// Expands the model space and the blocks it inserts into drawn items.
class Flattener {
public:
    Flattener(const Drawing& d, Flat& out, qint64 budget)
        : m_d(d), m_out(out), m_budget(budget),
          m_zero(d.layerIndex.value(QStringLiteral("0"), -2)) {}

    bool run() {
        m_out.transforms.assign(1, QTransform());
        walk(m_d.model, 0, Inherited{}, 0);
        return !m_over;
    }
    QString reason() const { return m_reason; }

private:
    uint32_t colourFor(const Entity& e, int layer, const Inherited& in) const {
        if (e.trueColour)
            return 0xFF000000u | (e.trueColour & 0xFFFFFFu);
        int aci = e.colour;
        if (aci == kByBlock)
            return in.colour;
        if (aci == kByLayer || aci < 0) {
            if (layer < 0)
                return in.colour;
            if (m_d.layers[layer].trueColour)
                return 0xFF000000u | (m_d.layers[layer].trueColour & 0xFFFFFFu);
            aci = m_d.layers[layer].colour;
        }
        return aci == 7 ? 0 : colourOf(aci).rgba();
    }
    void walk(const QList<Entity>& list, int tf, const Inherited& in, int depth) {
        for (const Entity& e : list) {
            if (m_over)
                return;
            const int layer =
                (e.layer == m_zero || e.layer < 0) && in.layer >= 0 ? in.layer : e.layer;
            Item item;
            item.entity = &e;
            item.transform = tf;
            item.layer = layer;
            item.colour = colourFor(e, layer, in);
            item.weight = e.weight == kWeightByBlock ? in.weight
                          : e.weight == kWeightByLayer
                              ? (layer >= 0 ? m_d.layers[layer].weight : in.weight)
                              : e.weight;
            item.linetype = e.linetype == kTypeByBlock ? in.linetype
                            : e.linetype == kTypeByLayer
                                ? (layer >= 0 ? m_d.layers[layer].linetype : in.linetype)
                                : e.linetype;
            if (e.kind != Entity::Insert) {
                item.bounds = tf == 0 ? e.bounds : m_out.transforms[size_t(tf)].mapRect(e.bounds);
                if (!std::isfinite(item.bounds.left()) || !std::isfinite(item.bounds.right()) ||
                    !std::isfinite(item.bounds.top()) || !std::isfinite(item.bounds.bottom()))
                    continue;
                // Corner by corner: a point has an empty rectangle, which united() skips.
                if (!m_out.any)
                    m_out.extent = item.bounds;
                m_out.extent.setLeft(std::min(m_out.extent.left(), item.bounds.left()));
                m_out.extent.setRight(std::max(m_out.extent.right(), item.bounds.right()));
                m_out.extent.setTop(std::min(m_out.extent.top(), item.bounds.top()));
                m_out.extent.setBottom(std::max(m_out.extent.bottom(), item.bounds.bottom()));
                m_out.any = true;
                m_out.items.push_back(item);
                charge(sizeof(Item));
                continue;
            }
            const Insert& ins = m_d.inserts[size_t(e.index)];
            if (ins.block < 0)
                continue;
            if (depth >= kMaxDepth) {
                report("block insertions nested more than 16 deep are not drawn");
                continue;
            }
            if (m_stack.contains(ins.block)) {
                report("a block that inserts itself is drawn once");
                continue;
            }
            const Block& block = m_d.blocks[ins.block];
            const Inherited down{layer, item.colour, item.weight, item.linetype};
            m_stack << ins.block;
            for (int r = 0; r < ins.rows && !m_over; ++r)
                for (int c = 0; c < ins.cols && !m_over; ++c) {
                    const QTransform local =
                        QTransform::fromTranslate(-block.base.x(), -block.base.y()) *
                        QTransform::fromScale(ins.sx, ins.sy) *
                        QTransform::fromTranslate(c * ins.colSpacing, r * ins.rowSpacing) *
                        QTransform().rotate(ins.angle) *
                        QTransform::fromTranslate(ins.pos.x(), ins.pos.y()) * ins.mirror;
                    m_out.transforms.push_back(local * m_out.transforms[size_t(tf)]);
                    charge(sizeof(QTransform));
                    walk(block.entities, int(m_out.transforms.size()) - 1, down, depth + 1);
                }
            m_stack.removeLast();
        }
    }
    void charge(size_t bytes) {
        m_used += qint64(bytes);
        if (m_d.bytes + m_used > m_budget && !m_over) {
            m_over = true;
            m_reason =
                QStringLiteral("its insertions expand beyond the budget of %1 bytes").arg(m_budget);
        }
    }
    void report(const char* what) {
        if (!m_reported.contains(what))
            qCInfo(lcEngine) << "DXF:" << what;
        m_reported << what;
    }

    const Drawing& m_d;
    Flat& m_out;
    qint64 m_budget;
    int m_zero;
    qint64 m_used = 0;
    bool m_over = false;
    QString m_reason;
    QList<int> m_stack;
    QList<const char*> m_reported;
};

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
        // A true colour as the COLORREF 0x00BBGGRR.
        const uint32_t rgb = l.trueColour & 0xFFFFFFu;
        const uint32_t bgr = l.trueColour ? ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16)
                                          : aciColour(l.colour);
        return EngineLayer{l.name, int32_t(bgr), l.defaultVisible, l.visible};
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

// Everything a page draws from, shared by the pages made of one document.
struct Store {
    std::shared_ptr<Drawing> drawing;
    Flat flat;
    QTransform toPage; // drawing units to the media box
    QRectF media;
};

// A dash pattern for a cosmetic pen of one pixel from a line type's dashes, already in pixels
// (positive: dash, negative: gap, 0: dot). Returns false for a solid line.
bool dashPattern(const QList<double>& dashes, double scale, QList<qreal>& pattern, double& offset) {
    struct Piece {
        bool dash;
        double length;
    };
    QList<Piece> pieces;
    double period = 0;
    for (double d : dashes) {
        const Piece piece{d >= 0, d == 0 ? 1.0 : std::abs(d) * scale};
        period += piece.length;
        if (!pieces.isEmpty() && pieces.last().dash == piece.dash)
            pieces.last().length += piece.length;
        else
            pieces << piece;
    }
    // Too fine to see at this scale: drawn solid.
    if (pieces.size() < 2 || !(period >= 4) || !std::isfinite(period))
        return false;
    double shift = 0;
    if (!pieces.first().dash) {
        shift = pieces.first().length;
        pieces << pieces.takeFirst();
    }
    if (pieces.size() % 2) {
        // Begins and ends with a dash: one dash across the pattern's end.
        shift -= pieces.last().length;
        pieces.first().length += pieces.takeLast().length;
    }
    pattern.clear();
    for (const Piece& p : pieces)
        pattern << std::max(p.length, 0.5);
    offset = std::fmod(period - shift + period, period);
    return pattern.size() >= 2;
}

class DxfPage : public EnginePage {
public:
    DxfPage(std::shared_ptr<Store> s, std::shared_ptr<DxfLayers> layers)
        : m_s(std::move(s)), m_layers(std::move(layers)) {}

    double MediaMinX() override { return m_s->media.left(); }
    double MediaMaxX() override { return m_s->media.right(); }
    double MediaMinY() override { return m_s->media.top(); }
    double MediaMaxY() override { return m_s->media.bottom(); }
    std::shared_ptr<EngineLayerTable> Layers() override { return m_layers; }
    bool DirectionX() override { return true; }
    bool DirectionY() override { return true; }
    int32_t NodeID() override { return 1; }
    const Store& store() const { return *m_s; }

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
            drawItems(p, clip, m_s->toPage * t, foreground, shown, backGrey < 128);
        });
    }

private:
    template <typename Shown>
    void drawItems(QPainter& p, const QRect& clip, const QTransform& toDevice,
                   const QColor& foreground, const Shown& shown, bool darkBackground) {
        const Drawing& d = *m_s->drawing;
        // Smoothing halves a thin line's light across two rows: on a dark background the lines
        // are drawn whole.
        p.setRenderHint(QPainter::Antialiasing, !darkBackground);
        p.setBrush(Qt::NoBrush);
        const QRectF visible = toDevice.inverted().mapRect(QRectF(clip).adjusted(-2, -2, 2, 2));
        const double dpi = p.device() ? p.device()->logicalDpiX() : 96;
        const std::vector<QTransform>& transforms = m_s->flat.transforms;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(1000);
        int currentTf = -1;
        double scale = 1;
        QTransform device;
        // The pen of the last item, rebuilt only when an item needs another.
        uint32_t penColour = 1;
        int penWeight = -100, penType = -100;
        double penScale = -1;
        QPen pen;
        QColor penQColor;
        for (const Item& item : m_s->flat.items) {
            const QRectF& b = item.bounds;
            if (b.left() > visible.right() || b.right() < visible.left() ||
                b.top() > visible.bottom() || b.bottom() < visible.top())
                continue;
            if (item.layer >= 0 && !d.layers[item.layer].visible)
                continue;
            const Entity& e = *item.entity;
            if (item.transform != currentTf) {
                currentTf = item.transform;
                device = transforms[size_t(currentTf)] * toDevice;
                scale = std::sqrt(std::abs(device.determinant()));
                p.setWorldTransform(device);
            }
            const bool dashed =
                item.linetype >= 0 &&
                (e.kind == Entity::Line || e.kind == Entity::Polyline || e.kind == Entity::Stroke);
            const double dashScale = dashed ? scale * d.ltscale * e.ltscale : 0;
            if (item.colour != penColour || item.weight != penWeight ||
                (dashed ? item.linetype : -1) != penType || dashScale != penScale) {
                penColour = item.colour;
                penWeight = item.weight;
                penType = dashed ? item.linetype : -1;
                penScale = dashScale;
                penQColor = item.colour ? shown(QColor::fromRgba(item.colour)) : foreground;
                const double width =
                    item.weight > 0 ? std::max(1.0, item.weight / 100.0 / 25.4 * dpi) : 0;
                pen = QPen(penQColor, width);
                pen.setCosmetic(true);
                QList<qreal> pattern;
                double offset = 0;
                if (dashed &&
                    dashPattern(d.linetypes[item.linetype].dashes, dashScale, pattern, offset)) {
                    const double w = std::max(1.0, width);
                    for (qreal& v : pattern)
                        v /= w;
                    pen.setDashPattern(pattern);
                    pen.setDashOffset(offset / w);
                }
                p.setPen(pen);
            }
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
            case Entity::Stroke:
                p.drawPath(e.path);
                break;
            case Entity::Fill:
                p.fillPath(e.path, penQColor);
                break;
            case Entity::Hatch:
                drawHatch(p, e, penQColor, visible, transforms[size_t(currentTf)], scale);
                break;
            case Entity::Point: {
                const QPointF at = device.map(e.points[0]);
                p.setWorldTransform(QTransform());
                p.fillRect(QRectF(at.x() - 1, at.y() - 1, 2, 2), penQColor);
                p.setWorldTransform(device);
                break;
            }
            case Entity::Text:
                drawText(p, font, d.texts[size_t(e.index)], device, penQColor);
                p.setWorldTransform(device);
                break;
            case Entity::Insert:
                break;
            }
        }
    }

    // A hatch: solid, or its pattern's line families clipped to the boundary, over the part
    // in view. Lines closer than 3 pixels, or more than 20,000 of them in all, show as a tone of
    // the colour instead.
    void drawHatch(QPainter& p, const Entity& e, const QColor& colour, const QRectF& visible,
                   const QTransform& toDrawing, double scale) {
        if (e.index < 0) {
            // Unsmoothed: hatches that share an edge share its pixels exactly, where smoothed
            // edges would each cover them in part and leave a light seam between them.
            const bool smooth = p.testRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillPath(e.path, colour);
            p.setRenderHint(QPainter::Antialiasing, smooth);
            return;
        }
        bool invertible = false;
        const QTransform back = toDrawing.inverted(&invertible);
        if (!invertible)
            return;
        const QRectF area = e.bounds.intersected(back.mapRect(visible));
        if (!(area.width() > 0) || !(area.height() > 0))
            return;
        QColor tone = colour;
        tone.setAlpha(90);
        p.save();
        p.setClipPath(e.path, Qt::IntersectClip);
        double left = 20000;
        for (const PatternLine& l : m_s->drawing->hatches[size_t(e.index)]) {
            const double a = l.angle * M_PI / 180;
            const QPointF u(std::cos(a), std::sin(a)), v(-u.y(), u.x());
            const double dv = QPointF::dotProduct(l.offset, v);
            const double du = QPointF::dotProduct(l.offset, u);
            double vmin = 1e300, vmax = -1e300, umin = 1e300, umax = -1e300;
            for (const QPointF& c :
                 {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
                const QPointF r = c - l.base;
                vmin = std::min(vmin, QPointF::dotProduct(r, v));
                vmax = std::max(vmax, QPointF::dotProduct(r, v));
                umin = std::min(umin, QPointF::dotProduct(r, u));
                umax = std::max(umax, QPointF::dotProduct(r, u));
            }
            const double n0 = std::ceil(std::min(vmin / dv, vmax / dv));
            const double n1 = std::floor(std::max(vmin / dv, vmax / dv));
            left -= n1 - n0 + 1;
            if (!(std::abs(dv) * scale >= 3) || !(left >= 0) || !std::isfinite(n0)) {
                p.fillPath(e.path, tone);
                break;
            }
            QPen pen(colour, 0);
            pen.setCosmetic(true);
            QList<qreal> pattern;
            double phase = 0;
            const bool dashed = dashPattern(l.dashes, scale, pattern, phase);
            double period = 0;
            for (qreal x : pattern)
                period += x;
            if (dashed)
                pen.setDashPattern(pattern);
            for (double n = n0; n <= n1; ++n) {
                const QPointF origin = l.base + l.offset * n;
                const double s0 = umin - n * du, s1 = umax - n * du;
                if (dashed) {
                    pen.setDashOffset(std::fmod(phase + s0 * scale, period) +
                                      (s0 < 0 ? period : 0));
                    p.setPen(pen);
                } else if (n == n0) {
                    p.setPen(pen);
                }
                p.drawLine(origin + u * s0, origin + u * s1);
            }
        }
        p.restore();
    }

    // Texts are placed by the transform but drawn upright: the baseline runs along the
    // transformed text direction, the glyphs are never mirrored.
    static void drawText(QPainter& p, const QFont& font, const TextLine& t,
                         const QTransform& device, const QColor& colour) {
        const QPointF anchor = device.map(t.pos);
        const QPointF along =
            device.map(t.pos + QPointF(std::cos(t.angle), std::sin(t.angle))) - anchor;
        const double scale = std::sqrt(std::abs(device.determinant()));
        const double pixels = t.height * scale;
        if (!(pixels >= 1) || pixels > 100000)
            return;
        const double em = pixels / 0.73 / 1000;
        QTransform tt;
        tt.translate(anchor.x(), anchor.y());
        tt.rotateRadians(std::atan2(along.y(), along.x()));
        tt.scale(em * t.widthFactor, em);
        p.setWorldTransform(tt);
        p.setFont(font);
        const QPen keep = p.pen();
        p.setPen(colour);
        p.drawText(QPointF(0, 0), t.text);
        p.setPen(keep);
    }

    std::shared_ptr<Store> m_s;
    std::shared_ptr<DxfLayers> m_layers;
};

class DxfDocument : public ReaderDocument {
public:
    DxfDocument(std::shared_ptr<Store> s, QString folder)
        : ReaderDocument(QStringLiteral("EngFilterAutoCAD"), 2), m_s(std::move(s)),
          m_folder(std::move(folder)) {
        if (!m_s->drawing->layers.isEmpty())
            m_layers = std::make_shared<DxfLayers>(m_s->drawing);
    }

protected:
    std::shared_ptr<FixedContents> makeContents() override {
        auto s = m_s;
        auto layers = m_layers;
        QPointer<DxfDocument> self(this);
        return std::make_shared<FixedContents>(
            1, [s, layers](int32_t) { return std::make_shared<DxfPage>(s, layers); },
            [self] {
                if (self)
                    self->reportReferences();
            });
    }
    void release() override { m_s.reset(); }

private:
    // A path as the file gives it (either slash, relative to the drawing's folder), made whole.
    QString resolve(const QString& given) const {
        QString path = given;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const bool drive = path.size() >= 2 && path[1] == QLatin1Char(':');
        if (drive || QDir::isAbsolutePath(path) || m_folder.isEmpty())
            return path;
        return QDir::cleanPath(QDir(m_folder).absoluteFilePath(path));
    }
    // External references, then the font files of the text styles (a name without a suffix is
    // a shape font); a font not beside the drawing is looked for among the system's fonts.
    void reportReferences() {
        if (!m_s)
            return;
        const Drawing& d = *m_s->drawing;
        for (const QString& xref : d.xrefs)
            emit XrefPath(resolve(xref), QVariant(0));
        QStringList seen;
        for (QString font : d.fonts) {
            if (QFileInfo(font).suffix().isEmpty())
                font += QStringLiteral(".shx");
            QString path = resolve(font);
            if (!QFileInfo::exists(path)) {
                const QString system = QStandardPaths::locate(QStandardPaths::FontsLocation,
                                                              QFileInfo(path).fileName());
                if (!system.isEmpty())
                    path = system;
            }
            if (seen.contains(path))
                continue;
            seen << path;
            emit FontPath(path, QVariant(0));
        }
    }

    std::shared_ptr<Store> m_s;
    QString m_folder;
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

namespace dxf {

QRectF extentOf(EnginePage& page) {
    auto* p = dynamic_cast<DxfPage*>(&page);
    return p ? p->store().flat.extent : QRectF();
}

QList<ItemInfo> itemsOf(EnginePage& page) {
    QList<ItemInfo> out;
    auto* p = dynamic_cast<DxfPage*>(&page);
    if (!p)
        return out;
    static const char* const kinds[] = {"line",  "polyline", "stroke", "fill",
                                        "hatch", "text",     "point",  "insert"};
    const Drawing& d = *p->store().drawing;
    for (const Item& item : p->store().flat.items) {
        ItemInfo info;
        info.kind = QLatin1String(kinds[item.entity->kind]);
        info.bounds = item.bounds;
        info.colour = item.colour;
        info.weight = item.weight;
        if (item.linetype >= 0)
            info.linetype = d.linetypes[item.linetype].name;
        if (item.entity->kind == Entity::Text)
            info.text = d.texts[size_t(item.entity->index)].text;
        out << info;
    }
    return out;
}

} // namespace dxf

qint64 dxfBudget() {
    bool ok = false;
    const qint64 v = qEnvironmentVariable("DOCSTORE_ENGINE_MAX_DXF_BYTES").toLongLong(&ok);
    return ok && v > 0 ? v : kDefaultBudget;
}

std::shared_ptr<EngineDocument> openDxf(const QByteArray& bytes, const QString& folder) {
    const qint64 budget = dxfBudget();
    auto refuse = [](const QString& why) {
        qCWarning(lcEngine).noquote() << "DXF refused:" << why;
        return nullptr;
    };
    if (bytes.size() > budget)
        return refuse(QStringLiteral("the file is larger than the budget of %1 bytes").arg(budget));
    const qsizetype from = entitiesStart(bytes);
    const QByteArray head = bytes.left(from);
    if (!dxflibCanRead(head))
        return refuse(QStringLiteral("a line or a count beyond what the reader can hold"));
    auto d = std::make_shared<Drawing>();
    {
        TableReader reader(*d);
        std::istringstream stream(std::string(head.constData(), size_t(head.size())));
        DL_Dxf dxf;
        if (!dxf.in(stream, &reader))
            return nullptr;
        reader.resolve();
    }
    if (!readEntities(bytes, from, *d, budget))
        return refuse(
            QStringLiteral("its entities need more than the budget of %1 bytes").arg(budget));
    auto resolveBlocks = [&](QList<Entity>& list) {
        for (const Entity& e : list)
            if (e.kind == Entity::Insert) {
                Insert& ins = d->inserts[size_t(e.index)];
                ins.block = d->blockIndex.value(ins.name, -1);
            }
    };
    resolveBlocks(d->model);
    for (Block& b : d->blocks)
        resolveBlocks(b.entities);
    auto store = std::make_shared<Store>();
    store->drawing = d;
    Flattener flattener(*d, store->flat, budget);
    if (!flattener.run())
        return refuse(flattener.reason());
    const QRectF extent = store->flat.extent;
    if (!store->flat.any || !(extent.width() > 0 || extent.height() > 0)) {
        qCInfo(lcEngine) << "DXF without a drawable entity";
        return nullptr;
    }
    const double k = kSheetSide / std::max(extent.width(), extent.height());
    if (!std::isfinite(k) || !(k > 0))
        return refuse(QStringLiteral("its extent cannot be scaled to a sheet"));
    store->toPage =
        QTransform::fromTranslate(-extent.left(), -extent.top()) * QTransform::fromScale(k, k);
    store->media = QRectF(0, 0, extent.width() * k, extent.height() * k);
    return std::make_shared<DxfDocument>(std::move(store), folder);
}

} // namespace engine
