#pragma once

#include "platform/gdi/printerobject.h"
#include "platform/gdi/recordingcanvas.h"

// A printer object that prints nothing and logs every call, for exact tests of printing code.
// The drawing members log as RecordingCanvas does (coordinates in the units they were given);
// the printer's own members add lines of their own:
//   "ScaleMode 3", "PSet 0,0 c16777215", "Print 10,20 text", "PaintPicture 0,0 100x50",
//   "NewPage", "EndDoc", "KillDoc", "Font Arial 10 b0", "Printer NAME"
// and lendPainter logs "Engine l,t wxh cBACK" and draws on a white scratch image of the
// printable area in pixels (kept in `scratch`). The printable area is given in pixels; in the
// default twips mode the scale sizes are pixels * 1440 / dpi.
class RecordingPrinter : public PrinterObject {
public:
    RecordingPrinter(int widthPx = 480, int heightPx = 660, int dpi = 96);

    QStringList& calls() { return m_canvas.calls; }
    const QImage& scratch() const { return m_canvas.scratch; }
    int jobs = 0;   // jobs ended by EndDoc
    int sheets = 0; // sheets of the job in progress (from its first drawing)
    QStringList printers{QStringLiteral("Recording Printer")};
    QImage lastPicture;    // the picture of the last PaintPicture
    bool toFile = false;   // printsToFile's answer
    int failAtNewPage = 0; // the n-th NewPage (from 1, over the printer's life) raises 482

    int16_t DrawWidth() const override { return m_canvas.DrawWidth(); }
    void setDrawWidth(int16_t width) override;
    uint32_t ForeColor() const override { return m_canvas.ForeColor(); }
    void setForeColor(uint32_t bgr) override;
    uint32_t BackColor() const override { return m_canvas.BackColor(); }
    void setBackColor(uint32_t bgr) override;
    int16_t DrawMode() const override { return m_canvas.DrawMode(); }
    void setDrawMode(int16_t mode) override;
    int32_t ScaleWidth() const override;
    int32_t ScaleHeight() const override;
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

    int16_t ScaleMode() const override { return m_scaleMode; }
    void setScaleMode(int16_t mode) override;
    double ScaleLeft() const override { return 0; }
    double ScaleTop() const override { return 0; }
    double scaleWidthF() const override;
    double scaleHeightF() const override;
    double CurrentX() const override { return m_currentX; }
    void setCurrentX(double x) override { m_currentX = x; }
    double CurrentY() const override { return m_currentY; }
    void setCurrentY(double y) override { m_currentY = y; }
    QString FontName() const override { return m_fontName; }
    void setFontName(const QString& name) override { m_fontName = name; }
    double FontSize() const override { return m_fontSize; }
    void setFontSize(double points) override { m_fontSize = points; }
    bool FontBold() const override { return m_fontBold; }
    void setFontBold(bool bold) override { m_fontBold = bold; }
    void Print(const QString& text) override;
    // Every character 7 pixels wide.
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    void PaintPicture(const QImage& picture, double x, double y, double width,
                      double height) override;
    void PSet(double x, double y, uint32_t bgr) override;
    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    bool printsToFile() const override { return toFile; }

    QString DeviceName() const override { return m_device; }
    QString DriverName() const override { return QStringLiteral("recording"); }
    QString Port() const override { return QString(); }
    bool TrackDefault() const override { return m_trackDefault; }
    void setTrackDefault(bool track) override { m_trackDefault = track; }
    int16_t Orientation() const override { return m_orientation; }
    void setOrientation(int16_t v) override { m_orientation = v; }
    int16_t Copies() const override { return m_copies; }
    void setCopies(int16_t v) override { m_copies = v; }
    int16_t ColorMode() const override { return m_colorMode; }
    void setColorMode(int16_t v) override { m_colorMode = v; }
    int16_t Duplex() const override { return m_duplex; }
    void setDuplex(int16_t v) override { m_duplex = v; }
    int16_t PaperSize() const override { return m_paperSize; }
    void setPaperSize(int16_t v) override { m_paperSize = v; }
    int16_t PrintQuality() const override { return m_quality; }
    void setPrintQuality(int16_t v) override { m_quality = v; }
    QStringList Printers() const override { return printers; }
    void selectPrinter(const QString& deviceName) override;

private:
    double unitsPerPixel() const;
    void startSheet();

    RecordingCanvas m_canvas;
    int m_widthPx, m_heightPx, m_dpi;
    int m_newPages = 0;
    int16_t m_scaleMode = vbTwips;
    double m_currentX = 0, m_currentY = 0;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_fontBold = false;
    QString m_device = QStringLiteral("Recording Printer");
    bool m_trackDefault = true;
    int16_t m_orientation = 1, m_copies = 1, m_colorMode = 2, m_duplex = 1, m_paperSize = 9;
    int16_t m_quality = -4;
};
