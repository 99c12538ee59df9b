#pragma once
// The start-up steps the program runs before its main window exists that
// the drawing depends on: message texts, the drawing services (the glyph
// cache the screen copies note digits and symbols from, line extents), the
// measure numbering and other links of the drawing, the program's fonts,
// the program state. A benchmark on the real window starts with these, so
// that it draws as the program does.

#include "app/drawing_links.h"
#include "app/measure_links.h"
#include "app/print_commands.h"
#include "model/layout_metrics.h"
#include "model/startup_init.h"
#include "render/drawing_services.h"
#include "render/program_fonts.h"
#include "uitext/messages.h"

namespace sonorel::bench {

inline void StartLikeTheProgram()
{
    SetMessageTexts();
    InstallDrawingServices();
    LinkDrawingServices();
    LinkMeasureServices();
    RegisterProgramFonts();
    InitializeProgram();
}

// The steps a benchmark of printing and page pictures needs: the drawing
// as above (without the measure links), the zoom and the print services.
inline void StartForPrinting()
{
    SetMessageTexts();
    InstallDrawingServices();
    LinkDrawingServices();
    RegisterProgramFonts();
    InitZoom();
    InitializeProgram();
    InstallPrintServices();
}

}  // namespace sonorel::bench
