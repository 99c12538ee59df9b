#include "marks/arc_clearance.h"

#include <algorithm>

#include "model/layout_metrics.h"
#include "model/score_cell.h"
#include "model/score_grid.h"
#include "render/output_primitives.h"

namespace sonorel {
namespace {

// An arc's end stands three rows and 15 twips above its row (slur_arc.cpp).
constexpr double ArcEndRows = 3, ArcEndTwips = 15;
// The octave dots above a note stand 0.9, 1.2 and 1.5 half digit heights
// above its centre; a dot reaches 0.2 of that unit beyond its centre.
constexpr double FirstDot = 0.9, DotStep = 0.3, DotReach = 0.2;
constexpr double Gap = 45;  // twips between the top dot and the arc's end

int dotsAbove(int type)
{
    switch (type) {
    case Sym::OctaveUp3: return 3;
    case Sym::OctaveUp2: return 2;
    case Sym::OctaveUp1: return 1;
    default: return 0;
    }
}

}  // namespace

double OctaveDotLiftRows(long column, long row, long line)
{
    const int dots = dotsAbove(grid().get(column, row - 1, line).符号类别);
    const double rowStep = static_cast<double>(layoutMetrics().RowStep);
    if (dots == 0 || rowStep <= 0)
        return 0;
    const double unit = static_cast<double>(drawingTargets().DigitHalfHeight);
    const double top = (FirstDot + DotStep * (dots - 1) + DotReach) * unit + Gap;
    const double end = ArcEndRows * rowStep + ArcEndTwips;
    return std::max(0.0, (top - end) / rowStep);
}

}  // namespace sonorel
