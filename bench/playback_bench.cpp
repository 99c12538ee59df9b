// Playback timing on the real clock, stamped in microseconds where the
// engine hands each message to the MIDI output:
//  - PressToFirstNote/fixture and /large: a play press (compile, walk and
//    engine start) until the first note-on is sent, for
//    tests/data/print_little_star.mjp and for the 500-line 4-voice score;
//  - EmissionJitter: every event of a generated 4-voice score against its
//    schedule, over 3 minutes of music (SONOREL_BENCH_SECONDS shortens it).
// Each reports median, p99 and maximum in microseconds, the count and the
// core count.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/option_defaults.h"
#include "model/score_file.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "playback/compile_pass.h"
#include "playback/play_walk.h"
#include "playback/playback_engine.h"
#include "support/large_score.h"
#include "support/latency_report.h"

namespace sonorel {
namespace {

int benchSeconds()
{
    const char* s = std::getenv("SONOREL_BENCH_SECONDS");
    const int v = s ? std::atoi(s) : 180;
    return std::clamp(v, 1, 3600);
}

void report(benchmark::State& state, std::vector<std::int64_t> values)
{
    if (values.empty())
        return;
    state.counters["min_us"] = double(*std::min_element(values.begin(), values.end()));
    bench::ReportLatencies(state, std::move(values));
}

bool isNoteOn(std::uint32_t m) { return (m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) > 0; }

// An engine on the real clock whose output records arrival times.
struct TimedEngine {
    SteadyClock clock;
    Scheduler scheduler{clock, [](std::uint32_t) {}};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int64_t> sentUs;
    std::int64_t firstOnUs = -1;
    bool ended = false;
    PlaybackEngine engine{scheduler, clock,
                          {[this](std::uint32_t m) {
                               const std::int64_t now = clock.nowUs();
                               std::lock_guard lock(mutex);
                               sentUs.push_back(now);
                               if (firstOnUs < 0 && isNoteOn(m)) {
                                   firstOnUs = now;
                                   changed.notify_all();
                               }
                           },
                           [] {}, {},
                           [this] {
                               std::lock_guard lock(mutex);
                               ended = true;
                               changed.notify_all();
                           }}};
    TimedEngine() { scheduler.start(); }
    ~TimedEngine()
    {
        engine.stop();
        scheduler.stop();
    }
    void reset()
    {
        std::lock_guard lock(mutex);
        sentUs.clear();
        firstOnUs = -1;
        ended = false;
    }
};

void pressToFirstNote(benchmark::State& state, bool large)
{
    SetOptionDefaults();
    if (large)
        bench::MakeLargeScore(false);
    else if (!LoadScoreFile(std::string(SONOREL_TEST_DATA) + "/print_little_star.mjp"))
        state.SkipWithError("fixture not loaded");
    TimedEngine t;
    std::vector<std::int64_t> delays;
    for (auto _ : state) {
        t.reset();
        const std::int64_t pressUs = t.clock.nowUs();
        CompiledScore score = CompileScoreForPlayback();
        PlayWalkFrame frame = PlayWalkFrameFromScore(score, "1");
        t.engine.play(std::make_unique<PlayWalkStream>(std::move(score), std::move(frame)));
        std::unique_lock lock(t.mutex);
        t.changed.wait(lock, [&] { return t.firstOnUs >= 0; });
        delays.push_back(t.firstOnUs - pressUs);
        lock.unlock();
        t.engine.stop();
    }
    report(state, delays);
}

void BM_PressToFirstNote_Fixture(benchmark::State& state) { pressToFirstNote(state, false); }
void BM_PressToFirstNote_Large(benchmark::State& state) { pressToFirstNote(state, true); }

void BM_EmissionJitter(benchmark::State& state)
{
    SetOptionDefaults();
    bench::MakeLargeScore(false);
    settings()[S::tempo] = 120;
    const CompiledScore score = CompileScoreForPlayback();
    PlayWalk walk = WalkScore(score, PlayWalkFrameFromScore(score, "1"));
    const double lengthMs = benchSeconds() * 1000.0;
    std::vector<double> scheduleMs;
    std::vector<PlayEvent> kept;
    for (const PlayEvent& e : walk.events)
        if (e.atMs <= lengthMs)
            kept.push_back(e);
    walk.events = kept;
    walk.steps.erase(std::remove_if(walk.steps.begin(), walk.steps.end(),
                                    [&](const PlayStep& s) { return s.startMs > lengthMs; }),
                     walk.steps.end());
    walk.endMs = std::min(walk.endMs, lengthMs);
    for (const PlayEvent& e : walk.events)
        scheduleMs.push_back(e.atMs);
    TimedEngine t;
    std::vector<std::int64_t> late;
    for (auto _ : state) {
        t.reset();
        PlayWalk copy = walk;  // copied before the clock is read: the copy is no part of the schedule
        const std::int64_t startUs = t.clock.nowUs();
        t.engine.play(std::move(copy));
        std::unique_lock lock(t.mutex);
        t.changed.wait(lock, [&] { return t.ended; });
        for (std::size_t i = 0; i < t.sentUs.size() && i < scheduleMs.size(); ++i)
            late.push_back(t.sentUs[i] - startUs - static_cast<std::int64_t>(scheduleMs[i] * 1000.0));
    }
    // Lateness is measured from the clock reading just before play(), so
    // the engine's own start (a few microseconds) is inside every figure.
    report(state, late);
    state.counters["events"] = double(scheduleMs.size());
    state.counters["rt_priority"] = t.scheduler.realTimePriority() ? 1 : 0;
}

// The walk alone for the large score (part of the press above).
void BM_WalkLarge(benchmark::State& state)
{
    SetOptionDefaults();
    bench::MakeLargeScore(false);
    const CompiledScore score = CompileScoreForPlayback();
    const PlayWalkFrame frame = PlayWalkFrameFromScore(score, "1");
    for (auto _ : state) {
        PlayWalk w = WalkScore(score, frame);
        benchmark::DoNotOptimize(w.events.data());
        state.counters["events"] = double(w.events.size());
        state.counters["steps"] = double(w.steps.size());
    }
}

BENCHMARK(BM_WalkLarge)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PressToFirstNote_Fixture)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PressToFirstNote_Large)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EmissionJitter)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace sonorel
