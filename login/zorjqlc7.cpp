// The login control's library: creates the control for a page that names its class by ProgID or
// by class identifier (with or without braces, any letter case).

#include "login/loginclass.h"
#include "login/vnwebsitelogin.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT QWidget* zorJqLc7_CreateControl(const char* classNameOrId,
                                                         QWidget* parent) {
    QString name = QString::fromUtf8(classNameOrId);
    if (name.startsWith(QLatin1Char('{')) && name.endsWith(QLatin1Char('}')))
        name = name.mid(1, name.size() - 2);
    if (name.compare(QLatin1String(LoginClass::kProgID), Qt::CaseInsensitive) != 0 &&
        name.compare(QLatin1String(LoginClass::kClassID), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new VnWebSiteLogin(parent);
}
