#pragma once

#include "platform/gdi/canvas.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The run time's printer object, as the viewer's printing code uses it: the drawing members of
// a canvas on the current sheet, plus the job, the page set-up and the choice of printer.
//
// Units: every coordinate, size and position (the Canvas drawing members included) is in the
// current ScaleMode's units, twips by default (1440 per inch) or pixels (3); ScaleLeft and
// ScaleTop are 0 (the origin is the printable area's top left). DrawWidth is always in device
// pixels. A job starts with the first drawing call; NewPage ends a sheet and starts the next;
// EndDoc finishes the job; KillDoc aborts it, leaving nothing half-written behind. The device's
// resolution never goes above 600 dpi. Implementations: QtPrinterObject (platform/printing) and
// the recording printer of the tests.
class PrinterObject : public Canvas {
public:
    static constexpr int16_t vbTwips = 1;
    static constexpr int16_t vbPixels = 3;

    virtual int16_t ScaleMode() const = 0;
    virtual void setScaleMode(int16_t mode) = 0; // 1 or 3; others raise 380
    virtual double ScaleLeft() const = 0;
    virtual double ScaleTop() const = 0;
    // Canvas::ScaleWidth and ScaleHeight are these, rounded.
    virtual double scaleWidthF() const = 0;
    virtual double scaleHeightF() const = 0;

    // Where Print writes next; Print moves CurrentY down by one line.
    virtual double CurrentX() const = 0;
    virtual void setCurrentX(double x) = 0;
    virtual double CurrentY() const = 0;
    virtual void setCurrentY(double y) = 0;
    // The font of Print.
    virtual QString FontName() const = 0;
    virtual void setFontName(const QString& name) = 0;
    virtual double FontSize() const = 0; // points
    virtual void setFontSize(double points) = 0;
    virtual bool FontBold() const = 0;
    virtual void setFontBold(bool bold) = 0;
    // Writes one line of text in ForeColor at (CurrentX, CurrentY), its cell's top left there.
    virtual void Print(const QString& text) = 0;
    // The width Print gives the text, in the current units.
    virtual double TextWidth(const QString& text) const = 0;
    // The height of the line Print writes the text in, in the current units.
    virtual double TextHeight(const QString& text) const = 0;
    // The picture scaled into the rectangle (x, y, width, height).
    virtual void PaintPicture(const QImage& picture, double x, double y, double width,
                              double height) = 0;
    // One device pixel at (x, y) in the colour.
    virtual void PSet(double x, double y, uint32_t bgr) = 0;

    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void KillDoc() = 0;
    // Whether the current device is a file that every job writes anew (rather than a printer
    // queue that takes job after job).
    virtual bool printsToFile() const { return false; }

    // The printer in use and its set-up. Orientation 1 portrait, 2 landscape; ColorMode 1
    // monochrome, 2 colour; Duplex 1 simplex, 2 horizontal, 3 vertical; PaperSize the
    // numbers of the paper table (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5); PrintQuality -1 draft
    // .. -4 high or dots per inch (at most 600). Set-up changes apply from the next sheet.
    virtual QString DeviceName() const = 0;
    virtual QString DriverName() const = 0;
    virtual QString Port() const = 0;
    virtual bool TrackDefault() const = 0;
    virtual void setTrackDefault(bool track) = 0;
    virtual int16_t Orientation() const = 0;
    virtual void setOrientation(int16_t orientation) = 0;
    virtual int16_t Copies() const = 0;
    virtual void setCopies(int16_t copies) = 0;
    virtual int16_t ColorMode() const = 0;
    virtual void setColorMode(int16_t mode) = 0;
    virtual int16_t Duplex() const = 0;
    virtual void setDuplex(int16_t duplex) = 0;
    virtual int16_t PaperSize() const = 0;
    virtual void setPaperSize(int16_t size) = 0;
    virtual int16_t PrintQuality() const = 0;
    virtual void setPrintQuality(int16_t quality) = 0;

    // The device names of the printers that can be made current (the Printers collection).
    virtual QStringList Printers() const = 0;
    // Makes the named printer current (Set Printer = Printers(i)); an unknown name raises 380.
    virtual void selectPrinter(const QString& deviceName) = 0;
};
