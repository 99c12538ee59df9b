// Playing the electronic keyboard: notes of mouse presses and computer keys,
// the message bytes, velocity by beat, the accompaniment, the time-out, the
// sound modes, the two recording lists and the replay.

#include "keyboard_fixture.h"

#include "instruments/keyboard_keys.h"
#include "instruments/live_entry_hooks.h"
#include "model/keyboard_records.h"
#include "model/settings.h"

namespace sonorel::test {
namespace {

// Returns the settings array by reference, so tests can write to it as well as read it.
SettingsArray& s()
{
    return settings();
}

// Reads a settings field as a whole number; `field` is the field's index, not its value.
int count(long long field)
{
    return static_cast<int>(settings().whole(field));
}

// Stores a computer-key code on keyboard key `key`. Settings hold floats, hence the cast. Writing
// 0 takes the code off again.
void assign(int key, int code)
{
    settings()[S::keyCodes + key] = static_cast<float>(code);
}

using KeyboardNotes = KeyboardFixture;

TEST_F(KeyboardNotes, MousePressesAndComputerKeysPlayTheSameNotes)
{
    // One key played at one octave and transpose setting. In the table, {1, -2, 10, 70} is key
    // 10's 60 raised 12 and lowered 2. {-3, -7, 0, 0} is 43 - 36 - 7 = 0, the lowest note that
    // still sounds. {-3, -12, 0} gives -5 and {3, 12, 50} gives 92 + 36 + 12 = 140, so neither is
    // sent.
    struct Case {
        int octave, transpose, key;
        int note;  // -1: out of range, not sent
    };
    const Case cases[] = {
        {0, 0, 10, 60}, {0, 0, 0, 43},   {0, 0, 28, 91},   {0, 0, 29, 42},   {0, 0, 50, 92},
        {0, 0, 37, 61}, {1, -2, 10, 70}, {-3, -12, 0, -1}, {-3, -12, 29, -1}, {3, 12, 50, -1},
        {-3, -7, 0, 0},  // MIDI 0 still sounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "octave " << c.octave << " transpose " << c.transpose << " key " << c.key);
        player->octaveSlider(c.octave);
        player->transposeSlider(c.transpose);
        // In sound mode 1 neither the second press nor the key release sends a note off, so each
        // case expects exactly two identical note ons. The mode is set again on every pass.
        s()[S::keyboardSoundMode] = 1;
        out->clear();
        player->mousePress(c.key);
        // The code is put on the key only for this case and cleared afterwards, so the next case's
        // key does not also answer to 70.
        assign(c.key, 70);
        player->keyDown(70);
        player->keyUp(70);
        assign(c.key, 0);
        if (c.note < 0) {
            EXPECT_TRUE(sent().empty());
        } else {
            EXPECT_EQ(sent(), (std::vector<std::uint32_t>{noteOn(c.note, 127), noteOn(c.note, 127)}));
        }
    }
}

// Keys 10 and 12 both carry code 65. Key 12 lights and plays its note 64, and key 10 sounds
// nothing.
TEST_F(KeyboardNotes, TheHighestKeyWithACodeWinsAndUnknownCodesDoNothing)
{
    assign(10, 65);
    assign(12, 65);
    player->keyDown(65);
    EXPECT_EQ(count(S::litKeyIndex), 12);
    EXPECT_EQ(sent(), (std::vector<std::uint32_t>{noteOn(64, 127)}));
    out->clear();
    player->keyDown(0);   // a key with no code never plays the unassigned keys
    player->keyDown(66);  // a code no key carries
    // After a code no key answers to, the lit index is -1, meaning no key is lit.
    EXPECT_EQ(count(S::litKeyIndex), -1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(KeyboardNotes, OutOfRangeNotesAreNeitherSentNorRecordedButTheKeyLights)
{
    std::vector<std::pair<int, bool>> lit;
    // The view's first callback reports each key lighting (true) and going dark (false).
    player->setView({[&](int key, bool on) { lit.emplace_back(key, on); }, {}, {}});
    // Octave 3 and transpose 12 push key 50 from 92 to 140, beyond the MIDI range of 0 to 127.
    player->octaveSlider(3);
    player->transposeSlider(12);
    assign(50, 90);
    player->keyDown(90);
    player->keyUp(90);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(count(S::recordCountA), 0);
    EXPECT_EQ(count(S::recordCountB), 0);
    EXPECT_EQ(lit, (std::vector<std::pair<int, bool>>{{50, true}, {50, false}}));
}

using KeyboardRecording = KeyboardFixture;

TEST_F(KeyboardRecording, SoundModeZeroRecordsPressesAndReleases)
{
    // No sound mode is set, so the mode left by the model start applies; the test's name calls it
    // mode zero. In that mode the release sends a note on with velocity 0, which ends the note.
    // List A holds one press and list B holds both messages, and both lists are indexed from 1.
    assign(10, 65);
    player->keyDown(65);
    player->keyDown(65);  // auto-repeat sounds nothing
    clock->advance(200);
    player->keyUp(65);
    EXPECT_EQ(sent(), (std::vector<std::uint32_t>{noteOn(60, 127), noteOn(60, 0)}));
    ASSERT_EQ(count(S::recordCountA), 1);
    ASSERT_EQ(count(S::recordCountB), 2);
    KeyboardRecords& r = keyboardRecords();
    EXPECT_EQ(r.presses[1].note, 60);
    EXPECT_EQ(r.presses[1].keyCode, 65);
    EXPECT_EQ(r.messages[1].message, static_cast<std::int32_t>(noteOn(60, 127)));
    EXPECT_EQ(r.messages[2].message, static_cast<std::int32_t>(noteOn(60, 0)));
    // The clock moved 200 ms between press and release, so the two stamps are expected 200 apart.
    EXPECT_EQ(r.messages[2].time - r.messages[1].time, 200);
    EXPECT_GT(r.messages[1].time, 65535);  // stamps are never 0 and ring out like old files
}

TEST_F(KeyboardRecording, MousePressesEndTheLastNoteInSoundModeZero)
{
    player->mousePress(10);  // right after a new recording: the note off for entry 0 is not recorded
    player->mousePress(12);
    // Before any note has sounded, the last note is 0. The first press therefore ends note 0, and
    // that note off is not recorded. Each later press ends the previous note before it starts its
    // own.
    EXPECT_EQ(sent(), (std::vector<std::uint32_t>{noteOff(0, 127), noteOn(60, 127), noteOff(60, 127),
                                                  noteOn(64, 127)}));
    // Two presses and three recorded messages: on 60, off 60 and on 64. The note off for note 0 is
    // not among them.
    EXPECT_EQ(count(S::recordCountA), 2);
    EXPECT_EQ(count(S::recordCountB), 3);
    // Key code 0 in a press record marks a mouse press, as opposed to a computer key.
    EXPECT_EQ(keyboardRecords().presses[1].keyCode, 0);
}

TEST_F(KeyboardRecording, SoundModeOneNeverEndsNotes)
{
    s()[S::keyboardSoundMode] = 1;
    assign(10, 65);
    player->mousePress(12);
    player->keyDown(65);
    player->keyUp(65);
    EXPECT_EQ(sent(), (std::vector<std::uint32_t>{noteOn(64, 127), noteOn(60, 127)}));
    EXPECT_EQ(count(S::recordCountB), 2);
}

// At octave 1 the key would now sound 72. The release still ends 60, the note its press actually
// sounded.
TEST_F(KeyboardRecording, AReleaseEndsTheNoteItsPressSoundedAfterASliderMoved)
{
    assign(10, 65);
    player->keyDown(65);
    player->octaveSlider(1);
    player->keyUp(65);
    EXPECT_EQ(sent(), (std::vector<std::uint32_t>{noteOn(60, 127), noteOn(60, 0)}));
}

// 3005 presses, each 1 ms apart, overflow the list's first capacity. The test expects one growth
// step, an upper index of 4000, and the last entry intact.
TEST_F(KeyboardRecording, ListsGrowPastTheirFirstCapacity)
{
    s()[S::keyboardSoundMode] = 1;
    for (int i = 0; i < 3005; ++i) {
        clock->advance(1);
        player->mousePress(10);
    }
    EXPECT_EQ(count(S::recordCountB), 3005);
    EXPECT_EQ(count(S::recordCapacityB), 1);
    EXPECT_EQ(keyboardRecords().messages.high(), 4000);
    EXPECT_EQ(keyboardRecords().messages[3005].message, static_cast<std::int32_t>(noteOn(60, 127)));
}

TEST_F(KeyboardRecording, LiveInputHandsPressesAndReleasesToTheNumberedEntry)
{
    std::vector<std::tuple<int, int, int>> events;  // note, velocity, state
    // The hook receives a time, the note, a velocity and a state. The test expects state 1 for a
    // press and -1 for a release, both with velocity 0.
    liveEntryHooks().jianpuNoteEvent = [&](std::int64_t, int note, int velocity, int state) {
        events.emplace_back(note, velocity, state);
    };
    liveEntryHooks().staffNoteEvent = [&](std::int64_t, int, int, int) { ADD_FAILURE() << "voice 0 is numbered"; };
    assign(10, 65);
    player->keyDown(65);
    player->keyUp(65);
    EXPECT_TRUE(events.empty());  // only while live input is on
    // Only from here on do presses and releases reach the numbered-entry hook.
    s()[S::liveKeyboardInput] = 1;
    player->keyDown(65);
    player->keyUp(65);
    EXPECT_EQ(events, (std::vector<std::tuple<int, int, int>>{{60, 0, 1}, {60, 0, -1}}));
}

// Entering assignment mode clears the codes. A mouse press then picks key 20, and the next key
// down stores its code 81 on that key. Nothing is sent in this mode. After leaving the mode, code
// 81 plays key 20's note.
TEST_F(KeyboardRecording, AssignmentModeStoresCodesAndSoundsNothing)
{
    assign(10, 65);
    player->toggleAssignment();
    EXPECT_EQ(s()[S::keyCodes + 10], 0);  // entering clears every code
    player->mousePress(20);
    player->keyDown(81);
    player->keyUp(81);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(s()[S::keyCodes + 20], 81);
    player->toggleAssignment();
    player->keyDown(81);
    EXPECT_EQ(sent(), (std::vector<std::uint32_t>{noteOn(MouseKeyNote(20), 127)}));
}

using KeyboardBeat = KeyboardFixture;

TEST_F(KeyboardBeat, TheDrumFollowsThePatternAndMelodyVelocitiesFollowTheBeat)
{
    // `drumVelocities` lists the drum hit velocity the accompaniment pattern gives on each of its
    // first beats.
    struct Case {
        int pattern;
        std::vector<int> drumVelocities;  // the first beats
    };
    const Case cases[] = {
        {1, {127, 127, 127}},
        {2, {127, 107, 127, 107}},
        {3, {127, 117, 107, 127}},
        {4, {127, 107, 117, 97, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The player is unloaded before each pattern change, so the next load starts again from
        // beat one.
        player->unload();
        player->patternSlider(c.pattern);
        // Volume 63 halves velocities, and the division is integer: a beat of 107 gives the note
        // velocity 53.
        player->volumeSlider(63);  // scale 0.5
        player->load();
        for (int beat = 0; beat < static_cast<int>(c.drumVelocities.size()); ++beat) {
            out->clear();
            // At the default tempo 72, a beat lasts 60000 / 72 = 833.3 ms, rounded to 833. Each
            // beat sends the drum's release (velocity 0) and then its hit.
            advance(833);
            EXPECT_EQ(sent(), (std::vector<std::uint32_t>{drum(47, 0), drum(47, c.drumVelocities[beat])}));
            out->clear();
            player->mousePress(10);
            // The note takes the velocity of the beat just played, scaled.
            EXPECT_EQ(sent().back(), noteOn(60, c.drumVelocities[beat] / 2));
        }
    }
}

TEST_F(KeyboardBeat, NotesBeforeTheFirstTickTakeTheVelocityOfBeatOne)
{
    // Both beat indexes are zeroed before loading, so a press made before the first tick takes
    // beat one's full 127.
    s()[S::beatIndex] = s()[S::beatIndex0] = 0;
    player->load();
    player->mousePress(10);
    EXPECT_EQ(sent().back(), noteOn(60, 127));
}

TEST_F(KeyboardBeat, BeatsStayOnTheirGridAtAnyTempo)
{
    for (int tempo : {72, 500, 20}) {
        SCOPED_TRACE(tempo);
        player->unload();
        player->tempoSlider(tempo);
        player->load();
        const std::int64_t start = clock->nowMs();
        out->clear();
        // 60000 / tempo rounded: 833 at 72, 120 at 500, 3000 at 20.
        const int interval = static_cast<int>(roundEven(60000.0 / tempo));
        advance(interval * 10);
        std::vector<std::int64_t> hits;
        // Drum releases are dropped, leaving one hit per beat.
        for (const RecordedMessage& m : out->messages())
            if (m.message != drum(47, 0))
                hits.push_back(m.timeMs - start);
        ASSERT_EQ(hits.size(), 10u);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(hits[k], std::int64_t(k + 1) * interval);
    }
}

TEST_F(KeyboardBeat, LiveInputTakesTheScoreTempo)
{
    s()[S::tempo] = 120;
    // The keyboard's own tempo setting gives 833 ms here; after live input is turned on, the score
    // tempo 120 gives 60000 / 120 = 500.
    EXPECT_EQ(player->beatIntervalMs(), 833);
    s()[S::liveKeyboardInput] = 1;
    EXPECT_EQ(player->beatIntervalMs(), 500);
    s()[S::tempo] = 0;  // no division by zero from a score value
    EXPECT_EQ(player->beatIntervalMs(), 3000);
}

TEST_F(KeyboardBeat, WithTheAccompanimentOffOnlyTheReleaseGoesOutAndNothingTimesOut)
{
    player->load();
    player->mousePress(10);
    // The accompaniment is on after loading, and this toggle turns it off while note 60 is still
    // sounding.
    player->toggleAccompaniment();
    out->clear();
    const float beat = s()[S::beatIndex];
    advance(833 * 5);
    // Over five beats (4165 ms) only one drum release per beat goes out. The held note is not
    // timed out, and the beat index does not move.
    EXPECT_EQ(sent(), std::vector<std::uint32_t>(5, drum(47, 0)));
    EXPECT_EQ(s()[S::beatIndex], beat);
}

TEST_F(KeyboardBeat, ANoteLeftAloneEndsOnTheFirstTickAfterThreeSeconds)
{
    player->load();
    // The press lands 10 ms after loading. The ticks follow at 833, 1666 and 2499 ms, all less
    // than three seconds after the press.
    advance(10);
    player->mousePress(10);
    out->clear();
    advance(833 * 3);
    for (std::uint32_t m : sent())
        EXPECT_NE(m & 0xF0, 0x80u) << "ended too early";
    out->clear();
    advance(833);  // 3322 ms after the press
    // The tick at 3332 ms ends the note. Masking to the low two bytes compares only the status
    // byte and the note, so the note off's velocity is not checked.
    EXPECT_EQ(sent().back() & 0xFFFF, noteOff(60, 0) & 0xFFFF);
    s()[S::keyboardSoundMode] = 1;
    out->clear();
    // In sound mode 1 notes are never timed out, so the next tick sends only the drum's two
    // messages.
    advance(833);
    EXPECT_EQ(sent().size(), 2u);  // drum release and hit only
}

using KeyboardReplay = KeyboardFixture;

TEST_F(KeyboardReplay, ReplayKeepsTimingAndShortensLongPauses)
{
    s()[S::keyboardSoundMode] = 1;
    // The presses are at 0, 500, 10500 and 10600 ms. In the replay the 10000 ms gap is expected to
    // shrink to 3000, putting the last two notes at 3500 and 3600.
    player->mousePress(10);
    clock->advance(500);
    player->mousePress(12);
    clock->advance(10000);
    player->mousePress(14);
    clock->advance(100);
    player->mousePress(15);
    out->clear();
    const std::int64_t start = clock->nowMs();
    ASSERT_TRUE(player->startReplay());
    EXPECT_TRUE(player->replaying());
    // Running the scheduler once at the start time sends the first message at offset 0.
    scheduler->runDue();
    advance(7000);
    std::vector<std::pair<std::int64_t, std::uint32_t>> got;
    for (const RecordedMessage& m : out->messages())
        got.emplace_back(m.timeMs - start, m.message);
    EXPECT_EQ(got, (std::vector<std::pair<std::int64_t, std::uint32_t>>{
                       {0, noteOn(60, 127)}, {500, noteOn(64, 127)}, {3500, noteOn(67, 127)}, {3600, noteOn(69, 127)}}));
    // The last notes ring for 3 s, then the replay ends.
    EXPECT_FALSE(player->replaying());
}

TEST_F(KeyboardReplay, StoppingSilencesAndSendsNothingMore)
{
    s()[S::keyboardSoundMode] = 1;
    // Five notes one second apart. Stopping at 1500 ms comes after the first two have been
    // replayed (p[0] and p[1]).
    for (int i = 0; i < 5; ++i) {
        player->mousePress(10 + i);
        clock->advance(1000);
    }
    out->clear();
    bool ended = false;
    // The view's second callback reports a replay that ran to its end; stopping by hand must not
    // call it.
    player->setView({{}, [&] { ended = true; }, {}});
    ASSERT_TRUE(player->startReplay());
    advance(1500);
    player->stopReplay();
    auto afterStop = out->packed().size();
    advance(10000);
    EXPECT_EQ(out->packed().size(), afterStop);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(player->replaying());
    auto p = out->packed();
    EXPECT_EQ(p[2], packShortMessage(0xC1, 0));      // the program again
    EXPECT_EQ(p[3], packShortMessage(0xB0, 123, 0));  // then all notes off
}

TEST_F(KeyboardReplay, AnEmptyListSendsNothingAndEndsAtOnce)
{
    // With nothing recorded, the replay refuses to start and the player never enters the replaying
    // state.
    EXPECT_FALSE(player->startReplay());
    EXPECT_FALSE(player->replaying());
    advance(5000);
    EXPECT_TRUE(sent().empty());
}

TEST_F(KeyboardReplay, OnlyNoteAndProgramMessagesGoOutAndNothingPastTheList)
{
    KeyboardRecords& r = keyboardRecords();
    const std::int32_t messages[] = {static_cast<std::int32_t>(noteOn(60, 100)), static_cast<std::int32_t>(0xFFFFFFFF),
                                     static_cast<std::int32_t>(packShortMessage(0xB1, 7, 0)),
                                     static_cast<std::int32_t>(packShortMessage(0xF0, 1, 2)), 0x01020391,
                                     static_cast<std::int32_t>(packShortMessage(0xC1, 5))};
    int i = 0;
    for (std::int32_t m : messages) {
        ++i;
        // Message records 1 to 6 are written by hand with stamps 10 ms apart, above 200000.
        r.messages[i] = KeyRecord{0, 200000 + i * 10, 0, m};
    }
    // Entry 7 is written but lies past the count of 6 set below, so it must not be replayed.
    r.messages[i + 1] = KeyRecord{0, 200000 + 99, 0, static_cast<std::int32_t>(noteOn(61, 1))};  // past the count
    s()[S::recordCountB] = static_cast<float>(i);
    ASSERT_TRUE(player->startReplay());
    advance(4000);
    // Of the six messages, only the first note on and the final program change are expected to go
    // out.
    EXPECT_EQ(sent(), (std::vector<std::uint32_t>{noteOn(60, 100), packShortMessage(0xC1, 5)}));
}

}  // namespace
}  // namespace sonorel::test
