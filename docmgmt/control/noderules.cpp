/*
 * Adapts the control's context and command enabling to the rules the node updates follow. Each
 * method forwards to one of them, except the folder right, which checks the session's rights on
 * the folder's element.
 */
#include "docmgmt/control/noderules.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/permrequest.h"

bool ControlNodeRules::versionControlOn() const {
    return m_ctx.vcOn;
}

QString ControlNodeRules::GetString(const QString& key, const QString& arg) const {
    return m_ctx.GetString(key, arg);
}

// The element comes from the folder key as given. NullElement::ReadsNothing is passed along to
// hasRightOn.
bool ControlNodeRules::canCreateFolderIn(const QString& folderKey) const {
    return hasRightOn(m_ctx.folders, m_ctx.isAdmin, m_ctx.folders.GetXMlNode(folderKey),
                      &cls_PermRequest::CanCreateFolder, NullElement::ReadsNothing);
}

void ControlNodeRules::SetUIState(const QString& kind, const QString& key) {
    m_enabling.SetUIState(kind, key);
}

void ControlNodeRules::deleteCacheFile(const QString& name) {
    removeCachedFile(name);
}
