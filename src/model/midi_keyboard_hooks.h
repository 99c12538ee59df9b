#pragma once
// What the MIDI-keyboard switch ("a84") asks of the MIDI input; an empty
// one does nothing (opening then fails). The window's part of the mode goes
// through inputModeHooks(), as for computer-keyboard entry.

#include <functional>

namespace sonorel {

struct MidiKeyboardHooks {
    // Opens the MIDI input port (asking for one when none is stored) and
    // starts delivering keys to note entry. False, after saying why, when no
    // port could be opened.
    std::function<bool()> openInput;
    // Closes the MIDI input port; nothing happens when none is open.
    std::function<void()> closeInput;
};

MidiKeyboardHooks& midiKeyboardHooks();

}  // namespace sonorel
