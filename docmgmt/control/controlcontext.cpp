#include "docmgmt/control/controlcontext.h"

#include "docmgmt/control/commandenabling.h"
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

namespace {

bool rightOf(const cls_PermRequest& request, FolderRight right) {
    switch (right) {
    case FolderRight::CanListContents:
        return request.CanListContents();
    case FolderRight::CanCreateFolder:
        return request.CanCreateFolder();
    case FolderRight::HasPermission:
        break;
    }
    return request.HasPermission();
}

} // namespace

bool ControlContext::hasFolderRight(FolderRight right) const {
    if (!permissionObject)
        return basPermHelper::HasRight(isAdmin, false, false);
    return basPermHelper::HasRight(isAdmin, permissionObject->IsOwner(),
                                   rightOf(*permissionObject, right));
}

bool ControlContext::hasRightOn(const QString& key, FolderRight right) const {
    cls_PermRequest request;
    request.setCurrentUser(folders.session().CurrentUserID);
    request.setCurrentGroup(folders.session().CurrentGroupID);
    if (const XmlNode item = folders.GetXMlNode(key); !item.isNull())
        CommandEnabling::loadPermissions(folders, request, item);
    return basPermHelper::HasRight(isAdmin, request.IsOwner(), rightOf(request, right));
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
