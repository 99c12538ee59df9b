/*
 * Returns the single process-wide LiveEntryState held in processState storage.
 */
#include "model/live_entry_state.h"

#include "model/process_state.h"

namespace sonorel {

LiveEntryState& liveEntryState()
{
    return processState<LiveEntryState>();
}

}  // namespace sonorel
