// The item examined last and its rights.
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/controlcontext.h"

#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "platform/automation/vberror.h"

// After the first success the request is kept, and later calls return at once even if the
// session's user or group has changed since.
void ExaminedItem::ensure() {
    if (m_request)
        return;
    m_ctx.page.trap(QStringLiteral(" InitPermClass "), [&] {
        auto request = std::make_shared<cls_PermRequest>();
        request->setCurrentUser(m_ctx.folders.session().CurrentUserID);
        request->setCurrentGroup(m_ctx.folders.session().CurrentGroupID);
        // Set only as the body's last step, so an error leaves the request null and the next call
        // tries again.
        m_request = request;
    });
}

void ExaminedItem::load(const XmlNode& element) {
    if (!m_request)
        raiseError(VbErr::ObjectNotSet);
    loadItemPermissions(m_ctx.folders, *m_request, element);
}

bool ExaminedItem::hasRight(ItemRight right) const {
    if (!m_request)
        raiseError(VbErr::ObjectNotSet);
    return ::hasRight(*m_request, m_ctx.isAdmin, right);
}

bool ExaminedItem::hasRightOrAdmin(ItemRight right) const {
    // The owner flag and the right are passed as false, so the answer comes from IsAdmin alone.
    if (!m_request)
        return basPermHelper::HasRight(m_ctx.isAdmin, false, false);
    return hasRight(right);
}
