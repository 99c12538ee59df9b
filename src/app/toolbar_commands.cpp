#include "app/toolbar_commands.h"

#include "model/process_state.h"

namespace sonorel {

ToolbarCommands& toolbarCommands()
{
    return processState<ToolbarCommands>();
}

}  // namespace sonorel
