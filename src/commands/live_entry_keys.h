#pragma once
// Keys typed on the computer keyboard: the routing of key-down and key-up,
// the two shortcut tables (numbered and staff scores), real-time numbered
// input at the moving "V" cursor, the arrow keys and the cursor commands of
// the cursor bar. Key codes are those of platform/key_codes.h; `shift` is
// non-zero when Shift, Ctrl or Alt is held.
//
// Every tool-bar key a typed key stands for goes through the dispatcher
// hook toolbarHooks().runToolbarCommand, exactly as a click on its button.

#include <functional>
#include <optional>
#include <string>

namespace sonorel {

// What the keys need from the window.
struct LiveEntryWindowHooks {
    // The line scroll bar's value (the view scrolls there as by the bar,
    // the lines shown drawn again).
    std::function<void(int value)> setScrollValue;
};
LiveEntryWindowHooks& liveEntryWindowHooks();

// The tool-bar key (and bar) of a shortcut; "" with bar -1 for the two
// release commands E and C (they release the octave / duration buttons).
struct ShortcutKey {
    std::string key;
    int bar = 0;
    bool onlyWhenReleased = false;  // does nothing while the button is pressed
    friend bool operator==(const ShortcutKey&, const ShortcutKey&) = default;
};
// The entry of a code in the numbered (staffScore false) or staff table.
std::optional<ShortcutKey> ShortcutFor(int code, bool staffScore);

// Runs the shortcut of a code: 快捷键 (numbered) and 五线谱快捷键 (staff).
void 快捷键(int code);
void 五线谱快捷键(int code);

// The routing of the main window's keys (it sees every key first).
void FormKeyDown(int code, int shift);
void FormKeyUp(int code, int shift);

// Real-time numbered input: one key, one entry step at the cursor.
void 简谱专用键(int code);
void 简谱专用输入法();
// The columns the cursor advances after a note of the duration selector
// (0..6), normal or short spacing; nothing for other selectors.
std::optional<int> EntryAdvance(int durationSelector, bool shortSpacing);

// Arrow keys (and the step-input digits of the MIDI-keyboard entry).
void 上下左右键动光标(int code);
// The cursor bar's commands ("回头", "向后", "大回头", "大向后", "上一行",
// "下一行", "暂停", "打开节拍器", "停止节拍器", "输入音符间距方式").
void 光标控制(const std::string& command);
// Keeps the cursor on the score's note columns, which end at LastColumn - 1
// (the last column drawn and placed into): before the first note column it
// goes to the last note column of the same voice's line one system up, past
// the last note column to the start of that voice's line one system down.
void 修正光标();

// The release commands through the dispatcher hook.
void ReleaseOctaveButtons();
void ReleaseDurationButtons();

// The positions of the keypad's octave and duration cycles (0 at start).
struct EntryCycles {
    int OctaveStep = 0;
    int DurationStep = 0;
};
EntryCycles& entryCycles();

}  // namespace sonorel
