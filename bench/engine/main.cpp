// The document engine through the engine wrapper against poppler-qt6 and Qt used directly, on
// inputs generated in the run. Each figure is the best of 5; each ratio has its goal beside it.
//   (a) one page of a 200-page A4 PDF drawn through the wrapper on a 1600 x 1000 picture box at
//       fit zoom (GoToPage + Draw), and at zoom 20, against poppler's renderToImage of the same
//       region at the same resolution painted into a same-sized QImage. Goal <= 1.1.
//   (b) a 12,000 x 9,000 grey PNG and the same as a 1-bit Group 4 TIFF: OpenFile + first Draw
//       against QImageReader::read + drawImage into the same rectangle; a repaint (Draw) against
//       drawImage alone. Goal <= 1.1.
//   (c) peak resident size after paging through every page (NextPage + Draw) of a 1,000-page
//       PDF against a 10-page one of the same pages, and of a 200-page against a 5-page TIFF,
//       each measured in a process of its own. Goal <= 1.1.
//   (d) 50 pages of the PDF of (a) printed through the viewer's path (GoToPage, PrintDoc,
//       NewPage, EndDoc) to a PDF at 300 dpi, against poppler rendering the same pages at
//       300 dpi. Goal <= 1.5.
//   (e) the first page of a 1,500-page A4 PDF: OpenFile + Draw through the wrapper against
//       poppler loading the document and rendering page 1 at the same scale. Goal <= 1.3.
//   (f) OpenFile + first Draw of TIFFs of 500, 2,000 and 5,000 small pages, timed once. Goal
//       under 1 s at 5,000.
//   (g) peak size of a process showing an 8,000 x 8,000 RGBA PNG (fit, page entered again, zoom
//       20, fit) beyond one showing a tiny PNG, against the picture's decoded size. Goal about 2.
//   (h) a large DXF drawing (dxfbench.cpp): open and first draw at fit, redraw at zoom 20,
//       against QPainter drawing the same primitives directly. Goal <= 1.5 for the redraw.
// Usage: bench_engine [--rss FILE PAGES | --picture FILE] [--only SECTIONS | --dxf] (the first
// two are the children of (c) and (g); SECTIONS is a string of the letters to run, e.g. "ef";
// --dxf runs (h) alone).
#include "bench/engine/dxfbench.h"
#include "platform/gdi/picturebox.h"
#include "platform/printing/qtprinterobject.h"
#include "support/docfixtures.h"
#include "viewer/model/cls_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <functional>
#include <poppler-qt6.h>

namespace {

constexpr int kWidth = 1600, kHeight = 1000;

double bestOf5(const std::function<void()>& setup, const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        if (setup)
            setup();
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void row(const char* what, double ours, double theirs, double goal) {
    std::printf("%-58s %9.2f ms  vs %9.2f ms  ratio %5.2f  (goal <= %.1f)\n", what, ours, theirs,
                ours / theirs, goal);
}

// (a): the wrapper against renderToImage of the region the wrapper shows.
void pagesOfAPdf(const QString& pdf) {
    PictureBox box(kWidth, kHeight);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    viewer.OpenFile(pdf, true);
    auto doc = Poppler::Document::load(pdf);
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    doc->setPaperColor(Qt::white);
    const QSizeF size = doc->page(0)->pageSizeF();
    QImage target(kWidth, kHeight, QImage::Format_RGB32);

    for (double zoom : {1.0, 20.0}) {
        viewer.ZoomAll();
        viewer.ZoomIn(zoom * 100);
        const double s = viewer.GetNoZoomScalarForViewer() * zoom;
        // The region of the page at scale s that the centred page shows on the box.
        const double pageW = size.width() * s, pageH = size.height() * s;
        const int x = std::max(0, int(std::floor((pageW - kWidth) / 2)));
        const int y = std::max(0, int(std::floor((pageH - kHeight) / 2)));
        const int w = std::min(kWidth, int(std::ceil(pageW))),
                  h = std::min(kHeight, int(std::ceil(pageH)));
        int page = 100;
        const double ours = bestOf5([&] { page = page == 100 ? 101 : 100; },
                                    [&] {
                                        viewer.GoToPage(int16_t(page));
                                        viewer.Draw();
                                        box.image();
                                    });
        const double theirs = bestOf5({}, [&] {
            auto p = doc->page(page - 1);
            const QImage image = p->renderToImage(72 * s, 72 * s, x, y, w, h);
            QPainter painter(&target);
            painter.fillRect(target.rect(), Qt::white);
            painter.drawImage(QPoint((kWidth - w) / 2, (kHeight - h) / 2), image);
        });
        row(zoom == 1 ? "(a) PDF page at fit zoom, GoToPage + Draw"
                      : "(a) PDF page at zoom 20 (visible part), GoToPage + Draw",
            ours, theirs, 1.1);
    }
}

// (b): a large raster, opened and drawn; then drawn again.
void largeRaster(const QString& file, const char* name) {
    PictureBox box(kWidth, kHeight);
    std::unique_ptr<cls_Viewer> viewer;
    const double open = bestOf5(
        [&] {
            viewer = std::make_unique<cls_Viewer>();
            viewer->setDrawingSurface(&box);
        },
        [&] {
            viewer->OpenFile(file, true);
            viewer->Draw();
            box.image();
        });
    const double repaint = bestOf5({}, [&] {
        viewer->Draw();
        box.image();
    });
    const QRectF rect = [&] {
        const double s = viewer->GetNoZoomScalarForViewer();
        const double w = viewer->ImageWidth() * s, h = viewer->ImageHeight() * s;
        return QRectF((kWidth - w) / 2, (kHeight - h) / 2, w, h);
    }();
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    QImage decoded;
    auto draw = [&] {
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::white);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect, decoded);
    };
    QImageReader::setAllocationLimit(2048);
    const double read = bestOf5({}, [&] {
        QImageReader reader(file);
        decoded = reader.read();
        draw();
    });
    const double drawOnly = bestOf5({}, draw);
    std::printf("(b) %s\n", name);
    row("    OpenFile + first Draw at fit zoom", open, read, 1.1);
    row("    repaint (Draw)", repaint, drawOnly, 1.1);
}

// The process's peak resident size: VmHWM starts afresh with the program (unlike ru_maxrss,
// which keeps the peak of the parent that forked it).
long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The child of (c): opens the file and pages through it, then prints its peak size in KB.
int pageThrough(const QString& file, int pages) {
    PictureBox box(kWidth, kHeight);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    if (viewer.OpenFile(file, true) != 1)
        return 1;
    viewer.Draw();
    for (int i = 1; i < pages; ++i) {
        viewer.NextPage();
        viewer.Draw();
    }
    std::printf("%ld\n", peakKb());
    return viewer.CurrentPage() == pages ? 0 : 2;
}

long childPeak(const QString& file, int pages) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--rss"), file, QString::number(pages)});
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toLong();
}

void memory(const QString& many, int manyPages, const QString& few, int fewPages,
            const char* what) {
    const long big = childPeak(many, manyPages), small = childPeak(few, fewPages);
    std::printf("%-58s %9ld KB  vs %9ld KB  ratio %5.2f  (goal <= 1.1)\n", what, big, small,
                double(big) / double(small));
}

// (d): printing through the viewer's path against rendering at 300 dpi.
void printing(const QString& pdf, const QString& dir) {
    PictureBox box(kWidth, kHeight);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    viewer.OpenFile(pdf, true);
    const QString out = dir + QStringLiteral("/printed.pdf");
    const double ours = bestOf5({}, [&] {
        QtPrinterObject printer(out);
        printer.setPrintQuality(300);
        for (int page = 1; page <= 50; ++page) {
            viewer.GoToPage(int16_t(page));
            if (page > 1)
                printer.NewPage();
            viewer.PrintDoc(printer);
        }
        printer.EndDoc();
    });
    auto doc = Poppler::Document::load(pdf);
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    const double theirs = bestOf5({}, [&] {
        for (int page = 0; page < 50; ++page)
            doc->page(page)->renderToImage(300, 300);
    });
    row("(d) 50 pages printed at 300 dpi (PrintDoc ... EndDoc)", ours, theirs, 1.5);
    std::printf("    output: %lld bytes per page\n", QFileInfo(out).size() / 50);
}

// (e): time to the first page of a long PDF, OpenFile + Draw through the wrapper, against
// poppler loading the document and rendering its first page at the same scale.
void firstPageOfALongPdf(const QString& pdf, int pages) {
    PictureBox box(kWidth, kHeight);
    std::unique_ptr<cls_Viewer> viewer;
    double scale = 1;
    const double ours = bestOf5(
        [&] {
            viewer = std::make_unique<cls_Viewer>();
            viewer->setDrawingSurface(&box);
        },
        [&] {
            viewer->OpenFile(pdf, true);
            viewer->Draw();
            box.image();
        });
    scale = viewer->GetNoZoomScalarForViewer();
    viewer.reset();
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    const double theirs = bestOf5({}, [&] {
        auto doc = Poppler::Document::load(pdf);
        doc->setRenderHint(Poppler::Document::Antialiasing, true);
        doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
        const QImage image = doc->page(0)->renderToImage(72 * scale, 72 * scale);
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::white);
        painter.drawImage(QPoint(0, 0), image);
    });
    const QByteArray what =
        "(e) first page of a " + QByteArray::number(pages) + "-page PDF, OpenFile + Draw";
    row(what.constData(), ours, theirs, 1.3);
}

// (f): opening a TIFF of many pages, OpenFile + first Draw, timed once; the goal is under a
// second for 5,000 pages, and no growth beyond the page count's own.
void openALongTiff(const QString& dir, int pages) {
    const QString tif = dir + QStringLiteral("/long-%1.tif").arg(pages);
    docfixtures::writeMultiPageTiff(tif, pages, 200, 150);
    PictureBox box(kWidth, kHeight);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    QElapsedTimer timer;
    timer.start();
    viewer.OpenFile(tif, true);
    viewer.Draw();
    box.image();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf(
        "(f) %-54s %9.2f ms  (%d pages counted; goal < 1000 ms at 5,000)\n",
        QByteArray("TIFF of " + QByteArray::number(pages) + " pages, OpenFile + Draw").constData(),
        ms, int(viewer.TotalPages()));
}

// (b) on its two inputs.
void rasters(const QString& folder) {
    QDir dir(folder);
    QImage grey(12000, 9000, QImage::Format_Grayscale8);
    grey.fill(255);
    {
        QPainter p(&grey);
        p.setPen(QPen(Qt::black, 12));
        for (int i = 0; i < 60; ++i)
            p.drawLine(i * 200, 0, 12000 - i * 200, 9000);
        p.fillRect(QRect(3000, 2000, 4000, 3000), QColor(128, 128, 128));
    }
    const QString png = dir.filePath(QStringLiteral("large.png"));
    grey.save(png, "PNG", 10);
    largeRaster(png, "12,000 x 9,000 grey PNG");
    QImage mono = grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.invertPixels();
    grey = QImage();
    const QString g4 = dir.filePath(QStringLiteral("large-g4.tif"));
    docfixtures::writeGroupFourTiff(g4, mono);
    mono = QImage();
    largeRaster(g4, "12,000 x 9,000 1-bit Group 4 TIFF");
}

// (c) on its four inputs.
void memoryCases(const QString& folder) {
    QDir dir(folder);
    const QString pdf1000 = dir.filePath(QStringLiteral("a4-1000.pdf"));
    const QString pdf10 = dir.filePath(QStringLiteral("a4-10.pdf"));
    docfixtures::writeA4Pdf(pdf1000, 1000);
    docfixtures::writeA4Pdf(pdf10, 10);
    memory(pdf1000, 1000, pdf10, 10, "(c) peak size, 1,000-page PDF against 10-page");
    const QString tif200 = dir.filePath(QStringLiteral("p200.tif"));
    const QString tif5 = dir.filePath(QStringLiteral("p5.tif"));
    docfixtures::writeMultiPageTiff(tif200, 200, 1700, 2200);
    docfixtures::writeMultiPageTiff(tif5, 5, 1700, 2200);
    memory(tif200, 200, tif5, 5, "(c) peak size, 200-page TIFF against 5-page");
}

// The child of (g): opens a picture, draws it at fit, enters its page again (as the page box
// does), draws it zoomed in and at fit again, then prints its peak size in KB.
int showPicture(const QString& file) {
    PictureBox box(kWidth, kHeight);
    cls_Viewer viewer;
    viewer.setDrawingSurface(&box);
    if (viewer.OpenFile(file, true) != 1)
        return 1;
    viewer.Draw();
    viewer.GoToPage(1);
    viewer.Draw();
    viewer.ZoomIn(2000);
    viewer.Draw();
    viewer.ZoomAll();
    viewer.GoToPage(1);
    viewer.Draw();
    std::printf("%ld\n", peakKb());
    return 0;
}

// (g): peak size of one large picture shown, beyond that of a small one, against its decoded
// size. Goal about 2.
void largePictureMemory(const QString& folder) {
    const QString big = QDir(folder).filePath(QStringLiteral("big.png"));
    const QString small = QDir(folder).filePath(QStringLiteral("small.png"));
    QImage picture(8000, 8000, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.setPen(QPen(Qt::black, 4));
        for (int i = 0; i < 80; ++i)
            p.drawLine(i * 100, 0, 8000 - i * 100, 8000);
        // A transparent band: the picture decodes with its alpha channel.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, 8000, 200), Qt::transparent);
    }
    picture.save(big, "PNG", 1);
    const qint64 decoded = picture.sizeInBytes() / 1024;
    picture = QImage();
    QImage(10, 10, QImage::Format_ARGB32).save(small, "PNG");
    auto peak = [](const QString& file) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--picture"), file});
        child.waitForFinished(-1);
        return child.readAllStandardOutput().trimmed().toLong();
    };
    const long grown = peak(big) - peak(small);
    std::printf("(g) %-54s %9ld KB  vs %9lld KB  ratio %5.2f  (goal about 2)\n",
                "8,000 x 8,000 PNG with alpha shown: peak growth vs decoded", grown, decoded,
                double(grown) / double(decoded));
}

// (e) on its input.
void longPdf(const QString& folder) {
    const QString pdf1500 = QDir(folder).filePath(QStringLiteral("a4-1500.pdf"));
    docfixtures::writeA4Pdf(pdf1500, 1500);
    firstPageOfALongPdf(pdf1500, 1500);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--rss"))
        return pageThrough(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("--picture"))
        return showPicture(args[2]);

    // --only SECTIONS: run only the sections of those letters.
    QString only = args.size() == 3 && args[1] == QLatin1String("--only") ? args[2] : QString();
    if (args.size() == 2 && args[1] == QLatin1String("--dxf"))
        only = QStringLiteral("h");
    auto run = [&](char section) { return only.isEmpty() || only.contains(QLatin1Char(section)); };

    QTemporaryDir dir;
    const QString pdf200 = dir.filePath(QStringLiteral("a4-200.pdf"));
    docfixtures::writeA4Pdf(pdf200, 200);
    if (run('a'))
        pagesOfAPdf(pdf200);

    if (run('b'))
        rasters(dir.path());
    if (run('c'))
        memoryCases(dir.path());
    if (run('d'))
        printing(pdf200, dir.path());
    if (run('e'))
        longPdf(dir.path());
    if (run('g'))
        largePictureMemory(dir.path());
    if (run('f'))
        for (int pages : {500, 2000, 5000})
            openALongTiff(dir.path(), pages);
    if (run('h'))
        largeDxf(dir.path());
    return 0;
}
