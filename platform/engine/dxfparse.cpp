// The BLOCKS and ENTITIES sections of a DXF file, read group by group into the entity store.
// dxflib reads the header and the tables; it leaves out what the entities below need (the
// boundary paths and pattern lines of hatches, polyline widths, the blocks of dimensions, the
// paths of external references), so these sections are read here.
#include "platform/engine/dxfdrawing.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPathStroker>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine::dxf {
namespace {

// One group of a record: its code and its value line as a view into the file's bytes, so the bytes
// read by run must outlive every Record built from them.
struct Pair {
    int code = -1;
    QByteArrayView value;
};

// Strips spaces, tabs and carriage returns at both ends; the carriage return is what a CRLF file
// leaves on each line, since lines are split only at '\n'.
QByteArrayView trimmed(QByteArrayView v) {
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\r'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.chop(1);
    return v;
}

// Parses a number or returns the fallback. Blank, unparsable, infinite and NaN values all give the
// fallback. std::from_chars takes a leading prefix, so "12abc" reads as 12.
double toNumber(QByteArrayView v, double fallback = 0) {
    v = trimmed(v);
    // std::from_chars does not accept a leading '+', so it is dropped first: " +1.5\r" trims to
    // "+1.5" and reads as 1.5.
    if (!v.isEmpty() && v.front() == '+')
        v = v.sliced(1);
    double out = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    if (r.ec != std::errc() || !std::isfinite(out))
        return fallback;
    return out;
}

// Decodes a value as UTF-8. If the result holds a replacement character, which is what invalid
// UTF-8 produces, the same bytes are read as Latin-1 instead. Trailing carriage returns are
// removed first.
QString toText(QByteArrayView v) {
    while (!v.isEmpty() && v.back() == '\r')
        v.chop(1);
    const QString utf8 = QString::fromUtf8(v);
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(v) : utf8;
}

// The group pairs of one record (an entity, a vertex, a block start...).
struct Record {
    // The value of the record's group 0 line, trimmed, such as "LINE" or "VERTEX".
    QByteArrayView type;
    // Pairs in file order, with repeated codes kept, because several records (LWPOLYLINE, SPLINE,
    // LEADER, HATCH) give one point per repetition of 10/20.
    std::vector<Pair> pairs;

    // A linear scan that returns the first pair with the code. Later repeats of that code are
    // reached only by walking pairs directly.
    const Pair* find(int code) const {
        for (const Pair& p : pairs)
            if (p.code == code)
                return &p;
        return nullptr;
    }
    double num(int code, double fallback = 0) const {
        const Pair* p = find(code);
        return p ? toNumber(p->value, fallback) : fallback;
    }
    // Values outside ±2e9 give the fallback, so the conversion to int stays defined. Inside that
    // range the value is truncated toward zero: "1.9" gives 1.
    int integer(int code, int fallback = 0) const {
        const double v = num(code, fallback);
        return v > -2e9 && v < 2e9 ? int(v) : fallback;
    }
    bool has(int code) const { return find(code) != nullptr; }
    QString text(int code) const {
        const Pair* p = find(code);
        return p ? toText(p->value) : QString();
    }
    // DXF puts a point's y code 10 above its x code (10/20, 11/21, 12/22). Each missing coordinate
    // takes the fallback's, and z is never read.
    QPointF point(int xCode, QPointF fallback = {}) const {
        return QPointF(num(xCode, fallback.x()), num(xCode + 10, fallback.y()));
    }
};

// Reads pairs in order from a record. Two takes in one expression go in braces, which fix
// their order.
class Cursor {
public:
    // Holds a reference, so the record must outlive the cursor. Reading starts at the first pair.
    explicit Cursor(const Record& r) : m_r(r) {}
    bool atEnd() const { return m_i >= m_r.pairs.size(); }
    // At the end the code is -1, which no take matches, so every loop that tests code() stops
    // there.
    int code() const { return atEnd() ? -1 : m_r.pairs[m_i].code; }
    double value() const { return atEnd() ? 0 : toNumber(m_r.pairs[m_i].value); }
    void next() { ++m_i; }
    // The value of the current pair when it has this code (and moves on), else the fallback.
    double take(int c, double fallback = 0) {
        if (code() != c)
            return fallback;
        const double v = value();
        next();
        return v;
    }
    // A count group read as a loop bound: anything not in (0, 1e7), or a missing group, gives 0. A
    // count of "-5" gives 0 and the loop it bounds runs no times.
    int count(int c) {
        const double v = take(c, 0);
        return v > 0 && v < 1e7 ? int(v) : 0;
    }

private:
    const Record& m_r;
    size_t m_i = 0;
};

constexpr double kDeg = M_PI / 180;

// A bulge is the tangent of a quarter of the arc's sweep, so the sweep is 4·atan(bulge). A bulge
// of 1 gives π, a half circle; a negative bulge turns clockwise.
double bulgeSweep(double bulge) {
    return 4 * std::atan(bulge);
}

// The counter-clockwise sweep from a1 to a2 (radians), within (0, one turn]; a full turn when
// both are the same or not finite.
double sweepBetween(double a1, double a2) {
    // std::fmod keeps the sign of a2 − a1, and the step below lifts negative results. For a1 =
    // 350° and a2 = 10°, fmod gives −340°, which becomes 20°.
    double s = std::fmod(a2 - a1, 2 * M_PI);
    if (!std::isfinite(s))
        return 2 * M_PI;
    if (s <= 1e-12)
        s += 2 * M_PI;
    return s;
}

// The arc of a bulged segment: its centre, radius, start angle and signed sweep (radians).
struct BulgeArc {
    QPointF centre;
    double radius = 0, start = 0, sweep = 0;
};

// Returns nothing when the ends coincide, the sweep is near zero or the bulge is not finite, and
// callers then draw a straight segment. The centre lies on the chord's left normal at
// (chord/2)/tan(sweep/2) from its midpoint. For a = (0,0), b = (2,0) and bulge 1, the centre is
// (1,0), the radius 1, the start angle π and the sweep π, which passes below the chord through
// (1,−1).
std::optional<BulgeArc> bulgeArc(QPointF a, QPointF b, double bulge) {
    const double sweep = bulgeSweep(bulge);
    const QPointF d = b - a;
    const double chord = std::hypot(d.x(), d.y());
    if (!(chord > 0) || !(std::abs(sweep) > 1e-9) || !std::isfinite(sweep))
        return std::nullopt;
    const QPointF mid = (a + b) / 2;
    const QPointF left(-d.y() / chord, d.x() / chord);
    const QPointF centre = mid + left * (chord / 2 / std::tan(sweep / 2));
    BulgeArc arc;
    arc.centre = centre;
    // The absolute value keeps the radius positive for clockwise (negative) sweeps.
    arc.radius = std::abs(chord / (2 * std::sin(sweep / 2)));
    arc.start = std::atan2(a.y() - centre.y(), a.x() - centre.x());
    arc.sweep = sweep;
    return arc;
}

// Appends a counter-clockwise (positive sweep) arc in y-up drawing units to the path. Qt's
// angles turn the other way round, as its y axis points down.
void arcTo(QPainterPath& path, QPointF centre, double radius, double startRad, double sweepRad,
           bool move) {
    // A square box for a circular arc. When move is false, QPainterPath::arcTo joins the current
    // point to the arc's start with a line, which links a polyline's segments.
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    if (move)
        path.arcMoveTo(box, -startRad / kDeg);
    path.arcTo(box, -startRad / kDeg, -sweepRad / kDeg);
}

// Draws an elliptical arc by drawing a unit-circle arc and mapping it with an affine transform.
// The transform's columns are the major axis and the minor axis (the major turned a quarter
// counter-clockwise and scaled by ratio), and its translation is the centre, so t1 and t2 are
// ellipse parameters rather than true angles. A non-finite t2 becomes a full turn through
// sweepBetween.
void ellipseTo(QPainterPath& path, QPointF centre, QPointF major, double ratio, double t1,
               double t2, bool move) {
    if (!std::isfinite(t1))
        t1 = 0;
    t1 = std::fmod(t1, 2 * M_PI);
    const double sweep = sweepBetween(t1, t2);
    const QPointF minor(-major.y() * ratio, major.x() * ratio);
    const QTransform axes(major.x(), major.y(), minor.x(), minor.y(), centre.x(), centre.y());
    QPainterPath unit;
    arcTo(unit, QPointF(0, 0), 1, t1, sweep, true);
    const QPainterPath mapped = axes.map(unit);
    // The mapped subpath is copied element by element so that its opening move can become a line
    // when the path already has points and move is false. Qt stores each cubic as a CurveTo
    // element followed by two data elements, so they are read together.
    for (int i = 0; i < mapped.elementCount(); ++i) {
        const QPainterPath::Element e = mapped.elementAt(i);
        if (e.isMoveTo()) {
            if (move || path.elementCount() == 0)
                path.moveTo(e);
            else
                path.lineTo(e);
        } else if (e.isLineTo()) {
            path.lineTo(e);
        } else if (e.isCurveTo() && i + 2 < mapped.elementCount()) {
            path.cubicTo(e, mapped.elementAt(i + 1), mapped.elementAt(i + 2));
            i += 2;
        }
    }
}

// A B-spline (rational when weights are given) sampled into points.
QPolygonF splinePoints(int degree, QList<double> knots, const QPolygonF& control,
                       QList<double> weights) {
    // Evaluates the spline by de Boor's algorithm in homogeneous coordinates (x·w, y·w, w) and
    // divides at the end, which makes it rational when the weights differ. With fewer than two
    // control points, the control points are returned unchanged.
    const int n = int(control.size());
    if (n < 2)
        return control;
    // The degree is capped at 10 so that the fixed 11-row table d is enough. A degree of 0 or less
    // becomes 1.
    degree = std::clamp(degree, 1, std::min(n - 1, 10));
    const int m = n + degree + 1;
    bool valid = knots.size() == m;
    for (int i = 1; valid && i < knots.size(); ++i)
        valid = knots[i] >= knots[i - 1] && std::isfinite(knots[i]);
    // Knots that are the wrong count, decreasing or not finite, or that leave an empty domain, are
    // replaced by a clamped uniform vector. For n = 4 and degree 3 (m = 8) this gives
    // 0,0,0,0,1,1,1,1, a single Bezier piece.
    if (!valid || !(knots[n] > knots[degree])) {
        knots.clear();
        for (int i = 0; i < m; ++i)
            knots << std::clamp(double(i - degree), 0.0, double(n - degree));
    }
    // Weights in the wrong number are all reset to 1, and non-positive weights count as 1 below.
    if (weights.size() != n)
        weights = QList<double>(n, 1.0);
    const double t0 = knots[degree], t1 = knots[n];
    // Twelve samples per control point, between 16 and 4000, plus the end point: 4 control points
    // give 48 steps and 49 points.
    const int samples = std::clamp(n * 12, 16, 4000);
    QPolygonF out;
    out.reserve(samples + 1);
    double d[11][3];
    for (int s = 0; s <= samples; ++s) {
        const double t = t0 + (t1 - t0) * s / samples;
        // Finds the span: the last k in [degree, n−1] with knots[k] ≤ t. Capping at n−1 makes t =
        // t1 use the last span rather than run past it.
        int k = degree;
        while (k < n - 1 && t >= knots[k + 1])
            ++k;
        for (int j = 0; j <= degree; ++j) {
            const int i = j + k - degree;
            const double w = weights[i] > 0 ? weights[i] : 1;
            d[j][0] = control[i].x() * w;
            d[j][1] = control[i].y() * w;
            d[j][2] = w;
        }
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const double lo = knots[j + k - degree], hi = knots[j + 1 + k - r];
                // Repeated knots give a zero-length interval, and alpha is then 0 instead of a
                // division by zero.
                const double alpha = hi > lo ? (t - lo) / (hi - lo) : 0;
                for (int c = 0; c < 3; ++c)
                    d[j][c] = (1 - alpha) * d[j - 1][c] + alpha * d[j][c];
            }
        if (d[degree][2] != 0)
            out << QPointF(d[degree][0] / d[degree][2], d[degree][1] / d[degree][2]);
    }
    return out;
}

// A smooth curve through the points (Catmull-Rom as cubic Bezier pieces).
void throughPoints(QPainterPath& path, const QPolygonF& pts, bool move) {
    if (pts.isEmpty())
        return;
    if (move || path.elementCount() == 0)
        path.moveTo(pts[0]);
    else
        path.lineTo(pts[0]);
    for (qsizetype i = 0; i + 1 < pts.size(); ++i) {
        const QPointF p0 = pts[std::max<qsizetype>(0, i - 1)], p1 = pts[i], p2 = pts[i + 1];
        const QPointF p3 = pts[std::min(pts.size() - 1, i + 2)];
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
}

// A polyline vertex: bulge, w0 and w1 describe the segment from this vertex to the next, with w0
// the start width and w1 the end width.
struct Vertex {
    QPointF p;
    double bulge = 0, w0 = 0, w1 = 0;
};

// The face texts are measured and drawn in, at 1000 pixels to the em. Made for each reading,
// so that nothing outlives the application whose font database it uses.
QFont textFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // At 1000 pixels to the em, horizontalAdvance divided by 1000 gives widths in ems, which
    // textWidth relies on.
    font.setPixelSize(1000);
    return font;
}

// Reads records one at a time and dispatches each once the next group 0 closes it. It tracks the
// section, the block being filled, and a pending POLYLINE or INSERT sequence that VERTEX, ATTRIB
// or SEQEND records continue.
class Parser {
public:
    Parser(Drawing& d, qint64 budget) : m_d(d), m_budget(budget) {
        // QFontMetricsF needs a GUI application's font database. Without one, m_metrics stays
        // empty and textWidth falls back to its estimate.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            m_metrics.emplace(textFont());
    }

    // Reads code and value lines in pairs from offset from. Returns false as soon as a record
    // takes the store beyond the budget, and checks the budget once more at the end.
    bool run(const QByteArray& bytes, qsizetype from) {
        qsizetype pos = from;
        // Gives each line as a view into bytes without copying. A last line with no '\n' runs to
        // the end of the bytes, and carriage returns are left for trimmed and toText to remove.
        auto readLine = [&](QByteArrayView& out) {
            if (pos >= bytes.size())
                return false;
            qsizetype end = bytes.indexOf('\n', pos);
            if (end < 0)
                end = bytes.size();
            out = QByteArrayView(bytes.constData() + pos, end - pos);
            pos = end + 1;
            return true;
        };
        Record rec;
        bool inRecord = false;
        QByteArrayView codeLine, value;
        // A code line with no value line after it ends the reading.
        while (readLine(codeLine) && readLine(value)) {
            const double c = toNumber(codeLine, -1);
            // Codes that do not parse, or fall outside [0, 2000), are skipped together with their
            // value line, so the code/value pairing stays in step.
            const int code = c >= 0 && c < 2000 ? int(c) : -1;
            if (code < 0)
                continue;
            // Group 0 starts the next record, so the buffered one is complete and is dispatched
            // first.
            if (code == 0) {
                if (inRecord && !record(rec))
                    return false;
                rec.type = trimmed(value);
                rec.pairs.clear();
                inRecord = true;
                // Reading stops at EOF, and whatever follows it is never looked at.
                if (rec.type == "EOF")
                    break;
                continue;
            }
            // Pairs that come before the first group 0 belong to no record and are dropped.
            if (inRecord)
                rec.pairs.push_back(Pair{code, value});
        }
        // Dispatches the last record of a file that ends without EOF.
        if (inRecord && rec.type != "EOF" && !record(rec))
            return false;
        // Flushes a polyline whose sequence the file never ended.
        finishSequence();
        return m_d.bytes <= m_budget;
    }

private:
    // Returns false only when the store has grown beyond the budget. The SECTION name is read from
    // group 2; sections other than BLOCKS and ENTITIES are passed over, since their tables are
    // read elsewhere.
    bool record(const Record& r) {
        if (r.type == "SECTION") {
            finishSequence();
            const Pair* name = r.find(2);
            const QByteArrayView n = name ? trimmed(name->value) : QByteArrayView();
            m_section = n == "BLOCKS" ? Blocks : n == "ENTITIES" ? Entities : Other;
            return true;
        }
        if (r.type == "ENDSEC") {
            finishSequence();
            m_section = Other;
            // Leaving a section also ends any block, so a missing ENDBLK cannot send later
            // entities into that block.
            m_block = -1;
            return true;
        }
        if (m_section == Other)
            return true;
        if (r.type == "BLOCK") {
            finishSequence();
            startBlock(r);
            return true;
        }
        if (r.type == "ENDBLK") {
            finishSequence();
            m_block = -1;
            return true;
        }
        // VERTEX records count only inside a POLYLINE sequence, and ATTRIB records only after an
        // INSERT whose group 66 is set. Elsewhere both are dropped.
        if (r.type == "VERTEX") {
            if (m_seq == Polyline)
                vertex(r);
            return true;
        }
        if (r.type == "ATTRIB") {
            if (m_seq == Attribs)
                text(r, true);
            return true;
        }
        if (r.type == "SEQEND") {
            finishSequence();
            return m_d.bytes <= m_budget;
        }
        // Any other record first ends a pending sequence, so a POLYLINE without SEQEND is still
        // drawn. This must run before entity, which may open the next sequence itself.
        finishSequence();
        entity(r);
        return m_d.bytes <= m_budget;
    }

    // The block name is taken from group 2, or from group 3 when group 2 is empty. Block flags 4
    // and 8 mark external references; each one's path (group 1) is listed once, in order of first
    // appearance.
    void startBlock(const Record& r) {
        Block b;
        b.name = r.text(2).trimmed();
        if (b.name.isEmpty())
            b.name = r.text(3).trimmed();
        b.base = r.point(10);
        const int flags = r.integer(70);
        const QString path = r.text(1).trimmed();
        if ((flags & (4 | 8)) && !path.isEmpty() && !m_d.xrefs.contains(path))
            m_d.xrefs << path;
        // Entities read from here on go into this block, until ENDBLK or ENDSEC.
        m_block = int(m_d.blocks.size());
        // When two blocks share a name, the first keeps the index. The later block is still stored
        // and filled, but its name finds the first.
        if (!m_d.blockIndex.contains(b.name))
            m_d.blockIndex.insert(b.name, m_block);
        m_d.blocks << std::move(b);
    }

    // What every entity carries: layer, colour, line type and weight, paper space, extrusion.
    bool common(const Record& r, Entity& e, bool& mirrored) {
        // Every pair is scanned, so a repeated code takes its last value. Returns false for
        // invisible entities and for paper-space entities outside blocks, and callers then drop
        // them.
        mirrored = false;
        bool paper = false, invisible = false;
        double extrusionZ = 1;
        for (const Pair& p : r.pairs) {
            switch (p.code) {
            case 8:
                e.layer = layerOf(trimmed(p.value));
                break;
            case 62:
                e.colour = int(toNumber(p.value, kByLayer));
                break;
            case 420:
                // Only the low 24 bits are kept, and 0x01 in the top byte marks the colour as set,
                // so that true black is told apart from none. A value of 16711680 becomes
                // 0x01FF0000.
                e.trueColour = 0x01000000u | (uint32_t(toNumber(p.value)) & 0xFFFFFFu);
                break;
            case 6:
                e.linetype = linetypeOf(toText(p.value).trimmed().toUpper());
                break;
            case 48:
                e.ltscale = float(toNumber(p.value, 1));
                break;
            case 370:
                // Clamped to [−3, 211] so that it fits int16_t; −1, −2 and −3 are the by-layer,
                // by-block and default markers.
                e.weight = int16_t(std::clamp(toNumber(p.value, kWeightByLayer), -3.0, 211.0));
                break;
            case 67:
                paper = toNumber(p.value) != 0;
                break;
            case 60:
                invisible = toNumber(p.value) != 0;
                break;
            case 230:
                extrusionZ = toNumber(p.value, 1);
                break;
            default:
                break;
            }
        }
        // Catches a scale that is zero, negative, or out of float range once converted.
        if (!(e.ltscale > 0) || !std::isfinite(e.ltscale))
            e.ltscale = 1;
        // An extrusion with a negative z mirrors the entity's x axis. Callers apply this either to
        // the points, or to a text's start and angle, or as an insertion's mirror.
        mirrored = extrusionZ < 0;
        // Paper space stays out of the model.
        return !invisible && !(paper && m_block < 0);
    }

    // A one-entry cache keyed by the raw name bytes, since consecutive entities usually share a
    // layer. Names the layer table lacks give −1.
    int layerOf(QByteArrayView name) {
        if (name == m_lastLayerName)
            return m_lastLayer;
        m_lastLayerName = name.toByteArray();
        m_lastLayer = m_d.layerIndex.value(toText(name), -1);
        return m_lastLayer;
    }
    // Expects an upper-cased name. An empty name means by layer, and names not in the table draw
    // continuous.
    int linetypeOf(const QString& name) {
        if (name.isEmpty() || name == QLatin1String("BYLAYER"))
            return kTypeByLayer;
        if (name == QLatin1String("BYBLOCK"))
            return kTypeByBlock;
        return m_d.linetypeIndex.value(name, kTypeContinuous);
    }

    // Text and Insert entities are never mirrored here: text moves its own start point and angle,
    // and an insertion carries the mirror as a transform.
    void add(Entity e, bool mirrored) {
        static const QTransform mirror(-1, 0, 0, 1, 0, 0);
        if (mirrored && e.kind != Entity::Text && e.kind != Entity::Insert) {
            e.points = mirror.map(e.points);
            if (!e.path.isEmpty())
                e.path = mirror.map(e.path);
        }
        switch (e.kind) {
        case Entity::Line:
        case Entity::Polyline:
        case Entity::Point:
            e.bounds = e.points.boundingRect();
            break;
        case Entity::Stroke:
        case Entity::Fill:
        case Entity::Hatch:
            e.bounds = e.path.controlPointRect();
            break;
        case Entity::Text: {
            const TextLine& t = m_d.texts[size_t(e.index)];
            const QTransform local = QTransform().rotateRadians(t.angle) *
                                     QTransform::fromTranslate(t.pos.x(), t.pos.y());
            // The text box runs from 0.3 heights below the baseline to one height above it, over
            // the measured width. It is turned by the angle and then moved to the start point.
            e.bounds = local.mapRect(QRectF(0, -0.3 * t.height, t.width, 1.3 * t.height));
            break;
        }
        case Entity::Insert:
            break;
        }
        // An estimate of the entity's size: the struct, the points, 40 bytes per path element and
        // 64 for a non-empty path. Callers compare the total with the budget.
        m_d.bytes += qint64(sizeof(Entity)) + e.points.size() * qint64(sizeof(QPointF)) +
                     qint64(e.path.elementCount()) * 40 + (e.path.isEmpty() ? 0 : 64);
        QList<Entity>& list = m_block >= 0 ? m_d.blocks[m_block].entities : m_d.model;
        list << std::move(e);
    }

    // Entity types not handled below are read and then dropped.
    void entity(const Record& r) {
        Entity e;
        bool mirrored = false;
        if (!common(r, e, mirrored))
            return;
        const QByteArrayView t = r.type;
        if (t == "LINE") {
            e.kind = Entity::Line;
            e.points << r.point(10) << r.point(11);
            add(std::move(e), false);
        } else if (t == "POINT") {
            e.kind = Entity::Point;
            e.points << r.point(10);
            add(std::move(e), false);
        } else if (t == "CIRCLE" || t == "ARC") {
            const QPointF c = r.point(10);
            // The radius's sign is ignored, and a zero or unparsable radius drops the entity.
            const double radius = std::abs(r.num(40));
            if (!(radius > 0))
                return;
            e.kind = Entity::Stroke;
            if (t == "CIRCLE") {
                e.path.addEllipse(c, radius, radius);
            } else {
                // Angles 50 and 51 are in degrees and the arc runs counter-clockwise from 50 to
                // 51; equal angles give a full circle through sweepBetween.
                const double a1 = std::fmod(r.num(50), 360.0) * kDeg;
                arcTo(e.path, c, radius, a1, sweepBetween(a1, std::fmod(r.num(51), 360.0) * kDeg),
                      true);
            }
            add(std::move(e), mirrored);
        } else if (t == "ELLIPSE") {
            // Group 11 is the end of the major axis relative to the centre, 40 the minor-to-major
            // ratio, and 41/42 the parameter range, which defaults to a whole ellipse.
            const QPointF major = r.point(11);
            const double ratio = r.num(40, 1);
            if (!(std::hypot(major.x(), major.y()) > 0) || !(ratio > 0))
                return;
            e.kind = Entity::Stroke;
            ellipseTo(e.path, r.point(10), major, ratio, r.num(41, 0), r.num(42, 2 * M_PI), true);
            // Mirrored here, so add is passed false and does not mirror a second time.
            if (mirrored)
                e.path = QTransform(-1, 0, 0, 1, 0, 0).map(e.path);
            add(std::move(e), false);
        } else if (t == "LWPOLYLINE") {
            lwpolyline(r, std::move(e), mirrored);
        } else if (t == "POLYLINE") {
            // Starts a sequence: the entity and the header's flags (1 closed, 16 polygon mesh, 64
            // polyface mesh), default widths and mesh size are kept until finishSequence draws
            // them from the vertices that follow.
            m_seq = Polyline;
            m_polyline = std::move(e);
            m_polyMirrored = mirrored;
            m_polyFlags = r.integer(70);
            m_polyW0 = r.num(40);
            m_polyW1 = r.num(41);
            m_meshM = r.integer(71);
            m_meshN = r.integer(72);
            m_vertices.clear();
            m_faces.clear();
        } else if (t == "SPLINE") {
            spline(r, std::move(e));
        } else if (t == "TEXT") {
            text(r, false);
        } else if (t == "MTEXT") {
            mtext(r, e);
        } else if (t == "INSERT") {
            insert(r, std::move(e), mirrored, r.text(2).trimmed());
            // Group 66 set means ATTRIB records follow; each becomes a text through text(r, true).
            if (r.integer(66) != 0)
                m_seq = Attribs;
        } else if (t == "DIMENSION") {
            // Drawn as an insertion of the block named in group 2. An empty record is passed so
            // the block is placed at the origin, unscaled and unturned.
            const QString name = r.text(2).trimmed();
            if (!name.isEmpty()) {
                Record none;
                insert(none, std::move(e), false, name);
            }
        } else if (t == "SOLID" || t == "TRACE" || t == "3DFACE") {
            const QPointF p0 = r.point(10), p1 = r.point(11), p2 = r.point(12);
            // The fourth corner defaults to the third, which makes a triangle.
            const QPointF p3 = r.has(13) ? r.point(13) : p2;
            if (t == "3DFACE") {
                e.kind = Entity::Stroke;
                const QPointF corners[] = {p0, p1, p2, p3};
                // Bits 1, 2, 4 and 8 of group 70 hide edges 0 to 3, where edge i runs from corner
                // i to corner i+1 (mod 4). A face with every edge hidden is dropped.
                const int hidden = r.integer(70);
                for (int i = 0; i < 4; ++i)
                    if (!(hidden & (1 << i))) {
                        e.path.moveTo(corners[i]);
                        e.path.lineTo(corners[(i + 1) % 4]);
                    }
                if (e.path.isEmpty())
                    return;
                add(std::move(e), false);
            } else {
                e.kind = Entity::Fill;
                // SOLID and TRACE list the corners in zig-zag order, so they are drawn 0,1,3,2:
                // corners (0,0), (1,0), (0,1), (1,1) give a square rather than a bow tie.
                e.path.addPolygon(QPolygonF({p0, p1, p3, p2}));
                e.path.closeSubpath();
                add(std::move(e), mirrored);
            }
        } else if (t == "HATCH") {
            hatch(r, std::move(e), mirrored);
        } else if (t == "LEADER") {
            leader(r, std::move(e));
        } else if (t == "IMAGE" || t == "WIPEOUT") {
            // Only the outline is kept: a rectangle from insertion point p, pixel vectors u and v,
            // and a size of w by h pixels, shifted back half a pixel each way. With p = (0,0), u =
            // (1,0), v = (0,1), w = 4 and h = 3, the corners are (−0.5,−0.5), (3.5,−0.5),
            // (3.5,2.5) and (−0.5,2.5).
            const QPointF p = r.point(10), u = r.point(11), v = r.point(12);
            const double w = r.num(13, 1), h = r.num(23, 1);
            e.kind = Entity::Polyline;
            e.closed = true;
            e.points << p - (u + v) / 2 << p + u * w - (u + v) / 2
                     << p + u * w + v * h - (u + v) / 2 << p + v * h - (u + v) / 2;
            add(std::move(e), false);
        }
    }

    // Scales 41/42 default to 1, the rotation (50) is in degrees, and rows and columns (70/71) are
    // at least 1. The insertion is kept by name here, and its block index stays −1.
    void insert(const Record& r, Entity e, bool mirrored, const QString& name) {
        Insert ins;
        ins.name = name;
        ins.pos = r.point(10);
        ins.sx = r.num(41, 1);
        ins.sy = r.num(42, 1);
        ins.angle = std::fmod(r.num(50), 360.0);
        ins.cols = std::max(1, r.integer(70, 1));
        ins.rows = std::max(1, r.integer(71, 1));
        ins.colSpacing = r.num(44);
        ins.rowSpacing = r.num(45);
        if (mirrored)
            ins.mirror = QTransform(-1, 0, 0, 1, 0, 0);
        e.kind = Entity::Insert;
        e.index = int(m_d.inserts.size());
        m_d.inserts.push_back(std::move(ins));
        m_d.bytes += qint64(sizeof(Insert));
        add(std::move(e), false);
    }

    // A polyline from its vertices: straight, with arcs for bulges, or as an outline filled
    // when it has a width.
    void polyline(Entity e, const std::vector<Vertex>& v, bool closed, bool mirrored) {
        if (v.size() < 2 && !(v.size() == 1 && (v[0].w0 > 0 || v[0].w1 > 0)))
            return;
        // A closed polyline has one more segment, from the last vertex back to the first.
        const size_t segments = closed ? v.size() : v.size() - 1;
        bool bulged = false, wide = false, constant = true;
        for (size_t i = 0; i < segments; ++i) {
            bulged = bulged || v[i].bulge != 0;
            wide = wide || v[i].w0 > 0 || v[i].w1 > 0;
            // Constant means every segment starts and ends with the first vertex's start width, so
            // a single stroke covers the whole polyline.
            constant = constant && v[i].w0 == v[i].w1 && v[i].w0 == v[0].w0;
        }
        if (!bulged && !wide) {
            e.kind = Entity::Polyline;
            e.closed = closed;
            for (const Vertex& x : v)
                e.points << x.p;
            add(std::move(e), mirrored);
            return;
        }
        QPainterPath centre;
        centre.moveTo(v[0].p);
        for (size_t i = 0; i < segments; ++i) {
            const QPointF a = v[i].p, b = v[(i + 1) % v.size()].p;
            const auto arc = bulgeArc(a, b, v[i].bulge);
            if (arc)
                arcTo(centre, arc->centre, arc->radius, arc->start, arc->sweep, false);
            else
                centre.lineTo(b);
        }
        if (closed)
            centre.closeSubpath();
        if (!wide) {
            e.kind = Entity::Stroke;
            e.path = centre;
            add(std::move(e), mirrored);
            return;
        }
        e.kind = Entity::Fill;
        // A constant width becomes the stroker's outline with flat caps and mitre joins, filled. A
        // width of 0.5 gives a band reaching 0.25 on each side of the centre line.
        if (constant) {
            QPainterPathStroker stroker;
            stroker.setWidth(v[0].w0);
            stroker.setCapStyle(Qt::FlatCap);
            stroker.setJoinStyle(Qt::MiterJoin);
            e.path = stroker.createStroke(centre);
        } else {
            // Tapered segments: quadrilaterals along each segment, all turned the same way so
            // that the winding rule joins them.
            e.path.setFillRule(Qt::WindingFill);
            for (size_t i = 0; i < segments; ++i) {
                const QPointF a = v[i].p, b = v[(i + 1) % v.size()].p;
                const auto arc = bulgeArc(a, b, v[i].bulge);
                // Arcs are split into steps of about 5 degrees, between 2 and 72 steps, so a 90°
                // arc gives 18 quadrilaterals. Straight segments take a single step.
                const int steps =
                    arc ? std::clamp(int(std::abs(arc->sweep) / (5 * kDeg)), 2, 72) : 1;
                auto at = [&](int s) {
                    const double f = double(s) / steps;
                    if (!arc)
                        return a + (b - a) * f;
                    const double ang = arc->start + arc->sweep * f;
                    return arc->centre + QPointF(std::cos(ang), std::sin(ang)) * arc->radius;
                };
                for (int s = 0; s < steps; ++s) {
                    const QPointF p = at(s), q = at(s + 1);
                    const QPointF d = q - p;
                    const double len = std::hypot(d.x(), d.y());
                    if (!(len > 0))
                        continue;
                    const QPointF n(-d.y() / len, d.x() / len);
                    // The half widths at both ends of a step, interpolated linearly from the
                    // segment's start width to its end width.
                    const double wp = (v[i].w0 + (v[i].w1 - v[i].w0) * s / steps) / 2;
                    const double wq = (v[i].w0 + (v[i].w1 - v[i].w0) * (s + 1) / steps) / 2;
                    e.path.addPolygon(QPolygonF({p + n * wp, q + n * wq, q - n * wq, p - n * wp}));
                    e.path.closeSubpath();
                }
            }
        }
        if (e.path.isEmpty())
            return;
        add(std::move(e), mirrored);
    }

    // Each group 10 starts a new vertex, and the 20, 42, 40 and 41 groups after it fill that
    // vertex in. Groups before the first 10 are ignored, and group 43's constant width is every
    // vertex's default. Past the budget the polyline is dropped.
    void lwpolyline(const Record& r, Entity e, bool mirrored) {
        std::vector<Vertex> v;
        const double constant = r.num(43);
        for (const Pair& p : r.pairs) {
            if (p.code == 10) {
                v.push_back(Vertex{QPointF(toNumber(p.value), 0), 0, constant, constant});
                m_d.bytes += qint64(sizeof(Vertex));
                if (m_d.bytes > m_budget)
                    return;
            } else if (v.empty()) {
                continue;
            } else if (p.code == 20) {
                v.back().p.setY(toNumber(p.value));
            } else if (p.code == 42) {
                v.back().bulge = toNumber(p.value);
            } else if (p.code == 40) {
                v.back().w0 = toNumber(p.value);
            } else if (p.code == 41) {
                v.back().w1 = toNumber(p.value);
            }
        }
        // Bit 1 of group 70 closes the polyline.
        polyline(std::move(e), v, r.integer(70) & 1, mirrored);
    }

    // Every VERTEX is counted against the budget, including the ones that are not kept.
    void vertex(const Record& r) {
        const int flags = r.integer(70);
        // In a polyface mesh (header flag 64), vertex flag 64 marks a position and flag 128 a
        // face, which lists up to four vertex numbers in groups 71 to 74.
        if (m_polyFlags & 64) {
            // A polyface mesh: points, then faces naming them from 1 (negative: hidden edge).
            if (flags & 64)
                m_vertices.push_back(Vertex{r.point(10)});
            else if (flags & 128)
                m_faces.push_back({r.integer(71), r.integer(72), r.integer(73), r.integer(74)});
        } else if (!(flags & 16)) { // spline frame points are not drawn
            m_vertices.push_back(
                Vertex{r.point(10), r.num(42), r.num(40, m_polyW0), r.num(41, m_polyW1)});
        }
        m_d.bytes += qint64(sizeof(Vertex));
    }

    // Draws a pending POLYLINE from its collected vertices, then clears them. It also ends an
    // ATTRIB sequence, since m_seq is reset in every case.
    void finishSequence() {
        if (m_seq == Polyline) {
            m_seq = None;
            if (m_polyFlags & 64) {
                Entity e = m_polyline;
                e.kind = Entity::Stroke;
                for (const auto& f : m_faces)
                    for (int i = 0; i < 4; ++i) {
                        // An edge is drawn only when its start number is positive, because a
                        // negative start marks a hidden edge; the end's sign is ignored. Zero or
                        // out-of-range numbers skip the edge. Face (1, 2, −3, 4) draws 1–2, 2–3
                        // and 4–1.
                        const int a = f[size_t(i)], b = f[size_t((i + 1) % 4)];
                        if (a <= 0 || b == 0 || a > int(m_vertices.size()) ||
                            std::abs(b) > int(m_vertices.size()))
                            continue;
                        e.path.moveTo(m_vertices[size_t(a - 1)].p);
                        e.path.lineTo(m_vertices[size_t(std::abs(b) - 1)].p);
                    }
                if (!e.path.isEmpty())
                    add(std::move(e), false);
            } else if ((m_polyFlags & 16) && m_meshM > 1 && m_meshN > 1 &&
                       size_t(m_meshM) * size_t(m_meshN) <= m_vertices.size()) {
                Entity e = m_polyline;
                e.kind = Entity::Stroke;
                for (int i = 0; i < m_meshM; ++i)
                    for (int j = 0; j < m_meshN; ++j) {
                        const QPointF p = m_vertices[size_t(i) * size_t(m_meshN) + size_t(j)].p;
                        if (j + 1 < m_meshN) {
                            e.path.moveTo(p);
                            e.path.lineTo(
                                m_vertices[size_t(i) * size_t(m_meshN) + size_t(j + 1)].p);
                        }
                        if (i + 1 < m_meshM) {
                            e.path.moveTo(p);
                            e.path.lineTo(
                                m_vertices[size_t(i + 1) * size_t(m_meshN) + size_t(j)].p);
                        }
                    }
                add(std::move(e), false);
            } else {
                polyline(m_polyline, m_vertices, m_polyFlags & 1, m_polyMirrored);
            }
            m_vertices.clear();
            m_faces.clear();
        }
        m_seq = None;
    }

    // Control points are preferred and sampled as a B-spline of degree 71 (3 by default). With
    // fewer than two control points, the fit points are joined by a smooth curve instead. Bit 1 of
    // group 70 closes the path with a straight line.
    void spline(const Record& r, Entity e) {
        QList<double> knots, weights;
        QPolygonF control, fit;
        for (size_t i = 0; i < r.pairs.size(); ++i) {
            const Pair& p = r.pairs[i];
            const double v = toNumber(p.value);
            if (p.code == 40)
                knots << v;
            else if (p.code == 41)
                weights << v;
            else if (p.code == 10)
                control << QPointF(v, 0);
            else if (p.code == 20 && !control.isEmpty())
                control.last().setY(v);
            else if (p.code == 11)
                fit << QPointF(v, 0);
            else if (p.code == 21 && !fit.isEmpty())
                fit.last().setY(v);
        }
        m_d.bytes += (knots.size() + weights.size()) * 8 + (control.size() + fit.size()) * 16;
        // Past the budget the spline is dropped before any sampling work.
        if (m_d.bytes > m_budget)
            return;
        e.kind = Entity::Stroke;
        if (control.size() >= 2) {
            const QPolygonF pts = splinePoints(r.integer(71, 3), knots, control, weights);
            e.path.addPolygon(pts);
        } else if (fit.size() >= 2) {
            throughPoints(e.path, fit, true);
        } else {
            return;
        }
        if (r.integer(70) & 1)
            e.path.closeSubpath();
        add(std::move(e), false);
    }

    // Text is counted at two bytes per UTF-16 unit. Returns the line's index in texts, which the
    // entity keeps.
    int addText(TextLine line) {
        m_d.bytes += qint64(sizeof(TextLine)) + line.text.size() * 2;
        m_d.texts.push_back(std::move(line));
        return int(m_d.texts.size()) - 1;
    }

    // Reads TEXT and ATTRIB records. ATTRIB takes its vertical alignment from 74 where TEXT uses
    // 73, and an attribute with bit 1 of group 70 set is invisible. Empty texts and non-positive
    // heights are dropped.
    void text(const Record& r, bool attrib) {
        Entity e;
        bool mirrored = false;
        if (!common(r, e, mirrored))
            return;
        if (attrib && (r.integer(70) & 1))
            return; // an invisible attribute
        TextLine line;
        line.text = plainText(r.text(1));
        line.height = r.num(40, 1);
        line.widthFactor = r.num(41, 1);
        if (!(line.widthFactor > 0))
            line.widthFactor = 1;
        if (line.text.isEmpty() || !(line.height > 0))
            return;
        double angle = r.num(50) * kDeg;
        const int h = r.integer(72), v = r.integer(attrib ? 74 : 73);
        const QPointF ins = r.point(10);
        QPointF start = ins;
        line.width = measure(line.text, line.height, line.widthFactor);
        // Horizontal alignment 3 scales the height and 5 scales the width factor, so that the text
        // spans the two points; the angle then follows the line between them. With a measured
        // width of 4 and points 8 apart, the height or the width factor doubles.
        if ((h == 3 || h == 5) && r.has(11)) {
            // Aligned (the height follows) or fitted (the width follows) between both points.
            const QPointF d = r.point(11) - ins;
            const double length = std::hypot(d.x(), d.y());
            if (length > 0 && line.width > 0) {
                angle = std::atan2(d.y(), d.x());
                if (h == 3)
                    line.height *= length / line.width;
                else
                    line.widthFactor *= length / line.width;
                line.width = length;
            }
        } else if ((h != 0 || v != 0) && r.has(11)) {
            // Other alignments place the text by its alignment point (11), moved back along the
            // baseline by dx and across it by dy. With right alignment, width 10, angle 0 and
            // point (20,5), the start is (10,5). Vertical alignment 1 lifts the baseline 0.3
            // heights above the point, the depth the bounds give below the baseline.
            const double dx = h == 1 || h == 4 ? -line.width / 2 : h == 2 ? -line.width : 0;
            const double dy = h == 4 || v == 2 ? -line.height / 2
                              : v == 3         ? -line.height
                              : v == 1         ? 0.3 * line.height
                                               : 0;
            start = r.point(11) + QPointF(dx * std::cos(angle) - dy * std::sin(angle),
                                          dx * std::sin(angle) + dy * std::cos(angle));
        }
        // The start point is reflected in the y axis, and so is the baseline direction: an angle θ
        // becomes π − θ.
        if (mirrored) {
            start.setX(-start.x());
            angle = M_PI - angle;
        }
        line.pos = start;
        line.angle = angle;
        e.kind = Entity::Text;
        e.index = addText(std::move(line));
        add(std::move(e), false);
    }

    // Groups 3 come first, then the final group 1, so long texts are joined in file order. Width
    // 41 is the wrapping width (0 turns wrapping off), attachment 71 picks the corner or midpoint
    // that the insertion point marks, and the line pitch is 5/3 of the height times factor 44.
    void mtext(const Record& r, const Entity& e) {
        QString raw;
        for (const Pair& p : r.pairs)
            if (p.code == 3)
                raw += toText(p.value);
        raw += r.text(1);
        const double height = r.num(40, 1);
        if (!(height > 0))
            return;
        const double width = r.num(41);
        const int attach = std::clamp(r.integer(71, 1), 1, 9);
        const double spacing = height * 5 / 3 * (r.num(44, 1) > 0 ? r.num(44, 1) : 1);
        double angle = r.num(50) * kDeg;
        // A non-zero direction vector (11) overrides the rotation in group 50.
        if (r.has(11)) {
            const QPointF d = r.point(11);
            if (d.x() != 0 || d.y() != 0)
                angle = std::atan2(d.y(), d.x());
        }
        // Paragraphs, each wrapped at the reference width where the text's widths make it
        // wrap, and only at plain spaces: "\~" (U+00A0 here) joins its words for good. Spaces
        // the author typed (an indent) stay; the space a line breaks at goes.
        const auto spaced = [](QString text) { return text.replace(QChar(0x00A0), u' '); };
        QStringList lines;
        for (const QString& para : plainMText(raw).split(QLatin1Char('\n'))) {
            if (!(width > 0)) {
                lines << spaced(para);
                continue;
            }
            QString current;
            bool first = true;
            for (const QString& word : para.split(QLatin1Char(' '))) {
                const QString tryLine = first ? word : current + QLatin1Char(' ') + word;
                // A word moves to a new line only when the trial line is wider than the reference
                // width, with a 0.0001 allowance for rounding. A line holding nothing but spaces
                // never breaks, and a single word wider than the width stays on its own line.
                if (!first && !current.trimmed().isEmpty() &&
                    measure(spaced(tryLine), height, 1) > width * 1.0001) {
                    lines << spaced(current);
                    current = word;
                } else {
                    current = tryLine;
                }
                first = false;
            }
            lines << spaced(current);
        }
        // Trailing blank lines are removed. Blank lines inside the text are kept so that the ones
        // below keep their pitch, but they produce no text.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (lines.isEmpty())
            return;
        const double total = height + (lines.size() - 1) * spacing;
        const int row = (attach - 1) / 3, col = (attach - 1) % 3;
        // top is how far the block's top lies above the insertion point. For attachment 5 (middle
        // centre) with 3 lines, height 2 and pitch 10/3, the total is about 8.67, top is about
        // 4.33, and the first baseline lies about 2.33 above the point, at −width/2.
        const double top = row == 0 ? 0 : row == 1 ? total / 2 : total;
        const QPointF ins = r.point(10);
        const QTransform place =
            QTransform().rotateRadians(angle) * QTransform::fromTranslate(ins.x(), ins.y());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed().isEmpty())
                continue;
            TextLine line;
            line.text = lines[i];
            line.height = height;
            line.width = measure(line.text, height, 1);
            const double x = col == 0 ? 0 : col == 1 ? -line.width / 2 : -line.width;
            const double y = top - height - i * spacing;
            line.pos = place.map(QPointF(x, y));
            line.angle = angle;
            // Each line becomes its own text entity, copying the record's layer, colour and other
            // common properties.
            Entity copy = e;
            copy.kind = Entity::Text;
            copy.index = addText(std::move(line));
            add(std::move(copy), false);
        }
    }

    // The vertices come from 10/20. Group 72 = 1 draws a curve through them, otherwise a straight
    // polyline. Unless group 71 is 0, a filled arrowhead is added at the first vertex, pointing
    // from the second toward the first.
    void leader(const Record& r, Entity e) {
        QPolygonF pts;
        for (const Pair& p : r.pairs) {
            if (p.code == 10)
                pts << QPointF(toNumber(p.value), 0);
            else if (p.code == 20 && !pts.isEmpty())
                pts.last().setY(toNumber(p.value));
        }
        if (pts.size() < 2)
            return;
        // Copied before the path is built, so the arrowhead carries only the common properties.
        Entity arrow = e;
        e.kind = Entity::Stroke;
        if (r.integer(72) == 1)
            throughPoints(e.path, pts, true);
        else
            e.path.addPolygon(pts);
        add(std::move(e), false);
        if (r.integer(71, 1) == 0)
            return;
        const QPointF d = pts[0] - pts[1];
        const double len = std::hypot(d.x(), d.y());
        const double size = m_d.arrowSize;
        if (!(len > 0) || !(size > 0))
            return;
        // The arrowhead is arrowSize long and a third of that wide: the default 0.18 gives 0.18 by
        // 0.06.
        const QPointF u = d / len, n(-u.y(), u.x());
        const QPointF back = pts[0] - u * size;
        arrow.kind = Entity::Fill;
        arrow.path.addPolygon(QPolygonF({pts[0], back + n * size / 6, back - n * size / 6}));
        arrow.path.closeSubpath();
        add(std::move(arrow), false);
    }

    // Walks the pairs in order with a Cursor, because boundary data repeats codes such as 10, 20
    // and 72. The solid flag (70) is read before the loop count (91); the loops follow, then the
    // pattern groups. Loops are filled by the even-odd rule, so islands become holes.
    void hatch(const Record& r, Entity e, bool mirrored) {
        Cursor c(r);
        bool solid = false;
        double patternAngle = 0, patternScale = 1;
        while (!c.atEnd() && c.code() != 91) {
            if (c.code() == 70)
                solid = c.value() != 0;
            c.next();
        }
        const int loops = c.count(91);
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (int l = 0; l < loops && !c.atEnd(); ++l) {
            // Anything between loops, up to the next group 92, is skipped.
            while (!c.atEnd() && c.code() != 92)
                c.next();
            const int flags = int(c.take(92));
            // Boundary flag 2 marks a polyline loop: 72 says whether bulges follow each vertex, 73
            // whether the loop is closed, and 93 gives the vertex count.
            if (flags & 2) {
                const bool bulges = c.take(72) != 0;
                const bool closed = c.take(73, 1) != 0;
                const int n = c.count(93);
                std::vector<Vertex> v;
                // Stops early when vertex data runs out before the count.
                for (int i = 0; i < n && c.code() == 10; ++i) {
                    Vertex x;
                    x.p.setX(c.take(10));
                    x.p.setY(c.take(20));
                    if (bulges)
                        x.bulge = c.take(42);
                    v.push_back(x);
                }
                m_d.bytes += qint64(v.size() * sizeof(Vertex));
                // A loop of fewer than two vertices, or one past the budget, is left out, and the
                // remaining loops are still read.
                if (v.size() < 2 || m_d.bytes > m_budget)
                    continue;
                path.moveTo(v[0].p);
                const size_t segments = closed ? v.size() : v.size() - 1;
                for (size_t i = 0; i < segments; ++i) {
                    const QPointF a = v[i].p, b = v[(i + 1) % v.size()].p;
                    const auto arc = bulgeArc(a, b, v[i].bulge);
                    if (arc)
                        arcTo(path, arc->centre, arc->radius, arc->start, arc->sweep, false);
                    else
                        path.lineTo(b);
                }
                path.closeSubpath();
            } else {
                const int edges = c.count(93);
                bool first = true;
                // Edge loops: each edge starts with its type in group 72 (1 line, 2 circular arc,
                // 3 elliptical arc, 4 spline). The first edge starts the subpath and the others
                // join it. An unknown type ends the loop's edges, and the rest are skipped at the
                // next loop's search for 92.
                for (int i = 0; i < edges && !c.atEnd(); ++i) {
                    if (c.code() != 72)
                        break;
                    const int type = int(c.take(72));
                    if (type == 1) {
                        const QPointF a{c.take(10), c.take(20)};
                        const QPointF b{c.take(11), c.take(21)};
                        if (first)
                            path.moveTo(a);
                        else
                            path.lineTo(a);
                        path.lineTo(b);
                    } else if (type == 2 || type == 3) {
                        const QPointF centre{c.take(10), c.take(20)};
                        QPointF major(1, 0);
                        if (type == 3)
                            major = QPointF{c.take(11), c.take(21)};
                        // For an elliptical edge, group 40 holds the minor-to-major ratio and is
                        // passed as such.
                        const double radius = c.take(40);
                        double a1 = std::fmod(c.take(50), 360.0) * kDeg;
                        double a2 = std::fmod(c.take(51), 360.0) * kDeg;
                        const bool ccw = c.take(73, 1) != 0;
                        // When group 73 is 0, the stored angles are negated and the arc runs
                        // clockwise from the first to the second. The sweep is the
                        // counter-clockwise turn from the second back to the first, applied with a
                        // negative sign.
                        if (!ccw) {
                            a1 = -a1;
                            a2 = -a2;
                        }
                        const double sweep = ccw ? sweepBetween(a1, a2) : sweepBetween(a2, a1);
                        if (type == 2) {
                            if (radius > 0)
                                arcTo(path, centre, radius, a1, ccw ? sweep : -sweep, first);
                        } else if (radius > 0) {
                            if (ccw)
                                ellipseTo(path, centre, major, radius, a1, a1 + sweep, first);
                            else {
                                // Clockwise: the same arc walked from its end.
                                QPainterPath piece;
                                ellipseTo(piece, centre, major, radius, a1 - sweep, a1, true);
                                piece = piece.toReversed();
                                if (first)
                                    path.moveTo(piece.elementAt(0));
                                path.connectPath(piece);
                            }
                        }
                    } else if (type == 4) {
                        const int degree = int(c.take(94, 3));
                        // The rational (73) and periodic (74) flags are read past. Weights are
                        // taken from the 42 that may follow each control point.
                        c.take(73);
                        c.take(74);
                        const int nk = c.count(95), nc = c.count(96);
                        QList<double> knots, weights;
                        QPolygonF control, fit;
                        for (int k = 0; k < nk && c.code() == 40; ++k)
                            knots << c.take(40);
                        for (int k = 0; k < nc && c.code() == 10; ++k) {
                            control << QPointF{c.take(10), c.take(20)};
                            if (c.code() == 42)
                                weights << c.take(42);
                        }
                        // Fit data (newer files): a count, the points, the end tangents.
                        if (c.code() == 97) {
                            const int nf = c.count(97);
                            for (int k = 0; k < nf && c.code() == 11; ++k)
                                fit << QPointF{c.take(11), c.take(21)};
                            for (int code : {12, 22, 13, 23})
                                c.take(code);
                        }
                        m_d.bytes += (knots.size() + weights.size()) * 8 + control.size() * 16;
                        if (m_d.bytes > m_budget)
                            return;
                        QPolygonF pts = control.size() >= 2
                                            ? splinePoints(degree, knots, control, weights)
                                            : fit;
                        if (pts.isEmpty())
                            continue;
                        if (first)
                            path.moveTo(pts[0]);
                        for (const QPointF& p : pts)
                            path.lineTo(p);
                    } else {
                        break;
                    }
                    first = false;
                }
                path.closeSubpath();
            }
            // The boundary's source objects.
            if (c.code() == 97) {
                // A count (97) followed by handles (330) of the boundary's source objects, which
                // are read past.
                const int n = c.count(97);
                for (int i = 0; i < n && c.code() == 330; ++i)
                    c.next();
            }
        }
        QList<PatternLine> lines;
        // 52 and 41 are the pattern's angle and scale. Each 53 starts a pattern line with base
        // 43/44, offset 45/46 and a dash count (79) followed by 49 dashes; other codes are
        // skipped.
        while (!c.atEnd()) {
            const int code = c.code();
            if (code == 52) {
                patternAngle = c.take(52);
            } else if (code == 41) {
                patternScale = c.take(41, 1);
            } else if (code == 53) {
                PatternLine line;
                line.angle = c.take(53);
                line.base = QPointF{c.take(43), c.take(44)};
                line.offset = QPointF{c.take(45), c.take(46)};
                const int n = c.count(79);
                for (int i = 0; i < n && c.code() == 49; ++i)
                    line.dashes << c.take(49);
                lines << line;
            } else {
                c.next();
            }
        }
        if (path.isEmpty())
            return;
        if (!solid && lines.isEmpty()) {
            // A pattern named without its lines: diagonal lines of the usual spacing.
            PatternLine line;
            line.angle = patternAngle + 45;
            // 45° to the pattern's angle, 3.175 apart times the scale, with the offset
            // perpendicular to the lines. At angle 0 and scale 2, the gap is 6.35 and the offset
            // is about (−4.49, 4.49).
            const double a = line.angle * kDeg, gap = 3.175 * (patternScale > 0 ? patternScale : 1);
            line.offset = QPointF(-std::sin(a) * gap, std::cos(a) * gap);
            lines << line;
        }
        e.kind = Entity::Hatch;
        e.path = path;
        if (!solid) {
            // The pattern lines are reflected in the y axis (angle to 180 − angle, x of base and
            // offset negated), to match the path that add mirrors.
            if (mirrored)
                for (PatternLine& l : lines) {
                    l.angle = 180 - l.angle;
                    l.base.setX(-l.base.x());
                    l.offset.setX(-l.offset.x());
                }
            // A solid hatch stores no pattern, and its index stays −1.
            e.index = int(m_d.hatches.size());
            m_d.hatches.push_back(lines);
            m_d.bytes += lines.size() * qint64(sizeof(PatternLine));
        }
        add(std::move(e), mirrored);
    }

    double measure(const QString& text, double height, double widthFactor) const {
        return textWidth(m_metrics ? &*m_metrics : nullptr, text, height, widthFactor);
    }

    enum Section { Other, Blocks, Entities };
    enum Sequence { None, Polyline, Attribs };

    Drawing& m_d;
    qint64 m_budget;
    Section m_section = Other;
    // −1 outside any block, where entities go to the model.
    int m_block = -1;
    Sequence m_seq = None;
    // The POLYLINE entity and header fields, held from its record until finishSequence draws it.
    Entity m_polyline;
    bool m_polyMirrored = false;
    int m_polyFlags = 0, m_meshM = 0, m_meshN = 0;
    double m_polyW0 = 0, m_polyW1 = 0;
    std::vector<Vertex> m_vertices;
    // The vertex numbers of each polyface face, as read from groups 71 to 74.
    std::vector<std::array<int, 4>> m_faces;
    std::optional<QFontMetricsF> m_metrics;
    // The name behind m_lastLayer, compared byte for byte with each entity's layer name.
    QByteArray m_lastLayerName{"\x01"};
    int m_lastLayer = -1;
};

} // namespace

// A fresh Parser for each call, so no state carries from one reading to the next.
bool readEntities(const QByteArray& bytes, qsizetype from, Drawing& d, qint64 budget) {
    return Parser(d, budget).run(bytes, from);
}

// Takes a text's height as 0.73 em. Without metrics, each character counts as 0.6 em: height 0.73,
// ten characters and factor 1 give 6. With metrics, the advance at 1000 pixels per em divided by
// 1000 gives ems.
double textWidth(const QFontMetricsF* m, const QString& text, double height, double widthFactor) {
    const double em = height / 0.73;
    if (!m)
        return 0.6 * em * text.size() * widthFactor;
    return m->horizontalAdvance(text) / 1000 * em * widthFactor;
}

QString plainText(const QString& raw) {
    // Text with no "%%" and no "\U+" is returned as it is.
    if (!raw.contains(QLatin1String("%%")) && !raw.contains(QLatin1String("\\U+")))
        return raw;
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // %%d, %%c and %%p become the degree, diameter and plus-minus signs, and %%% becomes a
        // percent sign. %%n with up to three digits becomes the character with that code. Other
        // letters are dropped with their percent signs, and a "%%" with nothing after it is copied
        // as it is.
        if (raw[i] == QLatin1Char('%') && i + 2 < raw.size() && raw[i + 1] == QLatin1Char('%')) {
            const QChar c = raw[i + 2].toLower();
            i += 2;
            if (c == QLatin1Char('d'))
                out += QChar(0x00B0);
            else if (c == QLatin1Char('c'))
                out += QChar(0x2300);
            else if (c == QLatin1Char('p'))
                out += QChar(0x00B1);
            else if (c == QLatin1Char('%'))
                out += QLatin1Char('%');
            else if (c.isDigit()) {
                int n = 0, k = 0;
                while (k < 3 && i + k < raw.size() && raw[i + k].isDigit())
                    n = n * 10 + raw[i + k++].digitValue();
                // i is left on the last digit read, so the loop's increment moves past it.
                i += k - 1;
                out += QChar(n);
            } // u, o, k: underline, overline, strike-through switches
            continue;
        }
        // Exactly four hex digits are read, so only characters up to U+FFFF are written. Skipping
        // six more characters plus the loop's step passes all seven.
        if (raw[i] == QLatin1Char('\\') && raw.mid(i + 1, 2) == QLatin1String("U+") &&
            i + 7 <= raw.size()) {
            bool ok = false;
            const uint code = raw.mid(i + 3, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += raw[i];
    }
    return out;
}

// Braces, which group formatting, are dropped unless escaped. Unknown escapes keep their letter
// without the backslash, and a backslash at the very end is kept. The result then goes through
// plainText, so %% codes in MTEXT are resolved too.
QString plainMText(const QString& raw) {
    QString out;
    out.reserve(raw.size());
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            continue;
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar k = raw[++i];
        switch (k.unicode()) {
        case 'P':
        case 'N':
        case 'X':
            out += QLatin1Char('\n');
            break;
        case '~':
            out += QChar(0x00A0);
            break;
        case '\\':
        case '{':
        case '}':
            out += k;
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break;
        // Only the first ^, / or # in the body separates the two parts, and both parts are
        // trimmed: "\S1^2;" gives "1/2". Without a ';', the rest of the text is the body.
        case 'S': {
            // A stacked fraction: "a^b", "a/b" or "a#b" up to ';'.
            const qsizetype end = raw.indexOf(QLatin1Char(';'), i + 1);
            const QString body = raw.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end;
            qsizetype sep = -1;
            for (qsizetype j = 0; j < body.size() && sep < 0; ++j)
                if (body[j] == QLatin1Char('^') || body[j] == QLatin1Char('/') ||
                    body[j] == QLatin1Char('#'))
                    sep = j;
            if (sep < 0)
                out += body;
            else
                out += body.left(sep).trimmed() + QLatin1Char('/') + body.mid(sep + 1).trimmed();
            break;
        }
        case 'U':
            // Needs the '+' and four more characters, so that raw.mid can read four hex digits; i
            // is then left on the last digit.
            if (i + 5 < n && raw[i + 1] == QLatin1Char('+')) {
                bool ok = false;
                const uint code = raw.mid(i + 2, 4).toUInt(&ok, 16);
                if (ok) {
                    out += QChar(char16_t(code));
                    i += 5;
                    break;
                }
            }
            out += k;
            break;
        case 'A':
        case 'C':
        case 'c':
        case 'F':
        case 'f':
        case 'H':
        case 'Q':
        case 'T':
        case 'W':
        // Without a ';', the switch runs to the end, and the rest of the text is dropped.
        case 'p': {
            // A switch with an argument up to ';'.
            const qsizetype end = raw.indexOf(QLatin1Char(';'), i + 1);
            i = end < 0 ? n : end;
            break;
        }
        default:
            out += k;
            break;
        }
    }
    return plainText(out);
}

} // namespace engine::dxf
