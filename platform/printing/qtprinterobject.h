#pragma once

#include "platform/gdi/printerobject.h"

#include <QFont>
#include <QHash>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPrinter>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcPrint)

class QPainter;

// The paper numbers of the printer object (1 Letter, 5 Legal, 7 Executive, 8 A3, 9 A4, 11 A5)
// and Qt's sizes: 256 for a size without a number; nullopt for an unknown number.
int16_t paperNumberOf(QPageSize::PageSizeId id);
std::optional<QPageSize::PageSizeId> pageSizeOfPaperNumber(int16_t number);

// The printer object over QPrinter. The device is a CUPS printer by name (empty: the default
// printer), or, when the name is an absolute file path (tests, a host), a PDF written there.
// A PDF job is written beside its file and put in place by EndDoc, so KillDoc, a failure or
// the object's end in mid-job leave no finished file behind; a CUPS job is cancelled. The
// resolution is the PrintQuality in dots per inch, 300 for the named qualities, at most 600.
class QtPrinterObject : public PrinterObject {
public:
    explicit QtPrinterObject(const QString& deviceName = QString());
    ~QtPrinterObject() override;

    int16_t DrawWidth() const override { return m_drawWidth; }
    void setDrawWidth(int16_t width) override;
    uint32_t ForeColor() const override { return m_foreColor; }
    void setForeColor(uint32_t bgr) override { m_foreColor = bgr; }
    uint32_t BackColor() const override { return 0xFFFFFF; }
    void setBackColor(uint32_t) override {}
    int16_t DrawMode() const override { return m_drawMode; }
    void setDrawMode(int16_t mode) override { m_drawMode = mode; }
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
    void setFontSize(double points) override;
    bool FontBold() const override { return m_fontBold; }
    void setFontBold(bool bold) override { m_fontBold = bold; }
    void Print(const QString& text) override;
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    void PaintPicture(const QImage& picture, double x, double y, double width,
                      double height) override;
    void PSet(double x, double y, uint32_t bgr) override;
    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    bool printsToFile() const override { return isFile(); }

    QString DeviceName() const override { return m_deviceName; }
    QString DriverName() const override;
    QString Port() const override;
    bool TrackDefault() const override { return m_trackDefault; }
    void setTrackDefault(bool track) override { m_trackDefault = track; }
    int16_t Orientation() const override;
    void setOrientation(int16_t orientation) override;
    int16_t Copies() const override;
    void setCopies(int16_t copies) override;
    int16_t ColorMode() const override;
    void setColorMode(int16_t mode) override;
    int16_t Duplex() const override;
    void setDuplex(int16_t duplex) override;
    int16_t PaperSize() const override;
    void setPaperSize(int16_t size) override;
    int16_t PrintQuality() const override { return m_quality; }
    void setPrintQuality(int16_t quality) override;
    QStringList Printers() const override;
    void selectPrinter(const QString& deviceName) override;

    // Whether a job is open (begun by a drawing call, not yet ended).
    bool inJob() const { return bool(m_painter); }

private:
    void configure(const QString& deviceName);
    bool isFile() const { return !m_target.isEmpty(); }
    QPainter& painter();
    double pixelsPerUnit() const;
    QPointF device(double x, double y) const;
    QPen linePen(uint32_t bgr) const;
    QFont printFont() const;
    void finishJob(bool keep);

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QString m_deviceName;
    QString m_target;  // the PDF file, for file output
    QString m_partial; // where the job is written until EndDoc
    int16_t m_scaleMode = vbTwips;
    int16_t m_drawWidth = 1;
    int16_t m_drawMode = vbCopyPen;
    uint32_t m_foreColor = 0;
    double m_currentX = 0, m_currentY = 0;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_fontBold = false;
    bool m_trackDefault = true;
    int16_t m_quality = -4;
    // Kept here too: PDF output has neither copies nor duplex of its own.
    int16_t m_duplex = 1;
    int16_t m_copies = 1;
    struct Font {
        LogFont logical;
        QFont qt;
    };
    QHash<FontHandle, Font> m_fonts;
    FontHandle m_nextFont = 1;
    FontHandle m_selectedFont = 0;
};
