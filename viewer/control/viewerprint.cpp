// The three print commands: the visible area fitted to the sheet, a range of pages under a page
// header, and the same with the page's visible markups drawn over each page.
#include "viewer/control/viewerprint.h"

#include "kit/cls_language.h"
#include "kit/trap.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/cursors.h"
#include "platform/printing/printerdialog.h"
#include "platform/printing/qtprinterobject.h"
#include "viewer/control/pagepicture.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// One step whose failure is passed over: the printer keeps its own value.
template <class Step> void passOver(Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        qCInfo(lcPrint) << "printer setting refused:" << e.what();
    }
}

} // namespace

ViewerPrinting::ViewerPrinting(ErrorOwner& errors, QWidget& control, PagePicture& page,
                               const std::unique_ptr<cls_Viewer>& viewer, col_Markups& markups,
                               const std::shared_ptr<cls_Language>& language)
    : m_errors(errors), m_control(control), m_page(page), m_viewer(viewer), m_markups(markups),
      m_language(language) {}

QSize printFitSize(int width, int height, double sheetWidth, double sheetHeight) {
    if (width <= 0 || height <= 0 || !(sheetHeight > 0))
        raiseError(VbErr::InvalidCall);
    const double r = double(width) / double(height);
    const double p = sheetWidth / sheetHeight;
    double w = 0, h = 0;
    if (r >= p) {
        w = sheetWidth;
        h = sheetWidth / r;
    } else {
        h = sheetHeight;
        w = sheetHeight * r;
    }
    const double larger = std::max(w, h);
    if (larger > kMaxPrintSide) {
        w *= kMaxPrintSide / larger;
        h *= kMaxPrintSide / larger;
    }
    return QSize(std::min(CLng(w), kMaxPrintSide), std::min(CLng(h), kMaxPrintSide));
}

// The page picture as Paint draws it (the page, the visible markups and, with the select tool,
// their handle boxes), on white whatever the viewer's background; the background is back after.
QImage ViewerPrinting::CaptureWindow() {
    PagePicture* Viewer = &m_page;
    const uint32_t kept = Viewer->BackColor();
    if (kept != 0xFFFFFFu)
        Viewer->setBackColor(0xFFFFFFu);
    Viewer->Refresh();
    QImage capture = Viewer->box().image().copy();
    if (kept != 0xFFFFFFu)
        Viewer->setBackColor(kept);
    Viewer->Refresh();
    if (capture.isNull())
        raiseError(VbErr::InvalidCall);
    return capture;
}

// One fitted capture at the sheet's top left; the job is not ended here. A failure is reported
// and the copy's job dropped.
void ViewerPrinting::PrintPictureToFit(PrinterObject& Printer) {
    const bool done = m_errors.trap([&] {
        const QImage picture = CaptureWindow();
        const QSize size = printFitSize(picture.width(), picture.height(), Printer.scaleWidthF(),
                                        Printer.scaleHeightF());
        Printer.PaintPicture(picture, 0, 0, size.width(), size.height());
    });
    if (!done)
        passOver([&] { Printer.KillDoc(); });
}

// The printer dialog and the printer choice. False when the user cancelled. An answer other than
// a confirmation or a cancel raises.
bool ViewerPrinting::askPrinter(PrinterObject& Printer, bool pageCommand,
                                PrinterDialogAnswer& answer) {
    PrinterDialogRequest request;
    request.cancelError = true;
    request.flags = pageCommand ? PrinterDialogFlags::AllPages
                                : PrinterDialogFlags::Selection | PrinterDialogFlags::NoPageNumbers;
    if (pageCommand) {
        request.maxPage = m_viewer->TotalPages();
        request.fromPage = 1;
        request.toPage = m_viewer->TotalPages();
    }
    request.deviceName = Printer.DeviceName();
    request.driverName = Printer.DriverName();
    request.port = Printer.Port();
    try {
        if (!printerDialogService().showPrinter(request, answer, &m_page))
            raiseError(VbErr::InvalidCall);
    } catch (const VbError& e) {
        if (e.number == kPrinterDialogCancel)
            return false;
        throw;
    }
    QCoreApplication::processEvents();

    // A PDF file is its own device (paths are case-sensitive); a printer is found by its name
    // whatever the case, the first of that name in the system's list.
    if (QDir::isAbsolutePath(answer.deviceName)) {
        if (answer.deviceName != Printer.DeviceName())
            Printer.selectPrinter(answer.deviceName);
    } else {
        const QString chosen = answer.deviceName.toUpper();
        if (chosen != Printer.DeviceName().toUpper()) {
            const QStringList printers = Printer.Printers();
            for (const QString& name : printers)
                if (name.toUpper() == chosen) {
                    Printer.selectPrinter(name);
                    break;
                }
        }
    }
    return true;
}

void ViewerPrinting::PrintVisibleCommand() {
    m_errors.trap([&] {
        PrinterObject& Printer = printer();
        PrinterDialogAnswer answer;
        if (!askPrinter(Printer, false, answer))
            return;
        setMousePointer(&m_control, MousePointer::Hourglass);
        passOver([&] { Printer.setTrackDefault(false); });
        passOver([&] { Printer.setOrientation(answer.orientation); });
        passOver([&] { Printer.setCopies(answer.copies); });
        passOver([&] { Printer.setColorMode(answer.colorMode); });
        passOver([&] { Printer.setDuplex(answer.duplex); });
        passOver([&] { Printer.setPaperSize(answer.paperSize); });
        passOver([&] { Printer.setPrintQuality(answer.printQuality); });
        const int16_t copies = answer.copies;
        passOver([&] { Printer.setCopies(1); });
        // A printer takes one job per copy; a file would keep only the last job, so there the
        // copies are the sheets of one job.
        const bool toFile = Printer.printsToFile();
        for (int16_t c = 1; c <= copies; ++c) {
            PrintPictureToFit(Printer);
            if (!toFile)
                passOver([&] { Printer.EndDoc(); });
            else if (c < copies)
                passOver([&] { Printer.NewPage(); });
        }
        if (toFile)
            Printer.EndDoc();
        m_page.Refresh();
    });
    setMousePointer(&m_control, MousePointer::Default);
}

// The page's header, centred by its printed width, 50 pixels from the top.
void ViewerPrinting::printPageHeader(PrinterObject& Printer, int16_t page) {
    const QString text =
        m_language->GetString(QStringLiteral("DM.PageOfTotal"), QString::number(page),
                              QString::number(m_viewer->TotalPages()));
    Printer.setScaleMode(PrinterObject::vbPixels);
    Printer.setCurrentX(CLng((Printer.scaleWidthF() - Printer.TextWidth(text)) / 2));
    Printer.setCurrentY(cls_Viewer::kPageHeaderTop);
    Printer.Print(text);
}

// Print and Print With RedLines: all copies of the page range in one job, the copies made by
// repetition. A failure drops the job, reports, and the viewer goes back to its page.
void ViewerPrinting::printPages(bool withRedlines) {
    PrinterObject& Printer = printer();
    int16_t remembered = 0;
    bool moved = false;
    m_errors.trap([&] {
        PrinterDialogAnswer answer;
        if (!askPrinter(Printer, true, answer))
            return;
        try {
            const int16_t first = answer.fromPage;
            const int16_t last = answer.toPage;
            setMousePointer(&m_control, MousePointer::Hourglass);
            Printer.setTrackDefault(false);
            Printer.setOrientation(answer.orientation);
            Printer.setCopies(answer.copies);
            Printer.setColorMode(answer.colorMode);
            Printer.setDuplex(answer.duplex);
            Printer.setPaperSize(answer.paperSize);
            Printer.setPrintQuality(answer.printQuality);
            if (withRedlines)
                Printer.setScaleMode(PrinterObject::vbPixels);
            const int16_t copies = answer.copies;
            Printer.setCopies(1);

            remembered = m_viewer->CurrentPage();
            double d = 0;
            int32_t xShift = 0, yShift = 0;
            if (withRedlines) {
                // The markups print from their origin's place on the printed page, at its scale.
                d = m_viewer->GetScalarFromViewerToPrinter(Printer);
                const QPointF origin = m_viewer->PrintedMarkupOrigin(Printer);
                xShift = CLng(origin.x());
                yShift = CLng(origin.y());
                Printer.PSet(0, 0, 0xFFFFFFu);
            }
            for (int16_t c = 1; c <= copies; ++c) {
                for (int16_t q = first; q <= last; ++q) {
                    if (first != last || q != remembered) {
                        m_viewer->GoToPage(q);
                        moved = true;
                    }
                    // The page paints the whole sheet's background: the header goes over it.
                    m_viewer->PrintDoc(Printer);
                    printPageHeader(Printer, q);
                    if (withRedlines)
                        for (const std::shared_ptr<cls_MarkUp>& markup : m_markups)
                            if (markup->Page() == q && !markup->Hidden())
                                markup->PrintToFit(Printer, d, xShift, yShift);
                    if (q <= m_viewer->TotalPages() && (c < copies || q < last))
                        Printer.NewPage();
                }
            }
            Printer.EndDoc();
        } catch (...) {
            passOver([&] { Printer.KillDoc(); });
            throw;
        }
    });
    // Back on the page the user sees, so the next markup belongs to it.
    if (moved)
        m_viewer->GoToPage(remembered);
    setMousePointer(&m_control, MousePointer::Default);
}
