// Version control: the switch, the version-control toolbar and columns, and their enabling.
#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/menus.h"

void DossaroCtrl::InitVC() {}

void DossaroCtrl::SetVCUI(int16_t, const QString&) {
    m_views.menus.item(QStringLiteral("mnuRootViewDeleted")).setVisible(m_vcOn);
    m_views.menus.item(QStringLiteral("mnuVCViewDeleted")).setVisible(m_vcOn);
}
