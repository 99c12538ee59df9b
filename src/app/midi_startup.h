#pragma once
// Choosing and opening the MIDI output at start-up: the embedded synthesizer
// by default, the external port the user's setting names when there is one.
// Never stops the program: with no usable output it runs silent and says so.

#include <string>

namespace sonorel {

struct MidiStartup {
    bool sound = false;   // an output is open
    std::string status;   // for the status bar; empty when there is nothing to tell
};

MidiStartup StartMidiOutput();

}  // namespace sonorel
