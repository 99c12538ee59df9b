#pragma once
// What the fuzz targets that read into the score share: a failed check ends
// the run with a report, and every input starts from an empty score.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/new_score.h"
#include "model/score_grid.h"

namespace fuzzsupport {

// Aborts with "<target> broken: <what> <reason>" when ok is false.
inline void check(bool ok, const char* target, const char* what, const std::string& reason = {})
{
    if (!ok) {
        std::fprintf(stderr, "%s broken: %s %s\n", target, what, reason.c_str());
        std::abort();
    }
}

// An empty score, reset in place (fresh tables on every run would make the
// fuzzer many times slower). A large grid asked for by the last input is
// dropped rather than carried along.
inline void startFromEmptyScore()
{
    if (sonorel::grid().memoryBytes() > (64u << 20))
        sonorel::grid() = sonorel::ScoreGrid();
    sonorel::ResetScoreDefaults();
}

}  // namespace fuzzsupport
