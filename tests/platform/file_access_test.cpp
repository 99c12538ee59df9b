// What a new file takes over from the file it replaces where its file
// system cannot keep an access list: never more access than the old file
// gave.

#include "platform/file_access.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "support/access_list.h"
#include "support/child_run.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// A folder of a file system without access lists (ramfs), in a mount
// namespace of the child's own; empty when none can be made here.
std::string folderWithoutAccessLists()
{
    const std::string folder = test::homePath() + "/plain";
    if ((::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", folder.c_str(), "ramfs", 0, nullptr) != 0)
        return {};
    return folder;
}

TEST(FileAccess, AListThatCannotBeSetLeavesTheOwningGroupWhatItHadAndNamedUsersNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can mount a file system";
    const auto canMount = test::runInChild([] { return !folderWithoutAccessLists().empty(); },
                                           std::chrono::seconds(20));
    if (canMount != test::ChildEnd::passed)
        GTEST_SKIP() << "no file system without access lists can be mounted here";

    struct Case {
        int owningGroup;  // the list's group:: bits
        int mask;         // its mask (the old file's group bits)
        bool groupKept;
        mode_t expected;  // the new file's permission bits
    };
    const Case cases[] = {
        {0, 4, true, 0600},   // only the named user could read: now nobody but the owner
        {4, 6, true, 0640},   // the group read, the named user wrote too: the group reads
        {6, 4, true, 0640},   // the mask limited the group to reading
        {4, 4, false, 0600},  // the group went to the saver's own: it gets what others had
    };
    const std::string old = test::homePath() + "/old.mjp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_EQ(::close(::open(old.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600)), 0);
        const std::string list = test::accessListBytes(
            {{0x01, 6}, {0x02, 6, 65534}, {0x04, static_cast<std::uint16_t>(c.owningGroup)},
             {0x10, static_cast<std::uint16_t>(c.mask)}, {0x20, 0}});
        ASSERT_EQ(::setxattr(old.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
        struct stat status{};
        ASSERT_EQ(::stat(old.c_str(), &status), 0);
        const auto end = test::runInChild(
            [&] {
                const std::string folder = folderWithoutAccessLists();
                const int fd = ::open((folder + "/new.mjp").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
                struct stat made{};
                return !folder.empty() && fd >= 0 && CarryAccessOver(fd, old, status, c.groupKept) == 0 &&
                       ::fstat(fd, &made) == 0 && (made.st_mode & 0777) == c.expected;
            },
            std::chrono::seconds(20));
        EXPECT_EQ(end, test::ChildEnd::passed);
        ASSERT_EQ(::unlink(old.c_str()), 0);
        ASSERT_EQ(::rmdir((test::homePath() + "/plain").c_str()), 0);
    }
}

}  // namespace
}  // namespace sonorel
