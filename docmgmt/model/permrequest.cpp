/*
 * Works out the current user's rights on one folder or file element. SetItemPermissions parses the
 * text and passes the root to read. read clears every field, then runs readItem and, for a file,
 * readFolder inside trap, so a failure leaves the empty mask and no folder request. readFolder may
 * first copy the file's "ParentAccessType" onto the parent text's folder, handing the rewritten
 * text back to the caller. It keeps a nested request for the parent only when that request reports
 * the prevail flag, and the getters then answer from it.
 */
#include "docmgmt/model/permrequest.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"

namespace {

// The first element of that name in document order at or below the node. Stops at the first
// hit: a parent text may hold a whole subtree.
XmlNode firstElement(const XmlNode& top, const QString& name) {
    // A preorder walk without recursion that never leaves the subtree of top: siblings and
    // ancestors of top are never visited.
    XmlNode node = top;
    while (!node.isNull()) {
        if (node.isElement() && node.nodeName() == name)
            return node;
        // Go down first. With no child, climb: take the next sibling, or move to the parent and
        // try again, until a sibling turns up or the walk is back at top.
        XmlNode next = node.firstChild();
        while (next.isNull() && !node.isNull() && !(node == top)) {
            next = node.nextSibling();
            if (next.isNull())
                node = node.parentNode();
        }
        // A null next, after climbing back to top or when top has no children, ends the outer loop
        // and the search answers a null node.
        node = next;
    }
    return XmlNode();
}

} // namespace

cls_PermRequest::cls_PermRequest(QObject* parent) : QObject(parent) {}

cls_PermRequest::~cls_PermRequest() = default;

void cls_PermRequest::SetItemPermissions(const QString& sXML, QString& sParentXML) {
    XmlDocument doc;
    doc.loadXML(sXML);
    read(doc.documentElement(), &sParentXML);
}

bool cls_PermRequest::IsOwner() const {
    return m_folderRequest ? m_folderRequest->IsOwner() : m_isOwner;
}

bool cls_PermRequest::HasFullAccess() const {
    if (m_folderRequest)
        return m_folderRequest->HasFullAccess();
    // A mask above 8191 has the prevail bit or a higher one set, so it is compared with the
    // prevail form of full access rather than with the plain one.
    return m_mask > 8191 ? m_mask == permFullAccessPrevail : m_mask == permFullAccess;
}

bool cls_PermRequest::HasPermission() const {
    if (m_folderRequest)
        return m_folderRequest->HasPermission();
    // Any one of the bits in the full access mask is enough.
    return (m_mask & permFullAccess) != 0;
}

bool cls_PermRequest::IsFolderPermissionPrevail() const {
    if (m_folderRequest)
        return m_folderRequest->IsFolderPermissionPrevail();
    // Only folders claim prevail. A file's own mask may carry the bit but is never reported as
    // prevailing.
    return ownBit(permFolderPermissionPrevail) && !m_isFile;
}

// parentXML is null when the request reads a holding folder for another request.
void cls_PermRequest::read(const XmlNode& root, QString* parentXML) {
    m_isFile = false;
    m_parentID.clear();
    m_name.clear();
    m_isOwner = false;
    // Nothing of the previous item may stay in force when this read fails.
    m_mask = 0;
    // Dropping the nested request keeps the previous file's folder from answering for this item.
    m_folderRequest.reset();
    // Errors raised inside are caught here, so the cleared fields above stand as the result of a
    // failed read.
    trap([&] {
        readItem(root);
        // Folder elements are done here. Only files look at a parent text.
        if (root.nodeName() != QLatin1String("file"))
            return;
        m_isFile = true;
        // A blank parent text means the file answers from its own mask alone.
        if (parentXML && !parentXML->trimmed().isEmpty())
            readFolder(*parentXML);
    });
}

void cls_PermRequest::readItem(const XmlNode& root) {
    // The values are built in locals and stored only after every read has passed, so a failure
    // part way keeps the cleared state.
    int32_t mask = CInt(requiredAttribute(root, QStringLiteral("AccessType")));
    const QString parentID = requiredAttribute(root, QStringLiteral("ParentID"));
    bool isOwner = false;
    const QString ownerID = root.attribute(QStringLiteral("OwnerID"));
    // An empty "OwnerID" skips the numeric conversion. A match makes the owner's mask full access
    // whatever "AccessType" says.
    if (!ownerID.isEmpty() && CLng(ownerID) == m_currentUser) {
        mask = permFullAccess;
        isOwner = true;
    }
    m_mask = mask;
    m_isOwner = isOwner;
    m_parentID = parentID;
    m_name = root.attribute(QStringLiteral("Name"));
}

void cls_PermRequest::readFolder(QString& parentXML) {
    XmlDocument doc;
    doc.loadXML(parentXML);
    const XmlNode top = doc.documentElement();
    // Both searches start at the parent's root and include it.
    const XmlNode file = firstElement(top, QStringLiteral("file"));
    XmlNode folder = firstElement(top, QStringLiteral("folder"));
    const QString parentAccess =
        file.isNull() ? QString() : file.attribute(QStringLiteral("ParentAccessType"));
    // The folder's mask is replaced only when the file gives a parent mask and the folder already
    // has an "AccessType" of its own.
    if (!parentAccess.isEmpty() && !folder.isNull() &&
        folder.hasAttribute(QStringLiteral("AccessType"))) {
        folder.setAttribute(QStringLiteral("AccessType"), parentAccess);
        parentXML = top.xml();
    }
    auto request = std::make_unique<cls_PermRequest>();
    request->setCurrentUser(m_currentUser);
    request->setCurrentGroup(m_currentGroup);
    // The nested request reads the parent's root element with no parent text, so it never goes a
    // level further.
    request->read(top, nullptr);
    // Without the prevail flag the nested request is discarded and the file answers from its own
    // mask.
    if (request->IsFolderPermissionPrevail())
        m_folderRequest = std::move(request);
}
