#pragma once

#include <cstdint>

// The viewer control's identity, dispatch identifiers and event numbers, as its hosts have
// always bound them. Hosts here bind by member name (Q_PROPERTY, Q_INVOKABLE, signals) or
// through IViewerControl; the table is kept as the record of the interface.
namespace ViewerDispids {

struct Member {
    const char* name;
    int32_t dispid;
};

inline constexpr char kProgID[] = "Viewer.ViewerCtrl";
inline constexpr char kClassId[] = "{CEB6C1AD-4E20-41D7-9585-5E58E1BB4765}";
inline constexpr char kLibraryId[] = "{DF380F67-6916-47E8-B21B-F2E429A5543D}"; // version 2.0
inline constexpr char kInterfaceId[] = "{A5700753-81C4-4DE6-8B1E-DE6E3D1BC2F5}";
inline constexpr char kEventsId[] = "{636A83DA-6594-474D-B526-0782709D47B7}";

// Members of _ViewerCtrl in slot order (a property's get and put share one identifier).
inline constexpr Member kMembers[] = {
    {"LanguageObject", int32_t(0x6803000F)},
    {"XMLXrefs", int32_t(0x6803000E)},
    {"NeedToSave", int32_t(0x6803000D)},
    {"NeedToWait", int32_t(0x6803000C)},
    {"CurrentContactID", int32_t(0x6803000B)},
    {"CurrentUserName", int32_t(0x6803000A)},
    {"CanRedline", int32_t(0x68030009)},
    {"FileName", int32_t(0x68030008)},
    {"Number", int32_t(0x68030007)},
    {"Title", int32_t(0x68030006)},
    {"Description", int32_t(0x68030005)},
    {"ParentFolder", int32_t(0x68030004)},
    {"Size", int32_t(0x68030003)},
    {"FileType", int32_t(0x68030002)},
    {"UploadDate", int32_t(0x68030001)},
    {"UploadUser", int32_t(0x68030000)},
    {"LoadImage", int32_t(0x60030010)},
    {"SaveRedlines", int32_t(0x60030011)},
    {"LoadRedlines", int32_t(0x60030012)},
    {"UpdateClientRedlines", int32_t(0x60030048)},
    {"CloseFile", int32_t(0x60030075)},
};

inline constexpr Member kEvents[] = {
    {"SendRedlinesToServer", 1},
    {"DeleteRedlines", 2},
    {"RaiseError", 3},
    {"ResizeWindow", 4},
};

} // namespace ViewerDispids
