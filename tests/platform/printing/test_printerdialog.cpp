// The Qt printer dialog behind PrinterDialogService, played through the scripted dialog runner,
// and the QPrinter text width the page headers are centred by.
#include "platform/automation/vberror.h"
#include "platform/printing/printerdialog.h"
#include "platform/printing/qtprinterobject.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_printerdialog {
namespace {

// As a base of Dialog it is built before Dialog's members, so qtApp() has run before the QWidget
// owner is constructed.
struct WithApp {
    WithApp() { qtApp(); }
};

struct Dialog : ::testing::Test, WithApp {
    FakeForms forms;
    // The service is asked to parent its dialog to this widget, and the first test checks that it
    // did.
    QWidget owner;
    // Holds the PDF output and is removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(Dialog, TheUsersChoiceComesBackInThePrinterObjectsTerms) {
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    QWidget* parent = nullptr;
    QAbstractPrintDialog::PrintRange range{};
    int minPage = 0, maxPage = 0;
    // Stands in for the modal run: it gets the dialog the service built, records how it was set
    // up, plays the user's choices on it, and returns the result code as if the user had closed
    // it.
    forms.dialogs.onModal = [&](QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        EXPECT_TRUE(dialog);
        // Rejecting here keeps the null dialog from being used below.
        if (!dialog)
            return int(QDialog::Rejected);
        parent = dialog->parentWidget();
        range = dialog->printRange();
        minPage = dialog->minPage();
        maxPage = dialog->maxPage();
        // The user: pages 2 to 3, two copies, landscape, A5, grey, to a PDF file.
        QPrinter* printer = dialog->printer();
        // The choices go onto the dialog's own QPrinter, so the answer has to be read back from it
        // by the service.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setCopyCount(2);
        printer->setPageOrientation(QPageLayout::Landscape);
        printer->setPageSize(QPageSize(QPageSize::A5));
        printer->setColorMode(QPrinter::GrayScale);
        dialog->setPrintRange(QAbstractPrintDialog::PageRange);
        dialog->setFromTo(2, 3);
        return int(QDialog::Accepted);
    };
    PrinterDialogRequest request;
    request.maxPage = 4;
    request.fromPage = 1;
    request.toPage = 4;
    PrinterDialogAnswer answer;
    ASSERT_TRUE(printerDialogService().showPrinter(request, answer, &owner));
    EXPECT_EQ(parent, &owner);
    // A request for pages 1 to 4 of 4 opens on AllPages, with 1 and 4 as the page limits.
    EXPECT_EQ(range, QAbstractPrintDialog::AllPages);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 4);
    // For PDF output the device name comes back as the output file path.
    EXPECT_EQ(answer.deviceName, file);
    EXPECT_EQ(answer.fromPage, 2);
    EXPECT_EQ(answer.toPage, 3);
    EXPECT_EQ(answer.copies, 2);
    // Landscape, A5 and grey come back as the printer object's codes 2, 11 and 1.
    EXPECT_EQ(answer.orientation, 2);
    EXPECT_EQ(answer.paperSize, 11);
    EXPECT_EQ(answer.colorMode, 1);
    EXPECT_EQ(answer.duplex, 1); // a PDF file has no sides
    // Only a positive quality is required, not a given resolution.
    EXPECT_GT(answer.printQuality, 0);

    // The selection of Print Visible: no page numbers offered; all pages come back as 1..max.
    forms.dialogs.onModal = [&](QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        range = dialog->printRange();
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        return int(QDialog::Accepted);
    };
    PrinterDialogRequest visible;
    // With Selection and NoPageNumbers the dialog opens on the Selection range and offers no
    // page-range choice.
    visible.flags = PrinterDialogFlags::Selection | PrinterDialogFlags::NoPageNumbers;
    // The PDF file from the first run is asked for again and comes back as the device name.
    visible.deviceName = file;
    ASSERT_TRUE(printerDialogService().showPrinter(visible, answer, &owner));
    EXPECT_EQ(range, QAbstractPrintDialog::Selection);
    EXPECT_EQ(answer.deviceName, file);
}

TEST_F(Dialog, CancelRaisesOrAnswersFalseAsAsked) {
    // Every dialog is rejected, as if the user cancelled.
    forms.dialogs.onModal = [](QWidget*) { return int(QDialog::Rejected); };
    PrinterDialogRequest request;
    PrinterDialogAnswer answer;
    // By default a cancel raises VbError with kPrinterDialogCancel; a plain return reaches
    // ADD_FAILURE.
    try {
        printerDialogService().showPrinter(request, answer, &owner);
        ADD_FAILURE() << "no error raised";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, kPrinterDialogCancel);
    }
    // With cancelError turned off, the same cancel just returns false.
    request.cancelError = false;
    EXPECT_FALSE(printerDialogService().showPrinter(request, answer, &owner));
}

TEST_F(Dialog, TextWidthFollowsTheFontAndTheUnits) {
    // Measuring needs no job; the last check shows none was started.
    QtPrinterObject printer(dir.filePath(QStringLiteral("w.pdf")));
    const double twips = printer.TextWidth(QStringLiteral("Page 1 of 2"));
    EXPECT_GT(twips, 0);
    EXPECT_LT(printer.TextWidth(QStringLiteral("Page")), twips);
    printer.setScaleMode(PrinterObject::vbPixels);
    // In pixels the width is the twips width times 300/1440, so a 2880-twip width is 600 pixels.
    EXPECT_NEAR(printer.TextWidth(QStringLiteral("Page 1 of 2")), twips * 300 / 1440, 1e-6);
    printer.setFontSize(20);
    // A 20-point font must more than widen the measured text by half.
    EXPECT_GT(printer.TextWidth(QStringLiteral("Page 1 of 2")), twips * 300 / 1440 * 1.5);
    // Measuring text leaves the printer outside a job, unlike Print.
    EXPECT_FALSE(printer.inJob());
}

} // namespace
} // namespace test_printerdialog
