#pragma once
// Shared test set-up: every test starts from a clean process state, with the
// per-user data directory pointed at a fresh temporary folder.

#include <string>

namespace sonorel::test {

// Path of a fixture file in tests/data.
std::string dataPath(const std::string& name);
// A folder in the build tree for files tests write to look at (pictures, sound).
std::string outputPath(const std::string& name);
// The temporary per-user data directory of the current test.
std::string homePath();

}  // namespace sonorel::test
