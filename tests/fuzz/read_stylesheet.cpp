#include "platform/xml/xmldom.h"
#include "platform/xml/xsltransform.h"
#include "readers.h"

namespace {

// A sort sheet of the old dialect and a source of find results, for inputs that bring only one.
constexpr char kSheet[] =
    "<Sort><xsl:for-each order-by=\"+ @ItemName\" select=\"Item[@ItemType=2]\" "
    "xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\"><Item><xsl:attribute name=\"ID\"><xsl:value-of "
    "select=\"@ID\"/></xsl:attribute></Item></xsl:for-each></Sort>";
constexpr char kSource[] = "<Sort><Item ID=\"1\" ItemType=\"2\" ItemName=\"b\"/>"
                           "<Item ID=\"2\" ItemType=\"2\" ItemName=\"A\"/></Sort>";

void run(const QString& sheetText, const QString& sourceText) {
    const bool translated = xsltransform::translateWorkingDraft(sheetText).has_value();
    XmlDocument sheet, source;
    if (!sheet.loadXML(sheetText) || !source.loadXML(sourceText))
        return;
    const auto result = XmlDocument::transformNode(source.documentElement(), sheet);
    // A translated sheet always writes one literal root element.
    if (translated && result) {
        XmlDocument out;
        fuzzCheck(out.loadXML(*result), "a translated sheet's result parses");
    }
    // The same transformation read as a document: it succeeds when the text does, and its
    // elements are those of the text.
    const auto asDocument = XmlDocument::transformNodeToDocument(source.documentElement(), sheet);
    fuzzCheck(asDocument.has_value() == result.has_value(), "both forms of a result agree");
    if (translated && asDocument) {
        XmlDocument out;
        out.loadXML(*result);
        fuzzCheck(asDocument->getElementsByTagName(QStringLiteral("*")).size() ==
                      out.getElementsByTagName(QStringLiteral("*")).size(),
                  "a result read as a document holds the text's elements");
    }
}

} // namespace

// The input is a sheet and a source split at the first form feed; without one it is tried as
// each of them against the fixed other.
void readStyleSheet(const QString& text) {
    const qsizetype split = text.indexOf(QLatin1Char('\f'));
    if (split >= 0) {
        run(text.left(split), text.mid(split + 1));
        return;
    }
    run(text, QLatin1String(kSource));
    run(QLatin1String(kSheet), text);
}
