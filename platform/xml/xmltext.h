#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Element text written directly, for writers of many elements that need no tree. The bytes are
// those XmlNode::xml() gives for the same element built with setAttributeUtf8: the value is cut at
// a NUL, as the tree stores it, and escaped by the serialiser's own rule.
namespace xmltext {

// Appends ` name="value"` to a start tag. The name must be an XML name: it is not checked here.
void appendAttribute(QByteArray& out, QByteArrayView name, QByteArrayView value);

} // namespace xmltext
