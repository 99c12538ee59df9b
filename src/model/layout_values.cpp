#include "model/layout_values.h"

#include "model/layout_metrics.h"
#include "model/process_state.h"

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

}  // namespace sonorel
