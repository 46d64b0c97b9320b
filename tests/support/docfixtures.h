#pragma once

#include <QByteArray>
#include <QList>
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
bool writeLayersPdf(const QString& path);
// One page, media box 400 x 300 pt with /Rotate 90 (300 x 400 as displayed).
bool writeRotatedPdf(const QString& path);
// One page showing "Hello" in Helvetica, not embedded.
bool writeHelveticaPdf(const QString& path);
// A page behind the standard security handler with the user password "secret".
bool writeLockedPdf(const QString& path);

// width x height PNG: white with a black square in the top left quarter.
bool writePng(const QString& path, int width, int height);
// A one-page TIFF through QImage, same picture.
bool writeTiff(const QString& path, int width, int height);
// A TIFF of pages frames through libtiff, 8-bit grey, frame i filled with grey level 40 * i
// and a black square at (10,10)-(30,30).
bool writeMultiPageTiff(const QString& path, int pages, int width, int height);

} // namespace docfixtures
