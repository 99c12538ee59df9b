#pragma once
// The MIDI-keyboard switch "a84". Switching on opens the MIDI input through
// midiKeyboardHooks(); when no input opens, the mode stays off and the button
// released. Otherwise it starts an entry mode as "a20" does (speed slider
// off, input cursor at the start of the first line, interface locked but for
// the switch), prepares the note entry of voice 0's notation and shows the
// cursor bar and the "V" input cursor. Switching off ends the entry mode,
// closes the input, releases the button and hides the bar and the cursor.

namespace sonorel {

void RegisterMidiKeyboardKeys();
void ToggleMidiKeyboardInput();

}  // namespace sonorel
