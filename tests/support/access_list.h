#pragma once
// The stored form of a POSIX access list (the "system.posix_acl_access"
// attribute), for tests that give a file one.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace sonorel::test {

struct AccessEntry {
    std::uint16_t tag;  // 0x01 owner, 0x02 a named user, 0x04 owning group, 0x08 a named group, 0x10 mask, 0x20 others
    std::uint16_t permissions;  // rwx as 4, 2, 1
    std::uint32_t id = 0xFFFFFFFF;  // the named user's or group's
};

inline std::string accessListBytes(std::initializer_list<AccessEntry> entries)
{
    std::string list = {2, 0, 0, 0};
    for (const AccessEntry& e : entries)
        for (const std::uint32_t value : {std::uint32_t{e.tag} | std::uint32_t{e.permissions} << 16, e.id})
            for (int i = 0; i < 4; ++i)
                list += static_cast<char>((value >> (8 * i)) & 0xFF);
    return list;
}

}  // namespace sonorel::test
