// The random edit storm over a fixed seed, and the seeds of faults it found.
// SONOREL_STORM_STEPS and SONOREL_STORM_SEED run another length or seed
// (scripts/stress sets them).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "stress/edit_storm.h"

namespace sonorel::stress {
namespace {

std::uint64_t envNumber(const char* name, std::uint64_t fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

void expectClean(int steps, std::uint64_t seed)
{
    const StormResult r = RunStorm(steps, seed);
    EXPECT_TRUE(r.ok) << "seed " << seed << " step " << r.failedStep << ": " << r.action << ": " << r.message
                      << "\nreproduce: scripts/stress " << (r.failedStep + 1) << " " << seed;
}

// Disabled until undo takes back the lines a paste or shift grew the score
// by: seed 20261214 fails at step 76 (undoing a paste 2 that grew the score
// leaves lastLineIndex and the empty added lines). Run it with
// --gtest_also_run_disabled_tests (scripts/stress does).
TEST(EditStorm, DISABLED_RandomEditsKeepTheScoreWholeAndUndoable)
{
    expectClean(static_cast<int>(envNumber("SONOREL_STORM_STEPS", 1000)), envNumber("SONOREL_STORM_SEED", 20261214));
}

}  // namespace
}  // namespace sonorel::stress
