#pragma once

#include "platform/gdi/colors.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QPainter;

// The drawing members of a picture box (and of the printer object), as the system's drawing code
// calls them. Coordinates are device pixels; colours are COLORREF values 0x00BBGGRR (red in the
// low byte) on both sides of this interface. Implementations: PictureBox (a backing QImage that
// code may paint into outside paint events) and RecordingCanvas (an exact log for tests).

// A logical font as the text calls describe it. lfHeight > 0 is the cell height (ascent +
// descent) in pixels, < 0 the character height; lfEscapement is in tenths of a degree,
// counter-clockwise; lfWeight 400 is normal and 700 bold; the face name holds at most 31
// characters.
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    bool lfItalic = false;
    bool lfUnderline = false;
    bool lfStrikeOut = false;
    uint8_t lfCharSet = 0;
    QString lfFaceName;

    static constexpr int kFaceNameChars = 31;
};

// A font created on a canvas; 0 is "no font".
using FontHandle = quintptr;

// DrawMode values.
constexpr int16_t vbInvert = 6;
constexpr int16_t vbCopyPen = 13;

// DrawStyle values of Line, Box and Circle. The patterned styles (1-4) draw one pixel wide
// whatever the DrawWidth; transparent draws nothing; inside solid keeps a wide outline of a
// box or circle inside the shape's bounds (a line draws as with solid).
constexpr int16_t vbSolid = 0;
constexpr int16_t vbDash = 1;
constexpr int16_t vbDot = 2;
constexpr int16_t vbDashDot = 3;
constexpr int16_t vbDashDotDot = 4;
constexpr int16_t vbInvisible = 5;
constexpr int16_t vbInsideSolid = 6;

class Canvas {
public:
    virtual ~Canvas() = default;

    // Pen width of Line, Box and Circle, in pixels (at least 1).
    virtual int16_t DrawWidth() const = 0;
    virtual void setDrawWidth(int16_t width) = 0;
    // Text colour of TextOut.
    virtual uint32_t ForeColor() const = 0;
    virtual void setForeColor(uint32_t bgr) = 0;
    // Background; always reported as a plain COLORREF, system colours resolved.
    virtual uint32_t BackColor() const = 0;
    virtual void setBackColor(uint32_t bgr) = 0;
    // vbCopyPen or vbInvert (lines, boxes and circles invert what they cover).
    virtual int16_t DrawMode() const = 0;
    virtual void setDrawMode(int16_t mode) = 0;
    // vbSolid .. vbInsideSolid; another value raises 380. Devices that draw no patterns (the
    // printer) keep the value and draw solid lines.
    virtual int16_t DrawStyle() const { return m_drawStyle; }
    virtual void setDrawStyle(int16_t style);
    virtual int32_t ScaleWidth() const = 0;
    virtual int32_t ScaleHeight() const = 0;

    // Line (x1, y1)-(x2, y2), colour: with the current DrawWidth; round ends when it is above 1.
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) = 0;
    // Line (x1, y1)-(x2, y2), colour, B / BF: the box covers both corners inclusive.
    virtual void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) = 0;
    virtual void FilledBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) = 0;
    // Circle (cx, cy), radius, colour, , , aspect: the whole ellipse; the radius is the larger
    // semi-axis (aspect <= 1: rx = r, ry = r * aspect; otherwise ry = r, rx = r / aspect).
    virtual void Circle(int32_t cx, int32_t cy, int32_t radius, uint32_t bgr, double aspect) = 0;

    // A solid geometric pen of the given width with round ends and joins: the polyline through
    // the points, and one cubic Bezier from p[0] through the controls p[1], p[2] to p[3].
    virtual void Polyline(const QPolygon& points, uint32_t bgr, int width) = 0;
    virtual void PolyBezier(const std::array<QPoint, 4>& p, uint32_t bgr, int width) = 0;

    // Text: a created font is selected for TextOut, which writes in ForeColor on a transparent
    // background with (x, y) the top left of the (rotated) text cell.
    virtual FontHandle CreateFontIndirect(const LogFont& font) = 0;
    virtual FontHandle SelectFont(FontHandle font) = 0; // returns the font it replaces
    virtual void TextOut(int32_t x, int32_t y, const QString& text) = 0;
    virtual void DeleteFont(FontHandle font) = 0;

    // The document engine's way onto the device ("hdc"): the canvas lends its painter (device
    // pixels, no transform, no clip) and its device size to draw for the length of this one
    // call; nobody keeps the painter beyond it. output is the device rectangle the engine will
    // fill with backColor and draw into; the canvas uses both only to describe the call.
    using DeviceDraw = std::function<void(QPainter& painter, const QSize& device)>;
    virtual void lendPainter(const QRect& output, uint32_t backColor, const DeviceDraw& draw) = 0;

protected:
    int16_t m_drawStyle = vbSolid;
};
