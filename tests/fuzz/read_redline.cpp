/*
 * Reads each "Redline" element of the input through the viewer's markup reader, up to
 * kMaxMarkupElements, skipping the ones the reader refuses with a VbError. Each accepted markup is
 * drawn, hit-tested and has its points written. It is then written back as an element, read again
 * and written again, and both texts must match. Last, the markup goes into a RedlineRequest, whose
 * text must wrap the written element. readElement puts the same fixed view on every markup before
 * reading, so the first read and the re-read work under identical settings.
 */
#include "platform/automation/vberror.h"
#include "platform/gdi/recordingcanvas.h"
#include "platform/xml/xmldom.h"
#include "readers.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/redlinerequest.h"

namespace {

// Reads an element the way the viewer does; false when the reader refuses it.
bool readElement(cls_MarkUp& m, const XmlNode& e) {
    m.setZoomLevel(1.5);
    m.setFileLeft(-20);
    m.setFileTop(30);
    m.setFileRotation(90);
    try {
        m.readRedlineElement(e);
    } catch (const VbError&) {
        return false;
    }
    return true;
}

} // namespace

void readRedline(const QString& text) {
    XmlDocument doc;
    if (!doc.loadXML(text))
        return;
    int count = 0;
    for (const XmlNode& e : doc.getElementsByTagName(QStringLiteral("Redline"))) {
        // The count rises before the read, so refused elements count toward the cap too: with a
        // cap of 50, the 51st element ends the loop.
        if (++count > kMaxMarkupElements)
            break;
        cls_MarkUp m;
        if (!readElement(m, e))
            continue;

        RecordingCanvas canvas;
        m.Draw(canvas, m.Page());
        m.DrawCornerBoxes(canvas, m.Page());
        m.IsPointInBox(0, 0);
        m.IsMarkupInRect(-100, -100, 100, 100, m.Page());
        if (m.Points()) {
            m.Points()->PointsToString();
            fuzzCheck(m.Points()->NumPts() >= 0, "a point count is never negative");
        }

        // What is written reads back into a markup that writes the same text.
        const XmlNode written = m.ConvertToXMLNode();
        // A markup that writes no element has nothing to round-trip, so its remaining checks are
        // skipped.
        if (written.isNull())
            continue;
        cls_MarkUp again;
        fuzzCheck(readElement(again, written), "a written element reads back");
        const XmlNode rewritten = again.ConvertToXMLNode();
        fuzzCheck(!rewritten.isNull() && rewritten.xml() == written.xml(),
                  "a written element reads back to the same text");

        // A request written as text holds the tree's text.
        RedlineRequest request("RedLines");
        fuzzCheck(request.append(m), "a markup with an element writes it as text");
        // The expected request is the element's text between a RedLines start and end tag, with a
        // CR LF after the end tag.
        fuzzCheck(request.xml() == QStringLiteral("<RedLines>") + written.xml() +
                                       QStringLiteral("</RedLines>\r\n"),
                  "the written request holds the element's text");
    }
}
