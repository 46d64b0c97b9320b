#pragma once

#include "platform/xml/xmldom.h"

#include <QList>
#include <cstdint>

class col_Markups;

// The viewer's rebuilding of its markups from a document of "Redline" elements.

// Removes every markup, from the last to the first. The walk counts in 16 bits: a collection of
// more than 32767 markups raises an overflow (6) before anything is removed.
void removeAllMarkups(col_Markups& markups);

// Appends one markup per element, in the order given, read with cls_MarkUp::readRedlineElement
// and given the view: FileLeft and FileTop, and ZoomLevel. A bad element raises its error and
// ends the reading there; the markups read before it stay appended.
void appendRedlineElements(col_Markups& markups, const QList<XmlNode>& elements, int32_t left,
                           int32_t top, double zoom);
