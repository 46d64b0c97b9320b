#pragma once

#include <QString>
#include <memory>

class FolderDocument;
class XmlNode;
class cls_PermRequest;

// The user's rights on an item of the folder document, read afresh from the document each time:
// nothing is kept between two questions.

// Loads request with the element's permissions: its own attributes and, for a file, its folder's
// attributes and the folder's first file (which may carry the folder's mask as
// "ParentAccessType"). The texts hold just these elements, not their subtrees, so examining the
// top folder of a large store costs no more than examining any other item.
void loadItemPermissions(const FolderDocument& folders, cls_PermRequest& request,
                         const XmlNode& element);

// A request of its own for the session's user and group, loaded with the rights of the item with
// that key; an empty key, or one the document lacks, loads no item's rights.
std::shared_ptr<cls_PermRequest> itemPermissions(const FolderDocument& folders,
                                                 const QString& itemKey);

// One of a request's rights (CanDelete, CanOpenFiles ...).
using ItemRight = bool (cls_PermRequest::*)() const;

// HasRight of isAdmin, the request's owner flag and its right: the test every command applies to
// the item the request has read.
bool hasRight(const cls_PermRequest& request, bool isAdmin, ItemRight right);

// What a null element stands for: an item without rights, or no item, so that the request reads
// nothing and answers from its mask with every bit set.
enum class NullElement { NoRights, ReadsNothing };

// HasRight of isAdmin and a request of its own for the session's user and group, loaded with the
// element's rights; a null element gives no right unless nullElement says it reads nothing (an
// administrator has every right).
bool hasRightOn(const FolderDocument& folders, bool isAdmin, const XmlNode& element,
                ItemRight right, NullElement nullElement = NullElement::NoRights);
