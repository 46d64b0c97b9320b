#pragma once

#include <QString>
#include <cstdint>
#include <span>

// The dispatch identifiers of the control's host interface, in the order of the interface's
// slots, so that a host bridge can call a member by number. Properties are 0x68030000 plus their
// slot, methods 0x60030000 plus theirs. The event SendDataToServer is DISPID 1 of the source
// interface.
struct HostMember {
    enum Kind { Property, Method };
    const char* name;
    Kind kind;
    int32_t dispid;
};

std::span<const HostMember> hostMembers();

// 0 for a name that is not a member; the lookup is exact.
int32_t dispidOf(const QString& name);
// nullptr for an unknown identifier.
const HostMember* hostMemberOf(int32_t dispid);

constexpr int32_t kSendDataToServerDispid = 1;
