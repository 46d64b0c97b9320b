// The upload wizard's drawing object: the engine calls it makes on the fake engine, and real
// documents of every format drawn upright into a 100 x 100 thumbnail.
#include "docmgmt/dialogs/cls_image.h"
#include "docmgmt/dialogs/frmupload.h"
#include "platform/gdi/picturebox.h"
#include "platform/shell/paths.h"
#include "platform/shell/specialfolders.h"
#include "support/docfixtures.h"
#include "support/fakeengine.h"
#include "support/qtapp.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

namespace test_upload_image {
namespace {

// Pairs a `cls_Image` with a scripted fake engine and collects every `RaiseError` XML into
// `errors`. Each test builds fresh instances so no script or log carries over.
struct Fixture {
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    cls_Image image{engine};
    QStringList errors;
    Fixture() {
        QObject::connect(&image, &cls_Image::RaiseError,
                         [this](const QString& xml) { errors << xml; });
    }
    // Draws into (0, 0, 100, 100) and answers the first view's calls.
    QStringList draw() {
        // The log is cleared so only the calls made by this one `Draw` are returned.
        engine->log.clear();
        // `Draw` takes its rectangle and colour by reference, so lvalues are needed. The placement
        // tests later read `top` back after the call.
        int32_t w = 100, h = 100, top = 0, left = 0, back = 0;
        image.Draw(nullptr, w, h, top, left, back);
        // The view's own calls come first, followed by any "Draw " calls made on the engine.
        QStringList calls = engine->linesOf(QStringLiteral("view1 "));
        for (const QString& line : engine->log)
            if (line.startsWith(QLatin1String("Draw ")))
                calls << line;
        return calls;
    }
};

// `OpenFile` accepts only drawable documents. Accepted are the PDF filter with type 2 and the
// raster filter with type 3. A binary filter, other types, a failed open, or a failed read of the
// filter name, type or contents are all refused. A failure to set native fonts still opens.
TEST(UploadImage, OpenRefusesWhatCannotBeDrawn) {
    struct Case {
        const char* name;
        QString filter;
        int32_t docType;
        bool opens;
        QString failing;
        bool expected;
    };
    const QList<Case> cases = {
        {"pdf", QStringLiteral("EngFilterPDF"), 2, true, {}, true},
        {"raster", QStringLiteral("EngFilterRaster"), 3, true, {}, true},
        {"binary", QStringLiteral("EngFilterBinary"), 2, true, {}, false},
        {"type 0", QStringLiteral("EngFilterPDF"), 0, true, {}, false},
        {"type 1", QStringLiteral("EngFilterPDF"), 1, true, {}, false},
        {"type 5", QStringLiteral("EngFilterPDF"), 5, true, {}, false},
        {"type 6", QStringLiteral("EngFilterPDF"), 6, true, {}, false},
        {"no document", QStringLiteral("EngFilterPDF"), 2, false, {}, false},
        {"filter unreadable", QStringLiteral("EngFilterPDF"), 2, true, QStringLiteral("FilterName"),
         false},
        {"type unreadable", QStringLiteral("EngFilterPDF"), 2, true, QStringLiteral("DocType"),
         false},
        {"no contents", QStringLiteral("EngFilterPDF"), 2, true, QStringLiteral("Contents"), false},
        {"native fonts refused", QStringLiteral("EngFilterPDF"), 2, true, QStringLiteral("Set"),
         true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.engine->script.filterName = c.filter;
        f.engine->script.docType = c.docType;
        f.engine->script.opens = c.opens;
        // `failing` names the engine property or call that throws when touched.
        if (!c.failing.isEmpty())
            f.engine->script.failing << c.failing;
        EXPECT_EQ(f.image.OpenFile(QStringLiteral("a.pdf"), false), c.expected) << c.name;
        // `CloseFile` runs after refusals too, and must report nothing either.
        f.image.CloseFile();
        // Refusals are answers, not failures: nothing is reported, closing included.
        EXPECT_TRUE(f.errors.isEmpty()) << c.name;
        // A refused or merely opened document is never drawn.
        for (const QString& line : f.engine->log)
            EXPECT_FALSE(line.startsWith(QLatin1String("Draw "))) << c.name;
    }
    Fixture f;
    // A document without pages is refused as well.
    f.engine->script.hasPages = false;
    EXPECT_FALSE(f.image.OpenFile(QStringLiteral("a.pdf"), false));
}

// The first page is fitted with the smaller of the two scale factors. For a 1000 × 500 box,
// 100/1000 = 0.1 beats 100/500 = 0.2. A 200 × 400 box gives min(0.5, 0.25) = 0.25. The fixed call
// order is background colour, device context, Begin, Scale, Translate, Output, then the draw of
// view 1.
TEST(UploadImage, DrawFitsTheFirstPageIntoTheRectangle) {
    Fixture f;
    // The media box is given as x from, x to, y from, y to, inclusive, so 0..999 is 1000 units
    // wide.
    f.engine->script.mediaBox = {0, 999, 0, 499};
    ASSERT_TRUE(f.image.OpenFile(QStringLiteral("a.pdf"), false));
    EXPECT_EQ(f.draw(), (QStringList{"Set BackColor 0", "Set HDC", "Begin 2", "Scale 0.1,0.1,0.1",
                                     "Translate 0,0,0", "Output 0,0,100,100", "Draw 1 view1"}));
    EXPECT_TRUE(f.errors.isEmpty());

    Fixture tall;
    tall.engine->script.mediaBox = {0, 199, 0, 399};
    ASSERT_TRUE(tall.image.OpenFile(QStringLiteral("a.pdf"), false));
    EXPECT_EQ(tall.draw().at(3), QLatin1String("Scale 0.25,0.25,0.25"));
}

// The filter picks the mirroring and the offset. Each filter moves x by -10, the box's left edge.
// The PDF filter mirrors both axes and moves y by +20. AutoCAD flips y and moves y by 120 = 20 +
// 100. DGN moves y by 120 without the flip. HPGL and DWF move y to 69, the box's last row. AutoCAD
// and DGN also return `lTop` as 100.
TEST(UploadImage, DrawMirrorsAndPlacesByFilter) {
    struct Case {
        QString filter;
        bool directionX, directionY;
        QStringList middle; // from the fitted scale to the output rectangle
        int32_t top;        // lTop after the call
    };
    // Media box 10..109 x 20..69: scale 100 / 100 = 1.
    const QList<Case> cases = {
        {QStringLiteral("EngFilterPDF"),
         false,
         true,
         {"Scale 1,1,1", "Scale -1,1,1", "Scale 1,-1,1", "Translate -10,20,0"},
         0},
        {QStringLiteral("EngFilterAutoCAD"),
         true,
         true,
         {"Scale 1,1,1", "Scale 1,-1,1", "Translate -10,120,0"},
         100},
        {QStringLiteral("EngFilterDGN"), true, false, {"Scale 1,1,1", "Translate -10,120,0"}, 100},
        {QStringLiteral("EngFilterHPGL"), true, false, {"Scale 1,1,1", "Translate -10,69,0"}, 0},
        {QStringLiteral("EngFilterDWF"), true, false, {"Scale 1,1,1", "Translate -10,69,0"}, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.engine->script.filterName = c.filter;
        f.engine->script.mediaBox = {10, 109, 20, 69};
        f.engine->script.directionX = c.directionX;
        f.engine->script.directionY = c.directionY;
        ASSERT_TRUE(f.image.OpenFile(QStringLiteral("a"), false)) << c.filter.toStdString();
        f.engine->log.clear();
        int32_t w = 100, h = 100, top = 0, left = 0, back = 0;
        f.image.Draw(nullptr, w, h, top, left, back);
        QStringList calls = f.engine->linesOf(QStringLiteral("view1 "));
        // Drops the three set-up calls before the scale and the final Output, leaving only the
        // scaling and translation steps.
        EXPECT_EQ(calls.mid(3, calls.size() - 4), c.middle) << c.filter.toStdString();
        EXPECT_EQ(top, c.top) << c.filter.toStdString();
    }
}

// A failed draw is raised once with error number 5, and `CloseFile` still closes the document.
// Drawing with nothing open raises error number 91.
TEST(UploadImage, DrawFailureIsReportedAndCloseStillCloses) {
    Fixture f;
    ASSERT_TRUE(f.image.OpenFile(QStringLiteral("a.pdf"), false));
    f.engine->script.failing << QStringLiteral("Draw");
    f.draw();
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(f.errors[0].contains(QLatin1String("<Number>5</Number>")))
        << f.errors[0].toStdString();
    f.engine->log.clear();
    f.image.CloseFile();
    EXPECT_EQ(f.engine->log, QStringList{"Close"});

    // Drawing without an open file reports "object not set" instead of crashing.
    Fixture none;
    int32_t w = 100, h = 100, top = 0, left = 0, back = 0;
    none.image.Draw(nullptr, w, h, top, left, back);
    ASSERT_EQ(none.errors.size(), 1);
    EXPECT_TRUE(none.errors[0].contains(QLatin1String("<Number>91</Number>")));
}

// External references and fonts are gathered only when `OpenFile`'s second argument is true. Exact
// duplicates collapse, but paths differing only in case are both kept. The lists survive
// `CloseFile`.
TEST(UploadImage, ReferencesAreCollectedOnceAndOnlyWhenAsked) {
    Fixture f;
    f.engine->script.xrefPaths = {"/b/base.dwg", "/b/base.dwg", "/b/Base.dwg"};
    f.engine->script.fontPaths = {"/f/romans.shx", "/f/romans.shx"};
    f.image.OpenFile(QStringLiteral("plan.dwg"), true);
    f.image.CloseFile();
    EXPECT_EQ(f.image.XrefPaths(), (QStringList{"/b/base.dwg", "/b/Base.dwg"}));
    EXPECT_EQ(f.image.FontPaths(), QStringList{"/f/romans.shx"});

    Fixture off;
    off.engine->script.xrefPaths = {"/b/base.dwg"};
    off.engine->script.fontPaths = {"/f/romans.shx"};
    off.image.OpenFile(QStringLiteral("plan.dwg"), false);
    off.image.CloseFile();
    EXPECT_TRUE(off.image.XrefPaths().isEmpty());
    EXPECT_TRUE(off.image.FontPaths().isEmpty());
}

// The wizard's scan closes the document right after opening it: fonts of later pages are in
// its list all the same.
TEST(UploadImage, ReferencesOfLaterPagesAreCollectedBeforeTheScanCloses) {
    // Uses the real engine: a default-constructed `cls_Image` with no fake.
    qtApp();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("later.pdf"));
    ASSERT_TRUE(docfixtures::writeLaterFontPdf(pdf, 30, 25));
    cls_Image image;
    ASSERT_TRUE(image.OpenFile(pdf, true));
    image.CloseFile();
    ASSERT_EQ(image.FontPaths().size(), 1);
    // The reported font is an existing file on disk, not just a name.
    EXPECT_TRUE(QFile::exists(image.FontPaths().at(0)));
}

// Pixels that differ clearly from the picture's most frequent colour, counted per quarter
// (top left, top right, bottom left, bottom right).
std::array<int, 4> inkPerQuarter(const QImage& picture) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) & 0xF0F0F0];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    std::array<int, 4> ink{};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const int diff =
                std::max({std::abs(qRed(p) - qRed(common)), std::abs(qGreen(p) - qGreen(common)),
                          std::abs(qBlue(p) - qBlue(common))});
            // A pixel counts as ink when any channel is more than 30 away from the background.
            if (diff > 30)
                ++ink[(y >= picture.height() / 2 ? 2 : 0) + (x >= picture.width() / 2 ? 1 : 0)];
        }
    return ink;
}

// Writes one real file of each format and draws each into a 100 × 100 black canvas. The top-left
// quarter must hold ink and more ink than every other quarter, which fails for a mirrored or
// upside-down drawing. Plain text is refused outright.
TEST(UploadImage, RealDocumentsDrawUprightIntoTheThumbnail) {
    qtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    const QString png = dir.filePath(QStringLiteral("a.png"));
    const QString tif = dir.filePath(QStringLiteral("a.tif"));
    const QString dxf = dir.filePath(QStringLiteral("a.dxf"));
    const QString cal = dir.filePath(QStringLiteral("a.cal"));
    const QString txt = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(docfixtures::writePdf(pdf, {QSizeF(400, 400), QSizeF(400, 400)}));
    ASSERT_TRUE(docfixtures::writePng(png, 200, 200));
    ASSERT_TRUE(docfixtures::writeMultiPageTiff(tif, 3, 80, 80));
    ASSERT_TRUE(docfixtures::writeCornerMarkDxf(dxf));
    ASSERT_TRUE(docfixtures::writeCals(cal, 300, 300));
    {
        QFile text(txt);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("just some words\r\n");
    }

    cls_Image textImage;
    // Plain text is refused at open, before any drawing is attempted.
    EXPECT_FALSE(textImage.OpenFile(txt, false));
    textImage.CloseFile();

    for (const QString& path : {pdf, png, tif, dxf, cal}) {
        cls_Image image;
        QStringList errors;
        QObject::connect(&image, &cls_Image::RaiseError,
                         [&errors](const QString& xml) { errors << xml; });
        ASSERT_TRUE(image.OpenFile(path, false)) << path.toStdString();
        PictureBox canvas(100, 100);
        canvas.setBackColor(0);
        canvas.Cls();
        int32_t w = 100, h = 100, top = 0, left = 0, back = 0;
        image.Draw(&canvas, w, h, top, left, back);
        image.CloseFile();
        EXPECT_TRUE(errors.isEmpty()) << path.toStdString();
        const QImage picture = canvas.image();
        ASSERT_EQ(picture.size(), QSize(100, 100));
        const std::array<int, 4> ink = inkPerQuarter(picture);
        EXPECT_GT(ink[0], 0) << path.toStdString();
        for (int q = 1; q < 4; ++q)
            EXPECT_GT(ink[0], ink[q]) << path.toStdString() << " quarter " << q;
    }
}

// A wizard writing its thumbnails under a temporary cache folder.
struct ThumbnailFixture {
    // `dir` is declared before `wizard`, so the folder outlives the wizard during destruction.
    QTemporaryDir dir;
    frmUpload wizard;
    QStringList errors;
    ThumbnailFixture() {
        qtApp();
        // Points `XDG_CACHE_HOME` into the temporary folder. The destructor removes it so later
        // tests do not inherit it.
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
        wizard.RaiseError = [this](const QString& xml) { errors << xml; };
    }
    ~ThumbnailFixture() { qunsetenv("XDG_CACHE_HOME"); }
    // Expected output path: the name joined onto whatever `shell::internetCacheFolder` resolves to
    // at that moment.
    QString cache(const QString& name) const {
        return shell::joinPath(shell::internetCacheFolder(), name);
    }
};

// Gray thresholds leave a band between 70 and 185 that counts as neither dark nor light, absorbing
// JPEG blur at edges.
bool dark(QRgb p) {
    return qGray(p) < 70;
}
bool light(QRgb p) {
    return qGray(p) > 185;
}

// A drawable file yields a 100 × 100 JPEG named after the file plus "~TN" in the cache folder, and
// its path is returned.
TEST(UploadThumbnail, DrawableFilesBecomeUprightJpegsInTheCacheFolder) {
    ThumbnailFixture f;
    const QString png = f.dir.filePath(QStringLiteral("plan.png"));
    const QString pdf = f.dir.filePath(QStringLiteral("sheet.pdf"));
    ASSERT_TRUE(docfixtures::writePng(png, 300, 300));
    ASSERT_TRUE(docfixtures::writePdf(pdf, {QSizeF(400, 400)}));

    ASSERT_EQ(f.wizard.GenerateThumbnail(png), f.cache(QStringLiteral("plan.png~TN")));
    QImage thumbnail(f.cache(QStringLiteral("plan.png~TN")), "JPEG");
    ASSERT_EQ(thumbnail.size(), QSize(100, 100));
    // White with a black square over the top-left quarter.
    EXPECT_TRUE(dark(thumbnail.pixel(20, 20)));
    EXPECT_TRUE(light(thumbnail.pixel(80, 20)));
    EXPECT_TRUE(light(thumbnail.pixel(20, 80)));
    EXPECT_TRUE(light(thumbnail.pixel(80, 80)));

    ASSERT_EQ(f.wizard.GenerateThumbnail(pdf), f.cache(QStringLiteral("sheet.pdf~TN")));
    thumbnail = QImage(f.cache(QStringLiteral("sheet.pdf~TN")), "JPEG");
    ASSERT_EQ(thumbnail.size(), QSize(100, 100));
    // The red square at 100..150 of 400 points.
    const QRgb mark = thumbnail.pixel(31, 31);
    EXPECT_GT(qRed(mark), 170);
    EXPECT_LT(qGreen(mark), 90);
    EXPECT_TRUE(light(thumbnail.pixel(75, 75)));
    EXPECT_TRUE(f.errors.isEmpty());
    // The JPEG is written directly: no intermediate bitmap beside it.
    EXPECT_FALSE(QFile::exists(f.cache(QStringLiteral("plan.pngBMP"))));
}

// A DXF holding text is drawn onto the black background. More than 20 light pixels show that its
// lines came out visible rather than black on black.
TEST(UploadThumbnail, DrawingColourSevenShowsOnTheBlackBackground) {
    ThumbnailFixture f;
    const QString dxf = f.dir.filePath(QStringLiteral("t.dxf"));
    ASSERT_TRUE(docfixtures::writeTextDxf(dxf));
    ASSERT_EQ(f.wizard.GenerateThumbnail(dxf), f.cache(QStringLiteral("t.dxf~TN")));
    const QImage thumbnail(f.cache(QStringLiteral("t.dxf~TN")), "JPEG");
    ASSERT_EQ(thumbnail.size(), QSize(100, 100));
    int lightPixels = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            lightPixels += light(thumbnail.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(lightPixels, 20);
    EXPECT_TRUE(f.errors.isEmpty());
}

TEST(UploadThumbnail, TransparentPartsShowThePaperAndSvgStopsAtItsPage) {
    // An 80 x 40 page, clear but for a black square (10,10)-(30,30), as a PNG with alpha and as
    // an SVG whose red bar (50,10)-(70,80) runs below its page. The thumbnail shows the page
    // at 100/81 pixels a unit from its top left corner, on black.
    ThumbnailFixture f;
    QImage glyph(80, 40, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter(&glyph).fillRect(10, 10, 20, 20, Qt::black);
    const QString png = f.dir.filePath(QStringLiteral("glyph.png"));
    const QString svg = f.dir.filePath(QStringLiteral("glyph.svg"));
    ASSERT_TRUE(glyph.save(png, "PNG"));
    {
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"x(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40">)x"
                   R"x(<rect x="10" y="10" width="20" height="20"/>)x"
                   R"x(<rect x="50" y="10" width="20" height="70" fill="red"/></svg>)x");
    }
    for (const QString& path : {png, svg}) {
        SCOPED_TRACE(path.toStdString());
        const QString name = QFileInfo(path).fileName() + QStringLiteral("~TN");
        ASSERT_EQ(f.wizard.GenerateThumbnail(path), f.cache(name));
        const QImage thumbnail(f.cache(name), "JPEG");
        ASSERT_EQ(thumbnail.size(), QSize(100, 100));
        EXPECT_TRUE(dark(thumbnail.pixel(25, 25))); // the square
        // Worked at 81/100 units a pixel: (25, 25) is unit (20.25, 20.25), inside the square. (6,
        // 44) is unit (4.9, 35.6), on the 40-high page. (45, 25) is unit (36.5, 20.3), clear page.
        // Both y = 70 points are unit 56.7, below the page, so black even under the red bar.
        EXPECT_TRUE(light(thumbnail.pixel(6, 44))); // the paper
        EXPECT_TRUE(light(thumbnail.pixel(45, 25)));
        EXPECT_TRUE(dark(thumbnail.pixel(75, 70))); // below the page
        EXPECT_TRUE(dark(thumbnail.pixel(25, 70)));
    }
    EXPECT_TRUE(f.errors.isEmpty());
}

// Undrawable files return a "~NO" path but write no file. A draw failing part way raises one error
// and still writes the 100 × 100 JPEG. When the cache folder cannot be used, nothing is written,
// the result is empty and the error names `GenerateThumbnail`.
TEST(UploadThumbnail, UndrawableFilesGetTheMarkerAndFailuresAnEmptyText) {
    ThumbnailFixture f;
    const QString txt = f.dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile text(txt);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("words\r\n");
    }
    EXPECT_EQ(f.wizard.GenerateThumbnail(txt), f.cache(QStringLiteral("notes.txt~NO")));
    EXPECT_FALSE(QFile::exists(f.cache(QStringLiteral("notes.txt~NO"))));
    EXPECT_FALSE(QFile::exists(f.cache(QStringLiteral("notes.txt~TN"))));
    EXPECT_TRUE(f.errors.isEmpty());

    // A drawing that fails part way is relayed and still gives the thumbnail drawn so far.
    auto engine = std::make_shared<FakeEngine>();
    engine->script.failing << QStringLiteral("Draw");
    // With the fake engine swapped in, a path that is not on disk still opens and reaches the
    // failing draw.
    f.wizard.imageEngine = engine;
    EXPECT_EQ(f.wizard.GenerateThumbnail(QStringLiteral("/x/a.pdf")),
              f.cache(QStringLiteral("a.pdf~TN")));
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(QImage(f.cache(QStringLiteral("a.pdf~TN")), "JPEG").size() == QSize(100, 100));

    // No cache folder: nothing written, an empty text and the failure reported.
    QFile blocker(f.dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The cache variable now names an ordinary file, so no folder can be made under it.
    qputenv("XDG_CACHE_HOME", blocker.fileName().toLocal8Bit());
    f.errors.clear();
    EXPECT_EQ(f.wizard.GenerateThumbnail(QStringLiteral("/x/a.pdf")), QString());
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(f.errors[0].contains(QLatin1String(" GenerateThumbnail")))
        << f.errors[0].toStdString();
}

} // namespace
} // namespace test_upload_image
