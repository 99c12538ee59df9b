/*
 * Returns the RedrawServices object that processState holds for that type.
 */
#include "render/redraw_services.h"

#include "model/process_state.h"

namespace sonorel {

RedrawServices& redrawServices()
{
    return processState<RedrawServices>();
}

}  // namespace sonorel
