#include "marks/mark_services.h"

#include "model/layout_values.h"
#include "model/process_state.h"
#include "model/startup_services.h"
#include "render/redraw_services.h"

namespace sonorel {

MarkServices& markServices()
{
    return processState<MarkServices>();
}

void PlaceLineControls()
{
    SetTabPositions();
    callService(redrawServices().placeLineTextBoxes);
    callService(markServices().placeLineMarkers);
}

}  // namespace sonorel
