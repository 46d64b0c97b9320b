#pragma once

// The entity store of the DXF reader: what a drawing holds once read, in drawing units (y up).
// Internal to platform/engine (and to the fuzz target, which runs the reader directly).

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <vector>

class EnginePage;
class QFontMetricsF;

namespace engine::dxf {

constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
// Line weights (1/100 mm) and line types use the same markers for "by layer" and "by block".
constexpr int kWeightByLayer = -1;
constexpr int kWeightByBlock = -2;
constexpr int kWeightDefault = -3;
constexpr int kTypeByLayer = -1;
constexpr int kTypeByBlock = -2;
constexpr int kTypeContinuous = -3;

// One line of text: its baseline starts at pos and runs at angle (radians) counter-clockwise.
struct TextLine {
    QString text;
    QPointF pos;
    double height = 0;
    double angle = 0;
    double widthFactor = 1;
    double width = 0; // measured, drawing units
};

// A hatch pattern line family: lines through base + n * offset along angle (degrees), dashed
// by dashes (positive: dash, negative: gap, 0: dot), all in drawing units.
struct PatternLine {
    double angle = 0;
    QPointF base;
    QPointF offset;
    QList<double> dashes;
};

struct Insert {
    int block = -1;
    QString name;
    QTransform mirror; // the extrusion's mirror, applied first
    QPointF pos;
    double sx = 1, sy = 1, angle = 0; // angle in degrees
    int cols = 1, rows = 1;
    double colSpacing = 0, rowSpacing = 0;
};

struct Entity {
    // Line: points[0..1]; Polyline: points (closed or not); Stroke: path drawn as a line;
    // Fill: path filled (SOLID, TRACE, wide polylines; winding rule); Hatch: path filled by
    // the even-odd rule, solid or with the pattern of hatches[index]; Text: texts[index];
    // Point: points[0]; Insert: inserts[index].
    enum Kind : uint8_t { Line, Polyline, Stroke, Fill, Hatch, Text, Point, Insert } kind = Line;
    bool closed = false;
    int16_t weight = kWeightByLayer;
    int layer = -1; // index into the layer list; -1: a layer the table does not list
    int colour = kByLayer;
    uint32_t trueColour = 0; // 0x01RRGGBB when the entity sets one (group 420)
    int linetype = kTypeByLayer;
    float ltscale = 1;
    int index = -1; // into texts, hatches or inserts
    QPolygonF points;
    QPainterPath path;
    QRectF bounds; // in the entity's own space
};

struct Layer {
    QString name;
    int colour = 7;
    uint32_t trueColour = 0; // 0x01RRGGBB when the layer sets one (group 420)
    int linetype = kTypeContinuous;
    int16_t weight = kWeightDefault;
    bool defaultVisible = true;
    bool visible = true;
};

struct Linetype {
    QString name;
    QList<double> dashes;
};

struct Block {
    QString name;
    QPointF base;
    QList<Entity> entities;
};

struct Drawing {
    QList<Layer> layers;
    QHash<QString, int> layerIndex;
    QList<Linetype> linetypes;
    QHash<QString, int> linetypeIndex;
    QList<Block> blocks;
    QHash<QString, int> blockIndex;
    QList<Entity> model;
    std::vector<TextLine> texts;
    std::vector<QList<PatternLine>> hatches;
    std::vector<Insert> inserts;
    double ltscale = 1;
    double arrowSize = 0.18;
    QStringList xrefs; // paths as the file gives them, in order
    QStringList fonts; // STYLE font files as the file gives them, in order
    qint64 bytes = 0;  // what the store holds, estimated
};

// An entity as drawn: in the drawing's space through transforms[transform], with its layer,
// colour, line weight and type resolved through layers and insertions.
struct Item {
    const Entity* entity = nullptr;
    int transform = 0; // 0: none (model space)
    int layer = -1;
    uint32_t colour = 0; // 0xFFRRGGBB, or 0: the foreground (colour 7)
    int16_t weight = kWeightDefault;
    int linetype = kTypeContinuous;
    QRectF bounds; // in the drawing's space
};

struct Flat {
    std::vector<Item> items;
    std::vector<QTransform> transforms;
    QRectF extent;
    bool any = false;
};

// Reads the BLOCKS and ENTITIES sections of bytes (from the first one on) into d, after the
// tables were read. Returns false when the store would grow beyond budget bytes.
bool readEntities(const QByteArray& bytes, qsizetype from, Drawing& d, qint64 budget);

// MTEXT's text with its formatting codes resolved: paragraphs as '\n', non-breaking spaces
// ("\~") as U+00A0, stacked fractions as "a/b", font, colour, height and other switches dropped.
QString plainMText(const QString& raw);
// TEXT's control codes (%%d, %%c, %%p, %%u, %%o, %%%) resolved.
QString plainText(const QString& raw);
// The width of text at a height (drawing units) and width factor, as it is drawn, measured by
// metrics of the text face at 1000 pixels to the em (without: an estimate).
double textWidth(const QFontMetricsF* metrics, const QString& text, double height,
                 double widthFactor);

// What a DXF page holds, for tests and the fuzz target's invariants: the drawing's extent in
// drawing units (null for a page of another kind), and each drawn item's kind ("line",
// "polyline", "stroke", "fill", "hatch", "text", "point"), bounds in drawing units, colour
// (0: the foreground), line weight in 1/100 mm (or kWeightDefault), line type name (empty:
// continuous) and text.
struct ItemInfo {
    QString kind;
    QRectF bounds;
    uint32_t colour = 0;
    int weight = kWeightDefault;
    QString linetype;
    QString text;
};
QRectF extentOf(EnginePage& page);
QList<ItemInfo> itemsOf(EnginePage& page);

} // namespace engine::dxf
