#pragma once
// The drawing state of a fresh score for the drawing tests: the program's
// fonts registered, zoom 1, font scale 1, and the default fonts, page,
// grid metrics and pens.

#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "render/program_fonts.h"

namespace sonorel::test {

inline void SetUpDrawingDefaults()
{
    RegisterProgramFonts();
    InitZoom();
    layoutValues().fontScale = 1;
    ApplyDefaultLayoutMetrics();
}

}  // namespace sonorel::test
