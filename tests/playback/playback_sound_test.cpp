// Playback heard and timed for real: the embedded synth rendering into
// memory follows the notes and falls silent soon after a stop and a pause;
// on the real clock every event comes in order and on time, even while the
// interface thread is blocked.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "model/option_defaults.h"
#include "model/score_file.h"
#include "platform/clock.h"
#include "platform/fluidsynth_out.h"
#include "platform/scheduler.h"
#include "playback/compile_pass.h"
#include "playback/play_walk.h"
#include "playback/playback_engine.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// The synth without a sound device, driven by the engine on a fake clock,
// rendered 10 ms at a time.
class SynthPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        FluidSynthOptions o;
        o.audioOutput = false;
        synth = std::make_unique<FluidSynthOut>(o);
        if (!synth->open().ok())
            GTEST_SKIP() << "no General MIDI sound library: " << synth->status().message;
        engine = std::make_unique<PlaybackEngine>(
            scheduler, clock,
            PlaybackEngine::Hooks{[this](std::uint32_t m) { synth->sendShort(m); }, [this] { synth->silence(); },
                                  {}, {}});
        SetOptionDefaults();
        ASSERT_TRUE(LoadScoreFile(test::dataPath("print_little_star.mjp")));
        const CompiledScore score = CompileScoreForPlayback();
        walk = WalkScore(score, PlayWalkFrameFromScore(score, "1"));
    }
    void TearDown() override
    {
        if (engine)
            engine->stop();
        engine.reset();
    }

    // The loudest sample of each 10-ms block over `ms` milliseconds.
    std::vector<float> render(int ms)
    {
        const int frames = static_cast<int>(synth->sampleRate() / 100);
        std::vector<float> peaks;
        for (int t = 0; t < ms; t += 10) {
            clock.advance(10);
            scheduler.runDue();
            const std::vector<float> block = synth->renderFloat(frames);
            float peak = 0;
            for (float x : block)
                peak = std::max(peak, std::fabs(x));
            peaks.push_back(peak);
        }
        return peaks;
    }
    static float loudest(const std::vector<float>& peaks, std::size_t from = 0)
    {
        float m = 0;
        for (std::size_t i = from; i < peaks.size(); ++i)
            m = std::max(m, peaks[i]);
        return m;
    }

    FakeClock clock{1000};
    Scheduler scheduler{clock, [](std::uint32_t) {}};
    std::unique_ptr<FluidSynthOut> synth;
    std::unique_ptr<PlaybackEngine> engine;
    PlayWalk walk;
};

TEST_F(SynthPlayback, SoundsWhilePlayingAndFallsSilentAfterStopAndPause)
{
    constexpr float audible = 0.01f;
    // Before the play: nothing.
    EXPECT_LT(loudest(render(100)), 1e-6f);
    engine->play(walk);
    const auto playing = render(2000);
    // Every half second of the melody is clearly heard.
    for (std::size_t i = 0; i + 50 <= playing.size(); i += 50)
        EXPECT_GT(loudest(std::vector<float>(playing.begin() + static_cast<long>(i),
                                             playing.begin() + static_cast<long>(i + 50))),
                  audible)
            << "at " << i * 10 << " ms";

    // The notes stop at once; what the synth's reverb leaves dies away: a
    // third of a second later it is 40 dB below the music.
    const float silent = loudest(playing) / 100;
    engine->pause();
    EXPECT_LT(loudest(render(800), 30), silent) << "silent 300 ms after the pause";
    engine->resume();
    EXPECT_GT(loudest(render(1000)), audible) << "heard again after the resume";
    engine->stop();
    EXPECT_LT(loudest(render(800), 30), silent) << "silent 300 ms after the stop";
}

// The real clock: a short walk of 100-ms steps; the interface thread (this
// one) is blocked for half a second in the middle and the notes still go
// out on time from the timing thread.
TEST(RealClockPlayback, EventsComeInOrderAndOnTimeWhileTheInterfaceIsBlocked)
{
    PlayWalk walk;
    for (int i = 0; i < 12; ++i) {
        PlayStep s;
        s.voice = 1;
        s.column = 3 + i;
        s.startMs = 100.0 * i;
        s.noteMs = 100;
        s.soundMs = 90;
        walk.steps.push_back(s);
        walk.events.push_back({100.0 * i, 0x90u | ((60u + i) << 8) | (100u << 16), i});
        walk.events.push_back({100.0 * i + 90, 0x90u | ((60u + i) << 8), i});
    }
    std::sort(walk.events.begin(), walk.events.end(),
              [](const PlayEvent& a, const PlayEvent& b) { return a.atMs < b.atMs; });
    walk.endMs = 1190;

    SteadyClock clock;
    Scheduler scheduler(clock, [](std::uint32_t) {});
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::pair<std::int64_t, std::uint32_t>> sent;
    bool ended = false;
    std::atomic<int> noticesHandled{0};
    PlaybackEngine engine(
        scheduler, clock,
        {[&](std::uint32_t m) {
             std::lock_guard lock(mutex);
             sent.emplace_back(clock.nowUs(), m);
         },
         [] {},
         [&](int) {
             QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ++noticesHandled; }, Qt::QueuedConnection);
         },
         [&] {
             std::lock_guard lock(mutex);
             ended = true;
             done.notify_all();
         }});
    scheduler.start();
    const std::int64_t startUs = clock.nowUs();
    engine.play(walk);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the interface thread is busy
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(5), [&] { return ended; }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(noticesHandled.load(), 12) << "every notice reaches the interface thread once it is free";
    std::lock_guard lock(mutex);
    ASSERT_EQ(sent.size(), walk.events.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].second, walk.events[i].message) << "event " << i;
        const double lateMs = static_cast<double>(sent[i].first - startUs) / 1000.0 - walk.events[i].atMs;
        // Never early; a loaded machine may be a little late, never by much.
        EXPECT_GE(lateMs, -0.05) << "event " << i;
        EXPECT_LT(lateMs, 25.0) << "event " << i;
    }
    scheduler.stop();
}

}  // namespace
}  // namespace sonorel
