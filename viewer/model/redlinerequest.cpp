/*
 * Builds a request's XML text as UTF-8 bytes. setAttribute collects the root's attributes, and
 * append has each markup write its serialised element into one growing buffer, counting only the
 * markups that succeed. xml then wraps that buffer in the root tag.
 */
#include "viewer/model/redlinerequest.h"

#include "platform/xml/xmltext.h"
#include "viewer/model/cls_markup.h"

RedlineRequest::RedlineRequest(QUtf8StringView rootName)
    : m_root(rootName.data(), rootName.size()) {}

void RedlineRequest::setAttribute(QUtf8StringView name, const QString& value) {
    const QByteArray key(name.data(), name.size());
    // Linear search by name: setting a name twice replaces its value in place and keeps its first
    // position.
    for (auto& attribute : m_attributes)
        if (attribute.first == key) {
            attribute.second = value.toUtf8();
            return;
        }
    m_attributes.append({key, value.toUtf8()});
}

bool RedlineRequest::append(cls_MarkUp& markup) {
    if (!markup.appendRedlineXml(m_children))
        return false;
    ++m_count;
    return true;
}

QString RedlineRequest::xml() const {
    QByteArray out;
    out.reserve(m_children.size() + 256);
    out += '<';
    out += m_root;
    for (const auto& [name, value] : m_attributes)
        xmltext::appendAttribute(out, name, value);
    if (m_children.isEmpty()) {
        out += "/>";
    } else {
        out += '>';
        out += m_children;
        out += "</";
        out += m_root;
        out += '>';
    }
    out += "\r\n";
    return QString::fromUtf8(out);
}
