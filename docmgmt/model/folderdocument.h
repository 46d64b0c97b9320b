#pragma once

#include "docmgmt/model/folderindex.h"
#include "docmgmt/model/itemkeys.h"
#include "platform/xml/xmldom.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The values the control copies from the folder XML's root at a full load. The other root
// attributes ("ProxyUser", "SessionID", "DefaultDeletionMode", "CanAddLink", "CanRemoveLink")
// are read from the document when needed.
struct FolderSession {
    int32_t CurrentUserID = 0;
    int32_t CurrentGroupID = 0;
    QString AllowedNative; // file types separated by ";"
    bool CanSubscribe = false;
    bool VNQZ = false;           // manager-product mode
    std::optional<int16_t> Mode; // display mode of the first load that carried one
    bool IsUsingSSL = false;
};

// The folder document: the store's folders and files as the page delivered them, changed in
// place by the replies and the local commands. The tree, the list and the thumbnails are views
// of it, and every command finds its items here by item key.
//
// Every change of the document goes through the members below, which keep the key index true;
// a lookup by key or by id then costs the same whatever the size of the store. Elements handed
// out are live handles: read them freely, but change them (attributes included) only here.
class FolderDocument {
public:
    FolderDocument() = default;

    const XmlDocument& document() const { return m_doc; }
    XmlNode root() const { return m_doc.documentElement(); }
    // The live document's text (each top-level node followed by CR LF).
    QString CurrentXML() const { return m_doc.xml(); }

    const FolderSession& session() const { return m_session; }

    // --- Full load -------------------------------------------------------------------------
    // The session attributes of a delivered root, read in this order: "CurrentUserID" and
    // "CurrentGroupID" (required, 32-bit), "AllowedNative", "CanSubscribe" (Boolean) and "Mode"
    // (the first load's) when present, "VNQZ". Raises VbError at the first attribute that is
    // missing or of the wrong form; the values read before it stay.
    void readSessionAttributes(const XmlNode& root);
    // "IsUsingSSL" when present; read after the display mode is applied.
    void readTransportAttribute(const XmlNode& root);
    // Makes the root element of a parsed document the document element, in place of the
    // previous one. The parsed document is taken over when it holds nothing but its root,
    // otherwise the root is copied in; either way the caller lets go of the parsed document.
    void loadRoot(const XmlDocument& parsed);

    // --- Lookups ---------------------------------------------------------------------------
    // The element whose "ID" text equals the key without its prefix, among the folders or the
    // files as itemType (or else the key's prefix) says; the first in document order when
    // several share the id. Null when there is none.
    XmlNode GetXMlNode(const QString& key, ItemType itemType = ItemType::ByPrefix) const;
    XmlNode GetXMlNode(const QString& key, const QVariant& itemType) const {
        return GetXMlNode(key, itemTypeFromVariant(itemType));
    }
    XmlNode folderById(const QString& id) const { return firstByText(FolderIndex::Folder, id); }
    // Every "file" element whose "ID" text is id, in document order.
    QList<XmlNode> filesById(const QString& id) const;
    // The first folder whose "ID" is the number n, and the first file inside a folder whose
    // "ID" is n: the answers of "//folder[@ID = n]" and "//folder/file[@ID = n]".
    XmlNode folderByNumber(qint64 n) const;
    XmlNode fileInFolderByNumber(qint64 n) const;

    // Where the files a folder lists stand (those whose "ParentID" names the folder's number, and
    // the children of the folder's element whose "ParentID" is missing or no number): the one
    // element they are all children of, a null node when there are none, nullopt when they stand
    // under several elements. folderElement is the folder's element (null when it has none).
    std::optional<XmlNode> placeOfFolderFiles(qint64 folder, const XmlNode& folderElement) const;

    // The text of the folder element (with its descendants) that holds a "file" element
    // (name compared without case); "" for any other element or when the folder is absent.
    QString GetParentXML(const XmlNode& element) const;

    // Whether a file of that type and name may be opened with its desktop program.
    bool IsAllowedNative(const QString& fileType, const QString& fileName) const;

    // --- Changes ---------------------------------------------------------------------------
    XmlNode createElement(const QString& name) { return m_doc.createElement(name); }
    // Appends a node of this document as the parent's last child, moving it when it already
    // sits in the tree.
    XmlNode appendChild(const XmlNode& parent, const XmlNode& child);
    // Appends a deep copy of a node of another document (a reply) as the parent's last child.
    XmlNode appendCopy(const XmlNode& parent, const XmlNode& foreign);
    // Appends copies of the reply folder's children to the folder, in order, leaving out every
    // "folder" or "file" child whose id the document already holds for that kind, so that a
    // repeated reply adds nothing twice. Returns the appended elements.
    QList<XmlNode> mergeChildren(const XmlNode& folder, const XmlNode& replyFolder);
    // Removes the element with its subtree from the document.
    void removeElement(const XmlNode& element);
    // Puts a copy of the replacement (of any document) in the place of the old element; returns
    // the element now in the document.
    XmlNode replaceElement(const XmlNode& replacement, const XmlNode& oldElement);
    void setAttribute(const XmlNode& node, const QString& name, const QString& value);
    void removeAttribute(const XmlNode& node, const QString& name);

    // Counts the changes made through the members above (a full load included): while it stays
    // the same, the document is as it was.
    quint64 revision() const { return m_revision; }

    // Whether every lookup by id answers what a scan of the document in order would, and the
    // index holds nothing else. For tests and diagnostics; costs a full scan.
    bool indexAgreesWithScan() const;
    // The same for the files of each folder a "ParentID" or a folder names: what the index
    // finds of them is what a scan of the document finds.
    bool filesByFolderAgreeWithScan() const;

private:
    XmlNode firstByText(FolderIndex::Kind kind, const QString& id) const;
    XmlNode lookup(const std::function<const QList<XmlNode>*()>& bucket,
                   const std::function<bool(const XmlNode&)>& matches) const;
    bool isLive(const XmlNode& node) const;
    void rebuildIndex() const;

    XmlDocument m_doc;
    FolderSession m_session;
    mutable FolderIndex m_index;
    quint64 m_revision = 0;
};

// True when the candidate is the node itself or one of its ancestors. Elements are compared as
// the old control compared them: by name and attributes (their copies without children).
bool IsParentNode(const XmlNode& candidate, const XmlNode& node);
