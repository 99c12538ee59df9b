/*
 * Returns the one DrawingServices object held in the process state.
 */
#include "render/drawing_services.h"

#include "model/process_state.h"

namespace sonorel {

DrawingServices& drawingServices()
{
    return processState<DrawingServices>();
}

}  // namespace sonorel
