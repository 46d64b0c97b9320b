#include "docmgmt/control/controlcontext.h"

#include "docmgmt/control/commandenabling.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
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

bool ControlContext::hasItemRight(bool (cls_PermRequest::*right)() const) const {
    if (!permissionObject)
        raiseError(VbErr::ObjectNotSet);
    return basPermHelper::HasRight(isAdmin, permissionObject->IsOwner(),
                                   (permissionObject.get()->*right)());
}

namespace {

using PermRight = bool (cls_PermRequest::*)() const;

PermRight rightOf(FolderRight right) {
    switch (right) {
    case FolderRight::CanListContents:
        return &cls_PermRequest::CanListContents;
    case FolderRight::CanCreateFolder:
        return &cls_PermRequest::CanCreateFolder;
    case FolderRight::HasPermission:
        break;
    }
    return &cls_PermRequest::HasPermission;
}

} // namespace

bool ControlContext::hasFolderRight(FolderRight right) const {
    if (!permissionObject)
        return basPermHelper::HasRight(isAdmin, false, false);
    return hasItemRight(rightOf(right));
}

void ControlContext::ensurePermissionObject() {
    if (permissionObject)
        return;
    page.trap(QStringLiteral(" InitPermClass "), [&] {
        auto request = std::make_shared<cls_PermRequest>();
        request->setCurrentUser(folders.session().CurrentUserID);
        request->setCurrentGroup(folders.session().CurrentGroupID);
        permissionObject = request;
    });
}
