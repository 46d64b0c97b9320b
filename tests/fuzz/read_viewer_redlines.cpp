#include "platform/automation/vberror.h"
#include "platform/gdi/picturebox.h"
#include "platform/xml/xmldom.h"
#include "readers.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/col_markups.h"
#include "viewer/model/markupreader.h"

namespace {

// One rebuild as the viewer makes it: the old markups go, the document's come in at the view,
// and the visible ones are painted on a small page.
void rebuild(col_Markups& markups, const QList<XmlNode>& elements, double zoom) {
    bool complete = true;
    try {
        removeAllMarkups(markups);
        appendRedlineElements(markups, elements, -20, 30, zoom);
    } catch (const VbError&) {
        complete = false;
    }
    fuzzCheck(markups.Count() <= elements.size(), "no more markups than elements");
    fuzzCheck(!complete || markups.Count() == elements.size(), "a complete read takes every one");
    PictureBox page(64, 48);
    for (const std::shared_ptr<cls_MarkUp>& m : markups) {
        fuzzCheck(m->ZoomLevel() == zoom && m->FileLeft() == -20 && m->FileTop() == 30,
                  "every markup has the view");
        fuzzCheck(!m->Hidden() && !m->Selected(), "a rebuilt markup is shown and unselected");
        m->Draw(page, m->Page());
        m->DrawCornerBoxes(page, m->Page());
    }
}

} // namespace

void readViewerRedlines(const QString& text) {
    XmlDocument doc;
    doc.loadXML(text); // text that is not XML: no elements, an empty collection
    QList<XmlNode> elements = doc.getElementsByTagName(QStringLiteral("Redline"));
    if (elements.size() > kMaxMarkupElements)
        elements = elements.mid(0, kMaxMarkupElements);
    col_Markups markups;
    auto old = std::make_shared<cls_MarkUp>();
    old->setHidden(true);
    markups.Add(old);
    rebuild(markups, elements, 1);   // LoadRedlines
    rebuild(markups, elements, 2.5); // UpdateClientRedlines at another zoom
}
