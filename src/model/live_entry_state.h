#pragma once
// The state of real-time and MIDI-keyboard entry that the tool-bar commands,
// the keyboard routing, the main timer and the MIDI-keyboard entry share.

#include <array>

namespace sonorel {

struct LiveEntryState {
    // 1 while real-time numbered input from the computer keyboard runs.
    int LiveInputOn = 0;
    // The moving input cursor: element 0 its column, element 2 the furthest
    // column it has reached.
    std::array<int, 3> LiveCursor{};
    // The grid line the cursor is on.
    int LiveLine = 0;
    // MIDI-keyboard entry: 1 for step input (left hand plays, right hand
    // clicks), 0 for the default way; the note value chosen for step input.
    int StepInputMode = 0;
    int StepInputValue = 0;
};

LiveEntryState& liveEntryState();

}  // namespace sonorel
