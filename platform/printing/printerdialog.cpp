/*
 * Provides the Qt print dialog service and the process-wide default instances for the dialog and
 * the printer object. showPrinter prepares a QPrinter from the request's device name and shows a
 * QPrintDialog through the dialog runner. It then translates the chosen settings back into the
 * printer object's numeric codes.
 */
#include "platform/printing/printerdialog.h"

#include "platform/automation/vberror.h"
#include "platform/forms/dialogrunner.h"
#include "platform/printing/qtprinterobject.h"

#include <QDir>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Fits Qt's ints into the int16_t answer fields. For example, 0 becomes 1 and 40000 becomes 32767.
int16_t clampedInt16(int v) {
    return int16_t(std::clamp(v, 1, 32767));
}

// The Qt print dialog: the printers CUPS knows, and printing to a PDF file.
class QtPrinterDialog final : public PrinterDialogService {
public:
    bool showPrinter(const PrinterDialogRequest& request, PrinterDialogAnswer& answer,
                     QWidget* owner) override {
        QPrinter device(QPrinter::HighResolution);
        // A name starting with '/' is a PDF file path. A printer name Qt does not know is ignored,
        // and the dialog opens on its default printer.
        if (request.deviceName.startsWith(QLatin1Char('/'))) {
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(request.deviceName);
        } else if (!request.deviceName.isEmpty() &&
                   !QPrinterInfo::printerInfo(request.deviceName).isNull()) {
            device.setPrinterName(request.deviceName);
        }
        QPrintDialog dialog(&device, owner);
        QAbstractPrintDialog::PrintDialogOptions options =
            QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
        if (request.flags & PrinterDialogFlags::Selection) {
            options |= QAbstractPrintDialog::PrintSelection;
            dialog.setPrintRange(QAbstractPrintDialog::Selection);
        }
        // Example: fromPage 3 and toPage 2 show as 3..3. Setting AllPages here replaces the
        // Selection range preset above when both flags apply.
        if (!(request.flags & PrinterDialogFlags::NoPageNumbers) && request.maxPage > 0) {
            options |= QAbstractPrintDialog::PrintPageRange;
            dialog.setMinMax(1, request.maxPage);
            dialog.setFromTo(std::max<int>(request.fromPage, 1),
                             std::max<int>(request.toPage, request.fromPage));
            dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        }
        dialog.setOptions(options);
        if (dialogRunner().showModal(&dialog) != QDialog::Accepted) {
            if (request.cancelError)
                raiseError(kPrinterDialogCancel, QStringLiteral("Cancel was selected."));
            return false;
        }
        // The file name is made absolute against the current directory, so the answer keeps the
        // rule that an absolute device name means a PDF file.
        answer.deviceName =
            device.outputFormat() == QPrinter::PdfFormat
                ? QDir::cleanPath(QDir::current().absoluteFilePath(device.outputFileName()))
                : device.printerName();
        // All pages and selection both answer the whole span 1..maxPage, which is at least 1..1.
        if (dialog.printRange() == QAbstractPrintDialog::PageRange && dialog.fromPage() > 0) {
            answer.fromPage = clampedInt16(dialog.fromPage());
            answer.toPage = clampedInt16(dialog.toPage());
        } else {
            answer.fromPage = 1;
            answer.toPage = std::max<int16_t>(request.maxPage, 1);
        }
        // The codes match QtPrinterObject's setters: orientation 1 portrait or 2 landscape, colour
        // 1 grey or 2 colour, duplex 1 none, 2 long side or 3 short side.
        answer.orientation = device.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        answer.copies = clampedInt16(device.copyCount());
        answer.colorMode = device.colorMode() == QPrinter::Color ? 2 : 1;
        switch (device.duplex()) {
        case QPrinter::DuplexLongSide:
            answer.duplex = 2;
            break;
        case QPrinter::DuplexShortSide:
            answer.duplex = 3;
            break;
        default:
            answer.duplex = 1;
        }
        const int16_t paper = paperNumberOf(device.pageLayout().pageSize().id());
        // A size with no printer-object number (256) is reported as 9, A4.
        answer.paperSize = paper == 256 ? 9 : paper;
        // Capped at 600 dpi, the same upper bound QtPrinterObject puts on its resolution.
        answer.printQuality = clampedInt16(std::min(device.resolution(), 600));
        return true;
    }
};

} // namespace

template <> PrinterDialogService& qtService<PrinterDialogService>() {
    // Function-local statics are built on first call and live until the program exits.
    static QtPrinterDialog service;
    return service;
}

template <> PrinterObject& qtService<PrinterObject>() {
    static QtPrinterObject system;
    return system;
}
