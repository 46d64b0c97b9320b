/*
 * A printer object that prints nothing. Drawing and font calls go to a RecordingCanvas, and the
 * printer's own members log into the same call list. Page state follows the job: `sheets` turns 1
 * at the first drawing, grows with each NewPage, and returns to 0 at EndDoc or KillDoc; only
 * EndDoc counts a job. Sizes and text metrics are kept in pixels and converted by unitsPerPixel,
 * so they follow the scale mode.
 */
#include "support/recordingprinter.h"

#include "platform/automation/vberror.h"

#include <QFontMetricsF>

namespace {
// Up to 15 significant digits with no trailing zeros, so 150.0 logs as "150" and 7.5 as "7.5".
QString num(double v) {
    return QString::number(v, 'g', 15);
}
} // namespace

RecordingPrinter::RecordingPrinter(int widthPx, int heightPx, int dpi)
    : m_canvas(widthPx, heightPx), m_widthPx(widthPx), m_heightPx(heightPx), m_dpi(dpi) {}

double RecordingPrinter::unitsPerPixel() const {
    // In twips mode at the default 96 dpi this is 15 units per pixel. The default 480x660 area
    // then scales to 7200x9900.
    return m_scaleMode == vbPixels ? 1.0 : 1440.0 / m_dpi;
}

// Only the first drawing of a job opens sheet 1; later drawings leave the count alone.
void RecordingPrinter::startSheet() {
    if (sheets == 0)
        sheets = 1;
}

void RecordingPrinter::setDrawWidth(int16_t width) {
    m_canvas.setDrawWidth(width);
}
void RecordingPrinter::setForeColor(uint32_t bgr) {
    m_canvas.setForeColor(bgr);
}
void RecordingPrinter::setBackColor(uint32_t bgr) {
    m_canvas.setBackColor(bgr);
}
void RecordingPrinter::setDrawMode(int16_t mode) {
    m_canvas.setDrawMode(mode);
}
int32_t RecordingPrinter::ScaleWidth() const {
    // The exact size is rounded to the nearest whole unit. At 300 dpi, 480 px * 4.8 = 2304 twips.
    return int32_t(std::lround(scaleWidthF()));
}
int32_t RecordingPrinter::ScaleHeight() const {
    return int32_t(std::lround(scaleHeightF()));
}
double RecordingPrinter::scaleWidthF() const {
    return m_widthPx * unitsPerPixel();
}
double RecordingPrinter::scaleHeightF() const {
    return m_heightPx * unitsPerPixel();
}
void RecordingPrinter::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    startSheet();
    m_canvas.Line(x1, y1, x2, y2, bgr);
}
void RecordingPrinter::Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    startSheet();
    m_canvas.Box(x1, y1, x2, y2, bgr);
}
void RecordingPrinter::FilledBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    startSheet();
    m_canvas.FilledBox(x1, y1, x2, y2, bgr);
}
void RecordingPrinter::Circle(int32_t cx, int32_t cy, int32_t radius, uint32_t bgr, double aspect) {
    startSheet();
    m_canvas.Circle(cx, cy, radius, bgr, aspect);
}
void RecordingPrinter::Polyline(const QPolygon& points, uint32_t bgr, int width) {
    startSheet();
    m_canvas.Polyline(points, bgr, width);
}
void RecordingPrinter::PolyBezier(const std::array<QPoint, 4>& p, uint32_t bgr, int width) {
    startSheet();
    m_canvas.PolyBezier(p, bgr, width);
}
// Font calls do not start a sheet; only calls that put marks on the page do.
FontHandle RecordingPrinter::CreateFontIndirect(const LogFont& font) {
    return m_canvas.CreateFontIndirect(font);
}
FontHandle RecordingPrinter::SelectFont(FontHandle font) {
    return m_canvas.SelectFont(font);
}
void RecordingPrinter::TextOut(int32_t x, int32_t y, const QString& text) {
    startSheet();
    m_canvas.TextOut(x, y, text);
}
void RecordingPrinter::DeleteFont(FontHandle font) {
    m_canvas.DeleteFont(font);
}
void RecordingPrinter::lendPainter(const QRect& output, uint32_t backColor,
                                   const DeviceDraw& draw) {
    startSheet();
    m_canvas.lendPainter(output, backColor, draw);
}

void RecordingPrinter::setScaleMode(int16_t mode) {
    // Only twips and pixels are accepted; any other mode raises InvalidProperty.
    if (mode != vbTwips && mode != vbPixels)
        raiseError(VbErr::InvalidProperty);
    m_scaleMode = mode;
    calls() << QStringLiteral("ScaleMode %1").arg(mode);
}

void RecordingPrinter::Print(const QString& text) {
    startSheet();
    calls() << QStringLiteral("Print %1,%2 %3").arg(num(m_currentX), num(m_currentY), text);
    // The line advance uses the font's height as measured at 96 dpi, scaled to the printer's dpi
    // and then to units. A 16 px line at 96 dpi in twips adds 16 * 1 * 15 = 240.
    QFont font(m_fontName);
    font.setPointSizeF(m_fontSize);
    m_currentY += QFontMetricsF(font).height() * m_dpi / 96.0 * unitsPerPixel();
}

double RecordingPrinter::TextWidth(const QString& text) const {
    // Metrics are fixed so that tests come out exact. "abc" in twips at 96 dpi is 3 * 7 * 15 =
    // 315.
    return text.size() * 7 * unitsPerPixel();
}

double RecordingPrinter::TextHeight(const QString&) const {
    // The height is 16 px whatever the text, converted to the current units.
    return 16 * unitsPerPixel();
}

void RecordingPrinter::PaintPicture(const QImage& picture, double x, double y, double w, double h) {
    startSheet();
    lastPicture = picture;
    calls() << QStringLiteral("PaintPicture %1,%2 %3x%4").arg(num(x), num(y), num(w), num(h));
}

void RecordingPrinter::PSet(double x, double y, uint32_t bgr) {
    startSheet();
    // The colour is logged as a decimal number.
    calls() << QStringLiteral("PSet %1,%2 c%3").arg(num(x), num(y)).arg(bgr);
}

void RecordingPrinter::NewPage() {
    // The count runs over the printer's whole life and EndDoc does not reset it. With the default
    // failAtNewPage of 0 it never matches, because the count is at least 1 after the increment.
    if (++m_newPages == failAtNewPage)
        raiseError(482, QStringLiteral("Printer error"));
    startSheet();
    // A NewPage before any drawing counts both the blank first sheet and the new one, giving 2.
    ++sheets;
    calls() << QStringLiteral("NewPage");
}

void RecordingPrinter::EndDoc() {
    calls() << QStringLiteral("EndDoc");
    ++jobs;
    // Ending the job counts it and clears the sheet count for the next job.
    sheets = 0;
}

void RecordingPrinter::KillDoc() {
    calls() << QStringLiteral("KillDoc");
    // A killed job clears the sheets without adding to `jobs`.
    sheets = 0;
}

void RecordingPrinter::selectPrinter(const QString& deviceName) {
    // The name must be in `printers`; any other name raises InvalidProperty.
    if (!printers.contains(deviceName))
        raiseError(VbErr::InvalidProperty);
    m_device = deviceName;
    calls() << QStringLiteral("Printer ") + deviceName;
}
