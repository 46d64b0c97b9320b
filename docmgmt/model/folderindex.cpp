/*
 * Maintains the id maps of FolderIndex: per kind, one hash by exact "ID" text and one by whole
 * XPath number, plus loose lists of files by the folder their "ParentID" names. add and remove
 * change one element under a given id, and addSubtree and removeSubtree apply them recursively,
 * with addSubtree also filing files by parent. parentOf and xpathInteger decide how attribute text
 * reads as a number. precedesInDocument orders nodes by their ancestor chains.
 */
#include "docmgmt/model/folderindex.h"

#include "platform/automation/vbconvert.h"

#include <cmath>

namespace {

const QString kIdAttribute = QStringLiteral("ID");

template <typename Map, typename Key>
void removeFrom(Map& map, const Key& key, const XmlNode& element) {
    auto it = map.find(key);
    if (it == map.end())
        return;
    // The emptied bucket is erased, so byText and byNumber return null rather than an empty list.
    it->removeOne(element);
    if (it->isEmpty())
        map.erase(it);
}

QList<XmlNode> ancestry(XmlNode node) {
    QList<XmlNode> chain;
    for (; !node.isNull(); node = node.parentNode())
        chain.prepend(node);
    return chain;
}

} // namespace

void FolderIndex::clear() {
    for (int kind = 0; kind < 2; ++kind) {
        m_byText[kind].clear();
        m_byNumber[kind].clear();
    }
    m_byParent.clear();
    m_noParentNumber.clear();
}

FolderIndex::Parent FolderIndex::parentOf(std::optional<QByteArrayView> parentId, qint64& folder) {
    if (!parentId)
        return Parent::NoNumber;
    // Plain decimal digits, the usual form, are read without the general conversion.
    if (!parentId->isEmpty() && parentId->size() <= 9) {
        qint64 n = 0;
        bool plain = true;
        for (char c : *parentId) {
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (plain) {
            folder = n;
            return Parent::Folder;
        }
    }
    const QString text = QString::fromUtf8(*parentId);
    // Text that is not numeric names no folder. A numeric value that is fractional or outside
    // int32 is Other, as a value like 2.5 would be.
    if (!IsNumeric(text))
        return Parent::NoNumber;
    const double value = CDbl(text);
    if (value != std::floor(value) || value < double(std::numeric_limits<int32_t>::min()) ||
        value > double(std::numeric_limits<int32_t>::max()))
        return Parent::Other;
    folder = qint64(value);
    return Parent::Folder;
}

void FolderIndex::addToParent(const XmlNode& file) {
    qint64 folder = 0;
    const XmlAttributeView attributes = file.attributeView();
    switch (parentOf(attributes.find("ParentID"), folder)) {
    case Parent::Folder:
        m_byParent[folder].append(file);
        break;
    case Parent::NoNumber:
        m_noParentNumber.append(file);
        break;
    // Such a file lands in no list, so no folder listing finds it.
    case Parent::Other:
        break;
    }
}

QList<XmlNode>* FolderIndex::filesNaming(qint64 folder) {
    const auto it = m_byParent.find(folder);
    return it == m_byParent.end() ? nullptr : &*it;
}

std::optional<FolderIndex::Kind> FolderIndex::kindOf(const XmlNode& element) {
    if (!element.isElement())
        return std::nullopt;
    const QString name = element.nodeName();
    if (name == QLatin1String("folder"))
        return Folder;
    if (name == QLatin1String("file"))
        return File;
    return std::nullopt;
}

std::optional<qint64> FolderIndex::xpathInteger(const QString& text) {
    // XPath's number(): optional blanks, an optional minus, digits with at most one point.
    const QString t = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == QLatin1Char('-');
    if (negative)
        ++i;
    qint64 value = 0;
    bool digits = false;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        // Stops before value * 10 + 9 could pass the qint64 limit, so overlong ids are treated as
        // no whole number.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (t[i].unicode() - '0');
        digits = true;
    }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            if (t[i] != QLatin1Char('0'))
                return std::nullopt; // a fraction never equals a whole id
            digits = true;
        }
    }
    // "12." and ".0" are accepted, since digits stand on one side of the point. "" and "-" have no
    // digits, and "1 2" leaves text behind, so all three fail.
    if (!digits || i != t.size())
        return std::nullopt;
    return negative ? -value : value;
}

void FolderIndex::add(Kind kind, const XmlNode& element, const QString& id) {
    m_byText[kind][id].append(element);
    if (const auto number = xpathInteger(id))
        m_byNumber[kind][*number].append(element);
}

void FolderIndex::remove(Kind kind, const XmlNode& element, const QString& id) {
    removeFrom(m_byText[kind], id, element);
    if (const auto number = xpathInteger(id))
        removeFrom(m_byNumber[kind], *number, element);
}

void FolderIndex::addSubtree(const XmlNode& element) {
    const auto kind = kindOf(element);
    if (kind && element.hasAttribute(kIdAttribute))
        add(*kind, element, element.attribute(kIdAttribute));
    // A file joins a parent list even without an ID, so a folder listing can find it although no
    // id lookup does.
    if (kind == File)
        addToParent(element);
    for (XmlNode child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        addSubtree(child);
}

void FolderIndex::removeSubtree(const XmlNode& element) {
    const auto kind = kindOf(element);
    if (kind && element.hasAttribute(kIdAttribute))
        remove(*kind, element, element.attribute(kIdAttribute));
    // Parent lists are not touched here; placeOfFolderFiles prunes them later.
    for (XmlNode child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        removeSubtree(child);
}

const QList<XmlNode>* FolderIndex::byText(Kind kind, const QString& id) const {
    const auto it = m_byText[kind].constFind(id);
    return it == m_byText[kind].cend() ? nullptr : &*it;
}

const QList<XmlNode>* FolderIndex::byNumber(Kind kind, qint64 number) const {
    const auto it = m_byNumber[kind].constFind(number);
    return it == m_byNumber[kind].cend() ? nullptr : &*it;
}

qsizetype FolderIndex::size() const {
    qsizetype n = 0;
    // Only the text maps are counted; every element in a number map is also in a text map.
    for (int kind = 0; kind < 2; ++kind)
        for (const Bucket& bucket : m_byText[kind])
            n += bucket.size();
    return n;
}

bool precedesInDocument(const XmlNode& a, const XmlNode& b) {
    if (a == b)
        return false;
    const QList<XmlNode> chainA = ancestry(a);
    const QList<XmlNode> chainB = ancestry(b);
    qsizetype i = 0;
    // After the shared ancestry, the chains' next nodes are siblings under one parent, so walking
    // forward from a's branch decides the order.
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i])
        ++i;
    if (i == chainA.size())
        return true; // a is an ancestor of b
    if (i == chainB.size())
        return false;
    for (XmlNode n = chainA[i].nextSibling(); !n.isNull(); n = n.nextSibling())
        if (n == chainB[i])
            return true;
    // Also false for nodes of different trees, whose chains share no root.
    return false;
}
