/*
 * Returns the single process-wide KeyServices that the key routines read.
 */
#include "model/key_services.h"

#include "model/process_state.h"

namespace sonorel {

KeyServices& keyServices()
{
    return processState<KeyServices>();
}

}  // namespace sonorel
