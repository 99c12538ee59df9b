#pragma once
// Helpers on the current input tool: the staff note-value tools, the
// numbered duration selector and bringing back the last insert tool.

namespace sonorel {

// The staff-note tool with the note value of staff key "a-1".."a-7"
// (n = -1..-7): sub-mode 0, tool 5, cursor glyph 120, duration 3 * 2^|n + 1|
// (whole note 3 .. sixty-fourth 192).
void SelectDurationTool(int n);

// The duration code of the numbered duration selector 0..7 (0 one beat, 1
// eighth, 2 sixteenth, 3 thirty-second, 4 half, 5 dotted half, 6 whole, 7
// sixty-fourth) into CurrentDuration; any other value leaves it.
void DurationButtonToCode(int selector);

// Brings back the last insert tool: presses its button again (on the bar
// the tool-button map gives for its key), then restores the tool kind, the
// cursor glyph and the sub-mode. With no saved key no button is pressed.
void RestoreInputTool();

}  // namespace sonorel
