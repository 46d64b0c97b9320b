#pragma once

#include <QSize>

// The size at which Print Visible prints a picture of the given pixel size on a sheet of the given
// size (in the printer's units): as wide as the sheet when the picture is relatively wider,
// else as high, its ratio kept; each side rounded half to even. When the larger side would pass
// kMaxPrintSide, both sides shrink by the same factor.
constexpr int kMaxPrintSide = 19600;
QSize printFitSize(int width, int height, double sheetWidth, double sheetHeight);
