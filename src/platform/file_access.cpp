#include "platform/file_access.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/xattr.h>

namespace sonorel {
namespace {

constexpr const char* AccessListName = "system.posix_acl_access";

// What a call that fills a buffer of the size it first reports gives (the
// call with an empty buffer asks for the size), tried again while what it
// reports grows meanwhile (ERANGE); nothing when it fails.
template <class Fill>
std::optional<std::string> readSized(Fill fill)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = fill(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const ssize_t got = fill(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The value of an attribute of the file at `path` (not followed if it is a
// link), or nothing when it has none or it cannot be read.
std::optional<std::string> attributeOf(const std::string& path, const char* name)
{
    return readSized([&](char* buffer, std::size_t size) { return ::lgetxattr(path.c_str(), name, buffer, size); });
}

// The names of the attributes of the file at `path`, each ended by a zero byte.
std::string attributeNamesOf(const std::string& path)
{
    return readSized([&](char* buffer, std::size_t size) { return ::llistxattr(path.c_str(), buffer, size); })
        .value_or(std::string());
}

// Attributes that go with the access list (carried over by themselves) or
// with the old bytes: file capabilities would let new bytes run with the
// old program's privileges, and the integrity hash and signature describe
// bytes that are gone (the new ones would fail their check).
bool carriedOver(std::string_view name)
{
    return name != AccessListName && name != "system.posix_acl_default" && name != "security.capability" &&
           name != "security.ima" && name != "security.evm";
}

void copyAttributes(int fd, const std::string& oldPath)
{
    const std::string names = attributeNamesOf(oldPath);
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        const std::string name = names.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? names.size() : end + 1;
        if (name.empty() || !carriedOver(name))
            continue;
        // One the file system or this user cannot set is left out.
        if (const auto value = attributeOf(oldPath, name.c_str()))
            ::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0);
    }
}

// The stored form of an access list: a version, then entries of a tag, the
// permission bits and an id, all little-endian.
constexpr std::uint32_t AccessListVersion = 2;
constexpr std::size_t HeaderSize = 4;
constexpr std::size_t EntrySize = 8;
constexpr std::uint32_t OwningGroupTag = AccessTag::owningGroup;
constexpr std::uint32_t MaskTag = AccessTag::mask;

std::uint32_t readLittle(const std::string& bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

bool wellFormed(const std::string& list)
{
    return list.size() >= HeaderSize && (list.size() - HeaderSize) % EntrySize == 0 &&
           readLittle(list, 0, 4) == AccessListVersion;
}

// The permission bits of the first entry with the tag, or -1.
int permissionOf(const std::string& list, std::uint32_t tag)
{
    for (std::size_t at = HeaderSize; at + EntrySize <= list.size(); at += EntrySize)
        if (readLittle(list, at, 2) == tag)
            return static_cast<int>(readLittle(list, at + 2, 2) & 07);
    return -1;
}

void setPermission(std::string& list, std::uint32_t tag, int bits)
{
    for (std::size_t at = HeaderSize; at + EntrySize <= list.size(); at += EntrySize)
        if (readLittle(list, at, 2) == tag) {
            list[at + 2] = static_cast<char>(bits & 07);
            list[at + 3] = 0;
        }
}

// Removes the file's access list; 0 when it has none or its file system
// keeps none, else the errno.
int removeAccessList(int fd)
{
    if (::fremovexattr(fd, AccessListName) != 0 && errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    return 0;
}

mode_t withGroupBits(mode_t mode, int bits)
{
    return (mode & ~mode_t{070}) | (static_cast<mode_t>(bits & 07) << 3);
}

}  // namespace

std::vector<AccessListEntry> AccessListEntries(const std::string& path)
{
    const std::optional<std::string> list =
        readSized([&](char* buffer, std::size_t size) { return ::getxattr(path.c_str(), AccessListName, buffer, size); });
    std::vector<AccessListEntry> entries;
    if (!list || !wellFormed(*list))
        return entries;
    for (std::size_t at = HeaderSize; at + EntrySize <= list->size(); at += EntrySize)
        entries.push_back({readLittle(*list, at, 2), static_cast<int>(readLittle(*list, at + 2, 2) & 07),
                           readLittle(*list, at + 4, 4)});
    return entries;
}

int CarryAccessOver(int fd, const std::string& oldPath, const struct stat& old, bool groupKept)
{
    copyAttributes(fd, oldPath);

    mode_t mode = old.st_mode & 0777;
    const int otherBits = static_cast<int>(mode & 07);
    // A list the new file took from its folder's default list is not the
    // old file's: it goes first.
    if (const int fault = removeAccessList(fd); fault != 0)
        return fault;
    std::optional<std::string> list = attributeOf(oldPath, AccessListName);
    if (list && !wellFormed(*list)) {
        mode = withGroupBits(mode, 0);  // a list of unknown form: the group bits may be its mask
    } else if (list) {
        if (!groupKept)
            setPermission(*list, OwningGroupTag, otherBits);
        // The permission bits follow from the list.
        if (::fsetxattr(fd, AccessListName, list->data(), list->size(), 0) == 0)
            return 0;
        // The group bits of a file with a list are its mask, the most any
        // named user or group had; the owning group keeps what it had.
        const int owning = permissionOf(*list, OwningGroupTag);
        const int masked = permissionOf(*list, MaskTag);
        const int groupBits = owning < 0 ? 0 : (masked < 0 ? owning : owning & masked);
        mode = withGroupBits(mode, groupBits);
    } else if (!groupKept) {
        mode = withGroupBits(mode, otherBits);
    }
    if (::fchmod(fd, mode) != 0)
        return errno;
    return 0;
}

void CarryAttributesOver(int fd, const std::string& oldPath)
{
    copyAttributes(fd, oldPath);
}

int KeepToOwner(int fd)
{
    if (const int fault = removeAccessList(fd); fault != 0)
        return fault;
    return ::fchmod(fd, 0600) == 0 ? 0 : errno;
}

}  // namespace sonorel
