// The user's rights on an item, asked of the rights model over the folder document.
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/folderdocument.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "platform/xml/xmldom.h"

namespace {

// The first "file" element below a folder, in document order.
XmlNode firstFileBelow(const XmlNode& folder) {
    // Walks the folder's descendants depth first, testing each element before its children. A file
    // element is returned without looking inside it, and a nested file is found only when no
    // earlier element in document order is a file.
    XmlNode n = folder.firstChildElement();
    while (!n.isNull()) {
        if (n.nodeName() == QLatin1String("file"))
            return n;
        if (XmlNode child = n.firstChildElement(); !child.isNull()) {
            n = child;
            continue;
        }
        // Climbs out of finished subtrees until an ancestor has a next sibling. Stopping at the
        // folder's direct children keeps the walk inside the folder, and a direct child without a
        // next sibling ends the walk with a null node.
        while (!n.isNull() && n.nextSiblingElement().isNull() && !(n.parentNode() == folder))
            n = n.parentNode();
        n = n.isNull() ? XmlNode() : n.nextSiblingElement();
    }
    return XmlNode();
}

} // namespace

void loadItemPermissions(const FolderDocument& folders, cls_PermRequest& request,
                         const XmlNode& element) {
    // The copies live in a document of their own, so the folder document itself is not changed by
    // them.
    XmlDocument scratch;
    QString parent;
    // Only a file gets a parent text; a folder or a null element leaves parent empty.
    if (element.nodeName() == QLatin1String("file")) {
        const XmlNode folder = folders.GetXMlNode(
            ItemKey::folder(element.attribute(QStringLiteral("ParentID"))), ItemType::Folder);
        if (!folder.isNull()) {
            // The folder copy is shallow and then gets one child appended, so parent's text is the
            // folder element holding exactly its first file.
            XmlNode copy = scratch.importNode(folder, false);
            if (const XmlNode first = firstFileBelow(folder); !first.isNull())
                copy.appendChild(scratch.importNode(first, false));
            parent = copy.xml();
        }
    }
    request.SetItemPermissions(scratch.importNode(element, false).xml(), parent);
}

bool hasRight(const cls_PermRequest& request, bool isAdmin, ItemRight right) {
    // right is a member pointer, so, for example, &cls_PermRequest::CanDelete is called on request
    // here.
    return basPermHelper::HasRight(isAdmin, request.IsOwner(), (request.*right)());
}

bool hasRightOn(const FolderDocument& folders, bool isAdmin, const XmlNode& element,
                ItemRight right, NullElement nullElement) {
    cls_PermRequest request;
    request.setCurrentUser(folders.session().CurrentUserID);
    request.setCurrentGroup(folders.session().CurrentGroupID);
    // With NoRights a null element still goes through loadItemPermissions. With ReadsNothing the
    // request is left unloaded.
    if (!element.isNull() || nullElement == NullElement::NoRights)
        loadItemPermissions(folders, request, element);
    return hasRight(request, isAdmin, right);
}

std::shared_ptr<cls_PermRequest> itemPermissions(const FolderDocument& folders,
                                                 const QString& itemKey) {
    auto request = std::make_shared<cls_PermRequest>();
    request->setCurrentUser(folders.session().CurrentUserID);
    request->setCurrentGroup(folders.session().CurrentGroupID);
    const XmlNode element = itemKey.isEmpty() ? XmlNode() : folders.GetXMlNode(itemKey);
    // No element loads the request with empty texts rather than leaving it unloaded.
    if (element.isNull()) {
        QString noParent;
        request->SetItemPermissions(QString(), noParent);
    } else {
        loadItemPermissions(folders, *request, element);
    }
    return request;
}
