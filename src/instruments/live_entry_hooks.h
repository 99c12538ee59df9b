#pragma once
// What the electronic keyboard hands to the MIDI-keyboard note entry while
// live keyboard input is on: each press (state 1) and release (state -1)
// with its time in milliseconds and its note, to the staff entry when voice
// 0 is a staff voice, else to the numbered entry; and, when the keyboard
// loads, the start of that entry. The note-entry routines fill these; an
// empty hook does nothing.

#include <cstdint>
#include <functional>

namespace sonorel {

struct LiveEntryHooks {
    // MidiStaffNoteEvent / MidiJianpuNoteEvent (time ms, note, velocity, state).
    std::function<void(std::int64_t timeMs, int note, int velocity, int state)> staffNoteEvent;
    std::function<void(std::int64_t timeMs, int note, int velocity, int state)> jianpuNoteEvent;
    // BeginMidiStaffInput / BeginMidiJianpuInput.
    std::function<void()> beginStaffInput;
    std::function<void()> beginJianpuInput;
};

LiveEntryHooks& liveEntryHooks();

}  // namespace sonorel
