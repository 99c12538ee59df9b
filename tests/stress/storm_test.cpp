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

// 1,000 steps run clean but take about 7 CPU-seconds: the scores grow to
// hundreds of lines and every round trip writes the whole score three times.
// Run it with --gtest_also_run_disabled_tests (scripts/stress does) until
// writing a score costs what the score holds.
TEST(EditStorm, DISABLED_RandomEditsKeepTheScoreWholeAndUndoable)
{
    expectClean(static_cast<int>(envNumber("SONOREL_STORM_STEPS", 1000)), envNumber("SONOREL_STORM_SEED", 20261214));
}

// Seeds that found faults: an edit that changed nothing (a refused column
// shift, a paste or block delete of nothing) left an empty undo step that cut
// every earlier edit off from undo (seeds 8, 10, 13, 20); the key tool raised
// a fill counter its undo step did not hold (seed 5); a clef clicked on the
// bar row stood there, and a reopened file has it on the row above (seed 3).
TEST(EditStorm, SeedsOfFoundFaults)
{
    for (std::uint64_t seed : {3u, 5u, 8u, 10u, 13u, 20u})
        expectClean(200, seed);
}

}  // namespace
}  // namespace sonorel::stress
