#pragma once

#include <QColor>
#include <cstdint>

// COLORREF values (0x00BBGGRR, see RGB in platform/automation/vbconvert.h) as Qt colours, at
// the drawing and widget boundary. Values with the top bit set name a system colour (index in
// the low byte), resolved from the application palette where one exists.
QColor colorFromBgr(uint32_t bgr);
uint32_t bgrFromColor(const QColor& color);
