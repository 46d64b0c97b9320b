#pragma once

#include <QString>

namespace demosite {

// Writes the bodies of the store's sample files whose type the document engine opens into the
// store's "bodies" folder, each under its file's GUID: a three-page PDF with two layers, a PNG,
// a three-page TIFF, a DXF drawing with layers, a CALS raster. Made by the tests' document
// generator, so every run writes the same bytes; none of these needs a GUI application.
bool writeSampleBodies(const QString& dir, QString* error = nullptr);

} // namespace demosite
