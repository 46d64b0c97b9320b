/*
 * Exercises the document engine from file to pixels: fixtures are written to disk, opened by their
 * content, checked for kind, page count and media box, then drawn through an EngineView onto a
 * PictureBox, RecordingCanvas or printer and probed pixel by pixel. EngineView operations compose
 * in the order they are called, so each test builds its device transform by chaining Translate,
 * Scale and Rotate, then sets OutputRectangle and calls Draw. The global hooks engine::renderHook
 * and engine::decodeHook count renders and decodes; they are set before a draw and set back to
 * null afterwards. The font tests connect to FontPath and XrefPath and pump the Qt event loop to
 * see reports made in the background.
 */
#include "docstore_paths.h"
#include "enginetestsupport.h"

#include "platform/engine/dxfdrawing.h"
#include "platform/engine/enginereaders.h"
#include "platform/gdi/recordingcanvas.h"
#include "platform/printing/qtprinterobject.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <poppler-qt6.h>

namespace test_engine {
namespace {

// One row of the opening table: a fixture writer, whether the engine must accept the file, and,
// when it does, the kind, filter name, page count and first-page media box it must report.
struct OpenCase {
    const char* name;
    // Writes the fixture to the given path and returns false if that failed; the loop asserts on
    // it before opening, so a broken writer is not mistaken for a refusal.
    std::function<bool(const QString&)> write;
    bool opens;
    // A file that does not open leaves the rest at their defaults.
    int32_t docType = 0;
    const char* filter = nullptr;
    int32_t pages = 0;
    // Media box in the order MinX, MaxX, MinY, MaxY, matching the four page accessors the loop
    // compares it with, each to within 0.01.
    std::array<double, 4> box{};
    // Expected DirectionY of the first page; only the DXF row sets it, while DirectionX is
    // expected true for every row.
    bool directionY = false;
};

// Returns true only when the file opens for writing and every byte lands, so a short write counts
// as failure. It gives a file content that has nothing to do with its name.
bool writeText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Same contract as writeText: false on a failed open or a short write. Used for binary payloads
// such as damaged PDFs and hand-built PNG and JPEG data.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A two-page 400 x 300 pt PDF whose first bytes are damaged: the count given replaced by
// junk, or (-1) its whole header line gone.
bool writeDamagedPdf(const QString& path, qsizetype damaged, const QByteArray& junk) {
    // The intact document is produced first, so the damage is always applied to real PDF bytes.
    if (!docfixtures::writePdf(path, {QSizeF(400, 300), QSizeF(400, 300)}))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    f.close();
    // Goes on only if the fixture starts with the PDF marker, so every case damages a known
    // header.
    if (!bytes.startsWith("%PDF-"))
        return false;
    // With damaged = -1, everything up to and including the first newline is removed; with no
    // newline, indexOf gives -1 and nothing goes. Otherwise the first damaged bytes are
    // overwritten with junk cut or padded with '?' to exactly that length, so the file keeps its
    // size: damaged 5 with "%PDX-" turns "%PDF-" into "%PDX-".
    if (damaged < 0)
        bytes.remove(0, bytes.indexOf('\n') + 1);
    else
        bytes.replace(0, damaged, junk.left(damaged).leftJustified(damaged, '?'));
    // Overwrites the fixture that was just read.
    return writeBytes(path, bytes);
}

TEST_F(EngineTest, OpensByContentWithKindPagesAndBoxes) {
    using namespace docfixtures;
    // Rows that give only a name, a writer and false must be refused. The plan.dxf height follows
    // from its width in the drawing's 100:60 proportion: 3370.39 × 60 / 100 = 2022.23 pt.
    // rotated.pdf expects one page with its box swapped to 300 x 400.
    const std::vector<OpenCase> cases = {
        {"two.pdf",
         [](auto& p) {
             // These are the same two 400 x 300 pt pages that writeDamagedPdf starts from, so the
             // damaged rows expect exactly this row's results.
             return writePdf(p, {QSizeF(400, 300), QSizeF(400, 300)});
         },
         true,
         2,
         "EngFilterPDF",
         2,
         {0, 400, 0, 300},
         false},
        {"rotated.pdf", writeRotatedPdf, true, 2, "EngFilterPDF", 1, {0, 300, 0, 400}, false},
        {"picture.png",
         [](auto& p) { return writePng(p, 200, 100); },
         true,
         3,
         "EngFilterRaster",
         1,
         {0, 200, 0, 100},
         false},
        {"one.tif",
         [](auto& p) { return writeTiff(p, 120, 80); },
         true,
         3,
         "EngFilterRaster",
         1,
         {0, 120, 0, 80},
         false},
        {"three.tif",
         [](auto& p) { return writeMultiPageTiff(p, 3, 64, 48); },
         true,
         2,
         "EngFilterRaster",
         3,
         {0, 64, 0, 48},
         false},
        // A quarter turn clockwise from upright, for the viewer's quarter turn back.
        {"image.cal",
         [](auto& p) { return writeCals(p, 300, 200); },
         true,
         3,
         "EngFilterCALS",
         1,
         {0, 200, 0, 300},
         false},
        // 100 x 60 drawing units arrive as an A0 sheet: 1189 mm = 3370.39 pt wide.
        {"plan.dxf", writeDxf, true, 2, "EngFilterAutoCAD", 1, {0, 3370.39, 0, 2022.23}, true},
        {"drawing.svg",
         [](auto& p) { return writeSvg(p, 120, 90); },
         true,
         2,
         "EngFilterSVG",
         1,
         {0, 120, 0, 90},
         false},
        {"empty.dxf", writeEmptyDxf, false},
        // Named like a PDF, but a text: the content decides.
        {"text.pdf", [](auto& p) { return writeText(p, "just some words\n"); }, false},
        {"empty.png", [](auto& p) { return writeText(p, ""); }, false},
        {"drawing.dwg",
         [](auto& p) { return writeText(p, QByteArray("AC1032\0\0\0\0\0\x01\x02\xff\xfe", 15)); },
         false},
        {"locked.pdf", writeLockedPdf, false},
        // Damaged headers: poppler reads the PDF all the same, and decides.
        {"letter.pdf",
         [](auto& p) { return writeDamagedPdf(p, 5, "%PDX-"); },
         true,
         2,
         "EngFilterPDF",
         2,
         {0, 400, 0, 300},
         false},
        {"zeroed.pdf",
         [](auto& p) { return writeDamagedPdf(p, 8, QByteArray(8, '\0')); },
         true,
         2,
         "EngFilterPDF",
         2,
         {0, 400, 0, 300},
         false},
        {"headless.pdf",
         [](auto& p) { return writeDamagedPdf(p, -1, {}); },
         true,
         2,
         "EngFilterPDF",
         2,
         {0, 400, 0, 300},
         false},
        // PDF's words, but nothing poppler can read.
        {"words.pdf",
         [](auto& p) { return writeText(p, "1 0 obj (just words) endobj\nstartxref\n9\n%%EOF\n"); },
         false},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.write(path(c.name)));
        auto doc = open(path(c.name));
        // An ASSERT here ends the whole test, not just the row, because the lines after it
        // dereference doc.
        ASSERT_EQ(bool(doc), c.opens);
        if (!c.opens)
            continue;
        EXPECT_EQ(doc->DocType(), c.docType);
        EXPECT_EQ(doc->FilterName(), QLatin1String(c.filter));
        auto contents = doc->Contents();
        EXPECT_EQ(contents->TotalNodes(), c.pages);
        // Item with QVariant(false) yields the first page, as the NodeID check of 1 confirms;
        // every lookup in this file passes -1 as the second argument.
        auto page = contents->Item(QVariant(false), -1);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->NodeID(), 1);
        EXPECT_NEAR(page->MediaMinX(), c.box[0], 0.01);
        EXPECT_NEAR(page->MediaMaxX(), c.box[1], 0.01);
        EXPECT_NEAR(page->MediaMinY(), c.box[2], 0.01);
        EXPECT_NEAR(page->MediaMaxY(), c.box[3], 0.01);
        EXPECT_TRUE(page->DirectionX());
        EXPECT_EQ(page->DirectionY(), c.directionY);
        // A lookup by number: the last page has NodeID equal to the count, and one past it gives
        // null, so the three-page TIFF answers for 3 but not for 4.
        EXPECT_EQ(contents->Item(QVariant(c.pages), -1)->NodeID(), c.pages);
        EXPECT_FALSE(contents->Item(QVariant(c.pages + 1), -1));
        // Each document is closed before the next row writes its own fixture.
        doc->Close();
    }
}

// Each operation applies after the ones before it. The origin goes to (-200,-150), is scaled to
// (-400,-300), is turned to (-300,400) and is moved to (100,700).
TEST_F(EngineTest, ViewOperationsComposeInCallOrder) {
    EngineView view;
    view.Begin(2);
    view.Translate(1, -200, -150, 0);
    view.Scale(1, 2, 2, 2);
    // A turn of 90 about z maps (x, y) to (y, -x) here, as the single-rotation check below shows
    // for (1, 0).
    view.Rotate(1, 90, 0, 0, 1);
    view.Translate(1, 400, 300, 0);
    const QPointF origin = view.transform().map(QPointF(0, 0));
    EXPECT_NEAR(origin.x(), 100, 1e-9);
    EXPECT_NEAR(origin.y(), 700, 1e-9);
    std::array<double, 6> box{0, 400, 0, 300, 0, 0};
    // The box's corners are mapped and their bounds kept: (0,0) goes to (100,700) and (400,300) to
    // (700,-100), giving MinX 100, MaxX 700, MinY -100, MaxY 700. Only the first four entries are
    // checked.
    view.TransformBox(0, box);
    EXPECT_NEAR(box[0], 100, 1e-9);
    EXPECT_NEAR(box[1], 700, 1e-9);
    EXPECT_NEAR(box[2], -100, 1e-9);
    EXPECT_NEAR(box[3], 700, 1e-9);

    // Counter-clockwise on the y-down device: the x axis turns to point up.
    EngineView rotation;
    rotation.Rotate(1, 90, 0, 0, 1);
    const QPointF x = rotation.transform().map(QPointF(1, 0));
    EXPECT_NEAR(x.x(), 0, 1e-9);
    EXPECT_NEAR(x.y(), -1, 1e-9);

    // A matrix taken from one view composes into another at that point.
    EngineView main;
    main.Scale(1, 2, 2, 1);
    // GetMatrix(0) carries the rotation alone. Placed between the scale and the translation, it
    // sends (1,0) to (2,0), then (0,-2), then (10,-2).
    main.ApplyMatrix(1, rotation.GetMatrix(0));
    main.Translate(1, 10, 0, 0);
    const QPointF p = main.transform().map(QPointF(1, 0));
    EXPECT_NEAR(p.x(), 10, 1e-9);
    EXPECT_NEAR(p.y(), -2, 1e-9);
    // Reset clears everything composed so far back to identity.
    main.Reset();
    EXPECT_TRUE(main.transform().isIdentity());
}

// Page 1 of a 400 x 300 pt PDF at scale 2, centred on an 800 x 600 box.
void centreView(EngineView& view, Canvas& canvas, double s, double rotation = 0) {
    // The view draws onto whatever canvas "HDC" holds, and "BackColor" gives the page's background
    // colour.
    view.Set(QStringLiteral("HDC"), QVariant::fromValue(&canvas), 0);
    view.Set(QStringLiteral("BackColor"), QVariant(0xFFFFFFu), 0);
    view.Begin(2);
    // Moves the page centre (200, 150) to the origin, so the scale and the turn happen about it;
    // the last Translate then puts it on the 800 x 600 box's centre (400, 300).
    view.Translate(1, -200, -150, 0);
    view.Scale(1, s, s, s);
    if (rotation != 0)
        view.Rotate(1, rotation, 0, 0, 1);
    view.Translate(1, 400, 300, 0);
    // Covers the whole canvas; a caller that wants a narrower area calls OutputRectangle again
    // afterwards, as the clipping check does.
    view.OutputRectangle(0, 0, 0, canvas.ScaleWidth(), canvas.ScaleHeight());
}

TEST_F(EngineTest, DrawsThePdfPageThroughTheView) {
    ASSERT_TRUE(docfixtures::writePdf(path("two.pdf"), {QSizeF(400, 300), QSizeF(400, 300)}));
    auto doc = open(path("two.pdf"));
    ASSERT_TRUE(doc);
    auto page = firstPage(doc);
    PictureBox box(800, 600);
    EngineView view;

    // The square (100,100)-(150,150) pt lands on (200,200)-(300,300).
    centreView(view, box, 2);
    page->Draw(view);
    QImage image = box.image();
    // Traced: x = (100 - 200) × 2 + 400 = 200 and y = (100 - 150) × 2 + 300 = 200; 150 gives 300.
    // The probes at 190 and 310 sit just outside the 200..300 span.
    EXPECT_TRUE(isColour(image, 250, 250, Qt::red));
    EXPECT_TRUE(isColour(image, 205, 205, Qt::red));
    EXPECT_TRUE(isColour(image, 190, 250, Qt::white));
    EXPECT_TRUE(isColour(image, 310, 250, Qt::white));

    // A quarter turn counter-clockwise puts it at (300,400)-(400,500).
    box.Cls();
    // Traced: (100,100) becomes (-200,-100) after the shift and scale, (-100,200) after the turn,
    // and (300,500) on the box.
    centreView(view, box, 2, 90);
    page->Draw(view);
    image = box.image();
    EXPECT_TRUE(isColour(image, 350, 450, Qt::red));
    EXPECT_TRUE(isColour(image, 250, 250, Qt::white));

    // The output rectangle clips: nothing right of x = 250, not even the background.
    box.setBackColor(0x00FF00);
    box.Cls();
    centreView(view, box, 2);
    // Narrowed after centreView's full-canvas rectangle. x = 275 lies on the page but right of
    // 250, so it keeps the green left by Cls.
    view.OutputRectangle(0, 0, 0, 250, 600);
    page->Draw(view);
    image = box.image();
    EXPECT_TRUE(isColour(image, 240, 250, Qt::red));
    EXPECT_TRUE(isColour(image, 275, 250, Qt::green));

    // A scale of 0 draws nothing.
    box.Cls();
    centreView(view, box, 0);
    page->Draw(view);
    image = box.image();
    // The canvas centre, where the page would be, stays the green of Cls.
    EXPECT_TRUE(isColour(image, 400, 300, Qt::green, 0));
}

TEST_F(EngineTest, RendersOnlyTheVisiblePartAtHighZoom) {
    ASSERT_TRUE(docfixtures::writePdf(path("two.pdf"), {QSizeF(400, 300), QSizeF(400, 300)}));
    auto doc = open(path("two.pdf"));
    auto page = firstPage(doc);
    PictureBox box(800, 600);
    EngineView view;
    QList<QSize> rendered;
    // At scale 1000 the page would be 400,000 x 300,000 px. The hook records each render size, and
    // there must be exactly one render, no larger than the box plus a pixel each way.
    engine::renderHook = [&](const QSize& s) { rendered << s; };
    centreView(view, box, 2 * 500);
    page->Draw(view);
    // The hook is global, so it is cleared straight after the draw to keep later tests unaffected.
    engine::renderHook = nullptr;
    ASSERT_EQ(rendered.size(), 1);
    EXPECT_LE(rendered[0].width(), 801);
    EXPECT_LE(rendered[0].height(), 601);
}

TEST_F(EngineTest, DrawsRastersThroughTheSameTransform) {
    ASSERT_TRUE(docfixtures::writePng(path("p.png"), 200, 100));
    auto doc = open(path("p.png"));
    ASSERT_TRUE(doc);
    auto page = firstPage(doc);
    PictureBox box(800, 600);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    // No Begin here. Scale 2 then a shift of (10,10) puts the picture's black 100 x 50 top-left
    // quarter at (10,10)-(210,110).
    view.Scale(1, 2, 2, 1);
    view.Translate(1, 10, 10, 0);
    view.OutputRectangle(0, 0, 0, 800, 600);
    page->Draw(view);
    const QImage image = box.image();
    EXPECT_TRUE(isColour(image, 100, 50, Qt::black));
    // (300,150) maps back to picture pixel (145,70) and (100,150) to (45,70), both outside the
    // black quarter.
    EXPECT_TRUE(isColour(image, 300, 150, Qt::white));
    EXPECT_TRUE(isColour(image, 100, 150, Qt::white));
}

TEST_F(EngineTest, ThumbnailOnBlack) {
    ASSERT_TRUE(docfixtures::writePdf(path("two.pdf"), {QSizeF(400, 300), QSizeF(400, 300)}));
    auto page = firstPage(open(path("two.pdf")));
    PictureBox thumb(100, 100);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&thumb), 0);
    // A back colour of 0 leaves everything below the page black.
    view.Set(QStringLiteral("BackColor"), QVariant(0u), 0);
    view.Begin(2);
    // k = 100/401 makes the 400 pt width 99.75 px and the 300 pt height 74.8 px, so the page fills
    // the width and stops near row 75; the square's 100..150 becomes 24.9..37.4.
    const double k = 100.0 / 401;
    view.Scale(1, k, k, k);
    view.OutputRectangle(0, 0, 0, 100, 100);
    page->Draw(view);
    const QImage image = thumb.image();
    EXPECT_TRUE(isColour(image, 5, 60, Qt::white));  // the page, 75 px high
    EXPECT_TRUE(isColour(image, 50, 90, Qt::black)); // below it
    EXPECT_TRUE(isColour(image, 30, 30, Qt::red));   // the square at (25..37)
}

TEST_F(EngineTest, RecordingCanvasLogsTheDrawAndKeepsPixels) {
    ASSERT_TRUE(docfixtures::writePng(path("p.png"), 200, 100));
    auto page = firstPage(open(path("p.png")));
    RecordingCanvas canvas(300, 200);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&canvas), 0);
    view.Set(QStringLiteral("BackColor"), QVariant(255u), 0);
    view.OutputRectangle(0, 0, 0, 250, 150);
    page->Draw(view);
    // The recording canvas logs the draw once, with its output rectangle and back colour, and
    // still keeps the pixels in scratch.
    EXPECT_EQ(canvas.calls, QStringList{QStringLiteral("Engine 0,0 250x150 c255")});
    EXPECT_TRUE(isColour(canvas.scratch, 10, 10, Qt::black));
    // The 200 x 100 picture is drawn at scale 1, so (240,120) is inside the 250 x 150 rectangle
    // but past the picture, and it shows the back colour.
    EXPECT_TRUE(isColour(canvas.scratch, 240, 120, Qt::red));   // back colour 255 is red
    EXPECT_TRUE(isColour(canvas.scratch, 280, 180, Qt::white)); // outside the rectangle
}

TEST_F(EngineTest, PdfOptionalContentGroupsAreTheLayers) {
    ASSERT_TRUE(docfixtures::writeLayersPdf(path("layers.pdf")));
    auto doc = open(path("layers.pdf"));
    ASSERT_TRUE(doc);
    auto page = firstPage(doc);
    auto table = page->Layers();
    ASSERT_TRUE(table);
    // Two optional-content groups give indexes 0 and 1: Walls is shown at first and Notes is
    // hidden.
    EXPECT_EQ(table->indexes(), (QList<int32_t>{0, 1}));
    const EngineLayer walls = table->Layer(0), notes = table->Layer(1);
    EXPECT_EQ(walls.name, QLatin1String("Walls"));
    EXPECT_EQ(notes.name, QLatin1String("Notes"));
    EXPECT_EQ(walls.colour, 0);
    EXPECT_TRUE(walls.defaultVisible && walls.currentVisible);
    EXPECT_FALSE(notes.defaultVisible || notes.currentVisible);

    PictureBox box(200, 200);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    view.OutputRectangle(0, 0, 0, 200, 200);
    int renders = 0;
    // Counts renders, so the check can tell a fresh render from reuse of the previous picture.
    engine::renderHook = [&](const QSize&) { ++renders; };
    page->Draw(view);
    EXPECT_TRUE(isColour(box.image(), 50, 50, Qt::red));
    EXPECT_TRUE(isColour(box.image(), 150, 150, Qt::white));
    // The same view again is drawn from the last picture; a layer shown makes a new one.
    box.Cls();
    page->Draw(view);
    EXPECT_TRUE(isColour(box.image(), 50, 50, Qt::red));
    // The second draw of the unchanged view did not render again.
    EXPECT_EQ(renders, 1);
    // Show changes only currentVisible; defaultVisible keeps what the file said, as the last
    // checks confirm.
    table->Show(1, true);
    page->Draw(view);
    engine::renderHook = nullptr;
    EXPECT_EQ(renders, 2);
    EXPECT_TRUE(isColour(box.image(), 150, 150, Qt::blue));
    EXPECT_TRUE(table->Layer(1).currentVisible);
    EXPECT_FALSE(table->Layer(1).defaultVisible);

    ASSERT_TRUE(docfixtures::writePdf(path("plain.pdf"), {QSizeF(400, 300)}));
    // A PDF without optional content has no layer table at all, rather than an empty one.
    EXPECT_FALSE(firstPage(open(path("plain.pdf")))->Layers());
}

TEST_F(EngineTest, NonEmbeddedFontsAreReportedAtTheFirstRead) {
    ASSERT_TRUE(docfixtures::writeHelveticaPdf(path("helvetica.pdf")));
    auto doc = open(path("helvetica.pdf"));
    ASSERT_TRUE(doc);
    QStringList fonts, xrefs;
    QObject::connect(doc.get(), &EngineDocument::FontPath,
                     [&](const QString& p, const QVariant&) { fonts << p; });
    QObject::connect(doc.get(), &EngineDocument::XrefPath,
                     [&](const QString& p, const QVariant&) { xrefs << p; });
    // Opening alone reports nothing; the report comes with the first Contents call.
    EXPECT_TRUE(fonts.isEmpty());
    auto contents = doc->Contents();
    ASSERT_EQ(fonts.size(), 1);
    // The path must be absolute and must name an existing file.
    EXPECT_TRUE(fonts[0].startsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFile::exists(fonts[0]));
    contents->Item(QVariant(false), -1);
    doc->Contents();
    // Later page lookups and a second Contents call do not repeat the report.
    EXPECT_EQ(fonts.size(), 1);

    ASSERT_TRUE(docfixtures::writePng(path("p.png"), 20, 20));
    auto png = open(path("p.png"));
    QObject::connect(png.get(), &EngineDocument::FontPath,
                     [&](const QString& p, const QVariant&) { fonts << p; });
    png->Contents()->Item(QVariant(false), -1);
    // The PNG emits no FontPath, and neither document emitted XrefPath.
    EXPECT_EQ(fonts.size(), 1);
    EXPECT_TRUE(xrefs.isEmpty());
}

TEST_F(EngineTest, LaterPagesFontsArriveAfterTheFirstRead) {
    // Only page 40 of 60 uses a font that is not embedded: the first read reports nothing, the
    // background pass reports it once through the event loop; a document asked for all of its
    // references reports it at once.
    ASSERT_TRUE(docfixtures::writeLaterFontPdf(path("later.pdf"), 60, 40));
    auto doc = open(path("later.pdf"));
    ASSERT_TRUE(doc);
    QStringList fonts;
    QObject::connect(doc.get(), &EngineDocument::FontPath,
                     [&](const QString& p, const QVariant&) { fonts << p; });
    doc->Contents()->Item(QVariant(false), -1);
    EXPECT_TRUE(fonts.isEmpty());
    QElapsedTimer waited;
    waited.start();
    // Pumps the event loop in slices of up to 50 ms for at most 10 s, stopping as soon as the
    // first path arrives from the background pass.
    while (fonts.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(fonts.size(), 1);
    EXPECT_TRUE(QFile::exists(fonts[0]));
    // Once the pass has reported, asking for all references adds nothing, even after the queued
    // events run.
    doc->reportAllReferences();
    QCoreApplication::processEvents();
    EXPECT_EQ(fonts.size(), 1);
    doc->Close();

    auto all = open(path("later.pdf"));
    QStringList direct;
    QObject::connect(all.get(), &EngineDocument::FontPath,
                     [&](const QString& p, const QVariant&) { direct << p; });
    // A fresh document asked straight away reports the same list before any event processing,
    // since direct is compared with no processEvents call in between.
    all->reportAllReferences();
    EXPECT_EQ(direct, fonts);
    // Closed while its pass runs: nothing more arrives.
    auto closed = open(path("later.pdf"));
    int late = 0;
    // A lambda with no parameters is enough for counting emissions.
    QObject::connect(closed.get(), &EngineDocument::FontPath, [&] { ++late; });
    closed->Contents();
    closed->Close();
    // Gives any queued report from the cancelled pass its chance to arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(late, 0);
}

// A bit-by-bit CRC-32 of the kind PNG chunks carry. Each byte is xored into the low end, then for
// each of eight shifts, 0u - (crc & 1u) is all ones when the low bit was set and zero otherwise,
// so the constant is xored in only on a set bit. The register starts at all ones and is inverted
// at the end.
uint32_t crc32(const QByteArray& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
// Puts the most significant byte first: 100000 = 0x000186A0 gives the bytes 00 01 86 A0.
QByteArray be32(uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return b;
}
// The length counts only the data; the CRC covers the type and the data but not the length.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    return be32(uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

TEST_F(EngineTest, RefusesRastersBeyondTheDecodeLimit) {
    // A PNG header announcing 100,000 x 100,000 RGBA pixels (40 GB decoded).
    const QByteArray ihdr = be32(100000) + be32(100000) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // Every chunk is framed by pngChunk with a computed length and CRC, so the test turns on the
    // size announced in the header.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
                           pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
                           pngChunk("IEND", {});
    QFile f(path("huge.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
    f.close();
    EXPECT_FALSE(open(path("huge.png")));
}

// Collects the messages logged while it lives.
class LogCapture {
public:
    // Installs handle as Qt's message handler and keeps the previous one, which the destructor
    // puts back. The shared list is cleared, so each capture starts empty.
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handle)) { s_lines.clear(); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString text() const { return s_lines.join(QLatin1Char('\n')); }

private:
    // Static because Qt takes a plain function pointer. The type and context are ignored, so
    // messages of every type are collected.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        s_lines << message;
    }
    // Static inline and so shared: two captures alive at once would append to one list.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

TEST_F(EngineTest, UndecodableRastersAreNotOpenedAndSayWhy) {
    // A PNG and a TIFF whose data ends early: the headers read, the pictures do not decode.
    ASSERT_TRUE(docfixtures::writePng(path("whole.png"), 400, 300));
    ASSERT_TRUE(docfixtures::writeMultiPageTiff(path("whole.tif"), 1, 400, 300));
    for (const char* name : {"whole.png", "whole.tif"}) {
        SCOPED_TRACE(name);
        QFile whole(path(name));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QByteArray bytes = whole.readAll();
        const QString cut = path(QStringLiteral("cut-") + QLatin1String(name));
        // The kind of damage is chosen by the file name's extension.
        const bool tiff = QByteArray(name).endsWith(".tif");
        // The TIFF's frame header sits after its data: keep the header, drop most of the data.
        if (tiff)
            bytes.replace(8, bytes.size() / 2, QByteArray(bytes.size() / 2, '\0'));
        else
            bytes.truncate(bytes.size() * 2 / 3);
        ASSERT_TRUE(writeBytes(cut, bytes));
        // Collects only what is logged while the damaged file is being opened.
        LogCapture log;
        EXPECT_FALSE(open(cut));
        EXPECT_TRUE(log.text().contains(QLatin1String("cannot be decoded")))
            << log.text().toStdString();
        // The untouched original still opens, so the refusal comes from the damage.
        EXPECT_TRUE(open(path(name)));
    }
}

TEST_F(EngineTest, CameraPicturesShowAsTheCameraHeldThem) {
    // A JPEG of the 200 x 100 test picture (black top-left quarter) whose EXIF orientation 6
    // asks for a quarter turn clockwise: a 100 x 200 page, the black part top right.
    ASSERT_TRUE(docfixtures::writePng(path("p.png"), 200, 100));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        // The inner block ends the QBuffer's life before jpeg is used.
        ASSERT_TRUE(QImage(path("p.png")).save(&buffer, "JPEG", 95));
    }
    const QByteArray exif = QByteArray("Exif\0\0MM\0*\0\0\0\x08", 14) +
                            QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 14) +
                            QByteArray(4, '\0');
    // A JPEG segment length counts its own two bytes plus the payload: 32 bytes of EXIF give 34,
    // written high byte first.
    const int length = int(exif.size()) + 2;
    // Inserted at offset 2, right after the two-byte start-of-image marker, as an APP1 segment.
    jpeg.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif);
    ASSERT_TRUE(writeBytes(path("camera.jpg"), jpeg));
    auto doc = open(path("camera.jpg"));
    ASSERT_TRUE(doc);
    auto page = firstPage(doc);
    EXPECT_EQ(page->MediaMaxX(), 100);
    EXPECT_EQ(page->MediaMaxY(), 200);
    PictureBox box(100, 200);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    view.OutputRectangle(0, 0, 0, 100, 200);
    page->Draw(view);
    const QImage image = box.image();
    // After the clockwise turn, the black top-left quarter covers x 50..100 and y 0..100 of the
    // 100 x 200 page.
    EXPECT_TRUE(isColour(image, 75, 50, Qt::black));
    EXPECT_TRUE(isColour(image, 25, 50, Qt::white));
    EXPECT_TRUE(isColour(image, 75, 150, Qt::white));
}

TEST_F(EngineTest, PicturesAreDecodedOnceWhilePagesComeAndGo) {
    // Each time the viewer enters a page it asks for the page anew: the picture is decoded once
    // (the raster's first page at open), the CALS raster at its first draw.
    ASSERT_TRUE(docfixtures::writePng(path("p.png"), 300, 200));
    ASSERT_TRUE(docfixtures::writeCals(path("c.cal"), 300, 200));
    ASSERT_TRUE(docfixtures::writeMultiPageTiff(path("t.tif"), 3, 60, 40));
    for (const char* name : {"p.png", "c.cal", "t.tif"}) {
        SCOPED_TRACE(name);
        int decoded = 0;
        // Counts decodes across the three rounds below.
        engine::decodeHook = [&](const QSize&) { ++decoded; };
        auto doc = open(path(name));
        ASSERT_TRUE(doc);
        PictureBox box(100, 100);
        EngineView view;
        view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
        view.OutputRectangle(0, 0, 0, 100, 100);
        // Quarter scale, so that 300 x 200 becomes 75 x 50 and fits the 100 x 100 box.
        view.Scale(1, 0.25, 0.25, 1);
        for (int round = 0; round < 3; ++round)
            doc->Contents()->Item(QVariant(1), -1)->Draw(view);
        EXPECT_EQ(decoded, 1);
        doc->Close();
    }
    // Cleared after all three formats have run.
    engine::decodeHook = nullptr;
}

TEST_F(EngineTest, CalsDecodesItsGroupFourPicture) {
    ASSERT_TRUE(docfixtures::writeCals(path("c.cal"), 300, 200));
    auto doc = open(path("c.cal"));
    ASSERT_TRUE(doc);
    auto page = firstPage(doc);
    // The standard orientation, on the page a quarter turn clockwise: raster pixel (x, y) at
    // (199 - y, x).
    PictureBox box(200, 300);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    view.OutputRectangle(0, 0, 0, 200, 300);
    page->Draw(view);
    const QImage drawn = box.image();
    const QImage source = docfixtures::calsPicture(300, 200);
    int differ = 0;
    // Compares the whole raster: a pixel is ink when its index is 1 in the source and when it is
    // darker than gray 128 on the page. Raster (0,0) lands at device (199,0), the top-right
    // corner.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            differ += (source.pixelIndex(x, y) == 1) != (qGray(drawn.pixel(199 - y, x)) < 128);
    EXPECT_EQ(differ, 0);
}

TEST_F(EngineTest, CalsLimits) {
    // Refused headers.
    ASSERT_TRUE(docfixtures::writeCals(path("big.cal"), 64, 64, 1, {"rpelcnt: 900000,900000"}));
    EXPECT_FALSE(open(path("big.cal")));
    ASSERT_TRUE(docfixtures::writeCals(path("type2.cal"), 64, 64, 1, {"rtype: 2"}));
    EXPECT_FALSE(open(path("type2.cal")));
    QFile shortFile(path("short.cal"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // The first 128 bytes are padded with spaces, then the data stops two bytes after "rtype: 1",
    // leaving too little to open.
    shortFile.write(QByteArray("srcdocid: X").leftJustified(128, ' ') + "rtype: 1\x01\x02");
    shortFile.close();
    EXPECT_FALSE(open(path("short.cal")));

    // Data cut in half: it opens, the top decodes, the rest is white.
    ASSERT_TRUE(docfixtures::writeCals(path("half.cal"), 300, 200, 0.5));
    QFile half(path("half.cal"));
    ASSERT_TRUE(half.open(QIODevice::ReadOnly));
    // decodeCals is called directly, so the pixels can be inspected without a view.
    const QImage image = engine::decodeCals(half.readAll());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 200));
    // Row 5 at x = 150 lies in the part of the data that was kept, and it holds ink.
    EXPECT_EQ(image.pixelIndex(150, 5), 1);
    // Every seventh pixel of the last row is index 0, since the missing data decodes as white.
    for (int x = 0; x < 300; x += 7)
        EXPECT_EQ(image.pixelIndex(x, 199), 0) << x;
    // The cut file still opens.
    EXPECT_TRUE(open(path("half.cal")));
}

TEST_F(EngineTest, DxfLayersColoursAndUpsideUpDrawing) {
    ASSERT_TRUE(docfixtures::writeDxf(path("plan.dxf")));
    auto doc = open(path("plan.dxf"));
    ASSERT_TRUE(doc);
    auto page = firstPage(doc);
    auto table = page->Layers();
    ASSERT_TRUE(table);
    // Three layers: 0, Walls and Notes, in that order.
    ASSERT_EQ(table->indexes(), (QList<int32_t>{0, 1, 2}));
    EXPECT_EQ(table->Layer(0).name, QLatin1String("0"));
    EXPECT_EQ(table->Layer(0).colour, 0);
    EXPECT_EQ(table->Layer(1).name, QLatin1String("Walls"));
    // Walls' colour is 0x0000FF yet it draws red below, the same channel order as back colour 255
    // being red earlier.
    EXPECT_EQ(table->Layer(1).colour, 0x0000FF);
    EXPECT_TRUE(table->Layer(1).defaultVisible);
    EXPECT_EQ(table->Layer(2).name, QLatin1String("Notes"));
    EXPECT_EQ(table->Layer(2).colour, 0xFF0000);
    EXPECT_FALSE(table->Layer(2).defaultVisible);
    EXPECT_FALSE(table->Layer(2).currentVisible);

    // The wrapper's y-up view at scale 4 drawing units: drawing y = 0 on device row 300, x from
    // 100 (the media box is the drawing from its corner (0, 0) at k points a unit).
    EXPECT_EQ(engine::dxf::extentOf(*page), QRectF(0, 0, 100, 60));
    // k = 3370.39 / 100 = 33.7039 pt per drawing unit.
    const double k = page->MediaMaxX() / 100;
    PictureBox box(600, 400);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    view.Begin(2);
    // Undoes k to return to drawing units, flips y, scales by 4 and shifts. Drawing (50,0) becomes
    // (50 × 4 + 100, 300 - 0) = (300,300).
    view.Scale(1, 1 / k, 1 / k, 1);
    view.Scale(1, 1, -1, 1);
    view.Scale(1, 4, 4, 4);
    view.Translate(1, 100, 300, 0);
    view.OutputRectangle(0, 0, 0, 600, 400);
    page->Draw(view);
    QImage image = box.image();
    EXPECT_TRUE(colourNear(image, 300, 300, Qt::red));
    EXPECT_TRUE(colourNear(image, 150, 300, Qt::red));
    EXPECT_TRUE(isColour(image, 300, 290, Qt::white));
    // The circle (colour of Walls) at (50,30) r 10: its bottom at y = 20, device (300, 220).
    EXPECT_TRUE(colourNear(image, 300, 220, Qt::red));
    // The arc on the hidden Notes layer: its top at (80,50), device (420,100).
    EXPECT_TRUE(isColour(image, 420, 100, Qt::white));
    // Showing Notes, whose colour 0xFF0000 draws blue, brings the arc out at (420,100).
    table->Show(2, true);
    box.Cls();
    page->Draw(view);
    EXPECT_TRUE(colourNear(box.image(), 420, 100, Qt::blue));
}

// On a thumbnail's black, colour 7 is white and the dark colours are lightened: every line
// shows as on the white page, in its own hue.
TEST_F(EngineTest, DxfLinesShowOnBlack) {
    ASSERT_TRUE(docfixtures::writeDxf(path("plan.dxf")));
    auto page = firstPage(open(path("plan.dxf")));
    ASSERT_TRUE(page);
    page->Layers()->Show(2, true);
    PictureBox box(600, 400);
    box.setBackColor(0);
    box.Cls();
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    view.Set(QStringLiteral("BackColor"), QVariant(0u), 0);
    // The same view as above: drawing units at scale 4, y up, from (100, 300).
    const double k = page->MediaMaxX() / engine::dxf::extentOf(*page).width();
    view.Begin(2);
    view.Scale(1, 1 / k, 1 / k, 1);
    view.Scale(1, 1, -1, 1);
    view.Scale(1, 4, 4, 4);
    view.Translate(1, 100, 300, 0);
    view.OutputRectangle(0, 0, 0, 600, 400);
    page->Draw(view);
    const QImage image = box.image();
    const struct {
        int x, y;
        Qt::GlobalColor hue;
    } lines[] = {{300, 300, Qt::red}, {300, 220, Qt::red}, {420, 100, Qt::blue}};
    for (const auto& line : lines) {
        // The brightest pixel where the line passes.
        QColor c = Qt::black;
        // Looks at a 3 x 3 neighbourhood, so an antialiased line that is off by a pixel is still
        // found.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (qGray(image.pixel(line.x + dx, line.y + dy)) > qGray(c.rgb()))
                    c = image.pixelColor(line.x + dx, line.y + dy);
        SCOPED_TRACE(testing::Message()
                     << line.x << "," << line.y << " " << c.name().toStdString());
        EXPECT_GE(qGray(c.rgb()), 100) << "bright enough to show on black";
        const QColor want(line.hue);
        // The hue must be within 20 degrees: red has hue 0 and blue has 240.
        EXPECT_LT(std::abs(c.hslHue() - want.hslHue()) % 360, 20) << "in its own hue";
    }
    // Off the line, the canvas stays the black it was cleared to.
    EXPECT_TRUE(isColour(image, 300, 290, Qt::black));
}

TEST_F(EngineTest, DxfTextReadsUpright) {
    ASSERT_TRUE(docfixtures::writeTextDxf(path("t.dxf")));
    auto page = firstPage(open(path("t.dxf")));
    ASSERT_TRUE(page);
    PictureBox box(300, 300);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    // The page fitted into 260 pixels, y up, centred.
    const double s = 260 / std::max(page->MediaMaxX(), page->MediaMaxY());
    view.Translate(1, -page->MediaMaxX() / 2, -page->MediaMaxY() / 2, 0);
    view.Scale(1, 1, -1, 1);
    view.Scale(1, s, s, s);
    view.Translate(1, 150, 150, 0);
    view.OutputRectangle(0, 0, 0, 300, 300);
    page->Draw(view);
    const QImage image = box.image();
    // A "T" 160 px high on its baseline at device y 260: the bar is at the top.
    auto inkInRow = [&](int y) {
        int n = 0;
        for (int x = 0; x < 300; ++x)
            n += qGray(image.pixel(x, y)) < 100;
        return n;
    };
    // Finds the first and last rows that hold any ink.
    int top = -1, bottom = -1;
    for (int y = 0; y < 300; ++y)
        if (inkInRow(y) > 0) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    ASSERT_GE(top, 0);
    // Five rows in from each end: an upright T has its bar near the top, so that row holds more
    // than three times the stem's ink. An upside-down drawing would reverse this.
    EXPECT_GT(inkInRow(top + 5), 3 * inkInRow(bottom - 5));
}

TEST_F(EngineTest, DxfInsertionsAreBounded) {
    ASSERT_TRUE(docfixtures::writeNestedDxf(path("deep.dxf"), 20));
    EXPECT_FALSE(open(path("deep.dxf"))); // the only line lies 20 insertions deep
    ASSERT_TRUE(docfixtures::writeNestedDxf(path("fine.dxf"), 10));
    auto fine = open(path("fine.dxf"));
    ASSERT_TRUE(fine);
    // Ten levels of nesting open, and the extent reaches 19.
    EXPECT_NEAR(engine::dxf::extentOf(*firstPage(fine)).right(), 19, 1e-9);

    // Lines dxflib cannot hold, and counts it would size arrays from, are refused up front.
    for (const QByteArray& body : {QByteArray("0\nSECTION\n2\nENTITIES\n999\n") +
                                       QByteArray(2000, 'x') + "\n0\nENDSEC\n0\nEOF\n",
                                   QByteArray("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n99"
                                              "9999999\n0\nENDSEC\n0\nEOF\n")}) {
        QFile f(path("refused.dxf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(body);
        f.close();
        EXPECT_FALSE(open(path("refused.dxf")));
    }

    // A block that inserts itself six times over: bounded by depth and by the count of copies.
    QFile::copy(QStringLiteral(DOCSTORE_SOURCE_DIR "/tests/fuzz/corpus/self-insert.dxf"),
                path("self.dxf"));
    auto self = open(path("self.dxf"));
    ASSERT_TRUE(self);
    PictureBox small(64, 64);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&small), 0);
    view.OutputRectangle(0, 0, 0, 64, 64);
    // The draw must finish on the small canvas; nothing else is checked.
    firstPage(self)->Draw(view);

    ASSERT_TRUE(docfixtures::writeArrayDxf(path("array.dxf"), 1500, 1500));
    auto array = open(path("array.dxf"));
    ASSERT_TRUE(array);
    // All 2,250,000 copies, none cut.
    EXPECT_EQ(engine::dxf::itemsOf(*firstPage(array)).size(), 1500 * 1500);
    // 2 × 1499 + 1 = 2999: copies placed 2 units apart, the last at 2998, each reaching one unit
    // further.
    EXPECT_NEAR(engine::dxf::extentOf(*firstPage(array)).bottom(), 2 * 1499 + 1, 1e-9);
    EXPECT_NEAR(engine::dxf::extentOf(*firstPage(array)).right(), 2 * 1499 + 1, 1e-9);
}

TEST_F(EngineTest, DxfArcAnglesOfManyTurns) {
    // Angles far beyond one turn (or where adding a turn changes nothing) open and draw at once.
    for (const char* angles : {"50\n1e18\n51\n90\n", "50\n0\n51\n-1e300\n", "50\n450\n51\n-90\n"}) {
        QFile f(path("arc.dxf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("0\nSECTION\n2\nENTITIES\n0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n") +
                angles + "0\nENDSEC\n0\nEOF\n");
        f.close();
        auto doc = open(path("arc.dxf"));
        if (!doc && QByteArray(angles).contains("1e300"))
            continue; // whatever sweep that leaves may be empty; returning is what counts
        ASSERT_TRUE(doc) << angles;
        auto page = firstPage(doc);
        // Whatever the angles, the extent stays within the circle of radius 10 about the origin,
        // to within 1e-6.
        EXPECT_GE(engine::dxf::extentOf(*page).left(), -10 - 1e-6) << angles;
        EXPECT_LE(engine::dxf::extentOf(*page).right(), 10 + 1e-6) << angles;
        PictureBox box(64, 64);
        EngineView view;
        view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
        view.OutputRectangle(0, 0, 0, 64, 64);
        page->Draw(view);
    }
}

TEST_F(EngineTest, SvgDrawsAsVectors) {
    ASSERT_TRUE(docfixtures::writeSvg(path("d.svg"), 120, 90));
    auto doc = open(path("d.svg"));
    ASSERT_TRUE(doc);
    auto page = firstPage(doc);
    // An SVG page has no layer table.
    EXPECT_FALSE(page->Layers());
    PictureBox box(240, 180);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    // Scale 2 turns the 120 x 90 page into the 240 x 180 box.
    view.Scale(1, 2, 2, 2);
    view.OutputRectangle(0, 0, 0, 240, 180);
    page->Draw(view);
    EXPECT_TRUE(isColour(box.image(), 60, 40, Qt::red));
    EXPECT_TRUE(isColour(box.image(), 150, 40, Qt::white));
}

TEST_F(EngineTest, SvgPageHasTheSizeItsAuthorGave) {
    struct Case {
        const char* root;
        double width, height;
    } cases[] = {
        {R"x(width="2in" height="1in" viewBox="0 0 100 50")x", 192, 96},
        {R"x(width="210mm" height="297mm" viewBox="0 0 21 29.7")x", 793.7, 1122.5},
        {R"x(width="144pt" height="72" viewBox="0 0 100 50")x", 192, 72},
        {R"x(viewBox="0 0 120 90")x", 120, 90},
        {R"x(width="100%" height="100%" viewBox="0 0 120 90")x", 120, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        const QByteArray svg =
            QByteArray(R"x(<svg xmlns="http://www.w3.org/2000/svg" )x") + c.root +
            R"x(><rect x="10" y="10" width="50" height="30" fill="red"/></svg>)x";
        ASSERT_TRUE(writeBytes(path("s.svg"), svg));
        auto doc = open(path("s.svg"));
        ASSERT_TRUE(doc);
        auto page = firstPage(doc);
        EXPECT_NEAR(page->MediaMaxX(), c.width, 0.1);
        EXPECT_NEAR(page->MediaMaxY(), c.height, 0.1);
    }
    // The view box maps the drawing onto the page: (10,10)-(60,40) of 100 x 50 on 192 x 96.
    auto doc = open(path("s.svg"));
    ASSERT_TRUE(writeBytes(path("s.svg"),
                           R"x(<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="1in" )x"
                           R"x(viewBox="0 0 100 50"><rect x="10" y="10" width="50" height="30" )x"
                           R"x(fill="red"/></svg>)x"));
    // Reopened after the rewrite. Each unit is 1.92 px, so the rect covers
    // (19.2,19.2)-(115.2,76.8); (125,25) lies to its right.
    doc = open(path("s.svg"));
    PictureBox box(192, 96);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    view.OutputRectangle(0, 0, 0, 192, 96);
    firstPage(doc)->Draw(view);
    EXPECT_TRUE(isColour(box.image(), 25, 25, Qt::red));
    EXPECT_TRUE(isColour(box.image(), 110, 70, Qt::red));
    EXPECT_TRUE(isColour(box.image(), 125, 25, Qt::white));
}

TEST_F(EngineTest, SvgColoursWithAlphaAndImagesFromFiles) {
    // A black PNG on disk and the same as a data URI.
    QImage black(20, 20, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(path("black.png"), "PNG"));
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(black.save(&buffer, "PNG"));
    }
    const QByteArray file = QFileInfo(path("black.png")).absoluteFilePath().toUtf8();
    // Transparent backgrounds in every form, a half-transparent red, an image read from a file
    // (left out, however it is named) and one carried in the drawing (drawn).
    const QByteArray svg =
        R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )x"
        R"x(width="200" height="100">)x"
        R"x(<rect width="200" height="100" fill="rgba(0,0,0,0)"/>)x"
        R"x(<rect width="200" height="100" fill="#00000000" stroke="#0000"/>)x"
        R"x(<rect width="200" height="100" style="fill:hsla(0, 0%, 0%, 0);stroke:none"/>)x"
        R"x(<rect x="10" y="10" width="40" height="40" fill="rgba(255, 0, 0, 0.5)"/>)x"
        R"x(<image x="60" y="10" width="20" height="20" xlink:href=")x" +
        file + R"x("/><image x="90" y="10" width="20" height="20" href="file://)x" + file +
        R"x("/><image x="120" y="10" width="20" height="20" xlink:href="data:image/png;base64,)x" +
        png.toBase64() + R"x("/></svg>)x";
    ASSERT_TRUE(writeBytes(path("logo.svg"), svg));
    auto doc = open(path("logo.svg"));
    ASSERT_TRUE(doc);
    PictureBox box(200, 100);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    view.OutputRectangle(0, 0, 0, 200, 100);
    firstPage(doc)->Draw(view);
    const QImage image = box.image();
    // All three transparent fills leave the page white.
    EXPECT_TRUE(isColour(image, 180, 80, Qt::white, 5));
    // Half-transparent red over white comes out near (255,128,128), within a tolerance of 20.
    EXPECT_TRUE(isColour(image, 30, 30, QColor(255, 128, 128), 20));
    EXPECT_TRUE(isColour(image, 70, 20, Qt::white, 5));
    EXPECT_TRUE(isColour(image, 100, 20, Qt::white, 5));
    // The data URI image is drawn in black.
    EXPECT_TRUE(isColour(image, 130, 20, Qt::black, 5));
}

TEST_F(EngineTest, TransparentPartsShowThePaperAndSvgStopsAtItsPage) {
    // A 40 x 40 page, clear but for a black square (10,10)-(30,30): as a PNG with alpha and as
    // an SVG, whose red bar (32,-20)-(60,60) runs beyond the page at the top and the right.
    QImage glyph(40, 40, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter(&glyph).fillRect(10, 10, 20, 20, Qt::black);
    ASSERT_TRUE(glyph.save(path("glyph.png"), "PNG"));
    ASSERT_TRUE(writeBytes(
        path("glyph.svg"),
        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)x"
        R"x(<rect x="10" y="10" width="20" height="20"/>)x"
        R"x(<rect x="32" y="-20" width="28" height="80" fill="red"/></svg>)x"));
    struct Case {
        const char* file;
        double scale;
    } cases[] = {{"glyph.png", 2}, {"glyph.png", 0.5}, {"glyph.svg", 2}, {"glyph.svg", 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.scale));
        auto doc = open(path(c.file));
        ASSERT_TRUE(doc);
        // On black, as a thumbnail is drawn: the page's corner at (20, 20).
        PictureBox box(160, 160);
        EngineView view;
        view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
        view.Set(QStringLiteral("BackColor"), QVariant(0u), 0);
        view.Scale(1, c.scale, c.scale, 1);
        view.Translate(1, 20, 20, 0);
        view.OutputRectangle(0, 0, 0, 160, 160);
        firstPage(doc)->Draw(view);
        const QImage image = box.image();
        // Maps a page point to the device: the page's corner is at (20,20). For the PNG at 0.5,
        // (5,5) goes to (22,22).
        const auto at = [&](double x, double y) {
            return QPoint(int(20 + x * c.scale), int(20 + y * c.scale));
        };
        const auto check = [&](QPointF doc, QColor want) {
            const QPoint d = at(doc.x(), doc.y());
            EXPECT_TRUE(isColour(image, d.x(), d.y(), want))
                << "(" << doc.x() << "," << doc.y() << ") is "
                << image.pixelColor(d).name().toStdString();
        };
        check({5, 5}, Qt::white); // the paper
        check({6, 34}, Qt::white);
        // Inside the square at (20,20); the next three points lie outside the 40 x 40 page, where
        // the black back colour shows.
        check({20, 20}, Qt::black);  // the square
        check({20, -10}, Qt::black); // beyond the page
        check({50, 20}, Qt::black);
        check({20, 55}, Qt::black);
        // The SVG's red bar is kept only on the page: beyond the top and beyond the right it is
        // black.
        if (QByteArray(c.file).endsWith("svg")) {
            check({36, 20}, Qt::red); // the bar on the page
            check({36, -10}, Qt::black);
            check({50, 5}, Qt::black);
        }
    }
}

TEST_F(EngineTest, SvgPrintsWithinItsPage) {
    // The drawing of the test above, printed into a PDF at 8 device pixels a unit.
    ASSERT_TRUE(writeBytes(
        path("glyph.svg"),
        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)x"
        R"x(<rect x="10" y="10" width="20" height="20"/>)x"
        R"x(<rect x="32" y="-20" width="28" height="80" fill="red"/></svg>)x"));
    auto doc = open(path("glyph.svg"));
    ASSERT_TRUE(doc);
    const QString job = path("job.pdf");
    {
        // The block ends before the job is loaded, so the printer has finished the PDF by then.
        QtPrinterObject printer(job);
        printer.setScaleMode(PrinterObject::vbPixels);
        EngineView view;
        view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&printer), 0);
        view.Set(QStringLiteral("BackColor"), QVariant(0xFFFFFFu), 0);
        view.Scale(1, 8, 8, 1);
        view.Translate(1, 400, 400, 0);
        // Covers the whole printable area in the pixel scale mode set above.
        view.OutputRectangle(0, 0, 0, int(printer.scaleWidthF()), int(printer.scaleHeightF()));
        firstPage(doc)->Draw(view);
        printer.EndDoc();
    }
    auto pdf = Poppler::Document::load(job);
    ASSERT_TRUE(pdf);
    // The job is rendered at 150 dpi.
    const QImage sheet = pdf->page(0)->renderToImage(150, 150);
    QRect black, red;
    // Grows two bounding rectangles, one over near-black pixels and one over strong red ones.
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const QColor c = sheet.pixelColor(x, y);
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                black |= QRect(x, y, 1, 1);
            else if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                red |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(black.isEmpty());
    ASSERT_FALSE(red.isEmpty());
    // The square is 20 units: the page's top and right edges follow from it; the red bar
    // fills (32, 0)-(40, 40) of the page and nothing beyond.
    const double unit = black.width() / 20.0;
    // The bar starts at 32, 22 units right of the square's 10, and ends at the page edge 40, which
    // is 30 units. Its top is clipped to the page top 0, 10 units above the square, and its bottom
    // is at 40, 30 units below the square's top. Each edge must be within 2 px.
    EXPECT_NEAR(red.left(), black.left() + 22 * unit, 2);
    EXPECT_NEAR(red.right(), black.left() + 30 * unit, 2);
    EXPECT_NEAR(red.top(), black.top() - 10 * unit, 2);
    EXPECT_NEAR(red.bottom(), black.top() + 30 * unit, 2);
}

TEST_F(EngineTest, OnlyPdfReportsFonts) {
    using namespace docfixtures;
    ASSERT_TRUE(writeCals(path("c.cal"), 64, 64));
    ASSERT_TRUE(writeDxf(path("d.dxf")));
    ASSERT_TRUE(writeSvg(path("s.svg"), 50, 50));
    ASSERT_TRUE(writeMultiPageTiff(path("t.tif"), 2, 16, 16));
    for (const char* name : {"c.cal", "d.dxf", "s.svg", "t.tif"}) {
        auto doc = open(path(name));
        ASSERT_TRUE(doc) << name;
        int events = 0;
        QObject::connect(doc.get(), &EngineDocument::FontPath, [&] { ++events; });
        QObject::connect(doc.get(), &EngineDocument::XrefPath, [&] { ++events; });
        // Even the first-page lookup, which triggers the PDF report, must produce no FontPath or
        // XrefPath for these formats.
        doc->Contents()->Item(QVariant(false), -1);
        EXPECT_EQ(events, 0) << name;
    }
}

} // namespace
} // namespace test_engine
