/*
 * Returns the DrawingState kept in the process state.
 */
#include "model/drawing_state.h"

#include "model/process_state.h"

namespace sonorel {

DrawingState& drawingState()
{
    return processState<DrawingState>();
}

}  // namespace sonorel
