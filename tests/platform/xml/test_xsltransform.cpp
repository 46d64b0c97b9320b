// The style-sheet transformation: working-draft sheets translated to XSLT 1.0 and run, XSLT 1.0
// sheets run as they are, and everything outside the known subset refused.
#include "platform/xml/xmldom.h"
#include "platform/xml/xsltransform.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_xsltransform {
namespace {

// A sort sheet of the old dialect in the form the find sort writes.
QString draftSheet(const QString& orderBy, const QString& select) {
    // The namespace is declared on the for-each itself. Sort and Item are literal results, and
    // each Item receives six attributes copied by name, ID first.
    QString sheet = "<Sort><xsl:for-each order-by=\"" + orderBy + "\" select=\"" + select +
                    "\" xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\"><Item>";
    for (const char* name : {"ID", "ItemType", "ItemID", "StringPath", "IDPath", "ItemName"})
        sheet += QString("<xsl:attribute name=\"%1\"><xsl:value-of select=\"@%1\"/>"
                         "</xsl:attribute>")
                     .arg(QLatin1String(name));
    return sheet + "</Item></xsl:for-each></Sort>";
}

// The same sort written by hand in XSLT 1.0 with the layer's key function.
QString xsltSheet(const QString& key, const QString& type) {
    // The type is quoted as a string literal. exclude-result-prefixes and omit-xml-declaration
    // keep the k namespace and the declaration out of the output, so this sheet's text can match
    // the translated sheet's text exactly.
    QString sheet =
        QString("<xsl:stylesheet version=\"1.0\" "
                "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" xmlns:k=\"%1\" "
                "exclude-result-prefixes=\"k\"><xsl:output omit-xml-declaration="
                "\"yes\" encoding=\"UTF-8\"/><xsl:template match=\"/\"><Sort><xsl:for-each "
                "select=\"Sort/Item[@ItemType='%2']\"><xsl:sort select=\"k:key(@%3)\"/>"
                "<Item>")
            .arg(QLatin1String(xsltransform::kSortKeyNamespace), type, key);
    for (const char* name : {"ID", "ItemType", "ItemID", "StringPath", "IDPath", "ItemName"})
        sheet += QString("<xsl:attribute name=\"%1\"><xsl:value-of select=\"@%1\"/>"
                         "</xsl:attribute>")
                     .arg(QLatin1String(name));
    return sheet + "</Item></xsl:for-each></Sort></xsl:template></xsl:stylesheet>";
}

XmlDocument document(const QString& text) {
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(text)) << text.toStdString();
    return doc;
}

// An empty result means the transformation was refused or failed.
std::optional<QString> transform(const QString& source, const QString& sheet) {
    const XmlDocument src = document(source);
    return XmlDocument::transformNode(src.documentElement(), document(sheet));
}

QString item(int id, const QString& type, const QString& name, const QString& path = "/p") {
    XmlDocument doc;
    // The item is built through the DOM so that quotes, '<' and '&' in a name are escaped in the
    // returned markup.
    XmlNode e = doc.createElement("Item");
    e.setAttribute("ID", QString::number(id));
    e.setAttribute("ItemType", type);
    e.setAttribute("ItemID", QString::number(id));
    e.setAttribute("ItemName", name);
    e.setAttribute("StringPath", path);
    e.setAttribute("IDPath", "1|" + QString::number(id));
    return e.xml();
}

// The ID attributes of the result's items, in order.
QStringList ids(const QString& result) {
    QStringList out;
    const XmlDocument doc = document(result);
    for (const XmlNode& e : doc.getElementsByTagName("Item"))
        out << e.attribute("ID");
    return out;
}

TEST(XslTransform, DraftSheetSortsAsItsHandWrittenTranslation) {
    struct Case {
        const char* what;
        QString items;
        QStringList folderIds, fileIds;
    };
    // Type 1 rows go to the first selection and type 2 rows to the second. Names "same", "same"
    // and "SAME" tie and keep their order 1, 3, 4. b, B, a, _, Z give 3, 1, 2, 5, 4, which fits
    // upper-cased code points: 'Z' 0x5A sorts before '_' 0x5F, whereas lower-casing would put '_'
    // before 'a'. Non-ASCII initials sort after "zeta".
    const QList<Case> cases = {
        {"empty", "", {}, {}},
        {"one item", item(1, "2", "a"), {}, {"1"}},
        {"equal keys keep their order",
         item(1, "2", "same") + item(2, "1", "x") + item(3, "2", "same") + item(4, "2", "SAME"),
         {"2"},
         {"1", "3", "4"}},
        {"case folded, code points",
         item(1, "2", "b") + item(2, "2", "B") + item(3, "2", "a") + item(4, "2", "_") +
             item(5, "2", "Z"),
         {},
         {"3", "1", "2", "5", "4"}},
        {"non-ASCII names",
         item(1, "1", "Ölplan") + item(2, "1", "zeta") + item(3, "1", "ärger") +
             item(4, "1", "Éclair"),
         {"2", "3", "4", "1"},
         {}},
        {"quotes and ampersands",
         item(1, "2", "b \"q\" & 'x'") + item(2, "2", "a<b>&amp;") + item(3, "3", "web"),
         {},
         {"2", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = "<Sort>" + c.items + "</Sort>";
        const auto folders = transform(source, draftSheet("+ @ItemName", "Item[@ItemType=1]"));
        const auto files = transform(source, draftSheet("+ @ItemName", "Item[@ItemType=2]"));
        ASSERT_TRUE(folders && files);
        EXPECT_EQ(ids(*folders), c.folderIds);
        EXPECT_EQ(ids(*files), c.fileIds);
        // The translated sheet must produce exactly the hand-written sheet's text, not just the
        // same order.
        EXPECT_EQ(folders->toStdString(),
                  transform(source, xsltSheet("ItemName", "1")).value_or("failed").toStdString());
        EXPECT_EQ(files->toStdString(),
                  transform(source, xsltSheet("ItemName", "2")).value_or("failed").toStdString());
        // The result as a document is the document its text gives.
        const XmlDocument src = document(source);
        // transformNodeToDocument must give the tree that parsing transformNode's text gives.
        const auto asDocument = XmlDocument::transformNodeToDocument(
            src.documentElement(), document(draftSheet("+ @ItemName", "Item[@ItemType=2]")));
        ASSERT_TRUE(asDocument);
        EXPECT_EQ(asDocument->xml().toStdString(), document(*files).xml().toStdString());
        // Every attribute comes through, in the literal's order.
        if (!c.fileIds.isEmpty()) {
            EXPECT_TRUE(files->contains(R"(<Item ID=")")) << files->toStdString();
        }
    }
    // Quotes and '&' in a value survive the round trip, and ID leads the copied attributes.
    const auto names = transform("<Sort>" + item(1, "2", "b \"q\" & 'x'") + "</Sort>",
                                 draftSheet("+ @ItemName", "Item[@ItemType=2]"));
    ASSERT_TRUE(names);
    EXPECT_EQ(document(*names).documentElement().firstChildElement().attribute("ItemName"),
              "b \"q\" & 'x'");
    EXPECT_EQ(document(*names).documentElement().firstChildElement().attributes().first().first,
              "ID");
}

// A large table of few distinct keys: any unstable sort would mix the ids of a group.
TEST(XslTransform, EqualKeysKeepSourceOrderInLargeSorts) {
    QString items;
    QStringList expected[3];
    for (int i = 0; i < 600; ++i) {
        // (i * 7) % 3 cycles 0, 1, 2, because 0, 7 and 14 leave remainders 0, 1 and 2. The three
        // names therefore interleave, 200 items each, while the paths run downward. Reordering
        // equal names, or sorting by path, would break the ascending runs expected.
        const int group = (i * 7) % 3;
        items += item(i, "2", QString("k%1").arg(group), QString("/%1").arg(599 - i));
        expected[group] << QString::number(i);
    }
    const auto result =
        transform("<Sort>" + items + "</Sort>", draftSheet("+ @ItemName", "Item[@ItemType=2]"));
    ASSERT_TRUE(result);
    EXPECT_EQ(ids(*result), expected[0] + expected[1] + expected[2]);
    // A leading "-" sorts descending; the path key is the one used.
    const auto byPath = transform("<Sort>" + item(1, "2", "a", "/b") + item(2, "2", "b", "/A") +
                                      item(3, "2", "c", "/c") + "</Sort>",
                                  draftSheet("- @StringPath", "Item[@ItemType=2]"));
    ASSERT_TRUE(byPath);
    // Descending by path gives /c, /b, /A, which is 3, 1, 2; descending by name would give 3, 2,
    // 1.
    EXPECT_EQ(ids(*byPath), (QStringList{"3", "1", "2"}));
}

TEST(XslTransform, TranslationComparesTypesAsTextAndRunsOnTheRootElement) {
    const auto text = xsltransform::translateWorkingDraft(
        draftSheet("+ @ItemName", "Item[@ItemType!='1' and @ItemType!=2]"));
    ASSERT_TRUE(text);
    // The operators are spaced and the bare 2 is quoted, so both types are compared as text, and
    // the loop sits in a template that matches the root.
    EXPECT_TRUE(text->contains("select=\"Item[@ItemType != '1' and @ItemType != '2']\""))
        << text->toStdString();
    EXPECT_TRUE(text->contains("match=\"/\"")) << text->toStdString();
    // "1.0" compared as a number would match "1"; as text it does not.
    const auto other = transform("<Sort>" + item(1, "1.0", "a") + item(2, "1", "b") + "</Sort>",
                                 draftSheet("+ @ItemName", "Item[@ItemType=1]"));
    ASSERT_TRUE(other);
    EXPECT_EQ(ids(*other), QStringList{"2"});
}

TEST(XslTransform, RefusesWhatIsOutsideTheSubset) {
    const QString ns = R"( xmlns:xsl="http://www.w3.org/TR/WD-xsl")";
    // Each row leaves the subset in one way: xsl:if, document(), a function in order-by, a
    // variable, a prefixed step, a union, a mode, a missing select, an empty value-of, an
    // attribute value template, the name xmlns, a literal in an unknown namespace, an XSLT 1.0
    // element without a stylesheet root, and extension-element-prefixes.
    const QStringList sheets = {
        "<Sort><xsl:if test=\"@a\"" + ns + "/></Sort>",
        "<Sort><xsl:for-each select=\"document('/etc/passwd')\"" + ns + "/></Sort>",
        "<Sort><xsl:for-each select=\"Item\" order-by=\"+ string(@a)\"" + ns + "/></Sort>",
        "<Sort><xsl:for-each select=\"$v\"" + ns + "/></Sort>",
        "<Sort><xsl:for-each select=\"x:Item\"" + ns + "/></Sort>",
        "<Sort><xsl:for-each select=\"Item | Other\"" + ns + "/></Sort>",
        "<Sort><xsl:for-each select=\"Item\" mode=\"m\"" + ns + "/></Sort>",
        "<Sort><xsl:for-each" + ns + "/></Sort>",
        "<Sort><xsl:value-of select=\"\"" + ns + "/></Sort>",
        "<Sort><xsl:attribute name=\"{@a}\"" + ns + "/></Sort>",
        "<Sort><xsl:attribute name=\"xmlns\"" + ns + "/></Sort>",
        R"(<Sort><x:Item xmlns:x="urn:other"/></Sort>)",
        R"(<Sort xmlns:t="http://www.w3.org/1999/XSL/Transform"><t:copy-of select="/"/></Sort>)",
        R"(<Sort xmlns:e="urn:e" e:extension-element-prefixes="e"/>)",
    };
    const QString source = "<Sort>" + item(1, "2", "a") + "</Sort>";
    for (const QString& sheet : sheets) {
        SCOPED_TRACE(sheet.toStdString());
        EXPECT_FALSE(xsltransform::translateWorkingDraft(sheet));
        EXPECT_FALSE(transform(source, sheet));
    }
    // An unclosed sheet, a null source, an empty sheet and a select that calls a function are
    // refused as well, the last one also by transformNodeToDocument.
    EXPECT_FALSE(xsltransform::translateWorkingDraft("<Sort>"));
    EXPECT_FALSE(XmlDocument::transformNode(XmlNode(), document("<a/>")));
    EXPECT_FALSE(XmlDocument::transformNode(document("<a/>").documentElement(), XmlDocument()));
    EXPECT_FALSE(XmlDocument::transformNodeToDocument(document("<a/>").documentElement(),
                                                      document(draftSheet("+ @X", "f(Item)"))));
}

TEST(XslTransform, XsltSheetsRunAsTheyAreWithoutLoadingAnything) {
    const QString sheet = R"(<xsl:stylesheet version="1.0" )"
                          R"(xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
                          R"(<xsl:output omit-xml-declaration="yes"/><xsl:template match="/">)"
                          R"(<out n="{count(//b)}"><xsl:value-of select="a/@t"/></out>)"
                          R"(</xsl:template></xsl:stylesheet>)";
    // A sheet rooted at xsl:stylesheet runs untranslated, with attribute value templates and paths
    // evaluated against the source.
    EXPECT_EQ(transform(R"(<a t="x"><b/><b/></a>)", sheet).value_or("failed"),
              R"(<out n="2">x</out>)");

    QTemporaryDir dir;
    const QString secret = dir.filePath("secret.xml");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<s>SECRET</s>");
    file.close();
    // document() is given a plain path and then a file URL. The run may fail or succeed, but the
    // file's text must never appear in the result.
    for (const QString& body :
         {QString("<xsl:value-of select=\"document('%1')\"/>").arg(secret),
          QString("<xsl:value-of select=\"document('file://%1')\"/>").arg(secret)}) {
        const QString reading = R"(<xsl:stylesheet version="1.0" )"
                                R"(xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
                                R"(<xsl:template match="/"><r>)" +
                                body + "</r></xsl:template></xsl:stylesheet>";
        const auto result = transform("<a/>", reading);
        // The message dereferences result, which always holds a value when this expectation fails.
        EXPECT_FALSE(result && result->contains("SECRET")) << result->toStdString();
    }
    const QString importing = QString(R"(<xsl:stylesheet version="1.0" )"
                                      R"(xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
                                      R"(<xsl:import href="%1"/></xsl:stylesheet>)")
                                  .arg(secret);
    // A sheet that imports a local file is refused as a whole.
    EXPECT_FALSE(transform("<a/>", importing));
    const QString writing = QString(R"(<xsl:stylesheet version="1.0" )"
                                    R"(xmlns:xsl="http://www.w3.org/1999/XSL/Transform" )"
                                    R"(xmlns:e="http://exslt.org/common" )"
                                    R"(extension-element-prefixes="e"><xsl:template match="/">)"
                                    R"(<e:document href="%1/out.xml"><x/></e:document>)"
                                    R"(</xsl:template></xsl:stylesheet>)")
                                .arg(dir.path());
    // The result is not checked; only whether the file was written matters.
    transform("<a/>", writing);
    EXPECT_FALSE(QFile::exists(dir.filePath("out.xml")));
}

// The sheet places top-level declarations before a single template that matches the root, writes
// one r element around the body and emits no declaration.
QString xslt(const QString& top, const QString& body) {
    return R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
           R"(<xsl:output omit-xml-declaration="yes"/>)" +
           top + R"(<xsl:template match="/"><r>)" + body + "</r></xsl:template></xsl:stylesheet>";
}

// The source is transformed as the root of a document of its own, whether it is one already (run
// where it stands) or not (copied), and the caller's document is left as it was: later changes
// and XPath queries on it see the tree in its new order, and no blank text is stripped from it.
TEST(XslTransform, TheSourceStandsAloneAndIsLeftAsItWas) {
    XmlDocument doc = document(R"(<!--c--><a><b n="1"/><b n="2"/><c><b n="3"/></c></a>)");
    XmlDocument lone = document(R"(<a><b n="1"/><b n="2"/><c><b n="3"/></c></a>)");
    const XmlDocument counting = document(
        xslt("", R"x(<xsl:value-of select="concat(name(/*), count(//b), count(/comment()))"/>)x"));
    const XmlDocument naming = document(xslt("", R"x(<xsl:value-of select="name(/*)"/>)x"));
    struct Case {
        XmlNode source;
        const XmlDocument& sheet;
        QString result;
    };
    // counting writes the root's name, the number of b elements and the number of comments at
    // document level. The comment before a in doc is not counted, so doc's root is transformed in
    // a document of its own. The c subtree gives "c10". The last row repeats the first to show
    // that the earlier runs changed nothing.
    const Case cases[] = {
        {lone.documentElement(), counting, "<r>a30</r>"},
        {lone.documentElement(), naming, "<r>a</r>"},
        {doc.documentElement(), counting, "<r>a30</r>"},
        {doc.selectSingleNode("/a/c"), counting, "<r>c10</r>"},
        {doc.selectSingleNode("/a/c"), naming, "<r>c</r>"},
        {lone.documentElement(), counting, "<r>a30</r>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlDocument::transformNode(c.source, c.sheet).value_or("failed"), c.result);

    // Moved after a transformation, the second b comes first in every later query.
    XmlNode a = lone.documentElement();
    const QList<XmlNode> bs = a.childElements();
    // The b with n=2 is moved before the one with n=1 after several transformations, and a fresh
    // query must see the order 2, 1, 3.
    a.insertBefore(bs[1], bs[0]);
    QStringList order;
    for (const XmlNode& b : lone.selectNodes("//b"))
        order << b.attribute("n");
    EXPECT_EQ(order, (QStringList{"2", "1", "3"}));

    // A sheet that strips blank texts strips them from its own copy.
    XmlNode b = lone.selectSingleNode("/a/b");
    b.setText("  ");
    const XmlDocument stripping = document(xslt(R"(<xsl:strip-space elements="*"/>)",
                                                R"x(<xsl:value-of select="count(//text())"/>)x"));
    // The stripping sheet sees no text nodes at all, yet b keeps its two spaces and a later run
    // still counts three b elements.
    EXPECT_EQ(XmlDocument::transformNode(lone.documentElement(), stripping).value_or("failed"),
              "<r>0</r>");
    EXPECT_EQ(b.text(), "  ");
    EXPECT_EQ(XmlDocument::transformNode(lone.documentElement(), counting).value_or("failed"),
              "<r>a30</r>");
}

} // namespace
} // namespace test_xsltransform
