/*
 * Maps the login control's property names to dispatch identifiers and routes a put by identifier
 * to the matching VnWebSiteLogin setter. A late-bound caller first looks the name up with
 * propertyDispid, then hands the identifier to putProperty.
 */
#include "login/loginclass.h"

#include "login/vnwebsitelogin.h"

namespace LoginClass {

int32_t propertyDispid(QStringView name) {
    // Linear scan of kProperties; for example "serverurl" matches "ServerURL" and gives
    // 0x68030005.
    for (const Member& member : kProperties)
        if (name.compare(QLatin1String(member.name), Qt::CaseInsensitive) == 0)
            return member.dispid;
    // No entry in kProperties has identifier 0, so 0 reliably means unknown, and putProperty turns
    // it into false through its default case.
    return 0;
}

bool putProperty(VnWebSiteLogin& control, int32_t dispid, const QVariant& value) {
    switch (dispid) {
    case 0x68030007:
        control.setSessionID(value.toString());
        return true;
    case 0x68030006:
        control.setControlClassID(value.toString());
        return true;
    case 0x68030005:
        control.setServerURL(value.toString());
        return true;
    case 0x68030004:
        // The only put that can fail; the setter reports whether the value converted.
        return control.setFontCharSet(value);
    case 0x68030003:
        control.setHeaderText(value.toString());
        return true;
    case 0x68030002:
        control.setUsernameText(value.toString());
        return true;
    case 0x68030001:
        control.setPasswordText(value.toString());
        return true;
    case 0x68030000:
        control.setButtonText(value.toString());
        return true;
    default:
        return false;
    }
}

} // namespace LoginClass
