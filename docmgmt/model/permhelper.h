#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

class XmlNode;

// The rights of the access mask. Every folder and file element of the folder XML carries the
// current user's rights on it in "AccessType" as a sum of these bits.
enum PermissionBits : int32_t {
    permNone = 0,
    permReadPermissions = 1,
    permList = 2,
    permDownload = 4,
    permOpen = 8,
    permRedline = 16,
    permUpload = 32,
    permDelete = 64,
    permChangePermissions = 128,
    permVCCheckOut = 256,
    permVCCheckIn = 512,
    permVCHistory = 1024,
    permCreateFolder = 2048,
    // Set on a folder: the folder's rights govern the files in it.
    permFolderPermissionPrevail = 8192,
};

// The twelve rights together.
constexpr int32_t permFullAccess = 4095;
// Full access on a folder whose rights prevail.
constexpr int32_t permFullAccessPrevail = permFullAccess | permFolderPermissionPrevail;

namespace basPermHelper {

// The test every command applies: administrators and owners pass, anybody else needs the
// right. The right is converted only when neither flag is set; a text that is no Boolean
// raises type mismatch (13) to the caller.
bool HasRight(bool bIsAdmin, bool bIsOwner, const QVariant& right);

// The tree and list key of a folder XML element: "FI" and the id for a node named "file" in
// any case, "ID" and the id for anything else. An id that has no text form gives "".
QString MakeKey(const QVariant& id, const QString& nodeName);

// The bit of a right's name ("permList" gives 2), 0 for "permnone", -1 for any other text;
// the names are compared exactly.
int32_t PermissionFromName(const QString& name);

} // namespace basPermHelper

// The attribute's text for the readers of the permission documents; a missing attribute
// raises "Invalid use of Null" (94), a missing element "Object variable not set" (91).
QString requiredAttribute(const XmlNode& element, const QString& name);
