/*
 * Returns the KeyboardServices instance that processState keeps for the process.
 */
#include "instruments/keyboard_services.h"

#include "model/process_state.h"

namespace sonorel {

KeyboardServices& keyboardServices()
{
    return processState<KeyboardServices>();
}

}  // namespace sonorel
