/*
 * Returns the JukeboxHooks kept in the process state, through which the main window opens the
 * jukebox.
 */
#include "model/jukebox_hooks.h"

#include "model/process_state.h"

namespace sonorel {

JukeboxHooks& jukeboxHooks()
{
    return processState<JukeboxHooks>();
}

}  // namespace sonorel
