#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUtf8StringView>
#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <optional>

// A DOM with the old automation DOM's semantics over libxml2.
//
// Handles (XmlNode, XmlDocument) are cheap to copy. Copies of an XmlDocument refer to one
// document, as object references do: a load through one copy is seen through all. A node
// handle shares ownership of the content it belongs to, so it stays valid after its node was
// removed from the tree or after its document was loaded anew; a removed node is freed with the
// content it was created in, when its last handle and its document let go. Nodes never move
// between documents by splicing: importNode copies a node into a document, and moving is
// "import, append, remove the original".
//
// Parsing: whitespace-only text nodes are dropped; no DTD is loaded, no entity is expanded, no
// network is used; a text that does not parse leaves the document empty, without a word on stderr.
// A document type declaration that declares or uses entities, an entity reference, and an
// undeclared namespace prefix are refused like a text that does not parse; any other document
// type declaration is dropped. A text's own encoding declaration is ignored (it is Unicode
// already).
//
// Serialising an element: tag, attributes in stored order in double quotes, children, end tag;
// an element without children is written `<a b="1"/>`; characters stay raw UTF-8; CR, LF and TAB
// inside attribute values and CR inside text are written as character references, so no raw
// CR LF is ever inside an element's text; no declaration, no trailing line break. Namespace
// declarations are written where they stand in the tree (an element serialised alone does not
// repeat those of its ancestors).
// Serialising a document: each top-level node's text followed by CR LF; never a declaration, even
// when the loaded text had one (texts are cut at their first CR LF); an empty document gives "".
//
// XPath 1.0 is available through selectNodes/selectSingleNode. Never build an expression from
// outside data: select by element name and compare attributes in code, or splice only values
// already parsed as integers.

class XmlDocument;
namespace xmlimpl {
struct Content;
struct DocHolder;
} // namespace xmlimpl

// An element's attributes read in one pass without copying: names and values as UTF-8 views into
// the document's own storage (a value the library keeps in pieces, and a prefixed name, are joined
// into the view's own buffer). The view keeps the document alive; it is valid while the element's
// attributes are unchanged.
class XmlAttributeView {
public:
    qsizetype size() const { return m_entries.size(); }
    QByteArrayView name(qsizetype i) const { return view(m_entries[i].name); }
    QByteArrayView value(qsizetype i) const { return view(m_entries[i].value); }
    // The value of the attribute of that name; nullopt when there is none.
    std::optional<QByteArrayView> find(QByteArrayView name) const;

private:
    friend class XmlNode;
    struct Span {
        const char* data = nullptr; // null: at offset in the own buffer
        qsizetype offset = 0, size = 0;
    };
    struct Entry {
        Span name, value;
    };
    QByteArrayView view(const Span& s) const {
        return s.data ? QByteArrayView(s.data, s.size)
                      : QByteArrayView(m_own.constData() + s.offset, s.size);
    }

    std::shared_ptr<xmlimpl::Content> m_content;
    QByteArray m_own;
    QVarLengthArray<Entry, 24> m_entries;
};

// Attribute nodes only come from XPath results ("@ID"); they have no children here.
enum class XmlNodeType {
    None,
    Element,
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    Document,
    Attribute,
    Other // entity references, document type declarations
};

class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const XmlNode& other) const { return m_node == other.m_node; }

    XmlNodeType nodeType() const;
    bool isElement() const { return nodeType() == XmlNodeType::Element; }
    QString nodeName() const; // the tag name of an element; "#text" etc. otherwise
    // The namespace of an element or an attribute; "" for one of no namespace and other nodes.
    QString namespaceURI() const;

    // Attributes (elements only). attribute() gives "" for a missing one; hasAttribute tells
    // missing from empty. setAttribute keeps an existing attribute's place and appends a new one.
    bool hasAttribute(const QString& name) const;
    QString attribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    QList<QPair<QString, QString>> attributes() const; // in stored order
    // setAttribute with the name and value in UTF-8, spared the conversions (names are mostly
    // ASCII literals).
    void setAttributeUtf8(QUtf8StringView name, QUtf8StringView value);
    XmlAttributeView attributeView() const;

    // Text content of the node and all its descendants; setText replaces the children with one
    // text node.
    QString text() const;
    void setText(const QString& text);

    // Serialisation of this node alone, by the element rule above.
    QString xml() const;

    // Navigation over all child nodes (elements, texts, comments).
    XmlNode parentNode() const; // null for the root element and for detached nodes
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    XmlNode previousSibling() const;
    bool hasChildNodes() const;
    QList<XmlNode> childNodes() const;
    // Element-only navigation.
    XmlNode firstChildElement(const QString& name = QString()) const;
    XmlNode nextSiblingElement(const QString& name = QString()) const;
    QList<XmlNode> childElements() const;

    // Tree changes. The nodes must belong to this node's document (import others first).
    // appendChild/insertBefore move a node that already sits elsewhere in the tree. A change that
    // is not possible (a node of another document, a node into its own subtree, a reference or
    // old child that is not a child of this node, a parent that takes no children) changes
    // nothing and returns a null node.
    XmlNode appendChild(const XmlNode& child);
    XmlNode insertBefore(const XmlNode& child, const XmlNode& reference);   // null ref = append
    XmlNode removeChild(const XmlNode& child);                              // returns it, detached
    XmlNode replaceChild(const XmlNode& newChild, const XmlNode& oldChild); // returns oldChild
    XmlNode cloneNode(bool deep) const; // a detached copy in the same document

    // Every descendant element of that name in document order, this node included when it
    // matches. "*" matches every element.
    QList<XmlNode> elementsByTagName(const QString& name) const;
    // The same, kept only where `keep` says so, given the value of the element's attribute
    // `attribute` (nullopt when it has none; the view lasts for the call) and whether the element
    // is a child of `parent`. Copies no texts: for scans of large documents.
    QList<XmlNode> elementsByTagName(
        QByteArrayView name, QByteArrayView attribute, const XmlNode& parent,
        const std::function<bool(std::optional<QByteArrayView> value, bool childOfParent)>& keep)
        const;

    // XPath 1.0 with this node as the context node. An expression that does not compile or
    // evaluate gives an empty list / a null node, never an error.
    QList<XmlNode> selectNodes(const QString& xpath) const;
    XmlNode selectSingleNode(const QString& xpath) const;

    XmlDocument ownerDocument() const;

private:
    friend class XmlDocument;
    friend struct xmlimpl::Content;
    XmlNode(std::shared_ptr<xmlimpl::Content> content, void* node)
        : m_content(std::move(content)), m_node(node) {}

    std::shared_ptr<xmlimpl::Content> m_content; // keeps the node's tree alive
    void* m_node = nullptr;                      // xmlNodePtr
};

class XmlDocument {
public:
    XmlDocument(); // an empty document

    // Parses the text into this document, replacing its content. False (and an empty
    // document) when it does not parse. Handles to the old content stay valid.
    bool loadXML(const QString& text);
    bool isEmpty() const; // no root element
    void clear();

    QString xml() const;  // document serialisation (see above)
    QString text() const; // text content of the whole document

    XmlNode documentElement() const;
    // Makes the node (of this document) the root element, replacing any previous one.
    void setDocumentElement(const XmlNode& element);
    // Appends a top-level node (the first element appended becomes the root).
    XmlNode appendChild(const XmlNode& node);

    XmlNode createElement(const QString& name); // null for a name that is not an XML name
    XmlNode createTextNode(const QString& text);
    // A detached copy of a node of any document, owned by this document.
    // Elements, texts, comments and processing instructions can be imported; others give null.
    XmlNode importNode(const XmlNode& node, bool deep);

    QList<XmlNode> getElementsByTagName(const QString& name) const; // root included
    QList<XmlNode> selectNodes(const QString& xpath) const;         // context: the document
    XmlNode selectSingleNode(const QString& xpath) const;

    // Transforms the source node (as the root of a document of its own) with the style sheet and
    // returns the result's text; nullopt when the sheet is refused or the transformation fails.
    // A sheet of the old working-draft dialect is translated first (xsltransform.h); an XSLT 1.0
    // sheet runs as it is. Nothing is loaded from files or the network.
    static std::optional<QString> transformNode(const XmlNode& source,
                                                const XmlDocument& styleSheet);
    // The same transformation with its result as a document, for a caller that reads the
    // result's nodes: nothing is written out and parsed again.
    static std::optional<XmlDocument> transformNodeToDocument(const XmlNode& source,
                                                              const XmlDocument& styleSheet);

private:
    friend class XmlNode;
    explicit XmlDocument(std::shared_ptr<xmlimpl::DocHolder> doc) : m_doc(std::move(doc)) {}
    // A document over a libxml2 document (xmlDocPtr) that it owns from now on.
    static XmlDocument adoptDocument(void* doc);
    std::shared_ptr<xmlimpl::DocHolder> m_doc;
};

// The number XPath reads from a text (its number() function, and a comparison of a text with a
// number): NaN for a text that is not one.
double xpathNumber(const QString& text);
