/*
 * Returns the hooks kept by processState that RequestRedraw and RequestVerticalScroll read.
 */
#include "model/view_hooks.h"

#include "model/process_state.h"

namespace sonorel {

ViewHooks& viewHooks()
{
    return processState<ViewHooks>();
}

}  // namespace sonorel
