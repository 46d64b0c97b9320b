/*
 * Drives ViewerCtrl under gtest. Most cases build the control on a FakeEngine whose script sets
 * the document type, filter, page count, layers and paths, call LoadImage as a host would, and
 * then read back toolbar buttons, menu items, texts, colours and the RaiseError signal. The Viewer
 * fixture creates the Qt application before its members, collects RaiseError payloads in a list
 * and loads the language strings, and its open helper follows the host's call order before
 * LoadImage. Other cases paint into the page picture and scan its pixels, check the tool cursor
 * pictures, or open generated fixture files through the real engine, spinning the event loop while
 * the engine works in the background.
 */
#include "docstore_paths.h"
#include "layer/iredlinelayer.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/toolbar.h"
#include "platform/xml/xmldom.h"
#include "support/docfixtures.h"
#include "support/fakeengine.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerimages.h"
#include "viewer/control/viewerwidgets.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace test_viewer_control {
namespace {

// Each element's name is a language key and its v attribute is the text. The %1 in the cannot-open
// text takes the file name, as the first test shows with plan.dwg.
const QString kLanguage = QStringLiteral(
    "<L><DM.of v=\"of\"/><DM.CantOpenFile v=\"Cannot open\"/><DM.CantOpenJw v=\"The viewer "
    "cannot open %1.\"/><DM.TryWinViewer v=\"Try the Windows program.\"/><DM.ZoomIn v=\"Zoom "
    "in\"/><DM.MnuZoomWin v=\"Zoom to a window\"/><DM.PanRT v=\"Pan as you drag\"/></L>");

// As a base class it is built before every fixture member, so qtApp() runs before the QWidget and
// ViewerCtrl members are created.
struct WithApp {
    WithApp() { qtApp(); }
};

struct Viewer : ::testing::Test, WithApp {
    FakeForms forms;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    FakeScript& script = engine->script;
    QWidget window;
    ViewerCtrl* ctrl = new ViewerCtrl(engine, &window);
    // Each RaiseError payload is an XML text, which errorOf parses.
    QStringList errors;

    Viewer() {
        QObject::connect(ctrl, &ViewerCtrl::RaiseError,
                         [this](const QString& xml) { errors << xml; });
        // Loaded at construction so that every fixture test sees these captions; the show test
        // builds a second control without them to contrast.
        ctrl->LanguageObject()->SetLanguageStrings(kLanguage);
    }
    Toolbar& bar() { return *ctrl->views().MainToolbar; }
    bool buttonEnabled(const char* key) { return bar().button(QString::fromLatin1(key)).enabled(); }
    bool menuEnabled(const char* name) {
        return ctrl->menus().item(QString::fromLatin1(name)).enabled();
    }
    // The host's order: language, user, file name, load, then the show.
    int16_t open(const QString& file = QStringLiteral("/cache/plan.pdf")) {
        ctrl->setCurrentUserName(QStringLiteral("Ann"));
        ctrl->setCurrentContactID(QStringLiteral("7"));
        ctrl->setFileName(QStringLiteral("plan.dwg"));
        ctrl->setGeometryTwips(0, 0, 9000, 6000);
        return ctrl->LoadImage(file, QStringLiteral("42"));
    }
};

// The tool pictures, as the toolbars hold them.
const ImageList& toolImages(ViewerCtrl& ctrl) {
    // The tests read keys and pictures through the main toolbar's image list to compare them
    // across controls.
    return *ctrl.views().MainToolbar->imageList();
}

// Splits a RaiseError XML into the integer of its Number child and the text of its Description
// child; a missing or non-numeric Number becomes 0 through toInt.
QPair<int, QString> errorOf(const QString& xml) {
    XmlDocument doc;
    doc.loadXML(xml);
    const XmlNode root = doc.documentElement();
    return {root.firstChildElement("Number").text().toInt(),
            root.firstChildElement("Description").text()};
}

// A failed open shows exactly one message box built from the language strings and the file name.
// It still records the file id passed to LoadImage and leaves the page total empty. The host's
// close step then runs without raising errors or a second Open call on the engine.
TEST_F(Viewer, DocumentThatCannotOpenIsToldOnceAndLeavesTheControlUsable) {
    script.opens = false;
    EXPECT_EQ(open(), 0);
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    const FakeMsgBox::Call& box = forms.msgBox.calls[0];
    EXPECT_EQ(box.title, "Cannot open");
    EXPECT_EQ(box.text, "The viewer cannot open plan.dwg.\r\n\r\nTry the Windows program.");
    EXPECT_EQ(box.icon, 48);
    EXPECT_EQ(box.buttons, 0);
    // The id "42" given to LoadImage is kept even though the open failed.
    EXPECT_EQ(ctrl->parts().exchange->fileID(), "42");
    EXPECT_EQ(ctrl->views().txtTotPages->text(), "");
    // The close step of the host still runs.
    ctrl->setNeedToWait(false);
    EXPECT_FALSE(ctrl->NeedToSave());
    ctrl->CloseFile();
    EXPECT_FALSE(ctrl->NeedToWait());
    EXPECT_TRUE(errors.isEmpty());
    // QStringList::filter matches every entry containing "Open ", so this counts the open
    // attempts, and there must be one.
    EXPECT_EQ(engine->log.filter("Open ").size(), 1);
}

// Only a CALS sheet gets the grey RGB(200, 200, 200) background and a quarter turn. A DGN of type
// 3 gets 0. Every other pair here, including type 0 and an unknown filter, stays white.
TEST_F(Viewer, BackgroundByDocumentTypeAndFilter) {
    struct Case {
        int32_t type;
        const char* filter;
        uint32_t back;
        bool rotated;
    } cases[] = {
        {0, "EngFilterPDF", 0xFFFFFF, false},           {1, "EngFilterX", 0xFFFFFF, false},
        {2, "EngFilterPDF", 0xFFFFFF, false},           {6, "EngFilterDXF", 0xFFFFFF, false},
        {3, "EngFilterCALS", RGB(200, 200, 200), true}, {3, "EngFilterDGN", 0, false},
    };
    // All cases reopen on the same control, so the loop also checks that a reload resets the
    // background and rotation left by the previous case, as the DGN after the rotated CALS shows.
    for (const Case& c : cases) {
        script.docType = c.type;
        script.filterName = QString::fromLatin1(c.filter);
        ASSERT_EQ(open(), 1);
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ctrl->views().Viewer->BackColor(), c.back);
        EXPECT_EQ(ctrl->clsViewer()->CurrentRotation(), c.rotated ? 90 : 0);
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Viewer, PageCommandsAndTexts) {
    struct Case {
        int32_t pages;
        int32_t type;
        const char* filter;
        const char* total;
        // single marks the case where the page menus and the page box go off: a one-page DGN. A
        // one-page Word document keeps them, and even its Next button.
        bool next, single;
    } cases[] = {
        {1, 3, "EngFilterDGN", "of 1", false, true},
        {1, 3, "EngFilterWord97", "of 1", true, false},
        {40, 2, "EngFilterPDF", "of 30+", true, false},
        {2, 2, "EngFilterPDF", "of 2", true, false},
    };
    // Each case builds its own engine and control, so no page state carries from one case to the
    // next.
    for (const Case& c : cases) {
        FakeForms localForms;
        auto e = std::make_shared<FakeEngine>();
        e->script.pageCount = c.pages;
        // With the total answered as -1, the control shows "of 30+" rather than the 40 pages
        // scripted.
        if (c.pages > 30)
            e->script.totalNodes = {-1}; // the engine does not know its count yet
        e->script.docType = c.type;
        e->script.filterName = QString::fromLatin1(c.filter);
        ViewerCtrl v(e);
        v.LanguageObject()->SetLanguageStrings(kLanguage);
        // Loaded without a user, file name or geometry, unlike the fixture's open().
        ASSERT_EQ(v.LoadImage(QStringLiteral("/f"), QStringLiteral("1")), 1);
        SCOPED_TRACE(c.total);
        EXPECT_EQ(v.views().txtTotPages->text(), c.total);
        EXPECT_EQ(v.views().txtCurPage->text(), "1");
        EXPECT_EQ(v.views().MainToolbar->button("NextPage").enabled(), c.next);
        // PrevPage is off on the first page in every case; only Next depends on the document.
        EXPECT_FALSE(v.views().MainToolbar->button("PrevPage").enabled());
        EXPECT_EQ(v.menus().item("mnuNextPage").enabled(), !c.single);
        EXPECT_EQ(v.menus().item("mnuPreviousPage").enabled(), !c.single);
        EXPECT_EQ(v.views().txtCurPage->isEnabled(), !c.single);
    }
}

// Layers and its menu item follow hasLayers; Xrefs and its menu item come on with either a font
// path or an xref path.
TEST_F(Viewer, LayersAndReferenceCommandsFollowTheDocument) {
    struct Case {
        bool layers;
        QStringList fonts, xrefs;
        bool layersOn, xrefsOn;
    } cases[] = {
        {false, {}, {}, false, false},
        {true, {"/fonts/a.ttf"}, {}, true, true},
        {true, {}, {"/x/ref.dwg"}, true, true},
    };
    for (const Case& c : cases) {
        auto e = std::make_shared<FakeEngine>();
        e->script.hasLayers = c.layers;
        e->script.fontPaths = c.fonts;
        e->script.xrefPaths = c.xrefs;
        ViewerCtrl v(e);
        ASSERT_EQ(v.LoadImage(QStringLiteral("/f"), QStringLiteral("1")), 1);
        EXPECT_EQ(v.views().MainToolbar->button("Layers").enabled(), c.layersOn);
        EXPECT_EQ(v.menus().item("mnuLayerInfo").enabled(), c.layersOn);
        EXPECT_EQ(v.views().MainToolbar->button("Xrefs").enabled(), c.xrefsOn);
        EXPECT_EQ(v.menus().item("mnuXrefInfo").enabled(), c.xrefsOn);
    }
}

// Each source, namely the control itself, the redline layer, a markup in the collection and the
// safety query, must add exactly one XML to errors. The spy, bound by the string signature, must
// see the same list.
TEST_F(Viewer, ErrorsReachTheHostOnceEachWithTheirOwnNumberAndText) {
    // A host binds the signal by name; it is the errors' only route.
    QSignalSpy host(ctrl, SIGNAL(RaiseError(QString)));
    // Collects the first argument of each caught signal, in order, to compare with errors.
    const auto seamOf = [&host] {
        QStringList texts;
        for (const QList<QVariant>& call : host)
            texts << call.value(0).toString();
        return texts;
    };
    // The control's own trap.
    ctrl->setFileInfo(QStringLiteral("Colour"), QStringLiteral("red"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errorOf(errors[0]),
              qMakePair(438, QStringLiteral("Object doesn't support this property or method")));
    // The layer's, unchanged.
    ctrl->views().RedLine->SetTraceRect(-32768, 0, 1, 0);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errorOf(errors[1]).first, 6);
    // The markups', through the collection.
    auto markup = ctrl->markups().Add(std::make_shared<cls_MarkUp>());
    // A markup added to the collection reports through it to the control's RaiseError, keeping its
    // own number and text.
    markup->reportError(13, QStringLiteral("Type mismatch"));
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errorOf(errors[2]), qMakePair(13, QStringLiteral("Type mismatch")));
    EXPECT_EQ(seamOf(), errors);
    // The safety answers report through the trap and succeed.
    uint32_t supported = 0, enabled = 0;
    // A freshly made UUID stands for an interface the control does not know.
    EXPECT_EQ(ctrl->GetInterfaceSafetyOptions(QUuid::createUuid(), supported, enabled), S_OK);
    ASSERT_EQ(errors.size(), 4);
    EXPECT_EQ(errorOf(errors[3]).first, E_NOINTERFACE);
}

// Without the right, EnableRedlining leaves every redline button off while Print stays on; once
// the right is granted, EnableRedlining turns the redline menus back on.
TEST_F(Viewer, ShowWithoutTheRedlineRightDisablesTheRedlineCommands) {
    ASSERT_EQ(open(), 1);
    ctrl->setCanRedline(false);
    window.show();
    const char* const buttons[] = {"Refresh", "SaveRedlines", "Red", "EditRedlines",
                                   "RedlineUsers"};
    const char* const menus[] = {"mnuDraw", "mnuShowRedlineUsers", "mnuSelect", "mnuRefresh",
                                 "mnuSave"};
    for (const char* key : buttons)
        EXPECT_FALSE(buttonEnabled(key)) << key;
    for (const char* name : menus)
        EXPECT_FALSE(menuEnabled(name)) << name;
    // With the right still off, this changes none of the five buttons.
    ctrl->EnableRedlining();
    for (const char* key : buttons)
        EXPECT_FALSE(buttonEnabled(key)) << key;
    EXPECT_TRUE(buttonEnabled("Print"));

    ctrl->setCanRedline(true);
    ctrl->EnableRedlining();
    for (const char* name : menus)
        EXPECT_TRUE(menuEnabled(name)) << name;
}

// Paints a generated one-page PDF with its red square and finds the square. It then lays two line
// markups in page coordinates: the visible one must paint over the page and the hidden one must
// leave the page showing. Painting must not change the box's fore colour. With the select tool,
// handles appear only once the markups are selected.
TEST(ViewerPaint, ThePageThenTheVisibleMarkups) {
    qtApp();
    FakeForms forms;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("one.pdf"));
    ASSERT_TRUE(docfixtures::writePdf(file, {QSizeF(400, 300)}));
    ViewerCtrl ctrl;
    ctrl.setGeometryTwips(0, 0, 12000, 9000);
    ASSERT_EQ(ctrl.LoadImage(file, QStringLiteral("1")), 1);
    cls_Viewer& view = *ctrl.clsViewer();
    PagePicture& picture = *ctrl.views().Viewer;
    PictureBox& box = picture.box();
    picture.Refresh();
    const QImage page = box.image().copy();
    // The top left of the page's red square, as drawn.
    int redX = -1, redY = -1;
    for (int y = 0; y < page.height() && redX < 0; ++y)
        for (int x = 0; x < page.width() && redX < 0; ++x)
            if (page.pixelColor(x, y) == QColor(Qt::red))
                redX = x + 5, redY = y + 5;
    ASSERT_GE(redX, 0) << "the page's red square is drawn";
    // A markup across the square, another (hidden) just under it.
    const auto line = [&](uint32_t colour, int y, bool hidden) {
        auto m = std::make_shared<cls_MarkUp>();
        m->setMarkUpType(MarkUpTypes::Line);
        // Markup coordinates are stored relative to the view's current left and top, with FileLeft
        // and FileTop recording that offset. Subtracting here makes the line land on screen from
        // redX - 2 to redX + 40.
        m->setX1(redX - 2 - view.CurrentLeft());
        m->setY1(y - view.CurrentTop());
        m->setX2(redX + 40 - view.CurrentLeft());
        m->setY2(y - view.CurrentTop());
        m->setLineWidth(1);
        m->setLineColour(colour);
        m->setPage(1);
        m->setZoomLevel(1);
        m->setFileLeft(view.CurrentLeft());
        m->setFileTop(view.CurrentTop());
        m->setHidden(hidden);
        return m;
    };
    // Colours are in the RGB() macro's order with red in the low byte, so 0xFF0000 paints blue.
    ctrl.markups().Add(line(0xFF0000, redY, false));    // blue
    ctrl.markups().Add(line(0x00FF00, redY + 3, true)); // green, hidden
    // Set before the refresh to check that painting the markups leaves the box's pen colour as it
    // was.
    box.setForeColor(0x123456);
    picture.Refresh();
    EXPECT_EQ(box.image().pixelColor(redX, redY), QColor(Qt::blue)); // over the page
    // Under the hidden green line the page's red square still shows.
    EXPECT_EQ(box.image().pixelColor(redX, redY + 3), QColor(Qt::red));
    EXPECT_EQ(box.ForeColor(), 0x123456u);
    // With the select tool only a selected markup shows its handles; the hidden one none.
    const QImage before = box.image().copy();
    ctrl.tools().setTool(ToolState::SelectRedlines);
    picture.Refresh();
    // This point lies 5 pixels past the line's right end and 2 above it, where a handle of the
    // visible line would fall; it must not change until the markups are selected.
    EXPECT_EQ(box.image().pixelColor(redX + 45, redY - 2), before.pixelColor(redX + 45, redY - 2));
    // Item is 1-based, running up to Count inclusive.
    for (int i = 1; i <= ctrl.markups().Count(); ++i)
        ctrl.markups().Item(i)->setSelected(true);
    picture.Refresh();
    EXPECT_NE(box.image().pixelColor(redX + 45, redY - 2), before.pixelColor(redX + 45, redY - 2));
    // The hidden line is selected too, yet the same spot near its end stays unchanged.
    EXPECT_EQ(box.image().pixelColor(redX + 45, redY + 7), before.pixelColor(redX + 45, redY + 7));
}

// The toolbar must match the design: 26 buttons in order, with separators at positions 6, 8, 14,
// 18 and 23, and two keyless buttons at 11 and 12 that are not separators. Hand, Zoom and Red are
// check buttons. The test also checks the starting width 3 and red colour, and 48 tool pictures
// that each have at least one non-transparent pixel.
TEST_F(Viewer, CreationBuildsTheWindowOfTheDesign) {
    const QList<ToolButton*> buttons = bar().buttons();
    ASSERT_EQ(buttons.size(), 26);
    const QStringList keys{"Refresh",
                           "SaveRedlines",
                           "Print",
                           "PrintVisible",
                           "PrintWithRedLines",
                           "",
                           "BGColour",
                           "",
                           "PrevPage",
                           "CurrentPage",
                           "",
                           "",
                           "NextPage",
                           "",
                           "Hand",
                           "Zoom",
                           "Rotate",
                           "",
                           "Xrefs",
                           "Layers",
                           "Info",
                           "About",
                           "",
                           "RedlineUsers",
                           "EditRedlines",
                           "Red"};
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(buttons[i]->key(), keys[i]) << i + 1;
        const bool separator = QList<int>{6, 8, 14, 18, 23}.contains(i + 1);
        EXPECT_EQ(buttons[i]->style() == ToolButton::Style::Separator, separator) << i + 1;
        const bool check = keys[i] == "Hand" || keys[i] == "Zoom" || keys[i] == "Red";
        EXPECT_EQ(buttons[i]->style() == ToolButton::Style::Check, check) << i + 1;
    }
    EXPECT_EQ(bar().button("PrevPage").imageKey(), "previouspage");
    // Width 3 is the starting one: its menu item is checked, and the layer and the pen sample
    // agree.
    EXPECT_TRUE(ctrl->menus().item("mnuThick(3)").checked());
    EXPECT_FALSE(ctrl->menus().item("mnuThick(2)").checked());
    EXPECT_EQ(ctrl->views().txtColour->palette().color(QPalette::Disabled, QPalette::Base),
              QColor(Qt::red));
    IRedlineLayer* layer = ctrl->views().RedLine;
    EXPECT_EQ(layer->LineStyle(), 1);
    EXPECT_EQ(layer->LineWidth(), 3);
    // 255 is pure red in RGB() order, matching the red shown in txtColour.
    EXPECT_EQ(layer->LineColour(), 255u);
    EXPECT_FALSE(ctrl->NeedToSave());
    EXPECT_TRUE(ctrl->views().SubToolbar->isHidden());
    // The keys must also come in the order toolImageKeys() gives.
    EXPECT_EQ(toolImages(*ctrl).keys(), toolImageKeys());
    EXPECT_EQ(toolImages(*ctrl).count(), 48);
    for (const QString& key : toolImages(*ctrl).keys()) {
        const QImage image = toolImages(*ctrl).image(key).toImage();
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << qPrintable(key);
    }
    // The seven rows of widths, and the sample at the current width.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(ctrl->parts().pen->LineWidthRow(i).BorderWidth, i);
    EXPECT_EQ(ctrl->parts().pen->SelLineWidth().BorderWidth, 3);
    // The drop-down is exactly seven label rows high and row 7 starts six rows down, so the rows
    // are stacked with no gap.
    EXPECT_EQ(ctrl->views().imgLineWidthDrop->height(),
              7 * ctrl->views().lblLineWidth[0]->height());
    EXPECT_EQ(ctrl->views().lblLineWidth[6]->y(), 6 * ctrl->views().lblLineWidth[0]->height());
}

// A second window takes the tool pictures the first one read from the theme: the same pictures,
// not looked up again.
TEST_F(Viewer, LaterWindowsShareTheToolPictures) {
    QWidget other;
    auto* second = new ViewerCtrl(engine, &other);
    // Equal cacheKey values mean both lists hold the same pixmap data rather than equal copies.
    ASSERT_EQ(toolImages(*second).keys(), toolImages(*ctrl).keys());
    for (const QString& key : toolImages(*ctrl).keys())
        EXPECT_EQ(toolImages(*second).image(key).cacheKey(),
                  toolImages(*ctrl).image(key).cacheKey())
            << qPrintable(key);
    // The colour button's icon must render the same in both controls as well.
    EXPECT_EQ(second->views().cmdColour->icon().pixmap(12, 12).toImage(),
              ctrl->views().cmdColour->icon().pixmap(12, 12).toImage());
}

// Captions and tips come from the language at show time, a key missing from the language shows as
// itself, and the redline layer takes focus. A control shown before any SetLanguageStrings gets
// empty captions and tips.
TEST_F(Viewer, ShowSetsCaptionsAndTipsFromTheLanguage) {
    window.show();
    EXPECT_EQ(ctrl->menus().item("mnuZoomWindow").caption(), "Zoom to a window");
    EXPECT_EQ(ctrl->menus().item("mnuZoomIn").caption(), "Zoom in");
    EXPECT_EQ(ctrl->menus().item("mnuPan").caption(), "DM.Pan"); // missing: the key itself
    EXPECT_EQ(bar().button("Hand").toolTipText(), "Pan as you drag");
    EXPECT_EQ(window.focusWidget(), ctrl->views().RedLine);
    // Before any language every caption is empty.
    ViewerCtrl fresh(engine);
    fresh.show();
    EXPECT_EQ(fresh.menus().item("mnuPan").caption(), "");
    EXPECT_EQ(fresh.views().MainToolbar->button("Red").toolTipText(), "");
}

// A resize puts the tool back to 0, unchecks Hand and restores the default pointer. It then lays
// out the scroll bars one pixel past the page picture's edges and as long as it, puts the grip in
// the bottom-right corner and makes the redline layer cover the page exactly.
TEST_F(Viewer, ResizeLaysOutAndResetsTheTool) {
    window.show();
    ctrl->tools().setTool(ToolState::Line);
    bar().clickButton("Hand");
    ASSERT_TRUE(bar().button("Hand").value());
    // 12000 x 9000 twips at 15 a pixel is 800 x 600, hence the width of 800 and the corner at
    // (799, 599).
    ctrl->setGeometryTwips(0, 0, 12000, 9000);
    // Processing events lets any layout posted by the resize run before the geometry is read.
    QCoreApplication::processEvents();
    const ViewerCtrl::Views& v = ctrl->views();
    EXPECT_EQ(ctrl->tools().tool(), 0);
    EXPECT_FALSE(bar().button("Hand").value());
    EXPECT_EQ(mousePointer(v.Viewer), MousePointer::Default);
    EXPECT_EQ(v.HScroll->geometry().topLeft(), v.Viewer->geometry().bottomLeft() + QPoint(0, 1));
    EXPECT_EQ(v.HScroll->width(), v.Viewer->width());
    EXPECT_EQ(v.VScroll->geometry().topLeft(), v.Viewer->geometry().topRight() + QPoint(1, 0));
    EXPECT_EQ(v.VScroll->height(), v.Viewer->height());
    EXPECT_EQ(v.Viewer->width() + v.VScroll->width(), 800);
    EXPECT_EQ(v.CornerImage->geometry().bottomRight(), QPoint(799, 599));
    EXPECT_EQ(v.RedLine->geometry(), QRect(0, 0, v.Viewer->width(), v.Viewer->height()));

    // Too small for the toolbar and the scroll bar: the page keeps its size; the rest follows.
    const QSize kept = v.Viewer->size();
    // 200 x 300 twips is 13 x 20 pixels after integer division, so the grip's corner must be at
    // (12, 19).
    ctrl->setGeometryTwips(0, 0, 200, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.Viewer->size(), kept);
    EXPECT_EQ(v.HScroll->y(), v.Viewer->geometry().bottom() + 1);
    EXPECT_EQ(v.CornerImage->geometry().bottomRight(), QPoint(200 / 15 - 1, 300 / 15 - 1));
    // Larger than the old fixed layer: the layer still covers the page.
    ctrl->setGeometryTwips(0, 0, 40000, 36000);
    QCoreApplication::processEvents();
    EXPECT_GT(v.Viewer->width(), 1935);
    EXPECT_EQ(v.RedLine->geometry(), QRect(0, 0, v.Viewer->width(), v.Viewer->height()));
}

// Only a move with the left button alone asks the host to grow; a move with the right button, or
// with both, asks nothing. The pixel position (8, 6) reaches the host multiplied by 15, as (120,
// 90) in twips.
TEST_F(Viewer, GripAsksTheHostToGrowOnlyWithTheLeftButton) {
    window.show();
    QList<QPointF> asks;
    QObject::connect(ctrl, &ViewerCtrl::ResizeWindow,
                     [&](float x, float y) { asks << QPointF(x, y); });
    CornerGrip* grip = ctrl->views().CornerImage;
    const auto move = [&](Qt::MouseButtons held) {
        // A move event carries no button of its own, only the buttons held, as a real drag does.
        QMouseEvent e(QEvent::MouseMove, QPointF(8, 6), grip->mapToGlobal(QPointF(8, 6)),
                      Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(grip, &e);
    };
    move(Qt::LeftButton);
    move(Qt::RightButton);
    move(Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(asks, QList<QPointF>({QPointF(120, 90)}));
    EXPECT_EQ(grip->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(mousePointer(grip), MousePointer::SizeNWSE);

    // A move over the control's own surface closes the drop-down tool bar.
    ctrl->views().SubToolbar->show();
    QMouseEvent over(QEvent::MouseMove, QPointF(700, 5), ctrl->mapToGlobal(QPointF(700, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ctrl, &over);
    EXPECT_TRUE(ctrl->views().SubToolbar->isHidden());
}

// A second LoadImage replaces the viewer object, and the engine log must show the old document
// closed before the single new Open.
TEST_F(Viewer, SecondLoadOpensInANewWrapper) {
    ASSERT_EQ(open(), 1);
    const cls_Viewer* first = ctrl->clsViewer();
    engine->log.clear();
    ASSERT_EQ(open(QStringLiteral("/cache/other.pdf")), 1);
    EXPECT_NE(ctrl->clsViewer(), first);
    // indexOf with a plain string needs an exact entry "Close"; with a QRegularExpression the
    // whole entry must match, hence the .* on both sides of Open.
    const qsizetype closed = engine->log.indexOf("Close");
    ASSERT_GE(closed, 0);
    EXPECT_EQ(engine->log.filter("Open ").size(), 1);
    EXPECT_LT(closed, engine->log.indexOf(QRegularExpression(".*Open .*")));
}

// The print capture stays inside the control: hosts cannot hand it pictures to wrap.
TEST_F(Viewer, NoHostMemberWrapsPictures) {
    // indexOfMethod answers -1 when no method of that signature is registered in the meta-object.
    EXPECT_LT(ctrl->metaObject()->indexOfMethod("CreateBitmapPicture(QImage)"), 0);
}

// Dark ink: what shows on a light page.
bool darkInk(QRgb px) {
    // Alpha must be at least 200 and gray under 100: an opaque (60, 60, 60) pixel counts, while
    // black at alpha 128 does not.
    return qAlpha(px) >= 200 && qGray(px) < 100;
}

// Each page tool pointer must be a bitmap cursor with its picture's hot spot, 32 x 32, more than a
// third transparent, with over 20 pixels standing out on white and on black. The test then checks
// where each hot spot sits, that HandUpCursor is a stock cursor, and that an unknown key throws
// VbError.
TEST_F(Viewer, ToolCursors) {
    const ImageList& images = toolImages(*ctrl);
    for (const char* key : {"HandOpenCursor", "HandClosedCursor", "ZoomInCursor", "ZoomOutCursor",
                            "ZoomRealtimeCursor", "ZoomWindowCursor", "Pencil"}) {
        SCOPED_TRACE(key);
        const auto pointer = pagePointerPicture(QString::fromLatin1(key));
        ASSERT_TRUE(pointer);
        const QCursor cursor = toolCursor(images, QString::fromLatin1(key));
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), pointer->hotSpot);
        const QImage img = pointer->picture.toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(32, 32));

        // Transparent around the shape; on a white and on a black page alike, a good part of
        // the picture stands out from the page.
        int clear = 0, onWhite = 0, onBlack = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb px = img.pixel(x, y);
                const int a = qAlpha(px), g = qGray(px);
                clear += a == 0;
                // Blends the gray over white and counts the pixel when it darkens the page by more
                // than half: opaque black gives 255 - 0 = 255 and counts, while a fully
                // transparent pixel gives 255 - 255 = 0.
                onWhite += (255 - (g * a + 255 * (255 - a)) / 255) > 128;
                // Over black the blend is just g * a / 255, so opaque white gives 255 and counts.
                onBlack += (g * a / 255) > 128;
            }
        EXPECT_GT(clear, 32 * 32 / 3);
        EXPECT_GT(onWhite, 20);
        EXPECT_GT(onBlack, 20);
    }

    // Where each hot spot lies in its picture.
    const auto pointer = [](const char* key) {
        const auto p = pagePointerPicture(QString::fromLatin1(key));
        return std::pair(p->picture.toImage().convertToFormat(QImage::Format_ARGB32), p->hotSpot);
    };
    for (const char* key : {"HandOpenCursor", "HandClosedCursor"}) {
        const auto [img, hot] = pointer(key);
        EXPECT_EQ(hot, QPoint(16, 16)) << key;
    }
    for (const char* key :
         {"ZoomInCursor", "ZoomOutCursor", "ZoomRealtimeCursor", "ZoomWindowCursor"}) {
        // The lens's ring is as far from the hot spot to the left as to the right, and above
        // as below.
        const auto [img, hot] = pointer(key);
        // Starting values outside 0..31, so any ink found replaces them.
        int left = 99, right = -1, top = 99, bottom = -1;
        for (int i = 0; i < 32; ++i) {
            if (darkInk(img.pixel(i, hot.y()))) {
                left = std::min(left, i);
                right = std::max(right, i);
            }
            if (darkInk(img.pixel(hot.x(), i))) {
                top = std::min(top, i);
                bottom = std::max(bottom, i);
            }
        }
        // With a hot spot x of 15, ink from 8 to 23 gives distances of 7 and 8, which passes.
        EXPECT_LE(std::abs((hot.x() - left) - (right - hot.x())), 1) << key;
        EXPECT_LE(std::abs((hot.y() - top) - (bottom - hot.y())), 1) << key;
        // The ring must also lie at least 6 pixels left of the hot spot, so a lens shrunk to a dot
        // fails.
        EXPECT_GE(hot.x() - left, 6) << key;
    }
    {
        // The pencil's tip: ink there, and none further towards the bottom left.
        const auto [img, hot] = pointer("Pencil");
        EXPECT_TRUE(darkInk(img.pixel(hot)));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (darkInk(img.pixel(x, y))) {
                    // x - y grows towards the top right, so every ink pixel must lie on or above
                    // the tip's diagonal, with one pixel of slack. For a tip at (2, 29), say, ink
                    // at (1, 29) gives -28 and passes, while ink at (0, 29) gives -29 and fails.
                    EXPECT_GE(x - y, hot.x() - hot.y() - 1) << x << "," << y;
                }
    }

    // HandUpCursor has no picture of its own and maps to Qt's size-all cursor; a key that is
    // neither kind throws VbError.
    EXPECT_FALSE(pagePointerPicture("HandUpCursor"));
    EXPECT_EQ(toolCursor(images, "HandUpCursor").shape(), Qt::SizeAllCursor);
    EXPECT_THROW(toolCursor(images, "NoSuchCursor"), VbError);
}

// The window as a user sees it, offscreen at a fixed size, with the two-page PDF open; the
// picture is kept in the build folder for a look.
TEST(ViewerScreenshot, PageFittedAndCentredWithToolbarScrollBarsAndGrip) {
    qtApp();
    FakeForms forms;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(docfixtures::writePdf(file, {QSizeF(400, 300), QSizeF(400, 300)}));
    QWidget window;
    window.resize(800, 600);
    ViewerCtrl* ctrl = new ViewerCtrl(realEngine(), &window);
    ctrl->LanguageObject()->SetLanguageStrings(kLanguage);
    // 800 * 15 by 600 * 15 twips fills the 800 x 600 window.
    ctrl->setGeometryTwips(0, 0, 800 * 15, 600 * 15);
    ASSERT_EQ(ctrl->LoadImage(file, QStringLiteral("1")), 1);
    ctrl->setCanRedline(true);
    window.show();
    QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();
    shot.save(QStringLiteral(DOCSTORE_BINARY_DIR "/viewer-screenshot.png"));

    // 26 buttons, each with a picture.
    const ViewerCtrl::Views& v = ctrl->views();
    int pictures = 0;
    // Each keyed button's widget is found by its object name; keyless ones are not counted, since
    // findChild with an empty name matches any QToolButton.
    for (ToolButton* b : v.MainToolbar->buttons())
        if (auto* w = v.MainToolbar->findChild<QToolButton*>(b->key()); w && !b->key().isEmpty())
            pictures += w->icon().isNull() ? 0 : 1;
    EXPECT_EQ(v.MainToolbar->buttons().size(), 26);
    // 26 buttons less the seven with empty keys, that is the five separators and the two blank
    // buttons at 11 and 12, leaves 19.
    EXPECT_EQ(pictures, 19); // every keyed button but the separators

    // The page fitted to the picture and centred: a 400 x 300 pt page, the red square
    // (100,100)-(150,150) pt where the fit puts it.
    const QRect page = v.Viewer->geometry();
    // A page wider than high fits by width, and is never enlarged.
    const double s = page.width() < 400 ? page.width() / 400.0 : 1.0;
    const QPointF centre = QRectF(page).center();
    // The square's centre (125, 125) pt is offset from the page centre (200, 150) pt, scaled; at s
    // = 1 that is 75 pixels left of and 25 above the picture's centre.
    const QPointF square = centre + QPointF((125 - 200) * s, (125 - 150) * s);
    EXPECT_EQ(shot.pixelColor(square.toPoint()), QColor(Qt::red));
    // (90, 90) pt lies outside the square, which starts at 100, so the white page shows there.
    const QPointF outside = centre + QPointF((90 - 200) * s, (90 - 150) * s);
    EXPECT_EQ(shot.pixelColor(outside.toPoint()), QColor(Qt::white));
    // Scroll bars along the page picture, the grip in the corner.
    EXPECT_EQ(v.HScroll->geometry().top(), page.bottom() + 1);
    EXPECT_EQ(v.VScroll->geometry().left(), page.right() + 1);
    EXPECT_EQ(v.CornerImage->geometry().bottomRight(), QPoint(799, 599));
    EXPECT_FALSE(v.CornerImage->pixmap().isNull());
}

// What a user sees on opening each kind of fixture through the real engine.
TEST(ViewerRealEngine, FixturesOpenWithTheirBackgroundsAndCommands) {
    qtApp();
    FakeForms forms;
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::function<bool(const QString&)> write;
        uint32_t back;
        const char* total;
        bool next, layers, xrefs;
    } cases[] = {
        {"two.pdf",
         [](const QString& p) {
             return docfixtures::writePdf(p, {QSizeF(400, 300), QSizeF(400, 300)});
         },
         0xFFFFFF, "of 2", true, false, false},
        {"page.png", [](const QString& p) { return docfixtures::writePng(p, 200, 100); }, 0, "of 1",
         false, false, false},
        {"layers.pdf", [](const QString& p) { return docfixtures::writeLayersPdf(p); }, 0xFFFFFF,
         "of 1", false, true, false},
        {"helvetica.pdf", docfixtures::writeHelveticaPdf, 0xFFFFFF, "of 1", false, false, true},
        {"plan.dxf", docfixtures::writeDxf, 0xFFFFFF, "of 1", false, true, false},
        // An external reference block: the drawing's reference lists under Xrefs.
        {"site.dxf",
         [](const QString& p) {
             QFile f(p);
             // write returns the number of bytes written or -1, so > 0 means the text went out.
             return f.open(QIODevice::WriteOnly) &&
                    f.write(
                        QByteArray("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nTB\n70\n4\n10\n0\n20"
                                   "\n0\n1\nTitle Block.dxf\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2"
                                   "\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n9\n21\n9\n0"
                                   "\nENDSEC\n0\nEOF\n")) > 0;
         },
         0xFFFFFF, "of 1", false, false, true},
        {"sheet.cal", [](const QString& p) { return docfixtures::writeCals(p, 64, 48); },
         RGB(200, 200, 200), "of 1", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.write(file));
        ViewerCtrl ctrl;
        ctrl.LanguageObject()->SetLanguageStrings(kLanguage);
        ctrl.setGeometryTwips(0, 0, 9000, 6000);
        ASSERT_EQ(ctrl.LoadImage(file, QStringLiteral("1")), 1);
        const ViewerCtrl::Views& v = ctrl.views();
        EXPECT_EQ(v.Viewer->BackColor(), c.back);
        EXPECT_EQ(v.txtTotPages->text(), c.total);
        EXPECT_EQ(v.MainToolbar->button("NextPage").enabled(), c.next);
        EXPECT_FALSE(v.MainToolbar->button("PrevPage").enabled());
        EXPECT_EQ(v.MainToolbar->button("Layers").enabled(), c.layers);
        EXPECT_EQ(v.MainToolbar->button("Xrefs").enabled(), c.xrefs);
        // CALS sheets open turned a quarter, with redlining left as the right allows.
        EXPECT_EQ(ctrl.clsViewer()->CurrentRotation(), c.back == RGB(200, 200, 200) ? 90 : 0);
    }
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
}

// A font first used on a later page: the page shows with the command off, and the command comes
// on when the engine's background pass reports the font.
TEST(ViewerRealEngine, ReferenceCommandComesOnWhenALaterPagesFontIsFound) {
    qtApp();
    FakeForms forms;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("later.pdf"));
    ASSERT_TRUE(docfixtures::writeLaterFontPdf(file, 40, 30));
    ViewerCtrl ctrl;
    ctrl.LanguageObject()->SetLanguageStrings(kLanguage);
    ctrl.setGeometryTwips(0, 0, 9000, 6000);
    ASSERT_EQ(ctrl.LoadImage(file, QStringLiteral("1")), 1);
    const ViewerCtrl::Views& v = ctrl.views();
    EXPECT_FALSE(v.MainToolbar->button("Xrefs").enabled());
    QElapsedTimer waited;
    waited.start();
    // The 10000 ms cap keeps a report that never comes from hanging the test; the check after the
    // loop then fails instead.
    while (!v.MainToolbar->button("Xrefs").enabled() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(v.MainToolbar->button("Xrefs").enabled());
    // FontPaths is an optional, so it must be set before its size is read.
    ASSERT_TRUE(ctrl.clsViewer()->FontPaths());
    EXPECT_EQ(ctrl.clsViewer()->FontPaths()->size(), 1);
}

} // namespace
} // namespace test_viewer_control
