// The Viewer library as its host loads it: through QLibrary and createViewerControl, driven in
// the viewer window's calling order and close protocol, over the real engine.
#include "kit/cls_language.h"
#include "support/docfixtures.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"
#include "support/recordingprinter.h"
#include "support/scriptedprinterdialog.h"
#include "viewer/control/iviewercontrol.h"

#include <QFile>
#include <QLibrary>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using CreateViewer = IViewerControl* (*)(QWidget*, FormsServices*);

// QLibrary::resolve loads the library on first use and returns null when the library or the
// createViewerControl symbol can't be found, so each test asserts entry() before a Host calls
// through it. The static keeps one QLibrary for the whole run.
CreateViewer entry() {
    static QLibrary library(QStringLiteral(VIEWER_LIBRARY));
    return reinterpret_cast<CreateViewer>(library.resolve("createViewerControl"));
}

// Whether the page picture shows red (the fixture's square).
bool showsRed(QWidget* w) {
    // The page picture is found by object name. Without a child named Viewer the answer is false
    // rather than a null dereference.
    QWidget* page = w->findChild<QWidget*>(QStringLiteral("Viewer"));
    if (!page)
        return false;
    // Each pixel is compared with pure Qt::red, so only an exactly red pixel counts; blended edges
    // of the square do not.
    const QImage image = page->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::red))
                return true;
    return false;
}

// The window's side: each event of the viewer, bound by name, as a line "N ARGS" (N its
// dispatch identifier).
struct Host {
    QWidget window;
    std::unique_ptr<IViewerControl> viewer; // goes before its parent window
    // There is one spy per signal, in the order the constructor lists them: events() reads index 0
    // as identifier 1 through index 3 as identifier 4.
    std::vector<std::unique_ptr<QSignalSpy>> spies;

    // QSignalSpy needs a QObject, so the viewer is cast to one. The signals are named in SIGNAL()
    // string form, and isValid is false when the object has no signal of that exact signature; the
    // EXPECT then prints that signature.
    explicit Host(FormsServices& services) {
        window.resize(600, 400);
        viewer.reset(entry()(&window, &services));
        auto* object = dynamic_cast<QObject*>(viewer.get());
        for (const char* signal :
             {SIGNAL(SendRedlinesToServer(QString)), SIGNAL(DeleteRedlines(QString)),
              SIGNAL(RaiseError(QString)), SIGNAL(ResizeWindow(float, float))}) {
            spies.push_back(std::make_unique<QSignalSpy>(object, signal));
            EXPECT_TRUE(spies.back()->isValid()) << signal;
        }
    }
    // Each event's calls, by dispatch identifier (1 to 4): a raise of an event lands once.
    QStringList events() const {
        // Lines are grouped by signal, not in the order the events happened. For example, two
        // RaiseError calls and one SendRedlinesToServer("<x/>") give "1 <x/>", "3", "3".
        QStringList lines;
        for (const QList<QVariant>& call : *spies[0])
            lines << "1 " + call.value(0).toString();
        for (const QList<QVariant>& call : *spies[1])
            lines << "2 " + call.value(0).toString();
        // RaiseError lines carry no argument, only one "3" per call, so the error text is never
        // compared.
        lines << QStringList(int(spies[2]->size()), QStringLiteral("3"));
        for (const QList<QVariant>& call : *spies[3])
            lines << QStringLiteral("4 %1 %2")
                         .arg(call.value(0).toFloat())
                         .arg(call.value(1).toFloat());
        return lines;
    }
    // This is null when the implementation behind the interface is not a QWidget; the first test
    // asserts it is not.
    QWidget* widget() { return dynamic_cast<QWidget*>(viewer.get()); }
    // The viewer window's order, up to the show.
    int16_t open(const QString& file) {
        // The language strings go in first because a failed LoadImage shows its message box with
        // the DM.CantOpenFile text, which the cannot-open test expects as the title.
        viewer->LanguageObject()->SetLanguageStrings(
            QStringLiteral("<L><DM.of v=\"of\"/><DM.CantOpenFile v=\"Cannot open\"/></L>"));
        viewer->setCurrentUserName(QStringLiteral("Ann"));
        viewer->setCurrentContactID(QStringLiteral("7"));
        viewer->setFileName(QStringLiteral("plan.pdf"));
        viewer->setGeometryTwips(0, 0, 9000, 6000);
        // 1 is the success result here. Any other result returns at once, so the redlines, the
        // redline right, the file info and the show are skipped and the window stays hidden.
        const int16_t result = viewer->LoadImage(file, QStringLiteral("42"));
        if (result != 1)
            return result;
        viewer->LoadRedlines(QString());
        viewer->setGeometryTwips(0, 0, 9000, 6000);
        viewer->setCanRedline(true);
        viewer->setXMLXrefs(QStringLiteral("<XrefFiles/>"));
        for (const char* name : {"Number", "Title", "Description", "ParentFolder", "Size",
                                 "FileType", "UploadDate", "UploadUser"})
            viewer->setFileInfo(QString::fromLatin1(name), QStringLiteral("x"));
        window.show();
        return result;
    }
    // The window's close step.
    void close() {
        // NeedToWait is cleared first and must still be false after CloseFile. SaveRedlines runs
        // only when there are unsaved markups, so in these tests, which change nothing, the close
        // never asks or sends.
        viewer->setNeedToWait(false);
        if (viewer->NeedToSave())
            viewer->SaveRedlines(1);
        viewer->CloseFile();
        EXPECT_FALSE(viewer->NeedToWait());
    }
};

// Two 400 by 300 pages are written. The open must raise no event, and after the close the grab
// must lose the red square. The four events are then raised by hand: two signals invoked by name,
// a file-info key that raises RaiseError, and a left-held move on the corner grip that raises
// ResizeWindow(120, 90).
TEST(ViewerLibrary, PlaysTheWindowsOrderAndCloseProtocol) {
    qtApp();
    FakeForms forms;
    ASSERT_TRUE(entry()) << "the Viewer library and its entry";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(docfixtures::writePdf(file, {QSizeF(400, 300), QSizeF(400, 300)}));

    Host host(forms.services);
    ASSERT_EQ(host.open(file), 1);
    QWidget* w = host.widget();
    ASSERT_TRUE(w);
    // The widget's parent is the window handed to createViewerControl.
    EXPECT_EQ(w->parentWidget(), &host.window);
    EXPECT_TRUE(host.events().isEmpty());
    EXPECT_TRUE(showsRed(w)) << "the page is shown";
    EXPECT_FALSE(host.viewer->NeedToSave());

    host.close();
    host.viewer->setGeometryTwips(0, 0, 9300, 6000); // a repaint after the close
    EXPECT_FALSE(showsRed(w)) << "the document is closed";
    EXPECT_TRUE(host.events().isEmpty());

    // The four events reach the host's slots with their arguments.
    QMetaObject::invokeMethod(w, "SendRedlinesToServer", Q_ARG(QString, "<SaveRedLines/>"));
    QMetaObject::invokeMethod(w, "DeleteRedlines", Q_ARG(QString, "<RedLines/>"));
    // A key that is not among the file-info names raises RaiseError, which events() records as a
    // bare "3".
    host.viewer->setFileInfo(QStringLiteral("NoSuchText"), QString());
    QWidget* grip = w->findChild<QWidget*>(QStringLiteral("CornerImage"));
    ASSERT_TRUE(grip);
    // The move is 8 by 6 pixels into the grip, with the left button held; events() expects the 120
    // by 90 that ResizeWindow reports.
    QMouseEvent drag(QEvent::MouseMove, QPointF(8, 6), grip->mapToGlobal(QPointF(8, 6)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &drag);
    EXPECT_EQ(host.events(), QStringList({"1 <SaveRedLines/>", "2 <RedLines/>", "3", "4 120 90"}));
}

// A file named .dwg that holds plain text fails to load. LoadImage returns 0, the host's message
// box is called once with the DM.CantOpenFile title, and open() returns before the window is
// shown.
TEST(ViewerLibrary, CannotOpenReachesTheHostsMessageBoxes) {
    qtApp();
    FakeForms forms;
    ASSERT_TRUE(entry());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.dwg"));
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a drawing");
    junk.close();
    Host host(forms.services);
    EXPECT_EQ(host.open(file), 0);
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].title, "Cannot open");
    host.close(); // the close step runs after a failed load too
    EXPECT_TRUE(host.events().isEmpty());
}

// setPrinter installs the recording printer before the viewer exists. The inner block destroys the
// Host before setPrinter(nullptr) removes the printer again.
TEST(ViewerLibrary, PrintingReachesTheHostsPrinterDialogAndPrinter) {
    qtApp();
    FakeForms forms;
    ScriptedPrinterDialog dialog; // both installed in the set the host hands over
    RecordingPrinter printer;
    setPrinter(&printer);
    ASSERT_TRUE(entry());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(docfixtures::writePdf(file, {QSizeF(400, 300)}));
    {
        Host host(forms.services);
        ASSERT_EQ(host.open(file), 1);
        // The scripted answer must be queued before the click, since the dialog request is made
        // inside click(). Its two copies show up as two printer jobs.
        PrinterDialogAnswer answer;
        answer.deviceName = QStringLiteral("Recording Printer");
        answer.copies = 2;
        dialog.answers << answer;
        auto* button = host.widget()->findChild<QToolButton*>(QStringLiteral("PrintVisible"));
        ASSERT_TRUE(button);
        button->click();

        ASSERT_EQ(dialog.requests.size(), 1);
        EXPECT_EQ(dialog.requests[0].deviceName, "Recording Printer");
        EXPECT_EQ(printer.jobs, 2) << "one job per copy, on the host's printer";
        host.close();
        EXPECT_TRUE(host.events().isEmpty());
    }
    setPrinter(nullptr);
}

} // namespace
