#pragma once

#include "platform/gdi/canvas.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <memory>

// A picture box without a widget: a backing image that the system's code paints into at any
// time (as with automatic redraw), and that a widget blits when it paints. Pixels, colours
// COLORREF. Refresh clears to BackColor and raises Paint synchronously.
class PictureBox : public QObject, public Canvas {
    Q_OBJECT
public:
    explicit PictureBox(int width = 0, int height = 0, QObject* parent = nullptr);
    ~PictureBox() override;

    int16_t DrawWidth() const override { return m_drawWidth; }
    void setDrawWidth(int16_t width) override; // below 1: error 380
    uint32_t ForeColor() const override { return m_foreColor; }
    void setForeColor(uint32_t bgr) override { m_foreColor = bgr; }
    uint32_t BackColor() const override;
    void setBackColor(uint32_t bgr) override { m_backColor = bgr; }
    int16_t DrawMode() const override { return m_drawMode; }
    void setDrawMode(int16_t mode) override { m_drawMode = mode; }
    int32_t ScaleWidth() const override { return m_image.width(); }
    int32_t ScaleHeight() const override { return m_image.height(); }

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

    // Fills the image with BackColor.
    void Cls();
    // Clears, then raises Paint; the handlers draw into the image before Refresh returns.
    void Refresh();
    // A new, cleared image of that size.
    void resize(int width, int height);
    // The image as painted so far.
    const QImage& image();

    // The Qt font that stands for a logical font on this device: the face (or its substitute),
    // weight, slant and underline, with the pixel size whose ascent + descent is the cell height.
    static QFont qtFont(const LogFont& lf);

signals:
    void Paint();

private:
    QPainter& painter();
    void endPainting();
    void applyDrawMode(QPainter& p) const;
    QPen linePen(uint32_t bgr) const;
    // The painter set for the solid geometric pen with round ends and joins.
    QPainter& geometricPainter(uint32_t bgr, int width);

    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    int16_t m_drawWidth = 1;
    int16_t m_drawMode = vbCopyPen;
    uint32_t m_foreColor = 0;
    uint32_t m_backColor = 0xFFFFFF;

    struct Font {
        LogFont logical;
        QFont qt;
    };
    QHash<FontHandle, Font> m_fonts;
    FontHandle m_nextFont = 1;
    FontHandle m_selectedFont = 0;
};
