/*
 * Returns the single process-wide hook set that the keyboard fills at start-up.
 */
#include "model/keyboard_window_hooks.h"

#include "model/process_state.h"

namespace sonorel {

KeyboardWindowHooks& keyboardWindowHooks()
{
    return processState<KeyboardWindowHooks>();
}

}  // namespace sonorel
