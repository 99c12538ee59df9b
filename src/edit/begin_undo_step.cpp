#include "edit/begin_undo_step.h"

#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {

void BeginUndoStep()
{
    // An edit that changed nothing left its step empty: the new edit takes
    // that step over, so no empty step ever lies between two edits.
    const bool reuse = UndoEnabled() && RingPosition(S::undoPos) != RingPosition(S::undoStart) &&
                       UndoRing(RingPosition(S::undoPos)).empty();
    SetUndoEnabled(true);
    SetRedoEnabled(false);
    if (!reuse)
        AdvanceRingPosition(S::undoPos);
    const int pos = RingPosition(S::undoPos);
    UndoRing(pos) = Ctrlz{};
    if (!reuse && pos == RingPosition(S::undoStart))
        AdvanceRingPosition(S::undoStart);
    settings()[S::redoStart] = static_cast<float>(pos);
}

}  // namespace sonorel
