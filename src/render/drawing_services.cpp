#include "render/drawing_services.h"

#include "marks/staff_opening.h"
#include "model/layout_metrics.h"
#include "model/process_state.h"
#include "model/staff_opening_hook.h"
#include "model/startup_services.h"
#include "render/glyph_cache.h"
#include "render/program_fonts.h"

namespace sonorel {

DrawingServices& drawingServices()
{
    return processState<DrawingServices>();
}

void InstallDrawingServices()
{
    StartupServices& s = startupServices();
    s.calcLineExtents = CalcLineExtents;
    s.buildGlyphCache = BuildGlyphCache;
    s.registerProgramFonts = [] { RegisterProgramFonts(); };
    staffOpeningHook().leadOfSystem = StaffOpeningLead;
}

}  // namespace sonorel
