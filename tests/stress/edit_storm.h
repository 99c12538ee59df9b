#pragma once
// The random edit storm: a seeded sequence of editing actions through the
// program's own entry points (placing, erasing, double-click erase, curves,
// block copy, paste and delete, column shifts, voice-count conversion, key
// and metre changes, undo and redo, save and reopen), checking the score
// as it goes:
// - after every step: the settings that index the grid and the tables
//   (voices per system, the last line within the grid and the score's
//   limit, the column bounds, the curve tools' states);
// - after every step (SONOREL_STORM_CHECK_EVERY=N: every Nth only, and
//   always before a voice conversion, a metre change and a save): undo
//   all the way back gives the bytes of the score the undo history starts
//   from (unless the ring dropped its oldest steps), redo all the way gives
//   the bytes before the undo;
// - at every save (one step in fifty) and after the last step: the saved
//   bytes, reopened and saved again, are the same bytes.
// Every comparison writes the whole score (WriteScoreBytes), whose cost
// follows the lines the score has; copied blocks span at most a system each
// way, so the score grows as a user's does rather than doubling.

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
