/*
 * Returns the EditHooks kept in the process state.
 */
#include "model/edit_hooks.h"

#include "model/process_state.h"

namespace sonorel {

EditHooks& editHooks()
{
    return processState<EditHooks>();
}

}  // namespace sonorel
