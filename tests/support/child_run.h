#pragma once
// Running a piece of a test in a forked child, so that a fault that would
// hang, abort or exhaust the test program costs only the child.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace sonorel::test {

enum class ChildEnd {
    passed,      // the work returned true
    failed,      // the work returned false
    crashed,     // a signal, or an exception that left the work
    overMemory,  // (AddressSanitizer builds) an allocation larger than the budget
    timedOut,    // still running at the time limit: killed
};
std::string describe(ChildEnd end);
inline void PrintTo(ChildEnd end, std::ostream* out)
{
    *out << describe(end);
}

// Runs `work` in a forked child, killed when it runs longer than `limit`.
ChildEnd runInChild(const std::function<bool()>& work, std::chrono::milliseconds limit);

// The same with a memory budget: the child may take at most `budget` bytes
// more than the test program holds. Outside AddressSanitizer builds by an
// address-space limit (an allocation beyond it fails as it would on a machine
// with strict overcommit); AddressSanitizer reserves terabytes of address
// space, so there every allocation is watched instead and one larger than
// the budget ends the run as overMemory. Both catch a buffer sized for a cap
// rather than for the file.
ChildEnd runInChildWithinMemory(const std::function<bool()>& work, std::uint64_t budget,
                                std::chrono::milliseconds limit);

// The same, the test following the child system call by system call:
// `look` runs in the test before the child's first call and after each
// one, while the child stands still, so that it sees every state the child
// leaves on the disk, however briefly. `traced` is set false (and the work
// runs untraced) where the system lets no process be traced.
ChildEnd runInTracedChild(const std::function<bool()>& work, const std::function<void()>& look,
                          std::chrono::milliseconds limit, bool& traced);

// True in AddressSanitizer builds (where a failed allocation ends the
// program instead of throwing).
bool builtWithAddressSanitizer();

}  // namespace sonorel::test
