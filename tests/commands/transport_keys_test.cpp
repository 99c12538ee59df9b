// The transport keys' states and the interface lock: play, pause, resume,
// jump back, stop and the end of a short score, on a fake clock and the
// recording output.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/key_handlers.h"
#include "commands/run_toolbar_command.h"
#include "commands/transport_keys.h"
#include "model/jianpu_note_pitch.h"
#include "model/option_defaults.h"
#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "playback/play_cursors.h"
#include "playback/playback_engine.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// The message is packed with the status in the low byte and the second data byte in bits 16 to 23.
// A note-on whose velocity is 0 does not count, and the note number is read from bits 8 to 15
// further down.
bool isNoteOn(std::uint32_t m) { return (m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) > 0; }

std::string& statusText()
{
    // A function-local static lets the capture-less showStatus lambda write the text, and the test
    // read it through seen().
    static std::string text;
    return text;
}

class TransportKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake clock starts at 1000. The test score is loaded and MIDI output goes to a
        // recorder, so note counts and message kinds can be checked without a device.
        clock = &useFakeClock(1000);
        SetOptionDefaults();
        ASSERT_TRUE(LoadScoreFile(test::dataPath("print_little_star.mjp")));
        out = &useRecordingMidiOut();
        TransportServices& t = transportServices();
        // Each service hook writes into a fixture field. The tests then read menu states, cursor
        // visibility, the timer state and cursor moves from those fields instead of a real window.
        t.setMenuEnabled = [this](const std::string& menu, bool on) { menus[menu] = on; };
        t.setCursorsVisible = [this](bool on) { cursorsShown = on; };
        t.setTimerRunning = [this](bool on) { timerRunning = on; };
        playCursorServices().setCursor = [this](int i, double) { cursorMoves.push_back(i); };
        toolbarHooks().showStatus = [](const std::string& text) { statusText() = text; };
        statusText().clear();
        // The transport keys are registered last, after every service they call has been hooked.
        RegisterTransportKeys();
    }
    // Stops the engine so a play left running by a failed test cannot carry into the next one.
    void TearDown() override { playbackEngine().stop(); }
    void press(int key)
    {
        // The ASSERT returns from press on a missing handler, so the call below never dereferences
        // null.
        const KeyHandler* h = KeyHandlerFor(key);
        ASSERT_NE(h, nullptr);
        (*h)();
    }
    void advance(int ms)
    {
        // Time advances in 10 ms ticks and due playback runs after each tick. A request is
        // therefore rounded up to whole ticks: advance(15) runs two ticks.
        for (int i = 0; i < ms; i += 10) {
            clock->advance(10);
            RunDuePlayback();
        }
    }
    // Long enough for the play to reach its end.
    int untilTheEnd() const { return static_cast<int>(playbackEngine().walk().endMs) + 100; }
    int noteOns() const
    {
        int n = 0;
        for (std::uint32_t m : out->packed())
            n += isNoteOn(m);
        return n;
    }
    bool menusLocked(bool exceptM4 = false) const
    {
        for (const char* m : {"m1", "m3", "M4", "XXSZ", "xtxx", "nxzh", "AXBZ"}) {
            auto it = menus.find(m);
            const bool enabled = it == menus.end() || it->second;
            if (enabled != (exceptM4 && std::string(m) == "M4"))
                return false;
        }
        return true;
    }

    FakeClock* clock = nullptr;
    RecordingMidiOut* out = nullptr;
    std::map<std::string, bool> menus;
    bool cursorsShown = false;
    bool timerRunning = true;
    std::vector<int> cursorMoves;
};

// What the user sees of the transport.
struct Seen {
    // The play fields from settings, then a3's icon and tip, a5's tip, whether a3 to a6 are
    // enabled, the UI lock and the last status text.
    float isPlaying, playMode, playCommand;
    int a3Picture;
    std::string a3Tip, a5Tip;
    bool a3, a4, a5, a6;
    bool locked;
    std::string status;
    // The defaulted equality lets each step compare whole states. The stream operator below prints
    // both sides on a mismatch.
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Seen& s)
{
    return o << "isPlaying " << s.isPlaying << " playMode " << s.playMode << " playCommand " << s.playCommand
             << " a3 picture " << s.a3Picture << " '" << s.a3Tip << "' " << s.a3 << " a4 " << s.a4 << " a5 '" << s.a5Tip << "' " << s.a5
             << " a6 " << s.a6 << " locked " << s.locked << " status '" << s.status << "'";
}

Seen seen()
{
    const SettingsArray& s = settings();
    const ToolBarModel& m = toolBarModel();
    // A key missing from the toolbar counts as not enabled.
    auto enabled = [&](const char* k) { return m.find(k) && m.find(k)->enabled; };
    return {s[S::isPlaying], s[S::playMode], s[S::playCommand], m.find("a3")->iconGlyph, m.find("a3")->toolTip,
            m.find("a5")->toolTip,
            enabled("a3"), enabled("a4"), enabled("a5"), enabled("a6"), UiLockedForPlayback(), statusText()};
}

// playing and paused differ in playMode 2 against playCommand 5, the a5 tip, a6 being enabled and
// the lock. editing and ended differ only in playCommand, 1 against 0.
const Seen playing{1, 2, 0, StopPicture, "停止演奏", "暂停演奏", true, false, true, false, true, "系统信息：正在演奏"};
const Seen paused{1, 0, 5, StopPicture, "停止演奏", "继续演奏", true, false, true, true, false, "系统信息：演奏暂停"};
const Seen editing{0, 0, 1, PlayPicture, "演奏乐曲", "暂停演奏", true, true, false, false, false, "系统信息：欢迎使用。"};
const Seen ended{0, 0, 0, PlayPicture, "演奏乐曲", "暂停演奏", true, true, false, false, false, "系统信息：欢迎使用。"};

TEST_F(TransportKeys, KeysMoveThroughTheStatesOfPlayPauseResumeAndStop)
{
    struct Step {
        const char* what;
        int key;        // 0: only time passes
        int thenMs;     // time passing after the key
        Seen expected;
    };
    // The steps run in order and each starts from the state the one before left. Jump back (6)
    // keeps the paused state while paused and changes nothing while playing. play (3) while paused
    // returns to editing.
    const std::vector<Step> steps{
        {"play", 3, 700, playing},
        {"pause", 5, 500, paused},
        {"jump back while paused", 6, 0, paused},
        {"resume", 5, 700, playing},
        {"jump back while playing does nothing", 6, 0, playing},
        {"stop", 3, 500, editing},
        {"pause while editing", 5, 0, editing},
        {"play again", 3, 0, playing},
        {"pause", 5, 0, paused},
        {"play while paused stops", 3, 0, editing},
        {"play to the end", 3, -1, ended},
    };
    for (const Step& s : steps) {
        if (s.key)
            press(s.key);
        // Note-ons are counted after the key press, so only notes sent during the time that
        // follows are compared.
        const int before = noteOns();
        // A thenMs of -1 means run until the end of the score.
        const int thenMs = s.thenMs >= 0 ? s.thenMs : untilTheEnd();
        advance(thenMs);
        EXPECT_EQ(seen(), s.expected) << s.what;
        // When not in playMode 2 and for a fixed time, no new note-on may arrive. The
        // play-to-the-end step has thenMs -1, so it takes the second branch and must hear notes
        // before it ends.
        if (s.expected.playMode != 2 && s.thenMs >= 0) {
            EXPECT_EQ(noteOns(), before) << s.what << ": no note while not playing";
        } else if (thenMs > 0) {
            EXPECT_GT(noteOns(), before) << s.what << ": notes while playing";
        }
        // The fixture's timer flag starts true. Each step must leave the timer running exactly
        // when the state is not playMode 2.
        EXPECT_EQ(timerRunning, s.expected.playMode != 2) << s.what;
        // When not playing, every menu the hook reported must be enabled. Otherwise the menus must
        // be locked, with M4 left free only when playCommand is 5, the paused state.
        if (s.expected.isPlaying == 0) {
            for (const auto& [menu, on] : menus)
                EXPECT_TRUE(on) << s.what << ": menu " << menu;
        } else {
            EXPECT_TRUE(menusLocked(s.expected.playCommand == 5)) << s.what;
        }
    }
    EXPECT_EQ(settings()[S::firstVisibleLine], 0);
}

// A transport key never becomes the tool that a finished slur, copy or
// paste hands back to, also where the lock and the unlock closed and opened
// a palette tab through the dispatcher on the way.
TEST_F(TransportKeys, NoTransportKeyIsRememberedAsTheLastTool)
{
    // The key-98 handler stands in for the palette tab's own key and sets the one-shot mark. This
    // applies where the lock or unlock presses the tab through the dispatcher.
    SetKeyHandler(98, [] { settings()[S::oneShotCommand] = 1; });  // a palette tab's own key
    for (const bool tabOpen : {false, true}) {
        // commonPaletteShown + 2 is the flag that the lock test below also uses for a98's tab. The
        // round with it set makes the lock and unlock press that tab.
        settings()[S::commonPaletteShown + 2] = tabOpen ? 1 : 0;
        toolState().SavedToolKey = "a31";
        // Each transport key goes through the dispatcher on bar 0: play, follow, pause, jump back,
        // then pause, follow and play again. After each, a31 must stay saved and the one-shot mark
        // must be clear.
        for (const char* key : {"a3", "a4", "a5", "a6", "a5", "a4", "a3"}) {
            RunToolbarCommand(key, 0);
            EXPECT_EQ(toolState().SavedToolKey, "a31") << key << (tabOpen ? " with a tab open" : "");
            EXPECT_EQ(settings()[S::oneShotCommand], 0) << key;
        }
    }
}

TEST_F(TransportKeys, EveryExitSilencesAndNothingFollows)
{
    // Exits by pause (5) and by stop (3). Each starts from 700 ms of play with the recorder
    // cleared, so only the exit's own messages are seen.
    for (int exitKey : {5, 3}) {
        press(3);
        advance(700);
        out->clear();
        press(exitKey);
        const auto afterExit = out->packed();
        ASSERT_FALSE(afterExit.empty()) << "key " << exitKey;
        // Only control-change messages (status 0xB0) may follow an exit. After them, 2000 ms more
        // must add nothing.
        for (std::uint32_t m : afterExit)
            EXPECT_EQ(m & 0xF0, 0xB0u) << "only the silencing controllers after key " << exitKey;
        advance(2000);
        EXPECT_EQ(out->packed().size(), afterExit.size()) << "key " << exitKey;
        if (exitKey == 5)
            press(3);  // stop the paused play before the next round
    }
    // The end silences too, then sends the score-start programs again.
    press(3);
    out->clear();
    advance(untilTheEnd());
    const auto all = out->packed();
    ASSERT_FALSE(all.empty());
    // After a play runs to its end, the last message sent is a program change (status 0xC0).
    EXPECT_EQ(all.back() & 0xF0, 0xC0u);
}

// A play that is stopped or has ended keeps nothing of its walk (a large
// score's walk runs to tens of megabytes); the next play starts afresh.
TEST_F(TransportKeys, StoppedOrEndedPlayKeepsNoWalk)
{
    // A stop after 700 ms and a play run to its end must both leave the engine Idle with a step
    // count of 0.
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "ended");
        press(3);
        advance(stop ? 700 : untilTheEnd());
        if (stop)
            press(3);
        EXPECT_EQ(settings()[S::isPlaying], 0);
        EXPECT_EQ(playbackEngine().state(), PlaybackEngine::State::Idle);
        EXPECT_EQ(playbackEngine().stepCount(), 0);
    }
    // A new play after both rounds builds its steps again. The final press stops it so TearDown
    // finds it idle.
    press(3);
    EXPECT_EQ(playbackEngine().state(), PlaybackEngine::State::Playing);
    EXPECT_GT(playbackEngine().stepCount(), 0);
    press(3);
}

TEST_F(TransportKeys, LockTakesMenusButtonsAndPaletteTabAndGivesThemBack)
{
    std::vector<std::string> tabPresses;
    SetKeyHandler(98, [&] { tabPresses.push_back("a98"); });
    ToolBarModel& m = toolBarModel();
    struct Case {
        const char* what;
        bool tabOpen;   // the palette tab of "a98" is open
        bool undoOff;   // "a53" is disabled before the lock
        std::vector<std::string> tabsPressed;
    };
    // Only with a98's tab open do the lock and the unlock each press a98 through the handler,
    // hence two entries. An undo key disabled before the lock must still be disabled after the
    // unlock.
    for (const Case& c : {Case{"nothing open", false, false, {}}, Case{"a98's tab open", true, false, {"a98", "a98"}},
                          Case{"undo disabled", false, true, {}}}) {
        settings()[S::commonPaletteShown + 2] = c.tabOpen ? 1 : 0;
        m.setEnabled("a53", !c.undoOff);
        tabPresses.clear();
        menus.clear();
        LockUiForPlayback();
        EXPECT_TRUE(menusLocked()) << c.what;
        // The lock disables these keys. A key the model cannot find passes as disabled.
        for (const char* k : {"a1", "a2", "a3", "a4", "a10", "a53", "a87"})
            EXPECT_FALSE(m.find(k) && m.find(k)->enabled) << c.what << " " << k;
        // a5, a6 and a101 stay usable during the lock, or are absent.
        for (const char* k : {"a5", "a6", "a101"})
            EXPECT_TRUE(!m.find(k) || m.find(k)->enabled) << c.what << " " << k;
        UnlockUiAfterPlayback();
        for (const auto& [menu, on] : menus)
            EXPECT_TRUE(on) << c.what << " " << menu;
        // The unlock gives a53 back the enabled state it had before the lock, and always enables
        // a10.
        EXPECT_EQ(m.find("a53")->enabled, !c.undoOff) << c.what;
        EXPECT_TRUE(m.find("a10")->enabled) << c.what;
        EXPECT_EQ(tabPresses, c.tabsPressed) << c.what;
        UnlockUiAfterPlayback();  // a second unlock does nothing
        EXPECT_EQ(tabPresses, c.tabsPressed) << c.what;
    }
    // A pause's unlock leaves the main menus but "M4" locked; the next unlock frees them.
    menus.clear();
    LockUiForPlayback();
    // The true argument is the pause's unlock. It leaves every main menu locked except M4, as
    // menusLocked(true) checks.
    UnlockUiAfterPlayback(true);
    EXPECT_TRUE(menusLocked(true));
    LockUiForPlayback();
    UnlockUiAfterPlayback();
    for (const auto& [menu, on] : menus)
        EXPECT_TRUE(on) << menu;
}

// A note changed while paused is heard when the play resumes.
TEST_F(TransportKeys, ResumeAfterAnEditWhilePausedPlaysTheEditedNote)
{
    // After 1500 ms of play and a pause, currentStep(1) gives the walk index where voice 1 stands.
    press(3);
    advance(1500);
    press(5);  // pause
    const PlayWalk& walk = playbackEngine().walk();
    const int at = playbackEngine().currentStep(1);
    ASSERT_GE(at, 0);
    // The next note of voice 1 after the one the play stands at.
    const PlayStep* next = nullptr;
    // Search forward from the step after that index for the first voice-1 step that is not a bar
    // column.
    for (std::size_t i = static_cast<std::size_t>(at) + 1; i < walk.steps.size() && !next; ++i)
        if (walk.steps[i].voice == 1 && !walk.steps[i].barColumn)
            next = &walk.steps[i];
    ASSERT_NE(next, nullptr);
    ScoreCell* cell = grid().find(next->column, Row::Main, next->line);
    ASSERT_NE(cell, nullptr);
    int before = -1;
    // before takes the note number of the walk's note-on for that step. If several match the last
    // one wins, and it stays -1 if none does.
    for (const PlayEvent& e : walk.events)
        if (isNoteOn(e.message) && &walk.steps[static_cast<std::size_t>(e.step)] == next)
            before = static_cast<int>((e.message >> 8) & 0xFF);
    // One degree up (seven wraps to one): another key.
    int degree = 1;
    // Find the degree 1 to 7 whose bit the cell's 音符头 holds. The assert below rejects any other
    // value.
    while (degree <= 7 && cell->音符头 != degreeBit(degree))
        ++degree;
    ASSERT_LE(degree, 7) << "a plain numbered note";
    // Move the note one degree up with wraparound: degree 3 becomes 4, and degree 7 becomes 7 % 7
    // + 1 = 1.
    cell->音符头 = static_cast<std::uint8_t>(degreeBit(degree % 7 + 1));
    out->clear();
    press(5);  // resume
    advance(1000);
    // The first note-on after resuming is the edited note. Its number must differ from before by
    // exactly the DegreeSemitones difference between the new and old degree bits.
    int first = -1;
    for (std::uint32_t m : out->packed())
        if (isNoteOn(m) && first < 0)
            first = static_cast<int>((m >> 8) & 0xFF);
    ASSERT_GE(first, 0);
    EXPECT_NE(first, before);
    EXPECT_EQ(first, before + DegreeSemitones(degreeBit(degree % 7 + 1)) - DegreeSemitones(degreeBit(degree)));
}

TEST_F(TransportKeys, CursorsFollowWhileFollowingIsOnOnly)
{
    // Following is on at the start, so playing shows the cursors and moves them. Stopping hides
    // them again.
    press(3);
    EXPECT_TRUE(cursorsShown);
    advance(1500);
    EXPECT_FALSE(cursorMoves.empty());
    press(3);
    EXPECT_FALSE(cursorsShown);

    press(4);  // following off: pause and jump back stay usable, no cursor
    // a4 pressed means following is off. While following is off, a play neither shows nor moves
    // the cursors.
    EXPECT_TRUE(toolBarModel().pressed(0, "a4"));
    cursorMoves.clear();
    press(3);
    EXPECT_FALSE(cursorsShown);
    advance(1500);
    EXPECT_TRUE(cursorMoves.empty());
    press(3);
    press(4);  // following on again: pause and jump back disabled while idle
    EXPECT_FALSE(toolBarModel().pressed(0, "a4"));
    EXPECT_FALSE(toolBarModel().find("a5")->enabled);
    EXPECT_FALSE(toolBarModel().find("a6")->enabled);
}

TEST_F(TransportKeys, SpeedSliderChangesARunningPlayAtOnce)
{
    // Starts a play, changes the speed after 100 ms and records 3000 ms. It returns the time
    // between the first two note-ons on channel 0, or -1 if fewer than two arrived, and stops the
    // play before returning.
    auto gapAfter = [&](int speed) {
        press(3);
        advance(100);
        PlaySpeedChanged(speed);
        out->clear();
        advance(3000);
        std::vector<std::int64_t> ons;
        for (const RecordedMessage& r : out->messages())
            if (isNoteOn(r.message) && (r.message & 0x0F) == 0)
                ons.push_back(r.timeMs);
        press(3);
        return ons.size() >= 2 ? ons[1] - ons[0] : -1;
    };
    // Speed 8 against speed 4 must halve that gap, to within 10 ms.
    const std::int64_t normal = gapAfter(4);
    const std::int64_t doubled = gapAfter(8);
    ASSERT_GT(normal, 0);
    EXPECT_NEAR(static_cast<double>(doubled), normal / 2.0, 10.0);
}

}  // namespace
}  // namespace sonorel
