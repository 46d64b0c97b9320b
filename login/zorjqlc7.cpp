/*
 * Creates the login control for a name that matches its ProgID or class identifier, compared
 * without letter case after one pair of enclosing braces is removed; any other name returns null.
 */
#include "login/zorjqlc7.h"

#include "login/loginclass.h"
#include "login/vnwebsitelogin.h"

extern "C" QWidget* zorJqLc7_CreateControl(const char* classNameOrId, QWidget* parent) {
    QString name = QString::fromUtf8(classNameOrId);
    if (name.startsWith(QLatin1Char('{')) && name.endsWith(QLatin1Char('}')))
        name = name.mid(1, name.size() - 2);
    if (name.compare(QLatin1String(LoginClass::kProgID), Qt::CaseInsensitive) != 0 &&
        name.compare(QLatin1String(LoginClass::kClassID), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new VnWebSiteLogin(parent);
}
