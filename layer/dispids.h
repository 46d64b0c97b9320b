#pragma once

#include <cstdint>

// The layer's dispatch identifiers and event numbers, as its hosts have always bound them. The
// viewer reaches the layer through IRedlineLayer; the table is kept for the record and for
// hosts that bind by number.
namespace ScrivelDispids {

struct Member {
    const char* name;
    int32_t dispid;
};

inline constexpr char kProgID[] = "Scrivel.ScrivelCtrl";
inline constexpr char kLibraryId[] = "{43A551F5-4BB4-4445-B58D-F8513E08D296}"; // version 2.0
inline constexpr char kClassId[] = "{5AA75508-3223-4868-B8AC-331B09D532F2}";
inline constexpr char kInterfaceId[] = "{C9C75AEB-50BD-4C27-B8CA-A23A2C6BC8CE}";
inline constexpr char kEventsId[] = "{0D6989A4-9DCB-44DF-A69E-43979973ED60}";

// Members of _ScrivelCtrl in vtable order; properties are get and put under one identifier.
// No member has 0x6003000B.
inline constexpr Member kMembers[] = {
    {"XDown", int32_t(0x68030007)},
    {"YDown", int32_t(0x68030006)},
    {"X", int32_t(0x68030005)},
    {"Y", int32_t(0x68030004)},
    {"Button", int32_t(0x68030003)},
    {"LineWidth", int32_t(0x68030002)},
    {"LineColour", int32_t(0x68030001)},
    {"LineStyle", int32_t(0x68030000)},
    {"RedLine", int32_t(0x60030008)},
    {"SetTraceLine", int32_t(0x60030009)},
    {"SetTraceArrow", int32_t(0x6003000A)},
    {"SetTraceRect", int32_t(0x6003000C)},
    {"SetTraceOval", int32_t(0x6003000D)},
    {"SetTraceRoundRect", int32_t(0x6003000E)},
    {"ClearLines", int32_t(0x6003000F)},
};

// Events of __ScrivelCtrl.
inline constexpr Member kEvents[] = {
    {"MouseDown", 1}, {"MouseMove", 2}, {"MouseUp", 3}, {"Click", 4},
    {"DblClick", 5},  {"Paint", 6},     {"KeyDown", 7}, {"RaiseError", 8},
};

} // namespace ScrivelDispids
