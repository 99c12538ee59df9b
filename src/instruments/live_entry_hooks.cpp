/*
 * Gives the one process-wide LiveEntryHooks, held by processState.
 */
#include "instruments/live_entry_hooks.h"

#include "model/process_state.h"

namespace sonorel {

LiveEntryHooks& liveEntryHooks()
{
    return processState<LiveEntryHooks>();
}

}  // namespace sonorel
