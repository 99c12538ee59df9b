// The installation of the drawing's operations, apart from the services
// accessor: a part of the drawing that only shows a message through the
// services does not pull in everything installed here with it.

#include "marks/staff_opening.h"
#include "model/layout_metrics.h"
#include "model/staff_opening_hook.h"
#include "model/startup_services.h"
#include "render/drawing_services.h"
#include "render/glyph_cache.h"
#include "render/program_fonts.h"

namespace sonorel {

void InstallDrawingServices()
{
    StartupServices& s = startupServices();
    s.calcLineExtents = CalcLineExtents;
    s.buildGlyphCache = BuildGlyphCache;
    s.registerProgramFonts = [] { RegisterProgramFonts(); };
    staffOpeningHook().leadOfSystem = StaffOpeningLead;
}

}  // namespace sonorel
