/*
 * Fetches the SettingsArray instance through processState, keyed by its type.
 */
#include "model/settings.h"

#include "model/process_state.h"

namespace sonorel {

SettingsArray& settings()
{
    return processState<SettingsArray>();
}

}  // namespace sonorel
