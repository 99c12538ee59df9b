#pragma once
// Who may do what with a file, carried from a file over to the new file
// that replaces it: the permission bits, the POSIX access list and the
// extended attributes. Nobody gains access by a replacement: what cannot
// be carried over is left out in the direction of less access.

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace sonorel {

// One entry of a POSIX access list: its tag, its permission bits (read 4,
// write 2, execute 1) and, for a named user or group, its id.
struct AccessListEntry {
    std::uint32_t tag = 0;
    int permissions = 0;
    std::uint32_t id = 0;
};
namespace AccessTag {
inline constexpr std::uint32_t owner = 0x01, namedUser = 0x02, owningGroup = 0x04, namedGroup = 0x08,
                               mask = 0x10, others = 0x20;
}

// The entries of the access list of the file or folder at `path` (a link is
// followed); none when it has no list, the list cannot be read, or its
// form is unknown.
std::vector<AccessListEntry> AccessListEntries(const std::string& path);

// Gives the open file `fd` the access of the file at `oldPath` (`old` is
// its status). `groupKept` is false when the new file could not be given
// the old file's group: its group then gets no more than others have.
// Extended attributes that cannot be set (a file system without them, a
// name this user may not set) are left out, and so are those that belong
// to the old bytes (file capabilities, integrity hashes and signatures).
// An access list that cannot be set leaves
// the owning group what it had in the list and the users and groups the
// list named nothing. 0, or the errno of a step that must not fail.
int CarryAccessOver(int fd, const std::string& oldPath, const struct stat& old, bool groupKept);

// Gives the open file `fd` the extended attributes of the file at
// `oldPath`, those CarryAccessOver carries, without its access list.
void CarryAttributesOver(int fd, const std::string& oldPath);

// Makes the open file `fd` its owner's alone: mode 0600, no access list.
// 0, or the errno of the step that failed.
int KeepToOwner(int fd);

}  // namespace sonorel
