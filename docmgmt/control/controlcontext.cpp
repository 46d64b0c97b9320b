/*
 * Fetches the shared services' dialog factory, raising CantCreate when none is set, and looks up
 * texts through the language object.
 */
#include "docmgmt/control/controlcontext.h"

#include "kit/cls_language.h"
#include "platform/automation/vberror.h"

IDialogFactory& ControlContext::dialogs() const {
    if (!services.dialogs)
        raiseError(VbErr::CantCreate);
    return *services.dialogs;
}

QString ControlContext::GetString(const QString& key, const QString& arg) const {
    return arg.isNull() ? lang->GetString(key) : lang->GetString(key, arg);
}
