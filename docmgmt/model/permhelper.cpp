/*
 * Holds the rights test, key building from folder XML ids, mapping of right names to mask bits,
 * and the required-attribute read. The helpers share no state; each reads its arguments and
 * returns a value or raises.
 */
#include "docmgmt/model/permhelper.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"

#include <array>
#include <utility>

namespace basPermHelper {

bool HasRight(bool bIsAdmin, bool bIsOwner, const QVariant& right) {
    // Short-circuit keeps CBool from running for admins or owners, so a bad right text raises only
    // for others.
    return bIsAdmin || bIsOwner || CBool(right);
}

QString MakeKey(const QVariant& id, const QString& nodeName) {
    QString idText;
    // An empty or null variant leaves the id empty, so MakeKey(QVariant(), "file") gives "FI".
    switch (id.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        break;
    case QMetaType::QString:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        idText = id.toString();
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        // Floating ids take CStr's text rather than QVariant's own.
        idText = CStr(id.toDouble());
        break;
    default:
        // Lists, maps and objects have no text form.
        return QString();
    }
    // Only the node name is upper-cased, so "File" and "FILE" both give "FI".
    const QString prefix =
        nodeName.toUpper() == QLatin1String("FILE") ? QStringLiteral("FI") : QStringLiteral("ID");
    return prefix + idText;
}

int32_t PermissionFromName(const QString& name) {
    static const std::array<std::pair<const char*, int32_t>, 14> names{{
        {"permnone", permNone},
        {"permReadPermissions", permReadPermissions},
        {"permList", permList},
        {"permDownload", permDownload},
        {"permOpen", permOpen},
        {"permRedline", permRedline},
        {"permUpload", permUpload},
        {"permDelete", permDelete},
        {"permChangePermissions", permChangePermissions},
        {"permVCCheckOut", permVCCheckOut},
        {"permVCCheckIn", permVCCheckIn},
        {"permVCHistory", permVCHistory},
        {"permCreateFolder", permCreateFolder},
        {"permFolderPermissionPrevail", permFolderPermissionPrevail},
    }};
    // Scans the fourteen pairs with an exact, case-sensitive compare, so "PermList" gives -1.
    for (const auto& [text, value] : names) {
        if (name == QLatin1String(text))
            return value;
    }
    return -1;
}

} // namespace basPermHelper

QString requiredAttribute(const XmlNode& element, const QString& name) {
    if (element.isNull())
        raiseError(VbErr::ObjectNotSet);
    if (!element.hasAttribute(name))
        raiseError(94, QStringLiteral("Invalid use of Null"));
    return element.attribute(name);
}
