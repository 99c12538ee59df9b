#pragma once
// What the MIDI-keyboard switch ("a84") asks of the MIDI input and of the
// window. The MIDI input fills the first two, the main window the last; an
// empty one does nothing (opening then fails).

#include <functional>

namespace sonorel {

struct MidiKeyboardHooks {
    // Opens the MIDI input port (asking for one when none is stored) and
    // starts delivering keys to note entry. False, after saying why, when no
    // port could be opened.
    std::function<bool()> openInput;
    // Closes the MIDI input port; nothing happens when none is open.
    std::function<void()> closeInput;
    // Shows or hides the cursor bar and the input cursor of real-time entry.
    std::function<void(bool shown)> showEntryControls;
};

MidiKeyboardHooks& midiKeyboardHooks();

}  // namespace sonorel
