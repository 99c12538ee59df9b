/*
 * Keeps the undo and redo rings in process-wide state and turns the ring positions stored in the
 * settings into slots. Handing out any step clears allNew, which CreateUndoPool reads to skip
 * refilling rings that are still new. Changes to whether undo and redo are enabled go to the
 * undoRedoEnabledChanged hook.
 */
#include "model/undo_rings.h"

#include "model/process_state.h"
#include "model/settings.h"

namespace sonorel {
namespace {

UndoRings& rings()
{
    return processState<UndoRings>();
}

void notifyEnabledState()
{
    const auto& r = rings();
    if (const auto& hook = undoServices().undoRedoEnabledChanged)
        hook(r.undoEnabled, r.redoEnabled);
}

}  // namespace

UndoServices& undoServices()
{
    return processState<UndoServices>();
}

int RingSlot(long long position)
{
    // C++ % keeps the sign of the left operand: -1 % 31 is -1, so adding 31 gives slot 30.
    long long slot = position % UndoRingSize;
    return static_cast<int>(slot < 0 ? slot + UndoRingSize : slot);
}

int RingPosition(int field)
{
    return RingSlot(settings().whole(field));
}

void AdvanceRingPosition(int field)
{
    int p = RingPosition(field) + 1;
    // Position 30 + 1 = 31 wraps to 0; the slot is written back as a float.
    settings()[field] = static_cast<float>(p > UndoRingSize - 1 ? 0 : p);
}

void StepBackRingPosition(int field)
{
    int p = RingPosition(field) - 1;
    settings()[field] = static_cast<float>(p < 0 ? UndoRingSize - 1 : p);
}

Ctrlz& UndoRing(long long position)
{
    auto& r = rings();
    r.allNew = false;
    return r.undo[static_cast<std::size_t>(RingSlot(position))];
}

Ctrlz& RedoRing(long long position)
{
    auto& r = rings();
    r.allNew = false;
    return r.redo[static_cast<std::size_t>(RingSlot(position))];
}

bool UndoEnabled()
{
    return rings().undoEnabled;
}

bool RedoEnabled()
{
    return rings().redoEnabled;
}

void SetUndoEnabled(bool on)
{
    rings().undoEnabled = on;
    notifyEnabledState();
}

void SetRedoEnabled(bool on)
{
    rings().redoEnabled = on;
    notifyEnabledState();
}

void CreateUndoPool()
{
    auto& r = rings();
    // Rings no step of which was reached since they were last emptied stay:
    // emptying them again would change nothing but the steps' numbers, and
    // every new score empties them.
    if (!r.allNew) {
        r.undo.fill(Ctrlz{});
        r.redo.fill(Ctrlz{});
        r.allNew = true;
    }
    // Both commands are disabled and the hook is told even when the rings were left as they were.
    r.undoEnabled = false;
    r.redoEnabled = false;
    notifyEnabledState();
}

}  // namespace sonorel
