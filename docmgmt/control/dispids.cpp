/*
 * Holds the host interface's fixed member table and looks members up in both directions by a
 * linear scan over it. dispidOf matches a name and hostMemberOf matches an identifier. Each
 * returns the first matching entry, and hostMemberOf's pointer points into the static table, so it
 * stays valid for the whole program.
 */
#include "docmgmt/control/dispids.h"

namespace {

// Property slots run from 0x11 down to 0x00 in the table. For example, ProxyUser is 0x68030000 +
// 0x11 = 0x68030011.
constexpr int32_t P = 0x68030000;
// A separate base keeps methods apart from properties. For example, USERNAME is 0x60030012, while
// a property at the same slot would be 0x68030012.
constexpr int32_t M = 0x60030000;
using K = HostMember::Kind;

// Every name and every identifier appears once, so each lookup finds at most one entry.
constexpr HostMember kMembers[] = {
    {"ProxyUser", K::Property, P + 0x11},
    {"ProxyPassword", K::Property, P + 0x10},
    {"PermissionObject", K::Property, P + 0x0F},
    {"USERNAME", K::Method, M + 0x12},
    {"IsAdmin", K::Property, P + 0x0E},
    {"VCState", K::Property, P + 0x0D},
    {"RecoverFileError", K::Method, M + 0x37},
    {"SetNextNumber", K::Method, M + 0x55},
    {"CloseTessorViewer", K::Method, M + 0x59},
    {"OpenTessorViewer", K::Method, M + 0x5A},
    {"mViewerForm_DeleteRedlines", K::Method, M + 0x5B},
    {"mViewerForm_RaiseError", K::Method, M + 0x5C},
    {"mViewerForm_SendRedlinesToServer", K::Method, M + 0x5D},
    {"SetLanguageStrings", K::Method, M + 0x74},
    {"CurrentXML", K::Property, P + 0x0C},
    {"modalViewer", K::Property, P + 0x0B},
    {"xml", K::Property, P + 0x0A},
    {"xmlSubTree", K::Property, P + 0x09},
    {"XMLUserList", K::Property, P + 0x08},
    {"XMLLanguage", K::Property, P + 0x07},
    {"ServerPath", K::Property, P + 0x06},
    {"Width", K::Property, P + 0x05},
    {"CanSubscribe", K::Property, P + 0x04},
    {"Height", K::Property, P + 0x03},
    {"XMLLinkedFiles", K::Property, P + 0x02},
    {"OpenWithTessorViewer", K::Method, M + 0x8C},
    {"OpenFileInTessorViewer", K::Method, M + 0x9B},
    {"UpdateClientRedlines", K::Method, M + 0x9C},
    {"SetXMLPermissions", K::Method, M + 0xA0},
    {"ShowProperties", K::Method, M + 0xA3},
    {"AddNewFolder", K::Method, M + 0xA7},
    {"CompleteFileDownload", K::Method, M + 0xA9},
    {"DeleteNodesFromUI", K::Method, M + 0xAB},
    {"DeleteFiles", K::Method, M + 0xAC},
    {"AddThumbnail", K::Method, M + 0xAF},
    {"AddFile", K::Method, M + 0xB1},
    {"GetNextNewFile", K::Method, M + 0xB2},
    {"AddFiles", K::Method, M + 0xB3},
    {"LoadListView", K::Method, M + 0xB5},
    {"QuickSortNodes", K::Method, M + 0xB6},
    {"ErrorOnServer", K::Property, P + 0x01},
    {"UploadedFiles", K::Property, P + 0x00},
    {"UpdateOnCheckOut", K::Method, M + 0xCF},
    {"CompletePaste", K::Method, M + 0xD0},
    {"ProcessDataFromServer", K::Method, M + 0xD4},
    {"DisplayHistory", K::Method, M + 0xD9},
    {"DisplayDeletedFiles", K::Method, M + 0xDA},
    {"ShowDeletedItems", K::Method, M + 0xDE},
    {"RefreshAfterRecover", K::Method, M + 0xDF},
    {"ReplaceNode", K::Method, M + 0xE0},
    {"SetFilesToDisplay", K::Method, M + 0xE1},
    {"GetDataForHistoryFile", K::Method, M + 0xE3},
    {"GetHwndFromXMLStr", K::Method, M + 0xE6},
};

} // namespace

std::span<const HostMember> hostMembers() {
    // The span views the static array in place, without copying it.
    return kMembers;
}

int32_t dispidOf(const QString& name) {
    // The comparison is case-sensitive: "USERNAME" gives 0x60030012, while "username" gives 0.
    for (const HostMember& m : kMembers)
        if (name == QLatin1String(m.name))
            return m.dispid;
    // No entry has the identifier 0, because every entry adds a nonzero base.
    return 0;
}

const HostMember* hostMemberOf(int32_t dispid) {
    // kSendDataToServerDispid (1) is not in this table, so looking it up here gives nullptr.
    for (const HostMember& m : kMembers)
        if (m.dispid == dispid)
            return &m;
    return nullptr;
}
