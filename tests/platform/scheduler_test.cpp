// The timing scheduler: messages and actions at absolute clock times, in
// time order, cancellable; run by hand on a fake clock or by its thread on
// the real clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "platform/scheduler.h"

namespace sonorel {
namespace {

// Sent gathers each message the scheduler passes to its send function, paired with the fake
// clock's reading at that moment.
struct Sent {
    std::vector<std::pair<std::int64_t, std::uint32_t>> log;  // (clock us, message)
};

struct ManualScheduler : ::testing::Test {
    FakeClock clock{0};
    Sent sent;
    // clock and sent are declared before scheduler, so both exist when its constructor and its
    // logging lambda first need them.
    Scheduler scheduler{clock, [this](std::uint32_t m) { sent.log.emplace_back(clock.nowUs(), m); }};

    // Sets the fake clock to an absolute time and then sends whatever has come due, so tests step
    // time by hand and need no thread.
    void runTo(std::int64_t us)
    {
        clock.setUs(us);
        scheduler.runDue();
    }
};

TEST_F(ManualScheduler, SendsEachMessageOnlyOnceItsTimeHasCome)
{
    // At 999 nothing is due; at 2000 the messages at 1000, 2000 and 2000 are, three in all, and
    // the last at 5000 waits.
    scheduler.sendAt({{1000, 1}, {2000, 2}, {2000, 3}, {5000, 4}});
    runTo(999);
    EXPECT_TRUE(sent.log.empty());
    runTo(2000);
    ASSERT_EQ(sent.log.size(), 3u);
    EXPECT_EQ(sent.log[0].second, 1u);
    EXPECT_EQ(sent.log[2].second, 3u);  // equal times keep their order
    runTo(10000);
    ASSERT_EQ(sent.log.size(), 4u);
    EXPECT_EQ(sent.log[3].second, 4u);
}

TEST_F(ManualScheduler, TasksInterleaveByTime)
{
    // Two tasks whose times alternate; a single runDue at 1000 must merge them into time order
    // rather than finish one task before the other.
    scheduler.sendAt({{100, 1}, {300, 3}});
    scheduler.sendAt({{200, 2}, {400, 4}});
    runTo(1000);
    std::vector<std::uint32_t> order;
    for (auto& [t, m] : sent.log)
        order.push_back(m);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST_F(ManualScheduler, DoneRunsAfterTheLastMessageAndNotBeforeItsOwnTime)
{
    int done = 0;
    // done is given its own time, 3000: the message at 100 goes out first, done waits for the
    // clock to reach 3000 and then runs once only.
    scheduler.sendAt({{100, 1}}, [&] { ++done; }, 3000);
    runTo(100);
    EXPECT_EQ(done, 0);
    runTo(2999);
    EXPECT_EQ(done, 0);
    runTo(3000);
    EXPECT_EQ(done, 1);
    runTo(9000);
    EXPECT_EQ(done, 1);
    // An empty list runs only its done, at once.
    scheduler.sendAt({}, [&] { ++done; });
    // The clock is not moved here, so done of the empty list runs without waiting.
    scheduler.runDue();
    EXPECT_EQ(done, 2);
}

TEST_F(ManualScheduler, CancelledTasksSendNothingMore)
{
    int done = 0;
    // At 150 message 1 has gone and message 2 waits, so the task is pending; once cancelled,
    // neither message 2 nor done runs.
    auto id = scheduler.sendAt({{100, 1}, {200, 2}}, [&] { ++done; });
    runTo(150);
    EXPECT_TRUE(scheduler.pending(id));
    scheduler.cancel(id);
    EXPECT_FALSE(scheduler.pending(id));
    runTo(1000);
    EXPECT_EQ(sent.log.size(), 1u);
    EXPECT_EQ(done, 0);
    scheduler.cancel(id);  // twice is fine
    // An id never handed out is accepted as well.
    scheduler.cancel(12345);
}

TEST_F(ManualScheduler, AnActionRunsAtTheTimesItReturnsWithoutDrift)
{
    std::vector<std::int64_t> calls;
    // The next time is computed from the due time passed in, not from the clock, which is what
    // keeps the calls on the 833000 grid.
    auto id = scheduler.callAt(1000, [&](std::int64_t due) {
        calls.push_back(due);
        return due + 833000;
    });
    // The clock is read late every time: the beats stay on their grid.
    for (std::int64_t t = 0; t < 5000000; t += 123457)
        runTo(t);
    // Due times run 1000, 834000, up to 4166000; the seventh, 4999000, lies past the last runTo at
    // 40 × 123457 = 4938280, so six calls.
    ASSERT_EQ(calls.size(), 6u);
    for (std::size_t k = 0; k < calls.size(); ++k)
        EXPECT_EQ(calls[k], 1000 + std::int64_t(k) * 833000);
    scheduler.cancel(id);
    runTo(10000000);
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(ManualScheduler, AnActionEndsWhenItReturnsANegativeTimeAndMayCancelItself)
{
    int calls = 0;
    // Calls fall at 10, 20 and 30; the third returns -1 and the action ends, so the count stays 3
    // though the clock reaches 1000.
    scheduler.callAt(10, [&](std::int64_t due) { return ++calls < 3 ? due + 10 : -1; });
    runTo(1000);
    EXPECT_EQ(calls, 3);
    Scheduler::TaskId self = 0;
    int selfCalls = 0;
    // self is captured by reference and assigned before any runTo, so the action cancels its own
    // id; its next time 2001 is before 3000 yet it runs once.
    self = scheduler.callAt(2000, [&](std::int64_t due) {
        ++selfCalls;
        scheduler.cancel(self);
        return due + 1;
    });
    runTo(3000);
    EXPECT_EQ(selfCalls, 1);
}

TEST(Scheduler, TheThreadSendsOnTheRealClockWithinAMillisecond)
{
    setClock(nullptr);
    RecordingMidiOut& out = useRecordingMidiOut();
    Scheduler scheduler;  // the current clock and the current output
    scheduler.start();
    std::vector<TimedMessage> plan;
    // 40 note-on messages 5 ms apart, the first 20 ms ahead; each has its index as second byte and
    // 100 as third.
    const std::int64_t start = nowUs() + 20000;
    for (int i = 0; i < 40; ++i)
        plan.push_back({start + i * 5000, static_cast<std::uint32_t>(0x90 | (i << 8) | (100 << 16))});
    std::atomic<bool> finished{false};
    scheduler.sendAt(plan, [&] { finished = true; });
    // Waits at most 200 × 5 ms = 1 s for done.
    for (int i = 0; i < 200 && !finished; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(finished);
    auto got = out.messages();
    ASSERT_EQ(got.size(), plan.size());
    std::vector<std::int64_t> errors;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, plan[i].message);
        // Lateness in microseconds; a negative value means the message went early.
        std::int64_t error = got[i].timeUs - plan[i].atUs;
        EXPECT_GE(error, 0) << "message " << i << " went out early";
        errors.push_back(error);
    }
    // A loaded build machine may hold the thread up now and then: the
    // median tells whether the scheduler itself keeps time.
    std::sort(errors.begin(), errors.end());
    // With 40 values the median is the 21st smallest, errors[20].
    EXPECT_LT(errors[errors.size() / 2], 1000) << "median lateness in microseconds";
}

TEST(Scheduler, TheThreadFollowsAFakeClockAndStopsCleanly)
{
    FakeClock& clock = useFakeClock(0);
    RecordingMidiOut& out = useRecordingMidiOut();
    Scheduler scheduler(clock);
    scheduler.start();
    // The message is due far past the fake clock's 0, and 20 ms of real time send nothing: only
    // advancing the fake clock lets the thread send it.
    scheduler.sendAt({{5000000, 0x7F3C91}});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(out.messages().empty());
    clock.advance(5000);
    // Polls up to 200 × 2 ms for the thread to send.
    for (int i = 0; i < 200 && out.messages().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(out.packed(), (std::vector<std::uint32_t>{0x7F3C91}));
    scheduler.stop();
    EXPECT_FALSE(scheduler.running());
}

TEST(Scheduler, CancelWaitsForARunningActionOnTheThread)
{
    setClock(nullptr);
    Scheduler scheduler;
    scheduler.start();
    std::atomic<bool> inside{false}, leftAction{false};
    // Due at once; the action holds the thread for 30 ms before it returns.
    auto id = scheduler.callAt(nowUs(), [&](std::int64_t due) {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        leftAction = true;
        return due + 1000;
    });
    // Spins until the thread is inside the action, so cancel arrives mid-call and leftAction shows
    // cancel returned only after the call ended.
    while (!inside)
        std::this_thread::yield();
    scheduler.cancel(id);
    EXPECT_TRUE(leftAction);  // nothing of the task runs once cancel returns
}

}  // namespace
}  // namespace sonorel
