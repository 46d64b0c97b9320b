// page-host --control viewer: the viewer opened through its library in the window's order.
#include "support/docfixtures.h"
#include "support/pagehostrun.h"
#include "support/qtguiapp.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>

namespace test_page_host_viewer {
namespace {

// Each entry gives the text for a key the viewer looks up, and the tests below assert the result.
// DM.of becomes the "of 2" page total and DM.PanRT the Hand button's tool tip. DM.CantOpenJw, with
// %1 taking the file name, and DM.TryWinViewer make up the text of the cannot-open message box.
// DM.MnuZoomWin becomes the pop-up menu's caption.
const char kLanguage[] =
    "<L><DM.of v=\"of\"/><DM.PanRT v=\"Pan\"/><DM.CantOpenFile v=\"Cannot open\"/>"
    "<DM.CantOpenJw v=\"The viewer cannot open %1.\"/><DM.TryWinViewer v=\"Try another.\"/>"
    "<DM.MnuZoomWin v=\"Zoom Window\"/></L>";

// Each test gets a new site folder holding language.xml and a two-page plan.pdf, plus an empty
// system folder, and run() starts page-host on the viewer control over both.
class PageHostViewer : public ::testing::Test {
protected:
    void SetUp() override {
        qtGuiApp();
        // The check comes first, so a temporary folder that failed to be made stops the test
        // before any file is written.
        ASSERT_TRUE(site.isValid());
        QFile language(site.filePath("language.xml"));
        ASSERT_TRUE(language.open(QIODevice::WriteOnly));
        language.write(kLanguage);
        // Closing flushes the language file before page-host reads it.
        language.close();
        // There are two pages of 400 x 300, so the viewer reports a total of 2 pages and NextPage
        // has a page to go to.
        ASSERT_TRUE(
            docfixtures::writePdf(site.filePath("plan.pdf"), {QSizeF(400, 300), QSizeF(400, 300)}));
    }
    // Script lines run in order, each as one command to page-host; its results, dumps and events
    // come back in the HostRun.
    HostRun run(const QStringList& script) {
        return runPageHost(script, system.path(), site.path(), {"--control", "viewer"});
    }
    QTemporaryDir site, system;
};

// The order matters: the user and redline right are set before Open, the Hand is pressed before
// the first dumps, and a layer drag comes before the second layer dump.
TEST_F(PageHostViewer, OpensThePdfAndRelaysTheLayer) {
    const HostRun r = run({
        R"({"set": "CurrentUserName", "value": "Ann"})",
        R"({"set": "CanRedline", "value": "true"})",
        R"({"call": "Open", "args": ["plan.pdf", "42"]})",
        R"({"gesture": "toolbar", "button": "Hand"})",
        R"({"dump": "toolbar"})",
        R"({"dump": "viewer"})",
        R"({"dump": "layer"})",
        R"({"dump": "menus"})",
        R"({"gesture": "layer", "action": "press", "x": 10.5, "y": 11.5, "button": 1})",
        R"({"gesture": "layer", "action": "move", "x": 40, "y": 30, "button": 1})",
        R"({"gesture": "layer", "action": "release", "x": 41, "y": 31, "button": 1})",
        R"({"dump": "layer"})",
        R"({"gesture": "grip", "x": 8, "y": 6, "button": 1})",
        R"({"dump": "layout"})",
        R"({"screenshot": "viewer.png"})",
    });
    // The line count in the message shows how far the script got before page-host exited.
    ASSERT_EQ(r.exitCode, 0) << r.lines.size();
    // Open is the only call in the script, so the first result is its return, 1 on success.
    EXPECT_EQ(r.results().first().toInt(), 1);
    const QJsonArray bars = r.dumps("toolbar").first().value("toolbars").toArray();
    // The main toolbar holds 26 buttons, with Hand at index 14 and Red, the last, at 25.
    const QJsonArray buttons = bars[0].toObject().value("buttons").toArray();
    ASSERT_EQ(buttons.size(), 26);
    const QJsonObject hand = buttons[14].toObject();
    EXPECT_EQ(hand.value("key").toString(), "Hand");
    // Its value is true because the Hand gesture pressed it.
    EXPECT_TRUE(hand.value("value").toBool());
    EXPECT_EQ(hand.value("toolTip").toString(), "Pan");
    EXPECT_TRUE(buttons[25].toObject().value("enabled").toBool()); // "Red": may redline

    const QJsonObject viewer = r.dumps("viewer").first();
    // fileID echoes Open's second argument.
    EXPECT_EQ(viewer.value("fileID").toString(), "42");
    // The total text is DM.of followed by the page count: "of" and 2 give "of 2".
    EXPECT_EQ(viewer.value("txtTotPages").toObject().value("text").toString(), "of 2");
    EXPECT_EQ(viewer.value("txtCurPage").toObject().value("text").toString(), "1");
    EXPECT_EQ(viewer.value("backColor").toString(), "0x00FFFFFF");
    EXPECT_EQ(viewer.value("totalPages").toInt(), 2);
    EXPECT_EQ(viewer.value("documentType").toInt(), 2);

    const QList<QJsonObject> layers = r.dumps("layer");
    EXPECT_EQ(layers[0].value("LineWidth").toInt(), 3);
    EXPECT_EQ(layers[0].value("LineColour").toString(), "0x000000FF");
    EXPECT_EQ(layers[0].value("LineStyle").toInt(), 1);
    // The press at 10.5, 11.5 lands as 10 and 12, each half going to the even neighbour. X and Y
    // come from the release point (41, 31), not the move point.
    EXPECT_EQ(layers[1].value("XDown").toInt(), 10);
    EXPECT_EQ(layers[1].value("YDown").toInt(), 12);
    EXPECT_EQ(layers[1].value("X").toInt(), 41);
    EXPECT_EQ(layers[1].value("Y").toInt(), 31);

    bool zoomWindow = false;
    // If more than one item is named mnuZoomWindow, the last one decides.
    for (const QJsonValue& item : r.dumps("menus").first().value("items").toArray())
        if (item.toObject().value("name").toString() == "mnuZoomWindow")
            zoomWindow = item.toObject().value("caption").toString() == "Zoom Window";
    EXPECT_TRUE(zoomWindow);

    // The grip gesture at 8, 6 pixels arrives as 120, 90, each multiplied by 15 twips per pixel.
    const QList<QJsonObject> resize = r.events("ResizeWindow");
    ASSERT_EQ(resize.size(), 1);
    EXPECT_EQ(resize[0].value("x").toDouble(), 120);
    EXPECT_EQ(resize[0].value("y").toDouble(), 90);
    EXPECT_TRUE(r.events("Error").isEmpty());

    const QJsonObject layout = r.dumps("layout").first();
    const QJsonObject page = layout.value("controls").toObject().value("Viewer").toObject();
    const QJsonObject layer = layout.value("RedLine").toObject();
    // The redline layer, in pixels, covers exactly the Viewer box, in twips: 15 twips to a pixel.
    EXPECT_EQ(layer.value("width").toInt() * 15, page.value("width").toInt());
    EXPECT_EQ(layer.value("height").toInt() * 15, page.value("height").toInt());
    // The relative screenshot path resolves in the site folder.
    EXPECT_FALSE(QImage(site.filePath("viewer.png")).isNull());
}

// The window opens at the control's viewer windows' size (10095 x 8280 twips), whose view is the
// box the document is fitted in as it opens: the fitted page sits in the middle of the view and
// a scroll bar's page is the whole view, with no blank band right or below.
TEST_F(PageHostViewer, OpensAtTheViewerWindowsSizeWithThePageFillingTheView) {
    const HostRun r = run({
        R"({"call": "Open", "args": ["plan.pdf", "42"]})",
        R"({"dump": "window"})",
        R"({"dump": "layout"})",
        R"({"dump": "view"})",
    });
    ASSERT_EQ(r.exitCode, 0) << r.lines.size();
    EXPECT_EQ(r.results().first().toInt(), 1);
    const QJsonObject client = r.dumps("window").first().value("client").toObject();
    // Integer division gives a client area of 673 x 552 pixels.
    EXPECT_EQ(client.value("width").toInt(), 10095 / 15);
    EXPECT_EQ(client.value("height").toInt(), 8280 / 15);

    const QJsonObject box =
        r.dumps("layout").first().value("controls").toObject().value("Viewer").toObject();
    const int width = box.value("width").toInt() / 15, height = box.value("height").toInt() / 15;
    const QJsonObject view = r.dumps("view").first();
    // A tolerance of 1 allows for an odd width or height, whose middle falls between two pixels.
    EXPECT_NEAR(view.value("centreX").toInt(), width / 2.0, 1) << width;
    EXPECT_NEAR(view.value("centreY").toInt(), height / 2.0, 1) << height;
    // largeChange equal to the whole view means a page step scrolls one full view.
    EXPECT_EQ(view.value("hscroll").toObject().value("largeChange").toInt(), width);
    EXPECT_EQ(view.value("vscroll").toObject().value("largeChange").toInt(), height);
}

// A junk .dwg can't be read and brings up one message box. A path leading out of the site is
// refused with no box at all.
TEST_F(PageHostViewer, CannotOpenAndRefusedPaths) {
    QFile junk(site.filePath("plan.dwg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a drawing");
    junk.close();
    const HostRun r = run({
        R"({"set": "FileName", "value": "plan.dwg"})",
        R"({"call": "LoadImage", "args": ["plan.dwg", "7"]})",
        R"({"call": "LoadImage", "args": ["../outside.pdf", "8"]})",
        R"({"dump": "viewer"})",
    });
    ASSERT_EQ(r.exitCode, 0);
    const QList<QJsonObject> boxes = r.events("MsgBox");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].value("title").toString(), "Cannot open");
    // The text is DM.CantOpenJw with %1 set to plan.dwg, then a blank line, then DM.TryWinViewer.
    EXPECT_EQ(boxes[0].value("text").toString(),
              "The viewer cannot open plan.dwg.\r\n\r\nTry another.");
    // 0 is the failed load of plan.dwg, and -1 is the refused path.
    EXPECT_EQ(r.results(), QList<QJsonValue>({0, -1}));
    // The refused call left fileID at the first call's "7", not its own "8".
    EXPECT_EQ(r.dumps("viewer").first().value("fileID").toString(), "7");
}

TEST_F(PageHostViewer, ZoomWindowPanPagesAndThePopUpOnTheRealEngine) {
    // The window at the size the document opens at, so that "Zoom all" gives back that view.
    const HostRun r = run({
        R"({"resize": [10095, 8280]})",
        R"({"set": "CanRedline", "value": "true"})",
        R"({"call": "Open", "args": ["plan.pdf", "42"]})",
        R"({"dump": "view"})",
        R"({"gesture": "toolbar", "button": "Zoom"})",
        R"({"dump": "view"})",
        R"({"gesture": "toolbar", "bar": "SubToolbar", "button": "ZoomWindow"})",
        R"({"gesture": "drag", "from": [20, 20], "to": [120, 90], "steps": 4})",
        R"({"dump": "view"})",
        R"({"gesture": "toolbar", "button": "Hand"})",
        R"({"gesture": "drag", "from": [100, 100], "to": [130, 110], "steps": 3})",
        R"({"dump": "view"})",
        R"({"gesture": "toolbar", "button": "NextPage"})",
        R"({"dump": "view"})",
        R"({"popup": "mnuZoomAll"})",
        R"({"gesture": "layer", "action": "press", "x": 30, "y": 40, "button": 2})",
        R"({"gesture": "layer", "action": "release", "x": 30, "y": 40, "button": 2})",
        R"({"dump": "view"})",
        R"({"gesture": "pagebox", "text": "1", "key": 13})",
        R"({"dump": "view"})",
    });
    ASSERT_EQ(r.exitCode, 0) << r.lines.size();
    const QList<QJsonObject> views = r.dumps("view");
    // The seven views, in order: after Open, Zoom, the zoom-window drag, the pan, NextPage, the
    // pop-up Zoom All and the page box.
    ASSERT_EQ(views.size(), 7);
    const double zoom0 = views[0].value("zoom").toDouble();
    const QJsonObject open = views[1].value("subToolbar").toObject();
    EXPECT_TRUE(open.value("visible").toBool());
    EXPECT_EQ(open.value("buttons").toArray().size(), 5);
    // The zoom window enlarged the view and the bars followed it.
    EXPECT_EQ(views[2].value("toolState").toInt(), 10);
    EXPECT_GT(views[2].value("zoom").toDouble(), zoom0 * 1.5);
    EXPECT_GT(views[2].value("hscroll").toObject().value("max").toInt(),
              views[0].value("hscroll").toObject().value("max").toInt());
    EXPECT_EQ(views[2].value("buttons").toObject().value("Zoom").toObject().value("picture"),
              "ZoomWindow");
    // The pan moved the page with the pointer.
    EXPECT_EQ(views[3].value("toolState").toInt(), 5);
    // The pan drag ran 30 pixels across and 10 down, and the centre moved by just that.
    EXPECT_EQ(views[3].value("centreX").toInt(), views[2].value("centreX").toInt() + 30);
    EXPECT_EQ(views[3].value("centreY").toInt(), views[2].value("centreY").toInt() + 10);
    EXPECT_EQ(views[3].value("icon").toString(), "HandOpenCursor");
    EXPECT_EQ(views[4].value("page").toInt(), 2);
    EXPECT_EQ(views[4].value("pageBox").toString(), "2");
    // Queueing mnuZoomAll lets the right-button release on the layer open the pop-up and choose
    // it.
    ASSERT_EQ(r.events("popup").size(), 1);
    // The press at y = 40 pixels is 600 twips.
    EXPECT_GT(r.events("popup").first().value("y").toInt(), 40 * 15); // below the toolbar
    EXPECT_EQ(views[5].value("toolState").toInt(), 6);
    // Zoom All gives back exactly the opening zoom, because the window was resized to the opening
    // size.
    EXPECT_DOUBLE_EQ(views[5].value("zoom").toDouble(), zoom0);
    // Typing "1" in the page box and pressing key 13 (Enter) goes back to page 1.
    EXPECT_EQ(views[6].value("page").toInt(), 1);
}

} // namespace
} // namespace test_page_host_viewer
