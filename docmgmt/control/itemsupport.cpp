/*
 * Holds the delete-right test and the refusal box shared by the rename, the delete and the cut and
 * paste. Both read only the control context (its folder document, admin flag and language strings)
 * and keep no state of their own.
 */
#include "docmgmt/control/itemsupport.h"

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/permrequest.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/msgbox.h"
#include "platform/xml/xmldom.h"

bool deleteRightOn(const ControlContext& ctx, const XmlNode& element) {
    // An administrator gets true here without any lookup of the element in the folder document.
    if (ctx.isAdmin)
        return true; // the administrator stands in for every right
    return hasRightOn(ctx.folders, ctx.isAdmin, element, &cls_PermRequest::CanDelete,
                      NullElement::ReadsNothing);
}

void refusePermission(const ControlContext& ctx, const QString& specificKey, const QString& name) {
    // The message is the key's text for the name, a full stop, a blank line, then the
    // access-denied text.
    MsgBox(ctx.GetString(specificKey, name) + QStringLiteral(".") + vbCrLf + vbCrLf +
               ctx.GetString(QStringLiteral("DM.AccDeny")),
           MsgBoxStyle::vbCritical, ctx.GetString(QStringLiteral("DM.PermDen")));
}
