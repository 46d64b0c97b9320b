#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

// Document fixtures, all made by code here at run time: the tests, the engine bench and the
// demo site's sample store share them. Each writer makes the file at path (its folder must
// exist) and returns false when it could not.
namespace docfixtures {

// A PDF through QPdfWriter, one page per entry of sizes (points). Page 1 holds a red square
// (100,100)-(150,150) pt from the top left, page 2 a blue one at (200,100)-(250,150) when it is
// large enough; every page holds its number as text and a few lines.
bool writePdf(const QString& path, const QList<QSizeF>& sizes);
// pages A4 pages of text and vector drawing (the benchmark's document).
bool writeA4Pdf(const QString& path, int pages);

// PDFs written as text:
// 200 x 200 pt, two optional content groups: "Walls" (on) holds a red square at
// (20,20)-(80,80), "Notes" (off) a blue square at (120,120)-(180,180), from the top left.
// pages > 1 repeats the page.
bool writeLayersPdf(const QString& path, int pages = 1);
// One page, media box 400 x 300 pt with /Rotate 90 (300 x 400 as displayed).
bool writeRotatedPdf(const QString& path);
// One page showing "Hello" in Helvetica, not embedded.
bool writeHelveticaPdf(const QString& path);
// pages pages of 300 x 200 pt; only page fontPage (from 1) shows text, in Helvetica, not
// embedded.
bool writeLaterFontPdf(const QString& path, int pages, int fontPage);
// A page behind the standard security handler with the user password "secret".
bool writeLockedPdf(const QString& path);

// width x height PNG: white with a black square in the top left quarter.
bool writePng(const QString& path, int width, int height);
// A one-page TIFF through QImage, same picture.
bool writeTiff(const QString& path, int width, int height);
// A TIFF of pages frames through libtiff, 8-bit grey, frame i (from 1) filled with grey 40 * i
// and a black square at (10,10)-(30,30).
bool writeMultiPageTiff(const QString& path, int pages, int width, int height);
// The same with one frame per entry of sizes, each of its own size.
bool writeMultiPageTiff(const QString& path, const QList<QSize>& sizes);

// A one-page 1-bit TIFF of the picture (Format_Mono, index 1 black), Group 4 compressed.
bool writeGroupFourTiff(const QString& path, const QImage& picture);

// The 1-bit picture of the CALS fixture: white, a black square over the middle third's top
// half and a black diagonal line (0 white, 1 black, Format_Mono).
QImage calsPicture(int width, int height);
// A CALS type 1 file of that picture: a 2048-byte header of 128-byte records and the Group 4
// data libtiff encodes. keepData < 1 cuts the data to that fraction; header records can be
// replaced (e.g. {"rpelcnt: 900000,900000"}).
bool writeCals(const QString& path, int width, int height, double keepData = 1,
               const QList<QByteArray>& records = {});

// A DXF drawing with three layers: "0" (colour 7), "Walls" (colour 1) and "Notes" (colour 5,
// off). Walls: a line (0,0)-(100,0), a circle at (50,30) r 10 and the text "AB" at (20,40)
// height 8; "0": a polyline (0,10)-(50,60)-(100,10); Notes: an arc at (80,40) r 10 from 0 to
// 180 degrees. Extents (0,0)-(100,60).
bool writeDxf(const QString& path);
// One big "T" (height 40) at (5,5) on layer 0, nothing else.
bool writeTextDxf(const QString& path);
// Only layers, no entity.
bool writeEmptyDxf(const QString& path);
// A frame (0,0)-(100,100) on layer 0 (colour 1, red: it shows on a black thumbnail too) with a
// hatched mark (5,75)-(25,95) in its top-left corner.
bool writeCornerMarkDxf(const QString& path);
// A line in block B0, block Bk inserting B(k-1), the model inserting B(depth - 1).
bool writeNestedDxf(const QString& path, int depth);
// A block of one line inserted as an array of cols x rows copies.
bool writeArrayDxf(const QString& path, int cols, int rows);

// An SVG of width x height user units (its view box) with a red rectangle at (10,10)-(60,40).
bool writeSvg(const QString& path, int width, int height);

} // namespace docfixtures
