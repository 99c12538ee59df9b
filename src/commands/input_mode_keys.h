#pragma once
// The switches of the input modes and line views: "a20" real-time entry
// from the computer keyboard, "a85" the drag tool, "a58" line properties
// (hidden lines shown, line settings buttons), "a59" and key -10 the line
// text boxes. Each mode locks the rest of the interface while it is on and
// leaves its own button usable to end it. ("a84", MIDI-keyboard entry, is
// the MIDI keyboard's own switch: commands/midi_keyboard_keys.h.)
//
// On a score whose first line is numbered, "a20" runs the window's own
// numbered input (LiveInputOn) at the moving cursor; on a staff score it
// plays the hidden electronic keyboard into the score.

#include <functional>

namespace sonorel {

struct InputModeHooks {
    // Slider1, the playback speed: disabled during entry.
    std::function<void(bool enabled)> setSpeedSliderEnabled;
    // The canvas takes the keyboard focus.
    std::function<void()> focusCanvas;
    // The cursor bar (Toolbar2) and the "V" cursor shown or hidden.
    std::function<void(bool shown)> showCursorBar;
    // The line buttons and text boxes placed by the flags as they now stand.
    std::function<void()> placeLineControls;
};
InputModeHooks& inputModeHooks();

// The drag tool's cursor glyph and drag mode of before it was switched on.
struct DragSavedTool {
    long glyph = 0;
    float dragMode = 0;
};
DragSavedTool& dragSavedTool();

inline constexpr int DragPickMode = 89;

void RegisterInputModeKeys();

// The steps both keyboard entry modes ("a20", "a84") share. Start: the speed
// slider disabled, the input cursor one column after the first note column
// of line 0, the interface locked with the mode's own button `key` left
// usable. End: the slider enabled, the keys back to the canvas, the
// interface unlocked and the transport buttons as when editing.
void StartEntryMode(const char* key);
void EndEntryMode();

// The handlers (also what the keys run).
void ToggleRealtimeEntry();
void ToggleDragTool();
void ToggleLineSettingsMode();
void ToggleLineTextBoxes();

}  // namespace sonorel
