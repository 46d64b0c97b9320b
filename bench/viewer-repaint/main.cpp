// bench_viewer_repaint [ROUNDS [PERCENT]]: the viewer's repaint while its tools drive it. A viewer
// whose page picture is 1600 x 1200 shows a page of the scripted engine (the page draws a rectangle
// and a grid of 200 lines, so that the time is the viewer's) with 10,000 markups of every type
// on it (freehand lines and clouds with 200 points each). Driven through the handlers the
// redline layer relays to:
//   (a) 200 pan moves with the hand tool, each one repaint;
//   (b) 100 moves of the realtime zoom (one zoom step, markups follow, repaint, scroll bars);
//   (c) 50 click zooms (in and out in turn).
// The reference of each: the primitives one repaint of that step issues, recorded once through
// the recording canvas and drawn again with QPainter straight onto an image of the same size.
// Prints the thread CPU time per repaint of (a), (b), (c) and of their references, the best of
// ROUNDS (3), and the ratios (goal: at most 1.3). For information, (a) again, one round, with
// the real engine on a page of the sample store's PDF. PERCENT (5) scales the number of moves and
// clicks of each step: a repaint of this page takes seconds, and the ratios per repaint come out
// the same from a few of them as from all (ROUNDS 5 and PERCENT 100, some 1,950 repaints, take over
// an hour). Each figure is printed as soon as it is known; the run's wall and processor time
// last.
#include "platform/engine/engine.h"
#include "platform/gdi/picturebox.h"
#include "platform/gdi/recordingcanvas.h"
#include "support/fakeengine.h"
#include "support/fakeforms.h"
#include "tools/demo-site/sitebodies.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include "../common/primitives.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>

namespace {

constexpr int kWidth = 1600, kHeight = 1200;
constexpr int kMarkups = 10000;
constexpr int kPoints = 200;
constexpr int kGridLines = 200;

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "bench_viewer_repaint: %s\n", why);
    std::exit(1);
}

// Thread CPU time: the figures hold on a machine shared with other work.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

using benchdraw::colour;

// The scripted page: its media box outlined and a grid of lines across it, through the view.
void paintPage(QPainter& p, const QTransform& transform, const std::array<double, 4>& box) {
    p.setTransform(transform);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    const QRectF page(QPointF(box[0], box[2]), QPointF(box[1], box[3]));
    p.drawRect(page);
    const int perAxis = kGridLines / 2;
    for (int i = 1; i <= perAxis; ++i) {
        const double x = page.left() + page.width() * i / (perAxis + 1);
        const double y = page.top() + page.height() * i / (perAxis + 1);
        p.drawLine(QPointF(x, page.top()), QPointF(x, page.bottom()));
        p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    }
    p.resetTransform();
}

void scriptedPageDraw(FakeScript& script) {
    script.mediaBox = {0, 4000, 0, 3000};
    script.drawPage = [box = script.mediaBox](EngineView& view, int32_t) {
        Canvas* canvas = view.canvas();
        if (!canvas)
            return;
        canvas->lendPainter(view.outputRect(), view.backColor(), [&](QPainter& p, const QSize&) {
            p.fillRect(view.outputRect(), colour(view.backColor()));
            p.setClipRect(view.outputRect());
            paintPage(p, view.transform(), box);
            p.setClipping(false);
        });
    };
}

std::shared_ptr<cls_MarkUp> makeMarkup(int i, std::mt19937& rng) {
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), step(-6, 6);
    auto m = std::make_shared<cls_MarkUp>();
    const int32_t type = i % 7;
    m->setMarkUpType(type);
    m->setRedlineID(QString::number(100000 + i));
    m->setPage(1);
    m->setLineWidth(int16_t(1 + i % 7));
    m->setLineColour(i % 2 ? 255 : 16711680);
    m->setDrawnAtZoomLevel(1);
    m->setZoomLevel(1);
    const int x1 = x(rng), y1 = y(rng);
    m->setX1(x1);
    m->setY1(y1);
    m->setX2(std::min(kWidth - 1, x1 + 40 + i % 200));
    m->setY2(std::min(kHeight - 1, y1 + 20 + i % 100));
    if (type == MarkUpTypes::Text) {
        m->setText(QStringLiteral("Note %1$$second line").arg(i));
        m->setRedlineFontName(QStringLiteral("DejaVu Sans"));
        m->setRedlineFontSize(int16_t(10 + i % 8));
    }
    if (type == MarkUpTypes::FreeHand || type == MarkUpTypes::RevisionCloud) {
        cls_Points client;
        int px = x1, py = y1;
        for (int k = 0; k < kPoints; ++k) {
            px = std::clamp(px + step(rng), 0, kWidth - 1);
            py = std::clamp(py + step(rng), 0, kHeight - 1);
            client.AddPt(px, py);
        }
        m->setPoints(client);
    }
    return m;
}

// ---- the reference: one repaint's primitives, drawn again straight -------------------------

using benchdraw::Primitive;

// The recording canvas keeping its primitives, with the page's transform when the engine
// borrows the painter.
class PrimitiveRecorder : public benchdraw::PrimitiveRecorder<RecordingCanvas> {
public:
    PrimitiveRecorder() : benchdraw::PrimitiveRecorder<RecordingCanvas>(kWidth, kHeight) {}
    const EngineView* view = nullptr;

    void lendPainter(const QRect& output, uint32_t backColor, const DeviceDraw& draw) override {
        RecordingCanvas::lendPainter(output, backColor, draw);
        Primitive p{Primitive::Page, QPolygon(output), backColor};
        if (view)
            p.transform = view->transform();
        primitives.push_back(p);
    }
};

void replay(QImage& image, const std::vector<Primitive>& primitives,
            const std::array<double, 4>& box) {
    image.fill(Qt::white);
    QPainter p(&image);
    benchdraw::replay(p, primitives, [&box](QPainter& painter, const Primitive& page) {
        paintPage(painter, page.transform, box);
    });
}

// ---- the viewer ------------------------------------------------------------------------------

struct Bench {
    FakeForms forms;
    std::shared_ptr<Engine> engine;
    QWidget window;
    ViewerCtrl* ctrl;

    explicit Bench(std::shared_ptr<Engine> e, const QString& file) : engine(std::move(e)) {
        ctrl = new ViewerCtrl(engine, &window);
        ctrl->setCanRedline(true);
        // Size the control so that its page picture is 1600 x 1200.
        ctrl->setGeometryTwips(0, 0, kWidth * 15, kHeight * 15);
        for (int i = 0; i < 3; ++i) {
            const int dw = kWidth - ctrl->views().Viewer->ScaleWidth();
            const int dh = kHeight - ctrl->views().Viewer->ScaleHeight();
            if (dw == 0 && dh == 0)
                break;
            ctrl->setGeometryTwips(0, 0, (ctrl->width() + dw) * 15, (ctrl->height() + dh) * 15);
        }
        if (ctrl->views().Viewer->ScaleWidth() != kWidth ||
            ctrl->views().Viewer->ScaleHeight() != kHeight)
            fail("the page picture is not 1600 x 1200");
        if (ctrl->LoadImage(file, QStringLiteral("42")) != 1)
            fail("the page did not open");
    }
    void addMarkups() {
        std::mt19937 rng(7);
        for (int i = 0; i < kMarkups; ++i)
            ctrl->markups().Add(makeMarkup(i, rng));
        ctrl->parts().mouse->RedLine_Click(); // the markups take the view
    }
    cls_Viewer& view() { return *ctrl->clsViewer(); }
    void press(int tool, double x, double y) {
        ctrl->tools().setTool(tool);
        ctrl->parts().mouse->RedLine_MouseDown(1, 0, x, y);
    }
    void release(double x, double y) {
        ctrl->parts().mouse->RedLine_MouseUp(1, 0, x, y);
        ctrl->parts().mouse->RedLine_Click();
    }

    // The steps; each returns the number of repaints it made.
    int pan(int moves) {
        press(ToolState::Pan, 800, 600);
        for (int i = 1; i <= moves; ++i) // there and back: the view stays near the page
            ctrl->parts().mouse->RedLine_MouseMove(
                1, 0, 800 + 3 * (i % 40 < 20 ? i % 20 : 20 - i % 20), 600);
        ctrl->parts().mouse->RedLine_MouseUp(1, 0, 800, 600);
        return moves;
    }
    int realtimeZoom(int moves) {
        press(ToolState::ZoomRealtime, 800, 600);
        for (int i = 1; i <= moves; ++i) // up zooms in, down zooms out
            ctrl->parts().mouse->RedLine_MouseMove(1, 0, 800, i % 2 ? 590 : 610);
        ctrl->parts().mouse->RedLine_MouseUp(1, 0, 800, 610);
        return moves;
    }
    int clickZoom(int clicks) {
        for (int i = 0; i < clicks; ++i) {
            press(i % 2 ? ToolState::ZoomOut : ToolState::ZoomIn, 800, 600);
            release(800, 600);
        }
        return clicks;
    }

    // One repaint of the current view, recorded.
    std::vector<Primitive> record(const EngineView* pageView) {
        PrimitiveRecorder recorder;
        recorder.view = pageView;
        recorder.setBackColor(ctrl->views().Viewer->BackColor());
        view().setDrawingSurface(&recorder);
        view().Draw();
        const int16_t page = view().CurrentPage();
        for (const auto& m : ctrl->markups())
            if (!m->Hidden())
                m->Draw(recorder, page);
        view().setDrawingSurface(&ctrl->views().Viewer->box());
        return std::move(recorder.primitives);
    }
};

double timed(const std::function<int()>& step) {
    const double start = cpuMs();
    const int repaints = step();
    return (cpuMs() - start) / repaints;
}

double timedReplay(const std::vector<Primitive>& primitives, const std::array<double, 4>& box) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const double start = cpuMs();
    replay(image, primitives, box);
    return cpuMs() - start;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QElapsedTimer wall;
    wall.start();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int percent = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 100) : 5;
    const auto count = [percent](int n) { return std::max(2, n * percent / 100); };
    std::printf("viewer repaint, %d x %d page picture, %d markups; thread CPU time per repaint, "
                "best of %d; %d pan moves, %d realtime-zoom moves, %d click zooms\n",
                kWidth, kHeight, kMarkups, rounds, count(200), count(100), count(50));
    std::fflush(stdout);

    auto fake = std::make_shared<FakeEngine>();
    scriptedPageDraw(fake->script);
    // The page view the engine draws through, caught at its first Draw, for the reference.
    const EngineView* pageView = nullptr;
    {
        auto paint = fake->script.drawPage;
        fake->script.drawPage = [&pageView, paint](EngineView& v, int32_t n) {
            pageView = &v;
            paint(v, n);
        };
    }
    Bench bench(fake, QStringLiteral("/cache/plan.pdf"));
    bench.addMarkups();
    const std::array<double, 4> box = fake->script.mediaBox;

    const auto row = [](const char* name, double t, double ref) {
        std::printf("%-34s %8.2f ms   reference %8.2f ms   ratio %.2f (goal <= 1.3)\n", name, t,
                    ref, t / ref);
        std::fflush(stdout);
    };
    // Each step's rounds, then its reference: the primitives of a repaint at the step's end.
    const auto measure = [&](const char* name, const std::function<int()>& step) {
        double t = 1e300, ref = 1e300;
        for (int r = 0; r < rounds; ++r) {
            fake->log.clear(); // the scripted engine's log is no part of the viewer's work
            t = std::min(t, timed(step));
            const auto primitives = bench.record(pageView);
            ref = std::min(ref, timedReplay(primitives, box));
        }
        row(name, t, ref);
    };
    measure("(a) pan move, hand tool", [&] { return bench.pan(count(200)); });
    measure("(b) realtime zoom move", [&] { return bench.realtimeZoom(count(100)); });
    measure("(c) click zoom", [&] { return bench.clickZoom(count(50)); });

    // For information: the pan on the real engine, a page of the sample store's PDF.
    double realPan = -1;
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
        demosite::BodySpec document;
        document.id = 1;
        document.type = QStringLiteral("pdf");
        document.number = QStringLiteral("P-0001");
        document.title = QStringLiteral("Sample plan");
        if (dir.isValid() && demosite::writeBody(pdf, document)) {
            Bench real(realEngine(), pdf);
            real.addMarkups();
            realPan = timed([&] { return real.pan(count(200)); });
        }
    }

    if (realPan >= 0)
        std::printf("(a) on the real engine, sample PDF  %8.2f ms (for information)\n", realPan);
    else
        std::printf("(a) on the real engine: the sample PDF could not be written\n");
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("run time %.0f s (processor time %.0f s)\n", double(wall.elapsed()) / 1000,
                double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9);
    return 0;
}
