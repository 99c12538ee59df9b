#pragma once
// Services of later subsystems that the key routines call. The editing
// and drawing layers fill them in at start-up; each may be left empty, and
// an empty one does nothing.

#include <functional>
#include <string>

namespace sonorel {

struct KeyServices {
    // Opens the undo step of the edit (the editing layer's BeginUndoStep).
    std::function<void()> beginUndoStep;
    // Shows the label of a key read from a MIDI key signature ("1=G") at the
    // score canvas's current print position.
    std::function<void(const std::string& label)> showMidiKeyLabel;
};

KeyServices& keyServices();

}  // namespace sonorel
