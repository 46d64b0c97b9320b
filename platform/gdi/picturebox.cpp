/*
 * Implements Canvas on an off-screen QImage. One QPainter is opened on the first drawing call and
 * kept across calls, so each call sets the painter state it needs instead of trusting what the
 * last call left. endPainting closes the painter before the image is handed out, refilled or
 * replaced, and in the destructor. Fonts live in a hash under handles counting up from 1, with the
 * Qt font worked out once at creation. Line, Box and Circle follow DrawStyle and DrawMode,
 * FilledBox follows only DrawMode, and Polyline, PolyBezier and TextOut always draw plainly.
 */
#include "platform/gdi/picturebox.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

PictureBox::PictureBox(int width, int height, QObject* parent) : QObject(parent) {
    resize(width, height);
}

PictureBox::~PictureBox() {
    endPainting();
}

void PictureBox::setDrawWidth(int16_t width) {
    if (width < 1)
        raiseError(VbErr::InvalidProperty);
    m_drawWidth = width;
}

uint32_t PictureBox::BackColor() const {
    // A system colour (top bit set) is reported as the plain colour it stands for, so that
    // callers can invert it with Xor 0xFFFFFF.
    return bgrFromColor(colorFromBgr(m_backColor));
}

QPainter& PictureBox::painter() {
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
    }
    return *m_painter;
}

void PictureBox::endPainting() {
    m_painter.reset();
}

void PictureBox::applyDrawMode(QPainter& p) const {
    // NotDestination inverts every pixel the pen covers whatever the colour; any DrawMode other
    // than vbInvert draws normally.
    p.setCompositionMode(m_drawMode == vbInvert ? QPainter::RasterOp_NotDestination
                                                : QPainter::CompositionMode_SourceOver);
}

QPen PictureBox::linePen(uint32_t bgr) const {
    QPen pen(colorFromBgr(bgr), m_drawWidth);
    pen.setCapStyle(m_drawWidth > 1 ? Qt::RoundCap : Qt::SquareCap);
    // vbInvisible and vbInsideSolid fall outside this range and keep the solid pen; the callers
    // handle them.
    if (m_drawStyle >= vbDash && m_drawStyle <= vbDashDotDot) {
        // A patterned pen is one pixel wide: dashes of four pixels, dots of one, each followed
        // by a gap (one pixel after a dot, two after a dash).
        static const QList<qreal> patterns[] = {{4, 2}, {1, 1}, {4, 2, 1, 2}, {4, 2, 1, 2, 1, 2}};
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        // Qt scales dash lengths by the pen width, so with width 1 the numbers are pixels; the
        // index maps vbDash to the first pattern.
        pen.setDashPattern(patterns[m_drawStyle - vbDash]);
    }
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void PictureBox::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    if (m_drawStyle == vbInvisible)
        return;
    QPainter& p = painter();
    applyDrawMode(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(linePen(bgr));
    p.drawLine(x1, y1, x2, y2);
}

void PictureBox::Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    if (m_drawStyle == vbInvisible)
        return;
    QPainter& p = painter();
    applyDrawMode(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen = linePen(bgr);
    // Miter joins keep the box's corners square, not rounded.
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Corners may come in any order; (9,9)-(0,0) gives the same 10 x 10 box as (0,0)-(9,9).
    const QRect r = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized();
    if (m_drawStyle == vbInsideSolid && m_drawWidth > 1) {
        // The outline's outer edge runs along the box's edge pixels.
        p.drawRect(QRectF(r).adjusted(m_drawWidth / 2.0, m_drawWidth / 2.0, -m_drawWidth / 2.0,
                                      -m_drawWidth / 2.0));
        return;
    }
    // A 1-pixel outline of drawRect covers width + 1 pixels, so this covers both corners.
    p.drawRect(QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1)));
}

void PictureBox::FilledBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    QPainter& p = painter();
    applyDrawMode(p);
    // This ignores DrawStyle, so it fills even when the style is vbInvisible.
    p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(), colorFromBgr(bgr));
}

void PictureBox::Circle(int32_t cx, int32_t cy, int32_t radius, uint32_t bgr, double aspect) {
    if (m_drawStyle == vbInvisible)
        return;
    // With radius 100, aspect 0.5 gives rx 100 and ry 50; aspect 2 gives rx 50 and ry 100.
    double rx = radius, ry = radius;
    if (aspect <= 1)
        ry = radius * aspect;
    else
        rx = radius / aspect;
    if (m_drawStyle == vbInsideSolid && m_drawWidth > 1) {
        // With DrawWidth 6 the radius shrinks by 3, so the centred pen's outer edge lands on the
        // original radius; a radius smaller than that becomes 0.
        rx = std::max(0.0, rx - m_drawWidth / 2.0);
        ry = std::max(0.0, ry - m_drawWidth / 2.0);
    }
    QPainter& p = painter();
    applyDrawMode(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(linePen(bgr));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, cy), rx, ry);
}

QPainter& PictureBox::geometricPainter(uint32_t bgr, int width) {
    QPainter& p = painter();
    // The composition mode is reset because an earlier vbInvert call may have left the painter
    // inverting.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QBrush(colorFromBgr(bgr)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    return p;
}

void PictureBox::Polyline(const QPolygon& points, uint32_t bgr, int width) {
    geometricPainter(bgr, width).drawPolyline(points);
}

void PictureBox::PolyBezier(const std::array<QPoint, 4>& pts, uint32_t bgr, int width) {
    QPainterPath path(pts[0]);
    path.cubicTo(pts[1], pts[2], pts[3]);
    geometricPainter(bgr, width).drawPath(path);
}

QFont PictureBox::qtFont(const LogFont& lf) {
    QFont font(lf.lfFaceName.left(LogFont::kFaceNameChars));
    // Any weight of 600 or more becomes bold; every other weight is normal.
    font.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.lfItalic);
    font.setUnderline(lf.lfUnderline);
    font.setStrikeOut(lf.lfStrikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (lf.lfHeight < 0) {
        // A negative height is used directly as the pixel size, so -12 gives 12 pixels.
        font.setPixelSize(-lf.lfHeight);
        return font;
    }
    // A zero height is treated as a 12-pixel cell.
    const int cell = lf.lfHeight == 0 ? 12 : lf.lfHeight;
    // Cell height = ascent + descent. Scale from a large reference size, then step to the
    // largest pixel size whose cell does not exceed the asked height.
    font.setPixelSize(1000);
    const QFontMetricsF ref(font);
    const double perPixel = (ref.ascent() + ref.descent()) / 1000.0;
    // This is a first estimate: if the reference cell is 1.2 pixels per pixel size and the asked
    // cell is 24, it starts at size 20. The loops below correct rounding in the integer metrics.
    int size = std::max(1, int(std::lround(cell / perPixel)));
    auto cellOf = [&font](int px) {
        font.setPixelSize(px);
        const QFontMetrics m(font);
        return m.ascent() + m.descent();
    };
    // The result is the largest size whose cell fits, but never below 1, even when size 1 is
    // already too tall.
    while (size > 1 && cellOf(size) > cell)
        --size;
    while (cellOf(size + 1) <= cell)
        ++size;
    font.setPixelSize(size);
    return font;
}

FontHandle PictureBox::CreateFontIndirect(const LogFont& font) {
    // Handles start at 1, so 0 never names a font, and deleted handles are not reused.
    const FontHandle h = m_nextFont++;
    m_fonts.insert(h, Font{font, qtFont(font)});
    return h;
}

FontHandle PictureBox::SelectFont(FontHandle font) {
    const FontHandle previous = m_selectedFont;
    // The handle is not checked; an unknown one makes TextOut use the default font.
    m_selectedFont = font;
    return previous;
}

void PictureBox::TextOut(int32_t x, int32_t y, const QString& text) {
    const auto it = m_fonts.constFind(m_selectedFont);
    // With no valid font selected, TextOut uses a default LogFont: a 12-pixel cell, normal weight
    // and no rotation.
    const LogFont logical = it == m_fonts.constEnd() ? LogFont{} : it->logical;
    const QFont font = it == m_fonts.constEnd() ? qtFont(logical) : it->qt;
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // save and restore keep the translate and rotate below from affecting later calls; the
    // composition mode is set before save, so it stays in effect.
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    p.setPen(colorFromBgr(m_foreColor));
    p.translate(x, y);
    // Escapement turns counter-clockwise on the screen; Qt's y axis points down.
    p.rotate(-logical.lfEscapement / 10.0);
    // Qt draws text at its baseline; moving down by the ascent puts the cell's top left at (x, y).
    p.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
    p.restore();
}

void PictureBox::DeleteFont(FontHandle font) {
    m_fonts.remove(font);
    // Deleting the selected font falls back to the default font.
    if (m_selectedFont == font)
        m_selectedFont = 0;
}

void PictureBox::lendPainter(const QRect&, uint32_t, const DeviceDraw& draw) {
    // The output rectangle and the back colour are not used here; the painter is cleared of
    // transform, clip, pen and brush for the duration of the call and restored after it.
    QPainter& p = painter();
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
    draw(p, m_image.size());
    p.restore();
}

void PictureBox::Cls() {
    endPainting();
    // The painter is ended first so the fill does not happen while a painter is open on the image;
    // the next drawing call opens a new one.
    m_image.fill(colorFromBgr(m_backColor));
}

void PictureBox::Refresh() {
    Cls();
    // Paint is emitted synchronously, so the handlers' drawing is in the image when Refresh
    // returns.
    emit Paint();
}

void PictureBox::resize(int width, int height) {
    endPainting();
    // Negative sizes become 0. The RGB32 format has no transparency, so the fill sets every pixel.
    m_image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    m_image.fill(colorFromBgr(m_backColor));
}

const QImage& PictureBox::image() {
    // Ending the painter first finishes pending drawing; the next drawing call reopens it, so a
    // held reference can see later changes.
    endPainting();
    return m_image;
}
