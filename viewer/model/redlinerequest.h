#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUtf8StringView>

class cls_MarkUp;

// A request document of Redline elements (the viewer's save, refresh and delete requests),
// written as text. Its text is that of an XML document whose root element carries the given
// attributes and whose children are the markups' ConvertToXMLNode elements in the order
// appended, serialised: the same bytes, without building the tree for thousands of markups.
class RedlineRequest {
public:
    // The root's tag; an XML name (the requests' names are literals).
    explicit RedlineRequest(QUtf8StringView rootName);

    // Sets an attribute of the root, as XmlNode::setAttribute does: a new one after the others,
    // an existing one in its place. The name must be an XML name.
    void setAttribute(QUtf8StringView name, const QString& value);
    // Appends the markup's element; false when the markup gives none (it has raised its
    // RaiseError, as ConvertToXMLNode does) and the request is unchanged.
    bool append(cls_MarkUp& markup);
    qsizetype count() const { return m_count; }

    // The document's text: the root and its children, then CR LF.
    QString xml() const;

private:
    QByteArray m_root;
    QList<QPair<QByteArray, QByteArray>> m_attributes;
    QByteArray m_children;
    qsizetype m_count = 0;
};
