#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>

class ErrorOwner;
class PagePicture;
class PrinterObject;
class QWidget;
class cls_Language;
class cls_Viewer;
class col_Markups;
struct PrinterDialogAnswer;

// The size at which Print Visible prints a picture of the given pixel size on a sheet of the given
// size (in the printer's units): as wide as the sheet when the picture is relatively wider,
// else as high, its ratio kept; each side rounded half to even. When the larger side would pass
// kMaxPrintSide, both sides shrink by the same factor.
constexpr int kMaxPrintSide = 19600;
QSize printFitSize(int width, int height, double sheetWidth, double sheetHeight);

// The viewer's three print commands: the visible area fitted to the sheet, a range of pages under
// a page header, and the same with the page's visible markups over each page. Each asks for the
// printer through the printer dialog, prints on the printer object in force and reports failures
// through the control's trap; a cancel ends it quietly.
//
// Owns nothing beyond one command's run. Made by ViewerCtrl, which hands it the control (the
// hourglass), the page picture (the capture, the dialog's owner), the holder of the document's
// engine wrapper (replaced by each load), the markups and the language; called by the control's
// print commands (toolbar keys and pop-up menu items).
class ViewerPrinting {
public:
    ViewerPrinting(ErrorOwner& errors, QWidget& control, PagePicture& page,
                   const std::unique_ptr<cls_Viewer>& viewer, col_Markups& markups,
                   const std::shared_ptr<cls_Language>& language);

    void PrintVisibleCommand();
    // Print (false) and Print With RedLines (true).
    void printPages(bool withRedlines);

private:
    QImage CaptureWindow();
    void PrintPictureToFit(PrinterObject& Printer);
    bool askPrinter(PrinterObject& Printer, bool pageCommand, PrinterDialogAnswer& answer);
    void printPageHeader(PrinterObject& Printer, int16_t page);

    ErrorOwner& m_errors;
    QWidget& m_control;
    PagePicture& m_page;
    const std::unique_ptr<cls_Viewer>& m_viewer;
    col_Markups& m_markups;
    const std::shared_ptr<cls_Language>& m_language;
};
