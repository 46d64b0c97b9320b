/*
 * Wraps libxml2 trees in shareable handles. XmlDocument holds a DocHolder whose current Content
 * owns one xmlDoc, and each XmlNode pairs a raw node with a shared pointer to that Content, so
 * nodes stay alive across reloads while any handle remains. Text comes in through parse, which
 * refuses entity declarations and strips whitespace-only text, and goes out through a
 * non-recursive serializer with its own escaping and a CR LF after each top-level node. Tree edits
 * link nodes by hand and move removed nodes into the content's detached set instead of freeing
 * them. Queries walk the tree iteratively or run XPath with the node as context, and return
 * results in document order.
 */
#include "platform/xml/xmldom.h"
#include "platform/xml/xmltext.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace xmlimpl {

// One tree of libxml2 nodes: the xmlDoc a text was parsed into (or an empty one) and every node
// created for it. Nodes taken out of the tree stay in `detached` until the content ends, because a
// handle may still refer to them; they are freed before the document, whose dictionary holds their
// names. Invariant: `detached` holds exactly the nodes of this content that have no parent.
struct Content : std::enable_shared_from_this<Content> {
    // Takes ownership of d; the destructor frees it with xmlFreeDoc.
    explicit Content(xmlDocPtr d) : doc(d) {}
    ~Content() {
        for (xmlNodePtr node : detached)
            xmlFreeNode(node);
        xmlFreeDoc(doc);
    }
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    // Every handle made here holds a shared pointer to this content, which keeps the whole tree
    // and its detached nodes alive. A null node gives an empty handle, so callers can pass
    // children, next or last pointers without checking them.
    XmlNode wrap(xmlNodePtr node) { return node ? XmlNode(shared_from_this(), node) : XmlNode(); }
    // A node just made for this content, not in the tree yet.
    XmlNode adopt(xmlNodePtr node) {
        // A null node, such as a failed copy or a failed creation, gives an empty handle and adds
        // nothing to the detached set.
        if (!node)
            return {};
        detached.insert(node);
        return wrap(node);
    }

    xmlDocPtr doc;
    std::unordered_set<xmlNodePtr> detached;
    // Weak, so a content does not keep its document object alive; ownerDocument reads it to tell
    // whether this content is still the one the document shows.
    std::weak_ptr<DocHolder> owner; // the document object whose current content this is
};

// What copies of one XmlDocument share: the current content, replaced by each load.
struct DocHolder {
    std::shared_ptr<Content> content;
};

} // namespace xmlimpl

using xmlimpl::Content;
using xmlimpl::DocHolder;

namespace {

void ignoreGeneric(void*, const char*, ...) {}
void ignoreStructured(void*, xmlErrorPtr) {}

// libxml2 reports through per-thread handlers; every entry point that can fail routes them to
// nowhere first, so nothing ever reaches stderr.
void silence() {
    static std::once_flag once;
    // Parser initialisation is process-wide, so it runs once across all threads; the two handlers
    // below are per-thread and are therefore set again on every call.
    std::call_once(once, [] { xmlInitParser(); });
    xmlSetGenericErrorFunc(nullptr, ignoreGeneric);
    xmlSetStructuredErrorFunc(nullptr, ignoreStructured);
}

std::shared_ptr<Content> emptyContent() {
    silence();
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    // Only checked in debug builds; a release build goes on with whatever xmlNewDoc returned.
    Q_ASSERT(doc);
    return std::make_shared<Content>(doc);
}

xmlNodePtr asNode(void* p) {
    return static_cast<xmlNodePtr>(p);
}
xmlNodePtr docNode(xmlDocPtr doc) {
    return reinterpret_cast<xmlNodePtr>(doc);
}

QString toQString(const xmlChar* s) {
    // A null libxml2 string becomes a null QString rather than an empty one.
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}
const xmlChar* xc(const QByteArray& bytes) {
    return reinterpret_cast<const xmlChar*>(bytes.constData());
}

bool isDocument(xmlNodePtr n) {
    return n->type == XML_DOCUMENT_NODE || n->type == XML_HTML_DOCUMENT_NODE;
}
bool takesChildren(xmlNodePtr n) {
    return n->type == XML_ELEMENT_NODE || isDocument(n);
}

// The qualified name of an element or attribute, as bytes.
void appendQualifiedName(QByteArray& out, xmlNodePtr n) {
    if (n->ns && n->ns->prefix) {
        out += reinterpret_cast<const char*>(n->ns->prefix);
        out += ':';
    }
    out += reinterpret_cast<const char*>(n->name);
}

QByteArray qualifiedName(xmlNodePtr n) {
    QByteArray name;
    appendQualifiedName(name, n);
    return name;
}

// Compares against the prefixed name without building it. For example, with prefix "a" and local
// name "b", qname "a:b" matches because its size 3 equals 1 + 1 + 1, its first byte is "a", byte 1
// is ':' and the rest is "b". Without a prefix, the whole of qname must equal the local name.
bool nameIs(xmlNodePtr n, QByteArrayView qname) {
    const char* local = reinterpret_cast<const char*>(n->name);
    const size_t localLen = std::strlen(local);
    if (n->ns && n->ns->prefix) {
        const char* prefix = reinterpret_cast<const char*>(n->ns->prefix);
        const size_t prefixLen = std::strlen(prefix);
        return size_t(qname.size()) == prefixLen + 1 + localLen &&
               std::memcmp(qname.constData(), prefix, prefixLen) == 0 &&
               qname[qsizetype(prefixLen)] == ':' &&
               std::memcmp(qname.constData() + prefixLen + 1, local, localLen) == 0;
    }
    return size_t(qname.size()) == localLen && std::memcmp(qname.constData(), local, localLen) == 0;
}

bool isElementNamed(xmlNodePtr n, const QByteArray& qname) {
    // An empty qname matches every element, which is how "*" is handled by elementsIn.
    return n->type == XML_ELEMENT_NODE && (qname.isEmpty() || nameIs(n, qname));
}

// The next node after n in document order within the subtree of top (iterative, so a deep
// tree built in code cannot exhaust the stack).
xmlNodePtr nextInSubtree(xmlNodePtr n, xmlNodePtr top, bool descend = true) {
    // With descend false, the children of n are skipped, which lets a caller step past a node it
    // is about to unlink.
    if (descend && takesChildren(n) && n->children)
        return n->children;
    // Climbs until an ancestor has a next sibling, but stops at top so the walk never leaves the
    // subtree; when n is top itself and has no children, the result is null at once.
    while (n && n != top) {
        if (n->next)
            return n->next;
        n = n->parent;
    }
    return nullptr;
}

// An attribute's value: the text of its children.
void appendAttributeValue(QByteArray& out, xmlNodePtr attribute) {
    // Only text children count; any other child of the attribute adds nothing.
    for (xmlNodePtr c = attribute->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE)
            out += reinterpret_cast<const char*>(c->content);
}

// Text content: every text and CDATA section below the node, in document order.
QByteArray textBytes(xmlNodePtr top) {
    switch (top->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return QByteArray(reinterpret_cast<const char*>(top->content));
    case XML_ATTRIBUTE_NODE: {
        QByteArray out;
        appendAttributeValue(out, top);
        return out;
    }
    default:
        break;
    }
    QByteArray out;
    // Attributes are not visited because they hang off properties, not children; comments and
    // processing instructions below the element are skipped as well.
    for (xmlNodePtr n = top; n; n = nextInSubtree(n, top))
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
            out += reinterpret_cast<const char*>(n->content);
    return out;
}

// Escapes &, <, > always; in attribute values also the double quote and TAB, LF, CR; in text CR,
// so that no raw CR LF ever stands inside a serialised element.
struct EscapeTable {
    // For each byte: 0 when it stays as it is, else its reference's index in `references`.
    uint8_t attribute[256] = {};
    uint8_t text[256] = {};
    // Index 0 means no escape, so kReferences holds an empty entry at 0 to keep each index lined
    // up with its reference.
    constexpr EscapeTable() {
        text[uint8_t('&')] = attribute[uint8_t('&')] = 1;
        text[uint8_t('<')] = attribute[uint8_t('<')] = 2;
        text[uint8_t('>')] = attribute[uint8_t('>')] = 3;
        text[uint8_t('\r')] = attribute[uint8_t('\r')] = 4;
        attribute[uint8_t('"')] = 5;
        attribute[uint8_t('\n')] = 6;
        attribute[uint8_t('\t')] = 7;
    }
};
constexpr EscapeTable kEscapes;
// The order must match the indices in EscapeTable: 1 is &, 2 is <, 3 is >, 4 is CR, 5 is the
// double quote, 6 is LF and 7 is TAB.
constexpr QByteArrayView kReferences[] = {"",      "&amp;",  "&lt;",  "&gt;",
                                          "&#13;", "&quot;", "&#10;", "&#9;"};

// The size of the text once escaped.
qsizetype escapedSize(QByteArrayView text, bool attribute) {
    const uint8_t* table = attribute ? kEscapes.attribute : kEscapes.text;
    qsizetype size = text.size();
    for (const char c : text)
        if (const uint8_t r = table[uint8_t(c)])
            size += kReferences[r].size() - 1;
    return size;
}

// Writes the escaped text at out, which has room for it; returns the end.
char* writeEscaped(char* out, QByteArrayView text, bool attribute) {
    if (text.isEmpty())
        return out;
    const uint8_t* table = attribute ? kEscapes.attribute : kEscapes.text;
    // Runs of bytes that need no escape are copied with one memcpy each, rather than byte by byte.
    const char* plain = text.begin(); // the start of the characters not written yet
    for (const char* p = text.begin(); p != text.end(); ++p) {
        if (const uint8_t r = table[uint8_t(*p)]) {
            std::memcpy(out, plain, size_t(p - plain));
            out += p - plain;
            std::memcpy(out, kReferences[r].data(), size_t(kReferences[r].size()));
            out += kReferences[r].size();
            plain = p + 1;
        }
    }
    // Writes the tail after the last escaped byte, or the whole text when nothing needed escaping.
    std::memcpy(out, plain, size_t(text.end() - plain));
    return out + (text.end() - plain);
}

void appendEscaped(QByteArray& out, QByteArrayView text, bool attribute) {
    if (text.isEmpty())
        return;
    const qsizetype start = out.size();
    const qsizetype size = escapedSize(text, attribute);
    // When the size is unchanged no byte needs a reference, so the text is appended as it is.
    if (size == text.size()) {
        out.append(text);
        return;
    }
    // Grows the buffer once to the exact final size and writes in place, so the escaped text is
    // never built in a second buffer.
    out.resize(start + size);
    writeEscaped(out.data() + start, text, attribute);
}

// ` name="value"`, sized once.
void appendAttribute(QByteArray& out, QByteArrayView name, QByteArrayView value) {
    const qsizetype start = out.size();
    const qsizetype size = escapedSize(value, true);
    // Adds four for the leading space, '=' and the two quotes. For example, name "id" with value
    // "x" needs 2 + 1 + 4 = 7 bytes for ` id="x"`.
    out.resize(start + name.size() + size + 4);
    char* p = out.data() + start;
    *p++ = ' ';
    std::memcpy(p, name.data(), size_t(name.size()));
    p += name.size();
    *p++ = '=';
    *p++ = '"';
    p = writeEscaped(p, value, true);
    *p = '"';
}

// An attribute node of an element, its value written from its text children as they are.
void appendAttribute(QByteArray& out, xmlNodePtr attribute) {
    out += ' ';
    appendQualifiedName(out, attribute);
    out += "=\"";
    // Each text child is escaped on its own; since escaping works byte by byte, the result is the
    // same as escaping the joined value.
    for (xmlNodePtr c = attribute->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE)
            appendEscaped(out, reinterpret_cast<const char*>(c->content), true);
    out += '"';
}

// The parser keeps an ampersand of a namespace declaration's value as the reference "&#38;"
// (it does not substitute entities); give the value back as it was written, so that it is
// escaped once.
QByteArray namespaceHref(xmlNsPtr ns) {
    QByteArray href(reinterpret_cast<const char*>(ns->href));
    // Without this, the ampersand would come out escaped twice, as "&amp;#38;".
    href.replace("&#38;", "&");
    return href;
}

// Writes the node's start (or all of a leaf); true when an element start tag was written whose
// children and end tag are still to come.
bool writeStart(QByteArray& out, xmlNodePtr n) {
    const char* content = reinterpret_cast<const char*>(n->content);
    switch (n->type) {
    case XML_ELEMENT_NODE:
        out += '<';
        appendQualifiedName(out, n);
        // Namespace declarations are written as xmlns attributes before the element's other
        // attributes, in declaration order.
        for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next)
            appendAttribute(out,
                            ns->prefix
                                ? "xmlns:" + QByteArray(reinterpret_cast<const char*>(ns->prefix))
                                : QByteArray("xmlns"),
                            namespaceHref(ns));
        for (xmlAttrPtr a = n->properties; a; a = a->next)
            appendAttribute(out, reinterpret_cast<xmlNodePtr>(a));
        // An element without children is closed at once with "/>", so no end tag is owed for it.
        if (!n->children) {
            out += "/>";
            return false;
        }
        out += '>';
        return true;
    case XML_TEXT_NODE:
        appendEscaped(out, content, false);
        break;
    case XML_CDATA_SECTION_NODE:
        // CDATA, comment and processing-instruction content is written raw, without escaping.
        out += "<![CDATA[";
        out += content;
        out += "]]>";
        break;
    case XML_COMMENT_NODE:
        out += "<!--";
        out += content;
        out += "-->";
        break;
    case XML_PI_NODE:
        out += "<?";
        out += reinterpret_cast<const char*>(n->name);
        // The space and data are written only for a processing instruction with non-empty data, so
        // one without data comes out as "<?name?>".
        if (content && *content) {
            out += ' ';
            out += content;
        }
        out += "?>";
        break;
    case XML_ENTITY_REF_NODE:
        out += '&';
        out += reinterpret_cast<const char*>(n->name);
        out += ';';
        break;
    // Other node types, such as document type nodes, write nothing.
    default:
        break;
    }
    return false;
}

void writeEnd(QByteArray& out, xmlNodePtr element) {
    out += "</";
    appendQualifiedName(out, element);
    out += '>';
}

// The element rule, without recursion.
void serialize(QByteArray& out, xmlNodePtr top) {
    xmlNodePtr n = top;
    for (;;) {
        // An element with children was opened, so the walk descends and writes its children before
        // its end tag.
        if (writeStart(out, n)) {
            n = n->children;
            continue;
        }
        for (;;) {
            // Reaching top again means its subtree, including its own end tag, has been written.
            if (n == top)
                return;
            if (n->next) {
                n = n->next;
                break;
            }
            // The parent's last child has been written, so the parent's end tag is due before
            // moving on to the parent's next sibling.
            n = n->parent;
            writeEnd(out, n);
        }
    }
}

QString serializeDocument(xmlDocPtr doc) {
    QByteArray out;
    for (xmlNodePtr n = doc->children; n; n = n->next) {
        serialize(out, n);
        // Each top-level node is followed by CR LF; text escapes CR, so a raw CR LF only ever
        // stands between top-level nodes.
        out += "\r\n";
    }
    return QString::fromUtf8(out);
}

QString serializeNode(xmlNodePtr n) {
    if (isDocument(n))
        return serializeDocument(reinterpret_cast<xmlDocPtr>(n));
    QByteArray out;
    if (n->type == XML_ATTRIBUTE_NODE) {
        appendAttribute(out, n);
        // appendAttribute writes a leading space; mid(1) drops it, leaving `name="value"`.
        return QString::fromUtf8(out.mid(1));
    }
    serialize(out, n);
    return QString::fromUtf8(out);
}

bool isBlank(const xmlChar* s) {
    // A null string counts as blank. Only space, tab, LF and CR count as whitespace, so a node
    // holding a non-breaking space is kept.
    for (; s && *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r')
            return false;
    return true;
}

bool hasEntries(void* table) {
    // A table that was never created counts as having no entries.
    return table && xmlHashSize(static_cast<xmlHashTablePtr>(table)) > 0;
}

// After a parse: refuses a document whose type declaration declares or uses entities (nothing is
// ever expanded or loaded), drops any other type declaration, and removes whitespace-only text
// nodes. False when the document is refused.
bool tidyParsedDocument(xmlDocPtr doc, bool usedParameterEntities) {
    if (xmlDtdPtr dtd = doc->intSubset) {
        if (usedParameterEntities || hasEntries(dtd->entities) || hasEntries(dtd->pentities))
            return false;
    }
    xmlNodePtr top = docNode(doc);
    for (xmlNodePtr n = top; n;) {
        // An entity reference anywhere in the tree refuses the document, even when the type
        // declaration declared nothing.
        if (n->type == XML_ENTITY_REF_NODE)
            return false;
        if (n->type == XML_TEXT_NODE && isBlank(n->content)) {
            // The next node is found before unlinking, because afterwards n no longer has its
            // sibling and parent links; descend is false since text has no children to walk.
            xmlNodePtr next = nextInSubtree(n, top, false);
            xmlUnlinkNode(n);
            xmlFreeNode(n);
            n = next;
            continue;
        }
        n = nextInSubtree(n, top);
    }
    // Checked again because the walk above runs over the document's children, where the
    // declaration itself also stands, and only now is it removed, once no reason to refuse
    // remains.
    if (xmlDtdPtr dtd = doc->intSubset) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(dtd));
        xmlFreeDtd(dtd);
    }
    return true;
}

std::shared_ptr<Content> parse(const QString& text) {
    silence();
    const QByteArray utf8 = text.toUtf8();
    // xmlCtxtReadMemory takes the size as int, so a larger text is refused instead of being
    // truncated.
    if (utf8.size() > INT_MAX)
        return nullptr;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        return nullptr;
    // The text is already Unicode: its own encoding declaration is ignored. No DTD loading, no
    // entity substitution, no network; errors are not reported.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    xmlDocPtr doc =
        xmlCtxtReadMemory(ctxt, utf8.constData(), int(utf8.size()), nullptr, "UTF-8", options);
    // An undeclared namespace prefix is a namespace error only; it fails the load as well.
    const bool wellFormed = ctxt->wellFormed && ctxt->nsWellFormed;
    const bool usedParameterEntities = ctxt->hasPErefs;
    xmlFreeParserCtxt(ctxt);
    if (!doc)
        return nullptr;
    // The content owns the document from here on, so a document refused by the checks below is
    // freed when content goes out of scope.
    auto content = std::make_shared<Content>(doc);
    // A well-formed text with no root element also fails the load.
    if (!wellFormed || !xmlDocGetRootElement(doc) ||
        !tidyParsedDocument(doc, usedParameterEntities))
        return nullptr;
    return content;
}

bool isAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node) {
    // Also true when candidate is node itself, which keeps a node from being inserted into itself.
    for (xmlNodePtr n = node; n; n = n->parent)
        if (n == candidate)
            return true;
    return false;
}

xmlNodePtr rootElement(xmlNodePtr docOrNode) {
    for (xmlNodePtr c = docOrNode->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

// Whether parent can take child (of the same content) as a child, ignoring where child is now.
bool canTake(xmlNodePtr parent, xmlNodePtr child) {
    // Refuses a move that would make the child its own ancestor.
    if (isAncestorOrSelf(child, parent))
        return false;
    switch (child->type) {
    case XML_ELEMENT_NODE:
        if (isDocument(parent)) {
            xmlNodePtr root = rootElement(parent);
            // A document takes at most one root element: only when it has none, or when the child
            // already is that root and is only being moved.
            return !root || root == child;
        }
        return parent->type == XML_ELEMENT_NODE;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    // Character data and entity references may only stand inside an element, never at document
    // level.
    case XML_ENTITY_REF_NODE:
        return parent->type == XML_ELEMENT_NODE;
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return takesChildren(parent);
    default:
        // Attributes, documents and other types are never taken as children.
        return false;
    }
}

// Takes the node out of wherever it is, without freeing it.
void takeOut(Content& content, xmlNodePtr n) {
    // By the invariant of Content, a node without a parent is in the detached set. Erasing it
    // there means the content's destructor will not free it on its own, since it is about to be
    // freed with the tree it joins.
    if (n->parent)
        xmlUnlinkNode(n);
    else
        content.detached.erase(n);
}

// Links a free node into parent before ref (append when ref is null). Done by hand because
// libxml2's own linking merges adjacent texts and frees the node a handle refers to.
void linkBefore(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr ref) {
    // Precondition: child has been taken out, so it has no parent or sibling links to clear. The
    // doc pointer is not set here, so the child must already belong to the same content.
    child->parent = parent;
    child->next = ref;
    if (ref) {
        // Splices the child between ref's previous sibling and ref, and becomes the first child
        // when ref was the first.
        child->prev = ref->prev;
        if (ref->prev)
            ref->prev->next = child;
        else
            parent->children = child;
        ref->prev = child;
    } else {
        // With a null ref the child goes after the current last child, or becomes the only child
        // of an empty parent.
        child->prev = parent->last;
        if (parent->last)
            parent->last->next = child;
        else
            parent->children = child;
        parent->last = child;
    }
}

// Detaches a node that sits in a tree and keeps it for its handles.
void detach(Content& content, xmlNodePtr n) {
    // Attribute nodes go through this too; the node is kept, not freed, so any handle to it still
    // reads valid memory until the content ends.
    xmlUnlinkNode(n);
    content.detached.insert(n);
}

xmlNodePtr copyNode(xmlNodePtr n, xmlDocPtr target, bool deep) {
    switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // 1: recursive; 2: the node with its attributes and namespaces, without children.
        return xmlDocCopyNode(n, target, deep ? 1 : 2);
    // Documents, attributes, entity references and other types are not copied; the null result
    // gives callers an empty handle.
    default:
        return nullptr;
    }
}

QList<XmlNode> select(Content& content, xmlNodePtr context, const QString& xpath, bool firstOnly) {
    QList<XmlNode> found;
    silence();
    const QByteArray expr = xpath.toUtf8();
    // An empty expression returns no nodes and never reaches the XPath engine.
    if (expr.isEmpty())
        return found;
    xmlXPathContextPtr ctx = xmlXPathNewContext(content.doc);
    if (!ctx)
        return found;
    // Relative expressions are evaluated from the given node; for a document, that node is the
    // document node.
    ctx->node = context;
    ctx->error = ignoreStructured;
    xmlXPathObjectPtr result = xmlXPathEval(xc(expr), ctx);
    // A number, string or boolean result gives an empty list, as does a failed evaluation.
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
        xmlNodeSetPtr set = result->nodesetval;
        // Results come back in document order, whatever order the expression produced them in.
        xmlXPathNodeSetSort(set);
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNodePtr n = set->nodeTab[i];
            if (n->type == XML_NAMESPACE_DECL) // copies owned by the result
                continue;
            found.append(content.wrap(n));
            // With firstOnly, the first node in document order is kept after namespace nodes are
            // skipped.
            if (firstOnly)
                break;
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(ctx);
    return found;
}

QList<XmlNode> elementsIn(Content& content, xmlNodePtr top, const QString& name) {
    QList<XmlNode> found;
    // The name "*" becomes an empty qname, which matches every element; any other name that
    // encodes to nothing matches none.
    const QByteArray qname = name == QLatin1String("*") ? QByteArray() : name.toUtf8();
    if (qname.isEmpty() && name != QLatin1String("*"))
        return found;
    // The walk starts at top itself, so the element the search starts from is included when its
    // name matches.
    for (xmlNodePtr n = top; n; n = nextInSubtree(n, top))
        if (isElementNamed(n, qname))
            found.append(content.wrap(n));
    return found;
}

xmlAttrPtr findAttribute(xmlNodePtr n, QByteArrayView qname) {
    // Only elements have attributes; any other node finds none.
    if (n->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttrPtr a = n->properties; a; a = a->next)
        if (nameIs(reinterpret_cast<xmlNodePtr>(a), qname))
            return a;
    return nullptr;
}

bool validName(const char* name) {
    // An empty name is refused before the library check; the second argument of xmlValidateName
    // being 0 means names containing spaces are not accepted.
    return *name && xmlValidateName(BAD_CAST name, 0) == 0;
}

} // namespace

// ---- xmltext ----

void xmltext::appendAttribute(QByteArray& out, QByteArrayView name, QByteArrayView value) {
    // The value is cut at its first NUL byte. For example, "ab\0c" is written as "ab".
    const char* nul =
        value.isEmpty()
            ? nullptr
            : static_cast<const char*>(std::memchr(value.data(), 0, size_t(value.size())));
    ::appendAttribute(out, name, nul ? value.first(nul - value.data()) : value);
}

// ---- XmlNode ----

XmlNodeType XmlNode::nodeType() const {
    if (!m_node)
        return XmlNodeType::None;
    // Both libxml2 document kinds map to Document; node types not listed here, such as entity
    // references, map to Other.
    switch (asNode(m_node)->type) {
    case XML_ELEMENT_NODE:
        return XmlNodeType::Element;
    case XML_TEXT_NODE:
        return XmlNodeType::Text;
    case XML_CDATA_SECTION_NODE:
        return XmlNodeType::CData;
    case XML_COMMENT_NODE:
        return XmlNodeType::Comment;
    case XML_PI_NODE:
        return XmlNodeType::ProcessingInstruction;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return XmlNodeType::Document;
    case XML_ATTRIBUTE_NODE:
        return XmlNodeType::Attribute;
    default:
        return XmlNodeType::Other;
    }
}

QString XmlNode::namespaceURI() const {
    if (!m_node)
        return {};
    xmlNodePtr n = asNode(m_node);
    // Only elements and attributes carry a namespace; for any other node, or one without a
    // namespace, the result is empty.
    if ((n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE) || !n->ns)
        return {};
    return toQString(n->ns->href);
}

QString XmlNode::nodeName() const {
    if (!m_node)
        return {};
    xmlNodePtr n = asNode(m_node);
    switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        return QString::fromUtf8(qualifiedName(n));
    case XML_TEXT_NODE:
        return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
        return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return QStringLiteral("#document");
    default:
        // Processing instructions and other kinds report their libxml2 name, such as a target.
        return toQString(n->name);
    }
}

bool XmlNode::hasAttribute(const QString& name) const {
    return m_node && findAttribute(asNode(m_node), name.toUtf8());
}

QString XmlNode::attribute(const QString& name) const {
    if (!m_node)
        return {};
    xmlAttrPtr a = findAttribute(asNode(m_node), name.toUtf8());
    // An absent attribute gives a null QString, while a present but empty one gives an empty
    // string.
    return a ? QString::fromUtf8(textBytes(reinterpret_cast<xmlNodePtr>(a))) : QString();
}

void XmlNode::setAttribute(const QString& name, const QString& value) {
    setAttributeUtf8(name.toUtf8(), value.toUtf8());
}

void XmlNode::setAttributeUtf8(QUtf8StringView name, QUtf8StringView value) {
    if (!m_node || asNode(m_node)->type != XML_ELEMENT_NODE)
        return;
    xmlNodePtr n = asNode(m_node);
    // The library takes zero-terminated texts: the name, then the value.
    QVarLengthArray<char, 256> text;
    // Both texts go into one buffer, each followed by a NUL. For example, name "id" and value "7"
    // give "id\0" then "7\0", and v points at qname + 3.
    text.append(name.data(), name.size());
    text.append('\0');
    text.append(value.data(), value.size());
    text.append('\0');
    const xmlChar* qname = BAD_CAST text.constData();
    const xmlChar* v = qname + name.size() + 1;
    // A matching attribute keeps its namespace and local name, so its prefix survives and only its
    // value changes.
    if (xmlAttrPtr a = findAttribute(n, QByteArrayView(name.data(), name.size()))) {
        xmlSetNsProp(n, a->ns, a->name, v); // replaces the value in place
        return;
    }
    // A new attribute is created only for a valid name and never gets a namespace; an invalid name
    // is silently ignored.
    if (validName(text.constData()))
        xmlNewProp(n, qname, v); // appended after the others
}

void XmlNode::removeAttribute(const QString& name) {
    if (!m_node)
        return;
    xmlAttrPtr a = findAttribute(asNode(m_node), name.toUtf8());
    if (!a)
        return;
    // An ID attribute is first taken out of the document's ID table, so that table no longer
    // refers to it once it is detached.
    if (a->atype == XML_ATTRIBUTE_ID)
        xmlRemoveID(a->doc, a);
    detach(*m_content, reinterpret_cast<xmlNodePtr>(a));
}

QList<QPair<QString, QString>> XmlNode::attributes() const {
    QList<QPair<QString, QString>> list;
    if (!m_node || asNode(m_node)->type != XML_ELEMENT_NODE)
        return list;
    for (xmlAttrPtr a = asNode(m_node)->properties; a; a = a->next) {
        auto* an = reinterpret_cast<xmlNodePtr>(a);
        // Pairs come in the order the attributes stand on the element, each with its qualified
        // name and the joined text of its value.
        list.append({QString::fromUtf8(qualifiedName(an)), QString::fromUtf8(textBytes(an))});
    }
    return list;
}

XmlAttributeView XmlNode::attributeView() const {
    XmlAttributeView list;
    if (!m_node || asNode(m_node)->type != XML_ELEMENT_NODE)
        return list;
    // The view keeps the content alive, because most entries point straight into libxml2 node
    // memory.
    list.m_content = m_content;
    for (xmlAttrPtr a = asNode(m_node)->properties; a; a = a->next) {
        auto* an = reinterpret_cast<xmlNodePtr>(a);
        XmlAttributeView::Entry entry;
        // A prefixed name does not exist as one string in the node, so it is built into m_own; it
        // is stored by offset since m_own may move while it grows.
        if (a->ns && a->ns->prefix) {
            entry.name.offset = list.m_own.size();
            appendQualifiedName(list.m_own, an);
            entry.name.size = list.m_own.size() - entry.name.offset;
        } else {
            // An unprefixed name points directly at the node's own string, so nothing is copied.
            entry.name.data = reinterpret_cast<const char*>(a->name);
            entry.name.size = qsizetype(std::strlen(entry.name.data));
        }
        xmlNodePtr c = a->children;
        if (!c) {
            entry.value.data = "";
        } else if (!c->next && c->type == XML_TEXT_NODE && c->content) {
            entry.value.data = reinterpret_cast<const char*>(c->content);
            entry.value.size = qsizetype(std::strlen(entry.value.data));
        } else {
            entry.value.offset = list.m_own.size();
            appendAttributeValue(list.m_own, an);
            entry.value.size = list.m_own.size() - entry.value.offset;
        }
        list.m_entries.append(entry);
    }
    return list;
}

std::optional<QByteArrayView> XmlAttributeView::find(QByteArrayView name) const {
    // A linear search that returns the first entry with this exact qualified name; nullopt means
    // there is no such attribute, which is not the same as an empty value.
    for (const Entry& entry : m_entries)
        if (view(entry.name) == name)
            return view(entry.value);
    return std::nullopt;
}

QString XmlNode::text() const {
    return m_node ? QString::fromUtf8(textBytes(asNode(m_node))) : QString();
}

void XmlNode::setText(const QString& text) {
    if (!m_node)
        return;
    xmlNodePtr n = asNode(m_node);
    const QByteArray t = text.toUtf8();
    switch (n->type) {
    case XML_ELEMENT_NODE: {
        // The old children are detached rather than freed, so handles to them stay usable.
        while (n->children)
            detach(*m_content, n->children);
        // An empty text leaves the element with no children at all, not with an empty text node.
        if (!t.isEmpty())
            linkBefore(n, xmlNewDocText(n->doc, xc(t)), nullptr);
        break;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        xmlNodeSetContent(n, xc(t));
        break;
    case XML_ATTRIBUTE_NODE:
        // An attribute that is no longer on an element has no parent, and setting its text does
        // nothing.
        if (n->parent)
            xmlSetNsProp(n->parent, n->ns, n->name, xc(t));
        break;
    default:
        break;
    }
}

QString XmlNode::xml() const {
    return m_node ? serializeNode(asNode(m_node)) : QString();
}

XmlNode XmlNode::parentNode() const {
    if (!m_node)
        return {};
    xmlNodePtr n = asNode(m_node);
    // Attributes, detached nodes and the root element all report no parent; the document node is
    // never handed out as a parent.
    if (n->type == XML_ATTRIBUTE_NODE || !n->parent || isDocument(n->parent))
        return {};
    return m_content->wrap(n->parent);
}

XmlNode XmlNode::firstChild() const {
    if (!m_node || !takesChildren(asNode(m_node)))
        return {};
    return m_content->wrap(asNode(m_node)->children);
}

XmlNode XmlNode::lastChild() const {
    if (!m_node || !takesChildren(asNode(m_node)))
        return {};
    return m_content->wrap(asNode(m_node)->last);
}

XmlNode XmlNode::nextSibling() const {
    // Attributes have no siblings through this interface, even though libxml2 links them to one
    // another.
    if (!m_node || asNode(m_node)->type == XML_ATTRIBUTE_NODE)
        return {};
    return m_content->wrap(asNode(m_node)->next);
}

XmlNode XmlNode::previousSibling() const {
    if (!m_node || asNode(m_node)->type == XML_ATTRIBUTE_NODE)
        return {};
    return m_content->wrap(asNode(m_node)->prev);
}

bool XmlNode::hasChildNodes() const {
    return m_node && takesChildren(asNode(m_node)) && asNode(m_node)->children;
}

QList<XmlNode> XmlNode::childNodes() const {
    QList<XmlNode> list;
    if (!m_node || !takesChildren(asNode(m_node)))
        return list;
    for (xmlNodePtr c = asNode(m_node)->children; c; c = c->next)
        list.append(m_content->wrap(c));
    return list;
}

XmlNode XmlNode::firstChildElement(const QString& name) const {
    if (!m_node || !takesChildren(asNode(m_node)))
        return {};
    const QByteArray qname = name.toUtf8();
    for (xmlNodePtr c = asNode(m_node)->children; c; c = c->next)
        if (isElementNamed(c, qname))
            return m_content->wrap(c);
    return {};
}

XmlNode XmlNode::nextSiblingElement(const QString& name) const {
    if (!m_node || asNode(m_node)->type == XML_ATTRIBUTE_NODE)
        return {};
    const QByteArray qname = name.toUtf8();
    for (xmlNodePtr c = asNode(m_node)->next; c; c = c->next)
        if (isElementNamed(c, qname))
            return m_content->wrap(c);
    return {};
}

QList<XmlNode> XmlNode::childElements() const {
    QList<XmlNode> list;
    if (!m_node || !takesChildren(asNode(m_node)))
        return list;
    for (xmlNodePtr c = asNode(m_node)->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            list.append(m_content->wrap(c));
    return list;
}

XmlNode XmlNode::appendChild(const XmlNode& child) {
    return insertBefore(child, XmlNode());
}

XmlNode XmlNode::insertBefore(const XmlNode& child, const XmlNode& reference) {
    // Both nodes must share one content; a node from another document must first be brought in
    // with importNode.
    if (!m_node || !child.m_node || child.m_content != m_content)
        return {};
    xmlNodePtr parent = asNode(m_node);
    xmlNodePtr c = asNode(child.m_node);
    xmlNodePtr ref = reference.m_node ? asNode(reference.m_node) : nullptr;
    // The reference must be a child of this node, or the insert is refused and nothing is changed.
    if (ref && (reference.m_content != m_content || ref->parent != parent ||
                ref->type == XML_ATTRIBUTE_NODE))
        return {};
    // Checked before anything is moved, so a refused insert leaves the tree exactly as it was.
    if (!canTake(parent, c))
        return {};
    // Inserting a node before itself leaves it where it is.
    if (c == ref)
        return child;
    // The child may be detached or sit anywhere in the same tree, possibly under this very parent;
    // it is unlinked first so that linkBefore sees a free node.
    takeOut(*m_content, c);
    linkBefore(parent, c, ref);
    return child;
}

XmlNode XmlNode::removeChild(const XmlNode& child) {
    if (!m_node || !child.m_node || child.m_content != m_content)
        return {};
    xmlNodePtr c = asNode(child.m_node);
    if (c->parent != asNode(m_node) || c->type == XML_ATTRIBUTE_NODE)
        return {};
    // The child moves into the detached set, so the returned handle stays valid and can be
    // inserted again.
    detach(*m_content, c);
    return child;
}

XmlNode XmlNode::replaceChild(const XmlNode& newChild, const XmlNode& oldChild) {
    if (!m_node || !newChild.m_node || !oldChild.m_node || newChild.m_content != m_content ||
        oldChild.m_content != m_content)
        return {};
    xmlNodePtr parent = asNode(m_node);
    xmlNodePtr n = asNode(newChild.m_node);
    xmlNodePtr old = asNode(oldChild.m_node);
    if (old->parent != parent || old->type == XML_ATTRIBUTE_NODE)
        return {};
    if (n == old)
        return oldChild;
    // A new root element may replace the old one; canTake alone would see two roots.
    const bool rootSwap = isDocument(parent) && old->type == XML_ELEMENT_NODE &&
                          n->type == XML_ELEMENT_NODE && !isAncestorOrSelf(n, parent);
    if (!rootSwap && !canTake(parent, n))
        return {};
    takeOut(*m_content, n);
    // The new node is linked in before old while old still holds its place; detaching old first
    // would lose the position to link at.
    linkBefore(parent, n, old);
    detach(*m_content, old);
    return oldChild;
}

XmlNode XmlNode::cloneNode(bool deep) const {
    if (!m_node)
        return {};
    // The copy joins this node's own content as a detached node, ready to be inserted in the same
    // tree.
    return m_content->adopt(copyNode(asNode(m_node), m_content->doc, deep));
}

QList<XmlNode> XmlNode::elementsByTagName(const QString& name) const {
    // Attributes hold no elements, so searching from one finds nothing.
    if (!m_node || asNode(m_node)->type == XML_ATTRIBUTE_NODE)
        return {};
    return elementsIn(*m_content, asNode(m_node), name);
}

QList<XmlNode> XmlNode::elementsByTagName(
    QByteArrayView name, QByteArrayView attribute, const XmlNode& parent,
    const std::function<bool(std::optional<QByteArrayView>, bool)>& keep) const {
    QList<XmlNode> list;
    if (!m_node || asNode(m_node)->type == XML_ATTRIBUTE_NODE)
        return list;
    xmlNodePtr top = asNode(m_node);
    const xmlNodePtr parentNode = parent.m_node ? asNode(parent.m_node) : nullptr;
    QByteArray joined;
    for (xmlNodePtr n = top; n; n = nextInSubtree(n, top)) {
        // The name must match exactly; there is no "*" wildcard here.
        if (n->type != XML_ELEMENT_NODE || !nameIs(n, name))
            continue;
        std::optional<QByteArrayView> value;
        if (xmlAttrPtr a = findAttribute(n, attribute)) {
            xmlNodePtr c = a->children;
            // The value views differ in lifetime: an attribute with no children reads as "", a
            // single text child is viewed in place, and anything else is joined into a buffer that
            // is reused, so that view is only valid during the keep call.
            if (!c) {
                value = QByteArrayView("");
            } else if (!c->next && c->type == XML_TEXT_NODE) {
                value = QByteArrayView(reinterpret_cast<const char*>(c->content));
            } else {
                joined.clear();
                appendAttributeValue(joined, reinterpret_cast<xmlNodePtr>(a));
                value = QByteArrayView(joined);
            }
        }
        // The second argument is true only when a parent handle was given and it is this element's
        // direct parent. keep decides on every matching element, including those without the
        // attribute, for which it receives nullopt.
        if (keep(value, parentNode && n->parent == parentNode))
            list.append(m_content->wrap(n));
    }
    return list;
}

QList<XmlNode> XmlNode::selectNodes(const QString& xpath) const {
    return m_node ? select(*m_content, asNode(m_node), xpath, false) : QList<XmlNode>();
}

XmlNode XmlNode::selectSingleNode(const QString& xpath) const {
    if (!m_node)
        return {};
    const QList<XmlNode> found = select(*m_content, asNode(m_node), xpath, true);
    return found.isEmpty() ? XmlNode() : found.first();
}

// Document handles that share one content share its DocHolder, so nodes created through any of
// them join the same tree.
XmlDocument XmlNode::ownerDocument() const {
    if (!m_node)
        return {};
    // After a load replaced the document's content, the node's content stands as a document of
    // its own, so that what is created through the answer can join the node's tree.
    auto holder = m_content->owner.lock();
    // An expired owner, or one now showing different content, is replaced by a new holder for this
    // content, which then becomes the content's owner.
    if (!holder || holder->content != m_content) {
        holder = std::make_shared<DocHolder>();
        holder->content = m_content;
        m_content->owner = holder;
    }
    return XmlDocument(holder);
}

// ---- XmlDocument ----

XmlDocument::XmlDocument() : m_doc(std::make_shared<DocHolder>()) {
    // Every document starts with an empty tree of its own, and its content points back at its
    // holder for ownerDocument.
    m_doc->content = emptyContent();
    m_doc->content->owner = m_doc;
}

XmlDocument XmlDocument::adoptDocument(void* doc) {
    XmlDocument out;
    // The passed xmlDoc is owned from here on and freed with the content; it is neither checked
    // nor tidied as parse does.
    out.m_doc->content = std::make_shared<Content>(static_cast<xmlDocPtr>(doc));
    out.m_doc->content->owner = out.m_doc;
    return out;
}

bool XmlDocument::loadXML(const QString& text) {
    std::shared_ptr<Content> parsed = parse(text);
    const bool ok = parsed != nullptr;
    // A failed load leaves an empty document, not the previous one; nodes handed out before keep
    // their old content alive through their handles.
    m_doc->content = ok ? std::move(parsed) : emptyContent();
    m_doc->content->owner = m_doc;
    return ok;
}

bool XmlDocument::isEmpty() const {
    // Only a root element counts; a document holding only comments or processing instructions is
    // empty.
    return !xmlDocGetRootElement(m_doc->content->doc);
}

void XmlDocument::clear() {
    // The old content lives on as long as any handle to one of its nodes remains.
    m_doc->content = emptyContent();
    m_doc->content->owner = m_doc;
}

QString XmlDocument::xml() const {
    return serializeDocument(m_doc->content->doc);
}

QString XmlDocument::text() const {
    return QString::fromUtf8(textBytes(docNode(m_doc->content->doc)));
}

XmlNode XmlDocument::documentElement() const {
    return m_doc->content->wrap(xmlDocGetRootElement(m_doc->content->doc));
}

void XmlDocument::setDocumentElement(const XmlNode& element) {
    Content& content = *m_doc->content;
    // Only an element of this document's current content can become the root; anything else is
    // ignored.
    if (!element.m_node || element.m_content != m_doc->content)
        return;
    xmlNodePtr e = asNode(element.m_node);
    if (e->type != XML_ELEMENT_NODE)
        return;
    xmlNodePtr top = docNode(content.doc);
    xmlNodePtr old = rootElement(top);
    if (old == e)
        return;
    // Unlinking it first also cuts it free when it sits inside the old root, so detaching the old
    // root below cannot take it along.
    takeOut(content, e); // it may sit inside the old root
    // The new root takes the old root's place among the document's children, or is appended when
    // there was none; only then is the old root detached.
    linkBefore(top, e, old);
    if (old)
        detach(content, old);
}

XmlNode XmlDocument::appendChild(const XmlNode& node) {
    // Goes through the document node, so the rules of canTake apply: a second root element is
    // refused, while comments and processing instructions may be added.
    return m_doc->content->wrap(docNode(m_doc->content->doc)).appendChild(node);
}

XmlNode XmlDocument::createElement(const QString& name) {
    const QByteArray qname = name.toUtf8();
    // An invalid or empty name gives an empty handle; a prefixed name is kept whole as the
    // element's name, without a namespace.
    if (!validName(qname.constData()))
        return {};
    Content& content = *m_doc->content;
    return content.adopt(xmlNewDocNode(content.doc, nullptr, xc(qname), nullptr));
}

XmlNode XmlDocument::createTextNode(const QString& text) {
    Content& content = *m_doc->content;
    // Any text is accepted, including an empty one; it is escaped only when serialised.
    return content.adopt(xmlNewDocText(content.doc, xc(text.toUtf8())));
}

XmlNode XmlDocument::importNode(const XmlNode& node, bool deep) {
    if (!node.m_node)
        return {};
    Content& content = *m_doc->content;
    // The node may come from any document; the copy always joins this document's current content
    // as a detached node.
    return content.adopt(copyNode(asNode(node.m_node), content.doc, deep));
}

QList<XmlNode> XmlDocument::getElementsByTagName(const QString& name) const {
    return elementsIn(*m_doc->content, docNode(m_doc->content->doc), name);
}

double xpathNumber(const QString& text) {
    // Uses XPath's string-to-number conversion, so text that is not a number yields NaN.
    return xmlXPathCastStringToNumber(xc(text.toUtf8()));
}

QList<XmlNode> XmlDocument::selectNodes(const QString& xpath) const {
    // The document node is the context, so relative and absolute paths both start from the top of
    // the tree.
    return select(*m_doc->content, docNode(m_doc->content->doc), xpath, false);
}

XmlNode XmlDocument::selectSingleNode(const QString& xpath) const {
    const QList<XmlNode> found = select(*m_doc->content, docNode(m_doc->content->doc), xpath, true);
    return found.isEmpty() ? XmlNode() : found.first();
}
