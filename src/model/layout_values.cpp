/*
 * Holds the process-wide layout values and derives two things from the layout metrics: the tab x
 * positions and the row step of the layout style.
 */
#include "model/layout_values.h"

#include "model/layout_metrics.h"
#include "model/process_state.h"
#include "model/settings.h"

namespace sonorel {

LayoutValues& layoutValues()
{
    return processState<LayoutValues>();
}

void SetTabPositions()
{
    const LayoutMetrics& m = layoutMetrics();
    auto& table = layoutValues().columnXTable;
    for (std::size_t k = 0; k < table.size(); ++k)
        table[k] = m.LineStartX[0] + static_cast<long>(k) * m.LineSpacing;
}

void ApplyScoreLayoutStyle()
{
    const bool compact = settings()[S::compactLayout] == 1;
    LayoutValues& values = layoutValues();
    LayoutMetrics& m = layoutMetrics();
    values.compactPreset = compact ? 1 : 0;
    values.fontScale = compact ? 0.8f : 1.0f;
    m.RowStepBase = compact ? 45.0f : 60.0f;
    // The current row step is set at once, unrounded as in ApplyGridZoom.
    m.RowStep = m.RowStepBase * m.ZoomScale;
}

}  // namespace sonorel
