/*
 * Implements a canvas that draws nothing and logs each call as one text line in `calls`, with
 * points written as "x,y" by the pt helpers. Most setters store their value and then log it, and
 * the getters in the header read those values back. Line, Box and Circle log the DrawWidth in
 * force, while Polyline and PolyBezier log the width they are given. Font handles count up from 1.
 * lendPainter is the one call that runs real drawing, into `scratch`.
 */
#include "platform/gdi/recordingcanvas.h"

#include "platform/automation/vberror.h"

#include <QPainter>

namespace {
QString pt(int32_t x, int32_t y) {
    return QStringLiteral("%1,%2").arg(x).arg(y);
}
QString pt(const QPoint& p) {
    return pt(p.x(), p.y());
}
} // namespace

void RecordingCanvas::setDrawWidth(int16_t width) {
    // Widths below 1, such as 0 or -2, raise InvalidProperty.
    if (width < 1)
        raiseError(VbErr::InvalidProperty);
    m_drawWidth = width;
    calls << QStringLiteral("DrawWidth %1").arg(width);
}

void RecordingCanvas::setForeColor(uint32_t bgr) {
    m_foreColor = bgr;
    calls << QStringLiteral("ForeColor %1").arg(bgr);
}

void RecordingCanvas::setBackColor(uint32_t bgr) {
    m_backColor = bgr;
    calls << QStringLiteral("BackColor %1").arg(bgr);
}

void RecordingCanvas::setDrawMode(int16_t mode) {
    m_drawMode = mode;
    calls << QStringLiteral("DrawMode %1").arg(mode);
}

void RecordingCanvas::setDrawStyle(int16_t style) {
    // The base Canvas keeps the style, and this override only adds the log line.
    Canvas::setDrawStyle(style);
    calls << QStringLiteral("DrawStyle %1").arg(style);
}

void RecordingCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    calls << QStringLiteral("Line %1 %2 c%3 w%4")
                 .arg(pt(x1, y1), pt(x2, y2))
                 .arg(bgr)
                 .arg(m_drawWidth);
}

void RecordingCanvas::Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    calls << QStringLiteral("Box %1 %2 c%3 w%4")
                 .arg(pt(x1, y1), pt(x2, y2))
                 .arg(bgr)
                 .arg(m_drawWidth);
}

void RecordingCanvas::FilledBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    // Unlike Box, no width is logged.
    calls << QStringLiteral("FilledBox %1 %2 c%3").arg(pt(x1, y1), pt(x2, y2)).arg(bgr);
}

void RecordingCanvas::Circle(int32_t cx, int32_t cy, int32_t radius, uint32_t bgr, double aspect) {
    calls << QStringLiteral("Circle %1 r%2 a%3 c%4 w%5")
                 .arg(pt(cx, cy))
                 .arg(radius)
                 .arg(aspect, 0, 'g', 15)
                 .arg(bgr)
                 .arg(m_drawWidth);
}

void RecordingCanvas::Polyline(const QPolygon& points, uint32_t bgr, int width) {
    // An empty polygon joins to "", which leaves two spaces after "Polyline".
    QStringList parts;
    for (const QPoint& p : points)
        parts << pt(p);
    calls << QStringLiteral("Polyline %1 c%2 w%3")
                 .arg(parts.join(QLatin1Char(' ')))
                 .arg(bgr)
                 .arg(width);
}

void RecordingCanvas::PolyBezier(const std::array<QPoint, 4>& p, uint32_t bgr, int width) {
    calls << QStringLiteral("Bezier %1 %2 %3 %4 c%5 w%6")
                 .arg(pt(p[0]), pt(p[1]), pt(p[2]), pt(p[3]))
                 .arg(bgr)
                 .arg(width);
}

FontHandle RecordingCanvas::CreateFontIndirect(const LogFont& f) {
    // Post-increment hands out 1, then 2, and so on, and DeleteFont never gives a handle back.
    const FontHandle h = m_nextFont++;
    calls << QStringLiteral("CreateFont %1 h%2 w%3 e%4 o%5 wt%6 i%7 u%8 s%9 cs%10 %11")
                 .arg(h)
                 .arg(f.lfHeight)
                 .arg(f.lfWidth)
                 .arg(f.lfEscapement)
                 .arg(f.lfOrientation)
                 .arg(f.lfWeight)
                 .arg(int(f.lfItalic))
                 .arg(int(f.lfUnderline))
                 .arg(int(f.lfStrikeOut))
                 .arg(f.lfCharSet)
                 .arg(f.lfFaceName);
    return h;
}

FontHandle RecordingCanvas::SelectFont(FontHandle font) {
    const FontHandle previous = m_selectedFont;
    m_selectedFont = font;
    calls << QStringLiteral("SelectFont %1").arg(font);
    // 0 until the first SelectFont.
    return previous;
}

void RecordingCanvas::TextOut(int32_t x, int32_t y, const QString& text) {
    // The text is appended as is, so spaces stay inside it: "TextOut 120,90 A B".
    calls << QStringLiteral("TextOut %1 %2").arg(pt(x, y), text);
}

void RecordingCanvas::DeleteFont(FontHandle font) {
    calls << QStringLiteral("DeleteFont %1").arg(font);
}

void RecordingCanvas::lendPainter(const QRect& output, uint32_t backColor, const DeviceDraw& draw) {
    calls << QStringLiteral("Engine %1 %2x%3 c%4")
                 .arg(pt(output.x(), output.y()))
                 .arg(output.width())
                 .arg(output.height())
                 .arg(backColor);
    // The image has the canvas's size, not the output rectangle's, and negative sizes are clamped
    // to 0. Each call replaces the image from the previous one.
    scratch = QImage(std::max(m_width, 0), std::max(m_height, 0), QImage::Format_RGB32);
    // White whatever backColor is, since backColor is only logged.
    scratch.fill(Qt::white);
    QPainter p(&scratch);
    draw(p, scratch.size());
}
