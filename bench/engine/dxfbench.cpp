// (h): a large real-shaped DXF drawing, generated in the run: a floor of 18,200 rooms, each of
// walls and furniture (lines), a column (circle), a door swing (arc), a desk (closed
// polyline), a room number (text), a filled mark (solid hatch), and in every fourth room a
// floor pattern (hatch of 45-degree lines): 313,950 entities. Measured through the engine
// wrapper on a 1600 x 1000 picture box: OpenFile + first Draw at fit zoom, and a redraw at
// zoom 20; against the same primitives drawn with QPainter directly (the same transform,
// colours, antialiasing, the same cull of what lies outside the box, the same upright texts
// and clipped pattern lines), with nothing to read. Goal <= 1.5 for the redraw.
#include "bench/engine/dxfbench.h"

#include "platform/engine/dxfdrawing.h"
#include "platform/gdi/picturebox.h"
#include "viewer/model/cls_viewer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The size of the picture box and of the direct target, in pixels, so both paths draw the same
// number of pixels.
constexpr int kWidth = 1600, kHeight = 1000;
// A grid of 140 x 130 = 18,200 rooms, each of 10 x 8 drawing units, so the drawing spans 1400 x
// 1040 units.
constexpr int kCols = 140, kRows = 130;
constexpr double kCellW = 10, kCellH = 8;

// One thing the direct path draws. Line uses line; Stroke, Fill and Pattern use path; Text uses
// text, pos and height. bounds is in drawing units and is what drawDirect culls against.
struct Prim {
    enum Kind { Line, Stroke, Fill, Pattern, Text } kind = Line;
    QLineF line;
    QPainterPath path;
    QString text;
    QPointF pos;
    double height = 0;
    QColor colour;
    QRectF bounds;
};

// Builds DXF as group code/value pairs, each on its own line. Each call returns the writer, so
// pairs chain.
class Writer {
public:
    Writer& operator()(int code, const QByteArray& v) {
        m_out += QByteArray::number(code) + '\n' + v + '\n';
        return *this;
    }
    // Doubles are written with 10 significant digits, so a value such as 0.3535533906 comes out as
    // given.
    Writer& operator()(int code, double v) { return (*this)(code, QByteArray::number(v, 'g', 10)); }
    QByteArray& bytes() { return m_out; }

private:
    QByteArray m_out;
};

// The drawing as DXF text and as the primitives QPainter draws directly.
QByteArray generate(std::vector<Prim>& prims) {
    Writer w;
    w(0, "SECTION")(2, "TABLES")(0, "TABLE")(2, "LAYER")(70, 5.0);
    const std::pair<const char*, int> layers[] = {
        {"0", 7}, {"WALLS", 7}, {"FURNITURE", 3}, {"TEXT", 5}, {"HATCH", 1}};
    for (const auto& [name, colour] : layers)
        w(0, "LAYER")(2, name)(70, 0.0)(62, double(colour))(6, "CONTINUOUS");
    w(0, "ENDTAB")(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
    const QColor black(Qt::black), green(0, 255, 0), blue(0, 0, 255), red(255, 0, 0);
    // Writes one LINE entity and records the matching primitive. The bounds are normalised because
    // b may lie left of or above a.
    auto line = [&](const char* layer, const QColor& c, QPointF a, QPointF b) {
        w(0, "LINE")(8, layer)(10, a.x())(20, a.y())(11, b.x())(21, b.y());
        Prim p;
        p.kind = Prim::Line;
        p.line = QLineF(a, b);
        p.colour = c;
        p.bounds = QRectF(a, b).normalized();
        prims.push_back(p);
    };
    // A 1000-pixel font gives advances that are divided by 1000 below, to get a width per unit of
    // text height.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(1000);
    const QFontMetricsF metrics(font);
    for (int i = 0; i < kCols; ++i)
        for (int j = 0; j < kRows; ++j) {
            // o is the room's corner. at() turns room-local coordinates into drawing coordinates.
            const QPointF o(i * kCellW, j * kCellH);
            auto at = [&](double x, double y) { return o + QPointF(x, y); };
            // Walls, twice (both faces), with a door gap.
            line("WALLS", black, at(0, 0), at(10, 0));
            line("WALLS", black, at(0, 0.2), at(10, 0.2));
            line("WALLS", black, at(0, 0), at(0, 3));
            line("WALLS", black, at(0.2, 0.2), at(0.2, 3));
            line("WALLS", black, at(0, 4), at(0, 8));
            line("WALLS", black, at(0.2, 4), at(0.2, 8));
            for (int k = 0; k < 6; ++k)
                line("FURNITURE", green, at(5 + k * 0.6, 5), at(5 + k * 0.6, 7));
            // A column.
            w(0, "CIRCLE")(8, "WALLS")(10, at(9, 7).x())(20, at(9, 7).y())(40, 0.4);
            Prim c;
            c.kind = Prim::Stroke;
            c.path.addEllipse(at(9, 7), 0.4, 0.4);
            c.colour = black;
            c.bounds = c.path.controlPointRect();
            prims.push_back(c);
            // The door's swing: a quarter from the gap.
            w(0, "ARC")(8, "WALLS")(10, at(0, 3).x())(20, at(0, 3).y())(40, 1.0)(50, 0.0)(51, 90.0);
            Prim a;
            a.kind = Prim::Stroke;
            // Qt puts angle 0 at three o'clock and measures with y down, so sweeping -90 from (1,
            // 3) ends at (0, 4). That matches the DXF arc from 0 to 90 degrees with y up.
            const QRectF box(at(-1, 2), at(1, 4));
            a.path.arcMoveTo(box, 0);
            a.path.arcTo(box, 0, -90);
            a.colour = black;
            // The control-point rectangle encloses the curve, so it is enough for culling.
            a.bounds = a.path.controlPointRect();
            prims.push_back(a);
            // A desk.
            w(0, "LWPOLYLINE")(8, "FURNITURE")(90, 4.0)(70, 1.0);
            const QPolygonF desk({at(1, 1), at(4, 1), at(4, 2.5), at(1, 2.5)});
            for (const QPointF& p : desk)
                w(10, p.x())(20, p.y());
            Prim d;
            d.kind = Prim::Stroke;
            d.path.addPolygon(desk);
            d.path.closeSubpath();
            d.colour = green;
            d.bounds = desk.boundingRect();
            prims.push_back(d);
            // The room's number.
            const QString number = QStringLiteral("R-%1-%2").arg(i).arg(j);
            w(0, "TEXT")(8, "TEXT")(10, at(1, 4).x())(20, at(1, 4).y())(40, 0.6)(1,
                                                                                 number.toLatin1());
            Prim t;
            t.kind = Prim::Text;
            t.text = number;
            t.pos = at(1, 4);
            t.height = 0.6;
            t.colour = blue;
            // The width scales the 1000-pixel advance to height 0.6 by the same 1/0.73 that
            // drawDirect uses. For example, an advance of 5000 gives 5 * 0.6 / 0.73, about 4.11
            // units.
            t.bounds = QRectF(t.pos.x(), t.pos.y() - 0.18,
                              metrics.horizontalAdvance(number) / 1000 * 0.6 / 0.73, 0.78);
            prims.push_back(t);
            // A filled mark, a solid hatch.
            w(0, "HATCH")(8, "HATCH")(2, "SOLID")(70, 1.0)(71, 0.0)(91, 1.0)(92, 2.0)(72, 0.0)(
                73, 1.0)(93, 3.0);
            const QPolygonF mark({at(8, 1), at(9, 1), at(8.5, 1.8)});
            for (const QPointF& p : mark)
                w(10, p.x())(20, p.y());
            w(97, 0.0)(75, 0.0)(76, 1.0)(98, 0.0);
            Prim f;
            f.kind = Prim::Fill;
            f.path.addPolygon(mark);
            f.path.closeSubpath();
            f.colour = red;
            f.bounds = mark.boundingRect();
            prims.push_back(f);
            // Every fourth room on the diagonals: 4,550 of 18,200. With 17 entities per room, that
            // makes 18,200 * 17 + 4,550 = 313,950.
            if ((i + j) % 4 == 0) {
                // The offset (-0.3536, 0.3536) has length 0.5, the spacing drawDirect uses for
                // these lines.
                w(0, "HATCH")(8, "HATCH")(2, "ANSI31")(70, 0.0)(71, 0.0)(91, 1.0)(92, 2.0)(72, 0.0)(
                    73, 1.0)(93, 4.0);
                const QPolygonF floor({at(5, 0.5), at(9.5, 0.5), at(9.5, 4.5), at(5, 4.5)});
                for (const QPointF& p : floor)
                    w(10, p.x())(20, p.y());
                w(97, 0.0)(75, 0.0)(76, 1.0)(52, 0.0)(41, 1.0)(77, 0.0)(78, 1.0)(53, 45.0)(43, 0.0)(
                    44, 0.0)(45, -0.3535533906)(46, 0.3535533906)(79, 0.0)(98, 0.0);
                Prim h;
                h.kind = Prim::Pattern;
                h.path.addPolygon(floor);
                h.path.closeSubpath();
                h.colour = red;
                h.bounds = floor.boundingRect();
                prims.push_back(h);
            }
        }
    w(0, "ENDSEC")(0, "EOF");
    return w.bytes();
}

// The primitives drawn with QPainter directly through the transform, culled as the engine
// culls, texts upright, pattern lines 0.5 apart at 45 degrees clipped to their boundary.
void drawDirect(QImage& target, const std::vector<Prim>& prims, const QTransform& t) {
    QPainter p(&target);
    p.fillRect(target.rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(target.rect());
    p.setWorldTransform(t);
    // The box, grown by 2 pixels on each side and mapped back into drawing units. Strokes that
    // straddle an edge are not culled.
    const QRectF visible = t.inverted().mapRect(QRectF(target.rect()).adjusted(-2, -2, 2, 2));
    // For the view transform the determinant is -s * s, so this gives s, the pixels per drawing
    // unit.
    const double scale = std::sqrt(std::abs(t.determinant()));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(1000);
    p.setFont(font);
    // An invalid colour at first, so the first primitive drawn always sets the pen. After that the
    // pen is replaced only when the colour changes.
    QColor current;
    for (const Prim& prim : prims) {
        const QRectF& b = prim.bounds;
        if (b.left() > visible.right() || b.right() < visible.left() ||
            b.top() > visible.bottom() || b.bottom() < visible.top())
            continue;
        if (prim.colour != current) {
            current = prim.colour;
            // A cosmetic zero-width pen draws 1 pixel wide at any zoom.
            QPen pen(current, 0);
            pen.setCosmetic(true);
            p.setPen(pen);
        }
        switch (prim.kind) {
        case Prim::Line:
            p.drawLine(prim.line);
            break;
        case Prim::Stroke:
            p.drawPath(prim.path);
            break;
        case Prim::Fill:
            // fillPath fills with its own colour, independent of the pen.
            p.fillPath(prim.path, prim.colour);
            break;
        case Prim::Pattern: {
            p.save();
            // Lines are drawn across the whole area and the boundary path trims them.
            p.setClipPath(prim.path, Qt::IntersectClip);
            const QRectF area = b.intersected(visible);
            const double gap = 0.5 * std::sqrt(2.0);
            // Lines x - y = c with c a multiple of gap, so they lie 0.5 apart and stay put across
            // views. c runs over left - bottom to right - top. For area (5, 0.5)-(9.5, 4.5), c
            // goes from 0 to 9: 13 lines.
            for (double c = std::floor((area.left() - area.bottom()) / gap) * gap;
                 c <= area.right() - area.top(); c += gap)
                p.drawLine(QPointF(area.top() + c, area.top()),
                           QPointF(area.bottom() + c, area.bottom()));
            p.restore();
            break;
        }
        case Prim::Text: {
            // At fit, s is about 1.14, so a 0.6 text is 0.69 pixels and is skipped. At zoom 20 it
            // is about 13.7 pixels.
            const double pixels = prim.height * scale;
            if (pixels < 1)
                break;
            const QPointF anchor = t.map(prim.pos);
            // Only a translation and a uniform scale, so the y flip of t does not mirror the text.
            // t is restored afterwards because later primitives need it.
            QTransform tt;
            tt.translate(anchor.x(), anchor.y());
            tt.scale(pixels / 0.73 / 1000, pixels / 0.73 / 1000);
            p.setWorldTransform(tt);
            p.drawText(QPointF(0, 0), prim.text);
            p.setWorldTransform(t);
            break;
        }
        }
    }
}

// The fastest of runs, in milliseconds.
double best(int runs, const std::function<void()>& run) {
    double out = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        out = std::min(out, timer.nsecsElapsed() / 1e6);
    }
    return out;
}

// A goal of 0 prints the ratio without a goal.
void row(const char* what, double ours, double theirs, double goal) {
    if (goal > 0)
        std::printf("%-58s %9.2f ms  vs %9.2f ms  ratio %5.2f  (goal <= %.1f)\n", what, ours,
                    theirs, ours / theirs, goal);
    else
        std::printf("%-58s %9.2f ms  vs %9.2f ms  ratio %5.2f\n", what, ours, theirs,
                    ours / theirs);
}

} // namespace

void largeDxf(const QString& dir) {
    std::vector<Prim> prims;
    const QByteArray bytes = generate(prims);
    const QString file = dir + QStringLiteral("/floor.dxf");
    {
        QFile f(file);
        // A failed or short write ends the bench with no output.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return;
    }
    std::printf("(h) DXF of %zu entities, %.1f MB\n", prims.size(), bytes.size() / 1e6);

    // The same view as the wrapper's: the drawing centred, y up, fitted by width, then zoomed.
    const QRectF extent(0, 0, kCols * kCellW, kRows * kCellH);
    // Moves the drawing's centre to the origin, scales by s with y negated, then moves to the box
    // centre. At fit, s = 1600 / 1400, so 1040 units become about 1189 pixels and the top and
    // bottom overflow the box.
    auto viewAt = [&](double zoom) {
        const double s = double(kWidth) / extent.width() * zoom;
        return QTransform::fromTranslate(-extent.center().x(), -extent.center().y()) *
               QTransform::fromScale(s, -s) *
               QTransform::fromTranslate(kWidth / 2.0, kHeight / 2.0);
    };
    QImage target(kWidth, kHeight, QImage::Format_RGB32);

    PictureBox box(kWidth, kHeight);
    // A fresh viewer on each run, so every run includes the open. box.image() is inside the
    // timing, as it is for the direct image.
    const double open = best(3, [&] {
        cls_Viewer viewer;
        viewer.setDrawingSurface(&box);
        viewer.OpenFile(file, true);
        viewer.Draw();
        box.image();
    });
    const double directFit = best(3, [&] { drawDirect(target, prims, viewAt(1)); });
    row("(h) DXF OpenFile + first Draw at fit (vs direct draw)", open, directFit, 0);

    // Opened once outside the timing, so the next two figures measure Draw alone.
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    viewer.OpenFile(file, true);
    const double fit = best(5, [&] {
        viewer.Draw();
        box.image();
    });
    row("(h) DXF redraw at fit zoom", fit, directFit, 0);
    // 2000 is the same argument main's (a) passes for zoom 20 (zoom * 100), to match viewAt(20)
    // below.
    viewer.ZoomIn(2000);
    const double zoomed = best(5, [&] {
        viewer.Draw();
        box.image();
    });
    const double direct = best(5, [&] { drawDirect(target, prims, viewAt(20)); });
    row("(h) DXF redraw at zoom 20", zoomed, direct, 1.5);
}
