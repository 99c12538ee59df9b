/*
 * Sets the duration code and dots of the jianpu and staff notes of one layer in a column's element
 * rows, recording each cell for undo before changing it; a missing cell ends the scan.
 */
#include "model/cell_ops.h"
#include "model/score_grid.h"
#include "model/undo.h"

namespace sonorel {

void SetLayerDuration(int column, int, int line, int layer, int durationCode, int dots)
{
    for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
        ScoreCell* c = grid().find(column, r, line);
        if (!c)
            return;  // the column or line lies outside the score
        if ((c->符号类别 != Sym::JianpuNote && c->符号类别 != Sym::StaffNote) || c->共旋律号 != layer)
            continue;
        RecordUndoCell(column, r, line);
        c->增减时线 = static_cast<std::uint8_t>(durationCode);
        c->附点音符 = static_cast<std::uint8_t>(dots);
    }
}

}  // namespace sonorel
