#pragma once

#include "platform/forms/formsservices.h"

#include <QString>
#include <cstdint>

class QWidget;
class PrinterObject;

// The printer-selection dialog, by the roles its callers use. Everything that asks the user for a
// printer goes through the current PrinterDialogService, which tests and hosts replace with a
// scripted one; production shows a Qt print dialog through the dialog runner.

namespace PrinterDialogFlags {
// As the system's print dialog names them: 0 offers all pages, 9 (selection + no page numbers)
// offers the selection only.
constexpr int AllPages = 0;
constexpr int Selection = 1;
constexpr int NoPageNumbers = 8;
} // namespace PrinterDialogFlags

// The run-time error a cancel raises when the request asks for one.
constexpr int32_t kPrinterDialogCancel = 32755;

struct PrinterDialogRequest {
    bool cancelError = true; // a cancel raises kPrinterDialogCancel, else show() returns false
    int flags = PrinterDialogFlags::AllPages;
    int16_t maxPage = 0; // 0: the dialog offers no page numbers
    int16_t fromPage = 0;
    int16_t toPage = 0;
    QString deviceName; // the current printer
    QString driverName;
    QString port;
};

// The user's choice in the printer object's terms (see PrinterObject). A device name that is an
// absolute path is a PDF file to print to.
struct PrinterDialogAnswer {
    QString deviceName;
    int16_t fromPage = 0;
    int16_t toPage = 0;
    int16_t orientation = 1;
    int16_t copies = 1;
    int16_t colorMode = 2;
    int16_t duplex = 1;
    int16_t paperSize = 9;
    int16_t printQuality = -4;
};

class PrinterDialogService {
public:
    virtual ~PrinterDialogService() = default;
    // Shows the dialog modally over owner (null: no owner). True when the user confirmed, the
    // answer filled; a cancel raises VbError kPrinterDialogCancel (request.cancelError) or
    // returns false.
    virtual bool showPrinter(const PrinterDialogRequest& request, PrinterDialogAnswer& answer,
                             QWidget* owner) = 0;
};

template <> PrinterDialogService& qtService<PrinterDialogService>();
inline PrinterDialogService& printerDialogService() {
    return formsService<PrinterDialogService>();
}

// The printer object in force: the one in the services set in force (formsServices()), else a
// QtPrinterObject on the system's default printer, made at first use. setPrinter installs into
// that set; nullptr restores the system's. Not owned.
template <> PrinterObject& qtService<PrinterObject>();
inline PrinterObject& printer() {
    return formsService<PrinterObject>();
}
inline void setPrinter(PrinterObject* printer) {
    formsServices().install<PrinterObject>(printer);
}
