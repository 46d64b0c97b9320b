#include "docmgmt/control/controlcontext.h"

#include "docmgmt/dialogs/permhelper.h"
#include "docmgmt/dialogs/permrequest.h"
#include "kit/cls_language.h"
#include "platform/automation/vberror.h"

QString ControlContext::GetString(const QString& key, const QString& arg) const {
    return arg.isNull() ? lang->GetString(key) : lang->GetString(key, arg);
}

bool ControlContext::hasItemRight(bool (cls_PermRequest::*right)() const) const {
    if (!permissionObject)
        raiseError(VbErr::ObjectNotSet);
    return basPermHelper::HasRight(isAdmin, permissionObject->IsOwner(),
                                   (permissionObject.get()->*right)());
}
