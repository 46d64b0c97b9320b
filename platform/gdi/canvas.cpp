/*
 * Checks a DrawStyle value against the allowed range before storing it.
 */
#include "platform/gdi/canvas.h"

#include "platform/automation/vberror.h"

void Canvas::setDrawStyle(int16_t style) {
    if (style < vbSolid || style > vbInsideSolid)
        raiseError(VbErr::InvalidProperty);
    m_drawStyle = style;
}
