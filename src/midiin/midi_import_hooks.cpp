/*
 * Hands every caller the one process-wide hooks object held by processState.
 */
#include "midiin/midi_import_hooks.h"

#include "model/process_state.h"

namespace sonorel {

MidiImportHooks& midiImportHooks()
{
    return processState<MidiImportHooks>();
}

}  // namespace sonorel
