/*
 * Exercises XmlDocument and XmlNode over libxml2: parsing with loadXML, serialising with xml(),
 * attribute reads and writes, tree edits, XPath selection and tag-name scans. Copies of an
 * XmlDocument share one tree. An XmlNode handle keeps its part of the tree alive after the
 * document is cleared, reloaded or destroyed, so several tests keep a handle across those steps
 * and check it afterwards. Serialisation is compared with fixed text, with the QString setters and
 * with xmltext::appendAttribute, which must write exactly what the tree writes. A recording
 * libxml2 input callback shows that entity, DTD and XInclude references open no resource.
 */
#include "platform/xml/xmldom.h"
#include "platform/xml/xmltext.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/xmlIO.h>

#include <fstream>

namespace test_xmldom {
namespace {

// Parses the text and returns only the root element's markup, so the prolog, the DOCTYPE and the
// document's closing line break drop out; a failed parse is reported together with its input.
QString elementXml(const QString& text) {
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(text)) << text.toStdString();
    return doc.documentElement().xml();
}

TEST(XmlDom, FailedParseEmptiesTheDocumentSilently) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<a><b/></a>")));
    // The handle is taken before the failed loads, to show that it outlives the content that
    // replaces it.
    const XmlNode oldB = doc.documentElement().firstChild();

    // Neither a failed parse nor an invalid XPath may print anything. The unclosed element, the
    // repeated attribute and the undeclared prefix are each refused, and "DM Ok" and "//a[" are
    // not valid expressions.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.loadXML(QStringLiteral("<a>")));
    EXPECT_FALSE(doc.loadXML(QStringLiteral("<a x='1' x='2'/>")));
    EXPECT_FALSE(doc.loadXML(QStringLiteral("<p:a/>")));
    EXPECT_FALSE(doc.documentElement().selectSingleNode(QStringLiteral("DM Ok")));
    EXPECT_TRUE(doc.selectNodes(QStringLiteral("//a[")).isEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A failed load leaves the document empty rather than holding the last good tree.
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_EQ(doc.xml(), "");
    EXPECT_TRUE(doc.documentElement().isNull());
    EXPECT_TRUE(doc.selectSingleNode(QStringLiteral("//b")).isNull());
    EXPECT_TRUE(doc.getElementsByTagName(QStringLiteral("b")).isEmpty());
    // A handle into the content that was replaced still works.
    EXPECT_EQ(oldB.xml(), "<b/>");
    EXPECT_EQ(oldB.parentNode().nodeName(), "a");
}

TEST(XmlDom, SerialisationRules) {
    // Cases, in order. The declaration and its encoding are dropped. Attribute order is kept and
    // an empty element self-closes. CR, LF and tab in attributes, and CR in text, become character
    // references, while LF in text stays literal. '<', '&' and '"' are escaped in attributes and
    // '<', '&' and '>' in text, but the apostrophe never is. Blank indentation is dropped but " x
    // " is kept. Character references become UTF-8, while CDATA and processing instructions stay.
    // Prefixes and their declaration are kept, and the DOCTYPE is dropped.
    const struct {
        const char* input;
        const char* element;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a b='1'/>", "<a b=\"1\"/>"},
        {"<a z=\"1\" a=\"2\" m=\"3\"></a>", "<a z=\"1\" a=\"2\" m=\"3\"/>"},
        {"<a b=\"x&#13;&#10;y&#9;\">l1&#13;\nl2</a>", "<a b=\"x&#13;&#10;y&#9;\">l1&#13;\nl2</a>"},
        {"<a b=\"&lt;&amp;&quot;'\">&lt;&amp;\"'&gt;</a>",
         "<a b=\"&lt;&amp;&quot;'\">&lt;&amp;\"'&gt;</a>"},
        {"<r>\n  <c>\n    <d> x </d>\n  </c>\n  <!-- n -->\n</r>",
         "<r><c><d> x </d></c><!-- n --></r>"},
        {"<a>\xC3\xA4&#x20AC;<![CDATA[<&>]]><?pi data?></a>",
         "<a>\xC3\xA4\xE2\x82\xAC<![CDATA[<&>]]><?pi data?></a>"},
        {"<p:a xmlns:p=\"urn:x\" p:b=\"1\"><p:c/></p:a>",
         "<p:a xmlns:p=\"urn:x\" p:b=\"1\"><p:c/></p:a>"},
        {"<!DOCTYPE a><a/>", "<a/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elementXml(QString::fromUtf8(c.input)), QString::fromUtf8(c.element)) << c.input;

    // An empty document writes nothing. A loaded one writes each top-level node followed by CRLF,
    // with no declaration.
    XmlDocument doc;
    EXPECT_EQ(doc.xml(), "");
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<?xml version=\"1.0\"?>\r\n<!--c--><a/><?p x?>")));
    EXPECT_EQ(doc.xml(), "<!--c-->\r\n<a/>\r\n<?p x?>\r\n");
}

TEST(XmlDom, TextsWithLineBreaksAndMarkupCharactersRoundTrip) {
    const QString values[] = {QStringLiteral("a<b & \"c\""), QStringLiteral("one\r\ntwo\r\n"),
                              QStringLiteral("\ttab > ]]> 'q'")};
    for (const QString& value : values) {
        XmlDocument doc;
        XmlNode e = doc.appendChild(doc.createElement(QStringLiteral("e")));
        e.setAttribute(QStringLiteral("v"), value);
        e.setText(value);
        const QString text = doc.xml();
        // chopped(2) cuts off the CRLF written after the root. Because a CR in a value must appear
        // as a reference, no raw CRLF may remain.
        EXPECT_FALSE(text.chopped(2).contains(QLatin1String("\r\n"))) << text.toStdString();
        EXPECT_FALSE(e.xml().contains(QLatin1Char('\r')));

        XmlDocument back;
        ASSERT_TRUE(back.loadXML(text)) << text.toStdString();
        EXPECT_EQ(back.documentElement().attribute(QStringLiteral("v")), value);
        EXPECT_EQ(back.documentElement().text(), value);
        // With one element holding only text, the document's text equals the element's text.
        EXPECT_EQ(back.text(), value);
    }
}

// Records every resource libxml2 tries to open, so a test can prove nothing was read.
std::vector<std::string> g_opened;
// Registered as the match callback, it notes every URI libxml2 considers. Returning 0 declines the
// URI so that libxml2 goes on to its other loaders, which means any recorded entry is an attempted
// open.
int recordOpen(const char* uri) {
    g_opened.emplace_back(uri);
    return 0; // never handles it: the regular loaders still run if libxml2 goes on
}

TEST(XmlDom, EntitiesAreNeitherLoadedNorExpanded) {
    QTemporaryDir dir;
    const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
    std::ofstream(secretPath.toStdString()) << "TOPSECRET";
    const QString url = QStringLiteral("file://") + secretPath;
    // An external general entity, an external parameter entity, an external DTD subset, an
    // internal entity built from four copies of another, and an XInclude of the same file.
    const QString inputs[] = {
        QStringLiteral("<!DOCTYPE a [<!ENTITY x SYSTEM \"%1\">]><a>&x;</a>").arg(url),
        QStringLiteral("<!DOCTYPE a [<!ENTITY % p SYSTEM \"%1\"> %p;]><a/>").arg(url),
        QStringLiteral("<!DOCTYPE a SYSTEM \"%1\"><a/>").arg(url),
        QStringLiteral("<!DOCTYPE a [<!ENTITY x \"xx\"><!ENTITY y \"&x;&x;&x;&x;\">]><a>&y;</a>"),
        QStringLiteral("<a xmlns:xi=\"http://www.w3.org/2001/XInclude\">"
                       "<xi:include href=\"%1\" parse=\"text\"/></a>")
            .arg(url),
    };
    // Registered before the loop and popped after it, so that only these parses are observed;
    // xmlPopInputCallbacks removes the most recently registered set.
    xmlRegisterInputCallbacks(recordOpen, nullptr, nullptr, nullptr);
    for (const QString& input : inputs) {
        g_opened.clear();
        XmlDocument doc;
        testing::internal::CaptureStderr();
        // Whether the parse succeeds is not checked; only what it read and what the tree holds
        // matter.
        doc.loadXML(input);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // The streamed message is evaluated only when the expectation fails, that is, when
        // g_opened is non-empty, so front() always has an element.
        EXPECT_TRUE(g_opened.empty()) << input.toStdString() << " opened " << g_opened.front();
        EXPECT_FALSE(doc.xml().contains(QLatin1String("TOPSECRET")));
        EXPECT_FALSE(doc.text().contains(QLatin1String("TOPSECRET")));
        // "xx" would appear only through expansion of the internal entity y.
        EXPECT_FALSE(doc.text().contains(QLatin1String("xx")));
    }
    xmlPopInputCallbacks();
}

TEST(XmlDom, XPathSelection) {
    XmlDocument doc;
    ASSERT_TRUE(
        doc.loadXML(QStringLiteral("<L><DM.Ok v=\"OK\"/><UserList><User UserID=\"6\"/>"
                                   "<User UserID=\"7\" UserName=\"ann\"/></UserList></L>")));
    const XmlNode root = doc.documentElement();
    // "DM.Ok" is one element name, because '.' is a legal name character. "DM Ok" is not a valid
    // expression and selects nothing without an error, and so does an empty expression.
    EXPECT_EQ(root.selectSingleNode(QStringLiteral("DM.Ok")).attribute(QStringLiteral("v")), "OK");
    EXPECT_TRUE(root.selectSingleNode(QStringLiteral("DM Ok")).isNull());
    EXPECT_TRUE(root.selectNodes(QStringLiteral("DM Ok")).isEmpty());
    EXPECT_TRUE(root.selectSingleNode(QString()).isNull());
    // The attribute is compared as a number with 7, which matches the second User.
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//UserList/User[@UserID = 7]"))
                  .attribute(QStringLiteral("UserName")),
              "ann");
    EXPECT_EQ(root.selectNodes(QStringLiteral("//User")).size(), 2);
    // A non-node result selects nothing; an attribute result reads as its value.
    EXPECT_TRUE(root.selectNodes(QStringLiteral("count(//User)")).isEmpty());
    const XmlNode id = root.selectSingleNode(QStringLiteral("UserList/User/@UserID"));
    EXPECT_EQ(id.nodeType(), XmlNodeType::Attribute);
    EXPECT_EQ(id.text(), "6");
}

TEST(XmlDom, AttributesMissingEmptyAndInPlace) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<f ID=\"1\" TNGUID=\"\" GUID=\"g\"/>")));
    XmlNode f = doc.documentElement();
    // A present-but-empty attribute and an absent one both read as ""; only hasAttribute tells
    // them apart.
    EXPECT_TRUE(f.hasAttribute(QStringLiteral("TNGUID")));
    EXPECT_EQ(f.attribute(QStringLiteral("TNGUID")), "");
    EXPECT_FALSE(f.hasAttribute(QStringLiteral("DeletionMode")));
    EXPECT_EQ(f.attribute(QStringLiteral("DeletionMode")), "");

    // Changing ID keeps its position, a new name is appended, removal closes the gap and a name
    // with a space is ignored. The result is ID, GUID, DeletionMode.
    f.setAttribute(QStringLiteral("ID"), QStringLiteral("2"));
    f.setAttribute(QStringLiteral("DeletionMode"), QStringLiteral("0"));
    f.removeAttribute(QStringLiteral("TNGUID"));
    f.setAttribute(QStringLiteral("bad name"), QStringLiteral("x"));
    const QList<QPair<QString, QString>> expected = {
        {"ID", "2"}, {"GUID", "g"}, {"DeletionMode", "0"}};
    EXPECT_EQ(f.attributes(), expected);
    EXPECT_EQ(f.xml(), "<f ID=\"2\" GUID=\"g\" DeletionMode=\"0\"/>");
}

TEST(XmlDom, Utf8AttributesMatchTheTextForms) {
    const QString text = QStringLiteral("<f xmlns:p=\"urn:x\" ID=\"1\" p:b=\"1\" GUID=\"g\"/>");
    XmlDocument byUtf8, byText;
    ASSERT_TRUE(byUtf8.loadXML(text));
    ASSERT_TRUE(byText.loadXML(text));
    XmlNode f = byUtf8.documentElement();
    XmlNode g = byText.documentElement();
    const struct {
        const char* name;
        const char* value;
    } changes[] = {
        {"ID", "2"},                  // in place
        {"New", "x\r\n\"<&"},         // appended
        {"bad name", "x"},            // refused
        {"", "x"},                    // refused
        {"\xC3\xA4", "\xE2\x82\xAC"}, // beyond ASCII
        {"p:b", "3"},                 // prefixed, in place
        {"GUID", ""},                 // emptied, kept
    };
    // After every change the UTF-8 path and the QString path must serialise identically, so each
    // row checks one rule through both.
    for (const auto& c : changes) {
        f.setAttributeUtf8(c.name, c.value);
        g.setAttribute(QString::fromUtf8(c.name), QString::fromUtf8(c.value));
        EXPECT_EQ(f.xml(), g.xml()) << c.name;
    }
    // The namespace declaration stays first and the changed ID and p:b keep their places. New and
    // the non-ASCII name follow in the order they were added, with the CR and LF in New written as
    // references.
    EXPECT_EQ(f.xml(),
              QString::fromUtf8("<f xmlns:p=\"urn:x\" ID=\"2\" p:b=\"3\" GUID=\"\" "
                                "New=\"x&#13;&#10;&quot;&lt;&amp;\" \xC3\xA4=\"\xE2\x82\xAC\"/>"));

    // The view reads what attributes() reads, in place.
    const XmlAttributeView view = f.attributeView();
    const QList<QPair<QString, QString>> now = f.attributes();
    ASSERT_EQ(view.size(), now.size());
    for (qsizetype i = 0; i < view.size(); ++i) {
        EXPECT_EQ(QString::fromUtf8(view.name(i)), now[i].first);
        EXPECT_EQ(QString::fromUtf8(view.value(i)), now[i].second);
    }
    EXPECT_EQ(view.find("p:b"), QByteArrayView("3"));
    EXPECT_EQ(view.find("GUID"), QByteArrayView(""));
    // find matches the qualified name as written.
    EXPECT_FALSE(view.find("b").has_value()); // the local name alone names nothing
    EXPECT_FALSE(view.find("Missing").has_value());
    EXPECT_EQ(XmlNode().attributeView().size(), 0);
}

TEST(XmlDom, AttributeViewOfParsedValues) {
    // Parsed values with references, prefixes and empty values, read in place as attributes()
    // reads them.
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(
        QStringLiteral("<r xmlns:p=\"urn:x\" a=\"1 &amp; 2\" p:b=\"&lt;&#10;&#9;&quot;x\" e=\"\" "
                       "u=\"\u00e4\u20ac\" c=\"&#38;&#38;\"/>")));
    const XmlNode r = doc.documentElement();
    const XmlAttributeView view = r.attributeView();
    const QList<QPair<QString, QString>> pairs = r.attributes();
    // The source has six name-value pairs but the view has five entries, because the xmlns:p
    // declaration is neither in the view nor in attributes().
    ASSERT_EQ(view.size(), 5);
    ASSERT_EQ(pairs.size(), 5);
    for (qsizetype i = 0; i < view.size(); ++i) {
        EXPECT_EQ(QString::fromUtf8(view.name(i)), pairs[i].first);
        EXPECT_EQ(QString::fromUtf8(view.value(i)), pairs[i].second)
            << pairs[i].first.toStdString();
    }
    // Values come back with references resolved: "1 &amp; 2" gives "1 & 2", and "&#38;&#38;" gives
    // "&&".
    EXPECT_EQ(view.find("a"), QByteArrayView("1 & 2"));
    EXPECT_EQ(view.find("c"), QByteArrayView("&&"));
}

TEST(XmlDom, AttributeTextWrittenAsTheTreeWritesIt) {
    const struct {
        const char* name;
        QByteArray value;
    } cases[] = {
        {"a", "plain"},
        {"b", ""},
        {"c", "x\r\n\t\"<&>'y"},
        {"d", "\xC3\xA4\xE2\x82\xAC"},
        {"e", QByteArray("cut\0here", 8)}, // the tree keeps the text before a NUL
        {"f", QByteArray("\0", 1)},
        {"g", "&amp; $$ chr(*)"},
    };
    XmlDocument doc;
    XmlNode e = doc.createElement(QStringLiteral("e"));
    // appendAttribute writes ' name="value"' into the byte buffer with the tree's escaping, so
    // wrapping its output in "<e" and "/>" must reproduce the element's markup.
    QByteArray written = "<e";
    for (const auto& c : cases) {
        e.setAttributeUtf8(c.name, QUtf8StringView(c.value.constData(), c.value.size()));
        xmltext::appendAttribute(written, c.name, c.value);
    }
    written += "/>";
    EXPECT_EQ(QString::fromUtf8(written), e.xml());
    // '>' in a value becomes &gt; and the apostrophe stays as it is. Text after a NUL is cut, so a
    // lone NUL gives "". An existing "&amp;" is escaped again to "&amp;amp;".
    EXPECT_EQ(e.xml(),
              QStringLiteral("<e a=\"plain\" b=\"\" c=\"x&#13;&#10;&#9;&quot;&lt;&amp;&gt;'y\" "
                             "d=\"\u00e4\u20ac\" e=\"cut\" f=\"\" g=\"&amp;amp; $$ chr(*)\"/>"));
}

TEST(XmlDom, TreeChanges) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<r><a/><b/><c/></r>")));
    XmlNode r = doc.documentElement();
    XmlNode a = r.firstChild(), b = a.nextSibling(), c = b.nextSibling();

    // insertBefore on a node already in the tree moves it rather than copying it.
    EXPECT_EQ(r.insertBefore(c, a), c); // moves within the tree
    EXPECT_EQ(r.xml(), "<r><c/><a/><b/></r>");
    EXPECT_EQ(r.removeChild(a), a);
    EXPECT_TRUE(a.parentNode().isNull());
    // replaceChild(new, old) returns the node it takes out, here b.
    EXPECT_EQ(r.replaceChild(a, b), b);
    EXPECT_EQ(r.xml(), "<r><c/><a/></r>");
    EXPECT_TRUE(r.removeChild(b).isNull()); // no longer a child

    // Refused changes leave the tree as it was.
    EXPECT_TRUE(a.appendChild(r).isNull());
    EXPECT_TRUE(a.appendChild(a).isNull());
    XmlDocument other;
    EXPECT_TRUE(r.appendChild(other.createElement(QStringLiteral("x"))).isNull());
    EXPECT_TRUE(doc.appendChild(doc.createElement(QStringLiteral("second"))).isNull());
    EXPECT_TRUE(doc.createElement(QStringLiteral("no good")).isNull());
    EXPECT_EQ(doc.xml(), "<r><c/><a/></r>\r\n");

    // Adjacent texts stay separate nodes; both handles stay usable.
    XmlNode t1 = a.appendChild(doc.createTextNode(QStringLiteral("one")));
    XmlNode t2 = a.appendChild(doc.createTextNode(QStringLiteral("two")));
    EXPECT_EQ(a.childNodes().size(), 2);
    EXPECT_EQ(t1.text() + t2.text(), "onetwo");
    // setText replaces both text children, while the detached t1 handle still reads its old text.
    a.setText(QStringLiteral("new"));
    EXPECT_EQ(t1.text(), "one");
    EXPECT_EQ(a.xml(), "<a>new</a>");

    XmlNode shallow = r.cloneNode(false);
    XmlNode deep = r.cloneNode(true);
    // The attribute is set after cloning and neither clone gets it, and the shallow clone has no
    // children.
    r.setAttribute(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(shallow.xml(), "<r/>");
    EXPECT_EQ(deep.xml(), "<r><c/><a>new</a></r>");

    // c leaves r to become the root; r, now detached, keeps its remaining child and its attribute.
    doc.setDocumentElement(c); // a child of the old root becomes the root
    EXPECT_EQ(doc.xml(), "<c/>\r\n");
    EXPECT_EQ(r.xml(), "<r k=\"v\"><a>new</a></r>");
}

TEST(XmlDom, MovingBetweenDocumentsIsImportAndRemove) {
    XmlNode moved;
    XmlDocument target;
    ASSERT_TRUE(target.loadXML(QStringLiteral("<folder ID=\"1\"/>")));
    {
        XmlDocument source;
        ASSERT_TRUE(source.loadXML(QStringLiteral("<r><file ID=\"5\" n=\"x\"><v/></file></r>")));
        XmlNode original = source.documentElement().firstChild();
        // A node from another document is imported, here deeply, before it is appended; removing
        // the original completes the move.
        moved = target.documentElement().appendChild(target.importNode(original, true));
        source.documentElement().removeChild(original);
        EXPECT_EQ(source.xml(), "<r/>\r\n");
        // A shallow import copies the attributes but none of the children.
        EXPECT_EQ(target.importNode(original, false).xml(), "<file ID=\"5\" n=\"x\"/>");
    }
    // The source document is gone; the moved node lives in the target's tree.
    EXPECT_EQ(target.xml(), "<folder ID=\"1\"><file ID=\"5\" n=\"x\"><v/></file></folder>\r\n");
    EXPECT_EQ(moved.ownerDocument().documentElement(), target.documentElement());
    // An XPath search of the target finds the handle that appendChild returned.
    EXPECT_EQ(target.selectSingleNode(QStringLiteral("//folder/file[@ID = 5]")), moved);
}

TEST(XmlDom, ElementsByTagNameInDocumentOrder) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(
        QStringLiteral("<folder ID=\"1\"><file ID=\"2\"/><folder ID=\"3\"><file ID=\"4\"/></folder>"
                       "<file ID=\"5\"/></folder>")));
    auto ids = [](const QList<XmlNode>& nodes) {
        QStringList list;
        for (const XmlNode& n : nodes)
            list << n.attribute(QStringLiteral("ID"));
        return list.join(QLatin1Char(','));
    };
    // Results follow document order and include the element the scan starts from. "*" matches
    // every element, and names are case-sensitive.
    EXPECT_EQ(ids(doc.getElementsByTagName(QStringLiteral("folder"))), "1,3");
    EXPECT_EQ(ids(doc.getElementsByTagName(QStringLiteral("file"))), "2,4,5");
    EXPECT_EQ(ids(doc.getElementsByTagName(QStringLiteral("*"))), "1,2,3,4,5");
    const XmlNode sub = doc.documentElement().firstChildElement(QStringLiteral("folder"));
    EXPECT_EQ(ids(sub.elementsByTagName(QStringLiteral("folder"))), "3");
    EXPECT_EQ(ids(sub.elementsByTagName(QStringLiteral("FILE"))), "");

    // The scan that keeps elements by one attribute's value and by their parent.
    ASSERT_TRUE(doc.loadXML(QStringLiteral(
        "<folder ID=\"1\"><file ID=\"2\" P=\"1\"/><folder ID=\"3\"><file ID=\"4\" P=\"1\"/>"
        "<file ID=\"6\"/></folder><file ID=\"5\" P=\"\"/><file ID=\"7\" "
        "P=\"a&amp;b\"/></folder>")));
    const XmlNode folder3 = doc.documentElement().firstChildElement(QStringLiteral("folder"));
    QStringList seen;
    // The predicate is called once per "file" element, in document order. It receives the P value,
    // which is empty when P is absent, an empty view when P is empty, and has references resolved.
    // It also receives whether the parent is folder3. Traced: 2 gives "1", 4 gives "1+", 6 gives
    // "-+", 5 gives "" and 7 gives "a&b". Elements 2 and 4 are kept for value 1, and 6 for having
    // no P inside folder3.
    const QList<XmlNode> kept = doc.documentElement().elementsByTagName(
        "file", "P", folder3, [&](std::optional<QByteArrayView> value, bool inFolder3) {
            seen << (value ? QString::fromUtf8(*value) : QStringLiteral("-")) +
                        (inFolder3 ? "+" : "");
            return (value && *value == "1") || (inFolder3 && !value);
        });
    EXPECT_EQ(ids(kept), "2,4,6");
    EXPECT_EQ(seen, QStringList({"1", "1+", "-+", "", "a&b"}));
}

TEST(XmlDom, CopiesShareOneDocumentAndHandlesOutliveIt) {
    XmlNode kept;
    {
        XmlDocument first;
        // The copy shares the original's document, so a load through second is seen through first,
        // and clearing first empties second.
        XmlDocument second = first;
        ASSERT_TRUE(second.loadXML(QStringLiteral("<a><b>t</b></a>")));
        EXPECT_EQ(first.xml(), "<a><b>t</b></a>\r\n");
        // This handle keeps its tree alive after clear() and after both documents go out of scope.
        kept = first.documentElement().firstChild();
        first.clear();
        EXPECT_TRUE(second.isEmpty());
        // The kept node's tree stands as a document of its own now.
        XmlDocument orphan = kept.ownerDocument();
        EXPECT_EQ(orphan.documentElement().nodeName(), "a");
        kept.appendChild(orphan.createElement(QStringLiteral("c")));
    }
    EXPECT_EQ(kept.xml(), "<b>t<c/></b>");
    EXPECT_EQ(kept.parentNode().xml(), "<a><b>t<c/></b></a>");
}

} // namespace
} // namespace test_xmldom
