// The engine wrapper over the scriptable fake engine: its numbers and the calls it makes.
#include "platform/gdi/recordingcanvas.h"
#include "support/fakeengine.h"
#include "viewer/model/cls_viewer.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace test_viewer {
namespace {

// The wrapper with an ear for the reports that otherwise reach nobody.
class SpyViewer : public cls_Viewer {
public:
    using cls_Viewer::cls_Viewer;
    // Error numbers from the wrapper's reports, in the order they arrive; tests read the last one
    // after an action.
    QList<int> numbers;

protected:
    void oErr_RaiseError(const QString& sXML) override {
        // Takes the first <Number> value from the report XML. A report without one appends 0,
        // since an empty capture converts to 0.
        static const QRegularExpression re(QStringLiteral("<Number>(-?\\d+)</Number>"));
        numbers << re.match(sXML).captured(1).toInt();
    }
};

struct Fixture {
    // Shared with the viewer, so a test can keep scripting the engine and reading its log after
    // the viewer has it.
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    // Most expected numbers below come from this 800 x 600 size: a 2000 x 1000 page fits at
    // min(800/2000, 600/1000) = 0.4.
    RecordingCanvas surface{800, 600};
    std::unique_ptr<SpyViewer> viewer;

    Fixture() {
        viewer = std::make_unique<SpyViewer>(engine);
        // Set before any open, because the fit scale and the centre are worked out from this
        // surface.
        viewer->setDrawingSurface(&surface);
    }
    int32_t open() {
        // Cleared first, so that after open the log holds only the calls this open made.
        engine->log.clear();
        // The second argument true also collects font paths; a later test shows false leaves them
        // empty.
        return viewer->OpenFile(QStringLiteral("a.pdf"), true);
    }
    QStringList mainView() const { return engine->linesOf(QStringLiteral("view1 ")); }
    // The main view's calls of the last ApplyView (from its last Begin).
    QStringList lastApply() const {
        const QStringList all = mainView();
        // The apply sequence starts at "Begin 2", and the last one is the view now on screen.
        return all.mid(all.lastIndexOf(QStringLiteral("Begin 2")));
    }
};

TEST(Viewer, OpenFitsAndCentresTheFirstPage) {
    Fixture f;
    ASSERT_EQ(f.open(), 1);
    cls_Viewer& v = *f.viewer;
    // The default page is 2000 x 1000, so its centre is (1000, 500).
    EXPECT_EQ(v.ImageCentreX(), 1000);
    EXPECT_EQ(v.ImageCentreY(), 500);
    EXPECT_EQ(v.ImageWidth(), 2000);
    EXPECT_EQ(v.ImageHeight(), 1000);
    EXPECT_DOUBLE_EQ(v.GetNoZoomScalarForViewer(), 0.4);
    EXPECT_DOUBLE_EQ(v.CurrentZoomLevel(), 1);
    // The centre of the 800 x 600 surface.
    EXPECT_EQ(v.CurrentCentreX(), 400);
    EXPECT_EQ(v.CurrentCentreY(), 300);
    EXPECT_EQ(v.FilterName(), QLatin1String("EngFilterPDF"));
    EXPECT_EQ(v.DocumentType(), 2);
    EXPECT_EQ(v.CurrentPage(), 1);
    // The page centre goes to the origin, is scaled by the fit 0.4, and is then moved to the
    // surface centre (400, 300).
    EXPECT_EQ(f.lastApply(),
              (QStringList{"Begin 2", "Set HDC", "Set BackColor 16777215", "Translate -1000,-500,0",
                           "Scale 0.4,0.4,0.4", "Apply 1,0,0,1,0,0", "Translate 400,300,0"}));
    // 2000 x 0.4 = 800 and 1000 x 0.4 = 400 wide by high; centred vertically, the top is (600 -
    // 400) / 2 = 100.
    EXPECT_EQ(v.ZoomedWidth(), 800);
    EXPECT_EQ(v.ZoomedHeight(), 400);
    EXPECT_EQ(v.CurrentLeft(), 0);
    EXPECT_EQ(v.CurrentTop(), 100);
    EXPECT_FALSE(v.LayerCollection());
    EXPECT_TRUE(f.engine->log.contains(QStringLiteral("Set UseNativeFonts true 2")));
}

TEST(Viewer, MirrorsFollowTheCurrentPagesDirections) {
    // The two direction settings give the mirrors expected here: both false mirrors x, both true
    // mirrors y.
    for (auto [dx, dy, mirror] :
         {std::tuple{false, false, "Scale -1,1,1"}, std::tuple{true, true, "Scale 1,-1,1"}}) {
        Fixture f;
        f.engine->script.directionX = dx;
        f.engine->script.directionY = dy;
        ASSERT_EQ(f.open(), 1);
        const QStringList apply = f.lastApply();
        ASSERT_GE(apply.size(), 5);
        EXPECT_EQ(apply[3], QLatin1String("Translate -1000,-500,0"));
        // The mirror scale comes between the move to the origin and the fit scale.
        EXPECT_EQ(apply[4], QLatin1String(mirror));
        EXPECT_EQ(apply[5], QLatin1String("Scale 0.4,0.4,0.4"));
    }
}

TEST(Viewer, UnopenableAndPagelessDocuments) {
    Fixture f;
    f.engine->script.opens = false;
    // The engine refuses to open, so OpenFile returns 0 and no path lists are filled.
    EXPECT_EQ(f.open(), 0);
    EXPECT_TRUE(f.viewer->FontPaths()->isEmpty());
    EXPECT_TRUE(f.viewer->XrefPaths()->isEmpty());
    f.engine->log.clear();
    f.viewer->Draw();
    // With nothing open, Draw makes no engine call and raises no error report.
    EXPECT_TRUE(f.engine->log.isEmpty());
    EXPECT_TRUE(f.viewer->numbers.isEmpty());

    Fixture g;
    g.engine->script.hasPages = false;
    // A document the engine opens but that has no pages also makes OpenFile return 0.
    EXPECT_EQ(g.open(), 0);
    g.engine->log.clear();
    g.viewer->Draw();
    EXPECT_TRUE(g.engine->log.isEmpty());
    g.viewer->CloseFile();
    // CloseFile still sends Close after that failed open, because the engine did open the
    // document.
    EXPECT_TRUE(g.engine->log.contains(QStringLiteral("Close")));
}

TEST(Viewer, FitScale) {
    struct Case {
        int32_t docType;
        std::array<double, 4> box;
        int surfaceW, surfaceH;
        double fit;
    };
    // Worked: 1000 x 3000 in 800 x 600 gives 600/3000 = 0.2. 300 x 200 would fit at 2.67 but is
    // expected at 1. The last two rows differ only in document type, yet expect 0.05 and 0.0015.
    const Case cases[] = {
        {2, {0, 2000, 0, 1000}, 800, 600, 0.4},       {2, {0, 1000, 0, 3000}, 800, 600, 0.2},
        {2, {0, 300, 0, 200}, 800, 600, 1},           {6, {0, 1000, 0, 100000}, 800, 150, 0.05},
        {6, {0, 100000, 0, 1000}, 150, 600, 0.65535}, {2, {0, 1000, 0, 100000}, 800, 150, 0.0015},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.engine->script.docType = c.docType;
        f.engine->script.mediaBox = c.box;
        f.surface = RecordingCanvas(c.surfaceW, c.surfaceH);
        ASSERT_EQ(f.open(), 1);
        // The streamed box names the case that failed.
        EXPECT_DOUBLE_EQ(f.viewer->GetNoZoomScalarForViewer(), c.fit)
            << c.box[1] << "x" << c.box[3];
    }
}

TEST(Viewer, LayerRecordsInEnumerationOrder) {
    Fixture f;
    f.engine->script.hasLayers = true;
    f.engine->script.layers = {EngineLayer{"Walls", 255, true, true},
                               EngineLayer{"Notes", 0xFF0000, false, true}};
    ASSERT_EQ(f.open(), 1);
    auto layers = f.viewer->LayerCollection();
    ASSERT_TRUE(layers);
    ASSERT_EQ(layers->size(), 2);
    // Layer indices follow the engine's enumeration order from 0; CurrentState can differ from
    // DefaultState, as layer 1 shows.
    EXPECT_EQ(layers->at(0)->LayerIndex(), 0);
    EXPECT_EQ(layers->at(0)->LayerName(), QLatin1String("Walls"));
    EXPECT_EQ(layers->at(0)->Colour(), 255);
    EXPECT_TRUE(layers->at(0)->DefaultState());
    EXPECT_EQ(layers->at(1)->LayerIndex(), 1);
    EXPECT_EQ(layers->at(1)->Colour(), 0xFF0000);
    EXPECT_FALSE(layers->at(1)->DefaultState());
    EXPECT_TRUE(layers->at(1)->CurrentState());
    f.viewer->ShowLayer(1);
    f.viewer->HideLayer(0);
    // Each call forwards the index and the wanted visibility to the engine, in call order.
    EXPECT_EQ(f.engine->log.mid(f.engine->log.size() - 2),
              (QStringList{"Show 1 true", "Show 0 false"}));

    // Without a table: nothing, and ShowLayer fails quietly.
    Fixture g;
    ASSERT_EQ(g.open(), 1);
    // With no layer table, ShowLayer sends no Show call and reports error number 91.
    g.viewer->ShowLayer(0);
    EXPECT_FALSE(g.viewer->LayerCollection());
    EXPECT_FALSE(g.engine->log.last().startsWith(QLatin1String("Show")));
    ASSERT_FALSE(g.viewer->numbers.isEmpty());
    EXPECT_EQ(g.viewer->numbers.last(), 91);
}

TEST(Viewer, FontAndReferencePathsCollectedOnceEach) {
    Fixture f;
    f.engine->script.fontPaths = {"/fonts/a.ttf", "/fonts/a.ttf", "/fonts/A.ttf"};
    f.engine->script.xrefPaths = {"/x/ref.dgn"};
    ASSERT_EQ(f.open(), 1);
    // Duplicates collapse while case is kept: the two "/fonts/a.ttf" become one, and
    // "/fonts/A.ttf" stays separate.
    EXPECT_EQ(*f.viewer->FontPaths(), (QStringList{"/fonts/a.ttf", "/fonts/A.ttf"}));
    EXPECT_EQ(*f.viewer->XrefPaths(), QStringList{"/x/ref.dgn"});

    Fixture g;
    g.engine->script.fontPaths = {"/fonts/a.ttf"};
    g.engine->log.clear();
    // Opened without font collection (second argument false), so the scripted font path never
    // reaches the list.
    ASSERT_EQ(g.viewer->OpenFile(QStringLiteral("a.pdf"), false), 1);
    EXPECT_TRUE(g.viewer->FontPaths()->isEmpty());
}

TEST(Viewer, AFailingOpenStepLeavesItsValueAndTheRestRuns) {
    struct Case {
        const char* failing;
        std::function<void(cls_Viewer&)> check;
    };
    // Each case makes one named engine call fail during open; that step's value stays at its
    // default while the rest are still read.
    const Case cases[] = {
        {"Set", [](cls_Viewer& v) { EXPECT_EQ(v.ImageWidth(), 2000); }},
        {"FilterName",
         [](cls_Viewer& v) {
             EXPECT_TRUE(v.FilterName().isEmpty());
             EXPECT_EQ(v.DocumentType(), 2);
         }},
        {"DocType",
         [](cls_Viewer& v) {
             EXPECT_EQ(v.DocumentType(), 0);
             EXPECT_EQ(v.FilterName(), QLatin1String("EngFilterPDF"));
         }},
        {"MediaMaxX",
         [](cls_Viewer& v) {
             // Without MediaMaxX the width and the x centre stay 0, while the height, read
             // separately, is still 1000.
             EXPECT_EQ(v.ImageWidth(), 0);
             EXPECT_EQ(v.ImageCentreX(), 0);
             EXPECT_EQ(v.ImageHeight(), 1000);
         }},
        {"Layers", [](cls_Viewer& v) { EXPECT_FALSE(v.LayerCollection()); }},
        {"TotalNodes", [](cls_Viewer& v) { EXPECT_EQ(v.TotalPages(), 30); }},
        {"DirectionX", [](cls_Viewer& v) { EXPECT_EQ(v.CurrentPage(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Fixture f;
        f.engine->script.failing = {QString::fromLatin1(c.failing)};
        // No single failing step makes open fail, and the zoom and centre still come out as usual.
        EXPECT_EQ(f.open(), 1);
        EXPECT_DOUBLE_EQ(f.viewer->CurrentZoomLevel(), 1);
        EXPECT_EQ(f.viewer->CurrentCentreX(), 400);
        c.check(*f.viewer);
    }
}

TEST(Viewer, PageCountProbes) {
    {
        Fixture f;
        // For document type 3 the count is 1 without asking the engine for TotalNodes.
        f.engine->script.docType = 3;
        ASSERT_EQ(f.open(), 1);
        EXPECT_EQ(f.viewer->TotalPages(), 1);
        EXPECT_FALSE(f.engine->log.join(',').contains(QLatin1String("TotalNodes")));
    }
    {
        Fixture f;
        f.engine->script.pageCount = 7;
        ASSERT_EQ(f.open(), 1);
        EXPECT_EQ(f.viewer->TotalPages(), 7);
        EXPECT_FALSE(f.viewer->RunningTotalPages());
        // A count the engine gives is final and is asked for exactly once.
        EXPECT_EQ(f.engine->log.filter(QStringLiteral("TotalNodes")).size(), 1);
    }
    {
        Fixture f;
        f.engine->script.pageCount = 200;
        // An engine answering -1 makes the wrapper probe Items 1 to 29 and report 30 pages, marked
        // provisional.
        f.engine->script.totalNodes = {-1};
        ASSERT_EQ(f.open(), 1);
        EXPECT_EQ(f.viewer->TotalPages(), 30);
        EXPECT_TRUE(f.viewer->RunningTotalPages());
        QStringList items;
        for (int i = 1; i <= 29; ++i)
            items << QStringLiteral("Item %1").arg(i);
        EXPECT_EQ(f.engine->log.filter(QRegularExpression("^Item \\d")), items);
    }
    {
        Fixture f;
        // The script answers 0, 0, then 5; the first read after open gives 0 and the next gives 5,
        // so a zero count is asked for again.
        f.engine->script.totalNodes = {0, 0, 5};
        ASSERT_EQ(f.open(), 1);
        EXPECT_EQ(f.viewer->TotalPages(), 0);
        EXPECT_EQ(f.viewer->TotalPages(), 5);
    }
}

TEST(Viewer, PageMovesGrowAProvisionalCount) {
    Fixture f;
    f.engine->script.pageCount = 300;
    f.engine->script.totalNodes = {-1};
    ASSERT_EQ(f.open(), 1);
    cls_Viewer& v = *f.viewer;
    // Page 30 is the provisional end, so going there succeeds.
    EXPECT_TRUE(v.GoToPage(30));

    // Past the provisional end: one more page; the engine then says 31.
    f.engine->script.totalNodes = {31};
    f.engine->log.clear();
    // Moving past the provisional end fetches Item 31, and the engine's answer of 31 then settles
    // the count.
    v.NextPage();
    EXPECT_EQ(v.TotalPages(), 31);
    EXPECT_EQ(v.CurrentPage(), 31);
    EXPECT_FALSE(v.RunningTotalPages());
    EXPECT_TRUE(f.engine->log.contains(QStringLiteral("Item 31")));
    // At the settled last page NextPage stays put.
    v.NextPage();
    EXPECT_EQ(v.CurrentPage(), 31);

    Fixture g;
    g.engine->script.pageCount = 300;
    g.engine->script.totalNodes = {-1};
    ASSERT_EQ(g.open(), 1);
    g.engine->log.clear();
    // Asking for page 200 probes Items 30 to 130, 101 fetches, then stops. The count grows to 130,
    // stays provisional, and the viewer lands on page 130 while GoToPage reports failure.
    EXPECT_FALSE(g.viewer->GoToPage(200));
    QStringList items;
    for (int i = 30; i <= 129; ++i)
        items << QStringLiteral("Item %1").arg(i);
    items << QStringLiteral("Item 130");
    EXPECT_EQ(g.engine->log.filter(QRegularExpression("^Item \\d")), items);
    EXPECT_EQ(g.viewer->TotalPages(), 130);
    EXPECT_EQ(g.viewer->CurrentPage(), 130);
    EXPECT_TRUE(g.viewer->RunningTotalPages());
}

// Counts and page numbers beyond 16 bits do not wrap.
TEST(Viewer, PageCountsBeyondSixteenBits) {
    Fixture f;
    f.engine->script.pageCount = 40000;
    ASSERT_EQ(f.open(), 1);
    cls_Viewer& v = *f.viewer;
    EXPECT_EQ(v.TotalPages(), 40000);
    EXPECT_FALSE(v.RunningTotalPages());
    // Page numbers and counts above 32767 go through GoToPage, NextPage and PreviousPage
    // unchanged, with the last page still the limit.
    EXPECT_TRUE(v.GoToPage(39999));
    EXPECT_EQ(v.CurrentPage(), 39999);
    v.NextPage();
    EXPECT_EQ(v.CurrentPage(), 40000);
    v.NextPage();
    EXPECT_EQ(v.CurrentPage(), 40000);
    v.PreviousPage();
    EXPECT_EQ(v.CurrentPage(), 39999);
}

TEST(Viewer, PageMovesWithinAFinalCount) {
    Fixture f;
    f.engine->script.pageCount = 3;
    // Page 2 gets its own 500 x 500 box, which ImageWidth reflects once that page is current.
    f.engine->script.pageBoxes[2] = {0, 500, 0, 500};
    ASSERT_EQ(f.open(), 1);
    cls_Viewer& v = *f.viewer;
    // PreviousPage at page 1 stays there, and page 0 is refused.
    v.PreviousPage();
    EXPECT_EQ(v.CurrentPage(), 1);
    EXPECT_FALSE(v.GoToPage(0));
    EXPECT_EQ(v.CurrentPage(), 1);
    v.NextPage();
    EXPECT_EQ(v.CurrentPage(), 2);
    EXPECT_EQ(v.ImageWidth(), 500); // the current page's own box
    EXPECT_TRUE(v.GoToPage(3));
    v.NextPage();
    EXPECT_EQ(v.CurrentPage(), 3);
    EXPECT_FALSE(v.GoToPage(9));
    EXPECT_EQ(v.CurrentPage(), 3);
    v.PreviousPage();
    EXPECT_EQ(v.CurrentPage(), 2);

    // A failing fetch leaves the page.
    f.engine->script.failing = {QStringLiteral("Item 1")};
    EXPECT_FALSE(v.GoToPage(1));
    EXPECT_EQ(v.CurrentPage(), 2);
    f.engine->log.clear();
    v.Draw();
    EXPECT_TRUE(f.engine->log.contains(QStringLiteral("Draw 2 view1")));
}

TEST(Viewer, ZoomAndPan) {
    Fixture f;
    ASSERT_EQ(f.open(), 1);
    cls_Viewer& v = *f.viewer;
    // The zoom is capped at 500, and the scale applied becomes 0.4 x 500 = 200.
    v.ZoomIn(100000);
    EXPECT_DOUBLE_EQ(v.CurrentZoomLevel(), 500);
    EXPECT_TRUE(f.lastApply().contains(QStringLiteral("Scale 200,200,200")));

    Fixture z;
    ASSERT_EQ(z.open(), 1);
    cls_Viewer& w = *z.viewer;
    // Corners given as (110, 60, 10, 10) leave the zoom at 1. A 40000-wide window also leaves it
    // at 1 and reports error number 6.
    w.ZoomWindow(110, 60, 10, 10);
    EXPECT_DOUBLE_EQ(w.CurrentZoomLevel(), 1);
    w.ZoomWindow(0, 0, 40000, 10);
    EXPECT_DOUBLE_EQ(w.CurrentZoomLevel(), 1);
    EXPECT_EQ(z.viewer->numbers.last(), 6);
    // A 100 x 50 window zooms by min(800/100, 600/50) = 8. Its centre (60, 35) lies 340 and 265
    // pixels from the surface centre, so the centre becomes 400 + 340 x 8 = 3120 and 300 + 265 x 8
    // = 2420.
    w.ZoomWindow(10, 10, 110, 60);
    EXPECT_DOUBLE_EQ(w.CurrentZoomLevel(), 8);
    EXPECT_EQ(w.CurrentCentreX(), 3120);
    EXPECT_EQ(w.CurrentCentreY(), 2420);

    Fixture c;
    ASSERT_EQ(c.open(), 1);
    // The point lies 100 pixels right of the centre; zooming in by 1.1 moves the centre to 400 -
    // 100 x 1.1 = 290.
    c.viewer->CentreAndZoomInAtPoint(500, 300, 110);
    EXPECT_DOUBLE_EQ(c.viewer->CurrentZoomLevel(), 1.1);
    EXPECT_EQ(c.viewer->CurrentCentreX(), 290);
    c.viewer->ZoomAll();
    // Zooming out at the same point is expected to move the centre to 290 as well.
    c.viewer->CentreAndZoomOutAtPoint(500, 300, 110);
    EXPECT_NEAR(c.viewer->CurrentZoomLevel(), 1 / 1.1, 1e-12);
    EXPECT_EQ(c.viewer->CurrentCentreX(), 290);

    c.surface = RecordingCanvas(1000, 500);
    // On a 1000 x 500 surface ZoomAll expects a zoom of 500/600, the new height over the height
    // the fit used, with the centre at the new middle (500, 250).
    c.viewer->ZoomAll();
    EXPECT_DOUBLE_EQ(c.viewer->CurrentZoomLevel(), 500.0 / 600);
    EXPECT_EQ(c.viewer->CurrentCentreX(), 500);
    EXPECT_EQ(c.viewer->CurrentCentreY(), 250);
    // Pans move the centre by the given pixels: left subtracts from x, down adds to y.
    c.viewer->PanLeft(10);
    EXPECT_EQ(c.viewer->CurrentCentreX(), 490);
    c.viewer->PanDown(5);
    EXPECT_EQ(c.viewer->CurrentCentreY(), 255);

    Fixture p;
    ASSERT_EQ(p.open(), 1);
    // These arguments are expected to put the centre 200 pixels above the surface middle.
    p.viewer->NewPanDown(50, 100, 0);
    EXPECT_EQ(p.viewer->CurrentCentreY(), -200 + 300);
    // These arguments report error number 11 and leave the x centre where it was.
    p.viewer->NewPanRight(50, 100, 100);
    EXPECT_EQ(p.viewer->numbers.last(), 11);
    EXPECT_EQ(p.viewer->CurrentCentreX(), 400);
    int32_t x = 100, y = 7;
    p.viewer->ConvertToClientCoords(x, y);
    EXPECT_EQ(x, 250);
    EXPECT_EQ(y, 7);
}

// Pages of aspect 1.0 to 1.5, landscape and portrait, in the viewer windows' picture box and in
// the page host's: the fit scale is the fit rule's, and the whole page shows, as large as fits,
// at open and at zoom all.
TEST(Viewer, TheWholePageAtOpenAndAtZoomAll) {
    for (const QSize box : {QSize(656, 507), QSize(783, 555)}) {
        for (const double aspect : {1.0, 1.1, 1.2, 1.29, 1.3, 1.41, 1.5}) {
            for (const bool landscape : {true, false}) {
                const double w = landscape ? 1000 * aspect : 1000;
                const double h = landscape ? 1000 : 1000 * aspect;
                SCOPED_TRACE(QStringLiteral("%1 x %2 in %3 x %4")
                                 .arg(w)
                                 .arg(h)
                                 .arg(box.width())
                                 .arg(box.height())
                                 .toStdString());
                Fixture f;
                f.surface = RecordingCanvas(box.width(), box.height());
                f.engine->script.mediaBox = {0, w, 0, h};
                ASSERT_EQ(f.open(), 1);
                cls_Viewer& v = *f.viewer;
                // Worked: landscape 1100 x 1000 in 783 x 555 fits at 783/1100 = 0.712, which makes
                // it 712 high. That is taller than 555, so zoom at open must fall below 1.
                const double fit = w > h ? box.width() / w : box.height() / h;
                EXPECT_DOUBLE_EQ(v.GetNoZoomScalarForViewer(), fit);
                const auto whole = [&] {
                    EXPECT_LE(v.ZoomedWidth(), box.width());
                    EXPECT_LE(v.ZoomedHeight(), box.height());
                    EXPECT_TRUE(v.ZoomedWidth() >= box.width() - 1 ||
                                v.ZoomedHeight() >= box.height() - 1);
                    EXPECT_GE(v.CurrentLeft(), 0);
                    EXPECT_GE(v.CurrentTop(), 0);
                };
                whole();
                const double opened = v.CurrentZoomLevel();
                // A page that fits at its fit scale keeps zoom 1 exactly.
                if (fit * h <= box.height() + 1e-9)
                    EXPECT_EQ(opened, 1.0);
                else
                    EXPECT_LT(opened, 1.0);
                // Zooming in and panning, then ZoomAll, must bring back the zoom that open chose.
                v.ZoomIn(300);
                v.PanLeft(70);
                v.ZoomAll();
                EXPECT_DOUBLE_EQ(v.CurrentZoomLevel(), opened);
                whole();
            }
        }
    }
    // A surface grown wider only: the zoom of the shorter side would cut the page; zoom all
    // shows it whole.
    Fixture g;
    g.surface = RecordingCanvas(656, 507);
    g.engine->script.mediaBox = {0, 1100, 0, 1000};
    ASSERT_EQ(g.open(), 1);
    // Only the width grows; ZoomAll must still keep the page's height within 507 pixels.
    g.surface = RecordingCanvas(1200, 507);
    g.viewer->ZoomAll();
    EXPECT_LE(g.viewer->ZoomedHeight(), 507);
    EXPECT_GE(g.viewer->ZoomedHeight(), 506);
    // A quarter turn then zoom all: the turned page whole, as large as fits.
    Fixture t;
    t.surface = RecordingCanvas(783, 555);
    t.engine->script.mediaBox = {0, 2200, 0, 1700};
    ASSERT_EQ(t.open(), 1);
    // The fit stays 783/2200 from the unturned width. Turned, the 1700 x 2200 page fills the 555
    // height, and its width becomes 1700 x 555 / 2200 = 429.
    t.viewer->Rotate(90);
    t.viewer->ZoomAll();
    EXPECT_DOUBLE_EQ(t.viewer->GetNoZoomScalarForViewer(), 783.0 / 2200);
    EXPECT_EQ(t.viewer->ZoomedHeight(), 555);
    EXPECT_EQ(t.viewer->ZoomedWidth(), 429);
}

TEST(Viewer, ZoomInAt480IsCappedAt500) {
    Fixture f;
    ASSERT_EQ(f.open(), 1);
    // 480 is under the cap, so it holds.
    f.viewer->ZoomIn(48000);
    EXPECT_DOUBLE_EQ(f.viewer->CurrentZoomLevel(), 480);
    // 480 x 1.1 = 528 is capped at 500.
    f.viewer->ZoomIn(110);
    EXPECT_DOUBLE_EQ(f.viewer->CurrentZoomLevel(), 500);
}

TEST(Viewer, Rotation) {
    Fixture f;
    ASSERT_EQ(f.open(), 1);
    cls_Viewer& v = *f.viewer;
    QList<int16_t> seen;
    for (int i = 0; i < 4; ++i) {
        v.Rotate(90);
        seen << v.CurrentRotation();
    }
    EXPECT_EQ(seen, (QList<int16_t>{90, 180, 270, 0}));
    v.Rotate(-90);
    v.Rotate(450);
    EXPECT_EQ(v.CurrentRotation(), 0);
    v.Rotate(270);
    v.Rotate(180);
    EXPECT_EQ(v.CurrentRotation(), 0);

    v.Rotate(90);
    const QStringList rotation = f.engine->linesOf(QStringLiteral("view2 "));
    // Each turn shows on the second view as a Reset, a Rotate by the angle, then a Get.
    EXPECT_EQ(rotation.mid(rotation.size() - 3), (QStringList{"Reset", "Rotate 90", "Get"}));
    // The 800 x 400 page turned a quarter shows 400 wide and 800 high.
    EXPECT_EQ(v.ZoomedWidth(), 400);
    EXPECT_EQ(v.ZoomedHeight(), 800);
    EXPECT_EQ(v.CurrentLeft(), 200);
    EXPECT_EQ(v.CurrentTop(), 700);
}

TEST(Viewer, CloseFileLetsGoOfEverything) {
    Fixture f;
    f.engine->script.hasLayers = true;
    f.engine->script.layers = {EngineLayer{"0", 0, true, true}};
    ASSERT_EQ(f.open(), 1);
    f.viewer->CloseFile();
    // Close is sent once, and the paths and the layers are all released.
    EXPECT_EQ(f.engine->log.filter(QStringLiteral("Close")).size(), 1);
    EXPECT_FALSE(f.viewer->XrefPaths());
    EXPECT_FALSE(f.viewer->FontPaths());
    EXPECT_FALSE(f.viewer->LayerCollection());
    f.engine->log.clear();
    // A second CloseFile and a Draw with nothing open make no engine calls.
    f.viewer->CloseFile();
    f.viewer->Draw();
    EXPECT_TRUE(f.engine->log.isEmpty());

    // The wrapper's end closes its document.
    Fixture g;
    ASSERT_EQ(g.open(), 1);
    // Destroying the wrapper closes its open document, with Close as the last engine call.
    g.viewer.reset();
    EXPECT_EQ(g.engine->log.last(), QLatin1String("Close"));
}

} // namespace
} // namespace test_viewer
