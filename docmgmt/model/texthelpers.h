#pragma once

#include "platform/automation/filesize.h"

#include <QString>
#include <QVariant>
#include <cstdint>

// The control's small text helpers. They raise VbError on failure; the control's members of the
// same names trap and report (see DossaroCtrl).

// The text fitted to exactly `width` characters: a shorter text gets blanks in front, any
// other is cut to width - 3 characters followed by "...". A width too small for the cut
// (below 3) raises error 5.
QString fitText(const QString& text, int16_t width);

// 0 for Null and for values that are not numeric, else the value rounded half to even to a
// 32-bit integer; a value outside that range raises error 6.
int32_t nullToZero(const QVariant& value);
