#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTransform>
#include <QVariant>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/gdi/canvas.h"

// The document engine as the engine wrapper and the upload wizard's image object drive it:
// a factory opens a file into a document; the document's contents list its pages; a page
// reports its media box, axis directions, number and layer table, and draws itself through a
// view. Properties keep the engine's names. Any member may fail by throwing VbError; callers
// trap or resume as their own rules say. Two implementations: the real engine (realEngine())
// and the scriptable fake of the tests.

// One entry of a layer table. Colour is a COLORREF 0x00BBGGRR as the format gives it.
struct EngineLayer {
    QString name;
    int32_t colour = 0;
    bool defaultVisible = false;
    bool currentVisible = false;
};

class EngineLayerTable {
public:
    virtual ~EngineLayerTable() = default;
    // The layer indexes in listing order (0, 1, 2, ...).
    virtual QList<int32_t> indexes() = 0;
    virtual EngineLayer Layer(int32_t index) = 0;
    // Takes effect at the next Draw.
    virtual void Show(int32_t index, bool visible) = 0;
};

// A view: the device a page draws on, its background and the output rectangle, and the
// transform from document units to device pixels. Every operation composes after those called
// before it (p' = p * T in QTransform's row-vector convention). Rotate turns counter-clockwise
// on the y-down device for positive degrees. The view keeps the canvas pointer it is given but
// never a painter: the canvas lends one for each Draw.
class EngineView {
public:
    virtual ~EngineView() = default;

    // "HDC": a Canvas* (QVariant::fromValue), "BackColor": a COLORREF. Other names are ignored.
    virtual void Set(const QString& name, const QVariant& value, int32_t flags);
    // Begin (2): the transform starts afresh.
    virtual void Begin(int32_t mode);
    // Identity.
    virtual void Reset();
    // Get matrix (0, out); Apply matrix (1, m) composes m after the operations so far.
    virtual QTransform GetMatrix(int32_t mode);
    virtual void ApplyMatrix(int32_t mode, const QTransform& matrix);
    virtual void Rotate(int32_t mode, double degrees, double axisX, double axisY, double axisZ);
    virtual void Scale(int32_t mode, double x, double y, double z);
    virtual void Translate(int32_t mode, double x, double y, double z);
    // Transform box (0, box): the box (min x, max x, min y, max y, min z, max z) becomes the
    // bounding box of its transformed corners (z passes through unchanged).
    virtual void TransformBox(int32_t mode, std::array<double, 6>& box);
    // Output rectangle (0, left, top, width, height) in device pixels: what Draw fills and clips.
    virtual void OutputRectangle(int32_t mode, int32_t left, int32_t top, int32_t width,
                                 int32_t height);

    // What a page reads when it draws.
    Canvas* canvas() const { return m_canvas; }
    uint32_t backColor() const { return m_backColor; }
    const QTransform& transform() const { return m_transform; }
    const QRect& outputRect() const { return m_output; }

private:
    Canvas* m_canvas = nullptr;
    uint32_t m_backColor = 0xFFFFFF;
    QTransform m_transform;
    QRect m_output;
};

// One page: the page node, its page properties and its node properties in one object.
class EnginePage {
public:
    virtual ~EnginePage() = default;
    // Fills the view's output rectangle with its back colour and draws the page through the
    // view's transform, clipped to that rectangle. Without a canvas it draws nothing.
    virtual void Draw(EngineView& view) = 0;
    virtual double MediaMinX() = 0;
    virtual double MediaMaxX() = 0;
    virtual double MediaMinY() = 0;
    virtual double MediaMaxY() = 0;
    // The layer table, or null when the page has none.
    virtual std::shared_ptr<EngineLayerTable> Layers() = 0;
    // False: the x axis runs right to left. True (DirectionY): the y axis runs upwards.
    virtual bool DirectionX() = 0;
    virtual bool DirectionY() = 0;
    // The page number, from 1.
    virtual int32_t NodeID() = 0;
};

class EngineContents {
public:
    virtual ~EngineContents() = default;
    // The page count; -1 while not yet known.
    virtual int32_t TotalNodes() = 0;
    // Item (False, -1): the first page; Item (n, -1): page n. Null beyond the end.
    virtual std::shared_ptr<EnginePage> Item(const QVariant& index, int32_t flags) = 0;
};

class EngineDocument : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString FilterName() = 0;
    virtual int32_t DocType() = 0;
    // Set ("UseNativeFonts", True, 2): accepted and ignored by the real engine.
    virtual void Set(const QString& name, const QVariant& value, int32_t flags) = 0;
    virtual std::shared_ptr<EngineContents> Contents() = 0;
    virtual void Close() = 0;
    // Raises now every FontPath and XrefPath not raised yet. A reader that finds them in the
    // background (the PDF reader reports the first page's at the first read and the other
    // pages' from a pass of its own) finishes that here; for the others there is nothing left.
    virtual void reportAllReferences() {}

signals:
    // Raised while the document is read, after Open returned: inside Contents or Item, or from
    // the reader's background pass through the event loop of the document's thread.
    void FontPath(const QString& path, const QVariant& action);
    void XrefPath(const QString& path, const QVariant& action);
};

class EngineFactory {
public:
    virtual ~EngineFactory() = default;
    // Null when the file cannot be opened.
    virtual std::shared_ptr<EngineDocument> Open(const QVariant& fileName) = 0;
};

// Where the wrapper and the image object get their factories and views from.
class Engine {
public:
    virtual ~Engine() = default;
    virtual std::unique_ptr<EngineFactory> newFactory() = 0;
    virtual std::unique_ptr<EngineView> newView() = 0;
};

// The engine over poppler-qt6, QImageReader, libtiff, dxflib and QtSvg.
std::shared_ptr<Engine> realEngine();

Q_DECLARE_METATYPE(Canvas*)
