/*
 * Helpers that drop superuser rights to the user nobody, find a group that no user belongs to, and
 * make a symbolic link as nobody in a child.
 */
#include "other_user.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <set>
#include <unistd.h>

#include "child_run.h"

namespace sonorel::test {

bool becomeNobody()
{
    return becomeNobodyAlsoIn(0);
}

bool becomeNobodyAlsoIn(gid_t group)
{
    // The groups are set first, then the group ids, then the user ids: once the uid is no longer
    // 0, the other calls would be refused.
    const int groups = group != 0 ? ::setgroups(1, &group) : ::setgroups(0, nullptr);
    return groups == 0 && ::setresgid(NoGroup, NoGroup, NoGroup) == 0 && ::setresuid(Nobody, Nobody, Nobody) == 0;
}

gid_t groupWithoutMembers()
{
    std::set<gid_t> primary;
    ::setpwent();
    while (const passwd* user = ::getpwent())
        primary.insert(user->pw_gid);
    ::endpwent();
    gid_t found = 0;
    ::setgrent();
    while (const group* g = ::getgrent()) {
        // A group is skipped if it is gid 0, lists any member, or is some user's primary group.
        if (g->gr_gid != 0 && (!g->gr_mem || !*g->gr_mem) && !primary.count(g->gr_gid)) {
            found = g->gr_gid;
            break;
        }
    }
    ::endgrent();
    return found;
}

void makeLinkAsNobody(const std::string& text, const std::string& at)
{
    // The work passes only if both the drop of rights and the symlink call succeed.
    ASSERT_EQ(runInChild([&] { return becomeNobody() && ::symlink(text.c_str(), at.c_str()) == 0; },
                         std::chrono::seconds(20)),
              ChildEnd::passed)
        << at;
}

}  // namespace sonorel::test
