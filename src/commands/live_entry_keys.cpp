/*
 * Turns computer-keyboard codes into tool-bar commands and cursor moves. FormKeyDown and FormKeyUp
 * route each key by the active mode: keyboard-window entry, MIDI-keyboard entry, real-time
 * numbered entry, or otherwise a shortcut found in the numbered or staff table. Every command
 * reaches the tool bar through RunToolbarKey, so a key acts like a click on its button. Real-time
 * entry places a symbol by simulating a click at the cursor cell, then advances the cursor by the
 * duration selector. 修正光标 and growFor keep the cursor on a grid line that belongs to the score,
 * and scrollToCursor keeps it in view.
 */
#include "commands/live_entry_keys.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "commands/command_hooks.h"
#include "edit/block_edit.h"
#include "edit/entry_cursor_step.h"
#include "edit/place_symbol.h"
#include "model/cell_ops.h"
#include "model/keyboard_window_hooks.h"
#include "model/layout_coordinates.h"
#include "model/live_entry_state.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

// These are marker texts, not tool-bar keys: run compares an entry's key with them and calls the
// matching release function instead of dispatching.
constexpr const char* ReleaseOctaves = "还原高低钮";
constexpr const char* ReleaseDurations = "还原时间钮";
constexpr const char* MsgLastLine = "已到乐谱的最后一行。";

// One shortcut row. A lookup takes the first row with the code, so each table is read from the top
// down.
struct Entry {
    int code;
    const char* key;
    int bar;
    bool onlyWhenReleased;
};

// The letters and keys both tables of numbered scores share.
constexpr Entry NumberedShortcuts[] = {
    {81, "a8", 0, true},   {87, "a7", 0, true},   {69, ReleaseOctaves, -1, false},
    {82, "a9", 0, true},   {84, "a10", 0, true},  {89, "a56", 0, true},
    {85, "a6", 0, true},   {90, "a22", 2, true},  {88, "a21", 2, true},
    {67, ReleaseDurations, -1, false},            {86, "a82", 2, true},
    {66, "a67", 2, true},  {78, "a68", 2, true},  {77, "a23", 2, true},
    {192, "a37", 1, false}, {75, "a37", 1, false},
    {49, "a31", 1, false}, {50, "a32", 1, false}, {51, "a33", 1, false}, {52, "a34", 1, false},
    {53, "a35", 1, false}, {54, "a36", 1, false}, {55, "a30", 1, false},
    {65, "a31", 1, false}, {83, "a32", 1, false}, {68, "a33", 1, false}, {70, "a34", 1, false},
    {71, "a35", 1, false}, {72, "a36", 1, false}, {74, "a30", 1, false},
    {76, "a39", 1, false}, {186, "a11", 1, false}, {222, "a12", 1, false}, {188, "a27", 1, false},
    {190, "a51", 2, false}, {191, "a19", 0, false}, {73, "a26", 1, false}, {79, "a49", 2, false},
    {80, "a50", 2, false}, {219, "a13", 1, false},
};

// Staff scores keep the grave and punctuation shortcuts but have none of the letter octave or
// duration rows. Their digit row goes to the bar-30 keys "a-1".."a-7" instead of the bar-1 degree
// keys.
constexpr Entry StaffShortcuts[] = {
    {192, "a37", 1, false}, {49, "a-1", 30, false}, {50, "a-2", 30, false}, {51, "a-3", 30, false},
    {52, "a-4", 30, false}, {53, "a-5", 30, false}, {54, "a-6", 30, false}, {55, "a-7", 30, false},
    {76, "a39", 1, false},  {186, "a11", 1, false}, {222, "a12", 1, false}, {188, "a27", 1, false},
    {190, "a51", 2, false}, {191, "a19", 0, false}, {73, "a26", 1, false},  {79, "a49", 2, false},
    {80, "a50", 2, false},  {219, "a13", 1, false},
};

// Real-time entry: keys that are entered as notes (a degree or the rest).
struct NoteKey {
    int code;
    const char* key;
};
// There are three codes per degree, all landing on the same bar-1 key. A code that is neither here
// nor in EntryCommandCodes falls through to the cursor switch in 简谱专用键.
constexpr NoteKey EnteredKeys[] = {
    {75, "a37"}, {56, "a37"}, {96, "a37"},
    {65, "a31"}, {49, "a31"}, {97, "a31"},  {83, "a32"}, {50, "a32"}, {98, "a32"},
    {68, "a33"}, {51, "a33"}, {99, "a33"},  {70, "a34"}, {52, "a34"}, {100, "a34"},
    {71, "a35"}, {53, "a35"}, {101, "a35"}, {72, "a36"}, {54, "a36"}, {102, "a36"},
    {74, "a30"}, {55, "a30"}, {103, "a30"},
};
// Real-time entry: keys that run a command like their shortcut (no grave, no "[").
constexpr int EntryCommandCodes[] = {81, 87, 69, 82, 84, 89, 85, 90, 88, 67, 86, 66, 78, 77,
                                     76, 186, 222, 188, 190, 191, 73, 79, 80};

constexpr std::array<const char*, 6> OctaveKeys = {"a7", "a8", "a55", "a9", "a10", "a56"};
constexpr std::array<const char*, 6> DurationKeys = {"a21", "a22", "a23", "a82", "a67", "a68"};
// The cycles' keys by step 1..7; step 4 is the middle (nothing pressed).
constexpr std::array<const char*, 7> OctaveCycle = {"a55", "a8", "a7", nullptr, "a9", "a10", "a56"};
constexpr std::array<const char*, 7> DurationCycle = {"a23", "a22", "a21", nullptr, "a82", "a67", "a68"};

void dispatch(const std::string& key, int bar)
{
    RunToolbarKey(key, bar);
}

void run(const ShortcutKey& k)
{
    if (k.key == ReleaseOctaves) {
        ReleaseOctaveButtons();
        return;
    }
    if (k.key == ReleaseDurations) {
        ReleaseDurationButtons();
        return;
    }
    // A button that is already pressed is left as it is rather than dispatched again, so such a
    // shortcut can only press it.
    if (k.onlyWhenReleased && toolBarModel().pressed(k.bar, k.key))
        return;
    dispatch(k.key, k.bar);
}

std::optional<ShortcutKey> find(const Entry* begin, const Entry* end, int code)
{
    for (const Entry* e = begin; e != end; ++e)
        if (e->code == code)
            return ShortcutKey{e->key, e->bar, e->onlyWhenReleased};
    return std::nullopt;
}

// The grid line shown at a display position; false where no line is shown
// there or the line lies outside the grid.
bool lineAt(long position, int& line)
{
    const auto& map = tables().lineMap;
    if (position < 0 || !map.contains(position))
        return false;
    const int l = map[position];
    if (l < 0 || l > grid().upperLine() || (position > 0 && l == 0))
        return false;
    line = l;
    return true;
}

// Grows the score by blocks of 16 lines until it holds `line`.
bool growFor(int line)
{
    if (GrowScoreForEntry(line))
        return true;
    ShowStatusText(MsgLastLine);
    return false;
}

void scrollTo(long position)
{
    settings()[S::firstVisibleLine] = static_cast<float>(position);
    if (const auto& f = liveEntryWindowHooks().setScrollValue)
        f(static_cast<int>(position));
}

bool belowScreen(long position)
{
    // The view shows firstVisibleLine through firstVisibleLine + CurrentLineCount() - 1. With 10
    // and 5 lines, positions 10..14 are shown and 15 is below.
    return position > settings().whole(S::firstVisibleLine) + CurrentLineCount() - 1;
}

// Scrolls the cursor's line to the top of the view when it lies above or
// below the lines shown.
void scrollToCursor()
{
    const long position = liveEntryState().LiveLine;
    if (settings().whole(S::firstVisibleLine) > position || belowScreen(position))
        scrollTo(position);
}

// Every step first releases all octave buttons, then presses the key for that step. From the start
// value 0, +1 goes to step 1 ("a55") and -1 wraps to step 7 ("a56"); going past 7 wraps back to 1.
void octaveCycle(int direction)
{
    ReleaseOctaveButtons();
    int& step = entryCycles().OctaveStep;
    step += direction;
    if (step >= 8)
        step = 1;
    if (step <= 0)
        step = 7;
    if (const char* key = OctaveCycle[static_cast<std::size_t>(step - 1)])
        dispatch(key, 0);
}

// The same cycle over the duration buttons on bar 2. From 0, +1 gives "a23" and -1 wraps to "a68".
void durationCycle(int direction)
{
    ReleaseDurationButtons();
    int& step = entryCycles().DurationStep;
    step += direction;
    if (step >= 8)
        step = 1;
    if (step <= 0)
        step = 7;
    if (const char* key = DurationCycle[static_cast<std::size_t>(step - 1)])
        dispatch(key, 2);
}

}  // namespace

LiveEntryWindowHooks& liveEntryWindowHooks()
{
    return processState<LiveEntryWindowHooks>();
}

EntryCycles& entryCycles()
{
    return processState<EntryCycles>();
}

// Example: code 49 gives "a31" on bar 1 in a numbered score and "a-1" on bar 30 in a staff score.
std::optional<ShortcutKey> ShortcutFor(int code, bool staffScore)
{
    if (staffScore)
        return find(std::begin(StaffShortcuts), std::end(StaffShortcuts), code);
    return find(std::begin(NumberedShortcuts), std::end(NumberedShortcuts), code);
}

void 快捷键(int code)
{
    if (auto k = ShortcutFor(code, false))
        run(*k);
}

void 五线谱快捷键(int code)
{
    if (auto k = ShortcutFor(code, true))
        run(*k);
}

// Dispatching a pressed key again is how it is released here; buttons that are not pressed are
// skipped.
void ReleaseOctaveButtons()
{
    for (const char* key : OctaveKeys)
        if (toolBarModel().pressed(0, key))
            dispatch(key, 0);
}

void ReleaseDurationButtons()
{
    for (const char* key : DurationKeys)
        if (toolBarModel().pressed(2, key))
            dispatch(key, 2);
}

// Only one branch runs. Keyboard-window entry moves the cursor and forwards the key to the window
// hook, MIDI entry only moves the cursor, and real-time numbered entry hands the key to 简谱专用键.
// Shortcuts are left to FormKeyUp.
void FormKeyDown(int code, int shift)
{
    const SettingsArray& s = settings();
    if (s.isOne(S::liveKeyboardInput)) {
        上下左右键动光标(code);
        if (const auto& f = keyboardWindowHooks().keyDown)
            f(code, shift);
    } else if (s.isOne(S::midiKeyboardInput)) {
        上下左右键动光标(code);
    } else if (liveEntryState().LiveInputOn == 1 && (shift & 6) == 0) {
        // Ctrl or Alt with a key is a shortcut, never a note: Ctrl+S typed
        // during entry must not write a 2.
        简谱专用键(code);
    }
}

void FormKeyUp(int code, int shift)
{
    const SettingsArray& s = settings();
    if (s.isOne(S::liveKeyboardInput)) {
        if (code != 8 && code != 45)
            if (const auto& f = keyboardWindowHooks().keyUp)
                f(code, shift);
        return;
    }
    // No shortcut during an entry mode (the MIDI-keyboard entry keeps only
    // the cursor keys), nor with Shift, Ctrl or Alt.
    if (liveEntryState().LiveInputOn == 1 || s.isOne(S::midiKeyboardInput) || shift != 0)
        return;
    if (IsStaffLine(0))
        五线谱快捷键(code);
    else
        快捷键(code);
    if (const auto& moved = commandHooks().canvasPointerMoved)
        moved(1, 0, static_cast<double>(s.whole(S::redrawCursorX) + 1), static_cast<double>(s.whole(S::redrawCursorY)));
}

// The first list holding the code decides: note keys, then command codes, then the cursor and
// keypad switch.
void 简谱专用键(int code)
{
    for (const NoteKey& k : EnteredKeys)
        if (k.code == code) {
            // The degree button is pressed through its key and the note is placed. Releasing the
            // octave and duration buttons afterwards leaves the next note with none pressed.
            dispatch(k.key, 1);
            简谱专用输入法();
            ReleaseOctaveButtons();
            ReleaseDurationButtons();
            return;
        }
    for (int c : EntryCommandCodes)
        if (c == code) {
            快捷键(code);
            return;
        }
    switch (code) {
    case 37:
    case 8: 光标控制("回头"); break;
    case 39: 光标控制("向后"); break;
    case 38: 光标控制("上一行"); break;
    case 40: 光标控制("下一行"); break;
    case 106: octaveCycle(1); break;
    case 111: octaveCycle(-1); break;
    case 107: durationCycle(1); break;
    case 109: durationCycle(-1); break;
    default: break;
    }
}

// Columns per selector, normal then short: selector 0 gives 4 or 2, 4 gives 8 or 4, and 6 gives 16
// or 8. For a selector outside 0..6 the caller leaves the cursor where it is.
std::optional<int> EntryAdvance(int durationSelector, bool shortSpacing)
{
    static constexpr int normal[] = {4, 2, 1, 1, 8, 12, 16};
    // Short spacing: half the normal distance, never less than one column.
    static constexpr int shortSteps[] = {2, 1, 1, 1, 4, 6, 8};
    if (durationSelector < 0 || durationSelector > 6)
        return std::nullopt;
    return (shortSpacing ? shortSteps : normal)[durationSelector];
}

// Enters one note per call. A failed line lookup or failed growth before placement returns with
// nothing placed.
void 简谱专用输入法()
{
    LiveEntryState& e = liveEntryState();
    SettingsArray& s = settings();
    ScoreGrid& g = grid();
    int line = 0;
    // The cursor's line joins the score first: its bar lines come with it.
    if (!lineAt(e.LiveLine, line) || !growFor(line))
        return;
    // The cursor stays on the grid whatever put it elsewhere.
    if (e.LiveCursor[0] < g.firstColumn() || e.LiveCursor[0] > g.lastColumn())
        e.LiveCursor[0] = g.firstNoteColumn() + 1;
    // A structure mark at the cursor moves the cursor one column right. 修正光标 may then carry it to
    // another line, so that line is looked up again and grown before placing.
    if (IsStructureMark(g.get(e.LiveCursor[0], Row::Structure, line).符号类别)) {
        ++e.LiveCursor[0];
        修正光标();
        if (!lineAt(e.LiveLine, line))
            return;
    }
    if (!growFor(line))
        return;
    scrollToCursor();
    ToolState& tool = toolState();
    // PlaceSymbolAtClick works from the last click, so the cursor column's x on its grid line and
    // the main row's top y at its display position are stored as that click.
    tool.LastClickX = std::lround(ColumnToX(e.LiveCursor[0], line));
    tool.LastClickY = LineTopY(Row::Main, e.LiveLine);
    PlaceSymbolAtClick(0);
    // Example: selector 0 with normal spacing advances 4 columns. NextEntryColumn takes the step
    // when the line is known; otherwise the step is simply added.
    if (auto step = EntryAdvance(static_cast<int>(s.whole(S::durationSelector)), s[S::inputSpacingMode] != 0)) {
        // The placement leaves the cursor on the cell it wrote.
        e.LiveCursor[0] = lineAt(e.LiveLine, line) ? NextEntryColumn(e.LiveCursor[0], line, *step)
                                                   : e.LiveCursor[0] + *step;
        // An advance past the line's last note column wraps to the start of the same voice's line
        // one system down.
        修正光标();
        // The cursor may have gone on to a line past the last one in use
        // (it joins the score first) or below the view.
        if (lineAt(e.LiveLine, line))
            growFor(line);
        scrollToCursor();
    }
}

// Codes 49..55 set StepInputValue to 1, 2, 3, 4, 8, 16 or 32, so 53 gives 8.
void 上下左右键动光标(int code)
{
    switch (code) {
    case 37:
    case 8: 光标控制("回头"); break;
    case 39: 光标控制("向后"); break;
    case 38: 光标控制("上一行"); break;
    case 40: 光标控制("下一行"); break;
    default: break;
    }
    LiveEntryState& e = liveEntryState();
    if (settings().isOne(S::midiKeyboardInput) && e.StepInputMode == 1 && code >= 49 && code <= 55) {
        static constexpr int values[] = {1, 2, 3, 4, 8, 16, 32};
        e.StepInputValue = values[code - 49];
    }
}

// Applies one command, then checks the cursor's line. If that line cannot be grown into the score,
// the cursor steps back one line, and the view scrolls to it. An unknown command runs only these
// checks.
void 光标控制(const std::string& command)
{
    LiveEntryState& e = liveEntryState();
    SettingsArray& s = settings();
    const ScoreGrid& g = grid();
    // LiveCursor[2] holds the highest column seen here, which "大向后" jumps back to.
    if (e.LiveCursor[2] < e.LiveCursor[0])
        e.LiveCursor[2] = e.LiveCursor[0];
    if (command == "回头") {
        // Stepping to firstNoteColumn - 1 is allowed so that 修正光标 can wrap to the previous
        // system's line.
        if (e.LiveCursor[0] >= g.firstNoteColumn())
            --e.LiveCursor[0];
        修正光标();
    } else if (command == "向后") {
        ++e.LiveCursor[0];
        修正光标();
    } else if (command == "大回头") {
        // Back to the start of the cursor's line (not before the grid).
        e.LiveCursor[0] = g.firstNoteColumn() + 1;
    } else if (command == "大向后") {
        e.LiveCursor[0] = e.LiveCursor[2];
    } else if (command == "上一行") {
        if (e.LiveLine > 0)
            --e.LiveLine;
    } else if (command == "下一行") {
        int next = 0;
        // The cursor moves down only when the next display position shows a line; otherwise it
        // stays where it is.
        if (lineAt(e.LiveLine + 1, next))
            ++e.LiveLine;
        else
            ShowStatusText(MsgLastLine);
    } else if (command == "打开节拍器") {
        s[S::accompanimentOff] = 0;
    } else if (command == "停止节拍器") {
        s[S::accompanimentOff] = 1;
    } else if (command == "输入音符间距方式") {
        s[S::inputSpacingMode] = s[S::inputSpacingMode] != 0 ? 0 : 1;
    }
    int line = 0;
    if (lineAt(e.LiveLine, line) && !growFor(line) && e.LiveLine > 0)
        --e.LiveLine;
    scrollToCursor();
}

void 修正光标()
{
    LiveEntryState& e = liveEntryState();
    const ScoreGrid& g = grid();
    const int voices = settings().voices();
    // LastColumn lies past the line's end: nothing is drawn or placed there,
    // so a note typed with the cursor there would be lost.
    const int lastNoteColumn = g.lastColumn() - 1;
    int line = 0;
    if (!lineAt(e.LiveLine, line)) {
        e.LiveCursor[0] = std::clamp(e.LiveCursor[0], g.firstNoteColumn() + 1, lastNoteColumn);
        return;
    }
    if (e.LiveCursor[0] < g.firstNoteColumn()) {
        int other = 0;
        for (int i = 1; i <= voices; ++i) {
            // A position with no line ends the search, and the cursor goes to the start of the
            // current line.
            if (!lineAt(e.LiveLine - i, other)) {
                e.LiveCursor[0] = g.firstNoteColumn() + 1;
                break;
            }
            if (line % voices == other % voices) {
                e.LiveLine -= i;
                e.LiveCursor[0] = lastNoteColumn;
                break;
            }
        }
        if (e.LiveCursor[0] < g.firstNoteColumn())
            e.LiveCursor[0] = g.firstNoteColumn() + 1;
    }
    if (e.LiveCursor[0] > lastNoteColumn) {
        // The column resets even when no same-voice line is found below, so the cursor then
        // restarts its own line.
        e.LiveCursor[0] = g.firstNoteColumn() + 1;
        int other = 0;
        for (int i = 1; i <= voices; ++i)
            if (lineAt(e.LiveLine + i, other) && line % voices == other % voices) {
                e.LiveLine += i;
                break;
            }
    }
}

}  // namespace sonorel
