// The playback engine on the timing scheduler with a fake clock: emission on
// time, speed changes, stop, pause, resume, jump back (chords whole) and the
// end of the play.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "compile_test_support.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "playback/play_walk.h"
#include "playback/playback_engine.h"

namespace sonorel {
namespace {

struct Sent {
    std::int64_t atMs;
    std::uint32_t message;
};

bool noteOn(std::uint32_t m) { return (m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) > 0; }
int keyOf(std::uint32_t m) { return static_cast<int>((m >> 8) & 0xFF); }

class PlaybackEngineTest : public test::CompileTest {
protected:
    FakeClock clock{1000};
    Scheduler scheduler{clock, [](std::uint32_t) {}};
    std::vector<Sent> sent;
    std::vector<int> started;
    int silences = 0, ends = 0;
    PlaybackEngine engine{scheduler, clock,
                          {[this](std::uint32_t m) { sent.push_back({clock.nowMs(), m}); },
                           [this] { ++silences; }, [this](int s) { started.push_back(s); },
                           [this] { ++ends; }}};

    // Eight quarter notes (600 ms each at tempo 100), degrees 1..7 then 1;
    // the fifth is a chord of degrees 5 and 3.
    PlayWalk eightNotes()
    {
        for (int i = 0; i < 8; ++i)
            num(3 + 2 * i, i % 7 + 1);
        num(11, 3, 12, 0, 17);
        const CompiledScore score = compile();
        return WalkScore(score, PlayWalkFrameFromScore(score, "1"));
    }

    // Moves the clock in 1-ms steps, running what is due.
    void runFor(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            clock.advance(1);
            scheduler.runDue();
        }
    }

    // Plays the score's walk while it is still being made, from the clock's
    // present time, and checks it sends what the whole walk sends at the
    // same times.
    void expectStreamedPlaySendsTheWholeWalk(const PlayWalk& whole, const CompiledScore& score)
    {
        const std::int64_t startMs = clock.nowMs();
        engine.play(std::make_unique<PlayWalkStream>(score, PlayWalkFrameFromScore(score, "1")), 4, 15, 0);
        scheduler.runDue();
        runFor(8 * 600 + 100);
        ASSERT_GT(sent.size(), whole.events.size());
        for (std::size_t i = 0; i < whole.events.size(); ++i) {
            EXPECT_EQ(sent[i].message, whole.events[i].message) << "event " << i;
            EXPECT_EQ(sent[i].atMs - startMs, static_cast<std::int64_t>(std::ceil(whole.events[i].atMs))) << "event " << i;
        }
    }

    std::vector<int> onKeys() const
    {
        std::vector<int> keys;
        for (const Sent& s : sent)
            if (noteOn(s.message))
                keys.push_back(keyOf(s.message));
        return keys;
    }
    std::vector<std::int64_t> onTimes() const
    {
        std::vector<std::int64_t> t;
        for (const Sent& s : sent)
            if (noteOn(s.message))
                t.push_back(s.atMs - 1000);
        return t;
    }
};

// A play that starts on the first piece of the walk and takes the rest from
// the walking thread sends what the whole walk sends, at the same times.
TEST_F(PlaybackEngineTest, PlayOnAWalkStillBeingMadeSendsTheWholeWalk)
{
    const PlayWalk whole = eightNotes();
    const CompiledScore score = compile();
    expectStreamedPlaySendsTheWholeWalk(whole, score);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(engine.walk().steps.size(), whole.steps.size());
}

// Edits made while paused are heard on the resume, which goes on from the
// same note: the fourth, 500 ms after the resume (paused 100 ms into the third).
TEST_F(PlaybackEngineTest, ResumeOnAFreshWalkHearsEditsAndGoesOnFromTheSameNote)
{
    struct Case {
        const char* name;
        int column;     // the cell edited while paused (0 none)
        int degree;     // its new degree (0 keeps it)
        int duration;   // its new duration code (0 keeps it)
    };
    const Case cases[] = {
        {"no edit", 0, 0, 0},
        {"the next note's pitch", 9, 1, 0},
        {"a later note's pitch", 13, 2, 0},
        {"an earlier note twice as long", 3, 0, 24},
    };
    const PlayWalk walk = eightNotes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.play(walk);
        scheduler.runDue();
        runFor(1300);  // three notes started (0, 600, 1200)
        engine.pause();
        runFor(1000);
        ScoreCell& cell = grid().at(c.column ? c.column : 3, Row::Main, 0);
        const ScoreCell kept = cell;
        if (c.column) {
            if (c.degree)
                cell.音符头 = static_cast<std::uint8_t>(degreeBit(c.degree));
            if (c.duration)
                cell.增减时线 = static_cast<std::uint8_t>(c.duration);
        }
        const CompiledScore score = compile();
        const PlayWalk edited = WalkScore(score, PlayWalkFrameFromScore(score, "1"));
        std::vector<int> expected;  // keys from the fourth note on, as edited
        for (const PlayEvent& e : edited.events)
            if (noteOn(e.message) && edited.steps[static_cast<std::size_t>(e.step)].column >= 9)
                expected.push_back(keyOf(e.message));
        const std::size_t before = sent.size();
        const std::int64_t resumedAt = clock.nowMs();
        engine.resume(std::make_unique<PlayWalkStream>(score, PlayWalkFrameFromScore(score, "1")));
        scheduler.runDue();
        runFor(4000);
        std::vector<int> keys;
        std::int64_t firstOn = -1;
        for (std::size_t i = before; i < sent.size(); ++i)
            if (noteOn(sent[i].message)) {
                keys.push_back(keyOf(sent[i].message));
                if (firstOn < 0)
                    firstOn = sent[i].atMs;
            }
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(firstOn - resumedAt, 500);
        EXPECT_EQ(ends, 1);
        ends = 0;
        engine.stop();
        cell = kept;
    }
}

TEST_F(PlaybackEngineTest, SendsEveryEventOnTimeAndEndsOnce)
{
    const PlayWalk walk = eightNotes();
    engine.play(walk);
    scheduler.runDue();
    runFor(8 * 600 + 100);
    // Every event of the walk, in order, each at its time (the fake clock
    // moves in whole milliseconds).
    std::vector<Sent> expected;
    std::size_t i = 0;
    for (const PlayEvent& e : walk.events) {
        ASSERT_LT(i, sent.size());
        EXPECT_EQ(sent[i].message, e.message) << "event " << i;
        EXPECT_EQ(sent[i].atMs - 1000, static_cast<std::int64_t>(std::ceil(e.atMs))) << "event " << i;
        ++i;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(engine.state(), PlaybackEngine::State::Ended);
    EXPECT_GE(silences, 1);
    // After the end the score-start programs go out again.
    ASSERT_GT(sent.size(), walk.events.size());
    EXPECT_EQ(sent.back().message & 0xF0, 0xC0u);
    runFor(2000);
    EXPECT_EQ(ends, 1);
}

// A play that is over lets go of its walk: the engine is idle, nothing is
// left to resume, and the next play starts afresh. After a stop the walking
// thread may still be walking the rest: the release ends it too.
TEST_F(PlaybackEngineTest, ReleaseAfterTheEndOrAStopForgetsThePlayAndTheNextStartsAfresh)
{
    struct Case {
        const char* name;
        int playMs;
        bool stop;
    };
    const Case cases[] = {{"after the end", 8 * 600 + 100, false}, {"after a stop in the second note", 700, true}};
    const PlayWalk whole = eightNotes();
    const CompiledScore score = compile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.play(std::make_unique<PlayWalkStream>(score, PlayWalkFrameFromScore(score, "1")), 4, 15, 0);
        scheduler.runDue();
        runFor(c.playMs);
        if (c.stop)
            engine.stop();
        engine.release();
        EXPECT_EQ(engine.state(), PlaybackEngine::State::Idle);
        EXPECT_EQ(engine.stepCount(), 0);
        EXPECT_EQ(engine.currentStep(1), -1);
        EXPECT_TRUE(engine.walk().events.empty());
        sent.clear();
        engine.resume();
        runFor(1000);
        EXPECT_TRUE(sent.empty()) << "a released play does not resume";

        expectStreamedPlaySendsTheWholeWalk(whole, score);
        EXPECT_EQ(engine.state(), PlaybackEngine::State::Ended);
        engine.release();
        sent.clear();
    }
}

// While playing or paused the walk stays: the play goes on to its end.
TEST_F(PlaybackEngineTest, ReleaseWhilePlayingOrPausedChangesNothing)
{
    engine.play(eightNotes());
    scheduler.runDue();
    runFor(700);
    engine.release();
    EXPECT_EQ(engine.state(), PlaybackEngine::State::Playing);
    engine.pause();
    engine.release();
    EXPECT_EQ(engine.state(), PlaybackEngine::State::Paused);
    EXPECT_GT(engine.stepCount(), 0);
    engine.resume();
    scheduler.runDue();
    runFor(8 * 600);
    EXPECT_EQ(onKeys().size(), 9u);  // eight notes, the fifth a chord of two
    EXPECT_EQ(ends, 1);
}

TEST_F(PlaybackEngineTest, SpeedChangeGoesOnFromWhereTheMusicIsAtTheNewRate)
{
    engine.play(eightNotes(), 4);
    scheduler.runDue();
    runFor(900);  // second note started at 600
    engine.setSpeed(8);
    runFor(3000);
    const std::vector<std::int64_t> expected{0, 600, 900 + 150, 900 + 450, 900 + 750, 900 + 1050, 900 + 1350};
    std::vector<std::int64_t> times = onTimes();
    // The chord's two note-ons share a time.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    ASSERT_GE(times.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(times[k], expected[k]) << "note " << k;
}

TEST_F(PlaybackEngineTest, StopSilencesAndNothingFollowsThenResumeContinuesAtTheSameNote)
{
    engine.play(eightNotes());
    scheduler.runDue();
    runFor(1300);  // three notes started (0, 600, 1200)
    engine.pause();
    EXPECT_EQ(engine.state(), PlaybackEngine::State::Paused);
    const std::size_t count = sent.size();
    const int silencedBefore = silences;
    runFor(5000);
    EXPECT_EQ(sent.size(), count) << "nothing is sent while paused";
    EXPECT_GE(silencedBefore, 1);
    engine.resume();
    scheduler.runDue();
    runFor(600);
    // The fourth note comes 500 ms after the resume (1800 - 1300), the paused time cut out.
    const std::vector<int> keys = onKeys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(onTimes()[3], 1300 + 5000 + 500);
}

TEST_F(PlaybackEngineTest, JumpBackWhilePausedReplaysWholeStepsChordIncluded)
{
    // Positions are kept at voice 1's steps 1, 3, 5 ... (spacing 2).
    const PlayWalk walk = eightNotes();
    engine.play(walk, 4, 2);
    scheduler.runDue();
    runFor(2700);  // the chord (fifth note) started at 2400
    engine.pause();
    const std::vector<int> before = onKeys();
    ASSERT_TRUE(engine.jumpBack());
    // The cursor stands at the restored step, the chord's column.
    ASSERT_GE(engine.currentStep(1), 0);
    EXPECT_EQ(engine.walk().steps[static_cast<std::size_t>(engine.currentStep(1))].column, 11);
    sent.clear();
    engine.resume();
    scheduler.runDue();
    runFor(300);
    // Back at the last kept position, the chord's step: both its notes again.
    std::vector<int> keys = onKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys, (std::vector<int>{before[before.size() - 2], before.back()}));
}

TEST_F(PlaybackEngineTest, ResumeSendsTheProgramsInForceWhereThePlayStopped)
{
    settings().voiceProgram(0) = 40;
    num(3, 1), num(5, 2);
    bar(7, 0, Sym::BarLine, 5);  // the bar's section changes the program to 73
    num(8, 3), num(10, 4);
    WriteStartSection();
    tables().sections[5] = tables().sections[0];
    tables().sections[5].voiceProgram(0) = 73;
    const CompiledScore score = compile();
    engine.play(WalkScore(score, PlayWalkFrameFromScore(score, "1")));
    scheduler.runDue();
    runFor(1500);
    engine.pause();
    sent.clear();
    engine.resume();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().message, 0xC0u | (73u << 8));
}

TEST_F(PlaybackEngineTest, JumpBackOnlyActsWhilePaused)
{
    engine.play(eightNotes(), 4, 2);
    scheduler.runDue();
    runFor(1000);
    EXPECT_FALSE(engine.jumpBack());
    engine.stop();
    EXPECT_FALSE(engine.jumpBack());
}

}  // namespace
}  // namespace sonorel
