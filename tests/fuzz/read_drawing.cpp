/*
 * Checks the drawing readers on the raw fuzz bytes. The CALS decoder must give a 1-bit image or
 * none. A document opened as CALS or DXF must have exactly one page with a finite media box, and
 * DXF items must lie within the page's extent. The page is then drawn into a 48 by 48 recording
 * canvas. The SVG rewrite is parsed again to check its page size and image references.
 */
#include "platform/engine/dxfdrawing.h"
#include "platform/engine/enginereaders.h"
#include "platform/engine/svgtext.h"
#include "platform/gdi/recordingcanvas.h"
#include "readers.h"

#include <QGuiApplication>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace {

// Fonts need an application; the fuzz run is offscreen.
void ensureApplication() {
    if (QGuiApplication::instance())
        return;
    // argc and argv are static because QGuiApplication keeps using them for its lifetime; the
    // application lives until the process exits.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Opens, pages, lists the layers of and draws one document as the wrapper would.
void exercise(const std::shared_ptr<EngineDocument>& doc) {
    // A null document means the reader did not open the bytes, so nothing is checked.
    if (!doc)
        return;
    auto contents = doc->Contents();
    fuzzCheck(bool(contents), "an open document has contents");
    fuzzCheck(contents->TotalNodes() == 1, "one page");
    auto page = contents->Item(QVariant(false), -1);
    fuzzCheck(bool(page), "the first page exists");
    fuzzCheck(!contents->Item(QVariant(2), -1), "no second page");
    const double w = page->MediaMaxX() - page->MediaMinX();
    const double h = page->MediaMaxY() - page->MediaMinY();
    fuzzCheck(std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0, "a finite media box");
    // A DXF page's items lie within its extent (to the rounding of its corners).
    const QRectF extent = engine::dxf::extentOf(*page);
    // The tolerance grows with the extent: edges at ±1000 give about 1.001e-6, while an extent at
    // the origin gives 1e-9.
    const double eps = 1e-9 * (1 + std::max({std::abs(extent.left()), std::abs(extent.right()),
                                             std::abs(extent.top()), std::abs(extent.bottom())}));
    for (const engine::dxf::ItemInfo& item : engine::dxf::itemsOf(*page))
        fuzzCheck(item.bounds.left() >= extent.left() - eps &&
                      item.bounds.right() <= extent.right() + eps &&
                      item.bounds.top() >= extent.top() - eps &&
                      item.bounds.bottom() <= extent.bottom() + eps,
                  "DXF items within the extent");
    if (auto layers = page->Layers())
        for (int32_t i : layers->indexes()) {
            // Each layer is read and shown, so that the drawing covers all of them.
            layers->Layer(i);
            layers->Show(i, true);
        }
    RecordingCanvas canvas(48, 48);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&canvas), 0);
    const double side = std::max(w, h);
    // The longer side is scaled to 40 units; a zero-size page keeps a scale of 1 instead of
    // dividing by zero.
    const double k = side > 0 ? 40 / side : 1;
    // The centre moves to the origin, Y flips if the page needs it, the page is scaled, then moved
    // to (24, 24). A 200 by 100 page gets k = 0.2 and spans 4 to 44 across and 14 to 34 down.
    view.Translate(1, -(page->MediaMinX() + page->MediaMaxX()) / 2,
                   -(page->MediaMinY() + page->MediaMaxY()) / 2, 0);
    if (page->DirectionY())
        view.Scale(1, 1, -1, 1);
    view.Scale(1, k, k, k);
    view.Translate(1, 24, 24, 0);
    view.OutputRectangle(0, 0, 0, 48, 48);
    page->Draw(view);
    doc->Close();
}

} // namespace

void readDrawing(const QByteArray& bytes) {
    ensureApplication();
    const QImage cals = engine::decodeCals(bytes);
    fuzzCheck(cals.isNull() || cals.format() == QImage::Format_Mono, "CALS decodes to 1 bit");
    exercise(engine::openCals(bytes));
    exercise(engine::openDxf(bytes));

    // The SVG reader's rewriting (QtSvg itself is left to its own tests): a page size asked for
    // is positive, and no image in what QtSvg is given reads anything but a data URI.
    const engine::SvgText svg = engine::prepareSvgText(bytes);
    fuzzCheck(!svg.size.isValid() || (svg.size.width() > 0 && svg.size.height() > 0),
              "an SVG page size is positive");
    // Only a rewritten text is scanned; bytes passed through unchanged are not.
    if (svg.text != bytes) {
        QXmlStreamReader reader(svg.text);
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"image") {
                const QXmlStreamAttributes a = reader.attributes();
                // xlink:href is read first, and a plain href only when that is empty.
                QStringView href =
                    a.value(QLatin1String("http://www.w3.org/1999/xlink"), QLatin1String("href"));
                if (href.isEmpty())
                    href = a.value(QLatin1String("href"));
                fuzzCheck(href.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive),
                          "an SVG image left in reads a data URI only");
            }
    }
}
