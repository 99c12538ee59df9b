#include "commands/undo_commands.h"

#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

bool undoStepAvailable()
{
    const int pos = RingPosition(S::undoPos);
    return pos != RingPosition(S::undoStart) && UndoRing(pos).count() > 0;
}

bool redoStepAvailable()
{
    return RingPosition(S::undoPos) != RingPosition(S::redoStart) &&
           RedoRing(RingPosition(S::redoPos)).count() > 0;
}

}  // namespace

void PerformUndo()
{
    if (!undoStepAvailable())
        return;
    Ctrlz& step = UndoRing(RingPosition(S::undoPos));
    SetRedoEnabled(true);
    AdvanceRingPosition(S::redoPos);
    RedoRing(RingPosition(S::redoPos)) = Ctrlz{};
    step.Ctrlbz = 1;
    step.Back();
    StepBackRingPosition(S::undoPos);
    if (!undoStepAvailable())
        SetUndoEnabled(false);
}

void PerformRedo()
{
    if (!redoStepAvailable())
        return;
    Ctrlz& step = RedoRing(RingPosition(S::redoPos));
    SetUndoEnabled(true);
    step.Ctrlbz = 2;
    step.Back();
    step = Ctrlz{};
    StepBackRingPosition(S::redoPos);
    AdvanceRingPosition(S::undoPos);
    if (!redoStepAvailable())
        SetRedoEnabled(false);
}

}  // namespace sonorel
