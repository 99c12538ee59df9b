// Computer-keyboard keys: the shortcut tables, the keys of real-time
// numbered input, the routing by input mode, the cursor commands and the
// cursor correction, and the input-mode switches with their window hooks
// faked.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_hooks.h"
#include "commands/input_mode_keys.h"
#include "commands/key_handlers.h"
#include "commands/live_entry_keys.h"
#include "commands/midi_keyboard_keys.h"
#include "commands/transport_keys.h"
#include "dispatcher_fixture.h"
#include "model/drawing_state.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/keyboard_window_hooks.h"
#include "model/layout_metrics.h"
#include "model/line_text_layout.h"
#include "model/live_entry_state.h"
#include "model/midi_keyboard_hooks.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "edit/line_maps.h"

namespace sonorel {
namespace {

using Dispatched = std::vector<std::pair<std::string, int>>;

// The keys reach a recording dispatcher; the tool-bar model still knows
// which buttons are pressed.
class LiveEntryKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProcessState();
        FillToolButtonMap();
        toolbarHooks().runToolbarCommand = [this](const std::string& key, int bar) { got.emplace_back(key, bar); };
        toolbarHooks().showStatus = [this](const std::string& t) { status.push_back(t); };
        got.clear();
        status.clear();
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = 3;
        s[S::lastLineIndex] = 15;
        for (int v = 0; v < 3; ++v)
            tables().setNotationKind(v, 1);
        BuildLineMaps();
    }
    static void press(const char* key, int bar) { toolBarModel().setPressed(bar, key, true); }

    Dispatched got;
    std::vector<std::string> status;
};

TEST_F(LiveEntryKeysTest, ShortcutTables)
{
    struct Case {
        bool staffScore;
        int code;
        int shift;
        const char* pressedBefore;  // with its bar
        int pressedBar;
        Dispatched expected;
    };
    const Case cases[] = {
        {false, 49, 0, nullptr, 0, {{"a31", 1}}},
        {false, 65, 0, nullptr, 0, {{"a31", 1}}},
        {false, 55, 0, nullptr, 0, {{"a30", 1}}},
        {false, 74, 0, nullptr, 0, {{"a30", 1}}},
        {false, 75, 0, nullptr, 0, {{"a37", 1}}},
        {false, 192, 0, nullptr, 0, {{"a37", 1}}},
        {false, 81, 0, nullptr, 0, {{"a8", 0}}},
        {false, 81, 0, "a8", 0, {}},              // Q while "a8" is pressed: nothing
        {false, 69, 0, "a8", 0, {{"a8", 0}}},     // E releases the pressed octave button
        {false, 67, 0, "a22", 2, {{"a22", 2}}},   // C releases the pressed duration button
        {false, 90, 0, nullptr, 0, {{"a22", 2}}},
        {false, 77, 0, "a23", 2, {}},
        {false, 76, 0, nullptr, 0, {{"a39", 1}}},
        {false, 186, 0, nullptr, 0, {{"a11", 1}}},
        {false, 222, 0, nullptr, 0, {{"a12", 1}}},
        {false, 191, 0, nullptr, 0, {{"a19", 0}}},
        {false, 219, 0, nullptr, 0, {{"a13", 1}}},
        {false, 49, 1, nullptr, 0, {}},           // Shift+1: nothing
        {false, 49, 2, nullptr, 0, {}},           // Ctrl+1: nothing
        {false, 32, 0, nullptr, 0, {}},           // not in the table
        {true, 49, 0, nullptr, 0, {{"a-1", 30}}},
        {true, 55, 0, nullptr, 0, {{"a-7", 30}}},
        {true, 65, 0, nullptr, 0, {}},            // letters mean nothing on staff scores
        {true, 81, 0, nullptr, 0, {}},
        {true, 186, 0, nullptr, 0, {{"a11", 1}}},
        {true, 80, 0, nullptr, 0, {{"a50", 2}}},
    };
    int refreshes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.staffScore ? " staff" : " numbered"));
        SetUp();
        commandHooks().canvasPointerMoved = [&](int button, int shift, double, double) {
            EXPECT_EQ(button, 1);
            EXPECT_EQ(shift, 0);
            ++refreshes;
        };
        tables().setNotationKind(0, c.staffScore ? 2 : 1);
        if (c.pressedBefore)
            press(c.pressedBefore, c.pressedBar);
        FormKeyUp(c.code, c.shift);
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(refreshes, 24);  // every unshifted release outside entry refreshes the preview
}

TEST_F(LiveEntryKeysTest, RealtimeEntryKeysAndAdvance)
{
    // The keys that only run a command (no note is entered).
    struct Case {
        int code;
        Dispatched expected;
    };
    const Case commands[] = {
        {87, {{"a7", 0}}}, {90, {{"a22", 2}}}, {76, {{"a39", 1}}}, {191, {{"a19", 0}}},
        {192, {}},         {219, {}},          {32, {}},
    };
    for (const Case& c : commands) {
        SCOPED_TRACE(c.code);
        got.clear();
        简谱专用键(c.code);
        EXPECT_EQ(got, c.expected);
    }
    // Keypad * four times: three, two, one octaves up, then the middle
    // (each step first releases what is pressed; nothing is pressed here).
    got.clear();
    for (int i = 0; i < 4; ++i)
        简谱专用键(106);
    EXPECT_EQ(got, (Dispatched{{"a55", 0}, {"a8", 0}, {"a7", 0}}));
    EXPECT_EQ(entryCycles().OctaveStep, 4);
    // Keypad / from the start: three octaves down.
    entryCycles() = EntryCycles{};
    got.clear();
    简谱专用键(111);
    EXPECT_EQ(got, (Dispatched{{"a56", 0}}));

    struct Advance {
        int selector;
        bool shortSpacing;
        std::optional<int> columns;
    };
    // Short spacing moves the cursor half as far: a quarter 2 columns, an
    // eighth 1; the sixteenth and thirty-second keep their single column.
    const Advance advances[] = {
        {0, false, 4}, {1, false, 2}, {2, false, 1}, {3, false, 1}, {4, false, 8}, {5, false, 12}, {6, false, 16},
        {0, true, 2},  {1, true, 1},  {2, true, 1},  {3, true, 1},  {4, true, 4},  {5, true, 6},   {6, true, 8},
        {7, false, std::nullopt},    {7, true, std::nullopt},     {-1, true, std::nullopt},
    };
    for (const Advance& a : advances)
        EXPECT_EQ(EntryAdvance(a.selector, a.shortSpacing), a.columns) << a.selector << " " << a.shortSpacing;
}

TEST_F(LiveEntryKeysTest, RoutingByInputMode)
{
    std::vector<int> downs, ups;
    keyboardWindowHooks().keyDown = [&](int code, int) { downs.push_back(code); };
    keyboardWindowHooks().keyUp = [&](int code, int) { ups.push_back(code); };
    SettingsArray& s = settings();
    LiveEntryState& e = liveEntryState();
    grid().setFirstNoteColumn(8);

    // Live transcription from the electronic keyboard: every key down to it
    // and to the cursor keys; every key up but Backspace and Insert.
    s[S::liveKeyboardInput] = 1;
    e.LiveCursor[0] = 20;
    for (int code : {65, 8, 45, 39})
        FormKeyDown(code, 0);
    for (int code : {65, 8, 45, 39})
        FormKeyUp(code, 0);
    EXPECT_EQ(downs, (std::vector<int>{65, 8, 45, 39}));
    EXPECT_EQ(ups, (std::vector<int>{65, 39}));
    EXPECT_EQ(e.LiveCursor[0], 20);  // Backspace one back, Right one on
    EXPECT_TRUE(got.empty());
    s[S::liveKeyboardInput] = 0;

    // MIDI-keyboard entry: arrows move the cursor; the digits choose the step value.
    s[S::midiKeyboardInput] = 1;
    e.StepInputMode = 1;
    const int values[] = {1, 2, 3, 4, 8, 16, 32};
    for (int code = 49; code <= 55; ++code) {
        FormKeyDown(code, 0);
        EXPECT_EQ(e.StepInputValue, values[code - 49]);
    }
    FormKeyDown(37, 0);
    EXPECT_EQ(e.LiveCursor[0], 19);
    e.StepInputMode = 0;
    FormKeyDown(49, 0);
    EXPECT_EQ(e.StepInputValue, 32);
    // No shortcut runs in these modes, nor during real-time entry.
    FormKeyUp(49, 0);
    s[S::midiKeyboardInput] = 0;
    e.LiveInputOn = 1;
    FormKeyUp(49, 0);
    EXPECT_TRUE(got.empty());
    // Real-time entry: Ctrl or Alt with a note key (Ctrl+S, Alt+1) writes no note.
    for (int shift : {2, 4, 6})
        for (int code : {83, 49})
            FormKeyDown(code, shift);
    EXPECT_TRUE(got.empty());
}

// Cursor moves on a three-voice score of 16 lines (lines 0..15), 8 .. 60 columns.
TEST_F(LiveEntryKeysTest, TheCursorStaysOnTheScore)
{
    ScoreGrid& g = grid();
    g.setFirstNoteColumn(8);
    const int first = g.firstNoteColumn(), last = g.lastColumn();
    LiveEntryState& e = liveEntryState();
    struct Case {
        const char* what;
        int column, line;
        const char* command;
        int expectedColumn, expectedLine;
    };
    const Case cases[] = {
        {"right past the last note column, voice 2: voice 2 one system on", last - 1, 2, "向后", first + 1, 5},
        {"left before the start, voice 1: end of voice 1 one system up", first - 0, 4, "回头", last - 1, 1},
        {"left at the start of the first line", first, 0, "回头", first + 1, 0},
        {"restart: the start of the line, never before the grid", 30, 4, "大回头", first + 1, 4},
        {"up from line 0 stays", 30, 0, "上一行", 30, 0},
        {"down", 30, 0, "下一行", 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.LiveCursor = {c.column, 0, 0};
        e.LiveLine = c.line;
        光标控制(c.command);
        EXPECT_EQ(e.LiveCursor[0], c.expectedColumn);
        EXPECT_EQ(e.LiveLine, c.expectedLine);
    }
    // "大向后" jumps to the furthest column reached.
    e.LiveCursor = {40, 0, 0};
    光标控制("暂停");
    e.LiveCursor[0] = 12;
    光标控制("大向后");
    EXPECT_EQ(e.LiveCursor[0], 40);

    // At the end of the line map it stops and says so.
    status.clear();
    e.LiveLine = 33;
    光标控制("下一行");
    EXPECT_EQ(e.LiveLine, 33);
    EXPECT_EQ(status.size(), 1U);
    // A cursor on lines past those in use grows the score by blocks of 16
    // lines until they hold it.
    EXPECT_EQ(settings()[S::lastLineIndex], 47);
    e.LiveLine = 47;
    光标控制("下一行");
    EXPECT_EQ(e.LiveLine, 48);
    EXPECT_EQ(settings()[S::lastLineIndex], 63);
    EXPECT_GE(grid().upperLine(), 63);

    // The metronome and the spacing switch.
    光标控制("停止节拍器");
    EXPECT_EQ(settings()[S::accompanimentOff], 1);
    光标控制("打开节拍器");
    EXPECT_EQ(settings()[S::accompanimentOff], 0);
    光标控制("输入音符间距方式");
    EXPECT_EQ(settings()[S::inputSpacingMode], 1);
    光标控制("输入音符间距方式");
    EXPECT_EQ(settings()[S::inputSpacingMode], 0);
}

// A staff score in E flat grows as the cursor moves on past its last line:
// each line it adds holds the clef and key signature of its voice's lines
// before it.
TEST_F(LiveEntryKeysTest, LinesTheCursorAddsHoldTheirVoicesClefAndKey)
{
    for (int v = 0; v < 3; ++v)
        tables().setNotationKind(v, 2);
    tables().voiceClefs[1] = ClefCode::Bass;
    SetKeyCellsForStaffLines(-3);
    LiveEntryState& e = liveEntryState();
    e.LiveCursor = {30, 0, 0};
    e.LiveLine = 15;
    光标控制("下一行");
    ASSERT_EQ(settings()[S::lastLineIndex], 31);
    const ScoreGrid& g = grid();
    for (int l = 16; l <= 31; ++l) {
        const ScoreCell& key = g.get(g.firstColumn(), Row::KeyCell, l);
        EXPECT_EQ(key.符号类别, Sym::Key) << "line " << l;
        EXPECT_EQ(key.音符头, l % 3 == 1 ? ClefCode::Bass : ClefCode::Treble) << "line " << l;
        EXPECT_EQ(key.升降记号, -3) << "line " << l;
    }
}

TEST_F(LiveEntryKeysTest, InputModeSwitches)
{
    std::vector<std::string> calls;
    InputModeHooks& h = inputModeHooks();
    h.setSpeedSliderEnabled = [&](bool on) { calls.push_back(on ? "slider on" : "slider off"); };
    h.focusCanvas = [&] { calls.push_back("focus"); };
    h.showCursorBar = [&](bool on) { calls.push_back(on ? "bar shown" : "bar hidden"); };
    SettingsArray& s = settings();
    LiveEntryState& e = liveEntryState();
    grid().setFirstNoteColumn(8);

    // Numbered score: the window's own numbered input.
    s[S::pureNotes] = 0;
    s[S::keyboardTranspose] = 5;
    ToggleRealtimeEntry();
    EXPECT_EQ(e.LiveInputOn, 1);
    EXPECT_EQ(s[S::liveKeyboardInput], 0);
    EXPECT_EQ(s[S::pureNotes], 1);
    EXPECT_EQ(s[S::keyboardTranspose], 5);
    EXPECT_EQ(e.LiveCursor[0], 9);
    EXPECT_EQ(e.LiveLine, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"focus", "slider off", "bar shown"}));
    EXPECT_TRUE(toolBarModel().pressed("a20"));
    EXPECT_TRUE(toolBarModel().find("a20")->enabled);
    EXPECT_TRUE(UiLockedForPlayback());
    s[S::pureNotes] = 1;
    ToggleRealtimeEntry();
    EXPECT_EQ(e.LiveInputOn, 0);
    EXPECT_EQ(s[S::pureNotes], 0);
    EXPECT_FALSE(toolBarModel().pressed("a20"));
    EXPECT_FALSE(UiLockedForPlayback());

    // Staff score without the keyboard window: it says so and stays off, unlocked.
    tables().setNotationKind(0, 2);
    status.clear();
    ToggleRealtimeEntry();
    EXPECT_EQ(s[S::realtimeKeyboardEntry], 0);
    EXPECT_EQ(status.size(), 1U);
    EXPECT_FALSE(UiLockedForPlayback());
    // With it: two sharps give a transposition of 2.
    int loads = 0, unloads = 0;
    keyboardWindowHooks().loadHidden = [&] { ++loads; };
    keyboardWindowHooks().unload = [&] { ++unloads; };
    grid()(grid().firstColumn(), Row::KeyCell, 0).升降记号 = 2;
    s[S::pureNotes] = 0;
    ToggleRealtimeEntry();
    EXPECT_EQ(s[S::liveKeyboardInput], 1);
    EXPECT_EQ(s[S::keyboardTranspose], 2);
    EXPECT_EQ(s[S::pureNotes], 0);
    EXPECT_EQ(loads, 1);
    ToggleRealtimeEntry();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(s[S::liveKeyboardInput], 0);

    // MIDI keyboard ("a84", registered after these switches as the window
    // does): on only when its input opened.
    ClearKeyHandlers();
    RegisterInputModeKeys();
    RegisterMidiKeyboardKeys();
    const KeyHandler* a84 = KeyHandlerFor(84);
    ASSERT_NE(a84, nullptr);
    MidiKeyboardHooks& midi = midiKeyboardHooks();
    midi.closeInput = [&] { calls.push_back("close"); };
    calls.clear();
    (*a84)();
    EXPECT_EQ(s[S::midiKeyboardInput], 0) << "no input to open";
    midi.openInput = [&] {
        calls.push_back("open");
        return false;
    };
    (*a84)();
    EXPECT_EQ(s[S::midiKeyboardInput], 0);
    EXPECT_FALSE(toolBarModel().pressed("a84"));
    EXPECT_FALSE(UiLockedForPlayback());
    EXPECT_EQ(calls, (std::vector<std::string>{"open"})) << "nothing shown for a mode that stays off";
    midi.openInput = [&] {
        calls.push_back("open");
        return true;
    };
    // On: as "a20" begins (a numbered input still on is ended instead of
    // taking the focus), then the cursor bar and the "V"; off: as "a20" ends.
    const struct {
        int liveInputOn;
        std::vector<std::string> on;
    } starts[] = {
        {0, {"open", "focus", "slider off", "bar shown"}},
        {1, {"open", "slider off", "bar shown"}},
    };
    for (const auto& c : starts) {
        calls.clear();
        e.LiveInputOn = c.liveInputOn;
        e.LiveCursor[0] = 30;
        e.LiveLine = 4;
        (*a84)();
        EXPECT_EQ(calls, c.on);
        EXPECT_EQ(e.LiveInputOn, 0);
        EXPECT_EQ(e.LiveCursor[0], 9);
        EXPECT_EQ(e.LiveLine, 0);
        EXPECT_EQ(s[S::midiKeyboardInput], 1);
        EXPECT_TRUE(toolBarModel().pressed("a84"));
        EXPECT_TRUE(toolBarModel().find("a84")->enabled);
        EXPECT_TRUE(UiLockedForPlayback());
        calls.clear();
        (*a84)();
        EXPECT_EQ(calls, (std::vector<std::string>{"slider on", "focus", "close", "bar hidden"}));
        EXPECT_EQ(s[S::midiKeyboardInput], 0);
        EXPECT_FALSE(toolBarModel().pressed("a84"));
        EXPECT_FALSE(UiLockedForPlayback());
        EXPECT_TRUE(toolBarModel().find("a3")->enabled && toolBarModel().find("a4")->enabled);
        EXPECT_FALSE(toolBarModel().find("a5")->enabled || toolBarModel().find("a6")->enabled);
    }
    ClearKeyHandlers();

    // The drag tool gives back the cursor glyph and drag mode it found.
    cursorGlyph().code = 37;
    s[S::dragMode] = 3;
    ToggleDragTool();
    EXPECT_EQ(cursorGlyph().code, 120);
    EXPECT_EQ(s[S::dragMode], DragPickMode);
    ToggleDragTool();
    EXPECT_EQ(cursorGlyph().code, 37);
    EXPECT_EQ(s[S::dragMode], 3);
}

TEST_F(LiveEntryKeysTest, LineSwitches)
{
    SettingsArray& s = settings();
    // Line 4 hidden: shown lines 0 1 2 3 5 ...; the top line 5 at position 4.
    tables().lines[4].hidden = 1;
    BuildLineMaps();
    s[S::firstVisibleLine] = 4;
    ToggleLineSettingsMode();
    EXPECT_EQ(s[S::lineSettingsMode], 1);
    EXPECT_EQ(s[S::firstVisibleLine], 5);  // line 5, now at position 5
    EXPECT_TRUE(toolBarModel().pressed("a58"));
    s[S::firstVisibleLine] = 4;  // the hidden line on top
    ToggleLineSettingsMode();
    EXPECT_EQ(s[S::firstVisibleLine], 3);  // the nearest shown line before it
    EXPECT_FALSE(toolBarModel().pressed("a58"));

    // Text boxes: fixed columns and no first-line indent while open; a save
    // in between stores the score's own indent; closing restores both.
    scoreHeader().firstLineIndent = 240;
    layoutMetrics().ExtraColumnWidth = 300;
    ToggleLineTextBoxes();
    EXPECT_EQ(s[S::lyricBoxesActive], 1);
    EXPECT_EQ(drawingState().FixedColumnWidth, 1);
    EXPECT_EQ(scoreHeader().firstLineIndent, 0);
    EXPECT_EQ(StoredFirstLineIndent(), 240);
    EXPECT_TRUE(toolBarModel().pressed("a59"));
    EXPECT_TRUE(toolBarModel().find("a59")->enabled);
    layoutMetrics().ExtraColumnWidth = 10;
    ToggleLineTextBoxes();
    EXPECT_EQ(s[S::lyricBoxesActive], 0);
    EXPECT_EQ(drawingState().FixedColumnWidth, 0);
    EXPECT_EQ(scoreHeader().firstLineIndent, 240);
    EXPECT_EQ(layoutMetrics().ExtraColumnWidth, 300);
    EXPECT_EQ(StoredFirstLineIndent(), 240);
    EXPECT_FALSE(toolBarModel().pressed("a59"));
}

}  // namespace
}  // namespace sonorel
