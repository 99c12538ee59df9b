// The main timer: autosave every 2600 ticks, the input modes that take over
// a tick, the page step, the delayed note-off and the marquee caption.

#include <gtest/gtest.h>

#include "app/main_timer.h"
#include "model/layout_coordinates.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"

namespace sonorel {
namespace {

// Counts of what each hook was asked to do during the ticks of one test; pageSteps keeps every
// line count passed, in order.
struct TickCounts {
    int autosaves = 0;
    int cursorMoves = 0;
    std::vector<int> pageSteps;
};

// The returned hooks capture counts by reference, so counts must outlive every tick run with them.
MainTimerHooks hooksFor(TickCounts& counts)
{
    MainTimerHooks h;
    h.autosave = [&counts] { ++counts.autosaves; };
    h.moveInputCursor = [&counts] { ++counts.cursorMoves; };
    h.setPageStep = [&counts](int lines) { counts.pageSteps.push_back(lines); };
    return h;
}

// The tick count lives in mainTimerState(), so it carries over from one call to the next and from
// test to test.
void ticks(const MainTimerHooks& hooks, long long n)
{
    for (long long i = 0; i < n; ++i)
        MainTimerTick(hooks);
}

TEST(MainTimerTest, AutosaveEvery2600TicksWhileSafetyIsOn)
{
    TickCounts counts;
    MainTimerHooks hooks = hooksFor(counts);
    // 2599 ticks leave the count one short of the first multiple of 2600; the next tick saves, and
    // 2600 more reach 5200 for the second save.
    ticks(hooks, 2599);
    EXPECT_EQ(counts.autosaves, 0);
    ticks(hooks, 1);
    EXPECT_EQ(counts.autosaves, 1);
    ticks(hooks, 2600);
    EXPECT_EQ(counts.autosaves, 2);

    // With the setting at 1, a further 2600 ticks pass the multiple 7800 without a save.
    settings()[S::autosaveOff] = 1;  // 安全保护 off
    ticks(hooks, 2600);
    EXPECT_EQ(counts.autosaves, 2);
}

TEST(MainTimerTest, TickCountNeverStopsAutosaving)
{
    // A count past 2^24 (about 11 days of ticks) still reaches every multiple.
    mainTimerState().timerTicks = 2600ll * 6500 - 1;
    // 2600 × 6500 − 1 = 16,899,999 lies above 2^24 = 16,777,216, past which a float no longer
    // holds every whole number; the one tick brings the count to 16,900,000, a multiple of 2600.
    ASSERT_GT(mainTimerState().timerTicks, 1ll << 24);
    TickCounts counts;
    MainTimerTick(hooksFor(counts));
    EXPECT_EQ(counts.autosaves, 1);
}

// An input mode moves the cursor instead of the page step and the marquee,
// but the copy is still kept: ticks go on counting towards the autosave.
TEST(MainTimerTest, InputModeMovesTheCursorAndStillAutosaves)
{
    for (int field : {S::liveKeyboardInput, S::midiKeyboardInput}) {
        settings()[field] = 1;
        TickCounts counts;
        // Starting at 2599 makes this single tick the one that reaches 2600, so the cursor move
        // and the autosave come from the same tick.
        mainTimerState().timerTicks = 2599;
        MainTimerTick(hooksFor(counts));
        EXPECT_EQ(counts.cursorMoves, 1);
        EXPECT_EQ(counts.autosaves, 1);
        EXPECT_TRUE(counts.pageSteps.empty());
        EXPECT_EQ(mainTimerState().timerTicks, 2600);
        // Each field is set back to 0, so the next field and later tests run without an input
        // mode.
        settings()[field] = 0;
    }
}

TEST(MainTimerTest, PageStepByVoicesOrLines)
{
    struct Case {
        float scrollByVoices, voices;
        bool byVoices;
    };
    // With scrolling by voices on, 5 voices step by 5 while 4 voices step by the line count, the
    // same as scrolling off with 8 voices.
    for (Case c : {Case{1, 5, true}, Case{1, 4, false}, Case{0, 8, false}}) {
        settings()[S::scrollByVoices] = c.scrollByVoices;
        settings()[S::voicesPerSystem] = c.voices;
        TickCounts counts;
        MainTimerTick(hooksFor(counts));
        ASSERT_EQ(counts.pageSteps.size(), 1u);
        EXPECT_EQ(counts.pageSteps[0], c.byVoices ? 5 : CurrentLineCount()) << c.voices;
    }
}

TEST(MainTimerTest, DelayedNoteOffOnFirstTickAfterItsLength)
{
    FakeClock& clock = useFakeClock(10'000);
    RecordingMidiOut& out = useRecordingMidiOut();
    MainTimerHooks hooks;

    MainTimerTick(hooks);
    EXPECT_TRUE(out.packed().empty()) << "nothing stored, nothing sent";

    // Packed as a short MIDI message: status 0x90 in the low byte, key 60 in the second and
    // velocity 0 in the third, 0x3C90 in all.
    const std::uint32_t noteOff = 0x90 + 60 * 256;  // note-on with velocity 0
    ScheduleNoteOff(noteOff, clock.nowMs(), 500);
    // Stored at 10,000 ms with a length of 500; at exactly 10,500 ms nothing goes out, and only at
    // 10,501 ms is it sent.
    clock.advance(500);
    MainTimerTick(hooks);
    EXPECT_TRUE(out.packed().empty()) << "not later than 500 ms yet";
    clock.advance(1);
    MainTimerTick(hooks);
    EXPECT_EQ(out.packed(), std::vector<std::uint32_t>{noteOff});
    EXPECT_EQ(settings()[S::noteOffPending], 1);
    // A tick 1000 ms later sends nothing more, so the stored note-off is dropped once sent.
    clock.advance(1000);
    MainTimerTick(hooks);
    EXPECT_EQ(out.packed().size(), 1u) << "sent once";
}

TEST(MainTimerTest, MarqueeRunsOnlyAfterAnOnlineList)
{
    useFakeClock(100'000);
    std::vector<std::string> captions;
    MainTimerHooks hooks;
    hooks.setCaption = [&captions](const std::string& c) { captions.push_back(c); };
    MainTimerTick(hooks);
    EXPECT_TRUE(captions.empty());
    EXPECT_EQ(settings()[S::marqueeInterval], 0) << "cleared at every tick";
}

TEST(MainTimerTest, MarqueeCaptionSlidesTheTipIn)
{
    const std::string fill1 = "\xEE\x81\xA8";  // U+E068
    std::string fill44;
    // 44 copies of the three-byte fill unit, the run that comes before the tip in the first
    // caption.
    for (int i = 0; i < 44; ++i)
        fill44 += fill1;
    // Title, 11 spaces, 44 fill units and the tip's first two characters; with arguments 1 and 45,
    // one fill unit stays and the tip follows from its second character.
    EXPECT_EQ(MarqueeCaption("Sonorel", "欢迎使用", 0, 2), "Sonorel" + std::string(11, ' ') + fill44 + "欢迎");
    EXPECT_EQ(MarqueeCaption("Sonorel", "欢迎使用", 1, 45), "Sonorel" + std::string(11, ' ') + fill1 + "迎使用");
}

}  // namespace
}  // namespace sonorel
