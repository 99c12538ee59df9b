#include "commands/undo_commands.h"

#include "model/modified_mark.h"
#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

// The step on top of the undo ring is empty when the last edit changed
// nothing; undo passes over it to the edit before, and nothing lies beyond
// it to redo.
void passEmptyStep()
{
    const int pos = RingPosition(S::undoPos);
    if (pos == RingPosition(S::undoStart) || !UndoRing(pos).empty())
        return;
    StepBackRingPosition(S::undoPos);
    settings()[S::redoStart] = static_cast<float>(RingPosition(S::undoPos));
}

bool undoStepAvailable()
{
    const int pos = RingPosition(S::undoPos);
    return pos != RingPosition(S::undoStart) && !UndoRing(pos).empty();
}

bool redoStepAvailable()
{
    return RingPosition(S::undoPos) != RingPosition(S::redoStart) && !RedoRing(RingPosition(S::redoPos)).empty();
}

}  // namespace

void PerformUndo()
{
    passEmptyStep();
    if (!undoStepAvailable()) {
        if (UndoEnabled())
            SetUndoEnabled(false);
        return;
    }
    Ctrlz& step = UndoRing(RingPosition(S::undoPos));
    SetRedoEnabled(true);
    AdvanceRingPosition(S::redoPos);
    RedoRing(RingPosition(S::redoPos)) = Ctrlz{};
    step.Ctrlbz = 1;
    step.Back();
    setDocumentModified(true);  // the check clears it again when back at the saved score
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
    setDocumentModified(true);
    step = Ctrlz{};
    StepBackRingPosition(S::redoPos);
    AdvanceRingPosition(S::undoPos);
    if (!redoStepAvailable())
        SetRedoEnabled(false);
}

}  // namespace sonorel
