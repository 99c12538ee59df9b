#include "other_user.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include "child_run.h"

namespace sonorel::test {

bool becomeNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(NoGroup, NoGroup, NoGroup) == 0 &&
           ::setresuid(Nobody, Nobody, Nobody) == 0;
}

void makeLinkAsNobody(const std::string& text, const std::string& at)
{
    ASSERT_EQ(runInChild([&] { return becomeNobody() && ::symlink(text.c_str(), at.c_str()) == 0; },
                         std::chrono::seconds(20)),
              ChildEnd::passed)
        << at;
}

}  // namespace sonorel::test
