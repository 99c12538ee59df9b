/*
 * Gives access to the MarkServices record that processState keeps for the process.
 */
#include "marks/mark_services.h"

#include "model/process_state.h"

namespace sonorel {

MarkServices& markServices()
{
    return processState<MarkServices>();
}

}  // namespace sonorel
