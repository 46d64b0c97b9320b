/*
 * Empties a markup collection and refills it from Redline elements, each new markup given the
 * view's offset and zoom.
 */
#include "viewer/model/markupreader.h"

#include "platform/automation/vbconvert.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/col_markups.h"

void removeAllMarkups(col_Markups& markups) {
    // Walking down from the end keeps 1-based indices still to remove from shifting.
    for (int16_t i = CInt(double(markups.Count())); i >= 1; --i)
        markups.Remove(QVariant::fromValue<int16_t>(i));
}

void appendRedlineElements(col_Markups& markups, const QList<XmlNode>& elements, int32_t left,
                           int32_t top, double zoom) {
    for (const XmlNode& element : elements) {
        auto m = std::make_shared<cls_MarkUp>();
        m->setFileLeft(left);
        m->setFileTop(top);
        m->readRedlineElement(element);
        m->setZoomLevel(zoom);
        markups.Add(m);
    }
}
