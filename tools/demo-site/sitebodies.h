#pragma once

#include <QString>

namespace demosite {

// What a stored file's body shows: its number and title, drawn from its id.
struct BodySpec {
    qint64 id = 0;
    QString type; // the file's "Type": pdf, dxf, png, jpg, tif, txt; anything else a placeholder
    QString number;
    QString title;
    bool layered = false;    // a PDF: three pages, with three optional content groups
    bool titleBlock = false; // a DXF: only the border and the title block
    // A PDF: after the sheets, pages of incompressible pictures until the body has at least
    // this many bytes (0: none).
    qint64 targetSize = 0;
    QString xref{}; // a DXF: the file it inserts as an external reference, if any
};

// Writes the body: a PDF (Helvetica texts, no embedded fonts), an ASCII R12 DXF with five
// coloured layers, a PNG or JPEG picture, a three-page TIFF, a plain text, or a placeholder for
// the types the viewer does not open. The same description gives the same bytes. No GUI
// application is needed.
bool writeBody(const QString& path, const BodySpec& document);

} // namespace demosite
