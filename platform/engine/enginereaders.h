#pragma once

// The readers of the real engine and what they share. Internal to platform/engine (and to the
// fuzz target, which runs the readers of outside input directly).

#include "platform/automation/vberror.h"
#include "platform/engine/engine.h"

#include <QByteArray>
#include <QImage>
#include <QLoggingCategory>
#include <QSize>
#include <QTransform>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

class QPainter;

namespace engine {

// The largest decoded image a reader may allocate, in bytes: DOCSTORE_ENGINE_MAX_IMAGE_BYTES
// (environment), 1 GiB by default.
qint64 decodeLimit();

// Called with the size of every page image the PDF reader renders for a screen; tests watch it.
extern std::function<void(const QSize&)> renderHook;
// Called with the size of every raster picture decoded (raster frames, CALS); tests watch it.
extern std::function<void(const QSize&)> decodeHook;

// The drawing frame every page uses: lends the view's canvas, clips to the output rectangle
// (within the device), fills it with the back colour, and runs body with the painter still
// untransformed. Nothing is drawn without a canvas, with an empty rectangle or with a
// transform that cannot be inverted (a scale of 0). vector: the device is a printer or PDF,
// which takes vector drawing.
using PageBody =
    std::function<void(QPainter& p, const QRect& clip, const QTransform& t, bool vector)>;
void paintPage(EngineView& view, const PageBody& body);

// Fills the page box (0, 0)-(size) of a page drawn through t with white paper, under what a
// picture or drawing leaves transparent. The painter's own transform is kept.
void fillPaper(QPainter& p, const QTransform& t, const QSizeF& size);

// A decoded picture drawn through a view transform. Drawn smaller than its pixels it is reduced
// by area averaging (a 1-bit picture to grey, so thin strokes stay visible), only its visible
// part, and the last reduction serves the next draw of the same view; drawn larger, only the
// visible part is converted. The picture is never copied whole.
class PictureDrawer {
public:
    void draw(QPainter& p, const QRect& clip, const QTransform& t, const QImage& image);
    // Forgets the kept reduction (the picture changed).
    void reset() { m_last = {}; }

private:
    struct Reduced {
        qint64 key = 0;
        QTransform t;
        QRect clip;
        QRect region;
        QImage image;
    };
    Reduced m_last;
};

// The picture reduced by whole-pixel area averaging: source pixel (x, y) of region counts in
// output pixel (floor(x * sx), floor(y * sy)) with sx = size.width / region.width. 1-bit
// pictures become Grayscale8; Grayscale8, RGB32 and ARGB32_Premultiplied keep their format.
// Other formats are converted first. Empty region or size: a null image.
QImage reduceByArea(const QImage& image, const QRect& region, const QSize& size);

// Contents over a fixed page count whose pages a document makes on demand.
class FixedContents : public EngineContents {
public:
    using MakePage = std::function<std::shared_ptr<EnginePage>(int32_t number)>;
    FixedContents(int32_t count, MakePage make, std::function<void()> firstAccess = {})
        : m_count(count), m_make(std::move(make)), m_firstAccess(std::move(firstAccess)) {}
    int32_t TotalNodes() override;
    std::shared_ptr<EnginePage> Item(const QVariant& index, int32_t flags) override;
    // Runs the first-access action once (the PDF reader's font events).
    void touch();

private:
    int32_t m_count;
    MakePage m_make;
    std::function<void()> m_firstAccess;
};

// A document of one kind: filter name, type and a contents object made once.
class ReaderDocument : public EngineDocument {
public:
    ReaderDocument(QString filter, int32_t docType)
        : m_filter(std::move(filter)), m_docType(docType) {}
    QString FilterName() override { return m_filter; }
    int32_t DocType() override { return m_docType; }
    void Set(const QString&, const QVariant&, int32_t) override {}
    std::shared_ptr<EngineContents> Contents() override;
    void Close() override;

protected:
    // Made at the first Contents call.
    virtual std::shared_ptr<FixedContents> makeContents() = 0;
    virtual void release() {}
    std::shared_ptr<FixedContents> m_contents;
    bool m_closed = false;

private:
    QString m_filter;
    int32_t m_docType;
};

// Readers. Each returns null when the input is not a document of its kind that it can open.
std::shared_ptr<EngineDocument> openPdf(const QString& path);
std::shared_ptr<EngineDocument> openRaster(const QString& path);
std::shared_ptr<EngineDocument> openCals(const QByteArray& bytes);
// folder: the drawing's folder, against which its references and fonts are resolved.
std::shared_ptr<EngineDocument> openDxf(const QByteArray& bytes, const QString& folder = {});
// What a DXF drawing's entities and their insertions may hold in memory, in bytes:
// DOCSTORE_ENGINE_MAX_DXF_BYTES (environment, read at each open), 1 GiB by default. A drawing
// beyond it is refused, its reason logged.
qint64 dxfBudget();
std::shared_ptr<EngineDocument> openSvg(const QByteArray& bytes);

// Content tests on the first bytes of a file.
bool looksLikePdf(const QByteArray& head);
// Whether a file that no reader took by its content shows a PDF's objects in its first bytes or
// its end marks in its last (head and tail: up to 4 KiB each): a PDF whose header is damaged,
// which poppler may still read.
bool mayBePdf(const QByteArray& head, const QByteArray& tail);
bool looksLikeCals(const QByteArray& head);
bool looksLikeDxf(const QByteArray& head);
bool looksLikeSvg(const QByteArray& head);

// The decoded CALS raster, 1 bit per pixel (0 white), or a null image when the header is
// refused. Group 4 data that ends early leaves the remaining rows white.
QImage decodeCals(const QByteArray& bytes);

// The AutoCAD colour index as a COLORREF (index 7 reported as black).
uint32_t aciColour(int index);

} // namespace engine
