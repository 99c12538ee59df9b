#include "commands/command_hooks.h"

#include "model/process_state.h"

namespace sonorel {

// Returns the CommandHooks instance kept by processState.
CommandHooks& commandHooks()
{
    return processState<CommandHooks>();
}

}  // namespace sonorel
