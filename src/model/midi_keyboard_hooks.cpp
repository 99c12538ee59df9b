/*
 * Returns the single process-wide MidiKeyboardHooks held in processState storage.
 */
#include "model/midi_keyboard_hooks.h"

#include "model/process_state.h"

namespace sonorel {

MidiKeyboardHooks& midiKeyboardHooks()
{
    return processState<MidiKeyboardHooks>();
}

}  // namespace sonorel
