/*
 * Runs XSLT transformations for XmlDocument and turns sheets of the old dialect into XSLT 1.0. A
 * sheet's text is parsed without a document type declaration; when its root element is not in the
 * XSLT namespace, Translator walks the tree and writes an equivalent XSLT 1.0 sheet with
 * QXmlStreamWriter, which is parsed again and compiled. Compiled sheets are kept per thread, keyed
 * by their text. transform() first calls initialise(), which silences errors, refuses every load
 * and registers the sort key function. It then runs the sheet over the source document itself when
 * that already stands alone, or over a copy otherwise, and clears the order numbers libxslt leaves
 * in the tree. The two XmlDocument entry points either write the result out with the sheet's
 * output settings or adopt the result document.
 */
#include "platform/xml/xsltransform.h"
#include "platform/xml/xmldom.h"

#include <QHash>
#include <QXmlStreamWriter>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpathInternals.h>
#include <libxslt/documents.h>
#include <libxslt/extensions.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <mutex>

namespace {

// The root element's namespace that marks a sheet as XSLT 1.0 rather than the old dialect;
// translated sheets bind it to the xsl prefix.
constexpr char kXsltNamespace[] = "http://www.w3.org/1999/XSL/Transform";

// Deleters so that libxml2 and libxslt objects are freed by their own functions on every early
// return.
struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;
struct SheetFree {
    void operator()(xsltStylesheetPtr sheet) const { xsltFreeStylesheet(sheet); }
};
using SheetPtr = std::unique_ptr<xsltStylesheet, SheetFree>;
struct ContextFree {
    void operator()(xsltTransformContextPtr ctxt) const { xsltFreeTransformContext(ctxt); }
};
using ContextPtr = std::unique_ptr<xsltTransformContext, ContextFree>;

// Drops every message; installed globally and again for each transformation context, so nothing is
// printed.
void silentError(void*, const char*, ...) {}

// Nothing outside the two texts is ever loaded: imports, includes and document() fail.
xmlDocPtr refuseLoad(const xmlChar*, xmlDictPtr, int, void*, xsltLoadType) {
    return nullptr;
}

// key(string): the text upper-cased, so that a text sort orders as the list views do.
void sortKey(xmlXPathParserContextPtr ctxt, int nargs) {
    // A call with any other argument count, such as k:key() or k:key(a, b), raises an XPath arity
    // error and ends that evaluation.
    if (nargs != 1) {
        xmlXPathSetArityError(ctxt);
        return;
    }
    // The argument is popped as a string and may come back null; null is read as "" below.
    xmlChar* value = xmlXPathPopString(ctxt);
    if (xmlXPathCheckError(ctxt)) {
        xmlFree(value);
        return;
    }
    // Upper-cased through QString, so non-ASCII letters fold as well: "abd" and "ABC" give keys
    // "ABD" and "ABC", and the text sort puts "ABC" first whatever the case.
    const QByteArray upper =
        QString::fromUtf8(reinterpret_cast<const char*>(value ? value : BAD_CAST ""))
            .toUpper()
            .toUtf8();
    xmlFree(value);
    // The key string is built from upper's bytes while upper is still alive, and it becomes the
    // function's result.
    valuePush(ctxt, xmlXPathNewString(BAD_CAST upper.constData()));
}

// Process-wide libxslt setup, done once by whichever thread calls first. The default security
// preferences forbid reading and writing files and the network and creating directories for every
// transformation that uses the defaults.
void initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        xsltSetGenericErrorFunc(nullptr, silentError);
        xsltSetLoaderFunc(refuseLoad);
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        for (xsltSecurityOption option :
             {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
              XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(prefs);
        // k:key in kSortKeyNamespace is the function that the sorts written by Translator::sorts
        // call.
        xsltRegisterExtModuleFunction(BAD_CAST "key", BAD_CAST xsltransform::kSortKeyNamespace,
                                      sortKey);
    });
}

// No network, no error or warning output, blank text nodes dropped, and CDATA sections read as
// plain text nodes.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA;

// A parsed text without a document type declaration (no entities can be declared).
DocPtr parseSheet(const QString& text) {
    // The encoding is passed to libxml2 as UTF-8, which overrides any encoding declaration inside
    // the text.
    const QByteArray utf8 = text.toUtf8();
    DocPtr doc(xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8", kParseOptions));
    // A sheet without a root element is refused too, so callers can always take the root element.
    if (!doc || doc->intSubset || !xmlDocGetRootElement(doc.get()))
        return nullptr;
    return doc;
}

QString str(const xmlChar* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// A node without a namespace, or with one that has no URI, never matches.
bool inNamespace(xmlNodePtr node, const char* uri) {
    return node->ns && node->ns->href && xmlStrEqual(node->ns->href, BAD_CAST uri);
}

// The expressions of the subset: location paths with predicates, attribute tests, literals and
// the comparison and boolean operators. Numbers next to "=" or "!=" become text literals.
std::optional<QString> translateExpression(const QString& expr) {
    // Tokens: quoted literals kept with their quotes, "=" and "!=" marked as comparisons, each of
    // / [ ] @ * on its own, and words of letters, digits, '_', '.' and '-'. Any other character
    // refuses the whole expression.
    struct Token {
        QString text;
        bool number = false;
        bool comparison = false;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < expr.size();) {
        const QChar c = expr[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            const qsizetype end = expr.indexOf(c, i + 1);
            // A literal without its closing quote refuses the expression.
            if (end < 0)
                return std::nullopt;
            tokens.append({expr.mid(i, end - i + 1)});
            i = end + 1;
        } else if (c == u'!' && i + 1 < expr.size() && expr[i + 1] == u'=') {
            tokens.append({QStringLiteral("!="), false, true});
            i += 2;
        } else if (c == u'=') {
            tokens.append({QStringLiteral("="), false, true});
            ++i;
        } else if (QStringLiteral("/[]@*").contains(c)) {
            tokens.append({QString(c)});
            ++i;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'.') {
            qsizetype end = i;
            while (end < expr.size() && (expr[end].isLetterOrNumber() || expr[end] == u'_' ||
                                         expr[end] == u'.' || expr[end] == u'-'))
                ++end;
            const QString word = expr.mid(i, end - i);
            // A word that starts with a digit must read wholly as a number: "12.5" passes, "1a"
            // refuses the expression.
            const bool number = c.isDigit();
            if (number) {
                bool ok = false;
                word.toDouble(&ok);
                if (!ok)
                    return std::nullopt;
            }
            tokens.append({word, number});
            i = end;
        } else {
            return std::nullopt; // functions, variables, prefixes, unions, other operators
        }
    }
    // An empty or blank expression is refused.
    if (tokens.isEmpty())
        return std::nullopt;
    // Blanks only between two words, literals or operators ("and", "=").
    const auto spaced = [](const Token& t) {
        const QChar first = t.text.front();
        return t.comparison || first.isLetterOrNumber() || first == u'_' || first == u'\'' ||
               first == u'"';
    };
    QString out;
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        // A number is quoted only beside a comparison, so "item[2]" stays a position predicate
        // while "@n = 2" becomes "@n = '2'" and compares as text.
        const bool compared = (t > 0 && tokens[t - 1].comparison) ||
                              (t + 1 < tokens.size() && tokens[t + 1].comparison);
        // Trace "@a=1 and b": "@" then "a" joins as "@a"; "=" follows a word, " ="; "1" is
        // compared, " '1'"; then " and" and " b"; result "@a = '1' and b". A "@" after a word gets
        // a blank: "x and @y".
        if (t > 0 && spaced(tokens[t - 1]) && (spaced(token) || token.text == u'@'))
            out += u' ';
        out += token.number && compared ? u'\'' + token.text + u'\'' : token.text;
    }
    return out;
}

// Writes the XSLT form of an old-dialect element tree to the writer. Each method returns false at
// the first thing outside the supported subset and leaves a partial output, which translate() then
// discards.
class Translator {
public:
    explicit Translator(QXmlStreamWriter& w) : m_w(w) {}

    // Copies an element without a namespace as a literal result element; the only namespace it may
    // declare is the dialect's own, and that declaration is left out. Any attribute with a
    // namespace refuses it.
    bool literal(xmlNodePtr element) {
        if (element->ns)
            return false;
        for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
            if (!ns->href || !xmlStrEqual(ns->href, BAD_CAST xsltransform::kWorkingDraftNamespace))
                return false;
        m_w.writeStartElement(str(element->name));
        for (xmlAttrPtr a = element->properties; a; a = a->next) {
            if (a->ns)
                return false;
            // Joins the attribute's text children into one value.
            xmlChar* value = xmlNodeListGetString(element->doc, a->children, 1);
            QString text = str(value ? value : BAD_CAST "");
            xmlFree(value);
            // Literal values: braces are not value templates in the old dialect.
            text.replace(u'{', QStringLiteral("{{")).replace(u'}', QStringLiteral("}}"));
            m_w.writeAttribute(str(a->name), text);
        }
        if (!children(element))
            return false;
        m_w.writeEndElement();
        return true;
    }

    // Non-blank texts are wrapped in xsl:text so their spacing is kept as it is; blank texts,
    // comments and processing instructions are dropped; any other node type refuses the sheet.
    bool children(xmlNodePtr parent) {
        for (xmlNodePtr child = parent->children; child; child = child->next) {
            switch (child->type) {
            case XML_ELEMENT_NODE:
                // An element in the dialect's namespace is an instruction; any other goes through
                // literal(), which refuses foreign namespaces.
                if (!(inNamespace(child, xsltransform::kWorkingDraftNamespace) ? instruction(child)
                                                                               : literal(child)))
                    return false;
                break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE: {
                const QString text = str(child->content);
                if (!text.trimmed().isEmpty()) {
                    m_w.writeStartElement(QStringLiteral("xsl:text"));
                    m_w.writeCharacters(text);
                    m_w.writeEndElement();
                }
                break;
            }
            case XML_COMMENT_NODE:
            case XML_PI_NODE:
                break;
            default:
                return false;
            }
        }
        return true;
    }

private:
    // The attributes of a dialect element: only those named, and every required one present.
    static std::optional<QHash<QString, QString>>
    attributes(xmlNodePtr element, const QStringList& allowed, const QStringList& required) {
        QHash<QString, QString> values;
        for (xmlAttrPtr a = element->properties; a; a = a->next) {
            // An attribute with a namespace, or one not allowed, refuses the element.
            if (a->ns || !allowed.contains(str(a->name)))
                return std::nullopt;
            xmlChar* value = xmlNodeListGetString(element->doc, a->children, 1);
            values.insert(str(a->name), str(value ? value : BAD_CAST ""));
            xmlFree(value);
        }
        for (const QString& name : required)
            if (!values.contains(name))
                return std::nullopt;
        return values;
    }

    // Only for-each (select, optional order-by), value-of (select, no content) and attribute
    // (name, content) are known; any other dialect element refuses the sheet.
    bool instruction(xmlNodePtr element) {
        const QString name = str(element->name);
        if (name == "for-each") {
            const auto a = attributes(element, {"select", "order-by"}, {"select"});
            if (!a)
                return false;
            const auto select = translateExpression(a->value("select"));
            if (!select)
                return false;
            m_w.writeStartElement(QStringLiteral("xsl:for-each"));
            m_w.writeAttribute(QStringLiteral("select"), *select);
            // The sorts are written before the children because xsl:sort must come first inside
            // xsl:for-each.
            if (a->contains("order-by") && !sorts(a->value("order-by")))
                return false;
            if (!children(element))
                return false;
            m_w.writeEndElement();
            return true;
        }
        if (name == "value-of") {
            const auto a = attributes(element, {"select"}, {"select"});
            // value-of with any content is refused.
            if (!a || element->children)
                return false;
            const auto select = translateExpression(a->value("select"));
            if (!select)
                return false;
            m_w.writeStartElement(QStringLiteral("xsl:value-of"));
            m_w.writeAttribute(QStringLiteral("select"), *select);
            m_w.writeEndElement();
            return true;
        }
        if (name == "attribute") {
            const auto a = attributes(element, {"name"}, {"name"});
            if (!a)
                return false;
            const QByteArray attributeName = a->value("name").toUtf8();
            // The name must be a name without a prefix and must not start with "xmlns": "a:b" and
            // "xmlns" are both refused.
            if (xmlValidateNCName(BAD_CAST attributeName.constData(), 0) != 0 ||
                attributeName.startsWith("xmlns"))
                return false;
            m_w.writeStartElement(QStringLiteral("xsl:attribute"));
            m_w.writeAttribute(QStringLiteral("name"), QString::fromUtf8(attributeName));
            if (!children(element))
                return false;
            m_w.writeEndElement();
            return true;
        }
        return false;
    }

    // order-by is a ';'-separated list of keys, each with an optional '+' (ascending) or '-'
    // (descending). "-@date; name" gives a descending sort on k:key(@date), then an ascending one
    // on k:key(name). An empty key, as after a trailing ';', refuses the sheet.
    bool sorts(const QString& orderBy) {
        for (QString key : orderBy.split(u';')) {
            key = key.trimmed();
            QString order = QStringLiteral("ascending");
            if (key.startsWith(u'+') || key.startsWith(u'-')) {
                if (key.startsWith(u'-'))
                    order = QStringLiteral("descending");
                key = key.mid(1).trimmed();
            }
            const auto select = translateExpression(key);
            if (!select)
                return false;
            m_w.writeStartElement(QStringLiteral("xsl:sort"));
            m_w.writeAttribute(QStringLiteral("select"), QStringLiteral("k:key(%1)").arg(*select));
            m_w.writeAttribute(QStringLiteral("data-type"), QStringLiteral("text"));
            m_w.writeAttribute(QStringLiteral("order"), order);
            m_w.writeEndElement();
        }
        return true;
    }

    QXmlStreamWriter& m_w;
};

// Wraps the translated body in an XSLT 1.0 sheet: the k prefix is declared but kept out of the
// result, the output is XML without a declaration, and one template matching "/" holds the body.
std::optional<QString> translate(xmlDocPtr doc) {
    xmlNodePtr root = xmlDocGetRootElement(doc);
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(QStringLiteral("xsl:stylesheet"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    w.writeNamespace(QLatin1String(kXsltNamespace), QStringLiteral("xsl"));
    w.writeNamespace(QLatin1String(xsltransform::kSortKeyNamespace), QStringLiteral("k"));
    w.writeAttribute(QStringLiteral("exclude-result-prefixes"), QStringLiteral("k"));
    w.writeStartElement(QStringLiteral("xsl:output"));
    w.writeAttribute(QStringLiteral("method"), QStringLiteral("xml"));
    w.writeAttribute(QStringLiteral("omit-xml-declaration"), QStringLiteral("yes"));
    w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("UTF-8"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("xsl:template"));
    w.writeAttribute(QStringLiteral("match"), QStringLiteral("/"));
    // The old transformation's context: the source's root element.
    w.writeStartElement(QStringLiteral("xsl:for-each"));
    w.writeAttribute(QStringLiteral("select"), QStringLiteral("*"));
    Translator translator(w);
    // The sheet's own root element is itself a literal result element, translated with everything
    // inside it.
    if (!translator.literal(root))
        return std::nullopt;
    // Closes the xsl:for-each, the template and the stylesheet, in that order.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    return out;
}

} // namespace

namespace xsltransform {

// Gives nullopt for a text that does not parse, for a sheet that already is XSLT, and for one
// outside the subset.
std::optional<QString> translateWorkingDraft(const QString& sheetText) {
    const DocPtr doc = parseSheet(sheetText);
    if (!doc || inNamespace(xmlDocGetRootElement(doc.get()), kXsltNamespace))
        return std::nullopt;
    return translate(doc.get());
}

} // namespace xsltransform

namespace {

using SharedSheet = std::shared_ptr<xsltStylesheet>;

// A compiled sheet from its text: an XSLT 1.0 sheet as it is, one of the old dialect translated
// first. Null when it is refused.
SharedSheet compile(const QString& sheetText) {
    DocPtr sheetDoc = parseSheet(sheetText);
    if (!sheetDoc)
        return nullptr;
    // A root outside the XSLT namespace is taken as the old dialect; its translation is parsed
    // again by the same rules.
    if (!inNamespace(xmlDocGetRootElement(sheetDoc.get()), kXsltNamespace)) {
        const auto translated = translate(sheetDoc.get());
        if (!translated)
            return nullptr;
        sheetDoc = parseSheet(*translated);
        if (!sheetDoc)
            return nullptr;
    }
    // The stylesheet owns its document once it parses; on failure the document stays ours.
    SheetPtr sheet(xsltParseStylesheetDoc(sheetDoc.get()));
    if (!sheet)
        return nullptr;
    (void)sheetDoc.release();
    // A sheet that compiled with errors is refused; sheet frees it along with the document it now
    // owns.
    if (sheet->errors > 0)
        return nullptr;
    // Shared, so the cache and any transformation still running on the sheet keep it alive.
    return SharedSheet(sheet.release(), SheetFree());
}

// The sheets compiled last, by their text: a sort runs the same few sheets again and again. A
// compiled sheet is only read by a transformation. Per thread, so that no lock is needed.
SharedSheet cachedSheet(const QString& sheetText) {
    // The most recently used list holds at most eight sheets: a hit moves to the front, a miss is
    // compiled and put in front, and a ninth distinct sheet pushes out the one used longest ago.
    // Refused sheets are not kept, so they are compiled again on each call.
    constexpr qsizetype kKept = 8;
    thread_local QList<QPair<QString, SharedSheet>> recent;
    for (qsizetype i = 0; i < recent.size(); ++i) {
        if (recent[i].first == sheetText) {
            if (i > 0)
                recent.move(i, 0);
            return recent.front().second;
        }
    }
    SharedSheet sheet = compile(sheetText);
    if (!sheet)
        return nullptr;
    recent.prepend({sheetText, sheet});
    if (recent.size() > kKept)
        recent.removeLast();
    return sheet;
}

// libxslt numbers the elements of its input in document order (xmlXPathOrderDocElems, in the
// elements' content field) and may strip blank texts. A document the caller goes on using is
// handed back as it was: the numbers would go stale with the next change of the tree.
void clearOrderNumbers(xmlNodePtr node) {
    // Walks siblings in a loop and goes down only into elements, the only nodes whose content
    // field carried a number.
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            node->content = nullptr;
            if (node->children)
                clearOrderNumbers(node->children);
        }
        node = node->next;
    }
}

// A transformation's result document, with the compiled sheet that made it (its output settings
// write the text).
struct Transformed {
    // Kept with the result because writing the text out reads the sheet's output settings.
    SharedSheet sheet;
    DocPtr result;
};

std::optional<Transformed> transform(void* sourceNode, const XmlDocument& styleSheet) {
    initialise();
    // A null source, or a sheet without a root element, gives nullopt.
    if (!sourceNode || styleSheet.isEmpty())
        return std::nullopt;
    // The sheet is keyed by its serialised text, so two documents with the same text share one
    // compiled sheet.
    const SharedSheet sheet = cachedSheet(styleSheet.xml());
    if (!sheet)
        return std::nullopt;

    // The source is transformed where it stands when it already is a document of its own (a
    // document, or the only top-level node of one); anything else is copied into a new document,
    // node for node. Neither is written out and parsed again.
    auto* node = static_cast<xmlNodePtr>(sourceNode);
    xmlDocPtr inPlace = nullptr;
    // In place when the source is a document node, or an element that is its document's only
    // top-level node (no comment or processing instruction beside it).
    if (node->type == XML_DOCUMENT_NODE)
        inPlace = reinterpret_cast<xmlDocPtr>(node);
    else if (node->type == XML_ELEMENT_NODE && node->doc &&
             node->parent == reinterpret_cast<xmlNodePtr>(node->doc) && !node->prev && !node->next)
        inPlace = node->doc;
    // A document with a document type declaration, or without a root element, is refused.
    if (inPlace && (inPlace->intSubset || !xmlDocGetRootElement(inPlace)))
        return std::nullopt;
    DocPtr copy;
    if (!inPlace) {
        // Only elements are copied; any other node that is not a document of its own is refused.
        if (node->type != XML_ELEMENT_NODE)
            return std::nullopt;
        // A deep copy of the element becomes the root of a new document.
        copy.reset(xmlNewDoc(BAD_CAST "1.0"));
        xmlNodePtr root = copy ? xmlDocCopyNode(node, copy.get(), 1) : nullptr;
        if (!root)
            return std::nullopt;
        xmlDocSetRootElement(copy.get(), root);
    }
    xmlDocPtr input = inPlace ? inPlace : copy.get();

    ContextPtr ctxt(xsltNewTransformContext(sheet.get(), input));
    if (!ctxt)
        return std::nullopt;
    // Stripping blank texts would change the caller's tree: such a sheet gets a copy.
    if (inPlace && xsltNeedElemSpaceHandling(ctxt.get())) {
        copy.reset(xmlCopyDoc(inPlace, 1));
        if (!copy)
            return std::nullopt;
        inPlace = nullptr;
        input = copy.get();
        // A transformation context is bound to its input document, so it is made again over the
        // copy.
        ctxt.reset(xsltNewTransformContext(sheet.get(), input));
        if (!ctxt)
            return std::nullopt;
    }
    xsltSetTransformErrorFunc(ctxt.get(), nullptr, silentError);
    DocPtr result(
        xsltApplyStylesheetUser(sheet.get(), input, nullptr, nullptr, nullptr, ctxt.get()));
    // The state is read before the context is freed; a result produced by a run that did not end
    // in XSLT_STATE_OK is refused.
    const bool ranWell = ctxt->state == XSLT_STATE_OK;
    ctxt.reset();
    // The caller's tree is restored whether or not the run succeeded; a copy needs nothing, as it
    // is freed on return.
    if (inPlace)
        clearOrderNumbers(inPlace->children);
    if (!result || !ranWell)
        return std::nullopt;
    return Transformed{sheet, std::move(result)};
}

} // namespace

// The result is written with the sheet's xsl:output settings, and trailing line breaks are cut:
// "<a/>\n" becomes "<a/>".
std::optional<QString> XmlDocument::transformNode(const XmlNode& source,
                                                  const XmlDocument& styleSheet) {
    const std::optional<Transformed> done = transform(source.m_node, styleSheet);
    if (!done)
        return std::nullopt;
    xmlChar* text = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&text, &size, done->result.get(), done->sheet.get()) != 0)
        return std::nullopt;
    QString out = QString::fromUtf8(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    while (out.endsWith(u'\n') || out.endsWith(u'\r'))
        out.chop(1);
    return out;
}

// The result document is released from its DocPtr, and adoptDocument takes it over from then on.
std::optional<XmlDocument> XmlDocument::transformNodeToDocument(const XmlNode& source,
                                                                const XmlDocument& styleSheet) {
    std::optional<Transformed> done = transform(source.m_node, styleSheet);
    if (!done)
        return std::nullopt;
    return adoptDocument(done->result.release());
}
