// The program clock: monotonic by default, replaceable by a fake in tests,
// and back to the system clock for every new test.

#include <gtest/gtest.h>

#include "model/process_state.h"
#include "platform/clock.h"

namespace sonorel {
namespace {

TEST(Clock, SystemClockNeverGoesBack)
{
    std::int64_t last = nowMs();
    for (int i = 0; i < 1000; ++i) {
        std::int64_t t = nowMs();
        ASSERT_GE(t, last);
        last = t;
    }
}

TEST(Clock, FakeClockMovesOnlyWhenTold)
{
    FakeClock& fake = useFakeClock(1000);
    EXPECT_EQ(nowMs(), 1000);
    EXPECT_EQ(nowMs(), 1000);
    fake.advance(56);
    EXPECT_EQ(nowMs(), 1056);
    fake.set(5);
    EXPECT_EQ(currentClock().nowMs(), 5);
}

TEST(Clock, MicrosecondsAgreeWithMilliseconds)
{
    FakeClock& fake = useFakeClock(2);
    EXPECT_EQ(nowUs(), 2000);
    fake.advanceUs(1999);
    EXPECT_EQ(nowUs(), 3999);
    EXPECT_EQ(nowMs(), 3);
    fake.setUs(-1);
    EXPECT_EQ(nowMs(), -1);  // rounded down below zero too
    setClock(nullptr);
    std::int64_t ms = nowMs(), us = nowUs();
    EXPECT_LE(ms * 1000, us);
    EXPECT_LT(us - ms * 1000, 1000 + 50000);  // the two readings are moments apart
    EXPECT_TRUE(currentClock().realTime());
    EXPECT_FALSE(FakeClock().realTime());
}

TEST(Clock, ResetRestoresTheSystemClock)
{
    useFakeClock(-7);
    ASSERT_EQ(nowMs(), -7);
    resetProcessState();
    EXPECT_NE(dynamic_cast<SteadyClock*>(&currentClock()), nullptr);
    setClock(std::make_unique<FakeClock>(3));
    setClock(nullptr);
    EXPECT_NE(dynamic_cast<SteadyClock*>(&currentClock()), nullptr);
}

}  // namespace
}  // namespace sonorel
