#include "edit/begin_undo_step.h"

#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {

void BeginUndoStep()
{
    SetUndoEnabled(true);
    SetRedoEnabled(false);
    AdvanceRingPosition(S::undoPos);
    const int pos = RingPosition(S::undoPos);
    UndoRing(pos) = Ctrlz{};
    if (pos == RingPosition(S::undoStart))
        AdvanceRingPosition(S::undoStart);
    settings()[S::redoStart] = static_cast<float>(pos);
}

}  // namespace sonorel
