#pragma once

#include "platform/xml/xmldom.h"

#include <QHash>
#include <QList>
#include <QString>
#include <limits>
#include <optional>

// Index of the folder document's "folder" and "file" elements by their "ID", so that a lookup
// by item key costs the same whatever the size of the store. Two maps per element kind: by the
// "ID" text exactly (the key lookups), and by the "ID" read as an XPath number when that is a
// whole number (the lookups the original made with "[@ID = n]").
//
// Several elements may share an id (a replaced file stays beside its new version until the
// delete reply removes it); a lookup then answers the first of them in document order, as a
// scan would. Elements without "ID" are not indexed. The index holds handles only; it is kept
// true by FolderDocument, which is the only writer of the document.
class FolderIndex {
public:
    enum Kind { Folder = 0, File = 1 };

    void clear();
    // Indexes or unindexes the element and every folder and file element below it.
    void addSubtree(const XmlNode& element);
    void removeSubtree(const XmlNode& element);
    // One element under the id it is indexed by; the caller reads the old id before a change.
    void add(Kind kind, const XmlNode& element, const QString& id);
    void remove(Kind kind, const XmlNode& element, const QString& id);

    // Every element indexed under the id, in no particular order.
    const QList<XmlNode>* byText(Kind kind, const QString& id) const;
    const QList<XmlNode>* byNumber(Kind kind, qint64 number) const;

    qsizetype size() const; // elements indexed, both kinds

    // The "file" elements by the folder their "ParentID" names, read as the listing reads it,
    // and those whose "ParentID" is missing or no number. These lists are loose: an element is
    // added when it joins the document or its "ParentID" changes, and stays after it left or
    // names another folder until its folder's files are looked up (FolderDocument drops it
    // then), so a list may hold elements that no longer belong there, never lack one that does.
    enum class Parent { Folder, NoNumber, Other };
    // How a "ParentID" (nullopt: missing) reads: a folder's number (set in folder), no number,
    // or a number that names no folder (not whole, or past 32 bits).
    static Parent parentOf(std::optional<QByteArrayView> parentId, qint64& folder);
    void addToParent(const XmlNode& file);
    QList<XmlNode>* filesNaming(qint64 folder);
    QList<XmlNode>& filesWithoutParentNumber() { return m_noParentNumber; }

    static std::optional<Kind> kindOf(const XmlNode& element);
    // The "ID" text read as an XPath 1.0 number, when that number is whole.
    static std::optional<qint64> xpathInteger(const QString& text);

private:
    using Bucket = QList<XmlNode>;
    QHash<QString, Bucket> m_byText[2];
    QHash<qint64, Bucket> m_byNumber[2];
    QHash<qint64, Bucket> m_byParent;
    Bucket m_noParentNumber;
};

// True when a comes before b in document order (both in one tree; a node precedes its
// descendants).
bool precedesInDocument(const XmlNode& a, const XmlNode& b);
