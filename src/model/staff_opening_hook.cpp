/*
 * Returns the StaffOpeningHook held by processState for the drawing to fill.
 */
#include "model/staff_opening_hook.h"

#include "model/process_state.h"

namespace sonorel {

StaffOpeningHook& staffOpeningHook()
{
    return processState<StaffOpeningHook>();
}

}  // namespace sonorel
