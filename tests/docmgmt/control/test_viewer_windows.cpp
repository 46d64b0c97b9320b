// Viewer windows: the close protocol with and without a save, the routing of markup answers,
// the cascade, the corner grip and the viewer filling the window. The windows are opened by the
// open in the built-in viewer over the parts it is made with; the host's markup answers and the
// control's end reach them through the control.
#include "openfixture.h"

#include "kit/cls_language.h"
#include "platform/forms/twips.h"

#include <QImage>
#include <cmath>

namespace test_viewer_windows {
namespace {

TEST_F(OpenTest, ClosingWithoutChangesForgetsTheWindowAtOnce) {
    loadStore();
    selectFile("FI10");
    const auto window = openPlan();
    ASSERT_TRUE(window);
    page->clear();
    viewers.script.log.clear();
    window->window()->close(); // the close box
    EXPECT_EQ(viewers.script.log, (QStringList{"setNeedToWait 0", "NeedToSave", "CloseFile"}));
    EXPECT_EQ(requestTexts(), QStringList{"21 "});
    EXPECT_EQ(viewerWindows().count(), 0);
    EXPECT_EQ(formsRegistry().count(), 0);

    // Changes the user declines to save: the same.
    const auto second = openPlan();
    viewers.script.needToSave = true;
    page->clear();
    second->Unload();
    EXPECT_EQ(requestTexts(), QStringList{"21 "});
    EXPECT_EQ(viewerWindows().count(), 0);
}

TEST_F(OpenTest, ASavedCloseWaitsForThePagesAnswerInEitherOrder) {
    for (const bool answerInside : {true, false}) {
        SCOPED_TRACE(answerInside ? "answered inside the 12 event" : "answered later");
        loadStore();
        selectFile("FI10");
        const auto window = openPlan();
        ASSERT_TRUE(window);
        const QString save =
            QString(R"(<SaveRedLines FileID="10" CloseViewer="1" frmViewerHnd="%1"><r/>)"
                    R"(</SaveRedLines>)")
                .arg(window->key());
        viewers.script.needToSave = true;
        viewers.script.saveText = save;
        viewers.script.waitAfterSave = true;
        page->clear();
        page->onRequest = [&](const FakePage::Request& r) {
            if (answerInside && r.action.toInt() == 12)
                serverReply(12, save);
        };
        window->window()->close();
        page->onRequest = nullptr;
        EXPECT_TRUE(viewers.script.log.contains("SaveRedlines " + window->key()));
        EXPECT_EQ(viewers.script.log.last(), "CloseFile");
        if (!answerInside) {
            EXPECT_EQ(requestTexts(), QStringList{"12 Param1=" + save});
            EXPECT_TRUE(viewerWindows().contains(window->key()));
            EXPECT_TRUE(window->waitsForCloseAnswer());
            serverReply(12, save);
        }
        EXPECT_EQ(requestTexts(), (QStringList{"12 Param1=" + save, "21 "}));
        EXPECT_EQ(viewerWindows().count(), 0);
        viewers.script = FakeViewerScript();
    }
}

TEST_F(OpenTest, TheViewersEventsReachThePageOnceEach) {
    loadStore();
    selectFile("FI10");
    const auto window = openPlan();
    ASSERT_TRUE(window);
    FakeViewerControl* viewer = viewers.made.last();
    ASSERT_TRUE(viewer);
    page->clear();
    emit viewer->SendRedlinesToServer("<SaveRedLines/>");
    emit viewer->DeleteRedlines("<RedLines/>");
    emit viewer->RaiseError("<Error/>");
    EXPECT_EQ(requestTexts(),
              (QStringList{"12 Param1=<SaveRedLines/>", "14 <RedLines/>", "11 <Error/>"}));
    window->Unload();
}

TEST_F(OpenOnControlTest, MarkupAnswersReachTheOpenWindowsOfTheirFile) {
    loadStore();
    selectFile("FI10");
    openPlan();
    openPlan();
    const auto waiting = openPlan();
    openPlan("12", G12);
    // The third window of file 10 closes after a save and waits for the answer.
    viewers.script.needToSave = true;
    viewers.script.saveText = "<SaveRedLines/>";
    viewers.script.waitAfterSave = true;
    waiting->window()->close();
    ASSERT_EQ(ctrl->viewerWindows().count(), 4);
    viewers.script.log.clear();
    page->clear();
    const QString answer = R"(<r FileID="10"><Redline RedlineID="7"/></r>)";
    ctrl->UpdateClientRedlines(answer);
    EXPECT_EQ(viewers.script.log, QStringList(2, "UpdateClientRedlines " + answer));
    ctrl->UpdateClientRedlines("<r/>");
    EXPECT_EQ(viewers.script.log.size(), 2) << "a root without FileID reaches none";
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(OpenOnControlTest, TheControlsEndClosesEveryWindowThroughItsCloseStep) {
    loadStore();
    selectFile("FI10");
    openPlan();
    openPlan();
    viewers.script.needToSave = true;
    viewers.script.log.clear();
    page->clear();
    ctrl->Terminate();
    EXPECT_EQ(viewers.script.log.count("CloseFile"), 2);
    EXPECT_EQ(viewers.script.log.count("SaveRedlines " + QString::number(0)), 0);
    EXPECT_EQ(viewers.script.log.filter("SaveRedlines ").size(), 2) << "changes still ask";
    EXPECT_EQ(formsRegistry().count(), 0);
}

// A window of the fake viewer, shown offscreen, outside any control.
std::shared_ptr<frmViewer> standaloneWindow(FakeViewers& viewers) {
    auto form = std::make_shared<frmViewer>();
    form->LanguageObject = std::make_shared<cls_Language>();
    form->Load("Viewer - test", viewers.creator());
    return form;
}

// Where a position in twips lands once placed on whole pixels.
int onPixels(int twipsValue) {
    return int(std::lround(twipsValue / 15.0)) * 15;
}

TEST_F(OpenTest, ANewWindowCascadesOverTheLastViewerWindow) {
    const auto older = standaloneWindow(viewers);
    twips::move(older->window(), 1000, 800, 6000, 4500);
    const auto fresh = standaloneWindow(viewers);
    twips::move(fresh->window(), 3000, 3000, 6000, 4500);
    fresh->window()->show();
    const QPoint cascaded(onPixels(onPixels(1000) + 250), onPixels(onPixels(800) + 250));
    EXPECT_EQ(QPoint(twips::left(fresh->window()), twips::top(fresh->window())), cascaded);
    // Resizing again leaves it there while the older window stays.
    twips::setWidth(fresh->window(), 7000);
    EXPECT_EQ(QPoint(twips::left(fresh->window()), twips::top(fresh->window())), cascaded);
    older->Unload();
    fresh->Unload();

    // One viewer window and a form that is no viewer window: it stays where it is.
    FakeAboutForm about("frmAbout", dialogs->log);
    const auto alone = standaloneWindow(viewers);
    alone->window()->show();
    twips::setLeft(alone->window(), 3000);
    twips::setTop(alone->window(), 3000);
    twips::setWidth(alone->window(), 7000);
    EXPECT_EQ(QPoint(twips::left(alone->window()), twips::top(alone->window())),
              QPoint(3000, 3000));
    alone->Unload();
}

TEST_F(OpenTest, TheCornerGripResizesTheWindow) {
    struct Case {
        float x, y;
        QSize expected; // twips
    };
    // Sizes read back through whole pixels (15 twips each): 200 twips are 13 pixels.
    const QSize smallest(200 / 15 * 15, 200 / 15 * 15);
    const Case cases[] = {{600, 300, {6600, 4800}},
                          {-5850, 0, smallest}, // width 150: both sides become 200
                          {0, -4500, smallest}};
    for (const Case& c : cases) {
        const auto form = standaloneWindow(viewers);
        twips::move(form->window(), 0, 0, 6000, 4500);
        FakeViewerControl* viewer = viewers.made.last();
        ASSERT_TRUE(viewer);
        ASSERT_EQ(viewer->receiversOf(SIGNAL(ResizeWindow(float, float))), 1);
        emit viewer->ResizeWindow(c.x, c.y);
        EXPECT_EQ(QSize(twips::width(form->window()), twips::height(form->window())), c.expected)
            << c.x << "," << c.y;
        form->Unload();
    }
}

TEST_F(OpenTest, TheViewerFillsTheWindowAfterAResize) {
    const auto form = standaloneWindow(viewers);
    QWidget* window = form->window();
    window->show();
    window->resize(320, 240);
    const QImage shot = window->grab().toImage();
    if (const QByteArray path = qgetenv("DOCSTORE_SCREENSHOT_DIR"); !path.isEmpty())
        shot.save(QString::fromLocal8Bit(path) + "/frmViewer.png");
    ASSERT_EQ(shot.size(), QSize(320, 240) * shot.devicePixelRatio());
    int other = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            other += shot.pixel(x, y) != FakeViewerControl::kColour;
    EXPECT_EQ(other, 0);
    form->Unload();
}

} // namespace
} // namespace test_viewer_windows
