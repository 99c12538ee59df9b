#pragma once
// The random edit storm: a seeded sequence of editing actions through the
// program's own entry points (placing, erasing, double-click erase, curves,
// block copy, paste and delete, column shifts, voice-count conversion, key
// and metre changes, undo and redo, save and reopen), checking the score
// after every step.

#include <cstdint>
#include <string>

namespace sonorel::stress {

struct StormResult {
    bool ok = true;
    int failedStep = -1;       // the step whose check failed
    std::string action;        // what that step did
    std::string message;       // what went wrong
    int checkpoints = 0;       // full undo/redo round trips verified
};

// Runs `steps` actions from `seed`. Set up the process state first (a clean
// state; the storm writes its own starting score).
StormResult RunStorm(int steps, std::uint64_t seed);

}  // namespace sonorel::stress
