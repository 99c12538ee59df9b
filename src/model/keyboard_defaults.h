#pragma once
// The electronic keyboard's defaults: its accompaniment velocity table and
// options in the settings array, its window colour and picture, and the pan
// of every MIDI channel, sent on the current MIDI output.

#include <cstdint>
#include <string>

namespace sonorel {

// Values of the keyboard window that outlive it.
struct KeyboardWindowValues {
    std::int32_t windowColour = 0;  // 0x00BBGGRR
    std::string picturePath;        // the window's picture, "" for none
};

KeyboardWindowValues& keyboardWindowValues();

// Writes the keyboard defaults, then sends pan (controller 10) = keyboardPan
// on channels 0..15 of the current MIDI output.
void SetKeyboardDefaults();

}  // namespace sonorel
