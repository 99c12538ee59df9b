#pragma once
// Drawing state for the screen benchmarks: the program's fonts, zoom 1, font
// scale 1 and every default layout metric.

#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "render/program_fonts.h"

namespace sonorel::bench {

inline void SetUpScreenDrawing()
{
    RegisterProgramFonts();
    InitZoom();
    layoutValues().fontScale = 1;
    ApplyDefaultLayoutMetrics();
}

}  // namespace sonorel::bench
