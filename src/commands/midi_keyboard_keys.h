#pragma once
// The MIDI-keyboard switch "a84". Switching on moves the input cursor to
// the start of the first line, locks the interface (the switch itself stays
// usable), opens the MIDI input through midiKeyboardHooks() and prepares the
// note entry of voice 0's notation; when no input opens, the mode stays off
// and the button released. Switching off unlocks, closes the input and
// releases the button.

namespace sonorel {

void RegisterMidiKeyboardKeys();
void ToggleMidiKeyboardInput();

}  // namespace sonorel
