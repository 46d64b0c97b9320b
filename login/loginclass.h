#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>

class VnWebSiteLogin;

// Identity and dispatch table of the login control's class, as its pages know them.
namespace LoginClass {

inline constexpr char kProgID[] = "zorJqLc7.VnWebSiteLogin";
inline constexpr char kClassID[] = "9397BA91-4F75-4ABA-B3EA-D9A354465FF8"; // without braces
inline constexpr char kTypeLibID[] = "{A17ADCC7-38A5-43CD-A7D6-0B9F1147819E}";
inline constexpr char kInterfaceID[] = "{907098A0-C107-4001-BCAE-49F1EA612D21}";
inline constexpr char kEventInterfaceID[] = "{170E2965-936C-4B57-A194-62EA11FA9BAE}";

struct Member {
    const char* name;
    int32_t dispid;
};

// The put-only properties of _VnWebSiteLogin, in slot order.
inline constexpr Member kProperties[] = {
    {"SessionID", 0x68030007},    {"ControlClassID", 0x68030006}, {"ServerURL", 0x68030005},
    {"FontCharSet", 0x68030004},  {"HeaderText", 0x68030003},     {"UsernameText", 0x68030002},
    {"PasswordText", 0x68030001}, {"ButtonText", 0x68030000},
};
// The one event of __VnWebSiteLogin.
inline constexpr Member kConnectEvent = {"Connect", 1};

// The property's dispatch identifier (name compared without regard to case), or 0 when the
// interface has no such property.
int32_t propertyDispid(QStringView name);

// Puts a property by dispatch identifier, as a late-bound page does. False when there is no such
// property or the put fails.
bool putProperty(VnWebSiteLogin& control, int32_t dispid, const QVariant& value);

} // namespace LoginClass
