// The entities of DXF drawings as their authors drew them: one table of small drawings, each
// checked against known geometry in the entity store (drawing units) or against the pixels it
// draws at 10 pixels a drawing unit.
#include "enginetestsupport.h"

#include "platform/engine/dxfdrawing.h"
#include "platform/engine/enginereaders.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <cmath>

namespace test_dxf_entities {
namespace {

using engine::dxf::ItemInfo;

// "0|LINE|8|0|..." as the lines of a DXF file.
QByteArray pairs(const char* text) {
    // Each bar becomes a line break, and a final newline ends the last value, so "0|EOF" becomes
    // "0\nEOF\n".
    return QByteArray(text).replace('|', '\n') + "\n";
}

// A drawing with three layers ("0"; "Red": colour 1, line weight 0.50 mm; "Teal": colour 5
// and the true colour 0x008080), the line type
// DASHED (5 on, 5 off), $LTSCALE 2, then the blocks and entities given.
QByteArray drawing(const char* blocks, const char* entities) {
    // $LTSCALE 2 is the factor the line type case multiplies into its dashes, and $DIMASZ 2 is the
    // arrowhead length the leader case checks.
    QByteArray d = pairs("0|SECTION|2|HEADER|9|$LTSCALE|40|2|9|$DIMASZ|40|2|0|ENDSEC");
    // DASHED has two elements, 5 and -5, over a total length of 10: a 5-unit dash, then a 5-unit
    // gap.
    d += pairs("0|SECTION|2|TABLES|0|TABLE|2|LTYPE|70|1|0|LTYPE|2|DASHED|70|0|3|__ __|72|65|73|2|"
               "40|10|49|5|74|0|49|-5|74|0|0|ENDTAB");
    // The layers are listed as 0, Red, Teal, and the colour case reads Teal back through Layer(2).
    d += pairs(
        "0|TABLE|2|LAYER|70|2|0|LAYER|2|0|70|0|62|7|6|CONTINUOUS|0|LAYER|2|Red|70|0|62|1|6|"
        "CONTINUOUS|370|50|0|LAYER|2|Teal|70|0|62|5|420|32896|6|CONTINUOUS|0|ENDTAB|0|ENDSEC");
    // An empty blocks text leaves out the BLOCKS section rather than writing an empty one.
    if (*blocks)
        d += pairs("0|SECTION|2|BLOCKS") + pairs(blocks) + pairs("0|ENDSEC");
    // ENTITIES comes last, and EOF closes the file.
    d += pairs("0|SECTION|2|ENTITIES") + pairs(entities) + pairs("0|ENDSEC|0|EOF");
    return d;
}

// The page drawn at 10 pixels a drawing unit, y up, with the drawing's point (0, 0) at
// device (100, 300), on white.
QImage drawn(EnginePage& page) {
    // unitsPerPoint is the larger side of the extent over the larger side of the media: the factor
    // from page points back to drawing units.
    const QRectF extent = engine::dxf::extentOf(page);
    const double unitsPerPoint =
        std::max(extent.width(), extent.height()) / std::max(page.MediaMaxX(), page.MediaMaxY());
    PictureBox box(400, 400);
    EngineView view;
    view.Set(QStringLiteral("HDC"), QVariant::fromValue<Canvas*>(&box), 0);
    // The transforms return from page points to drawing units, shift by the extent's corner, scale
    // by 10 with y flipped, and move the origin to (100, 300). A drawing point (x, y) thus lands
    // on pixel (100 + 10x, 300 - 10y), the mapping inkAt assumes.
    view.Scale(1, unitsPerPoint, unitsPerPoint, 1);
    view.Translate(1, extent.left(), extent.top(), 0);
    view.Scale(1, 10, -10, 1);
    view.Translate(1, 100, 300, 0);
    // The output area is the whole 400 by 400 box.
    view.OutputRectangle(0, 0, 0, 400, 400);
    page.Draw(view);
    return box.image();
}

// Whether ink shows within a pixel of the drawing's point.
bool inkAt(const QImage& image, double x, double y) {
    // This uses the same mapping as drawn(): the point (5, -5) becomes pixel (150, 350), rounded
    // to the nearest pixel.
    const QPoint p(int(std::lround(100 + 10 * x)), int(std::lround(300 - 10 * y)));
    // Looks at the 3 by 3 pixels around the point, skips any outside the image, and counts a grey
    // under 160 as ink, so a thin antialiased line still registers.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (QRect(0, 0, image.width(), image.height()).contains(q) &&
                qGray(image.pixel(q)) < 160)
                return true;
        }
    return false;
}

// Keeps the items of one kind in the order itemsOf gave them, so checks can index the first or
// second text, fill or stroke.
QList<ItemInfo> ofKind(const QList<ItemInfo>& items, const char* kind) {
    QList<ItemInfo> out;
    for (const ItemInfo& i : items)
        if (i.kind == QLatin1String(kind))
            out << i;
    return out;
}

// With y up, a QRectF's top() holds the smaller y and bottom() the larger, so the messages name
// them by their meaning in the drawing.
void expectRect(const QRectF& got, const QRectF& want, double tolerance = 0.05) {
    EXPECT_NEAR(got.left(), want.left(), tolerance) << "left";
    EXPECT_NEAR(got.right(), want.right(), tolerance) << "right";
    EXPECT_NEAR(got.top(), want.top(), tolerance) << "bottom (min y)";
    EXPECT_NEAR(got.bottom(), want.bottom(), tolerance) << "top (max y)";
}

// One row of the table: the blocks and entities texts fed to drawing(), and a check given the
// opened first page and its items.
struct EntityCase {
    const char* name;
    const char* blocks;
    const char* entities;
    std::function<void(EnginePage&, const QList<ItemInfo>&)> check;
};

class DxfEntities : public EngineTest {};

TEST_F(DxfEntities, DrawnAsTheirAuthorsMeantThem) {
    const std::vector<EntityCase> cases = {
        {"mtext: codes resolved, paragraphs, stacked fraction, middle-centre attachment", "",
         "0|MTEXT|8|0|10|20|20|10|40|2|71|5|3|{\\fArial;\\C1;Title} of|1|"
         "\\Psheet \\S1^2; A\\~B",
         [](EnginePage&, const QList<ItemInfo>& items) {
             const auto texts = ofKind(items, "text");
             ASSERT_EQ(texts.size(), 2);
             // Groups 3 and 1 join into one string; the font and colour codes leave only "Title",
             // and \P starts the second line.
             EXPECT_EQ(texts[0].text, QStringLiteral("Title of"));
             // \S1^2; stacks to 1/2, and \~ becomes a plain space.
             EXPECT_EQ(texts[1].text, QStringLiteral("sheet 1/2 A B"));
             // Both lines centred on x = 20; the block's middle on y = 10.
             EXPECT_NEAR(texts[0].bounds.center().x(), 20, 0.05);
             EXPECT_NEAR(texts[1].bounds.center().x(), 20, 0.05);
             // The two-line block is centred on y = 10, so the first line's highest y is above 10
             // and the second line's lowest y is below it.
             EXPECT_GT(texts[0].bounds.bottom(), 10);
             EXPECT_LT(texts[1].bounds.top(), 10);
         }},
        {"mtext: wrapped at its width, rotated by its direction", "",
         "0|MTEXT|8|0|10|0|20|0|40|1|41|12|71|1|11|0|21|1|1|one two three four five six",
         [](EnginePage&, const QList<ItemInfo>& items) {
             const auto texts = ofKind(items, "text");
             // Six words at height 1 do not fit one line of width 12, so at least two lines come
             // out.
             ASSERT_GE(texts.size(), 2);
             QStringList words;
             for (const ItemInfo& t : texts) {
                 // Turned a quarter: each line runs up the page, no longer than the width.
                 EXPECT_LE(t.bounds.height(), 12.01) << t.text.toStdString();
                 // Turned a quarter, a line's thickness runs along x: the height 1 plus the 0.3
                 // reach below the baseline gives 1.3.
                 EXPECT_NEAR(t.bounds.width(), 1.3, 0.01) << t.text.toStdString();
                 words << t.text.split(QLatin1Char(' '));
             }
             EXPECT_EQ(words.join(QLatin1Char(' ')), QStringLiteral("one two three four five six"));
             // Top-left attachment turned a quarter: the lines follow each other towards +x.
             EXPECT_NEAR(texts.first().bounds.left(), 0, 0.01);
             // The second line starts beyond where the first ends, so the lines do not overlap.
             EXPECT_GT(texts.last().bounds.left(), texts.first().bounds.right());
         }},
        {"mtext: \\~ never breaks, so a note stays above the next one", "",
         "0|MTEXT|8|0|10|0|20|0|40|1|41|12|71|1|1|1.\\~Unstated\\~limits\\~of\\~deviation|"
         "0|MTEXT|8|0|10|0|20|-1.667|40|1|41|12|71|1|1|2.\\~Sharp\\~edges",
         [](EnginePage&, const QList<ItemInfo>& items) {
             const auto texts = ofKind(items, "text");
             ASSERT_EQ(texts.size(), 2);
             EXPECT_EQ(texts[0].text, QStringLiteral("1. Unstated limits of deviation"));
             // Joined by \~, the whole note is one unbreakable line, wider than its width of 12.
             EXPECT_GT(texts[0].bounds.width(), 12);
             EXPECT_FALSE(texts[0].bounds.intersects(texts[1].bounds));
             // Had the first note wrapped, its extra line would hang into the second note, which
             // starts 1.667 below it.
             EXPECT_GT(texts[0].bounds.top(), texts[1].bounds.bottom());
         }},
        {"mtext: a paragraph wraps only past its width; paragraphs follow each other", "",
         "0|MTEXT|8|0|10|0|20|0|40|1|41|12|71|1|1|alpha beta gamma delta epsilon zeta eta\\P"
         "  theta iota kappa lambda mu nu xi omicron\\Pend",
         [](EnginePage&, const QList<ItemInfo>& items) {
             const auto texts = ofKind(items, "text");
             ASSERT_GE(texts.size(), 5);
             // Lines are measured with DejaVu Sans at a 1000-pixel size through
             // engine::dxf::textWidth, so the check uses the engine's own measuring function.
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(1000);
             const QFontMetricsF metrics(font);
             QStringList words;
             for (qsizetype i = 0; i < texts.size(); ++i) {
                 const QString line = texts[i].text;
                 SCOPED_TRACE(line.toStdString());
                 EXPECT_FALSE(line.endsWith(QLatin1Char(' ')));
                 // 12.0012 allows a relative slack of 0.0001 on the width of 12, for rounding.
                 EXPECT_LE(engine::dxf::textWidth(&metrics, line, 1, 1), 12.0012);
                 // The next line's first word did not fit after it, within a paragraph.
                 const QString next = i + 1 < texts.size() ? texts[i + 1].text : QString();
                 // A next line opening with spaces starts the indented paragraph, and "end" is a
                 // paragraph of its own. Neither came from a wrap, so neither is checked for not
                 // fitting.
                 if (!next.isEmpty() && !next.startsWith(' ') && next != QLatin1String("end")) {
                     EXPECT_GT(engine::dxf::textWidth(&metrics,
                                                      line + ' ' + next.section(' ', 0, 0), 1, 1),
                               12);
                 }
                 // Each line below the one before it, never over it.
                 if (i > 0) {
                     // bottom() is the highest y, so each line's box lies wholly under the lowest
                     // point of the line before it.
                     EXPECT_LT(texts[i].bounds.bottom(), texts[i - 1].bounds.top());
                 }
                 // SkipEmptyParts drops the empty pieces the two-space indent leaves, so only
                 // words are compared.
                 words << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
             }
             EXPECT_EQ(words.join(' '), QStringLiteral("alpha beta gamma delta epsilon zeta eta "
                                                       "theta iota kappa lambda mu nu xi omicron "
                                                       "end"));
             // The author's indent stays at the start of its paragraph.
             bool indented = false;
             // The two leading spaces of the second paragraph survive wrapping, on its first line.
             for (const ItemInfo& t : texts)
                 indented |= t.text.startsWith(QLatin1String("  theta"));
             EXPECT_TRUE(indented);
         }},
        {"text: centred, right and middle on the second alignment point", "",
         "0|TEXT|8|0|10|0|20|0|11|20|21|10|40|2|72|1|1|Centred|"
         "0|TEXT|8|0|10|0|20|0|11|20|21|20|40|2|72|2|1|Right|"
         "0|TEXT|8|0|10|0|20|0|11|20|21|30|40|2|72|4|1|Middle|"
         "0|TEXT|8|0|10|0|20|40|11|20|21|40|40|2|72|5|1|Fit",
         [](EnginePage&, const QList<ItemInfo>& items) {
             const auto texts = ofKind(items, "text");
             ASSERT_EQ(texts.size(), 4);
             // Alignments 1, 2, 4 and 5 each place their text against the second point (20, y).
             EXPECT_NEAR(texts[0].bounds.center().x(), 20, 0.05);
             EXPECT_NEAR(texts[1].bounds.right(), 20, 0.05);
             EXPECT_NEAR(texts[2].bounds.center().x(), 20, 0.05);
             // Middle: half the height below the point; the box reaches 0.3 height below.
             EXPECT_NEAR(texts[2].bounds.top(), 30 - 1 - 0.6, 0.05);
             // Fitted between (0,40) and (20,40).
             EXPECT_NEAR(texts[3].bounds.left(), 0, 0.05);
             // Fit stretches the text over the full 20 units between its two points, whatever its
             // natural width.
             EXPECT_NEAR(texts[3].bounds.right(), 20, 0.05);
         }},
        {"attribute values of an insert, aligned",
         "0|BLOCK|8|0|2|TAG|70|2|10|0|20|0|3|TAG|"
         "0|LINE|8|0|10|0|20|0|11|1|21|0|0|ENDBLK",
         "0|INSERT|8|0|66|1|2|TAG|10|5|20|5|0|ATTRIB|8|0|10|0|20|0|11|20|21|20|40|2|1|A-101|2|NO|"
         "70|0|72|1|74|0|0|ATTRIB|8|0|10|0|20|0|40|2|1|HIDDEN|2|H|70|1|0|SEQEND",
         [](EnginePage&, const QList<ItemInfo>& items) {
             const auto texts = ofKind(items, "text");
             // The second attribute, holding HIDDEN with 70 set to 1, gives no text, so only A-101
             // shows.
             ASSERT_EQ(texts.size(), 1);
             EXPECT_EQ(texts[0].text, QStringLiteral("A-101"));
             // The value is aligned on its own second point (20, 20), so it centres on x = 20
             // although the insert sits at (5, 5).
             EXPECT_NEAR(texts[0].bounds.center().x(), 20, 0.05);
             // The block's single LINE is drawn once through the insert.
             ASSERT_EQ(ofKind(items, "line").size(), 1);
         }},
        {"polyline bulge: a half circle, not a chord", "",
         "0|LWPOLYLINE|8|0|90|2|70|0|10|0|20|0|42|1|10|10|20|0",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             // Bulge 1 from (0, 0) to (10, 0) is a half circle of radius 5 about (5, 0) that turns
             // below the chord, so the stroke spans y from -5 to 0.
             ASSERT_EQ(ofKind(items, "stroke").size(), 1);
             expectRect(items[0].bounds, QRectF(0, -5, 10, 5), 0.3);
             const QImage image = drawn(page);
             // (5, -5) is the arc's lowest point; (5, 0) lies on the chord, which must stay blank.
             EXPECT_TRUE(inkAt(image, 5, -5));
             EXPECT_FALSE(inkAt(image, 5, 0));
         }},
        {"polyline widths: constant, and tapered per vertex", "",
         "0|LWPOLYLINE|8|0|90|2|70|0|43|2|10|0|20|0|10|10|20|0|"
         "0|LWPOLYLINE|8|0|90|2|70|0|10|0|20|10|40|0|41|4|10|10|20|10",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             const auto fills = ofKind(items, "fill");
             ASSERT_EQ(fills.size(), 2);
             // A constant width of 2 about y = 0 gives a fill from y -1 to 1.
             expectRect(fills[0].bounds, QRectF(0, -1, 10, 2));
             // The width tapers from 0 to 4 along y = 10, reaching a half width of 2 at x = 10, so
             // the fill spans y 8 to 12.
             expectRect(fills[1].bounds, QRectF(0, 8, 10, 4));
             const QImage image = drawn(page);
             // At x = 5 the edge is at y = 1, so 0.8 is inside, and 1.4 lies past the one-pixel
             // (0.1-unit) reach of inkAt.
             EXPECT_TRUE(inkAt(image, 5, 0.8));
             EXPECT_FALSE(inkAt(image, 5, 1.4));
             // At x = 9.5 the half width is 1.9, reaching y 11.9, above 11.6; at x = 0.5 it is
             // only 0.1, leaving y = 11 bare.
             EXPECT_TRUE(inkAt(image, 9.5, 11.6));
             EXPECT_FALSE(inkAt(image, 0.5, 11));
         }},
        {"wide closed bulged polyline: a filled disc", "",
         "0|LWPOLYLINE|8|0|90|2|70|1|43|10|10|0|20|0|42|1|10|10|20|0|42|1",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             ASSERT_EQ(ofKind(items, "fill").size(), 1);
             // The two bulges close into a circle of radius 5 about (5, 0). A width of 10 spreads
             // it from radius 0 to 10, a disc spanning x -5..15 and y -10..10.
             expectRect(items[0].bounds, QRectF(-5, -10, 20, 20), 0.3);
             const QImage image = drawn(page);
             for (const QPointF& p :
                  {QPointF(5, 0), QPointF(5, 8), QPointF(-3, 0), QPointF(12, -5)})
                 EXPECT_TRUE(inkAt(image, p.x(), p.y())) << p.x() << "," << p.y();
             // (13, 8) is about 11.3 from the centre, outside the radius of 10.
             EXPECT_FALSE(inkAt(image, 13, 8));
         }},
        {"old-style polyline with bulged vertices", "",
         "0|POLYLINE|8|0|66|1|70|0|0|VERTEX|8|0|10|0|20|0|42|-1|0|VERTEX|8|0|10|10|20|0|0|SEQEND",
         [](EnginePage&, const QList<ItemInfo>& items) {
             ASSERT_EQ(ofKind(items, "stroke").size(), 1);
             // Bulge -1 turns the other way from the LWPOLYLINE case, so the half circle rises to
             // y = 5.
             expectRect(items[0].bounds, QRectF(0, 0, 10, 5), 0.3);
         }},
        {"ellipse and elliptical arc", "",
         "0|ELLIPSE|8|0|10|0|20|0|11|10|21|0|40|0.5|41|0|42|6.283185307|"
         "0|ELLIPSE|8|0|10|0|20|20|11|0|21|10|40|0.5|41|0|42|3.141592654",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             ASSERT_EQ(ofKind(items, "stroke").size(), 2);
             // Major axis (10, 0) with ratio 0.5 over the full turn gives x from -10 to 10 and y
             // from -5 to 5.
             expectRect(items[0].bounds, QRectF(-10, -5, 20, 10), 0.3);
             // Major axis up, the half from 0 to pi lies left of the centre.
             expectRect(items[1].bounds, QRectF(-5, 10, 5, 20), 0.3);
             const QImage image = drawn(page);
             // (0, 5) is the top of the full ellipse and (10, 0) its end; the centre (0, 0) stays
             // blank.
             EXPECT_TRUE(inkAt(image, 0, 5));
             EXPECT_TRUE(inkAt(image, 10, 0));
             EXPECT_FALSE(inkAt(image, 0, 0));
             // Centred at (0, 20) with a minor half axis of 5, the arc passes (-5, 20) and never
             // (5, 20).
             EXPECT_TRUE(inkAt(image, -5, 20));
             EXPECT_FALSE(inkAt(image, 5, 20));
         }},
        {"spline from control points and knots, and from fit points", "",
         "0|SPLINE|8|0|70|8|71|2|72|6|73|3|40|0|40|0|40|0|40|1|40|1|40|1|10|0|20|0|10|10|20|10|"
         "10|20|20|0|0|SPLINE|8|0|70|8|71|3|74|3|11|0|21|15|11|10|21|25|11|20|21|15",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             // Degree 2 with knots 0,0,0,1,1,1 over (0,0), (10,10), (20,0) is one quadratic
             // Bézier; at t = 0.5 it sits at (10, 5).
             const auto strokes = ofKind(items, "stroke");
             ASSERT_EQ(strokes.size(), 2);
             // The quadratic's apex is half way to its middle control point.
             expectRect(strokes[0].bounds, QRectF(0, 0, 20, 5), 0.05);
             // The second spline passes through its fit points, so it reaches their highest y, 25,
             // at (10, 25).
             EXPECT_GE(strokes[1].bounds.bottom(), 25 - 0.05);
             const QImage image = drawn(page);
             EXPECT_TRUE(inkAt(image, 10, 5));
             // (10, 10) is the middle control point, which the curve pulls towards but does not
             // reach.
             EXPECT_FALSE(inkAt(image, 10, 10));
             EXPECT_TRUE(inkAt(image, 10, 25));
         }},
        {"solid hatch with an island, even-odd", "",
         "0|HATCH|8|0|2|SOLID|70|1|71|0|91|2|"
         "92|3|72|0|73|1|93|4|10|0|20|0|10|10|20|0|10|10|20|10|10|0|20|10|97|0|"
         "92|2|72|0|73|1|93|4|10|3|20|3|10|7|20|3|10|7|20|7|10|3|20|7|97|0|75|0|76|1|98|0",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             ASSERT_EQ(ofKind(items, "hatch").size(), 1);
             const QImage image = drawn(page);
             // Under even-odd, the outer square 0..10 fills and the island 3..7 inside it stays
             // empty, so (5, 5) is blank while (1, 1) and (8.5, 5) are inked.
             EXPECT_TRUE(inkAt(image, 1, 1));
             EXPECT_TRUE(inkAt(image, 8.5, 5));
             EXPECT_FALSE(inkAt(image, 5, 5));
         }},
        {"solid hatches sharing an edge leave no seam on it", "",
         "0|HATCH|8|0|2|SOLID|70|1|71|0|91|1|"
         "92|3|72|0|73|1|93|3|10|0|20|0|10|20|20|0|10|0|20|10|97|0|75|0|76|1|98|0|"
         "0|HATCH|8|0|2|SOLID|70|1|71|0|91|1|"
         "92|3|72|0|73|1|93|3|10|20|20|0|10|20|20|10|10|0|20|10|97|0|75|0|76|1|98|0",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             ASSERT_EQ(ofKind(items, "hatch").size(), 2);
             // The two triangles make the rectangle (0,0)-(20,10): black all over, the
             // diagonal they share too.
             const QImage image = drawn(page);
             // The rectangle covers pixels x 100..300 and y 200..300. The scan stays 2 pixels
             // inside its border to skip antialiased edges, and any grey above 16 counts as a
             // seam.
             int light = 0;
             for (int y = 202; y <= 298; ++y)
                 for (int x = 102; x <= 298; ++x)
                     light += qGray(image.pixel(x, y)) > 16;
             EXPECT_EQ(light, 0);
         }},
        {"pattern hatch over line, arc, ellipse and bulged edges", "",
         "0|HATCH|8|0|2|USER|70|0|71|0|91|2|"
         "92|1|93|3|72|1|10|0|20|0|11|20|21|0|72|2|10|10|20|0|40|10|50|0|51|180|73|1|"
         "72|1|10|0|20|0|11|0|21|0|97|0|"
         "92|2|72|1|73|1|93|2|10|8|20|2|42|1|10|12|20|2|42|1|97|0|"
         "75|0|76|0|52|0|41|1|77|0|78|1|53|0|43|0|44|0|45|0|46|2|79|0|98|0",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             ASSERT_EQ(ofKind(items, "hatch").size(), 1);
             // The outer path is the half disc of radius 10 about (10, 0); the island is a circle
             // of radius 2 about (10, 2), made of two bulge-1 segments.
             expectRect(items[0].bounds, QRectF(0, 0, 20, 10), 0.6);
             const QImage image = drawn(page);
             // Horizontal lines every 2 units inside the half disc, none between them, none
             // in the round island.
             EXPECT_TRUE(inkAt(image, 3, 4));
             // Pattern lines fall on even y, so 4 and 6 are inked and 5, between them, is not.
             EXPECT_TRUE(inkAt(image, 17, 6));
             EXPECT_FALSE(inkAt(image, 3, 5));
             EXPECT_TRUE(inkAt(image, 5, 2));
             // (10, 2) is the island's centre, and (5, 2) lies outside it on a pattern line. (1,
             // 8) lies outside the half disc, which at y = 8 spans only x 4..16.
             EXPECT_FALSE(inkAt(image, 10, 2));
             EXPECT_FALSE(inkAt(image, 1, 8));
         }},
        {"solid, trace and 3D face seen from above", "",
         "0|SOLID|8|0|10|0|20|0|11|10|21|0|12|0|22|10|13|10|23|10|"
         "0|TRACE|8|0|10|20|20|0|11|30|21|0|12|20|22|10|13|30|23|10|"
         "0|3DFACE|8|0|10|0|20|20|30|5|11|10|21|20|31|5|12|10|22|30|32|5|13|0|23|30|33|5",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             // SOLID and TRACE are filled, while the 3DFACE is only outlined, flattened to its x
             // and y.
             ASSERT_EQ(ofKind(items, "fill").size(), 2);
             ASSERT_EQ(ofKind(items, "stroke").size(), 1);
             // The face at z = 5 spans (0, 20) to (10, 30) seen from above.
             expectRect(ofKind(items, "stroke")[0].bounds, QRectF(0, 20, 10, 10));
             const QImage image = drawn(page);
             EXPECT_TRUE(inkAt(image, 5, 5));
             EXPECT_TRUE(inkAt(image, 25, 5));
             // (5, 25) is inside the face's outline and so has no ink; (0, 25) lies on its left
             // edge.
             EXPECT_FALSE(inkAt(image, 5, 25));
             EXPECT_TRUE(inkAt(image, 0, 25));
         }},
        {"point as a dot, image frame", "",
         "0|POINT|8|0|10|5|20|5|0|IMAGE|8|0|10|10|20|10|11|0.1|21|0|12|0|22|0.1|13|100|23|50",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             // The image is 100 by 50 pixels of 0.1 units each: a 10 by 5 frame that starts at
             // 9.95, half a pixel before its insertion point (10, 10).
             ASSERT_EQ(ofKind(items, "point").size(), 1);
             ASSERT_EQ(ofKind(items, "polyline").size(), 1);
             expectRect(ofKind(items, "polyline")[0].bounds, QRectF(9.95, 9.95, 10, 5));
             const QImage image = drawn(page);
             EXPECT_TRUE(inkAt(image, 5, 5));
             // The point's dot is small: half a unit (5 pixels) away there is no ink.
             EXPECT_FALSE(inkAt(image, 5.5, 5.5));
         }},
        {"dimension drawn from its block, leader with its arrowhead",
         "0|BLOCK|8|0|2|*D1|70|1|10|0|20|0|3|*D1|0|LINE|8|0|10|0|20|-3|11|20|21|-3|0|"
         "TEXT|8|0|10|8|20|-2|40|1|1|20|0|ENDBLK",
         "0|DIMENSION|8|0|2|*D1|10|20|20|-3|70|0|1||0|LEADER|8|0|71|1|72|0|76|2|10|0|20|10|10|10|"
         "20|20",
         [](EnginePage&, const QList<ItemInfo>& items) {
             // The DIMENSION draws the line and the text "20" of its block *D1.
             ASSERT_EQ(ofKind(items, "line").size(), 1);
             expectRect(ofKind(items, "line")[0].bounds, QRectF(0, -3, 20, 0));
             ASSERT_EQ(ofKind(items, "text").size(), 1);
             EXPECT_EQ(ofKind(items, "text")[0].text, QStringLiteral("20"));
             ASSERT_EQ(ofKind(items, "stroke").size(), 1);
             // $DIMASZ 2: an arrowhead 2 long at the leader's first point.
             const auto fills = ofKind(items, "fill");
             ASSERT_EQ(fills.size(), 1);
             EXPECT_TRUE(fills[0].bounds.contains(QPointF(0.5, 10.5)));
             // An arrowhead 2 long along the 45° leader spans about 1.41 in x, which is under 1.8.
             EXPECT_LT(fills[0].bounds.right(), 1.8);
         }},
        {"line types scaled by $LTSCALE and the entity's scale", "",
         "0|LINE|8|0|6|DASHED|48|0.5|10|0|20|0|11|30|21|0|0|LINE|8|0|10|0|20|5|11|30|21|5",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             ASSERT_EQ(items.size(), 2);
             // Only the first line names DASHED; the second keeps its layer's type, reported as
             // empty.
             EXPECT_EQ(items[0].linetype, QStringLiteral("DASHED"));
             EXPECT_TRUE(items[1].linetype.isEmpty());
             const QImage image = drawn(page);
             // 5 on, 5 off, times 2 times 0.5: dashes at 0..5, 10..15, 20..25.
             for (double x : {2.5, 12.5, 22.5})
                 EXPECT_TRUE(inkAt(image, x, 0)) << x;
             for (double x : {7.5, 17.5, 27.5}) {
                 EXPECT_FALSE(inkAt(image, x, 0)) << x;
                 // The plain line at y = 5 is inked at every gap x, so the gaps come from the line
                 // type and not from the drawing.
                 EXPECT_TRUE(inkAt(image, x, 5)) << x;
             }
         }},
        {"by-layer and by-block colours and line weights",
         "0|BLOCK|8|0|2|B|70|0|10|0|20|0|3|B|0|LINE|8|0|62|0|370|-2|10|0|20|0|11|10|21|0|0|ENDBLK",
         "0|LINE|8|Red|10|0|20|5|11|10|21|5|0|INSERT|8|0|62|3|370|100|2|B|10|0|20|0|"
         "0|INSERT|8|Red|2|B|10|0|20|10|0|LINE|8|Teal|10|0|20|20|11|10|21|20",
         [](EnginePage& page, const QList<ItemInfo>& items) {
             ASSERT_EQ(items.size(), 4);
             // The first line takes Red's colour 1 and its weight of 0.50 mm, reported as 50.
             EXPECT_EQ(items[0].colour, QColor(Qt::red).rgba());
             EXPECT_EQ(items[0].weight, 50);
             // The block's line is set by block in colour and weight, so it takes the first
             // insert's colour 3 and weight 100.
             EXPECT_EQ(items[1].colour, QColor(Qt::green).rgba());
             EXPECT_EQ(items[1].weight, 100);
             // By block inside an insert on Red that is itself by layer.
             EXPECT_EQ(items[2].colour, QColor(Qt::red).rgba());
             EXPECT_EQ(items[2].weight, 50);
             // A layer's true colour (0x008080) wins over its colour number, in the layer
             // table (as 0x00BBGGRR) too.
             EXPECT_EQ(items[3].colour, qRgb(0, 0x80, 0x80));
             // 32896 is 0x008080; stored as 0x00BBGGRR, it reads 0x808000.
             EXPECT_EQ(page.Layers()->Layer(2).colour, 0x808000);
         }},
    };
    for (const EntityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same case.dxf, truncating the one before, and reads it back
        // through the engine.
        QFile f(path(QStringLiteral("case.dxf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(drawing(c.blocks, c.entities));
        f.close();
        auto doc = open(path(QStringLiteral("case.dxf")));
        ASSERT_TRUE(doc);
        auto page = firstPage(doc);
        ASSERT_TRUE(page);
        // Each check gets the first page and its item list, and draws the page itself when it
        // needs pixels.
        c.check(*page, engine::dxf::itemsOf(*page));
    }
}

TEST_F(DxfEntities, ReferencesAndFontsAreReportedBesideTheDrawing) {
    // Two xref blocks (one up a folder, with backslashes), a plain block, and three text
    // styles: a shape font lying beside the drawing, one that is nowhere, one named twice.
    const QByteArray tables =
        pairs("0|SECTION|2|TABLES|0|TABLE|2|STYLE|70|3|0|STYLE|2|NOTES|70|0|40|0|41|1|3|romans|4||"
              "0|STYLE|2|TITLE|70|0|40|0|41|1|3|missing.shx|4||0|STYLE|2|AGAIN|70|0|40|0|41|1|3|"
              "romans.shx|4||0|ENDTAB|0|ENDSEC");
    // TB and GRID are marked as references and name files; LOCAL has flags 0, so its name is not
    // treated as a reference.
    const QByteArray blocks = pairs(
        "0|SECTION|2|BLOCKS|0|BLOCK|8|0|2|TB|70|4|10|0|20|0|3|TB|1|..\\xrefs\\Title Block.dxf|"
        "0|ENDBLK|0|BLOCK|8|0|2|GRID|70|12|10|0|20|0|3|GRID|1|Grid.dxf|0|ENDBLK|"
        "0|BLOCK|8|0|2|LOCAL|70|0|10|0|20|0|3|LOCAL|1|NotAReference.dxf|0|ENDBLK|0|ENDSEC");
    const QByteArray entities =
        pairs("0|SECTION|2|ENTITIES|0|INSERT|8|0|2|TB|10|0|20|0|0|LINE|8|0|10|0|20|0|11|10|21|10|"
              "0|ENDSEC|0|EOF");
    // The drawing lies in sheets/, so ..\xrefs resolves to the folder xrefs/ beside sheets.
    QDir(m_dir.path()).mkdir(QStringLiteral("sheets"));
    const QString file = path(QStringLiteral("sheets/plan.dxf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tables + blocks + entities);
    f.close();
    // An empty romans.shx beside the drawing is enough to be found.
    QFile font(path(QStringLiteral("sheets/romans.shx")));
    ASSERT_TRUE(font.open(QIODevice::WriteOnly));
    font.close();

    auto doc = open(file);
    ASSERT_TRUE(doc);
    QStringList xrefs, fonts;
    QList<QVariant> actions;
    QObject::connect(doc.get(), &EngineDocument::XrefPath,
                     [&](const QString& p, const QVariant& a) { xrefs << p, actions << a; });
    QObject::connect(doc.get(), &EngineDocument::FontPath,
                     [&](const QString& p, const QVariant& a) { fonts << p, actions << a; });
    // The listeners connect after Open, so nothing may have been emitted by then.
    EXPECT_TRUE(xrefs.isEmpty()); // reported while the document is read, after Open
    auto contents = doc->Contents();
    contents->Item(QVariant(false), -1);
    // A second Contents() call must not report the paths again, since each list holds every path
    // once.
    doc->Contents();
    // Title Block.dxf resolves against the drawing's folder with its backslashes read as
    // separators; Grid.dxf lies beside the drawing.
    EXPECT_EQ(xrefs, (QStringList{path(QStringLiteral("xrefs/Title Block.dxf")),
                                  path(QStringLiteral("sheets/Grid.dxf"))}));
    // Style NOTES names romans and AGAIN names romans.shx, the same file, reported once.
    // missing.shx is still reported, at the place it would have beside the drawing.
    EXPECT_EQ(fonts, (QStringList{path(QStringLiteral("sheets/romans.shx")),
                                  path(QStringLiteral("sheets/missing.shx"))}));
    // Every reported path comes with the action 0.
    for (const QVariant& a : actions)
        EXPECT_EQ(a, QVariant(0));
}

TEST_F(DxfEntities, TablesAreGuardedForDxflibEntitiesAreNot) {
    const QByteArray line =
        pairs("0|SECTION|2|ENTITIES|0|LINE|8|0|10|0|20|0|11|5|21|5|0|ENDSEC|0|EOF");
    const QByteArray longLine = QByteArray(2000, 'x');
    const struct {
        QByteArray bytes;
        bool opens;
    } cases[] = {
        // dxflib reads the header and tables: a line it cannot hold, or a count it would size
        // an array from, refuses the file.
        {"0\nSECTION\n2\nHEADER\n999\n" + longLine + "\n0\nENDSEC\n" + line, false},
        {pairs("0|SECTION|2|TABLES|0|TABLE|2|LTYPE|0|LTYPE|2|D|73|999999999|0|ENDTAB|0|ENDSEC") +
             line,
         false},
        // The entities are ours to read: a long text and a large count are no harm.
        {pairs("0|SECTION|2|ENTITIES|0|TEXT|8|0|10|0|20|0|40|1|1") + longLine + "\n" +
             pairs("0|LWPOLYLINE|8|0|90|999999999|10|0|20|0|10|1|20|1|0|ENDSEC|0|EOF"),
         true},
    };
    for (const auto& c : cases) {
        QFile f(path(QStringLiteral("guard.dxf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        auto doc = open(path(QStringLiteral("guard.dxf")));
        ASSERT_EQ(bool(doc), c.opens) << c.bytes.left(60).toStdString();
        if (doc) {
            // The file that opens yields the text and the polyline; the polyline's declared
            // 999999999 vertices are just the two given.
            EXPECT_EQ(engine::dxf::itemsOf(*firstPage(doc)).size(), 2);
        }
    }
}

TEST_F(DxfEntities, ABudgetInBytesNotACount) {
    // 300,000 lines and a polyline of 1,200,000 vertices open whole under the default budget.
    QByteArray body = "0\nSECTION\n2\nENTITIES\n";
    // i % 1000 and i / 1000 lay the lines in rows of 1000, with y from 0 to 299.
    for (int i = 0; i < 300000; ++i)
        body += "0\nLINE\n8\n0\n10\n" + QByteArray::number(i % 1000) + "\n20\n" +
                QByteArray::number(i / 1000) + "\n11\n" + QByteArray::number(i % 1000 + 0.5) +
                "\n21\n" + QByteArray::number(i / 1000) + "\n";
    // The polyline declares 1200000 vertices and gives each one, x from 0 to 1199999, with y
    // alternating between -1 and -2.
    body += "0\nLWPOLYLINE\n8\n0\n90\n1200000\n70\n0\n";
    for (int i = 0; i < 1200000; ++i)
        body += "10\n" + QByteArray::number(i) + "\n20\n" + QByteArray::number(-1 - i % 2) + "\n";
    body += "0\nENDSEC\n0\nEOF\n";
    QFile f(path(QStringLiteral("large.dxf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.close();
    {
        auto doc = open(path(QStringLiteral("large.dxf")));
        ASSERT_TRUE(doc);
        auto page = firstPage(doc);
        const auto items = engine::dxf::itemsOf(*page);
        // 300000 lines plus one polyline.
        ASSERT_EQ(items.size(), 300001);
        EXPECT_EQ(items.last().kind, QStringLiteral("polyline"));
        EXPECT_NEAR(items.last().bounds.right(), 1199999, 1e-6);
        // bottom() is the highest y, that of the last row: 299.
        EXPECT_NEAR(engine::dxf::extentOf(*page).bottom(), 299, 1e-9);
    }

    // Beyond the budget (a setting): refused, the reason in the log, nothing cut.
    QStringList logged;
    // A message handler is a plain function pointer, so the lambda cannot capture logged and
    // reaches it through this static pointer.
    static QStringList* sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { *sink << m; });
    // Twenty million bytes is less than this file's size, so the open is refused.
    qputenv("DOCSTORE_ENGINE_MAX_DXF_BYTES", "20000000");
    EXPECT_FALSE(open(path(QStringLiteral("large.dxf"))));
    // Small enough for the file, too big for its insertions: refused as well.
    ASSERT_TRUE(docfixtures::writeArrayDxf(path(QStringLiteral("array.dxf")), 400, 400));
    qputenv("DOCSTORE_ENGINE_MAX_DXF_BYTES", "4000000");
    EXPECT_FALSE(open(path(QStringLiteral("array.dxf"))));
    // The setting and the handler are restored before any assertion can end the test, so later
    // tests keep the default budget and normal logging.
    qunsetenv("DOCSTORE_ENGINE_MAX_DXF_BYTES");
    qInstallMessageHandler(previous);
    // One log line for each refusal.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("DXF refused"))) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral("20000000")));
    EXPECT_TRUE(logged[1].contains(QStringLiteral("insertions"))) << logged[1].toStdString();
    // With the setting gone, the default budget opens the array drawing.
    EXPECT_TRUE(open(path(QStringLiteral("array.dxf"))));
}

} // namespace
} // namespace test_dxf_entities
