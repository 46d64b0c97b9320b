/*
 * The recorder sits between the drawing code and any canvas: each drawing call is forwarded to the
 * base canvas first, then appended to `primitives` with its arguments and whatever canvas state
 * the call leaves implicit (draw width, foreground colour, the selected font). `replay` walks that
 * list in order and keeps the current font and escapement from one entry to the next, so a Text
 * entry is drawn with the last Font entry before it. The recorder never produces Page entries;
 * callers insert them where a page's output rectangle belongs.
 */
#pragma once
// The reference drawing of the drawing benchmarks: a canvas that keeps every primitive it is
// asked to draw, and the same primitives drawn again straight with QPainter.
#include "platform/gdi/canvas.h"
#include "platform/gdi/picturebox.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTransform>
#include <functional>
#include <vector>

namespace benchdraw {

// One recorded call. The points depend on the kind: two corners for Line and Box, the centre for
// Circle, the origin for Text, every point for Polyline, start, two controls and end for Bezier.
// For Page their bounding rectangle is the output rectangle.
struct Primitive {
    enum Kind { Page, Line, Box, Circle, Polyline, Bezier, Font, Text } kind;
    QPolygon points;
    uint32_t bgr = 0;
    int width = 1;
    int radius = 0;
    double aspect = 1;
    LogFont font;
    QString text;
    QTransform transform; // a page's, when the engine borrowed the painter

    // Only kind, points, colour and width are set here; radius, aspect, font and text are filled
    // in afterwards by the calls that need them.
    Primitive(Kind k, QPolygon p = {}, uint32_t c = 0, int w = 1)
        : kind(k), points(std::move(p)), bgr(c), width(w) {}
};

// The low byte is red and the third byte is blue, so 0x0000FF gives QColor(255, 0, 0).
inline QColor colour(uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Any canvas that also keeps what it is asked to draw; the canvas still does its own work.
template <class BaseCanvas> class PrimitiveRecorder : public BaseCanvas {
public:
    using BaseCanvas::BaseCanvas;
    // Kept in call order and only ever appended to; nothing here clears it.
    std::vector<Primitive> primitives;

    // The width is not an argument of Line, so it is read from the canvas at the moment of the
    // call.
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) override {
        BaseCanvas::Line(x1, y1, x2, y2, bgr);
        primitives.push_back(
            {Primitive::Line, QPolygon{QPoint(x1, y1), QPoint(x2, y2)}, bgr, this->DrawWidth()});
    }
    void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) override {
        BaseCanvas::Box(x1, y1, x2, y2, bgr);
        primitives.push_back(
            {Primitive::Box, QPolygon{QPoint(x1, y1), QPoint(x2, y2)}, bgr, this->DrawWidth()});
    }
    void Circle(int32_t cx, int32_t cy, int32_t radius, uint32_t bgr, double aspect) override {
        BaseCanvas::Circle(cx, cy, radius, bgr, aspect);
        Primitive p{Primitive::Circle, QPolygon({{cx, cy}}), bgr, this->DrawWidth()};
        p.radius = radius;
        p.aspect = aspect;
        primitives.push_back(p);
    }
    void Polyline(const QPolygon& points, uint32_t bgr, int width) override {
        BaseCanvas::Polyline(points, bgr, width);
        primitives.push_back({Primitive::Polyline, points, bgr, width});
    }
    void PolyBezier(const std::array<QPoint, 4>& p, uint32_t bgr, int width) override {
        BaseCanvas::PolyBezier(p, bgr, width);
        primitives.push_back({Primitive::Bezier, QPolygon({p[0], p[1], p[2], p[3]}), bgr, width});
    }
    // Remembers which logical font each handle stands for, so that SelectFont can record the font
    // itself rather than a handle that means nothing to replay.
    FontHandle CreateFontIndirect(const LogFont& font) override {
        const FontHandle handle = BaseCanvas::CreateFontIndirect(font);
        m_fonts.insert(handle, font);
        return handle;
    }
    FontHandle SelectFont(FontHandle font) override {
        const FontHandle old = BaseCanvas::SelectFont(font);
        Primitive p{Primitive::Font};
        // A handle that was not made through this recorder maps to a default-constructed LogFont.
        p.font = m_fonts.value(font);
        primitives.push_back(p);
        return old;
    }
    // Text is recorded in the canvas's foreground colour at the time of the call.
    void TextOut(int32_t x, int32_t y, const QString& text) override {
        BaseCanvas::TextOut(x, y, text);
        Primitive p{Primitive::Text, QPolygon({{x, y}}), this->ForeColor()};
        p.text = text;
        primitives.push_back(p);
    }

private:
    QHash<FontHandle, LogFont> m_fonts;
};

// Draws the primitives onto the painter as plainly as QPainter allows. A Page primitive (its
// output rectangle filled with its colour) is drawn by drawPage, clipped to that rectangle.
inline void replay(QPainter& p, const std::vector<Primitive>& primitives,
                   const std::function<void(QPainter&, const Primitive&)>& drawPage = {}) {
    // The Qt font is made again only when the logical font changes, as a canvas keeps the fonts
    // it made.
    const auto sameFont = [](const LogFont& a, const LogFont& b) {
        // Escapement is left out of the comparison: a change of angle alone keeps the Qt font and
        // only changes the rotation applied to the text.
        return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
               a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
               a.lfFaceName == b.lfFaceName;
    };
    LogFont current;
    bool haveFont = false;
    int escapement = 0;
    for (const Primitive& prim : primitives) {
        switch (prim.kind) {
        case Primitive::Page: {
            const QRect output = prim.points.boundingRect();
            p.fillRect(output, colour(prim.bgr));
            if (drawPage) {
                // Clipping stops whatever drawPage draws from spilling outside the page; it is
                // switched off again so later primitives are not clipped.
                p.setClipRect(output);
                drawPage(p, prim);
                p.setClipping(false);
            }
            break;
        }
        case Primitive::Line:
            // Lines wider than one pixel get round caps; a one-pixel line keeps a square cap.
            p.setPen(QPen(colour(prim.bgr), prim.width, Qt::SolidLine,
                          prim.width > 1 ? Qt::RoundCap : Qt::SquareCap, Qt::RoundJoin));
            p.drawLine(prim.points[0], prim.points[1]);
            break;
        case Primitive::Box:
            p.setPen(QPen(colour(prim.bgr), prim.width));
            p.setBrush(Qt::NoBrush);
            // Normalising draws the same rectangle whichever order the two corners were given in.
            p.drawRect(QRect(prim.points[0], prim.points[1]).normalized());
            break;
        case Primitive::Circle: {
            p.setPen(QPen(colour(prim.bgr), prim.width));
            p.setBrush(Qt::NoBrush);
            // An aspect of at most 1 shrinks the vertical radius and a larger one shrinks the
            // horizontal: radius 100 with aspect 0.5 gives 100 by 50, and with aspect 2 gives 50
            // by 100.
            const double rx = prim.aspect <= 1 ? prim.radius : prim.radius / prim.aspect;
            const double ry = prim.aspect <= 1 ? prim.radius * prim.aspect : prim.radius;
            p.drawEllipse(QPointF(prim.points[0]), rx, ry);
            break;
        }
        case Primitive::Polyline:
            p.setPen(
                QPen(colour(prim.bgr), prim.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(prim.points);
            break;
        case Primitive::Bezier: {
            p.setPen(
                QPen(colour(prim.bgr), prim.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath path(prim.points[0]);
            path.cubicTo(prim.points[1], prim.points[2], prim.points[3]);
            p.drawPath(path);
            break;
        }
        case Primitive::Font:
            if (!haveFont || !sameFont(prim.font, current)) {
                p.setFont(PictureBox::qtFont(prim.font));
                current = prim.font;
                haveFont = true;
            }
            // Set on every Font entry, even when the Qt font is kept, so the angle follows the
            // most recent selection.
            escapement = prim.font.lfEscapement;
            break;
        case Primitive::Text:
            p.setPen(colour(prim.bgr));
            p.save();
            p.translate(prim.points[0]);
            // The escapement is in tenths of a degree and counts anticlockwise, while Qt's rotate
            // turns clockwise: 900 becomes rotate(-90). save and restore keep the translation and
            // rotation from affecting later primitives.
            if (escapement != 0)
                p.rotate(-escapement / 10.0);
            // Drawing at the ascent puts the top of the text, rather than its baseline, at the
            // recorded point.
            p.drawText(QPointF(0, p.fontMetrics().ascent()), prim.text);
            p.restore();
            break;
        }
    }
}

} // namespace benchdraw
