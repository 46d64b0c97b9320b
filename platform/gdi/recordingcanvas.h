#pragma once

#include "platform/gdi/canvas.h"

#include <QImage>
#include <QStringList>

// A canvas that draws nothing and logs every call with its parameters, one line per call, for
// exact tests of drawing code. Forms (numbers in decimal, colours as COLORREF decimals):
//   "DrawWidth 3", "ForeColor 255", "BackColor 16777215", "DrawMode 6", "DrawStyle 2"
//   "Line 0,0 100,0 c255 w3"               (w: the DrawWidth in force)
//   "Box 0,0 10,10 c0 w1", "FilledBox 0,0 10,10 c0"
//   "Circle 60,45 r50 a0.5 c255 w2"
//   "Polyline 1,2 3,4 c255 w3", "Bezier 10,0 10,-10 0,-10 0,0 c255 w3"
//   "CreateFont 1 h24 w0 e900 o0 wt700 i0 u0 s0 cs0 Arial" (1: the handle)
//   "SelectFont 1", "TextOut 120,90 A", "DeleteFont 1"
//   "Engine 0,0 800x600 c16777215"          (lendPainter: the output rectangle, back colour)
// lendPainter runs the engine's drawing on a scratch image of the canvas's size, white, kept in
// `scratch` until the next call so that tests can look at its pixels.
// Reading a property is not logged.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(int width = 800, int height = 600)
        : m_width(width), m_height(height) {}

    QStringList calls;
    QImage scratch;

    int16_t DrawWidth() const override { return m_drawWidth; }
    void setDrawWidth(int16_t width) override;
    uint32_t ForeColor() const override { return m_foreColor; }
    void setForeColor(uint32_t bgr) override;
    uint32_t BackColor() const override { return m_backColor; }
    void setBackColor(uint32_t bgr) override;
    int16_t DrawMode() const override { return m_drawMode; }
    void setDrawMode(int16_t mode) override;
    void setDrawStyle(int16_t style) override;
    int32_t ScaleWidth() const override { return m_width; }
    int32_t ScaleHeight() const override { return m_height; }

    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) override;
    void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) override;
    void FilledBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) override;
    void Circle(int32_t cx, int32_t cy, int32_t radius, uint32_t bgr, double aspect) override;
    void Polyline(const QPolygon& points, uint32_t bgr, int width) override;
    void PolyBezier(const std::array<QPoint, 4>& p, uint32_t bgr, int width) override;

    FontHandle CreateFontIndirect(const LogFont& font) override;
    FontHandle SelectFont(FontHandle font) override;
    void TextOut(int32_t x, int32_t y, const QString& text) override;
    void DeleteFont(FontHandle font) override;
    void lendPainter(const QRect& output, uint32_t backColor, const DeviceDraw& draw) override;

private:
    int m_width, m_height;
    int16_t m_drawWidth = 1;
    int16_t m_drawMode = vbCopyPen;
    uint32_t m_foreColor = 0;
    uint32_t m_backColor = 0xFFFFFF;
    FontHandle m_nextFont = 1;
    FontHandle m_selectedFont = 0;
};
