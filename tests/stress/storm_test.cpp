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
                      << "\nreproduce: STRESS_CHECK_EVERY=" << envNumber("SONOREL_STORM_CHECK_EVERY", 1)
                      << " scripts/stress " << (r.failedStep + 1) << " " << seed;
}

// Under AddressSanitizer and UBSan in CI (scripts/run-tests); scripts/stress
// runs 100,000 steps of any seed.
TEST(EditStorm, RandomEditsKeepTheScoreWholeAndUndoable)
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
