// The engine wrapper: document, page count, references and fonts, layers, view set-up and
// drawing; zoom, pan, rotation and page moves.
#include "viewer/model/cls_viewer.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/gdi/canvas.h"
#include "viewer/model/markupgeometry.h"

#include <algorithm>

using markupgeometry::divide;

namespace {

// One statement run with run-time errors resumed: a failing step leaves what it would have set
// unchanged, and the caller goes on with the next one.
template <class Step> void resume(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// An object variable that is nothing raises error 91 when used.
template <class T> T& obj(const std::shared_ptr<T>& p) {
    if (!p)
        raiseError(VbErr::ObjectNotSet);
    return *p;
}
template <class T> T& obj(const std::unique_ptr<T>& p) {
    if (!p)
        raiseError(VbErr::ObjectNotSet);
    return *p;
}
template <class T> T& obj(T* p) {
    if (!p)
        raiseError(VbErr::ObjectNotSet);
    return *p;
}

// Only these document types are counted page by page. TotalPages treats every other type as a
// single page.
bool countedType(int32_t docType) {
    return docType == 0 || docType == 1 || docType == 2 || docType == 5 || docType == 6;
}

} // namespace

// Both views exist from construction on. The rotation view holds only the turn that ApplyView
// composes into the main view. The path lists start empty so the signal handlers can append to
// them.
cls_Viewer::cls_Viewer(std::shared_ptr<Engine> engine, QObject* parent)
    : QObject(parent), m_engine(std::move(engine)), m_XrefPaths(std::make_shared<QStringList>()),
      m_FontPaths(std::make_shared<QStringList>()) {
    m_mainView = m_engine->newView();
    m_rotationView = m_engine->newView();
}

// CloseFile releases the engine objects first, then setDocument(nullptr) drops the signal
// connections.
cls_Viewer::~cls_Viewer() {
    CloseFile();
    setDocument(nullptr);
}

void cls_Viewer::setDrawingSurface(Canvas* oNewSurface) {
    m_surface = oNewSurface;
}

int16_t cls_Viewer::CurrentRotation() {
    return m_rotation;
}

int32_t cls_Viewer::CurrentPage() {
    return m_currentPage;
}

int32_t cls_Viewer::TotalPages() {
    int32_t result = 0;
    trap([&] {
        // Overwrites any cached count with 1 for types that are not counted.
        if (!countedType(m_docType)) {
            m_pageCount = 1;
            result = 1;
            return;
        }
        if (m_pageCount != 0) {
            result = m_pageCount;
            return;
        }
        // Each probe asks for the count and fetches one more page, which makes the engine
        // read on; after 29 probes the count is provisionally 30.
        m_morePages = false;
        int32_t count = -1;
        int32_t i = 1;
        // A probe that throws leaves count at −1, and the loop probes again. The first probe that
        // returns anything other than −1 ends the loop with that count, and m_morePages stays
        // false.
        while (count == -1) {
            resume([&] { count = CLng(double(obj(m_contents).TotalNodes())); });
            resume([&] { obj(m_contents).Item(QVariant(i), -1); });
            i = i + 1;
            if (i == 30) {
                count = 30;
                m_morePages = true;
                break;
            }
        }
        m_pageCount = count;
        result = count;
    });
    return result;
}

bool cls_Viewer::RunningTotalPages() {
    return m_morePages;
}

int32_t cls_Viewer::ImageHeight() {
    return m_imageHeight;
}

int32_t cls_Viewer::ImageCentreY() {
    int32_t result = 0;
    trap([&] { result = CLng(m_imageCentreY); });
    return result;
}

int32_t cls_Viewer::ImageCentreX() {
    int32_t result = 0;
    trap([&] { result = CLng(m_imageCentreX); });
    return result;
}

int32_t cls_Viewer::ImageWidth() {
    return m_imageWidth;
}

// CLng rounds half to even: a centre of 400.5 reads back as 400, and 401.5 as 402.
int32_t cls_Viewer::CurrentCentreX() {
    int32_t result = 0;
    trap([&] { result = CLng(m_pageCentreX); });
    return result;
}

int32_t cls_Viewer::CurrentDocType() {
    return m_docType;
}

void cls_Viewer::setCurrentCentreX(int32_t dCurrentCentreX) {
    m_pageCentreX = dCurrentCentreX;
}

int32_t cls_Viewer::CurrentCentreY() {
    int32_t result = 0;
    trap([&] { result = CLng(m_pageCentreY); });
    return result;
}

void cls_Viewer::setCurrentCentreY(int32_t dCurrentCentreY) {
    m_pageCentreY = dCurrentCentreY;
}

// Example: with centre Y 300 and ZoomedHeight 400, the top is 100 at 0° or 270° and 500 at 90° or
// 180°.
int32_t cls_Viewer::CurrentTop() {
    int32_t result = 0;
    trap([&] {
        const double half = double(ZoomedHeight()) / 2;
        result = CLng(m_rotation == 0 || m_rotation == 270 ? m_pageCentreY - half
                                                           : m_pageCentreY + half);
    });
    return result;
}

// Same rule on the X axis, except that 0° and 90° subtract the half width.
int32_t cls_Viewer::CurrentLeft() {
    int32_t result = 0;
    trap([&] {
        const double half = double(ZoomedWidth()) / 2;
        result =
            CLng(m_rotation == 0 || m_rotation == 90 ? m_pageCentreX - half : m_pageCentreX + half);
    });
    return result;
}

double cls_Viewer::CurrentZoomLevel() {
    return m_zoom;
}

double cls_Viewer::OpenZoomLevel() {
    double result = 0;
    // Recomputed at each call from the current rotation, so the result changes after a quarter
    // turn.
    trap([&] { result = WholePageZoom(m_surfaceWidthAtOpen, m_surfaceHeightAtOpen); });
    return result;
}

std::shared_ptr<QStringList> cls_Viewer::XrefPaths() {
    return m_XrefPaths;
}

std::shared_ptr<QStringList> cls_Viewer::FontPaths() {
    return m_FontPaths;
}

int32_t cls_Viewer::ZoomedWidth() {
    int32_t result = 0;
    trap([&] {
        if (!m_pageProperties)
            return;
        EnginePage& p = *m_pageProperties;
        // The box holds the media box's min and max X, then min and max Y. After TransformBox the
        // width is read from the first two slots in client units, so zoom and rotation show in it.
        std::array<double, 6> box{p.MediaMinX(), p.MediaMaxX(), p.MediaMinY(), p.MediaMaxY(), 0, 0};
        obj(m_mainView).TransformBox(0, box);
        result = CLng(box[1] - box[0]);
    });
    return result;
}

int32_t cls_Viewer::ZoomedHeight() {
    int32_t result = 0;
    trap([&] {
        if (!m_pageProperties)
            return;
        EnginePage& p = *m_pageProperties;
        std::array<double, 6> box{p.MediaMinX(), p.MediaMaxX(), p.MediaMinY(), p.MediaMaxY(), 0, 0};
        obj(m_mainView).TransformBox(0, box);
        result = CLng(box[3] - box[2]);
    });
    return result;
}

QString cls_Viewer::FilterName() {
    return m_filterName;
}

int32_t cls_Viewer::DocumentType() {
    return m_docType;
}

std::shared_ptr<LayerRecords> cls_Viewer::LayerCollection() {
    return m_LayerCollection;
}

// The old document's signals are disconnected first so it can no longer add paths. With this as
// the connection context, Qt drops the lambdas when the viewer is destroyed.
void cls_Viewer::setDocument(const std::shared_ptr<EngineDocument>& document) {
    if (m_Doc2)
        QObject::disconnect(m_Doc2.get(), nullptr, this, nullptr);
    m_Doc2 = document;
    if (m_Doc2) {
        connect(m_Doc2.get(), &EngineDocument::FontPath, this,
                [this](const QString& path, const QVariant&) { onFontPath(path); });
        connect(m_Doc2.get(), &EngineDocument::XrefPath, this,
                [this](const QString& path, const QVariant&) { onXrefPath(path); });
    }
}

int32_t cls_Viewer::OpenFile(const QString& sFileName, bool bDetectRefs) {
    m_detectRefs = bDetectRefs;
    resume([&] {
        m_factory = m_engine->newFactory();
        std::shared_ptr<EngineDocument> document = obj(m_factory).Open(QVariant(sFileName));
        m_document = document;
        setDocument(document);
    });
    // If the factory or Open fails, no document is set on a fresh viewer and the call returns 0.
    if (!m_document)
        return 0;
    resume([&] { m_document->Set(QStringLiteral("UseNativeFonts"), QVariant(true), 2); });
    resume([&] { m_contents = m_document->Contents(); });
    resume([&] {
        // One page object serves as page node, page properties and node properties.
        std::shared_ptr<EnginePage> first = obj(m_contents).Item(QVariant(false), -1);
        m_pageNode = first;
        m_pageProperties = first;
        m_nodeProperties = first;
    });
    if (!m_pageNode)
        return 0;

    // Layers come only from this first page; later page moves do not reread them.
    resume([&] { m_layerTable = obj(m_pageProperties).Layers(); });
    if (m_layerTable) {
        resume([&] {
            m_LayerCollection = std::make_shared<LayerRecords>();
            EngineLayer entry;
            QList<int32_t> indexes;
            // If listing the indexes fails, the collection still exists but stays empty.
            resume([&] { indexes = m_layerTable->indexes(); });
            for (int32_t index : indexes) {
                resume([&] { entry = m_layerTable->Layer(index); });
                auto record = std::make_shared<cls_Layer>();
                resume([&] { record->setLayerIndex(CInt(double(index))); });
                record->setLayerName(entry.name);
                record->setColour(entry.colour);
                record->setDefaultState(entry.defaultVisible);
                record->setCurrentState(entry.currentVisible);
                m_LayerCollection->append(record);
            }
        });
    }

    EnginePage* props = m_pageProperties.get();
    // obj(props) raises ObjectNotSet when there are no page properties, so each of these
    // statements is skipped on its own.
    resume([&] { m_imageCentreX = (obj(props).MediaMaxX() + props->MediaMinX()) / 2; });
    resume([&] { m_imageCentreY = (obj(props).MediaMaxY() + props->MediaMinY()) / 2; });
    resume([&] { m_imageHeight = CLng(obj(props).MediaMaxY() - props->MediaMinY()); });
    resume([&] { m_imageWidth = CLng(obj(props).MediaMaxX() - props->MediaMinX()); });
    resume([&] { m_filterName = m_document->FilterName(); });
    // The type must be set before TotalPages, which checks countedType, and before FitScale, whose
    // rule treats type 6 apart.
    resume([&] { m_docType = CLng(double(m_document->DocType())); });
    m_zoom = 1;
    resume([&] { m_pageCentreY = double(obj(m_surface).ScaleHeight()) / 2; });
    resume([&] { m_pageCentreX = double(obj(m_surface).ScaleWidth()) / 2; });
    // The surface sizes at open must be read before FitScale and WholePageZoom divide by them.
    // m_fitScale must also be set before WholePageZoom divides by it.
    resume([&] { m_surfaceWidthAtOpen = obj(m_surface).ScaleWidth(); });
    resume([&] { m_surfaceHeightAtOpen = obj(m_surface).ScaleHeight(); });
    resume([&] { m_pageCount = TotalPages(); });
    m_currentPage = 1;
    resume([&] { m_fitScale = FitScale(); });
    // The whole page shows at open: a landscape page squarer than the surface, fitted by its
    // width, opens below zoom 1.
    resume([&] { m_zoom = WholePageZoom(m_surfaceWidthAtOpen, m_surfaceHeightAtOpen); });
    resume([&] { ApplyView(); });
    return 1;
}

double cls_Viewer::FitScale() {
    double scale = 0;
    trap([&] {
        scale = fitRule(m_imageWidth, m_imageHeight, m_surfaceWidthAtOpen, m_surfaceHeightAtOpen,
                        nullptr);
    });
    return scale;
}

// Examples: a landscape page of 2000 × 1000 on a surface 800 wide gives 0.4, and a portrait page
// 3000 high on a surface 600 high gives 0.2. For type 6, a width of 1,000,000 on 1000 gives 0.001,
// which is floored to 65535 / 1,000,000 = 0.065535; a portrait page is floored to 0.05 instead. A
// square page takes the portrait branch.
double cls_Viewer::fitRule(double w, double h, double sw, double sh, bool* floored) {
    if (floored)
        *floored = false;
    if (w > h) {
        if (sw >= w)
            return 1;
        const double scale = divide(sw, w);
        if (scale < 0.002 && m_docType == 6 && w >= 65536) {
            if (floored)
                *floored = true;
            return divide(65535, w);
        }
        return scale;
    }
    if (sh >= h)
        return 1;
    const double scale = divide(sh, h);
    if (scale < 0.002 && m_docType == 6 && h >= 65536) {
        if (floored)
            *floored = true;
        return 0.05;
    }
    return scale;
}

void cls_Viewer::turnedImageSize(double& w, double& h) const {
    const bool quarter = m_rotation == 90 || m_rotation == 270;
    w = quarter ? m_imageHeight : m_imageWidth;
    h = quarter ? m_imageWidth : m_imageHeight;
}

// The fit scale stays what stored markups were drawn with; the zoom factor makes up the
// difference. For the unturned page on the surface it was opened on, the fit rule gives the fit
// scale itself, so a page that fits comes out at exactly 1.
double cls_Viewer::WholePageZoom(double sw, double sh) {
    double w = 0, h = 0;
    turnedImageSize(w, h);
    bool floored = false;
    double scale = fitRule(w, h, sw, sh, &floored);
    if (!floored)
        scale = std::min({scale, divide(sw, w), divide(sh, h)});
    return divide(scale, m_fitScale);
}

// Writes the cap back into m_zoom, so CurrentZoomLevel reports 500 after any larger zoom has been
// drawn.
double cls_Viewer::CurrentScale() {
    if (m_zoom > 500)
        m_zoom = 500;
    return m_fitScale * m_zoom;
}

// Each call re-reads the surface and builds the whole transform again. The steps follow the
// header's formula from the inside out: shift the image centre to the origin, mirror, scale, turn,
// then shift to the page centre. The final translation is what keeps the page centre at the same
// client point through any turn.
void cls_Viewer::ApplyView() {
    trap([&] {
        EngineView& view = obj(m_mainView);
        view.Begin(2);
        view.Set(QStringLiteral("HDC"), QVariant::fromValue(&obj(m_surface)), 0);
        view.Set(QStringLiteral("BackColor"), QVariant(m_surface->BackColor()), 0);
        const double s = CurrentScale();
        view.Translate(1, -m_imageCentreX, -m_imageCentreY, 0);
        if (!obj(m_nodeProperties).DirectionX())
            view.Scale(1, -1, 1, 1);
        if (m_nodeProperties->DirectionY())
            view.Scale(1, 1, -1, 1);
        view.Scale(1, s, s, s);
        view.ApplyMatrix(1, obj(m_rotationView).GetMatrix(0));
        view.Translate(1, m_pageCentreX, m_pageCentreY, 0);
    });
}

// The output rectangle is the whole surface as it is sized now; Draw resets it before every
// drawing.
void cls_Viewer::SetViewRect() {
    trap([&] {
        obj(m_mainView)
            .OutputRectangle(0, 0, 0, obj(m_surface).ScaleWidth(), m_surface->ScaleHeight());
    });
}

void cls_Viewer::Draw() {
    trap([&] {
        // With no page held, nothing is drawn.
        if (!m_pageNode)
            return;
        SetViewRect();
        ApplyView();
        m_pageNode->Draw(obj(m_mainView));
    });
}

void cls_Viewer::ShowLayer(int16_t iLayerNum) {
    trap([&] { obj(m_layerTable).Show(iLayerNum, true); });
}

void cls_Viewer::HideLayer(int16_t iLayerNum) {
    trap([&] { obj(m_layerTable).Show(iLayerNum, false); });
}

// Does nothing unless a document is open. The views and path lists are released too, so later view
// calls raise ObjectNotSet inside trap, and XrefPaths and FontPaths return null. m_Doc2 and its
// connections remain until setDocument(nullptr) in the destructor.
void cls_Viewer::CloseFile() {
    trap([&] {
        if (!m_document)
            return;
        m_document->Close();
        m_document.reset();
        m_nodeProperties.reset();
        m_pageNode.reset();
        m_contents.reset();
        m_mainView.reset();
        m_factory.reset();
        m_rotationView.reset();
        m_pageProperties.reset();
        m_surface = nullptr;
        m_XrefPaths.reset();
        m_FontPaths.reset();
        m_LayerCollection.reset();
        oErr.reset();
    });
}

void cls_Viewer::onFontPath(const QString& path) {
    // Paths count only when detection was asked for at OpenFile. A path already listed is compared
    // case-sensitively and ignored, so the signal fires once for each new path.
    if (!m_detectRefs || !m_FontPaths)
        return;
    if (!m_FontPaths->contains(path, Qt::CaseSensitive)) {
        m_FontPaths->append(path);
        emit referencesFound();
    }
}

void cls_Viewer::onXrefPath(const QString& path) {
    if (!m_detectRefs || !m_XrefPaths)
        return;
    if (!m_XrefPaths->contains(path, Qt::CaseSensitive)) {
        m_XrefPaths->append(path);
        emit referencesFound();
    }
}

// Zoom and pan. ScaleWidth and ScaleHeight are the surface's values at the moment of use.

// The surface's shorter side, against its size at open, scales the view shown at open (the whole
// page, as turned now); the result never exceeds the zoom at which the whole page fits the
// surface as it is.
void cls_Viewer::ZoomAll() {
    // Example: a surface of 800 × 300 at open and 400 × 600 now gives ratio 400 / 800 = 0.5, so
    // zoom = 0.5 × 0.75 = 0.375. The whole-page bound is min(0.2, 0.6) / 0.4 = 0.5, so the zoom
    // stays 0.375.
    trap([&] {
        const double sw = obj(m_surface).ScaleWidth(), sh = m_surface->ScaleHeight();
        const double ratio =
            sw < sh ? divide(sw, m_surfaceWidthAtOpen) : divide(sh, m_surfaceHeightAtOpen);
        double zoom = ratio * WholePageZoom(m_surfaceWidthAtOpen, m_surfaceHeightAtOpen);
        double w = 0, h = 0;
        turnedImageSize(w, h);
        bool floored = false;
        fitRule(w, h, sw, sh, &floored);
        if (!floored)
            zoom = std::min(zoom, divide(std::min(divide(sw, w), divide(sh, h)), m_fitScale));
        m_zoom = zoom;
        m_pageCentreX = sw / 2;
        m_pageCentreY = sh / 2;
        ApplyView();
    });
}

void cls_Viewer::ZoomIn(double dZoomPct) {
    trap([&] {
        // 200 doubles the zoom, 50 halves it, and 0 sets it to 0.
        m_zoom = m_zoom * (dZoomPct / 100);
        ApplyView();
    });
}

void cls_Viewer::ZoomOut(double dZoomPct) {
    trap([&] {
        // The inverse of ZoomIn: 200 halves the zoom.
        m_zoom = divide(m_zoom, divide(dZoomPct, 100));
        ApplyView();
    });
}

void cls_Viewer::ZoomWindow(int32_t lX1, int32_t lY1, int32_t lX2, int32_t lY2) {
    trap([&] {
        // CInt raises for a side beyond 16 bits, and trap then leaves the view unchanged. An empty
        // or reversed window also changes nothing.
        const int16_t w = CInt(double(lX2) - lX1);
        const int16_t h = CInt(double(lY2) - lY1);
        if (w <= 0 || h <= 0)
            return;
        const double sw = obj(m_surface).ScaleWidth(), sh = m_surface->ScaleHeight();
        // Only the longer side of the window sets the factor.
        const double r = w > h ? divide(sw, w) : divide(sh, h);
        const int16_t cx = CInt(double(w) / 2 + lX1);
        const int16_t cy = CInt(double(h) / 2 + lY1);
        ZoomIn(r * 100);
        // Example: the window (100,100)–(300,200) on an 800 × 600 surface gives r = 4 and centre
        // (200,150). From a page centre of (400,300), the new centre is (1200,900), which puts the
        // window's middle at the surface middle.
        m_pageCentreX = sw / 2 - r * (cx - m_pageCentreX);
        m_pageCentreY = sh / 2 - r * (cy - m_pageCentreY);
        ApplyView();
    });
}

void cls_Viewer::CentreAndZoomInAtPoint(int32_t lX, int32_t lY, double dZoomLevel) {
    trap([&] {
        ZoomIn(dZoomLevel);
        const double sw = obj(m_surface).ScaleWidth(), sh = m_surface->ScaleHeight();
        // The same rule as ZoomWindow with r = dZoomLevel / 100, so the clicked point moves to the
        // surface middle.
        m_pageCentreX = sw / 2 - (lX - m_pageCentreX) * dZoomLevel / 100;
        m_pageCentreY = sh / 2 - (lY - m_pageCentreY) * dZoomLevel / 100;
        ApplyView();
    });
}

void cls_Viewer::CentreAndZoomOutAtPoint(int32_t lX, int32_t lY, double dZoomLevel) {
    trap([&] {
        ZoomOut(dZoomLevel);
        // The same factor as when zooming in, multiplied: the point ends near the middle.
        const double sw = obj(m_surface).ScaleWidth(), sh = m_surface->ScaleHeight();
        m_pageCentreX = sw / 2 - (lX - m_pageCentreX) * dZoomLevel / 100;
        m_pageCentreY = sh / 2 - (lY - m_pageCentreY) * dZoomLevel / 100;
        ApplyView();
    });
}

void cls_Viewer::PanLeft(int32_t lPanAmt) {
    trap([&] {
        // Moves the page itself by lPanAmt client units; the other pans work the same way on their
        // own axis and direction.
        m_pageCentreX -= lPanAmt;
        ApplyView();
    });
}

void cls_Viewer::PanRight(int32_t lPanAmt) {
    trap([&] {
        m_pageCentreX += lPanAmt;
        ApplyView();
    });
}

void cls_Viewer::PanUp(int32_t lPanAmt) {
    trap([&] {
        m_pageCentreY -= lPanAmt;
        ApplyView();
    });
}

void cls_Viewer::PanDown(int32_t lPanAmt) {
    trap([&] {
        m_pageCentreY += lPanAmt;
        ApplyView();
    });
}

void cls_Viewer::NewPanDown(int32_t lPanAmt, int32_t lScrollMax, int32_t lScrollMin) {
    trap([&] {
        const double range = CLng(double(lScrollMax) - lScrollMin);
        // Example: a scroll range of 0–100 at position 50, ZoomedHeight 2000 and an open height of
        // 600 give −0.5 × 2000 + 300 = −700. Position 0 puts the page centre at half the open
        // height.
        m_pageCentreY =
            -divide(lPanAmt, range) * ZoomedHeight() + double(m_surfaceHeightAtOpen) / 2;
        ApplyView();
    });
}

void cls_Viewer::NewPanRight(int32_t lPanAmt, int32_t lScrollMax, int32_t lScrollMin) {
    trap([&] {
        const double range = CLng(double(lScrollMax) - lScrollMin);
        // Same mapping as NewPanDown, using the zoomed width and the open width.
        m_pageCentreX = -divide(lPanAmt, range) * ZoomedWidth() + double(m_surfaceWidthAtOpen) / 2;
        ApplyView();
    });
}

void cls_Viewer::ConvertToClientCoords(int32_t& lX, int32_t&) {
    // Example: image width 2000, ScaleWidth 800, zoom 1 and lX 100 give 250.
    trap([&] { lX = CLng(lX * divide(m_imageWidth, obj(m_surface).ScaleWidth()) * m_zoom); });
}

void cls_Viewer::Rotate(int16_t iRotAmt) {
    trap([&] {
        // Amounts outside 0–360 are ignored. Any sum of 360 or more becomes 0, so 270 + 180 gives
        // 0.
        if (iRotAmt < 0 || iRotAmt > 360)
            return;
        m_rotation = CInt(double(m_rotation) + iRotAmt);
        if (m_rotation >= 360)
            m_rotation = 0;
        EngineView& rotation = obj(m_rotationView);
        // The matrix is rebuilt from the full angle, not added to the previous turn.
        rotation.Reset();
        rotation.Rotate(1, m_rotation, 0, 0, 1);
        ApplyView();
    });
}

// Page moves. A fetch that fails, or that finds no page, leaves the current page. The page
// moved to brings its own box (image centre, size and fit scale).

void cls_Viewer::takePage(const std::shared_ptr<EnginePage>& page, int32_t number) {
    // Raising here, before any member is written, leaves the current page and view as they were.
    if (!page)
        raiseError(VbErr::ObjectNotSet);
    // Each page in its own frame: the page's own media box gives the image centre and size, so a
    // page of another size than the first is centred where the first was and fitted to the
    // surface as it was at open (markups of the page are stored in units of that fitted view).
    const double minX = page->MediaMinX(), maxX = page->MediaMaxX();
    const double minY = page->MediaMinY(), maxY = page->MediaMaxY();
    m_pageNode = page;
    m_nodeProperties = page;
    m_currentPage = number;
    // When the same page object is already held, its box and fit scale are kept; the view is still
    // reapplied.
    if (m_pageProperties != page) {
        m_pageProperties = page;
        m_imageCentreX = (maxX + minX) / 2;
        m_imageCentreY = (maxY + minY) / 2;
        m_imageHeight = CLng(maxY - minY);
        m_imageWidth = CLng(maxX - minX);
        m_fitScale = FitScale();
    }
    ApplyView();
}

void cls_Viewer::NextPage() {
    trap([&] {
        // The position comes from the page's NodeID, not from m_currentPage.
        const int32_t id = CLng(double(obj(m_nodeProperties).NodeID()));
        // Example: with a provisional count of 30 and page 30 shown, the count becomes 31 and page
        // 31 is fetched so the engine reads on. The count becomes final once TotalNodes reports
        // 31.
        if (id == m_pageCount && m_morePages) {
            m_pageCount = CLng(double(m_pageCount) + 1);
            resume([&] { obj(m_contents).Item(QVariant(int32_t(id) + 1), -1); });
            resume([&] {
                if (CLng(double(obj(m_contents).TotalNodes())) == m_pageCount)
                    m_morePages = false;
            });
        }
        if (id < m_pageCount) {
            const int32_t next = CLng(double(id) + 1);
            takePage(obj(m_contents).Item(QVariant(next), -1), next);
        }
    });
}

void cls_Viewer::PreviousPage() {
    trap([&] {
        const int32_t id = CLng(double(obj(m_nodeProperties).NodeID()));
        // On page 1 nothing happens.
        if (id >= 2) {
            const int32_t previous = CLng(double(id) - 1);
            takePage(obj(m_contents).Item(QVariant(previous), -1), previous);
        }
    });
}

bool cls_Viewer::GoToPage(int32_t iPage) {
    bool result = false;
    trap([&] {
        // Example: with a provisional count of 30, going to page 45 probes from 30 upwards.
        // Probing stops at 45, at 130, or as soon as TotalNodes gives a count, which then becomes
        // final.
        if (iPage > m_pageCount && m_morePages) {
            // Read on until the page, 100 pages at most, or until the engine knows its count.
            int32_t n = m_pageCount;
            int32_t count = -1;
            while (n != iPage) {
                resume([&] { count = CLng(double(obj(m_contents).TotalNodes())); });
                resume([&] { obj(m_contents).Item(QVariant(n), -1); });
                n = CLng(double(n) + 1);
                if (n == m_pageCount + 100)
                    break;
                if (count != -1) {
                    n = count;
                    m_morePages = false;
                    break;
                }
            }
            m_pageCount = n;
        }
        if (iPage >= 1 && iPage <= m_pageCount) {
            takePage(obj(m_contents).Item(QVariant(iPage), -1), iPage);
            result = true;
            return;
        }
        // An out-of-range request still moves, to the last known page or to page 1, and returns
        // false. For example GoToPage(0) shows page 1.
        const int32_t target = iPage > m_pageCount ? m_pageCount : 1;
        takePage(obj(m_contents).Item(QVariant(target), -1), target);
        result = false;
    });
    return result;
}
