#pragma once
// Another user, for tests run as the superuser (as CI runs them): the user
// nobody, whom a forked child becomes for good.

#include <string>
#include <sys/types.h>

namespace sonorel::test {

inline constexpr uid_t Nobody = 65534;
inline constexpr gid_t NoGroup = 65534;

// Gives up the superuser's rights for good, as the user nobody: in a child.
bool becomeNobody();
// The same, nobody being a member of the group `group` as well, as the
// system has it (whatever the user database lists); 0 for none.
bool becomeNobodyAlsoIn(gid_t group);

// A group of the user database other than the superuser's that lists no
// member and is no user's primary group (such as "tty"); 0 when there is none.
gid_t groupWithoutMembers();

// The user nobody makes a symbolic link at `at` with the text `text` (in a
// child); a failed test where it cannot.
void makeLinkAsNobody(const std::string& text, const std::string& at);

}  // namespace sonorel::test
