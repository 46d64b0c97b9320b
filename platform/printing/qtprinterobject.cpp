/*
 * Implements the printer object over QPrinter and QPainter. Drawing calls convert twips or pixels
 * to device pixels and paint on a painter that the first drawing call opens, so a job begins
 * lazily. The job ends through EndDoc, KillDoc, selectPrinter or destruction. PDF output is
 * written to a ".part" file beside the target and renamed into place only when a kept job ends
 * cleanly. Most page settings live in the QPrinter, but copies and duplex are mirrored in fields;
 * since configure builds a fresh QPrinter, selectPrinter reads the settings before reconfiguring
 * and replays them after.
 */
#include "platform/printing/qtprinterobject.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/gdi/picturebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPrinterInfo>

Q_LOGGING_CATEGORY(lcPrint, "docstore.print")

namespace {

// Upper bound on the resolution that a positive PrintQuality may set.
constexpr int kMaxDpi = 600;
constexpr int32_t kPrinterError = 482; // "Printer error"

struct PaperEntry {
    int16_t number;
    QPageSize::PageSizeId id;
};
// Each number and each size appears once, so the two lookups below are inverses for these six
// entries.
constexpr PaperEntry kPapers[] = {{1, QPageSize::Letter}, {5, QPageSize::Legal},
                                  {8, QPageSize::A3},     {9, QPageSize::A4},
                                  {11, QPageSize::A5},    {7, QPageSize::Executive}};

} // namespace

// This is a linear search, and any size not in the table returns 256.
int16_t paperNumberOf(QPageSize::PageSizeId id) {
    for (const PaperEntry& e : kPapers)
        if (e.id == id)
            return e.number;
    return 256; // a size of its own
}

std::optional<QPageSize::PageSizeId> pageSizeOfPaperNumber(int16_t number) {
    for (const PaperEntry& e : kPapers)
        if (e.number == number)
            return e.id;
    return std::nullopt;
}

QtPrinterObject::QtPrinterObject(const QString& deviceName) {
    configure(deviceName);
}

QtPrinterObject::~QtPrinterObject() {
    if (m_painter)
        finishJob(false);
}

void QtPrinterObject::configure(const QString& deviceName) {
    // A new QPrinter resets every page setting to Qt's defaults, so callers that want to keep
    // settings must read them first.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(false);
    m_target.clear();
    // Example: a target of /tmp/out.pdf is written to /tmp/out.pdf.part until finishJob renames
    // it.
    if (QDir::isAbsolutePath(deviceName) && deviceName.startsWith(QLatin1Char('/'))) {
        m_target = deviceName;
        m_partial = deviceName + QStringLiteral(".part");
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_partial);
        m_deviceName = deviceName;
    } else {
        // For an unknown name the QPrinter keeps its default device, while DeviceName still
        // reports the name as given.
        const QPrinterInfo info = deviceName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                       : QPrinterInfo::printerInfo(deviceName);
        if (!info.isNull()) {
            m_printer->setPrinterName(info.printerName());
            m_printer->setOutputFormat(QPrinter::NativeFormat);
        }
        m_deviceName = info.isNull() ? deviceName : info.printerName();
    }
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    // Applies the kept PrintQuality to the new QPrinter, so quality survives a reconfigure without
    // being replayed.
    setPrintQuality(m_quality);
}

void QtPrinterObject::setDrawWidth(int16_t width) {
    if (width < 1)
        raiseError(VbErr::InvalidProperty);
    m_drawWidth = width;
}

double QtPrinterObject::pixelsPerUnit() const {
    // Twips are 1440 to the inch. At 600 dpi, 1440 twips map to 600 pixels and one twip to about
    // 0.4167 pixels.
    return m_scaleMode == vbPixels ? 1.0 : m_printer->resolution() / 1440.0;
}

QPointF QtPrinterObject::device(double x, double y) const {
    const double k = pixelsPerUnit();
    return QPointF(x * k, y * k);
}

void QtPrinterObject::setScaleMode(int16_t mode) {
    if (mode != vbTwips && mode != vbPixels)
        raiseError(VbErr::InvalidProperty);
    m_scaleMode = mode;
}

double QtPrinterObject::scaleWidthF() const {
    // This is the printable area inside the margins (full page is off), in scale units. Example:
    // 4800 pixels at 600 dpi is 11520 twips.
    return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).width() /
           pixelsPerUnit();
}

double QtPrinterObject::scaleHeightF() const {
    return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height() /
           pixelsPerUnit();
}

int32_t QtPrinterObject::ScaleWidth() const {
    return CLng(scaleWidthF());
}

int32_t QtPrinterObject::ScaleHeight() const {
    return CLng(scaleHeightF());
}

// The first drawing call opens the job, after removing any leftover partial file. A failed begin
// raises error 482 and leaves m_painter empty, so the next call tries again.
QPainter& QtPrinterObject::painter() {
    if (!m_painter) {
        if (isFile())
            QFile::remove(m_partial);
        auto p = std::make_unique<QPainter>();
        if (!p->begin(m_printer.get())) {
            qCWarning(lcPrint) << "cannot start a job on" << m_deviceName;
            raiseError(kPrinterError, QStringLiteral("Printer error"));
        }
        m_painter = std::move(p);
    }
    return *m_painter;
}

QPen QtPrinterObject::linePen(uint32_t bgr) const {
    // The pen width is used as given in device pixels and is not scaled like the coordinates; the
    // same holds for the widths passed to Polyline and PolyBezier.
    QPen pen(colorFromBgr(bgr), m_drawWidth);
    pen.setCapStyle(m_drawWidth > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void QtPrinterObject::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    QPainter& p = painter();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(linePen(bgr));
    p.drawLine(device(x1, y1), device(x2, y2));
}

void QtPrinterObject::Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    QPainter& p = painter();
    QPen pen = linePen(bgr);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // normalized() draws the same rectangle whichever corners are given. The mitre join keeps the
    // corners square.
    p.drawRect(QRectF(device(x1, y1), device(x2, y2)).normalized());
}

void QtPrinterObject::FilledBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
    painter().fillRect(QRectF(device(x1, y1), device(x2, y2)).normalized(), colorFromBgr(bgr));
}

void QtPrinterObject::Circle(int32_t cx, int32_t cy, int32_t radius, uint32_t bgr, double aspect) {
    double rx = radius, ry = radius;
    // Example: radius 100 with aspect 0.5 gives rx 100 and ry 50, while aspect 2 gives rx 50 and
    // ry 100.
    if (aspect <= 1)
        ry = radius * aspect;
    else
        rx = radius / aspect;
    QPainter& p = painter();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(linePen(bgr));
    p.setBrush(Qt::NoBrush);
    const double k = pixelsPerUnit();
    p.drawEllipse(device(cx, cy), rx * k, ry * k);
}

void QtPrinterObject::Polyline(const QPolygon& points, uint32_t bgr, int width) {
    QPainter& p = painter();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QBrush(colorFromBgr(bgr)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF polygon;
    for (const QPoint& pt : points)
        polygon << device(pt.x(), pt.y());
    p.drawPolyline(polygon);
}

void QtPrinterObject::PolyBezier(const std::array<QPoint, 4>& pts, uint32_t bgr, int width) {
    QPainter& p = painter();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QBrush(colorFromBgr(bgr)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path(device(pts[0].x(), pts[0].y()));
    path.cubicTo(device(pts[1].x(), pts[1].y()), device(pts[2].x(), pts[2].y()),
                 device(pts[3].x(), pts[3].y()));
    p.drawPath(path);
}

FontHandle QtPrinterObject::CreateFontIndirect(const LogFont& font) {
    // Handles start at 1 and only grow, so 0 never names a created font.
    const FontHandle h = m_nextFont++;
    m_fonts.insert(h, Font{font, PictureBox::qtFont(font)});
    return h;
}

FontHandle QtPrinterObject::SelectFont(FontHandle font) {
    const FontHandle previous = m_selectedFont;
    m_selectedFont = font;
    return previous;
}

void QtPrinterObject::TextOut(int32_t x, int32_t y, const QString& text) {
    const auto it = m_fonts.constFind(m_selectedFont);
    // A handle that is unknown, deleted or 0 falls back to a default LogFont, whose Qt font is
    // built on each call.
    const LogFont logical = it == m_fonts.constEnd() ? LogFont{} : it->logical;
    const QFont font = it == m_fonts.constEnd() ? PictureBox::qtFont(logical) : it->qt;
    QPainter& p = painter();
    p.save();
    p.setFont(font);
    p.setPen(colorFromBgr(m_foreColor));
    // Escapement is in tenths of a degree and negated for Qt's clockwise rotation, so 900 gives
    // -90° with text running upward. The ascent offset makes (x, y) the top of the text rather
    // than its baseline.
    p.translate(device(x, y));
    p.rotate(-logical.lfEscapement / 10.0);
    p.drawText(QPointF(0, QFontMetricsF(font, m_printer.get()).ascent()), text);
    p.restore();
}

void QtPrinterObject::DeleteFont(FontHandle font) {
    m_fonts.remove(font);
    if (m_selectedFont == font)
        m_selectedFont = 0;
}

// The output rect and back colour are ignored. The callback draws in raw device pixels, with the
// transform reset, over the printable area's size, and save/restore leaves the painter as it was.
void QtPrinterObject::lendPainter(const QRect&, uint32_t, const DeviceDraw& draw) {
    QPainter& p = painter();
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
    const QRect area = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    draw(p, area.size());
    p.restore();
}

void QtPrinterObject::setFontSize(double points) {
    if (!(points > 0))
        raiseError(VbErr::InvalidProperty);
    m_fontSize = points;
}

QFont QtPrinterObject::printFont() const {
    QFont font(m_fontName);
    font.setPointSizeF(m_fontSize);
    font.setBold(m_fontBold);
    return font;
}

double QtPrinterObject::TextWidth(const QString& text) const {
    // Measured with the printer's own metrics in device pixels, then converted to scale units.
    return QFontMetricsF(printFont(), m_printer.get()).horizontalAdvance(text) / pixelsPerUnit();
}

double QtPrinterObject::TextHeight(const QString&) const {
    return QFontMetricsF(printFont(), m_printer.get()).height() / pixelsPerUnit();
}

void QtPrinterObject::Print(const QString& text) {
    QPainter& p = painter();
    const QFont font = printFont();
    const QFontMetricsF metrics(font, m_printer.get());
    p.save();
    p.setFont(font);
    p.setPen(colorFromBgr(m_foreColor));
    p.drawText(device(m_currentX, m_currentY) + QPointF(0, metrics.ascent()), text);
    p.restore();
    // Advances CurrentY by one line height in scale units and leaves CurrentX, so the next Print
    // goes on the line below.
    m_currentY += metrics.height() / pixelsPerUnit();
}

void QtPrinterObject::PaintPicture(const QImage& picture, double x, double y, double width,
                                   double height) {
    QPainter& p = painter();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(device(x, y), device(x + width, y + height)), picture);
}

void QtPrinterObject::PSet(double x, double y, uint32_t bgr) {
    // Fills one device pixel whatever the scale mode is.
    painter().fillRect(QRectF(device(x, y), QSizeF(1, 1)), colorFromBgr(bgr));
}

void QtPrinterObject::NewPage() {
    // Called only for its effect: a page break before any drawing still opens the job first.
    QPainter& p = painter();
    Q_UNUSED(p);
    if (!m_printer->newPage())
        raiseError(kPrinterError, QStringLiteral("Printer error"));
    m_currentX = 0;
    m_currentY = 0;
}

void QtPrinterObject::finishJob(bool keep) {
    // Only a printer job is aborted; a discarded file job is handled below by deleting its partial
    // file.
    if (!keep && !isFile())
        m_printer->abort();
    // The painter is dropped and the position reset even when ending fails.
    const bool ended = m_painter->end();
    m_painter.reset();
    m_currentX = 0;
    m_currentY = 0;
    if (!isFile())
        return;
    // A discarded job or a failed end removes the partial file. Only a kept job that failed to end
    // raises error 482.
    if (!keep || !ended) {
        QFile::remove(m_partial);
        if (keep)
            raiseError(kPrinterError, QStringLiteral("Printer error"));
        return;
    }
    // The existing target is removed first because QFile::rename does not overwrite. A failed
    // rename deletes the partial file and raises error 482.
    QFile::remove(m_target);
    if (!QFile::rename(m_partial, m_target)) {
        QFile::remove(m_partial);
        raiseError(kPrinterError, QStringLiteral("Printer error"));
    }
}

void QtPrinterObject::EndDoc() {
    if (m_painter)
        finishJob(true);
}

void QtPrinterObject::KillDoc() {
    if (m_painter)
        finishJob(false);
}

QString QtPrinterObject::DriverName() const {
    return isFile() ? QStringLiteral("pdf") : QStringLiteral("cups");
}

QString QtPrinterObject::Port() const {
    return isFile() ? m_target : QString();
}

int16_t QtPrinterObject::Orientation() const {
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void QtPrinterObject::setOrientation(int16_t orientation) {
    if (orientation != 1 && orientation != 2)
        raiseError(VbErr::InvalidProperty);
    m_printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape
                                                   : QPageLayout::Portrait);
}

int16_t QtPrinterObject::Copies() const {
    return m_copies;
}

void QtPrinterObject::setCopies(int16_t copies) {
    if (copies < 1)
        raiseError(VbErr::InvalidProperty);
    m_printer->setCopyCount(copies);
    m_copies = copies;
}

int16_t QtPrinterObject::ColorMode() const {
    return m_printer->colorMode() == QPrinter::Color ? 2 : 1;
}

void QtPrinterObject::setColorMode(int16_t mode) {
    if (mode != 1 && mode != 2)
        raiseError(VbErr::InvalidProperty);
    m_printer->setColorMode(mode == 2 ? QPrinter::Color : QPrinter::GrayScale);
}

int16_t QtPrinterObject::Duplex() const {
    return m_duplex;
}

void QtPrinterObject::setDuplex(int16_t duplex) {
    static const QPrinter::DuplexMode modes[] = {QPrinter::DuplexNone, QPrinter::DuplexLongSide,
                                                 QPrinter::DuplexShortSide};
    if (duplex < 1 || duplex > 3)
        raiseError(VbErr::InvalidProperty);
    // Codes 1..3 index the modes by duplex - 1.
    m_printer->setDuplex(modes[duplex - 1]);
    m_duplex = duplex;
}

int16_t QtPrinterObject::PaperSize() const {
    return paperNumberOf(m_printer->pageLayout().pageSize().id());
}

void QtPrinterObject::setPaperSize(int16_t size) {
    const auto id = pageSizeOfPaperNumber(size);
    if (!id)
        raiseError(VbErr::InvalidProperty);
    m_printer->setPageSize(QPageSize(*id));
}

void QtPrinterObject::setPrintQuality(int16_t quality) {
    // Accepts a positive dpi or -1..-4. Example: 1200 sets 600 dpi and -2 sets 300. During a job
    // only m_quality changes, and the device keeps its resolution.
    if (quality == 0 || quality < -4)
        raiseError(VbErr::InvalidProperty);
    m_quality = quality;
    if (!m_painter)
        m_printer->setResolution(quality > 0 ? std::min<int>(quality, kMaxDpi) : 300);
}

QStringList QtPrinterObject::Printers() const {
    return QPrinterInfo::availablePrinterNames();
}

void QtPrinterObject::selectPrinter(const QString& deviceName) {
    const bool file = deviceName.startsWith(QLatin1Char('/'));
    // File paths are not checked here, but printer names must be in the available list.
    if (!file && !Printers().contains(deviceName))
        raiseError(VbErr::InvalidProperty);
    // An open job is discarded before its QPrinter is replaced.
    if (m_painter)
        finishJob(false);
    // These are read before configure discards the QPrinter. A paper size without a number (256)
    // is not replayed, so it returns to A4.
    const int16_t orientation = Orientation(), copies = Copies(), colour = ColorMode();
    const int16_t duplex = Duplex(), paper = PaperSize();
    configure(deviceName);
    setOrientation(orientation);
    setCopies(copies);
    setColorMode(colour);
    setDuplex(duplex);
    if (paper != 256)
        setPaperSize(paper);
}
