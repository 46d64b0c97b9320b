/*
 * Loads the input as an XML document, which must serialise stably, re-parse and end with CR LF.
 * exerciseDom then edits attributes on up to 200 elements and deep-copies the root. It moves the
 * root's first child element into another document and back, and runs two XPath queries. The
 * document is then reloaded while a handle to its old root is still held and used. Last, a failed
 * load must leave a document empty.
 */
#include "platform/xml/xmldom.h"
#include "readers.h"

namespace {

constexpr int kMaxXmlElements = 200;

// Changes every element a little and moves the root's first child element into another document,
// the way the folder model changes its tree.
void exerciseDom(XmlDocument& doc) {
    const QList<XmlNode> all = doc.getElementsByTagName(QStringLiteral("*"));
    // Elements come back in document order, so the root must be first.
    fuzzCheck(!all.isEmpty() && all.first() == doc.documentElement(), "root comes first");
    // The value holds CR LF, markup characters, both quote marks and a tab, which must survive
    // escaping on write.
    const QString value = QStringLiteral("a\r\n<&\"'\t");
    int count = 0;
    for (XmlNode e : all) {
        if (++count > kMaxXmlElements)
            break;
        const auto attributes = e.attributes();
        for (const auto& [name, v] : attributes)
            fuzzCheck(e.hasAttribute(name) && e.attribute(name) == v, "attribute reads back");
        e.setAttribute(QStringLiteral("fz"), value);
        fuzzCheck(e.attribute(QStringLiteral("fz")) == value, "set attribute reads back");
        if (!attributes.isEmpty()) {
            // Emptying the first attribute's value must leave it first in the attribute order.
            e.setAttribute(attributes.first().first, QString());
            fuzzCheck(e.attributes().first().first == attributes.first().first,
                      "a replaced attribute keeps its place");
        }
        e.text();
        e.childNodes();
    }

    XmlNode root = doc.documentElement();
    const XmlNode copy = root.cloneNode(true);
    fuzzCheck(copy.xml() == root.xml(), "a deep copy serialises alike");
    // Checked after the edits, so the CR set in each "fz" value must be escaped in the serialised
    // text.
    fuzzCheck(!root.xml().contains(QLatin1Char('\r')), "no raw CR inside an element");

    XmlDocument other;
    fuzzCheck(other.loadXML(QStringLiteral("<folder/>")), "fixed text parses");
    if (XmlNode child = root.firstChildElement()) {
        const QString before = child.xml();
        XmlNode moved = other.documentElement().appendChild(other.importNode(child, true));
        root.removeChild(child);
        // (Namespaces declared above the node, a default one included, are declared anew on
        // the copy.)
        if (!root.xml().contains(QLatin1String("xmlns")) && !before.contains(QLatin1Char(':')))
            fuzzCheck(moved.xml() == before, "a moved node keeps its text");
        // Content is compared even when the serialised text may differ because namespaces were
        // redeclared.
        fuzzCheck(moved.text() == child.text(), "a moved node keeps its content");
        fuzzCheck(child.parentNode().isNull(), "a removed node is detached");
        // The child goes back into the root, so the later queries run on the full tree.
        root.appendChild(child); // and back
    }
    root.selectNodes(QStringLiteral("//*[@ID = 7]"));
    root.selectSingleNode(QStringLiteral("Number"));
}

} // namespace

void readXml(const QString& text) {
    XmlDocument doc;
    const bool ok = doc.loadXML(text);
    const QString serialised = doc.xml();
    // A successful load always serialises to some text, and a failed one to none.
    fuzzCheck(ok != serialised.isEmpty(), "an empty document is a failed load");
    if (!ok)
        return;

    // The serialisation parses again and is stable.
    XmlDocument again;
    fuzzCheck(again.loadXML(serialised), "serialisation parses");
    fuzzCheck(again.xml() == serialised, "serialisation is stable");
    fuzzCheck(serialised.endsWith(QLatin1String("\r\n")), "document text ends with CR LF");

    const XmlNode kept = doc.documentElement();
    exerciseDom(doc);
    // A load replaces the content; the kept handle stays usable.
    doc.loadXML(serialised);
    // The handle taken before the reload is still used afterwards.
    kept.xml();
    again.loadXML(QStringLiteral("<a"));
    fuzzCheck(again.isEmpty() && again.xml().isEmpty(), "a failed load empties the document");
}
