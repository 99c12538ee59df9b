#pragma once
// Shared test set-up: every test starts from a clean process state, with the
// per-user data directory pointed at a fresh temporary folder.

#include <string>
#include <vector>

namespace sonorel::test {

// Path of a fixture file in tests/data.
std::string dataPath(const std::string& name);
// A folder in the build tree for files tests write to look at (pictures, sound).
std::string outputPath(const std::string& name);
// The temporary per-user data directory of the current test.
std::string homePath();

// Checks run at the end of every test, before the state is reset: each
// returns "" or what is wrong, which ends the program with that message.
using EndOfTestCheck = std::string (*)();
std::vector<EndOfTestCheck>& endOfTestChecks();

}  // namespace sonorel::test
